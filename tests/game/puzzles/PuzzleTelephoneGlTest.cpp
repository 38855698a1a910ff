// The telephone on a window of its own: contacts pushed (fillers, the
// called style, the list's height), calls of each kind through their tone
// handlers, a script answering at once that takes the list down inside the
// click, an unknown kind hung up, the called list saved and read back; and
// the talking head as the dialog presenter drives it, the clip's ranges
// switched without a restart and brought into line at a repetition's end.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleTelephone.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::capturedStdout;
using katest::quietly;
using katest::writeFile;

// The list's frame is half the screen high; "call" and "exit" are recorded.
const char* const kTelephoneScript =
    "ringOk = 'Sounds/ok.ogg'\nringBusy = 'Sounds/busy.ogg'\nringAnswer = 'Sounds/answer.ogg'\n"
    "textFormat = '[%s]'\ntextFormatCalled = '(%s)'\n_G['Ringing_speaker.keeper'] = 'keeper'\n"
    "KaLayout{name = 'PuzzleTelephone', sizeType = Percent, size = {1, 1},\n"
    "  KaLayout{name = 'nameList', sizeType = Percent, size = {0.5, 1},\n"
    "    KaLayout{name = 'clipLayout', sizeType = Percent, size = {1, 0.5},\n"
    "      KaLayout{name = 'CadreList', sizeType = Percent, size = {1, 1}}}},\n"
    "  KaSpriteLayout{name = 'fondPerso'},\n"
    "  KaSpriteLayout{name = 'perso'},\n"
    "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
    "    position = {0.9, 0.05}}}\n";

const char* const kCallbacks =
    "calls = ''\n"
    "function OnTelephoneCall(key, kind) calls = calls .. 'call ' .. key .. ' ' .. kind .. ';' end\n"
    "function OnTelephoneExit() calls = calls .. 'exit;' end\n";

PuzzleTelephone* g_telephone = nullptr;

// A script answering at once that opens a new list inside the click.
int reopen(lua_State*)
{
    g_telephone->initCall(true);
    g_telephone->pushContact("other", "speaker.other", 1, "", "");
    return 0;
}

// A script answering at once with a line: the presenter reports its start.
int startLine(lua_State*)
{
    g_telephone->lineStarted("speaker.doctor");
    return 0;
}

class PuzzleTelephoneGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeFile(work + "Puzzles/PuzzleTelephone/PuzzleTelephone.lua", kTelephoneScript);
        writeFile(work + "Videos/Dialogs/keeper.ogv", "not a clip");
        writeFile(work + "2D/Dialogs/still.png", "not a picture");
        context.texts.entries.pushBack({"keeper", "The keeper", ""});
        context.texts.entries.pushBack({"doctor", "The doctor", ""});
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kCallbacks), 0);
        telephone.reset(new PuzzleTelephone(context));
        g_telephone = telephone.get();
        lua_register(lua.luaState(), "Reopen", reopen);
        lua_register(lua.luaState(), "StartLine", startLine);
        quietly([&] { telephone->loadGui(); });
        puzzleLayout.addChild(telephone.get());
    }
    void TearDown() override
    {
        if (telephone) {
            quietly([&] { telephone->unloadGui(); });
            puzzleLayout.removeChild(telephone.get());
        }
        KaObject::deletePendingObjects();
        telephone.reset();
        g_telephone = nullptr;
        PuzzleGlFixture::TearDown();
    }

    KaSpriteLayout& perso() { return *telephone->gui.spriteLayout("perso"); }
    KaFrameAnim& frames() { return perso().surface->frameAnimation; }
    KaLayout& node(const char* name) { return *dynamic_cast<KaLayout*>(telephone->gui.layout(name)); }
    bool quitEnabled() { return telephone->gui.buttonLayout("quit")->isEnabled(); }
    std::vector<bool> buttonsEnabled()
    {
        std::vector<bool> enabled;
        for (unsigned int i = 0; i < telephone->contacts.size(); ++i)
            enabled.push_back(telephone->contacts[i]->button.isEnabled());
        return enabled;
    }
    void open()
    {
        quietly([&] {
            telephone->initCall(true);
            telephone->pushContact("keeper", "speaker.keeper", 0, "keeper", "31-60:0-30");
            telephone->pushContact("busy", "speaker.busy", 1, "", "");
            telephone->pushContact("twice", "speaker.twice", 2, "", "");
            telephone->pushContact("doctor", "speaker.doctor", 3, "still", "");
            telephone->pushContact("odd", "speaker.odd", 7, "", "");
        });
    }
    Correspondant& contact(const char* key) { return *telephone->findCorrespondantByKey(key); }
    std::string saved()
    {
        TiXmlDocument document;
        telephone->save(&document);
        const TiXmlElement* called = document.FirstChildElement("Telephone")->FirstChildElement("Called");
        return called->Attribute("value");
    }
    // Plays a running clip of 64 frames as a loaded video would.
    void runClip()
    {
        frames().frameCount = 64;
        frames().play();
    }

    std::unique_ptr<PuzzleTelephone> telephone;
};

