#pragma once
// The game's one top-level object. It holds the screens that live outside
// the panoramas, the overlays they share, the options of the active profile,
// the localisation table and the mouse cursor. Its constructor runs before
// the window exists (edition, text settings, active profile, options),
// Create once the window and renderer exist (texts, layouts, cursor, input,
// first splash screen), and its destructor at shutdown (writes the options).
// Between Create and the destruction, frame runs once per loop turn.
#include "base/GameContext.h"
#include "base/GameOptions.h"
#include "core/LocFile.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "media/KaMusic.h"
#include "menus/Credits.h"
#include "menus/EndGamePopUp.h"
#include "menus/EndGameQuestion.h"
#include "menus/EndPrologueMenu.h"
#include "menus/FadeTransition.h"
#include "menus/GlobalMenu.h"
#include "menus/HowTo.h"
#include "menus/MainMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuTransition.h"
#include "menus/OptionsAudioMenu.h"
#include "menus/OptionsGameMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/PrologueMenu.h"
#include "menus/ProfileMenu.h"
#include "menus/QuestionDifficulty.h"
#include "menus/RotationAnim.h"
#include "menus/SplashScreens.h"
#include "menus/VideoPlayer.h"
#include "core/KaTimer.h"
#include "GameWarp.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"

class TiXmlDocument;

class Application : public GameContext
{
public:
    // Get-or-create accessor of the one application.
    static Application* instance();
    // The application when one exists; never creates one.
    static Application* existingInstance();
    // Destroys the application (its destructor writes the options) and
    // forgets it.
    static void deleteInstance();

    Application();
    ~Application() override;

    // The second step of start-up, once the window, the OpenGL context and
    // the renderer exist. Runs once.
    void Create();
    // One frame, in the program's fixed order; nothing before Create.
    bool frame();
    // What the destructor does before the members go: the video screen
    // left, the options written, the window and input callbacks removed.
    void releaseServices();

    // Options and the active profile. File names are relative to the save
    // folder; the options live in "Profile<index>/<name>".
    void resetOptions();
    void readOptions(const KaString& fileName) override;
    void writeOptions(const KaString& fileName) override;
    void readActiveProfile(const KaString& fileName);
    void writeActiveProfile(const KaString& fileName) override;
    void clearActiveProfile();

    // The background music, on two channels that cross-fade. A new path
    // fades in on the channel that is not current while the current one
    // fades out; the path already current only takes the new count and
    // volume. Loop count: -1 endless, n > 0 that many plays, 0 fades out.
    void playMusic(const KaString& path, int loopCount, float volume) override;
    // Fades the current music out; its end is no longer heard of.
    void stopMusic();
    // The current music again, endlessly, at that volume.
    void restartMusic(float volume);
    // Fades the current channel to the music volume times the factor.
    void updateMusicVolume(unsigned int duration);
    // The factor ducks the music (dialogs, tutorials, videos).
    void setMusicVolumeFactor(float factor, unsigned int duration) override;
    void restoreMusicVolume();
    void silenceMusic();
    // The current channel's file ended: it plays again while plays remain,
    // else the warp script hears "OnMusicFinished".
    bool onMusicFinished();
    // A fade ended: a silent channel is paused, keeping its file and place.
    bool onMusicVolumeAnimFinished();

    // The game saved and the options written, then every sound and timer
    // paused; resume lets them go on.
    void suspend();
    void resume();

    // The end of a colour fade: the warp script's function of that name
    // ("OnFadeFinished" for none) runs, while a warp script exists.
    bool onFadeFinished(KaString name);
    // The end-of-game pop-up's question button.
    bool onEndGameQuestion();
    // The cursor sprite follows pointer 0.
    bool onMouseMove(unsigned int pointer);
    // A full-screen window that lost the focus is silent until it has it
    // back.
    bool onWindowActivation();
    // Rendering definition, GUI camera viewport and orientation for the
    // window's size, when it changed.
    bool updateDefinition();

    // The rendering definition for a screen of that many pixels at that
    // density: "SD" from a diagonal of 0 inches, "HD" from 7, each only when
    // its marker file exists; current stays when neither applies.
    static KaString chooseDefinition(float width, float height, float pixelsPerInch,
                                     const KaString& current);
    // The edition ("Part1", "Part2", "Part3"), the first whose marker file
    // exists, else "Full".
    static KaString chooseEdition();
    // The string global of a text settings file; empty when the file is
    // missing, broken or sets no such string.
    static KaString readTextSetting(const KaString& path, const char* global);

