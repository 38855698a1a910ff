#pragma once
// The in-game controller. It owns everything that exists while the player
// is inside the panoramas: the warp script's Lua state, the global warp
// state with the current panorama, the notifications, the answer popup,
// the dialog presenter, the tutorial panel, the warp effects, the particle
// effects, the puzzle time records, the menu bar with its pages and the
// document viewer. The application holds it by value and builds it with
// itself; a game runs from loadInGameGui to unloadInGameGui.
//
// Its duties live in files of their own: the structure and the in-game
// screen here (GameWarp.cpp), the warp changes and their fades
// (GameWarpChange.cpp), the view (GameWarpView.cpp), the game sounds
// (GameWarpSounds.cpp), the script events, waits and keys
// (GameWarpEvents.cpp), the small services the game calls
// (GameWarpServices.cpp), the saved game (GameWarpSave.cpp), the profile
// summaries (ProfileSummaries.cpp) and the puzzles' links (PuzzleWiring.cpp).
#include <cstdint>
#include <map>

#include "PuzzleTable.h"
#include "core/KaLua.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "foundation/KaObject.h"
#include "foundation/KaPath.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "journal/Dialog2.h"
#include "journal/DocumentsViewer.h"
#include "journal/InventoryMenu.h"
#include "journal/Notify.h"
#include "journal/Question2.h"
#include "base/ParticleEffect.h"
#include "base/ProfileFiles.h"
#include "media/KaMusic.h"
#include "menus/WarpEffect.h"
#include "menus/WarpTutorial.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "puzzlekit/PuzzleTimer.h"
#include "scene/Ka3DObject2.h"
#include "scene/KaCurveAnim.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaInputMgr.h"
#include "ui/KaLuaGUI.h"
#include "warp/KaGlobalWarp3.h"
#include "warp/KaWarp3.h"

class Application;
class GameSound;
class KaI3DObject2;
class TiXmlDocument;
class TiXmlNode;

class GameWarp
{
public:
    // One file of a random-sound list.
    struct RandomSound
    {
        KaPath path;
        // Relative chance of being chosen.
        float weight;
        float volume;
    };

    // A named list of sound files that plays one of them, chosen by
    // weight, and the next as soon as it ends, until it is stopped.
    class RandomSoundList
    {
    public:
        RandomSoundList(GameWarp& owner, const KaString& listName);
        // Its chaining goes first, then the music (which stops).
        ~RandomSoundList();

        // The music stopped: the list plays its next file.
        bool onSoundStopped();

        // In the order they were added.
        KaArray<RandomSound> entries;
        // Played since the last warp change.
        bool used;
        // Never loops; channel "sfx".
        KaMusic music;
        KaString name;

    private:
        RandomSoundList(const RandomSoundList&) = delete;
        RandomSoundList& operator=(const RandomSoundList&) = delete;

        GameWarp& m_owner;
    };
    typedef std::map<KaString, RandomSoundList*> RandomSoundLists;

    // A named wait of the warp scripts: its alarm runs "OnWait", then
    // "OnWait2", with the name, once.
    class WaitTimer : public KaObject
    {
    public:
        WaitTimer(GameWarp& owner, const KaString& waitName);
        ~WaitTimer() override;

        // The wait leaves its list (it goes after the frame), then the
        // script hears of it.
        bool onAlarm();

        KaTimer timer;
        KaString name;

    private:
        WaitTimer(const WaitTimer&) = delete;
        WaitTimer& operator=(const WaitTimer&) = delete;

        GameWarp& m_owner;
        KaConnections m_alarm;
    };

    explicit GameWarp(Application& application);
    // Leaves a running game first.
    ~GameWarp();