TEST_F(PuzzleTelephoneGlTest, InitCallOpensTheScreenWithOrWithoutItsListAndHideCallClosesIt)
{
    for (bool showList : {true, false}) {
        SCOPED_TRACE(showList);
        context.calls.clear();
        quietly([&] { telephone->initCall(showList); });
        EXPECT_TRUE(telephone->visible());
        EXPECT_TRUE(telephone->isRunning());
        EXPECT_EQ(node("nameList").visible(), showList);
        EXPECT_EQ(node("quit").visible(), showList);
        EXPECT_FALSE(node("fondPerso").visible());
        EXPECT_FALSE(telephone->callTimer.stopped);
        ASSERT_FALSE(context.calls.empty());
        EXPECT_EQ(context.calls.front(), "setCursor 2D/arrow6.png");

        // With no contacts the list is left alone and the script still hears it.
        lua.setGlobal("calls", KaString(""));
        quietly([&] { telephone->hideCall(); });
        EXPECT_FALSE(telephone->visible());
        EXPECT_TRUE(telephone->callTimer.stopped);
        EXPECT_EQ(scriptCalls(), "exit;");
    }
}

TEST_F(PuzzleTelephoneGlTest, PushedContactsFillTheListFillersApartAndTheCalledStyleShowsAtOnce)
{
    telephone->calledKeys.pushBack("doctor");
    telephone->calledKeys.pushBack("stranger");
    quietly([&] {
        telephone->initCall(true);
        telephone->pushContact("", "a", 0, "", "");
        telephone->pushContact("keeper", "speaker.keeper", 0, "keeper", "31-60:0-30");
        telephone->pushContact("", "b", 0, "", "");
        telephone->pushContact("doctor", "speaker.doctor", 3, "", "");
        telephone->pushContact("stranger", "speaker.stranger", 1, "", "");
        telephone->pushContact("keeper", "speaker.other", 2, "", "");
    });
    struct Case
    {
        const char* key;
        const char* text;
        const char* parent;
    };
    // A name the texts lack shows itself, never in the called style.
    const Case cases[] = {{"fake0", "", nullptr},
                          {"keeper", "[The keeper]", "CadreList"},
                          {"fake1", "", nullptr},
                          {"doctor", "(The doctor)", "keeper"},
                          {"stranger", "[stranger]", "doctor"}};
    ASSERT_EQ(telephone->contacts.size(), 5u);
    for (unsigned int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        Correspondant& entry = *telephone->contacts[i];
        EXPECT_EQ(std::string(entry.key.c_str()), c.key);
        EXPECT_EQ(std::string(entry.displayText.c_str()), c.text);
        KaI3DObject2* expected = nullptr;
        if (c.parent && std::string(c.parent) == "CadreList")
            expected = &node("CadreList");
        else if (c.parent)
            expected = &contact(c.parent);
        EXPECT_EQ(entry.parent(), expected);
    }
    // The duplicate changed nothing of the first.
    EXPECT_EQ(contact("keeper").avatar, KaString("speaker.keeper"));
    EXPECT_EQ(contact("keeper").callKind, 0);
    EXPECT_EQ(contact("fake1").userSize().y, 0.0f);

}

