// The best scores each profile keeps, one file each in its folder:
// "best_score.xml" for the main game and "prologue_best_score.xml" for the
// prologue, each a single element <BestScore value="..."/>. The files are
// the user's: a broken one reads as no score.
#include "Application.h"
#include "GameWarp.h"

#include <tinyxml.h>

#include "core/KaDirectory.h"
#include "core/KaFile.h"
#include "core/KaPathResolver.h"
#include "core/KaSaveFile.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "warp/KaWarpAttributes.h"

namespace {

KaString profileFile(int profile, const char* fileName)
{
    KaString name;
    name.format("Profile%d/%s", profile, fileName);
    return name;
}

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
    const KaPath name(profileFile(profile, fileName));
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
    const KaString name = profileFile(profile, "best_score.xml");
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
    const KaPath path = KaGetBackupPath(profileFile(profile, "prologue_best_score.xml"));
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
