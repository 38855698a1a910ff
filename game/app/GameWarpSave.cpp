// The saved game: one XML document without a root in the current profile's
// folder of the save folder, "Profile<n>/<file name>". Its top-level nodes,
// in order: the declaration, "GameVersion", the elements of the menu bar and
// its pages, the puzzles' time records and countdown, the puzzles' own
// elements, the controller's own ("WarpName", "Orientation", "Music",
// "PlayedTime", "InventoryButtonVisible", "Score", "Tutorial"), the global
// warp state ("KaGlobalWarp"), then one "Boolean", "Number" or "String" per
// global of the warp scripts. A load reads them back over a new game and
// ends by entering the saved warp.
//
// A save file is the user's: anyone can write one. One that is too large,
// does not parse, or names as its warp anything but a relative path inside
// the data folder is refused whole, so that no script of its choosing runs.
#include "GameWarp.h"

#include <cmath>
#include <cstring>

#include <tinyxml.h>

#include "Application.h"
#include "base/ProfileFiles.h"
#include "base/Volumes.h"
#include "base/WholeNumber.h"
#include "core/KaDirectory.h"
#include "core/KaPathResolver.h"
#include "core/KaSaveFile.h"
#include "foundation/KaLog.h"
#include "warp/KaWarpAttributes.h"

namespace {

const char* const kTrophiesFile = "trophies.xml";

// A name the profile's folder can hold as one of its files.
bool isPlainFileName(const KaString& name)
{
    const char* text = name.c_str();
    return name.length() != 0 && !std::strchr(text, '/') && !std::strchr(text, '\\') && !std::strstr(text, "..");
}

// A warp a save may send the player to: a path relative to the data
// folder that does not climb out of it.
bool isDataPath(const KaPath& path)
{
    const KaString text(path);
    if (text.length() == 0 || text.c_str()[0] == '/')
        return false;
    const KaArray<KaString> parts = text.split("/");
    for (unsigned int i = 0; i < parts.size(); ++i)
        if (parts[i] == "..")
            return false;
    return true;
}

TiXmlElement* appendElement(TiXmlNode* document, const char* name)
{
    TiXmlElement* element = new TiXmlElement(name);
    document->LinkEndChild(element);
    return element;
}

// Reals as "%f", whatever TinyXML's own format.
void setReal(TiXmlElement* element, const char* name, double value)
{
    KaString text;
    text.format("%f", value);
    element->SetAttribute(name, text.c_str());
}

// An angle of the save, 0 when it is missing, not a number or beyond a
// whole turn.
float savedAngle(const TiXmlElement& element, const char* name)
{
    float value = 0.0f;
    kaReadFloatAttribute(element, name, value);
    return value >= -360.0f && value <= 360.0f ? value : 0.0f;
}

} // namespace

void GameWarp::save()
{
    if (!savesEnabled)
        return;
    KaLog("GameWarp::save mPrologue = %d\n", prologue ? 1 : 0);
    saveAs(prologue ? "prologue_save.xml" : "save.xml");
}

void GameWarp::saveAs(const KaString& fileName)
{
    if (!inGameGui.loaded || !globalWarp.currentWarp() || currentWarpName().isEmpty())
        return;
    // Scripts choose the name: it stays a file of the profile's folder.
    if (!isPlainFileName(fileName)) {
        KaLog("GameWarp::saveAs: \"%s\" is not a plain file name: nothing saved\n", fileName.c_str());
        return;
    }
    const int profile = m_application.currentProfileIndex();
    if (profile < 0) {
        KaLog("GameWarp::saveAs: no active profile: %s not saved\n", fileName.c_str());
        return;
    }
    KaLog("GameWarp::save mPrologue = %d fileName = %s\n", prologue ? 1 : 0, fileName.c_str());

    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    TiXmlElement* version = appendElement(&document, "GameVersion");
    version->SetAttribute("major", 1);
    version->SetAttribute("minor", 0);

    inventoryMenu.saveState(&document);
    inventoryMenu.inventory.saveState(&document);
    inventoryMenu.firstAidKit.saveState(&document);
    inventoryMenu.posology.saveState(&document);
    inventoryMenu.documentsBrowser.saveState(&document);
    inventoryMenu.objectivesBrowser.root.saveState(&document);
    inventoryMenu.dialogsBrowser.saveState(&document);
    inventoryMenu.diary.saveState(&document);
    puzzleTimeHandler.save(&document);
    puzzleTimer.save(&document);
    // The puzzles' elements, in the catalogue's order: each when its time
    // record has a try, and the tools' elements of their own always.
    puzzleTable.save(&document);

    writeOwnElements(&document);
    globalWarp.save(&document);
    scriptContext.saveVarsEntry(&document);

    const KaPath name = profileFileName(profile, fileName);
    const KaPath path = KaGetBackupPath(name);
    if (path.length() != 0)
        KaDirectory::makeDirectories(path.directory());
    // A failed write is logged by the save service; the trophies are
    // written all the same.
    KaBackup::instance()->save(document, name);
    inventoryMenu.trophiesBrowser.saveToBackup(kTrophiesFile);
}