TEST_F(PuzzleTelephoneGlTest, TheListIsAsHighAsItsEntriesOverTheFrameAFifthWhenTheyAreFlat)
{
    // The test's texts have no font: each line is laid out flat.
    quietly([&] {
        telephone->initCall(true);
        telephone->pushContact("", "filler", 0, "", "");
        telephone->pushContact("stranger", "speaker.stranger", 0, "", "");
    });
    EXPECT_EQ(contact("stranger").userSize().y, 0.0f);
    EXPECT_FLOAT_EQ(node("CadreList").userSize().y, 0.2f / 0.5f);

    // Every entry counts, a filler given a height included.
    contact("fake0").setSize(KaVector3f32(0.0f, 0.1f, 0.0f));
    quietly([&] { telephone->pushContact("keeper", "speaker.keeper", 0, "", ""); });
    EXPECT_FLOAT_EQ(node("CadreList").userSize().y, 0.1f / 0.5f);

    // A frame without height divides nothing: the list stays one frame high.
    node("clipLayout").setSize(KaVector3f32(1.0f, 0.0f, 0.0f));
    const std::string log = capturedStdout([&] { telephone->pushContact("other", "speaker.other", 0, "", ""); });
    EXPECT_NE(log.find("clipLayout"), std::string::npos) << log;
    EXPECT_EQ(node("CadreList").userSize().y, 1.0f);
}

TEST_F(PuzzleTelephoneGlTest, EachCallKindRingsItsTonesThenAnswersOrGivesTheListBack)
{
    open();
    // The tones' files are missing, as on a machine without sound: each
    // tone that cannot play ends at the next frame (a frame is 10 ms here).
    // Busy: six tones, then the list back and no script call.
    std::string log = capturedStdout([&] { telephone->call("busy"); });
    EXPECT_NE(log.find("[PuzzleTelephone] playTone - the tone cannot play"), std::string::npos) << log;
    EXPECT_EQ(telephone->ringCount, 6);
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>(5, false));
    for (int tone = 1; tone <= 6; ++tone) {
        EXPECT_FALSE(quitEnabled()) << tone;
        run(10);
    }
    EXPECT_EQ(telephone->ringCount, 0);
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>(5, true));
    EXPECT_TRUE(quitEnabled());
    run(100);
    EXPECT_EQ(telephone->ringCount, 0);
    EXPECT_EQ(scriptCalls(), "");

    // Kind 0 rings 1 to 4 times and kind 2 twice, then the pick-up answers.
    struct Case
    {
        const char* key;
        int kind;
    };
    for (const Case& c : {Case{"keeper", 0}, Case{"twice", 2}, Case{"keeper", 0}, Case{"keeper", 0}}) {
        SCOPED_TRACE(c.key);
        lua.setGlobal("calls", KaString(""));
        quietly([&] { telephone->call(c.key); });
        const int rings = telephone->ringCount;
        if (c.kind == 2)
            EXPECT_EQ(rings, 2);
        else
            EXPECT_TRUE(rings >= 1 && rings <= 4) << rings;
        // The rings, then the pick-up's tone.
        run(10 * rings);
        EXPECT_EQ(telephone->ringCount, 0);
        EXPECT_EQ(scriptCalls(), "");
        run(10);
        EXPECT_EQ(scriptCalls(), std::string("call ") + c.key + " " + std::to_string(c.kind) + ";");
        EXPECT_FALSE(quitEnabled());
        // No line in the second: the list comes back, and nothing more rings.
        run(1010);
        EXPECT_TRUE(quitEnabled());
        EXPECT_EQ(buttonsEnabled(), std::vector<bool>(5, true));
        EXPECT_EQ(scriptCalls(), std::string("call ") + c.key + " " + std::to_string(c.kind) + ";");
    }
    // Called twice, the keeper is listed once, after the others.
    std::vector<std::string> called;
    for (unsigned int i = 0; i < telephone->calledKeys.size(); ++i)
        called.push_back(telephone->calledKeys[i].c_str());
    EXPECT_EQ(called, (std::vector<std::string>{"busy", "twice", "keeper"}));
}