    // GameContext
    int currentProfileIndex() const override { return m_currentProfileIndex; }
    void setCurrentProfileIndex(int index) override { m_currentProfileIndex = index; }
    GameOptions& options() override { return m_options; }
    KaLayout& orientationLayout() override { return m_orientationLayout; }
    KaLayout& rotationAnim() override { return m_rotationAnim; }
    KaSpriteLayout& mouseCursor() override { return m_mouseCursor; }
    void showMainMenu() override;
    void showProfilePage() override;
    void showOptionsPage() override;
    void showLoadingPage() override;
    void showProloguePage() override;
    bool showDifficultyQuestion() override { return m_questionDifficulty.enter(); }
    bool showHowTo() override { return m_howTo.enter(); }
    ProfileSummary profileSummary(int profile) override;
    void captureScreen() override { m_menuTransition.captureScreen(); }
    void finishTransition() override { m_menuTransition.finish(); }
    const KaString& versionString() const override { return m_versionString; }
    KaLuaScript& warpScript() override { return m_gameWarp.warpScript; }
    KaGlobalWarp3& globalWarp() override { return m_gameWarp.globalWarp; }
    bool loadInGameGui(bool prologue, bool afterPrologue) override
    {
        return m_gameWarp.loadInGameGui(prologue, afterPrologue);
    }
    bool load(const KaString& fileName) override { return m_gameWarp.load(fileName); }
    void unloadInGameGui() override { m_gameWarp.unloadInGameGui(); }
    void drawWarps() override { m_gameWarp.drawWarps(); }
    void save() override { m_gameWarp.save(); }
    void setInGame(bool inGame) override { m_gameWarp.inGame = inGame; }
    bool inGame() const override { return m_gameWarp.inGame; }
    uint32_t score() const override { return m_gameWarp.score; }
    void setScore(int value) override { m_gameWarp.setScore(value); }
    KaVector3f32 screenCenter() override { return m_gameWarp.screenCenter(); }
    float cameraYaw() const override { return m_gameWarp.yaw; }
    float cameraPitch() const override { return m_gameWarp.pitch; }
    void setInventoryButtonVisible(bool visible) override { m_gameWarp.setInventoryButtonVisible(visible); }
    void setInventoryAccessUnlocked(bool unlocked) override { m_gameWarp.setInventoryAccessUnlocked(unlocked); }
    Inventory* inventory() override { return &m_gameWarp.inventoryMenu.inventory; }
    void setIllFade(int pulses) override { m_gameWarp.warpEffect.setIllFade(pulses); }
    KaSignal1Param<KaString>& menuTransitionFinished() override { return m_menuTransition.onTransitionAnimFinished; }
    KaSignal1Param<const KaString&>& dialogFinished() override { return m_gameWarp.dialog.dialogFinished; }
    bool hasDialog(const KaString& id) override { return m_gameWarp.inventoryMenu.dialogsBrowser.hasDialog(id); }
    void addDialog(bool first, const KaString& id) override
    {
        m_gameWarp.inventoryMenu.dialogsBrowser.addDialog(first, id);
    }
    void winProfileTrophy(const KaString& id) override;
    void releaseTrophies() override;
    void loadTrophies() override;
    void saveTrophies() override;
    void loadNotify() override;
    void unloadNotify() override;
    bool notifyShowing() override;
    KaSignal0Param& notifyQueueEmptied() override;
    void winTrophy(const KaString& id) override;
    void setCursor(const KaString& path) override { m_gameWarp.setCursor(path); }
    const KaString& currentTutorialId() const override { return m_gameWarp.currentTutorialId; }
    // The telephone's, in PuzzleWiring.cpp.
    bool telephoneVisible() override;
    void telephoneHidePerso() override;
    void telephoneStartSpeaking(const KaString* avatar) override;
    void telephoneStopSpeaking(const KaString* avatar) override;
    void telephoneShowSpeakingFrames(const KaString* avatar) override;
    void telephoneShowIdleFrames(const KaString* avatar) override;

    // The best scores of the current profile ("best_score.xml" and
    // "prologue_best_score.xml" in its folder).
    void saveBestScore(int score);
    void savePrologueBestScore(int score);
    // Of any profile, from its files: the trophies of its "trophies.xml"
    // and the score of its "save.xml"; 0 without the file, or for a file
    // too large or that does not parse.
    static int trophiesCount(int profile);
    static int profileScore(int profile);

    // A localised dialog line for the dialog presenter: nothing when the
    // localisation table lacks the id; else an open menu bar closes and a
    // tutorial on screen goes first.
    void launchDialog(const KaString& id, const KaString& voice, int character, const KaString& media,
                      const KaString& background, const KaString& frames, bool force) override;
    int32_t inventoryObjectCount(const KaString& name) override
    {
        return m_gameWarp.inventoryMenu.inventory.objectCount(name);
    }
    // The localised texts of the "+"-separated ids, joined by "<br/>", on
    // the tutorial panel under the ids; an id the table lacks adds nothing
    // (logged), and nothing shows when none has a text.
    void drawTutorialText(const KaString& ids);

