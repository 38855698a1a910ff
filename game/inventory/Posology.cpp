#include "Posology.h"

#include <tinyxml.h>

#include "warp/KaWarpAttributes.h"

namespace {

const MenuPageTraits kTraits = {"posology",
                                "Posology/Posology.lua",
                                "Posology",
                                "textFormat",
                                nullptr,
                                0,
                                "Posology",
                                MenuPageTraits::Clear,
                                MenuPageTraits::Unchanged,
                                MenuPageTraits::Unchanged,
                                nullptr,
                                true,
                                true};

} // namespace

Posology::Posology(GameContext& context) : MenuPage(context, kTraits)
{
    connectVoiceLines(notify);
}

Posology::~Posology()
{
    disconnectVoiceLines();
}

void Posology::Load()
{
    loadGui();
    setPositionType(Percent);
    resetVoiceLines();
    bindArrows(this);
    setVisible(false);
}

void Posology::unload()
{
    unloadGui();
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

bool Posology::onUp()
{
    tutorialEvent("Up");
    return false;
}

bool Posology::onDown()
{
    tutorialEvent("Down");
    return false;
}