TEST_F(PuzzleTelephoneGlTest, AnUnknownKindHangsUpAndAKeyWithAColonIsNotRemembered)
{
    open();
    std::string log = capturedStdout([&] { telephone->call("odd"); });
    EXPECT_NE(log.find("odd"), std::string::npos) << log;
    EXPECT_TRUE(quitEnabled());
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>(5, true));
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_TRUE(telephone->currentKey.isEmpty());

    quietly([&] { telephone->pushContact("a:b", "speaker.ab", 3, "", ""); });
    log = capturedStdout([&] { contact("a:b").onClicked(); });
    EXPECT_NE(log.find("a:b"), std::string::npos) << log;
    EXPECT_EQ(scriptCalls(), "call a:b 3;");
    log = capturedStdout([&] { telephone->setContactCalled("c:d", true, true); });
    EXPECT_NE(log.find("c:d"), std::string::npos) << log;
    EXPECT_EQ(saved(), "");
}

TEST_F(PuzzleTelephoneGlTest, AScriptAnsweringAtOnceMayTakeTheClickedContactDown)
{
    open();
    ASSERT_EQ(luaL_dostring(lua.luaState(), "function OnTelephoneCall(key, kind)\n"
                                            "  calls = calls .. 'call ' .. key .. ' ' .. kind .. ';'\n"
                                            "  Reopen()\n"
                                            "end\n"),
              0);
    Correspondant* doctor = &contact("doctor");
    quietly([&] { doctor->button.onValidatedSignal.call(); });
    EXPECT_EQ(scriptCalls(), "call doctor 3;");
    ASSERT_EQ(telephone->contacts.size(), 1u);
    EXPECT_EQ(telephone->contacts[0]->key, KaString("other"));
    // The new list is the script's: it can be used at once, and the
    // answer's second leaves it so.
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>{true});
    EXPECT_TRUE(quitEnabled());
    // The old entries are off screen at once and gone after the frame.
    EXPECT_FALSE(KaObject::pendingObjects().isEmpty());
    run(10);
    EXPECT_TRUE(KaObject::pendingObjects().isEmpty());
    run(1010);
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>{true});
    EXPECT_TRUE(quitEnabled());
}

TEST_F(PuzzleTelephoneGlTest, AnAnswerAtOnceWhoseLineStartsKeepsTheListOffThroughTheConversation)
{
    open();
    ASSERT_EQ(luaL_dostring(lua.luaState(), "function OnTelephoneCall(key, kind)\n"
                                            "  calls = calls .. 'call ' .. key .. ' ' .. kind .. ';'\n"
                                            "  StartLine()\n"
                                            "end\n"),
              0);
    quietly([&] { contact("doctor").button.onValidatedSignal.call(); });
    EXPECT_EQ(scriptCalls(), "call doctor 3;");
    EXPECT_EQ(telephone->currentKey, KaString("doctor"));
    EXPECT_FALSE(telephone->callTimer.alarmArmed);
    run(1010);
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>(5, false));
    EXPECT_FALSE(quitEnabled());
    EXPECT_TRUE(node("fondPerso").visible());

    // Without a line the list comes back a second after the answer.
    quietly([&] { telephone->initCall(true); });
    open();
    ASSERT_EQ(luaL_dostring(lua.luaState(), "function OnTelephoneCall(key, kind) end\n"), 0);
    quietly([&] { contact("doctor").button.onValidatedSignal.call(); });
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>(5, false));
    run(990);
    EXPECT_FALSE(quitEnabled());
    run(20);
    EXPECT_EQ(buttonsEnabled(), std::vector<bool>(5, true));
    EXPECT_TRUE(quitEnabled());
}

