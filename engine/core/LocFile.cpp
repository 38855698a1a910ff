/*
 * Fills a table of named texts from an XML file and looks entries up by a linear scan. load
 * empties the table, parses the file and copies the attributes of each accepted element. text and
 * avatar share find and return pointers into the entries array, so changing the array can
 * invalidate them.
 */
#include "LocFile.h"

#include <cstring>

#include <tinyxml.h>

#include "KaCore.h"
#include "foundation/KaPath.h"
#include "KaXml.h"

LocFile::LocFile()
{
}

LocFile::~LocFile()
{
}

void LocFile::load(KaString path)
{
    entries.clear();

    TiXmlDocument document;
    // A file that cannot be opened leaves the document without a texts element, which the check
    // below catches.
    KaXmlLoadFile(document, KaPath(path), "[LocFile::Load]");
    KaXmlReleaseBuffer();

    TiXmlNode* texts = document.FirstChild("texts");
    if (!texts || !texts->ToElement()) {
        KaLog("LocFile::load: texts element is missing in %s\n", path.c_str());
        return;
    }

    // Only the starting point is filtered by name: for the children GUI, dialog, text, the loop
    // visits the last two.
    for (TiXmlNode* node = texts->FirstChild("dialog"); node; node = node->NextSibling()) {
        TiXmlElement* element = node->ToElement();
        if (!element)
            continue;
        const char* kind = element->Value();
        if (std::strcmp(kind, "dialog") != 0 && std::strcmp(kind, "GUI") != 0 &&
            std::strcmp(kind, "text") != 0)
            continue;
        // An attribute the element lacks leaves its field default-constructed.
        KaILocData entry;
        if (const char* v = element->Attribute("name"))
            entry.name = KaString(v);
        if (const char* v = element->Attribute("text"))
            entry.text = KaString(v);
        if (const char* v = element->Attribute("avatar"))
            entry.avatar = KaString(v);
        entries.pushBack(entry);
    }
}

const KaILocData* LocFile::find(const KaString& name) const
{
    for (unsigned i = 0; i < entries.size(); ++i) {
        const KaILocData& entry = entries[i];
        if (std::strcmp(entry.name.c_str(), name.c_str()) == 0)
            return &entry;
    }
    return nullptr;
}

const KaString* LocFile::text(const KaString& name) const
{
    const KaILocData* entry = find(name);
    return entry ? &entry->text : nullptr;
}

const KaString* LocFile::avatar(const KaString& name) const
{
    const KaILocData* entry = find(name);
    return entry ? &entry->avatar : nullptr;
}