    // ----------------------------------------------------------- the game
    // Builds the in-game screen and starts a game. False, with a log line
    // naming what is missing, when "GUI/InGame.lua" lacks a layout the game
    // needs or the global "illFadeSprite": nothing of a game is then left
    // and the caller stays where it is. A game that runs is left first.
    bool loadInGameGui(bool prologue, bool afterPrologue);
    // Stores the best score, ends the game and takes the in-game screen
    // down. Nothing without a game.
    void unloadInGameGui();
    // Ends the game from the next timer step, never inside the script call
    // that asks for it: the screen is captured now, for the cross-fade to
    // the end screens.
    void finishGame();
    // The panoramas, before the layout tree; only in a game.
    void drawWarps();
    // Logs the layout and, below it, its children, one line each.
    void treeLayout(KaI3DObject2* layout, bool onlyVisible, int depth);
    // The path the current panorama was loaded with; empty without one.
    KaString currentWarpName();

    // ------------------------------------------------ changing the warp
    // The one way into a warp: leaves the current one (its "OnWarpLeave",
    // then the automatic save), loads the new panorama with its scene, its
    // recorded state and its script, runs "OnWarpEnter", settles which
    // sounds go on and, with fade, cross-fades from a picture of the old
    // panorama (zooming into it with zoom). The scene and the script are the
    // path with its file name's extension replaced by "xml" and "lua".
    void enterWarp(const KaPath& path, bool fade, bool zoom);
    // Draws the current panorama alone and copies the frame into the
    // "fadeCapture" sprite; nothing without a panorama or the sprite.
    void fadeCapture();
    // Fades the captured picture out over the new panorama in 500 ms (1500
    // ms zooming to three times its size) while the markers cross-fade;
    // without a previous panorama or the sprite the fade ends at once.
    void startWarpFade(bool zoom);
    // Releases the previous panorama and hides the picture; runs when
    // fadeColorAnim stops, at its end or early. Always false.
    bool endWarpFade();

    // ----------------------------------------------------- the saved game
    // The automatic save: "prologue_save.xml" in the prologue, else
    // "save.xml"; nothing while saves are disabled.
    void save();
    // Writes the game into the current profile's folder under the file
    // name, then "trophies.xml". Only in a game with a named panorama, with
    // an active profile, and under a plain file name (no "/", "\" or "..");
    // otherwise nothing is written (a refused name is logged).
    void saveAs(const KaString& fileName);
    // Restores the game saved under the file name in the current profile's
    // folder over the new game loadInGameGui started, and enters its warp.
    // Without the file a new game enters the first warp (of the prologue in
    // the prologue). False, with log lines and no warp entered, when the
    // file is too large, does not parse or names no warp of the data folder
    // ("WarpName": a relative path without ".." parts), or when no game
    // runs: the caller then leaves the in-game screen.
    bool load(const KaString& fileName);
    // A puzzle's element is saved, and read back, only when its puzzle has
    // a time record with at least one try.
    bool savedPuzzleQualifies(const KaString& recordName);
    // The largest save file read.
    static const unsigned long long kMaxSaveFileSize = kMaxGameSaveSize;

    // ------------------------------------------------------- the services
    // The score as the value's bits, shown without animation: in the
    // prologue as it is, in the main game after the prologue's best score.
    void setScore(int value);
    // Adds the points, keeping the score within 0 to 999 (a sum past 999
    // is 0 for points of 0 or less, else 999), shown with animation.
    void addScore(int delta);
    // A trophy: announced the first time only, added to the won list and
    // written to the profile's trophies file at once, and the pick-up sound
    // every time.
    void winTrophy(const KaString& id);
    // An objective, below the objective named parent (empty: the top). The
    // notifications, "NotifyAddObjective" and "NotifyCompleteObjective" of
    // the kind "diary", are pushed only when the localisation table has
    // those ids.
    void addObjective(const KaString& id, const KaString& parentId);
    void addObjectiveWithoutNotification(const KaString& id, const KaString& parentId);
    void completeObjective(const KaString& id, const KaString& parentId);
    // Puts the object in the bag, announces it and plays the pick-up sound;
    // nothing is announced or heard when the bag refused it.
    void addToBag(const KaString& id);
    // False when the bag had no slot for it.
    bool addToBagWithoutNotification(const KaString& id);
    // The same for the first-aid kit.
    void addToFirstAidKit(const KaString& id);
    bool addToFirstAidKitWithoutNotification(const KaString& id);
    // Opens the document viewer on the document, in the in-game layout
    // "documentViewerWithInventoryAccess" or
    // "documentViewerWithoutInventoryAccess". Only in a game.
    void showDocument(bool withInventoryAccess, const KaString& name);
    // The image of the ill fade: an existing file; empty for the in-game
    // screen's own ("illFadeSprite"); a missing file changes nothing.
    void setIllFadeSprite(const KaString& path);
    // Shows or hides the in-game layout "inventoryButton"; only in a game.
    void setInventoryButtonVisible(bool visible);
    // The button "inventoryButton" up, or disabled; only in a game.
    void setInventoryAccessUnlocked(bool unlocked);
    // The selected object's picture over the warp; empty takes it away.
    // Only in a game.
    void setCurrentObjectSprite(const KaString& path);
    // The tutorial that runs (empty: none, and the menu bar's buttons are
    // enabled again).
    void startTutorial(const KaString& id);
    // While clicks are locked, "lockClicks" takes every click and move
    // over the warp. Only in a game.
    void setClicksLocked(bool locked);
    // A GUI script whose layout "inGameSprite" is laid over the warp, in
    // "inGameSprites"; only in a game.
    void loadSprite(const KaString& path);
    // Unloads every sprite GUI loaded from that path.
    void unloadSprite(const KaString& path);