TEST_F(PuzzleTelephoneGlTest, TheRingingHeadLeavesWithItsBackgroundWhenTheLineIsBusyOrNobodySpeaks)
{
    open();
    // Busy, with a ringing clip: the six tones, then the head goes.
    quietly([&] { telephone->pushContact("busyKeeper", "speaker.keeper", 1, "keeper", ""); });
    quietly([&] { telephone->call("busyKeeper"); });
    runClip();
    ASSERT_TRUE(perso().visible());
    ASSERT_TRUE(node("fondPerso").visible());
    run(60);
    ASSERT_EQ(telephone->ringCount, 0);
    EXPECT_TRUE(quitEnabled());
    EXPECT_FALSE(node("fondPerso").visible());
    EXPECT_FALSE(perso().visible());
    EXPECT_TRUE(frames().timer.stopped);

    // Answered, and no line in the second: the same.
    quietly([&] { telephone->call("keeper"); });
    runClip();
    ASSERT_TRUE(perso().visible());
    run(10 * telephone->ringCount + 10);
    ASSERT_EQ(scriptCalls(), "call keeper 0;");
    run(1010);
    EXPECT_TRUE(quitEnabled());
    EXPECT_FALSE(node("fondPerso").visible());
    EXPECT_FALSE(perso().visible());
    EXPECT_TRUE(frames().timer.stopped);
    // Stopped, the clip has no repetition's end to show itself again.
    run(500);
    EXPECT_FALSE(perso().visible());
}

TEST_F(PuzzleTelephoneGlTest, HideCallLetsTheTonesRingOnToThePickUpWhichFindsNoContactToAnnounce)
{
    open();
    quietly([&] { telephone->call("twice"); });
    quietly([&] { telephone->hideCall(); });
    EXPECT_EQ(scriptCalls(), "exit;");
    EXPECT_EQ(telephone->ringCount, 2);
    EXPECT_EQ(telephone->currentKey, KaString("twice"));
    // The tones go on to the pick-up, which arms the alarm of a stopped
    // timer; the contact is gone, so the script hears nothing more.
    quietly([&] {
        telephone->onRingOkFinished();
        telephone->onRingOkFinished();
    });
    EXPECT_EQ(telephone->ringCount, 0);
    quietly([&] { telephone->onRingAnswerFinished(); });
    EXPECT_TRUE(telephone->callTimer.alarmArmed);
    EXPECT_TRUE(telephone->callTimer.stopped);
    EXPECT_EQ(scriptCalls(), "exit;");

    // Opened again, with the same contact, before the pick-up: the call
    // under way is forgotten, so the script hears nothing either.
    open();
    quietly([&] { telephone->call("twice"); });
    quietly([&] { telephone->hideCall(); });
    open();
    EXPECT_TRUE(telephone->currentKey.isEmpty());
    quietly([&] {
        telephone->onRingOkFinished();
        telephone->onRingOkFinished();
        telephone->onRingAnswerFinished();
    });
    EXPECT_EQ(telephone->ringCount, 0);
    EXPECT_EQ(scriptCalls(), "exit;exit;");
}

