#pragma once
// What a screen may ask of the game's controller. Screens hold the context
// they were built with and reach the application through it alone; the
// application implements it.
#include <cstdint>

#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "GameOptions.h"

class Inventory;
class KaGlobalWarp3;
class LocFile;
class KaLayout;
class KaLuaScript;
class KaSpriteLayout;

// The voice of a line or a tutorial text without a voice of its own: a few
// seconds of silence, so that the text still stays its time on screen.
inline constexpr const char* kSilentVoice = "Sounds/Dialogs/silence5s.ogg";
// What the profile page shows of a profile, read from its files (0 for a
// file it lacks).
struct ProfileSummary
{
    int trophies = 0;
    // The score of its game save.
    int score = 0;
    int bestScore = 0;
    int prologueBestScore = 0;
};

class GameContext
{
public:
    virtual ~GameContext() {}

    // -1 while no profile is active, else 0 to 4.
    virtual int currentProfileIndex() const = 0;
    virtual void setCurrentProfileIndex(int index) = 0;
    // The active-profile record at the root of the save folder.
    virtual void writeActiveProfile(const KaString& fileName) = 0;
    // The active profile's options file: read starts from the defaults;
    // write does nothing while no profile is active.
    virtual void readOptions(const KaString& fileName) = 0;
    virtual void writeOptions(const KaString& fileName) = 0;
    virtual GameOptions& options() = 0;

    // The root of the screens, and the orientation plank overlay in it:
    // screens insert their layouts just before the overlay, which thus
    // stays on top of them.
    virtual KaLayout& orientationLayout() = 0;
    virtual KaLayout& rotationAnim() = 0;
    virtual KaSpriteLayout& mouseCursor() = 0;

    // The first menus a player meets.
    virtual void showMainMenu() = 0;
    virtual void showProfilePage() = 0;
    // The pages the main menu leads to.
    virtual void showOptionsPage() = 0;
    virtual void showLoadingPage() = 0;
    virtual void showProloguePage() = 0;
    // The pages a new profile and the main menu's help lead to; each false
    // (nothing shown) when the data lacks its page.
    virtual bool showDifficultyQuestion() = 0;
    virtual bool showHowTo() = 0;
    // Of any profile, from its files.
    virtual ProfileSummary profileSummary(int profile) = 0;
    // The menus' cross-fade: captureScreen lays a picture of the screen as
    // it is now over everything, the caller changes screens beneath it, and
    // finishTransition fades the picture out over the new screen.
    virtual void captureScreen() = 0;
    virtual void finishTransition() = 0;

    // The background music: loop count -1 endless, n > 0 that many plays;
    // the file that plays already goes on.
    virtual void playMusic(const KaString& path, int loopCount, float volume) = 0;
    // Ducks the music by the factor over that many milliseconds (1 lets
    // go of it).
    virtual void setMusicVolumeFactor(float factor, unsigned int duration) = 0;

    // The mouse cursor's image.
    virtual void setCursor(const KaString& path) = 0;
    // The tutorial that runs; empty when none does.
    virtual const KaString& currentTutorialId() const = 0;

    // The localisation table of the language in use.
    virtual LocFile& locFile() = 0;
    // A localised line in the dialog box with its voice under
    // "Sounds/Dialogs/"; nothing when the table lacks the id.
    virtual void launchDialog(const KaString& id, const KaString& voice, int character, const KaString& media,
                              const KaString& background, const KaString& frames, bool force) = 0;
    // The dialog presenter's news that a line has ended, with its id: a
    // screen waiting for its own line listens while it is up.
    virtual KaSignal1Param<const KaString&>& dialogFinished() = 0;
    // The dialogs book: whether it holds a line of that id, and a heard
    // line recorded in it (first: a conversation starts there).
    virtual bool hasDialog(const KaString& id) = 0;
    virtual void addDialog(bool first, const KaString& id) = 0;

    // How many objects of that effective id the bag holds (0 outside a
    // game).
    virtual int32_t inventoryObjectCount(const KaString& name) = 0;

