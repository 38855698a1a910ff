#include "TrophiesBrowser.h"

#include <tinyxml.h>

#include "base/ProfileFiles.h"
#include "core/KaPathResolver.h"
#include "core/KaSaveFile.h"
#include "foundation/KaLog.h"

namespace {

const MenuPageTraits kTraits = {"TrophiesBrowser",
                                "TrophiesBrowser/TrophiesBrowser.lua",
                                "TrophiesBrowser",
                                "textFormat",
                                nullptr,
                                0,
                                "Trophies",
                                MenuPageTraits::Clear,
                                MenuPageTraits::Set,
                                MenuPageTraits::Set,
                                nullptr,
                                true,
                                true};

} // namespace

TrophiesBrowser::TrophiesBrowser(GameContext& context) : MenuPage(context, kTraits)
{
    connectVoiceLines(mNotify);
}

void TrophiesBrowser::loadGui()
{
    MenuPage::loadGui();
    resetVoiceLines();
    bindArrows(this);
    setVisible(false);
}

void TrophiesBrowser::unload()
{
    if (!gui.loaded)
        return;
    wonTrophies.clear();
    unloadGui();
}

void TrophiesBrowser::enter()
{
    beginEnter();
    KaLog("[TrophiesBrowser] enter\n");
    showRestingText();
    setVisible(true);
}

TrophiesBrowser::~TrophiesBrowser()
{
    disconnectVoiceLines();
}

void TrophiesBrowser::winTrophy(const KaString& id)
{
    for (unsigned int i = 0; i < wonTrophies.size(); ++i)
        if (wonTrophies[i] == id) {
            wonTrophies.remove(i);
            break;
        }
    wonTrophies.pushBack(id);
}

bool TrophiesBrowser::isWon(const KaString& id) const
{
    for (unsigned int i = 0; i < wonTrophies.size(); ++i)
        if (wonTrophies[i] == id)
            return true;
    return false;
}

void TrophiesBrowser::saveToBackup(const KaString& fileName)
{
    const int profile = m_context.currentProfileIndex();
    if (profile < 0)
        return;
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    TiXmlElement* version = new TiXmlElement("GameVersion");
    version->SetAttribute("major", 1);
    version->SetAttribute("minor", 0);
    document.LinkEndChild(version);
    TiXmlElement* list = new TiXmlElement("TrophiesBrowser");
    for (unsigned int i = 0; i < wonTrophies.size(); ++i) {
        TiXmlElement* trophy = new TiXmlElement("Trophy");
        trophy->SetAttribute("id", wonTrophies[i].c_str());
        list->LinkEndChild(trophy);
    }
    document.LinkEndChild(list);
    KaBackup::instance()->save(document, profileFileName(profile, fileName));
}

void TrophiesBrowser::loadFromBackup(const KaString& fileName)
{
    wonTrophies.clear();
    const int profile = m_context.currentProfileIndex();
    if (profile < 0)
        return;
    const KaPath name = profileFileName(profile, fileName);
    const KaPath path = KaGetBackupPath(name);
    KaBackup* backup = KaBackup::instance();
    if (!backup->exists(name) || isOversizedFile(path, kMaxFileSize, "[TrophiesBrowser]"))
        return;
    TiXmlDocument document;
    if (!backup->load(document, name)) {
        KaLog("Failed to load file \"%s\"\n", path.c_str());
        KaLog("[TrophiesBrowser] loadFromBackup - file :%s error : %s ligne : %d colonne : %d\n", path.c_str(),
              document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
        return;
    }
    const TiXmlElement* list = document.FirstChildElement("TrophiesBrowser");
    if (!list)
        return;
    for (const TiXmlElement* trophy = list->FirstChildElement("Trophy"); trophy;
         trophy = trophy->NextSiblingElement("Trophy"))
        if (const char* id = trophy->Attribute("id"))
            wonTrophies.pushBack(KaString(id));
}

bool TrophiesBrowser::onUp()
{
    tutorialEvent("Up");
    return false;
}

bool TrophiesBrowser::onDown()
{
    tutorialEvent("Down");
    return false;
}