TEST_F(PuzzleTelephoneGlTest, TheCalledListIsSavedInCallOrderAndReadBackAsItWas)
{
    open();
    quietly([&] {
        telephone->call("twice");
        telephone->call("doctor");
        telephone->setContactCalled("", true, true);
    });
    EXPECT_EQ(saved(), "twice:doctor:");

    TiXmlDocument document;
    telephone->save(&document);
    telephone->calledKeys.clear();
    telephone->load(document.FirstChildElement("Telephone"));
    EXPECT_EQ(telephone->calledKeys.size(), 3u);
    EXPECT_EQ(saved(), "twice:doctor:");

    // A "Called" without its value leaves the list empty, logged.
    TiXmlElement broken("Telephone");
    broken.LinkEndChild(new TiXmlElement("Called"));
    const std::string log = capturedStdout([&] { telephone->load(&broken); });
    EXPECT_NE(log.find("Called"), std::string::npos) << log;
    EXPECT_EQ(saved(), "");

    // A reloaded called list shows in the next pushes; SetContactCalled
    // changes the style, and the list only when asked.
    telephone->calledKeys.pushBack("keeper");
    open();
    EXPECT_EQ(contact("keeper").displayText, KaString("(The keeper)"));
    struct Case
    {
        bool called, remember;
        const char* text;
        const char* list;
    };
    const Case cases[] = {{false, false, "[The doctor]", "keeper:"},
                          {true, false, "(The doctor)", "keeper:"},
                          {true, true, "(The doctor)", "keeper:doctor:"},
                          {false, true, "[The doctor]", "keeper:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        telephone->setContactCalled("doctor", c.called, c.remember);
        EXPECT_EQ(contact("doctor").displayText, KaString(c.text));
        EXPECT_EQ(saved(), c.list);
    }
    telephone->setContactCalled("nobody", true, true);
    EXPECT_EQ(saved(), "keeper:nobody:");
}

TEST_F(PuzzleTelephoneGlTest, TheRingingClipShowsAndAMissingClipIsLoggedOncePerAttempt)
{
    open();
    // Without a "Ringing_" value of its avatar a call shows nothing ...
    quietly([&] { telephone->call("twice"); });
    EXPECT_FALSE(node("fondPerso").visible());
    EXPECT_TRUE(frames().timer.stopped);
    // ... with one, its clip, played.
    quietly([&] { telephone->call("keeper"); });
    EXPECT_TRUE(node("fondPerso").visible());
    EXPECT_FALSE(frames().timer.stopped);
    telephone->hidePerso();

    std::string log = capturedStdout([&] { telephone->displayVideo("nothing", 1, 2); });
    EXPECT_NE(log.find("[PuzzleTelephone] displayVideo - FILE NOT FOUND: nothing"), std::string::npos) << log;
    EXPECT_FALSE(node("fondPerso").visible());

    // A still picture ignores the ranges.
    frames().firstFrame = 3;
    frames().frameLimit = 4;
    quietly([&] { telephone->displayVideo("still", 31, 29); });
    EXPECT_TRUE(node("fondPerso").visible());
    EXPECT_TRUE(perso().visible());
    EXPECT_EQ(frames().firstFrame, 3u);
    EXPECT_EQ(frames().frameLimit, 4);
}

TEST_F(PuzzleTelephoneGlTest, TheSpeakerTalksThenIdlesWithoutARestartAndLeavesWithHidePerso)
{
    open();
    // The alarm of an answer is cleared by the line's start, whoever speaks.
    telephone->callTimer.setAlarm(1000000);
    quietly([&] { telephone->lineStarted("speaker.stranger"); });
    EXPECT_FALSE(telephone->callTimer.alarmArmed);
    EXPECT_FALSE(node("fondPerso").visible());

    quietly([&] { telephone->lineStarted("speaker.keeper"); });
    Correspondant& keeper = contact("keeper");
    EXPECT_EQ(telephone->currentKey, KaString("keeper"));
    EXPECT_TRUE(keeper.speaking);
    EXPECT_TRUE(keeper.clipShowsSpeaking);
    EXPECT_TRUE(node("fondPerso").visible());
    EXPECT_TRUE(perso().visible());
    EXPECT_EQ(frames().firstFrame, 31u);
    EXPECT_EQ(frames().frameLimit, 29);

    // Running, the clip changes its range only; the flag waits.
    runClip();
    frames().currentFrame = 40;
    quietly([&] { telephone->lineFinished("speaker.keeper"); });
    EXPECT_FALSE(keeper.speaking);
    EXPECT_TRUE(keeper.clipShowsSpeaking);
    EXPECT_FALSE(frames().timer.stopped);
    EXPECT_EQ(frames().currentFrame, 40);
    EXPECT_EQ(frames().firstFrame, 0u);
    EXPECT_EQ(frames().frameLimit, 30);

    telephone->hidePerso();
    EXPECT_TRUE(frames().timer.stopped);
    EXPECT_FALSE(node("fondPerso").visible());
    // Stopped, the clip would stay on its last frame.
    EXPECT_FALSE(perso().visible());
}

TEST_F(PuzzleTelephoneGlTest, ARepetitionsEndBringsTheClipIntoLineWithTheSpeakerOrLoopsIt)
{
    open();
    quietly([&] { telephone->lineStarted("speaker.keeper"); });
    Correspondant& keeper = contact("keeper");
    runClip();
    quietly([&] { telephone->lineFinished("speaker.keeper"); });
    ASSERT_TRUE(keeper.clipShowsSpeaking);

    // The repetition ends: restarted from the idle range, the flag in line.
    frames().stop();
    quietly([&] { telephone->onPersoFinished(); });
    EXPECT_FALSE(keeper.clipShowsSpeaking);
    EXPECT_EQ(frames().firstFrame, 0u);
    EXPECT_EQ(frames().frameLimit, 30);

    // Both agree: it plays again as it was.
    frames().stop();
    quietly([&] { telephone->onPersoFinished(); });
    EXPECT_FALSE(keeper.clipShowsSpeaking);
    EXPECT_FALSE(frames().timer.stopped);
    EXPECT_EQ(frames().firstFrame, 0u);

    // Nobody on the line: nothing.
    telephone->currentKey.clear();
    frames().stop();
    quietly([&] { telephone->onPersoFinished(); });
    EXPECT_TRUE(frames().timer.stopped);
}

TEST_F(PuzzleTelephoneGlTest, ThePlayingClipIsKeptWithinTheLoudnessRangeAndUnknownAvatarsChangeNothing)
{
    open();
    quietly([&] {
        telephone->pushContact("flat", "speaker.flat", 0, "keeper", "5-5:9-9");
        telephone->lineStarted("speaker.keeper");
    });
    runClip();
    struct Case
    {
        const char* avatar;
        int frame;
        bool speaking;
        uint32_t first;
        int limit;
    };
    // Inside its range a clip goes on; outside it (or at -1) the range is
    // set; a count of 0 leaves the range alone.
    const Case cases[] = {{"speaker.keeper", 40, true, 7u, 3},  {"speaker.keeper", 5, true, 31u, 29},
                          {"speaker.keeper", 5, false, 7u, 3},  {"speaker.keeper", 40, false, 0u, 30},
                          {"speaker.keeper", -1, false, 0u, 30}, {"speaker.keeper", -1, true, 31u, 29},
                          {"speaker.flat", 40, true, 7u, 3},    {"speaker.flat", 40, false, 7u, 3},
                          {"speaker.stranger", 40, false, 7u, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.avatar) + " " + std::to_string(c.frame));
        frames().firstFrame = 7;
        frames().frameLimit = 3;
        frames().currentFrame = c.frame;
        if (c.speaking)
            telephone->showSpeakingFrames(c.avatar);
        else
            telephone->showIdleFrames(c.avatar);
        EXPECT_EQ(frames().firstFrame, c.first);
        EXPECT_EQ(frames().frameLimit, c.limit);
        EXPECT_FALSE(frames().timer.stopped);
    }
}

