// The best scores each profile keeps, one file each in its folder:
// "best_score.xml" for the main game and "prologue_best_score.xml" for the
// prologue, each a single element <BestScore value="..."/>. The files are
// the user's: a broken one reads as no score. And the end of a game, which
// records them.
#include "Application.h"
#include "GameWarp.h"

#include <tinyxml.h>

#include "base/ProfileFiles.h"
#include "core/KaDirectory.h"
#include "core/KaFile.h"
#include "core/KaPathResolver.h"
#include "core/KaSaveFile.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "warp/KaWarpAttributes.h"

namespace {

// The value of the document's "BestScore"; 0 without one.
int storedScore(const TiXmlDocument& document)
{
    int value = 0;
    if (const TiXmlElement* element = document.FirstChildElement("BestScore"))
        if (kaReadIntAttribute(*element, "value", value) != KaAttributeRead::Read)
            value = 0;
    return value;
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