    // "versionString" of "Texts/Version.lua".
    virtual const KaString& versionString() const = 0;

    // The warp script: the game's script functions run in its state, which
    // exists only while a game runs (outside one, calls through it do
    // nothing).
    virtual KaLuaScript& warpScript() = 0;
    // The panoramas: the current one, with its markers.
    virtual KaGlobalWarp3& globalWarp() = 0;

    // The game controller's start of a game: the in-game screen built, then
    // the profile's save of that name restored (a missing one is a new
    // game) and its warp entered. Each false, with its log lines, when the
    // game cannot start; the caller then takes the in-game screen down.
    virtual bool loadInGameGui(bool prologue, bool afterPrologue) = 0;
    virtual bool load(const KaString& fileName) = 0;
    virtual void unloadInGameGui() = 0;
    // The panoramas of a game, drawn as a frame draws them before the
    // screens; nothing outside a game.
    virtual void drawWarps() = 0;
    // The game in play: the automatic save (nothing while saves are
    // disabled or outside a game), and the
    // in-game flag, clear while a screen covers the panorama (it is then
    // neither stepped nor drawn).
    virtual void save() = 0;
    virtual void setInGame(bool inGame) = 0;
    virtual bool inGame() const = 0;

    // The score the game holds, and showing it again on the menu bar
    // without animation (in the main game after the prologue's best).
    virtual uint32_t score() const = 0;
    virtual void setScore(int value) = 0;
    // Half the main window's size.
    virtual KaVector3f32 screenCenter() = 0;
    // The camera's direction in the panorama, in degrees.
    virtual float cameraYaw() const = 0;
    virtual float cameraPitch() const = 0;
    // Shows or hides the in-game screen's button of the bag.
    virtual void setInventoryButtonVisible(bool visible) = 0;
    // The bag's button up (the bag can be opened) or disabled; nothing
    // outside a game.
    virtual void setInventoryAccessUnlocked(bool unlocked) = 0;
    // The bag's page of the menu bar; null where there is none.
    virtual Inventory* inventory() = 0;
    // The warp effects' ill fade: that many pulses (0 ends none that runs).
    virtual void setIllFade(int pulses) = 0;
    // The end of the game's score trophy: the profile's trophies and the
    // notifications are read, the trophy is won (its notification shows
    // when it is new) and the profile's trophies are written back.
    virtual void winProfileTrophy(const KaString& id) = 0;
    // The notifications' GUI and the trophies' catalogue are let go again.
    virtual void releaseTrophies() = 0;
    // The trophies and the notifications outside a game (the credits award
    // a trophy): the catalogue and the profile's won list read; the
    // notifications put up, whether one shows, and the news that the last
    // has gone; then both taken down, the won list written back first.
    virtual void loadTrophies() = 0;
    virtual void saveTrophies() = 0;
    virtual void loadNotify() = 0;
    virtual void unloadNotify() = 0;
    virtual bool notifyShowing() = 0;
    virtual KaSignal0Param& notifyQueueEmptied() = 0;
    // A trophy not yet won is won, announced and written to the profile's
    // trophies at once.
    virtual void winTrophy(const KaString& id) = 0;
    // The menus' cross-fade has closed its first curtain on the named menu.
    virtual KaSignal1Param<KaString>& menuTransitionFinished() = 0;

    // The telephone overlay: while it shows, a dialog line's speaker talks
    // in the clip of the contact with the line's avatar.
    virtual bool telephoneVisible() = 0;
    virtual void telephoneHidePerso() = 0;
    // The call timer is disarmed first: a call does not ring over a line.
    virtual void telephoneStartSpeaking(const KaString* avatar) = 0;
    virtual void telephoneStopSpeaking(const KaString* avatar) = 0;
    virtual void telephoneShowSpeakingFrames(const KaString* avatar) = 0;
    virtual void telephoneShowIdleFrames(const KaString* avatar) = 0;
};
