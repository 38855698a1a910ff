/*
 * Stands in for the game context by turning requests into lines of text in one ordered list, which
 * a test can compare with what it expects. Questions are answered from public fields that the test
 * sets beforehand, and plain getters leave no line. A few requests also change those fields, so
 * that a later question gives a matching answer: the options, the in-game flag, the trophies and
 * the dialogs book. The signals are only handed out here, so a test fires them itself to move a
 * page on.
 */
#pragma once
// A context that records what the pages ask of the application, for the
// tests of the pages on their own (menus and journal alike: it stands on
// game/base alone).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/GameContext.h"
#include "core/KaLua.h"
#include "core/LocFile.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaGlobalWarp3.h"

namespace katest {

// Records what the pages ask of the application.
class RecordingContext : public GameContext
{
public:
    // Both layouts are members and already constructed when this body runs, so the overlay is in
    // the tree before a page adds its screens.
    RecordingContext() { orientation.addChild(&planks); }

    int currentProfileIndex() const override { return profile; }
    // Leaves no line in the list and takes any index; the range is checked where the index is
    // used.
    void setCurrentProfileIndex(int index) override { profile = index; }
    void writeActiveProfile(const KaString& name) override { calls.push_back("writeActiveProfile " + text(name)); }
    // No file is read: the options go back to their defaults, as if the named profile had none of
    // its own. The object is assigned in place, so a reference taken earlier from options() stays
    // valid but shows the defaults.
    void readOptions(const KaString& name) override
    {
        calls.push_back("readOptions " + text(name));
        gameOptions = GameOptions();
    }
    void writeOptions(const KaString& name) override { calls.push_back("writeOptions " + text(name)); }
    GameOptions& options() override { return gameOptions; }
    KaLayout& orientationLayout() override { return orientation; }
    KaLayout& rotationAnim() override { return planks; }
    KaSpriteLayout& mouseCursor() override { return cursor; }
    void showMainMenu() override { calls.push_back("showMainMenu"); }
    void showProfilePage() override { calls.push_back("showProfilePage"); }
    void showOptionsPage() override { calls.push_back("showOptionsPage"); }
    void showLoadingPage() override { calls.push_back("showLoadingPage"); }
    void showProloguePage() override { calls.push_back("showProloguePage"); }
    // The call is recorded whichever answer is set, so a test can tell a page that was refused
    // from one that never asked.
    bool showDifficultyQuestion() override
    {
        calls.push_back("showDifficultyQuestion");
        return hasQuestion;
    }
    bool showHowTo() override
    {
        calls.push_back("showHowTo");
        return hasHowTo;
    }
    // An index outside 0 to 4, such as the initial -1, gives a default summary instead of reading
    // past the array.
    ProfileSummary profileSummary(int p) override { return p >= 0 && p < 5 ? summaries[p] : ProfileSummary(); }
    LocFile& locFile() override { return texts; }
    void launchDialog(const KaString& id, const KaString& voice, int character, const KaString& media,
                      const KaString& background, const KaString& frames, bool force) override
    {
        // The three paths share one bracket, so an empty one still keeps its place: id "d1", voice
        // "v", character 2, media "m", no background or frames, forced, gives "launchDialog d1 v 2
        // [m||] 1".
        calls.push_back("launchDialog " + text(id) + " " + text(voice) + " " + std::to_string(character) + " [" +
                        text(media) + "|" + text(background) + "|" + text(frames) + "] " + (force ? "1" : "0"));
    }
    int32_t inventoryObjectCount(const KaString& name) override
    {
        // Looked up with find, since operator[] would add an entry for each name asked about and
        // change the bag a test has set up.
        const auto found = bagCounts.find(text(name));
        return found == bagCounts.end() ? 0 : found->second;
    }
    void captureScreen() override { calls.push_back("captureScreen"); }
    void finishTransition() override { calls.push_back("finishTransition"); }
    const KaString& versionString() const override { return version; }
    KaLuaScript& warpScript() override { return script; }
    KaGlobalWarp3& globalWarp() override { return warps; }
    // The unnamed last argument is left out of the record, so a test can't check it here.
    void playMusic(const KaString& path, int loopCount, float) override
    {
        calls.push_back("playMusic " + text(path) + " " + std::to_string(loopCount));
    }
    void setMusicVolumeFactor(float factor, unsigned int duration) override
    {
        // std::to_string writes a float with six decimals, so a factor of 0.5 over 300 is recorded
        // as "setMusicVolumeFactor 0.500000 300".
        calls.push_back("setMusicVolumeFactor " + std::to_string(factor) + " " + std::to_string(duration));
    }
    void setCursor(const KaString& path) override { calls.push_back("setCursor " + text(path)); }
    const KaString& currentTutorialId() const override { return tutorialId; }
    bool loadInGameGui(bool prologue, bool afterPrologue) override
    {
        // The two flags stand together without a space: prologue alone gives "loadInGameGui 10",
        // after the prologue alone "loadInGameGui 01".
        calls.push_back(std::string("loadInGameGui ") + (prologue ? "1" : "0") + (afterPrologue ? "1" : "0"));
        return gameScreen;
    }
    bool load(const KaString& name) override
    {
        calls.push_back("load " + text(name));
        return gameLoads;
    }
    void unloadInGameGui() override { calls.push_back("unloadInGameGui"); }
    void drawWarps() override { calls.push_back("drawWarps"); }
    void save() override { calls.push_back("save"); }
    void setInGame(bool inGame) override
    {
        calls.push_back(inGame ? "setInGame 1" : "setInGame 0");
        inGameFlag = inGame;
    }
    bool inGame() const override { return inGameFlag; }
    uint32_t score() const override { return gameScore; }
    // Only recorded: score() goes on answering gameScore until the test changes it.
    void setScore(int value) override { calls.push_back("setScore " + std::to_string(value)); }
    KaVector3f32 screenCenter() override { return centre; }
    float cameraYaw() const override { return yaw; }
    float cameraPitch() const override { return pitch; }
    void setInventoryButtonVisible(bool visible) override
    {
        calls.push_back(visible ? "setInventoryButtonVisible 1" : "setInventoryButtonVisible 0");
    }
    void setInventoryAccessUnlocked(bool unlocked) override
    {
        calls.push_back(unlocked ? "setInventoryAccessUnlocked 1" : "setInventoryAccessUnlocked 0");
    }
    Inventory* inventory() override { return bag; }
    void setIllFade(int pulses) override { calls.push_back("setIllFade " + std::to_string(pulses)); }
    void winProfileTrophy(const KaString& id) override
    {
        calls.push_back("winProfileTrophy " + text(id));
        // The range test comes first, so an id won with no valid profile is not put in the set and
        // can still be counted later. insert() tells whether the id is new: winning "t" twice
        // records two calls but adds one trophy. The set is shared by the profiles, so an id
        // counted for one is not counted again for another.
        if (profile >= 0 && profile < 5 && wonTrophies.insert(text(id)).second)
            ++summaries[profile].trophies;
    }
    void releaseTrophies() override { calls.push_back("releaseTrophies"); }
    KaSignal1Param<KaString>& menuTransitionFinished() override { return transitionFinished; }
    KaSignal1Param<const KaString&>& dialogFinished() override { return lineFinished; }
    bool hasDialog(const KaString& id) override { return bookLines.count(text(id)) > 0; }
    void addDialog(bool first, const KaString& id) override
    {
        // The flag shows only in the record; the book is an unordered matter here, and from now on
        // hasDialog() finds the id.
        calls.push_back(std::string("addDialog ") + (first ? "1 " : "0 ") + text(id));
        bookLines.insert(text(id));
    }
    void loadTrophies() override { calls.push_back("loadTrophies"); }
    void saveTrophies() override { calls.push_back("saveTrophies"); }
    void loadNotify() override { calls.push_back("loadNotify"); }
    void unloadNotify() override { calls.push_back("unloadNotify"); }
    bool notifyShowing() override { return notifyShown; }
    KaSignal0Param& notifyQueueEmptied() override { return queueEmptied; }
    // Unlike winProfileTrophy, this touches neither the summaries nor the set of won trophies.
    void winTrophy(const KaString& id) override { calls.push_back("winTrophy " + text(id)); }
    bool telephoneVisible() override { return telephoneShown; }
    void telephoneHidePerso() override { calls.push_back("telephone hidePerso"); }
    void telephoneStartSpeaking(const KaString* avatar) override { telephone("startSpeaking", avatar); }
    void telephoneStopSpeaking(const KaString* avatar) override { telephone("stopSpeaking", avatar); }
    void telephoneShowSpeakingFrames(const KaString* avatar) override { telephone("showSpeakingFrames", avatar); }
    void telephoneShowIdleFrames(const KaString* avatar) override { telephone("showIdleFrames", avatar); }
    // A null avatar shows as "(null)": the callers must never pass one.
    void telephone(const char* call, const KaString* avatar)
    {
        calls.push_back(std::string("telephone ") + call + " " + (avatar ? text(*avatar) : "(null)"));
    }

