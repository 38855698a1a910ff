// The inventory's two data files: the catalogue, kept parsed and searched
// on every lookup, and the recipes, read once into records.
#include "Inventory.h"

#include <cstring>

#include "base/DataNames.h"
#include "core/KaFile.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"

namespace {

const char kLoadTag[] = "[Inventory::Load]";

// Null attributes read as empty.
KaString attributeText(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return KaString(value ? value : "");
}

} // namespace

bool Inventory::readCatalogue(TiXmlDocument& document, const KaString& path)
{
    document.Clear();
    const bool parsed = KaXmlLoadFile(document, KaBaseFile::resolvePath(KaPath(path)), kLoadTag);
    KaXmlReleaseBuffer();
    // A broken file may leave part of a tree: the catalogue is all or nothing.
    if (!parsed)
        document.Clear();
    return parsed;
}

KaArray<Inventory::Combination> Inventory::readRecipes(const KaString& path)
{
    KaArray<Combination> recipes;
    TiXmlDocument document;
    const KaPath resolved = KaBaseFile::resolvePath(KaPath(path));
    const bool parsed = KaXmlLoadFile(document, resolved, kLoadTag);
    KaXmlReleaseBuffer();
    if (!parsed)
        return recipes;
    const TiXmlElement* root = document.FirstChildElement("Combinations");
    if (!root) {
        KaLog("%s file :%s error : no \"Combinations\" element\n", kLoadTag, resolved.c_str());
        return recipes;
    }
    for (const TiXmlElement* element = root->FirstChildElement("Combination"); element;
         element = element->NextSiblingElement("Combination")) {
        Combination recipe;
        if (const char* id = element->Attribute("id"))
            recipe.id = id;
        // The objects' ids lead to their pictures: a recipe naming one that
        // could lead out of their folder is skipped.
        bool plain = true;
        for (const TiXmlElement* part = element->FirstChildElement(); part && plain;
             part = part->NextSiblingElement()) {
            if (std::strcmp(part->Value(), "In") == 0) {
                const KaString name = attributeText(part, "objectName");
                const KaString turned = attributeText(part, "transformedIn");
                plain = acceptDataName(name, kLoadTag, "object") && acceptDataName(turned, kLoadTag, "object");
                // Both arrays grow in the same step so that positions match.
                recipe.in.pushBack(name);
                recipe.transformedIn.pushBack(turned);
            } else if (std::strcmp(part->Value(), "Out") == 0) {
                const KaString name = attributeText(part, "objectName");
                plain = acceptDataName(name, kLoadTag, "object");
                recipe.out.pushBack(name);
            }
        }
        if (plain)
            recipes.pushBack(recipe);
    }
    return recipes;
}

KaString Inventory::catalogueText(const TiXmlDocument& document, const KaString& id, const char* attribute,
                                  const char* operation)
{
    const TiXmlElement* objects = document.FirstChildElement("Objects");
    if (!objects) {
        KaLog("%s: Objects element is missing in objects.xml\n", operation);
        return KaString();
    }
    for (const TiXmlNode* node = objects->FirstChild(); node; node = node->NextSibling()) {
        if (!KaXmlIsElement(node, "Object"))
            continue;
        const TiXmlElement* object = node->ToElement();
        const char* objectId = object->Attribute("id");
        if (!objectId || std::strcmp(objectId, id.c_str()) != 0)
            continue;
        // An entry without the attribute lets a later twin answer.
        if (const char* value = object->Attribute(attribute))
            return KaString(value);
    }
    return KaString();
}

KaString Inventory::objectName(const KaString& id)
{
    return catalogueText(catalogue, id, "name", "Inventory::objectName");
}

KaString Inventory::objectDescription(const KaString& id)
{
    return catalogueText(catalogue, id, "description", "Inventory::objectDescription");
}
