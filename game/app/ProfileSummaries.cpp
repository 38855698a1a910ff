// The summaries each profile's files give: the best scores, one file each
// in its folder ("best_score.xml" for the main game and
// "prologue_best_score.xml" for the prologue, each a single element
// <BestScore value="..."/>), the trophies won ("trophies.xml"), the score
// of its game save ("save.xml") and the Boolean script variables of its
// prologue save ("prologue_save.xml"). The files are the user's: a broken
// one reads as no score, no trophy, false. And the end of a game, which
// records the best scores.
#include "Application.h"
#include "GameWarp.h"

#include <tinyxml.h>

#include "base/ProfileFiles.h"
#include "base/WholeNumber.h"
#include "core/KaDirectory.h"
#include "core/KaFile.h"
#include "core/KaPathResolver.h"
#include "core/KaSaveFile.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "journal/TrophiesBrowser.h"
#include "warp/KaWarpAttributes.h"

namespace {

// The value of the document's "BestScore"; 0 without one.
int storedScore(const TiXmlDocument& document)
{
    int value = 0;
    if (const TiXmlElement* element = document.FirstChildElement("BestScore"))
        if (readWholeAttribute(*element, "value", value) != KaAttributeRead::Read)
            value = 0;
    return value;
}

// A profile file read through the backup, when it exists and is not over
// the limit.
enum class Summary
{
    Missing,
    Refused,
    Broken,
    Loaded
};

Summary loadSummary(TiXmlDocument& document, const KaString& name, unsigned long long limit, const char* tag)
{
    KaBackup* backup = KaBackup::instance();
    if (!backup->exists(name))
        return Summary::Missing;
    if (isOversizedFile(KaGetBackupPath(name), limit, tag))
        return Summary::Refused;
    return backup->load(document, name) ? Summary::Loaded : Summary::Broken;
}

void saveScore(int profile, const char* fileName, int score)
{
    const KaPath name(profileFileName(profile, fileName));
    const KaPath path = KaGetBackupPath(name);
    TiXmlDocument document;
    TiXmlElement element("BestScore");
    element.SetAttribute("value", score);
    document.InsertEndChild(element);
    if (path.length() != 0)
        KaDirectory::makeDirectories(path.directory());
    KaBackup::instance()->save(document, name);
}

} // namespace

int GameWarp::bestScore(int profile)
{
    const KaString name = profileFileName(profile, "best_score.xml");
    const KaPath path = KaGetBackupPath(name);
    TiXmlDocument document;
    if (!Application::loadProfileFile(document, name)) {
        if (document.Error())
            KaLog("GameWarp::bestScore: file :%s error : %s ligne : %d colonne : %d\n", path.c_str(),
                  document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
        return 0;
    }
    return storedScore(document);
}

int GameWarp::prologueBestScore(int profile)
{
    const KaPath path = KaGetBackupPath(profileFileName(profile, "prologue_best_score.xml"));
    if (!KaBaseFile::fileExists(path) || Application::isOversizedProfileFile(path))
        return 0;
    // The padded reader, as for every XML file; its failure line is this
    // reader's own.
    TiXmlDocument document;
    const bool parsed = KaXmlLoadFile(document, path, "GameWarp::bestScore:");
    KaXmlReleaseBuffer();
    return parsed ? storedScore(document) : 0;
}

int Application::trophiesCount(int profile)
{
    const KaString name = profileFileName(profile, "trophies.xml");
    TiXmlDocument document;
    const Summary read = loadSummary(document, name, TrophiesBrowser::kMaxFileSize, "[Application]");
    if (read == Summary::Broken)
        KaLog("Application::trophiesCount: - file :%s error : %s ligne : %d colonne : %d\n",
              KaGetBackupPath(name).c_str(), document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
    if (read != Summary::Loaded)
        return 0;
    // A document without the list has won nothing.
    const TiXmlElement* list = document.FirstChildElement("TrophiesBrowser");
    if (!list)
        return 0;
    int count = 0;
    for (const TiXmlElement* trophy = list->FirstChildElement("Trophy"); trophy;
         trophy = trophy->NextSiblingElement("Trophy"))
        ++count;
    return count;
}

int Application::profileScore(int profile)
{
    TiXmlDocument document;
    if (loadSummary(document, profileFileName(profile, "save.xml"), GameWarp::kMaxSaveFileSize, "[Application]") !=
        Summary::Loaded)
        return 0;
    int value = 0;
    if (const TiXmlElement* element = document.FirstChildElement("Score"))
        if (readWholeAttribute(*element, "value", value) != KaAttributeRead::Read)
            value = 0;
    return value;
}

ProfileSummary Application::profileSummary(int profile)
{
    ProfileSummary summary;
    summary.trophies = trophiesCount(profile);
    summary.score = profileScore(profile);
    summary.bestScore = GameWarp::bestScore(profile);
    summary.prologueBestScore = GameWarp::prologueBestScore(profile);
    return summary;
}

bool GameWarp::GetPrologueSaveVariable(const KaString& variable)
{
    const KaString name = profileFileName(m_application.currentProfileIndex(), "prologue_save.xml");
    const KaPath path = KaGetBackupPath(name);
    TiXmlDocument document;
    const Summary read = loadSummary(document, name, kMaxSaveFileSize, "[GameWarp::GetPrologueSaveVariable]");
    if (read == Summary::Broken) {
        KaLog("Failed to load file \"%s\"\n", path.c_str());
        KaLog("[GameWarp::GetPrologueSaveVariable] file :%s error : %s ligne : %d colonne : %d\n", path.c_str(),
              document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
    }
    if (read != Summary::Loaded)
        return false;
    for (const TiXmlElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const char* elementName = element->Attribute("name");
        if (!elementName || !(KaString(elementName) == variable))
            continue;
        if (!(KaString(element->Value()) == "Boolean")) {
            KaLog("GameWarp::GetPrologueSaveVariable: Variable %s is not a bool\n", variable.c_str());
            return false;
        }
        // A Boolean without a value is false.
        int value = 0;
        if (readWholeAttribute(*element, "value", value) != KaAttributeRead::Read)
            return false;
        return value > 0;
    }
    return false;
}

void Application::saveBestScore(int score)
{
    saveScore(m_currentProfileIndex, "best_score.xml", score);
}

void Application::savePrologueBestScore(int score)
{
    saveScore(m_currentProfileIndex, "prologue_best_score.xml", score);
}

bool GameWarp::onFinishTimer()
{
    finishTimer.onAlarm.remove(this, &GameWarp::onFinishTimer, 0.0f);
    // Ready for a later game.
    finishTimer.stop();
    save();
    unloadInGameGui();
    if (prologue) {
        // The prologue is over: nothing of it is resumed.
        KaBackup* backup = KaBackup::instance();
        const KaString name = profileFileName(m_application.currentProfileIndex(), "prologue_save.xml");
        if (backup->exists(name))
            backup->remove(name);
        m_application.endPrologueMenu().enter();
    } else {
        m_application.mainMenu().enter();
        m_application.endGamePopUp().enter();
    }
    m_application.menuTransition().finish();
    return false;
}