    // ------------------------------------- script events, waits and keys
    // Each runs its script function (when a game runs) and returns false,
    // but an object hit, which is consumed.
    bool onWarpObjectHit(const KaString& name);
    bool onAnimationFinished(const KaString& name);
    bool onAnswered(const KaString& answerId);
    bool onDialogFinished(const KaString& lineId);
    // An icon of the documents page: the bar closes, as its quit button
    // closes it, and the document opens without access to it (it lay
    // under the bar, seen only once the player closed it).
    bool onDocumentChosen(const KaString& name);
    bool onWarpTutorialFinished(const KaString& tutorialId);
    // The game sounds get their volumes back from the movie's silence
    // first.
    bool onMovieFinished(KaString videoName);
    bool onSkipWarp();
    // The shadow theatre's dervish repaired: the painted arm learns it.
    bool onKaragozRepaired();
    bool onLookAtFinished();
    // The function the effect names; the end of the field-of-view effect
    // sets the panorama's field of view first.
    bool onWarpEffectFinished(KaString functionName);
    // Starts the wait of that name, or starts it again from now with the
    // new delay. The delay is taken as an unsigned 32-bit number of
    // milliseconds (-1 waits 4294967295 ms), counted in 64 bits.
    void wait(int milliseconds, const KaString& name);
    // Cancels the first wait of that name; nothing without one.
    void stopWait(const KaString& name);
    bool onInventoryButtonClicked();
    bool onHelpButtonClicked();
    // Logs the key, runs "OnKeyPressed" with its character, then the debug
    // keys (in every build).
    bool onKeyPressed(unsigned int code);
    // Escape leaves the game for the main menu when nothing else holds the
    // screen.
    bool onEscapeKey(KaKey& key);
    // The contextual cursor: over an object whose marker has a picture,
    // the cursor shows it.
    bool onWarpMouseOver();
    bool resetCursor();
    // Nothing holds the screen: no menu bar, fade, scripted look, dialog,
    // answers, movie, document without the bag, or locked clicks. The "I"
    // key asks with inventoryKey.
    bool isScreenFree(bool inventoryKey);