    // Accessors of the members other parts of the game reach.
    bool isRunning() const { return m_running; }
    KaMusic& musicChannel(int index) { return m_musicChannels[index & 1]; }
    int currentMusicChannel() const { return m_currentMusicChannel; }
    int remainingPlays() const { return m_remainingPlays; }
    float musicVolume() const { return m_musicVolume; }
    float musicVolumeFactor() const { return m_musicVolumeFactor; }
    MenuTransition& menuTransition() { return m_menuTransition; }
    FadeTransition& fadeTransition() { return m_fadeTransition; }
    VideoPlayer& videoPlayer() { return m_videoPlayer; }
    GlobalMenu& globalMenu() { return m_globalMenu; }
    SplashScreens& splashScreens() { return m_splashScreens; }
    ProfileMenu& profileMenu() { return m_profileMenu; }
    QuestionDifficulty& questionDifficulty() { return m_questionDifficulty; }
    HowTo& howTo() { return m_howTo; }
    MainMenu& mainMenu() { return m_mainMenu; }
    OptionsMenu& optionsMenu() { return m_optionsMenu; }
    OptionsGameMenu& optionsGameMenu() { return m_optionsGameMenu; }
    OptionsAudioMenu& optionsAudioMenu() { return m_optionsAudioMenu; }
    Credits& credits() { return m_credits; }
    LoadingMenu& loadingMenu() { return m_loadingMenu; }
    PrologueMenu& prologueMenu() { return m_prologueMenu; }
    EndPrologueMenu& endPrologueMenu() { return m_endPrologueMenu; }
    EndGamePopUp& endGamePopUp() { return m_endGamePopUp; }
    EndGameQuestion& endGameQuestion() { return m_endGameQuestion; }
    GameWarp& gameWarp() { return m_gameWarp; }
    LocFile& locFile() override { return m_locFile; }
    KaTimer& applicationClock() { return m_applicationClock; }
    const KaString& debugLanguage() const { return m_debugLanguage; }
    const KaString& debugPlatform() const { return m_debugPlatform; }
    const KaString& debugPart() const { return m_debugPart; }
    const KaString& applicationTitle() const { return m_applicationTitle; }
    const KaString& firstWarpPath() const { return m_firstWarpPath; }
    const KaString& prologueFirstWarpPath() const { return m_prologueFirstWarpPath; }

    // The largest profile file read; larger ones are refused whole.
    static const unsigned long long kMaxProfileFileSize = 65536;
    // Whether the file at the full path is over that size (logged).
    static bool isOversizedProfileFile(const KaPath& path);
    // Loads a profile file of the save folder when it exists, is not
    // oversized and parses.
    static bool loadProfileFile(TiXmlDocument& document, const KaString& name);

private:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Writes it, making its folders first.
    static bool saveProfileFile(TiXmlDocument& document, const KaString& name);
    void applyDebugResolution(const TiXmlDocument& document);
    // The channels' fades and their ends (constructor), and what leaves
    // with the application (destructor).
    void setUpMusic();
    void releaseMusic();
    // The current channel plays (when music is on) and fades to its target.
    void startCurrentMusic();

    KaMusic m_musicChannels[2];
    int m_currentMusicChannel;
    // -1: endless.
    int m_remainingPlays;
    // Each moves its own channel's volume.
    KaCurveAnim2<KaMusic, float> m_musicVolumeAnims[2];
    // Of the last request; 0 after a stop.
    float m_musicVolume;
    float m_musicVolumeFactor;
    KaLayout m_orientationLayout;
    MenuTransition m_menuTransition;
    FadeTransition m_fadeTransition;
    RotationAnim m_rotationAnim;
    VideoPlayer m_videoPlayer;
    // Before the pages, which attach their layouts to it.
    GlobalMenu m_globalMenu;
    SplashScreens m_splashScreens;
    ProfileMenu m_profileMenu;
    QuestionDifficulty m_questionDifficulty;
    // After the planks, which it closes and opens.
    HowTo m_howTo;
    MainMenu m_mainMenu;
    OptionsMenu m_optionsMenu;
    OptionsGameMenu m_optionsGameMenu;
    OptionsAudioMenu m_optionsAudioMenu;
    Credits m_credits;
    LoadingMenu m_loadingMenu;
    PrologueMenu m_prologueMenu;
    EndPrologueMenu m_endPrologueMenu;
    EndGamePopUp m_endGamePopUp;
    EndGameQuestion m_endGameQuestion;
    KaSpriteLayout m_mouseCursor;
    LocFile m_locFile;
    GameOptions m_options;
    KaTimer m_applicationClock;
    bool m_running;
    KaString m_debugLanguage;
    KaString m_debugPlatform;
    KaString m_debugPart;
    KaString m_applicationTitle;
    KaString m_versionString;
    KaString m_firstWarpPath;
    KaString m_prologueFirstWarpPath;
    KaVector3f32 m_lastWindowSize;
    int m_currentProfileIndex;
    // The current music channel's own volume when the window lost the
    // focus, given back when it regains it.
    float m_volumeBeforeDeactivation;
    bool m_silencedByDeactivation;
    // Until the services are released: the end-game question's answers;
    // the window's activation and the pointer's moves.
    KaConnections m_endGameAnswers;
    KaConnections m_windowAndPointer;
    // Last: it leaves its game while the rest of the application exists.
    GameWarp m_gameWarp;
};