void GameWarp::writeOwnElements(TiXmlNode* document)
{
    appendElement(document, "WarpName")->SetAttribute("name", currentWarpName().c_str());

    TiXmlElement* orientation = appendElement(document, "Orientation");
    setReal(orientation, "x", yaw);
    setReal(orientation, "y", pitch);

    KaMusic& music = m_application.musicChannel(m_application.currentMusicChannel());
    TiXmlElement* musicElement = appendElement(document, "Music");
    musicElement->SetAttribute("path", music.filePath().c_str());
    musicElement->SetAttribute("loopCountRemaining", m_application.remainingPlays());
    setReal(musicElement, "volume", m_application.musicVolume());

    setReal(appendElement(document, "PlayedTime"), "value", playedTime + playedTimer.timeElapsed() / 1000000.0);

    // The viewfinder hides the bag's button only while it is up, and a
    // loaded game starts without it: the button is saved as it comes back.
    KaLayout* button = inGameLayout("inventoryButton");
    const bool buttonShown = (button && button->visible()) || puzzleHidesBagButton();
    appendElement(document, "InventoryButtonVisible")->SetAttribute("value", buttonShown ? 1 : 0);

    appendElement(document, "Score")->SetAttribute("value", int(score));

    TiXmlElement* tutorial = appendElement(document, "Tutorial");
    tutorial->SetAttribute("current", currentTutorialId.c_str());
    tutorial->SetAttribute("playing", tutorialPlaying ? 1 : 0);
}

bool GameWarp::load(const KaString& fileName)
{
    if (!inGameGui.loaded) {
        KaLog("GameWarp::load: no game runs: %s not loaded\n", fileName.c_str());
        return false;
    }
    // A fresh script state: no global of the game before survives.
    scriptContext.create();
    scriptContext.registerGameApi();
    inventoryMenu.trophiesBrowser.loadFromBackup(kTrophiesFile);

    KaPath warpPath;
    if (!readSave(fileName, warpPath))
        return false;

    inventoryMenu.trophiesBrowser.loadFromBackup(kTrophiesFile);
    inventoryMenu.diary.loadScripts();
    inventoryMenu.inventory.loadScripts();
    inventoryMenu.firstAidKit.loadScripts();
    // In the fresh state, after the saved globals and before the warp's own
    // script.
    gameEntryScript.load("3D/OnGameEnter.lua");
    gameEntryScript.execute();
    KaLog("GameWarp::load mPrologue = %d warpName = %s\n", prologue ? 1 : 0, warpPath.c_str());
    enterWarp(warpPath, true, false);
    return true;
}