    // ----------------------------------------------------------- the view
    // The frame step: effects, drag and inertia, the camera, the particles
    // in the warp, the tile animations, the cursor, then the dialog
    // presenter (also outside a game).
    void update();
    // Move the angle within its rooms, which follow the move.
    void setYaw(const float& wanted);
    void setPitch(const float& wanted);
    void resetViewLimits();
    // Turns the view to the angles: at once with a duration of 0, else
    // along the shortest way over that many milliseconds.
    void lookAt(float targetYaw, float targetPitch, int duration);
    void setMouseLook(bool pressed);
    // Input callbacks, after every widget.
    bool onMouseButtonDown(unsigned int button);
    bool onMouseButtonUp(unsigned int button);
    // Degrees per second, kept within [-10000, 10000].
    void setYawSpeed(float speed);
    void setPitchSpeed(float speed);
    // Both speeds decay to 0 over 400 ms.
    void startInertia();
    void stopInertia();
    // The glide's share of its whole turn that falls due by this time after
    // the release, in microseconds: 0 at the release, 1 from 400 ms on.
    static float glideShare(double sinceRelease);
    // The window position (origin top-left) of the direction the view
    // faces at these angles, as the camera projects it; (0, 0, 0) without a
    // panorama.
    KaVector3f32 anglesToScreen(float yawAngle, float pitchAngle);
    // The panorama angles under an input position (origin bottom-left);
    // (90, 90) without a panorama. The pitch is measured in the plane of
    // the y and z axes, so it is the view's pitch on the yaw 0 meridian
    // and the horizon only.
    void screenToAngles(float x, float y, float& yawAngle, float& pitchAngle);
    // Half the main window's size.
    KaVector3f32 screenCenter();
    void setWarpViewport(const KaVector2f32& size);

    // --------------------------------------------------------- the sounds
    // Plays the file on "sfx", endlessly with a loop count of -1, else
    // once. A looping sound of that file that a warp change marked is
    // taken again, so it carries on without a gap.
    void playSound(const KaString& path, int loopCount, float volume);
    // Stops the sound of that file, a playing one first, and the sound
    // effects of that file.
    void stopSound(const KaString& path);
    void addRandomSound(const KaString& listName, const KaString& path, float weight, float volume);
    // Starts the list; while it plays, it is only marked as used.
    void playRandomSound(const KaString& listName);
    void stopRandomSound(const KaString& listName);
    // A game sound stopped (its script function has run): it leaves the
    // list and goes after the frame.
    void forgetSound(GameSound* sound);

    // The mouse cursor's image; animated cursors loop.
    void setCursor(const KaString& path);

    // --------------------------------------------------- the best scores
    // Of any profile; 0 without a file or when it does not parse.
    static int bestScore(int profile);
    static int prologueBestScore(int profile);
    // The Boolean script variable of that name in the current profile's
    // "prologue_save.xml": true for a value above 0. False without the
    // file, the variable or a value, for a variable that is not a Boolean
    // and for a file that does not parse (logged).
    bool GetPrologueSaveVariable(const KaString& name);
    // The end of a game, run by the finish timer: the last save, the game
    // left, and the end-of-prologue page, or the main menu with the
    // end-of-game pop-up, faded in.
    bool onFinishTimer();

    // ---------------------------------------------------------- the puzzles
    // The puzzle of the class P, built from its entry P::entry.
    template <class P>
    P& puzzle() const
    {
        return static_cast<P&>(*puzzleTable.screen(P::entry));
    }

    // ------------------------------------------------------------ members
    // The Lua state every warp script runs in; it exists during a game.
    KaLuaContext scriptContext;
    KaLuaScript warpScript;
    KaGlobalWarp3 globalWarp;
    Notify notify;
    Question2 question;
    Dialog2 dialog;
    WarpTutorial warpTutorial;
    bool tutorialPlaying;
    // In creation order; owned.
    KaArray<GameSound*> gameSounds;
    // The sprite GUIs over the warp, in load order; owned.
    KaArray<KaLuaGUI*> inGameSprites;
    // In creation order; owned.
    KaArray<WaitTimer*> waits;
    WarpEffect warpEffect;
    ParticleEffect particleEffect;
    // The puzzles, one screen per entry of the catalogue (PuzzleTable.h),
    // reached by their class through puzzle<P>(). They come before the
    // time records they use: none of them touches the records while it is
    // built or destroyed.
    PuzzleTable puzzleTable;
    PuzzleTimer puzzleTimer;
    PuzzleTimeHandler puzzleTimeHandler;
    InventoryMenu inventoryMenu;
    DocumentsViewer documentsViewer;
    bool savesEnabled;

