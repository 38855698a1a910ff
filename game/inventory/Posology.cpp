#include "Posology.h"

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "warp/KaWarpAttributes.h"

Posology::Posology()
{
}

Posology::~Posology()
{
}

void Posology::Load()
{
    setName("posology");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    setPositionType(Percent);
    gui.load("Posology/Posology.lua");
    if (KaLayout* root = guiNode(gui, "Posology"))
        addChild(root);
    setVisible(false);
}

void Posology::unload()
{
    if (!gui.loaded)
        return;
    gui.unload();
}

void Posology::saveState(TiXmlNode* parent)
{
    TiXmlElement* element = new TiXmlElement("Posology");
    for (unsigned int i = 0; i < combinations.size(); ++i) {
        const Combination& combination = combinations[i];
        TiXmlElement* saved = new TiXmlElement("Combination");
        saved->SetAttribute("value", combination.value);
        for (unsigned int k = 0; k < combination.names.size(); ++k) {
            TiXmlElement* medicine = new TiXmlElement("in");
            medicine->SetAttribute("name", combination.names[k].c_str());
            saved->LinkEndChild(medicine);
        }
        element->LinkEndChild(saved);
    }
    parent->LinkEndChild(element);
}

void Posology::loadState(const TiXmlElement* element)
{
    combinations.clear();
    for (const TiXmlElement* saved = element->FirstChildElement("Combination"); saved;
         saved = saved->NextSiblingElement("Combination")) {
        Combination combination;
        int value = 0;
        kaReadAtoiAttribute(*saved, "value", value);
        combination.value = value;
        for (const TiXmlElement* medicine = saved->FirstChildElement("in"); medicine;
             medicine = medicine->NextSiblingElement("in")) {
            const char* name = medicine->Attribute("name");
            combination.names.pushBack(KaString(name));
        }
        combination.posology = true;
        combinations.pushBack(combination);
    }
}