    // Copies the characters, so a recorded line doesn't depend on the argument's lifetime.
    static std::string text(const KaString& s) { return s.c_str(); }

    int profile = -1;
    GameOptions gameOptions;
    // Declared before the planks, so it is destroyed after them, members going in reverse order.
    KaLayout orientation;
    // The screens' root over the whole of the window.
    void coverWindow(KaLayout& window)
    {
        orientation.setSizeType(KaILayout::Percent);
        orientation.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        window.addChild(&orientation);
    }
    // Stands for the plank overlay: the screens go just before it.
    KaLayout planks;
    KaSpriteLayout cursor;
    KaString version = "Version 7.3";
    KaString tutorialId;
    LocFile texts;
    KaLuaScript script;
    KaGlobalWarp3 warps;
    std::vector<std::string> calls;
    bool inGameFlag = true;
    uint32_t gameScore = 0;
    KaVector3f32 centre = KaVector3f32(512.0f, 384.0f, 0.0f);
    // The camera's direction, in degrees.
    float yaw = 0.0f;
    float pitch = 0.0f;
    // finishTransition() only records its call and does not fire this; a page waiting for the end
    // of a transition hears it when the test fires it.
    KaSignal1Param<KaString> transitionFinished;
    // Stands for the dialog presenter's end of a line.
    KaSignal1Param<const KaString&> lineFinished;
    // The ids the dialogs book holds.
    std::set<std::string> bookLines;
    // What the notifications answer, and their queue's news.
    bool notifyShown = false;
    KaSignal0Param queueEmptied;
    // What the game's start answers.
    bool gameScreen = true;
    bool gameLoads = true;
    // What the question and help pages answer.
    bool hasQuestion = false;
    bool hasHowTo = false;
    bool telephoneShown = false;
    // A test's own bag page; none unless it sets one.
    Inventory* bag = nullptr;
    // What the bag holds, by effective id.
    std::map<std::string, int32_t> bagCounts;
    // The size must agree with the bound of 5 written out in profileSummary() and
    // winProfileTrophy().
    ProfileSummary summaries[5];
    // The trophies won through winProfileTrophy, each counted once.
    std::set<std::string> wonTrophies;
};

} // namespace katest