TEST_F(PuzzleTelephoneGlTest, AGuiWithoutItsWidgetsAndValuesLogsThemAndSkipsTheirSteps)
{
    quietly([&] { telephone->unloadGui(); });
    writeFile(work + "Puzzles/PuzzleTelephone/PuzzleTelephone.lua",
              "KaLayout{name = 'PuzzleTelephone', sizeType = Percent, size = {1, 1}}\n");
    std::string log = capturedStdout([&] {
        telephone->loadGui();
        telephone->initCall(true);
        telephone->pushContact("keeper", "speaker.keeper", 3, "keeper", "");
        telephone->pushContact("busy", "speaker.busy", 1, "", "");
        telephone->call("keeper");
        telephone->lineStarted("speaker.keeper");
        telephone->showSpeakingFrames("speaker.keeper");
        telephone->lineFinished("speaker.keeper");
        telephone->onPersoFinished();
        telephone->hidePerso();
        telephone->hideCall();
    });
    for (const char* name : {"quit", "perso", "fondPerso", "nameList", "CadreList", "clipLayout", "ringOk",
                             "textFormat"})
        EXPECT_NE(log.find(name), std::string::npos) << name << "\n" << log;
    // The list is kept all the same: the entries exist, attached nowhere.
    EXPECT_EQ(scriptCalls(), "call keeper 3;exit;");
    EXPECT_EQ(saved(), "keeper:");
}

} // namespace