    // The view: angles in degrees, the rooms left to them (FLT_MAX:
    // unlimited), the press and the last drag step (input positions),
    // and the inertia.
    float yaw;
    float pitch;
    float yawIncreaseRoom;
    float yawDecreaseRoom;
    float pitchIncreaseRoom;
    float pitchDecreaseRoom;
    int pressX;
    int pressY;
    int dragX;
    int dragY;
    bool dragging;
    float yawSpeed;
    float pitchSpeed;
    // The glide after a release: the whole turn in degrees (the speeds'
    // decay, plus the pointer's way the last drag step did not reach), the
    // share of it turned so far and when the release was on the inertia
    // timer. It follows the time, not the frames.
    float yawGlide;
    float pitchGlide;
    float glideDone;
    double glideStart;
    KaTimer inertiaTimer;
    KaCurveAnim<GameWarp, float> yawSpeedAnimation;
    KaCurveAnim<GameWarp, float> pitchSpeedAnimation;

    // "GUI/InGame.lua".
    KaLuaGUI inGameGui;
    // Set while the game is on screen: the panoramas are updated and
    // drawn. Full-screen puzzles clear it while they are up.
    bool inGame;
    // The warp change's cross-fade: the new panorama's markers in, the
    // captured picture out (its colour, and its size when zooming), the old
    // panorama's markers out. Always stopped together, in this order.
    KaCurveAnim2<KaWarp3, float> markersFadeInAnim;
    KaCurveAnim2<Ka3DObject2, KaColor> fadeColorAnim;
    KaCurveAnim2<Ka3DObject2, KaVector3f32> fadeZoomAnim;
    KaCurveAnim2<KaWarp3, float> markersFadeOutAnim;
    // Seconds of play before this session, and the session's clock.
    double playedTime;
    KaTimer playedTimer;
    KaCurveAnim2<GameWarp, float> lookAtYawAnimation;
    KaCurveAnim2<GameWarp, float> lookAtPitchAnimation;
    // Owned.
    RandomSoundLists randomSoundLists;
    // Runs "3D/OnGameEnter.lua" in the warp script's state.
    KaLuaScript gameEntryScript;
    KaString cursorImageName;
    bool prologue;
    bool afterPrologue;
    // Its alarm ends the game (finishGame).
    KaTimer finishTimer;
    KaString currentTutorialId;
    KaString illFadeImageName;
    uint32_t score;

private:
    GameWarp(const GameWarp&) = delete;
    GameWarp& operator=(const GameWarp&) = delete;

    // The links between puzzles, and between a puzzle and the controller,
    // that no entry says (PuzzleWiring.cpp): the signals, once built; the
    // view's yaw and a press over the warp passed on; what closes before
    // the others when a game is left; whether a puzzle up hides the bag's
    // button only for its visit; the links a load restores.
    void wirePuzzles();
    void puzzlesFollowYaw();
    void puzzlesTakePress();
    void closePuzzlesFirst();
    bool puzzleHidesBagButton();
    void relinkLoadedPuzzles();

    // The names "GUI/InGame.lua" lacks; empty when it has all.
    KaString missingInGameNames();
    // The four fade animations, in their order.
    void stopWarpFadeAnimations();
    // The new-game start of a load, or the saved game restored over it;
    // the warp to enter in warpPath. False for a save that must not be
    // played.
    bool readSave(const KaString& fileName, KaPath& warpPath);
    void writeOwnElements(TiXmlNode* document);
    void readOwnElements(const TiXmlDocument& document);
    // A node of the in-game screen that loadInGameGui found there.
    KaLayout* inGameLayout(const char* name) const;
    // The score on the menu bar: in the main game after the prologue's
    // best score.
    void showScore(bool animate);
    // The handlers of a game, on the screen, the input, the video screen,
    // the view and the effects; taken off again before the screen goes.
    void connectGameEvents();
    void disconnectGameEvents();
    // Every wait and every sprite GUI of the game, at once.
    void deleteWaits();
    void deleteInGameSprites();

    Application& m_application;
    // The controller's links for its whole life; the view's presses while
    // a game's screen is loaded; the game's events (connectGameEvents).
    KaConnections m_own;
    KaConnections m_viewPresses;
    KaConnections m_gameEvents;
};