bool GameWarp::readSave(const KaString& fileName, KaPath& warpPath)
{
    const KaPath name = profileFileName(m_application.currentProfileIndex(), fileName);
    const KaPath path = KaGetBackupPath(name);
    KaBackup* backup = KaBackup::instance();
    // No save: a new game.
    if (!backup->exists(name)) {
        warpPath = prologue ? m_application.prologueFirstWarpPath() : m_application.firstWarpPath();
        return true;
    }
    if (isOversizedFile(path, kMaxSaveFileSize, "[GameWarp::Load]")) {
        KaLog("Failed to load file \"%s\"\n", path.c_str());
        return false;
    }
    TiXmlDocument document;
    if (!backup->load(document, name)) {
        KaLog("Failed to load file \"%s\"\n", path.c_str());
        KaLog("[GameWarp::Load] file :%s error : %s ligne : %d colonne : %d\n", path.c_str(), document.ErrorDesc(),
              document.ErrorRow(), document.ErrorCol());
        return false;
    }
    // The warp's script runs with Lua's whole library: the save chooses a
    // warp of the data, nothing else, before anything of it is taken.
    const TiXmlElement* warp = document.FirstChildElement("WarpName");
    const char* warpName = warp ? warp->Attribute("name") : nullptr;
    if (!warpName) {
        KaLog("[GameWarp::Load] file :%s error : no WarpName\n", path.c_str());
        return false;
    }
    warpPath = KaPath(warpName);
    if (!isDataPath(warpPath)) {
        KaLog("[GameWarp::Load] file :%s error : WarpName \"%s\" is not a path inside the data folder\n",
              path.c_str(), warpName);
        return false;
    }

    scriptContext.loadVarsEntry(&document);

    if (const TiXmlElement* e = document.FirstChildElement("InventoryMenu"))
        inventoryMenu.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("Inventory"))
        inventoryMenu.inventory.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("FirstAidKit"))
        inventoryMenu.firstAidKit.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("Posology"))
        inventoryMenu.posology.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("DocumentsBrowser"))
        inventoryMenu.documentsBrowser.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("Objectif"))
        inventoryMenu.objectivesBrowser.root.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("DialogsBrowser"))
        inventoryMenu.dialogsBrowser.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("Diary"))
        inventoryMenu.diary.loadState(e);
    if (const TiXmlElement* e = document.FirstChildElement("PuzzleTimeHandler"))
        puzzleTimeHandler.load(e);
    if (const TiXmlElement* e = document.FirstChildElement("PuzzleTimer"))
        puzzleTimer.load(e);
    // The puzzles' elements present, the same way round: each under a
    // just restored record with a try, the elements of their own always.
    puzzleTable.load(document);
    relinkLoadedPuzzles();

    readOwnElements(document);
    if (const TiXmlElement* e = document.FirstChildElement("KaGlobalWarp"))
        globalWarp.load(e);
    return true;
}

void GameWarp::readOwnElements(const TiXmlDocument& document)
{
    if (const TiXmlElement* e = document.FirstChildElement("Orientation")) {
        setYaw(savedAngle(*e, "x"));
        setPitch(savedAngle(*e, "y"));
    }

    // Without a path the music plays on as it was.
    if (const TiXmlElement* e = document.FirstChildElement("Music")) {
        int loopCount = -1;
        if (readWholeAttribute(*e, "loopCountRemaining", loopCount) == KaAttributeRead::Bad)
            KaLog("[GameWarp::Load] Music loopCountRemaining \"%s\" is no number: the music loops endlessly\n",
                  e->Attribute("loopCountRemaining"));
        const float volume = volumeAttribute(*e, "volume", 1.0f);
        const char* path = e->Attribute("path");
        // Played as the save names it: a file of the data, or none (an
        // empty path, as a game without music saves it).
        if (path && *path && !isDataPath(KaPath(path)))
            KaLog("[GameWarp::Load] Music \"%s\" is not a path inside the data folder: the music plays on\n", path);
        else if (path)
            m_application.playMusic(path, loopCount, volume);
    }

    if (const TiXmlElement* e = document.FirstChildElement("PlayedTime")) {
        double value = playedTime;
        // A time that is not a number keeps the one there is.
        if (e->QueryDoubleAttribute("value", &value) == TIXML_SUCCESS && std::isfinite(value))
            playedTime = value;
    }

    if (const TiXmlElement* e = document.FirstChildElement("InventoryButtonVisible")) {
        int value = 1;
        readWholeAttribute(*e, "value", value);
        if (KaLayout* button = inGameLayout("inventoryButton"))
            button->setVisible(value > 0);
    }

    if (const TiXmlElement* e = document.FirstChildElement("Score")) {
        int value = 0;
        readWholeAttribute(*e, "value", value);
        setScore(value);
    }

    // The tutorial of the game before never carries over.
    currentTutorialId = KaString();
    tutorialPlaying = false;
    if (const TiXmlElement* e = document.FirstChildElement("Tutorial")) {
        currentTutorialId = KaString(e->Attribute("current"));
        int playing = 0;
        readWholeAttribute(*e, "playing", playing);
        tutorialPlaying = playing != 0;
    }
}

bool GameWarp::savedPuzzleQualifies(const KaString& recordName)
{
    return puzzleTable.recordTried(recordName.c_str());
}
