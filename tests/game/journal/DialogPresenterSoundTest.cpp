// The dialog presenter and the answer popup on the fixture data
// data/Dialogs, over a recording context, with a scripted voice (its playing
// state, its loudness and its end are the test's) and a driven clock for the
// text box's slides. The warp script is the recorder: every callback lands
// in the context's calls, in one order with what the two ask of the
// application.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "base/RecordingContext.h"
#include "core/KaLua.h"
#include "foundation/KaObject.h"
#include "journal/Dialog2.h"
#include "journal/DialogsBrowser.h"
#include "journal/Question2.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;
using Calls = std::vector<std::string>;

// A voice the test plays: it "plays" from its start until the test ends it
// or the presenter stops it, and is as loud as the test says.
class ScriptedDialog : public Dialog2
{
public:
    using Dialog2::Dialog2;

    // The voice reached its end: the sound manager's stop.
    void finishVoice()
    {
        // A voice that was never started or has already been stopped raises no signal, so a second
        // call, or one without a device, does nothing.
        if (!started)
            return;
        // Both flags fall before the signal is raised. If a handler starts another voice from
        // within the call, clearing them afterwards would mark that new voice as ended.
        started = false;
        playing = false;
        voice.onStop.call();
    }

    // True while the stream runs. Tests clear it on its own to stage a voice that has run out but
    // has not been stopped yet, which is the gap between this flag and the next one.
    bool playing = false;
    // True from the start until the stop, and reported as the held voice. It stays true after the
    // stream has run out, until finishVoice() is called.
    bool started = false;
    // No sound device: a voice never starts.
    bool deviceless = false;
    uint8_t amplitude = 0;
    // Each path that startVoice() received, also without a device, so its size counts how many
    // lines have got as far as their voice.
    std::vector<std::string> voices;

protected:
    void startVoice(const KaPath& path) override
    {
        voices.push_back(path.c_str());
        playing = !deviceless;
        started = !deviceless;
    }
    // The presenter's own stop takes the same way as a natural end, so a skipped line raises the
    // same signal as one heard to its end.
    void stopVoice() override { finishVoice(); }
    bool isVoicePlaying() override { return playing; }
    bool isVoiceHeld() override { return started; }
    uint8_t voiceAmplitude() override { return amplitude; }
};

// Wires presenter, answer popup, book and Lua recorder together as one running game. A test pushes
// lines, moves time on with run(), ends voices with endLine() and then reads context.calls, or
// only the script's callbacks through script(). Nothing slides or times out unless run() is
// called, so the number of milliseconds in a test decides which state it sees.
class DialogPresenterTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        katest::FreshUserTest::SetUp();
        // note() is a plain C function without a fixture pointer and finds the test through this,
        // so it is set before any script runs.
        current() = this;
        const char* source = std::getenv("KA_TEST_DATA");
        // When the variable is missing the rest of SetUp is skipped, and gtest does not run the
        // test body.
        ASSERT_NE(source, nullptr);
        std::filesystem::copy(std::string(source) + "/Dialogs", work, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories("Fonts");
        std::filesystem::copy_file(KA_TEST_FONT, "Fonts/DejaVuSans.ttf");
        game.create();
        // Registered before the recorder is loaded, so the name exists whenever that script calls
        // it. A result of 0 from luaL_dofile below means that it ran without error.
        game.registerCFunction("note", note);
        ASSERT_EQ(luaL_dofile(game.luaState(), "recorder.lua"), 0);
        context.script.attachToContext(&game);
        dialog.dialogsBook = &book;
        // As the game controller does.
        dialog.dialogFinished.add(this, &DialogPresenterTest::onDialogFinished, 0.0f);
        question.answered.add(this, &DialogPresenterTest::onAnswerChosen, 0.0f);
        question.dialogsBook = &book;
        question.dialog = &dialog;
        quietly([&] {
            context.texts.load("Texts/en.xml");
            dialog.Load();
            question.Load();
        });
        // What loading asked of the application is dropped, so each test compares with a list that
        // starts empty.
        context.calls.clear();
    }

    void TearDown() override
    {
        // The answers are taken down while both interfaces are still loaded, and both are unloaded
        // before the Lua context closes.
        quietly([&] {
            question.hideAnswers();
            question.unload();
            dialog.unload();
        });
        dialog.dialogFinished.remove(this, &DialogPresenterTest::onDialogFinished, 0.0f);
        question.answered.remove(this, &DialogPresenterTest::onAnswerChosen, 0.0f);
        game.close();
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        // Cleared once the Lua context is closed, as note() dereferences the pointer without a
        // check.
        current() = nullptr;
        katest::FreshUserTest::TearDown();
    }

    // The frames of that many milliseconds, 10 ms apart.
    void run(int ms)
    {
        // The clock counts in microseconds: run(150) gives 15 frames of 10000 and moves it on by
        // 150000. A number that is not a multiple of 10 is rounded up to the next frame.
        for (int t = 0; t < ms; t += 10) {
            now += 10000;
            clock.frame(now);
        }
    }

    void push(const char* id, const char* media = "", const char* background = "", bool forced = false,
              const char* ranges = "31-60:0-30")
    {
        // An id without a text is pushed with an empty one, so a mistyped id shows up as an empty
        // box and not as a crash.
        const KaString* text = context.texts.text(id);
        quietly([&] {
            dialog.pushDialog(id, text ? *text : KaString(), "none.ogg", 1, media, background, ranges, forced);
        });
    }

    // The line's voice ends, and its slide down with it.
    void endLine()
    {
        // The stop comes first because it starts the slide down; 150 ms are enough for that slide,
        // and the finished callback arrives within them. A line waiting in the queue has therefore
        // become the current one on return, with its own slide up still to run.
        quietly([&] {
            dialog.finishVoice();
            run(150);
        });
    }

    // The callbacks of the script, in order, without the other calls.
    Calls script() const
    {
        Calls out;
        // rfind with position 0 can match at the start only, so this is a prefix test:
        // "OnDialogClosed" passes, "setInGame 0" and "telephone hidePerso" do not.
        for (const std::string& c : context.calls)
            if (c.rfind("On", 0) == 0)
                out.push_back(c);
        return out;
    }

    bool shows(KaLuaGUI& gui, const char* name)
    {
        // A name the interface does not have counts as not shown.
        KaILayout* layout = gui.layout(name);
        return layout && layout->visible();
    }

    std::string textOf(KaLuaGUI& gui)
    {
        KaITextLayout* text = gui.textLayout("text");
        return text ? text->text().c_str() : "(none)";
    }

    // 1 means that the box stands fully up; anything less means that it is still sliding or down.
    float boxY() { return dialog.gui.layout("dialog")->anchor().y; }

    // An empty file where the presenter looks for one.
    void touch(const std::string& path)
    {
        // An output stream creates the file but not its directories, so these are made first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "";
    }

    bool onDialogFinished(const KaString& id)
    {
        // The recorder passes this on to note(), so a finished line ends as "OnDialogFinished l1"
        // in context.calls, in sequence with the calls the presenter makes itself.
        context.script.execute("OnDialogFinished", KaVariant(id));
        return false;
    }
    bool onAnswerChosen(const KaString& id)
    {
        context.script.execute("OnAnswered", KaVariant(id));
        return false;
    }

    static int note(lua_State* state)
    {
        // The argument has to be a string or a number: lua_tostring gives null for other types,
        // and a string cannot be built from null. Returning 0 tells Lua that there are no results.
        current()->context.calls.push_back(lua_tostring(state, 1));
        return 0;
    }

    static DialogPresenterTest*& current()
    {
        static DialogPresenterTest* test = nullptr;
        return test;
    }

    katest::DrivenAnimationClock clock;
    int64_t now = 0;
    // Declared before the book, the presenter and the popup, which are built with a reference to
    // it. Members are destroyed in reverse order, so it also outlives them.
    katest::RecordingContext context;
    KaLuaContext game;
    DialogsBrowser book{context};
    ScriptedDialog dialog{context};
    Question2 question{context};
};

// ------------------------------------------------------------------ lines

TEST_F(DialogPresenterTest, TheFrameRangesOfALine)
{
    struct Case
    {
        const char* ranges;
        int talkStart, talkLength, idleStart, idleLength;
    };
    // The talking range stands before the colon, the idle range after it, and each end is turned
    // into a length: 31-60 becomes start 31 and length 29. Once a number cannot be read, it and
    // those after it stay zero, so "5abc-9:0-30" loses its idle range as well, while "31-60:-"
    // keeps the talking one. A number too large is clamped to INT_MAX.
    const Case cases[] = {
        {"31-60:0-30", 31, 29, 0, 30},
        {"", 0, 0, 0, 0},
        {"5-9", 5, 4, 0, 0},
        {"nonsense", 0, 0, 0, 0},
        // Each number whole, up to the first that is not.
        {"5abc-9:0-30", 0, 0, 0, 0},
        {"0-99999999999:0-30", 0, INT_MAX, 0, 30},
        {"31-60:-", 31, 29, 0, 0},
        {" 31 - 60 : 0 - 30 ", 31, 29, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranges);
        push("l1", "", "", false, c.ranges);
        // No voice ends in this loop, so the first line becomes the current one and the later ones
        // queue up. The line just pushed is the last in the queue, or the current one while the
        // queue is empty.
        const Dialog2::DialogLine& line =
            dialog.queue.size() ? dialog.queue[dialog.queue.size() - 1] : dialog.current;
        EXPECT_EQ(line.talkStart, c.talkStart);
        EXPECT_EQ(line.talkLength, c.talkLength);
        EXPECT_EQ(line.idleStart, c.idleStart);
        EXPECT_EQ(line.idleLength, c.idleLength);
        // A voice that does not exist is the silent one.
        EXPECT_EQ(std::string(line.voice.c_str()), "Sounds/Dialogs/silence5s.ogg");
    }
}

TEST_F(DialogPresenterTest, ThreeLinesPushedWhileSilentFollowEachOtherWithOneFinishEach)
{
    push("l1");
    push("l2");
    push("l3");
    // The first at once, the others wait for the voice.
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l1");
    EXPECT_EQ(dialog.queue.size(), 2u);
    // A single voice has been started, because a queued line gets its voice when it becomes
    // current and not when it is pushed.
    EXPECT_EQ(dialog.voices.size(), 1u);
    EXPECT_TRUE(dialog.isLockButtonVisible());
    EXPECT_EQ(textOf(dialog.gui), "[One]");
    run(150);
    EXPECT_FLOAT_EQ(boxY(), 1.0f);
    EXPECT_TRUE(script().empty());

    endLine();
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l2");
    EXPECT_EQ(textOf(dialog.gui), "[Two]");
    run(150);
    endLine();
    run(150);
    endLine();
    // For the last line the presenter closes first and reports the finish afterwards, so
    // OnDialogClosed stands before the third finish. Code that reacts to the finish finds the
    // presenter already closed.
    EXPECT_EQ(script(), (Calls{"OnDialogFinished l1", "OnDialogFinished l2", "OnDialogClosed",
                               "OnDialogFinished l3"}));
    EXPECT_FALSE(dialog.isLockButtonVisible());
    EXPECT_EQ(dialog.voices.size(), 3u);
    // The music ducked for each line, and back as the presenter closed.
    EXPECT_EQ(std::count(context.calls.begin(), context.calls.end(), "setMusicVolumeFactor 0.500000 200"), 3);
    EXPECT_NE(std::find(context.calls.begin(), context.calls.end(), "setMusicVolumeFactor 1.000000 400"),
              context.calls.end());
}

TEST_F(DialogPresenterTest, WithoutASoundDeviceEachLineEndsAfterItsReadingTime)
{
    dialog.deviceless = true;
    push("l1");
    push("l2");
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l1");
    // Two seconds and a little per character: "[One]" is still up at 2 s.
    quietly([&] { run(2000); });
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l1");
    EXPECT_TRUE(script().empty());
    quietly([&] { run(600); });
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l2");
    EXPECT_EQ(script(), Calls{"OnDialogFinished l1"});
    quietly([&] { run(3000); });
    EXPECT_EQ(script(), (Calls{"OnDialogFinished l1", "OnDialogClosed", "OnDialogFinished l2"}));
    EXPECT_FALSE(dialog.isLockButtonVisible());
}

TEST_F(DialogPresenterTest, ALinePushedWhileAVoicePlaysWaitsForItsEnd)
{
    push("l1");
    run(150);
    push("l2");
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l1");
    // One line in the queue and still one voice: the push changes neither the current line nor its
    // sound.
    EXPECT_EQ(dialog.queue.size(), 1u);
    EXPECT_EQ(dialog.voices.size(), 1u);
    endLine();
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l2");
    EXPECT_EQ(script(), Calls{"OnDialogFinished l1"});
}

TEST_F(DialogPresenterTest, TheMediaTalksAboveAnAmplitudeOfTenAndIdlesAtTenOrBelow)
{
    push("l1");
    run(150);
    ASSERT_NE(dialog.mediaSprite, nullptr);
    KaFrameAnim& frames = dialog.mediaSprite->surface->frameAnimation;
    // 64 frames cover both ranges of the pushed line, 31 to 60 and 0 to 30.
    frames.frameCount = 64;
    frames.play();
    struct Case
    {
        int amplitude;
        int frame;
        uint32_t first;
        int limit;
    };
    // 7 and 3 are marker values set before each update, so finding them again means that the range
    // was left alone. At loudness 11 frame 40 already lies in 31 to 60 and nothing changes, while
    // frame 5 lies outside and the animation moves to start 31, length 29.
    const Case cases[] = {
        {11, 40, 7u, 3},  // talking, inside the talking range
        {11, 5, 31u, 29}, // talking, outside it
        {255, 5, 31u, 29},
        {10, 5, 7u, 3},   // idle, inside the idle range
        {10, 40, 0u, 30}, // idle, outside it
        {0, -1, 0u, 30},  // no frame yet lies outside every range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        SCOPED_TRACE(c.frame);
        frames.firstFrame = 7;
        frames.frameLimit = 3;
        frames.currentFrame = c.frame;
        dialog.amplitude = uint8_t(c.amplitude);
        dialog.update();
        EXPECT_EQ(frames.firstFrame, c.first);
        EXPECT_EQ(frames.frameLimit, c.limit);
    }
    // A silent voice leaves the media alone.
    dialog.playing = false;
    // Frame 5 at loudness 200 would switch to the talking range if the voice were playing. The 0
    // left by the last case must therefore still be there.
    frames.currentFrame = 5;
    dialog.amplitude = 200;
    dialog.update();
    EXPECT_EQ(frames.firstFrame, 0u);
    // Playing again, so that the next block tests the missing ranges and not the silence.
    dialog.playing = true;

    // A line without ranges never changes the frames.
    dialog.current.talkLength = 0;
    dialog.current.idleLength = 0;
    for (int amplitude : {10, 11}) {
        frames.firstFrame = 7;
        // Frame 50 lies outside the idle range, so at loudness 10 this line would have moved to
        // frame 0 before its lengths were cleared. An empty range must not be applied.
        frames.currentFrame = 50;
        dialog.amplitude = uint8_t(amplitude);
        dialog.update();
        EXPECT_EQ(frames.firstFrame, 7u);
    }
}

// ---------------------------------------------------------- the question

TEST_F(DialogPresenterTest, AQuestionStaysUpAndTheNextLineSlidesItDownWithAnEmptyIdFirst)
{
    // Opened explicitly, the presenter stays open when its lines run out. Without this call it
    // would close after the question, and OnDialogClosed would come before the finish.
    dialog.showDialog("", "");
    push("q");
    // Marking comes after the push and names the line by its id. The box of a marked line stays up
    // when its voice ends.
    dialog.setQCMText("q");
    run(150);
    endLine();
    // The question stays up, said and finished.
    EXPECT_EQ(script(), Calls{"OnDialogFinished q"});
    EXPECT_EQ(std::string(dialog.mQCMText.c_str()), "q");
    EXPECT_FLOAT_EQ(boxY(), 1.0f);
    EXPECT_TRUE(dialog.isLockButtonVisible());
    EXPECT_EQ(textOf(dialog.gui), "[Which one?]");

    context.calls.clear();
    push("l1");
    // The question has already reported its finish, so its id is gone from the current line. When
    // the box slides down to make room, the callback comes with an empty id, which the recorder
    // writes as "OnDialogFinished " with a trailing space.
    EXPECT_TRUE(dialog.current.id.isEmpty());
    // The new line's voice waits until the old box is down, 150 ms later.
    EXPECT_EQ(dialog.voices.size(), 1u);
    run(150);
    EXPECT_EQ(script(), Calls{"OnDialogFinished "});
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l1");
    EXPECT_EQ(dialog.voices.size(), 2u);
    run(150);
    endLine();
    EXPECT_TRUE(dialog.mQCMText.isEmpty());
}

TEST_F(DialogPresenterTest, ReopeningAfterAQuestionShowsItAgainUpWithoutItsVoice)
{
    push("q");
    dialog.setQCMText("q");
    run(150);
    endLine();
    // The presenter was opened by the push alone, so it closes at the end of the line even though
    // a question is held.
    EXPECT_EQ(script(), (Calls{"OnDialogClosed", "OnDialogFinished q"}));
    EXPECT_FALSE(dialog.isLockButtonVisible());
    // Wiped so that the text checked below can only come from the reopening and not from what was
    // left in the layout.
    dialog.gui.textLayout("text")->setText("");

    quietly([&] { dialog.showDialog("", ""); });
    EXPECT_TRUE(dialog.isLockButtonVisible());
    EXPECT_FLOAT_EQ(boxY(), 1.0f);
    EXPECT_TRUE(shows(dialog.gui, "dialog"));
    EXPECT_EQ(textOf(dialog.gui), "[Which one?]");
    EXPECT_EQ(dialog.voices.size(), 1u);
}

TEST_F(DialogPresenterTest, HideDialogIsRefusedWhileTheBoxSlides)
{
    dialog.showDialog("", "");
    push("l1");
    // 50 ms lie within the slide up. The refused call leaves no trace: it is not remembered and
    // carried out later, and 100 ms on, with the box standing, a new call is needed.
    run(50);
    quietly([&] { dialog.hideDialog(); });
    EXPECT_TRUE(dialog.isLockButtonVisible());
    EXPECT_TRUE(script().empty());
    run(100);
    quietly([&] { dialog.hideDialog(); });
    EXPECT_FALSE(dialog.isLockButtonVisible());
    EXPECT_EQ(script(), Calls{"OnDialogClosed"});
}

TEST_F(DialogPresenterTest, HidingDuringALineClosesTwiceAsTheLineEnds)
{
    dialog.showDialog("", "");
    push("l1");
    run(150);
    quietly([&] { dialog.hideDialog(); });
    // Hiding does not stop the voice. The line runs on behind the closed presenter, and its end
    // closes once more, which gives the second OnDialogClosed before the finish.
    EXPECT_TRUE(dialog.playing);
    endLine();
    EXPECT_EQ(script(), (Calls{"OnDialogClosed", "OnDialogClosed", "OnDialogFinished l1"}));
}

TEST_F(DialogPresenterTest, SubtitlesOffHideOrdinaryLinesButNotTheQuestionOrForcedLines)
{
    context.gameOptions.subtitles = false;
    dialog.showDialog("", "");
    struct Case
    {
        const char* id;
        bool question;
        bool forced;
        bool shown;
    };
    // With subtitles off, the box shows for a line marked as the question or pushed as forced;
    // being either one is enough.
    const Case cases[] = {{"l1", false, false, false}, {"q", true, false, true}, {"l2", false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        push(c.id, "", "", c.forced);
        if (c.question)
            dialog.setQCMText(c.id);
        // The question shows the box from the moment it is marked.
        EXPECT_EQ(shows(dialog.gui, "dialog"), c.shown);
        run(150);
        // Each line is ended before the next push, so every case is the current line when its box
        // is checked and not one waiting in the queue.
        endLine();
    }
}

TEST_F(DialogPresenterTest, TheHeroineHasHerFormatAndALineWithoutSpeakerTheOrdinaryOne)
{
    // The first field is the id, the second the whole text expected in the box. Only the heroine's
    // line carries a name; the line without a speaker gets the same brackets as l1.
    const char* const lines[][2] = {{"nora", "Nora: Me"}, {"nobody", "[Whose?]"}, {"l1", "[One]"}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l[0]);
        push(l[0]);
        EXPECT_EQ(textOf(dialog.gui), l[1]);
        run(150);
        endLine();
    }
}

TEST_F(DialogPresenterTest, TheBookRecordsEachLineOnceTheFirstOfADialogAsFirst)
{
    // Four pushes leave two records: the second l1 is already in the book, and "nobody" has no
    // speaker. No time passes in between, so lines are recorded when pushed, even those still
    // waiting in the queue.
    push("l1");
    push("l1");
    push("l2");
    push("nobody");
    ASSERT_EQ(book.pages.size(), 1u);
    const KaArray<DialogData>& lines = book.pages[0]->lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::string(lines[0].id.c_str()), "l1");
    EXPECT_TRUE(lines[0].first);
    EXPECT_FALSE(lines[1].first);
    EXPECT_TRUE(dialog.lineRecorded);
    // Opening the presenter begins a new dialog and clears the flag, so l3, the next line to be
    // recorded, is marked as a first line again.
    dialog.showDialog("", "");
    EXPECT_FALSE(dialog.lineRecorded);
    push("l3");
    EXPECT_TRUE(book.pages[0]->lines[2].first);
}

TEST_F(DialogPresenterTest, AClickOnTheBoxSkipsTheLineOnceItHasSlidUp)
{
    dialog.showDialog("", "");
    push("l1");
    push("l2");
    // The box is still on its way up, so the click is ignored and the voice goes on.
    quietly([&] { dialog.onNextClicked(); });
    EXPECT_TRUE(dialog.playing);
    run(150);
    quietly([&] { dialog.onNextClicked(); });
    // The skip stops the voice, which here runs finishVoice(). The line then ends as if it had
    // been heard, with one finish and the queued l2 after it.
    EXPECT_FALSE(dialog.playing);
    run(150);
    EXPECT_EQ(script(), Calls{"OnDialogFinished l1"});
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l2");
}

// On a screen of 800 x 600 with the presenter, a puzzle's screen kept
// clear and a button of the room's own screen at the bottom edge, which
// never counts: a control of the puzzle's where the box would stand at the
// bottom edge sends it to the top, unless as many stand there; a hidden or
// disabled one, or one as large as the screen (a lock), counts for nothing.
// Its slides go to and from its edge.
TEST_F(DialogPresenterTest, TheBoxTakesTheTopEdgeOnlyWhereItCoversNoneOfAPuzzlesControls)
{
    // The window's part: the root of what is drawn.
    struct Screen : KaLayout
    {
        // The test's root has no window above it, so it answers from its own flag; the layouts
        // below it can then count as visible in the world.
        bool worldVisible() override { return visible(); }
    } screen;
    screen.setSize(KaVector3f32(800.0f, 600.0f, 1.0f));
    KaLayout puzzle;
    puzzle.setSizeType(KaILayout::Percent);
    puzzle.setSize(KaVector3f32(1.0f, 1.0f, 1.0f));
    for (KaLayout* part : {static_cast<KaLayout*>(&dialog), &puzzle})
        screen.addChild(part);
    // Only controls below this layout are weighed. The room's button hangs directly on the screen
    // and stays out of it, though it sits at the bottom edge as well.
    dialog.keptClear.pushBack(&puzzle);
    KaButtonLayout low, high, lock, room;
    KaLayout* parts[] = {&low, &high, &lock, &room};
    const struct
    {
        // Positions are shares of the screen: 0.95 of 600 puts the low button around 570, near the
        // bottom edge, and 0.05 puts the high one around 30, near the top.
        KaVector3f32 size, position;
    } places[] = {{{100.0f, 40.0f, 1.0f}, {0.5f, 0.95f, 0.0f}},
                  {{100.0f, 40.0f, 1.0f}, {0.5f, 0.05f, 0.0f}},
                  {{800.0f, 600.0f, 1.0f}, {0.5f, 0.5f, 0.0f}},
                  {{100.0f, 40.0f, 1.0f}, {0.3f, 0.95f, 0.0f}}};
    for (int i = 0; i < 4; ++i) {
        parts[i]->setSize(places[i].size);
        parts[i]->setPositionType(KaILayout::Percent);
        parts[i]->setPosition(places[i].position);
        (parts[i] == &room ? static_cast<KaLayout&>(screen) : puzzle).addChild(parts[i]);
    }
    struct Case
    {
        const char* what;
        bool lowShown, lowEnabled, highShown;
        bool onTop;
    };
    // One control below and none above sends the box to the top; one under each edge is a tie and
    // keeps it at the bottom. The last row repeats the first, to show that the box can go up again
    // after lines at the bottom.
    const Case cases[] = {
        {"a control under the bottom edge only", true, true, false, true},
        {"one under each edge", true, true, true, false},
        {"nothing but the lock and the room's button", false, true, false, false},
        {"the one under the bottom edge disabled", true, false, false, false},
        {"again under the bottom edge only", true, true, false, true},
    };
    dialog.showDialog("", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the push, so that the edge is chosen from this case's controls.
        low.setVisible(c.lowShown);
        low.setEnable(c.lowEnabled);
        high.setVisible(c.highShown);
        push("l1");
        run(150);
        ASSERT_TRUE(dialog.isBoxUp());
        EXPECT_EQ(dialog.isBoxOnTop(), c.onTop);
        // The box's edge on the screen's edge.
        KaLayout* box = dynamic_cast<KaLayout*>(dialog.gui.layout("dialog"));
        // The layout's own origin taken through its world matrix gives its centre on the screen.
        // Heights are measured from the middle of the screen downwards, so the top edge is -300
        // and the bottom edge 300.
        const KaVector3f32 centre = box->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        const float half = box->size().y / 2.0f;
        EXPECT_NEAR(c.onTop ? centre.y - half : centre.y + half, c.onTop ? -300.0f : 300.0f, 0.5f) << centre.y;
        // Slid off by its own edge at the line's end: out of sight.
        endLine();
        EXPECT_FALSE(dialog.isBoxUp());
        const KaVector3f32 gone = box->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        // The distance of the centre less half the height is the box's nearer edge. At 300 or more
        // the whole box is beyond the screen, whichever way it left.
        EXPECT_GE(std::abs(gone.y) - half, 300.0f - 0.5f) << gone.y;
    }
    // The presenter is a fixture member and outlives the local layouts, so it must not keep a
    // pointer to the puzzle. The removals below detach it and the other parts for the same reason,
    // before the locals go out of scope.
    dialog.keptClear.clear();
    for (KaLayout* part : parts)
        (part == &room ? static_cast<KaLayout&>(screen) : puzzle).removeChild(part);
    screen.removeChild(&puzzle);
    screen.removeChild(&dialog);
}

// ------------------------------------------------- media and telephone

TEST_F(DialogPresenterTest, ALinesMediaStaysVisibleOnlyOverABackgroundOfItsOwn)
{
    // Files exist for the media "face" and the background "room". The background "nowhere" has
    // none, and a name without a file counts like no background at all.
    touch("2D/Dialogs/face.png");
    touch("2D/room.png");
    struct Case
    {
        const char* background;
        bool mediaShown;
    };
    // Without a background of its own the media is hidden, even over the
    // dialog's own background.
    const Case cases[] = {{"", false}, {"nowhere", false}, {"room", true}};
    quietly([&] { dialog.showDialog("room", ""); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        push("l1", "face", c.background);
        ASSERT_NE(dialog.mediaSprite, nullptr);
        EXPECT_EQ(dialog.mediaSprite, dialog.mediaGui.spriteLayout("video"));
        EXPECT_EQ(dialog.mediaSprite->visible(), c.mediaShown);
        EXPECT_TRUE(shows(dialog.gui, "background"));
        EXPECT_TRUE(shows(dialog.gui, "blackScreen"));
        run(150);
        endLine();
    }
    // Twice as it opened, then once a line.
    EXPECT_EQ(std::count(context.calls.begin(), context.calls.end(), "setInGame 0"), 5);
}

TEST_F(DialogPresenterTest, TheEndOfAMediaPassRestartsOnlyAMediaOfAnOpenPresenter)
{
    touch("Videos/Dialogs/head.ogv");
    struct Case
    {
        const char* media;
        bool keepOpen;
    };
    // A media without a file leaves no sprite; a presenter that the pass's
    // end closes leaves none either.
    const Case cases[] = {{"missing", true}, {"missing", false}, {"head", false}, {"head", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        SCOPED_TRACE(c.keepOpen);
        if (c.keepOpen)
            dialog.showDialog("", "");
        push("l1", c.media);
        // The box may first slide down from the line before.
        run(300);
        // The voice goes on: the pass's end changes nothing but "quit".
        quietly([&] { dialog.onMediaFinished(); });
        EXPECT_TRUE(dialog.isLockButtonVisible());
        EXPECT_FALSE(shows(dialog.gui, "quit"));
        // Only the stream is marked as run out and no stop is signalled, so whatever changes next
        // is the work of onMediaFinished() alone.
        dialog.playing = false;
        quietly([&] { dialog.onMediaFinished(); });
        EXPECT_EQ(dialog.isLockButtonVisible(), c.keepOpen);
        if (!c.keepOpen) {
            EXPECT_EQ(dialog.mediaSprite, nullptr);
        }
        // The voice is no longer held, so a later stop raises no signal for this line and the next
        // case starts clean.
        dialog.started = false;
        quietly([&] { dialog.hideDialog(); });
        context.calls.clear();
    }
}

TEST_F(DialogPresenterTest, WhileTheTelephoneShowsTheContactSpeaksTheLines)
{
    // Set before the first push, because starting a line already asks for it: the music goes down
    // to 0.3 instead of 0.5, and the contact is told to speak.
    context.telephoneShown = true;
    push("l1");
    push("nobody");
    run(150);
    // 11 and 10 lie on either side of the talking threshold, so the two updates ask for the
    // speaking frames once and then for the idle ones.
    dialog.amplitude = 11;
    dialog.update();
    dialog.amplitude = 10;
    dialog.update();
    endLine();
    run(150);
    endLine();
    // The complete list is compared, so an additional call or a changed order fails as well. The
    // second line has no speaker, which is why its telephone calls end in an empty name.
    const Calls expected = {"setCursor 2D/arrow6.png",
                            "setMusicVolumeFactor 0.300000 200",
                            "telephone startSpeaking speaker.keeper",
                            "setCursor 2D/arrow6.png",
                            "telephone showSpeakingFrames speaker.keeper",
                            "telephone showIdleFrames speaker.keeper",
                            "telephone stopSpeaking speaker.keeper",
                            "setMusicVolumeFactor 0.300000 200",
                            "telephone startSpeaking ",
                            "OnDialogFinished l1",
                            "telephone stopSpeaking ",
                            "setInGame 1",
                            "OnDialogClosed",
                            "setMusicVolumeFactor 1.000000 400",
                            "telephone hidePerso",
                            "OnDialogFinished nobody"};
    // Nothing is filtered here, unlike script(), as the telephone and music calls are the point.
    EXPECT_EQ(context.calls, expected);
}

// ------------------------------------------------------------- faults

TEST_F(DialogPresenterTest, ALinePushedWhileTheBoxSlidesDownWaitsAndTheEndingLineFinishesOnce)
{
    push("l1");
    run(150);
    quietly([&] { dialog.finishVoice(); });
    // The box is on its way down, below an anchor y of 1.
    run(50);
    ASSERT_LT(boxY(), 1.0f);
    push("l2");
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l1");
    // The old voice has stopped, yet l2 must not start: the box still shows l1, whose finish comes
    // at the end of the slide.
    EXPECT_EQ(dialog.voices.size(), 1u);
    EXPECT_TRUE(script().empty());
    // With the 50 ms before, this makes the 150 that the slide down needs; the finish of l1 and
    // the start of l2 fall into it.
    run(100);
    EXPECT_EQ(script(), Calls{"OnDialogFinished l1"});
    EXPECT_EQ(std::string(dialog.current.id.c_str()), "l2");
    EXPECT_EQ(dialog.voices.size(), 2u);
    run(150);
    // l2 has slid up in the meantime, and l1 has not been reported a second time.
    EXPECT_EQ(script(), Calls{"OnDialogFinished l1"});
    endLine();
    EXPECT_EQ(script(), (Calls{"OnDialogFinished l1", "OnDialogClosed", "OnDialogFinished l2"}));
}

TEST_F(DialogPresenterTest, ALinePushedAfterAVoiceRanOutWaitsForItsStopAndEachLineFinishesWithItsId)
{
    struct Case
    {
        const char* name;
        int upFor; // ms the first line has been up when its voice runs out
    };
    // Its box up, or still sliding up.
    const Case cases[] = {{"up", 150}, {"sliding up", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push("l1");
        run(c.upFor);
        // The stream has run out; the sound manager stops it at its next step.
        dialog.playing = false;
        push("l2");
        EXPECT_EQ(std::string(dialog.current.id.c_str()), "l1");
        EXPECT_EQ(dialog.voices.size(), 1u);
        EXPECT_TRUE(script().empty());
        quietly([&] { dialog.finishVoice(); });
        // Long enough for what is left of a slide up, the slide down of l1 and the slide up of l2,
        // so both cases end in the same state.
        run(300);
        EXPECT_EQ(script(), Calls{"OnDialogFinished l1"});
        EXPECT_EQ(std::string(dialog.current.id.c_str()), "l2");
        EXPECT_EQ(dialog.voices.size(), 2u);
        endLine();
        EXPECT_EQ(script(), (Calls{"OnDialogFinished l1", "OnDialogClosed", "OnDialogFinished l2"}));
        // Both lists are emptied because the second case expects the same counts from the start.
        dialog.voices.clear();
        context.calls.clear();
    }
}

// ------------------------------------------------------------- answers

class AnswerPopupTest : public DialogPresenterTest
{
public:
    // Places are named from answer0 on. The result is null when there is no such layout.
    KaLayout* place(unsigned int index)
    {
        return dynamic_cast<KaLayout*>(question.gui.layout(("answer" + std::to_string(index)).c_str()));
    }

    // The answer's button sits in that place.
    bool inPlace(unsigned int index, Question2::Answer* answer)
    {
        // The button is the part that moves: it is hung into the place's layout, so its parent
        // tells where the answer sits. The cast brings both pointers to the same base type for the
        // comparison.
        KaLayout* holder = place(index);
        KaButtonLayout* button = answer->answerLayout();
        return holder && button && button->parent() == static_cast<KaI3DObject2*>(holder);
    }

    // The test's own ear on the answer; with followUp it offers four more.
    bool onAnswered(const KaString& id)
    {
        // Noted before the follow-up answers are pushed, while the choice is still being handled.
        answeredIds.push_back(id.c_str());
        if (followUp)
            for (int i = 0; i < 4; ++i)
                question.pushAnswer("l2", "Two", "GUI/answer.lua");
        return false;
    }

    void offer(const char* id)
    {
        const KaString* text = context.texts.text(id);
        quietly([&] { question.pushAnswer(id, text ? *text : KaString(), "GUI/answer.lua"); });
    }

    // The shade in the interface and the flag on the answer have to agree; either one alone does
    // not count.
    bool shadowed(Question2::Answer* answer)
    {
        KaILayout* shadow = answer->gui.layout("shadow");
        return shadow && shadow->visible() && answer->called;
    }

    Calls answeredIds;
    bool followUp = false;
};

TEST_F(AnswerPopupTest, FivePushesKeepFourInTheirPlacesInOrder)
{
    EXPECT_FALSE(question.isLockButtonVisible());
    for (const char* id : {"a1", "a2", "l1", "l2", "l3"})
        offer(id);
    // There are four places, so l3 is dropped without disturbing those before it.
    ASSERT_EQ(question.answers.size(), 4u);
    EXPECT_TRUE(question.isLockButtonVisible());
    const char* const ids[] = {"a1", "a2", "l1", "l2"};
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(question.answers[i]->id.c_str()), ids[i]);
        EXPECT_TRUE(inPlace(i, question.answers[i]));
    }
    EXPECT_EQ(textOf(question.answers[0]->gui), "(This)");
}

TEST_F(AnswerPopupTest, AChoiceIsAnsweredOnceRecordedHiddenAndShadedWhenOfferedAgain)
{
    question.answered.add(this, &AnswerPopupTest::onAnswered, 0.0f);
    offer("a1");
    offer("a2");
    EXPECT_FALSE(shadowed(question.answers[0]));
    // The pointer is kept because the choice empties the list while the signal is still running.
    Question2::Answer* chosen = question.answers[1];
    quietly([&] { chosen->answerLayout()->onValidatedSignal.call(); });
    EXPECT_EQ(answeredIds, Calls{"a2"});
    EXPECT_EQ(script(), Calls{"OnAnswered a2"});
    EXPECT_TRUE(question.answers.isEmpty());
    EXPECT_FALSE(question.isLockButtonVisible());
    ASSERT_EQ(book.pages.size(), 1u);
    ASSERT_EQ(book.pages[0]->lines.size(), 1u);
    // The choice is recorded but marked as not shown, so the book remembers it without printing
    // it.
    EXPECT_FALSE(book.pages[0]->lines[0].show);
    KaObject::deletePendingObjects();

    offer("a1");
    offer("a2");
    EXPECT_FALSE(shadowed(question.answers[0]));
    // The shade comes from the earlier choice: a2 was taken and a1 was not, although both had been
    // on offer.
    EXPECT_TRUE(shadowed(question.answers[1]));
    // A repeated choice is recorded again.
    quietly([&] { question.answers[1]->answerLayout()->onValidatedSignal.call(); });
    EXPECT_EQ(book.pages[0]->lines.size(), 2u);
    // TearDown removes the fixture's own two handlers but not this one.
    question.answered.remove(this, &AnswerPopupTest::onAnswered, 0.0f);
}

TEST_F(AnswerPopupTest, AnswersOfferedFromTheAnswerItselfStayOnOffer)
{
    followUp = true;
    question.answered.add(this, &AnswerPopupTest::onAnswered, 0.0f);
    offer("a1");
    offer("a2");
    offer("l1");
    Question2::Answer* chosen = question.answers[0];
    quietly([&] { chosen->answerLayout()->onValidatedSignal.call(); });
    // All four follow-ups are kept although three answers were on offer at the click. The list
    // therefore has to be emptied before the signal is raised; otherwise only one place would be
    // free and three would be dropped.
    ASSERT_EQ(question.answers.size(), 4u);
    EXPECT_TRUE(question.isLockButtonVisible());
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(question.answers[i]->id.c_str()), "l2");
        EXPECT_TRUE(inPlace(i, question.answers[i]));
        EXPECT_TRUE(question.answers[i]->answerLayout()->visible());
    }
    // The three on offer at the click left their places.
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(place(i)->children().size(), 1u);
    question.answered.remove(this, &AnswerPopupTest::onAnswered, 0.0f);
}

TEST_F(AnswerPopupTest, SetAnswerCalledShadesEveryAnswerOfTheIdAndQuitCanBeHidden)
{
    offer("a1");
    offer("a2");
    // The same id is offered twice on purpose, so that stopping at the first match would be
    // noticed.
    offer("a1");
    question.setAnswerCalled("a1", true);
    EXPECT_TRUE(shadowed(question.answers[0]));
    EXPECT_FALSE(shadowed(question.answers[1]));
    EXPECT_TRUE(shadowed(question.answers[2]));
    question.setAnswerCalled("a1", false);
    EXPECT_FALSE(question.answers[0]->called);
    EXPECT_FALSE(question.answers[2]->gui.layout("shadow")->visible());

    question.hideQuitButton(true);
    EXPECT_FALSE(shows(question.gui, "quit"));
    question.hideQuitButton(false);
    EXPECT_TRUE(shows(question.gui, "quit"));
}

TEST_F(AnswerPopupTest, ThePresentersQuitStaysHiddenWhileAnswersAreOffered)
{
    struct Case
    {
        const char* name;
        bool offeredDuringTheQuestion;
        bool chosen; // else the script takes them down
    };
    // In the first case the presenter's button is showing when the answers arrive, in the second
    // they arrive while the question is still being said. Choosing an answer and taking all of
    // them down must both bring the button back.
    const Case cases[] = {{"after the question", false, true},
                          {"during the question", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quietly([&] { dialog.showDialog("", ""); });
        EXPECT_TRUE(shows(dialog.gui, "quit"));
        push("q");
        dialog.setQCMText("q");
        run(150);
        if (c.offeredDuringTheQuestion) {
            offer("a1");
            offer("a2");
        }
        endLine();
        if (!c.offeredDuringTheQuestion) {
            // The question held, the presenter waits with its "quit".
            EXPECT_TRUE(shows(dialog.gui, "quit"));
            offer("a1");
            offer("a2");
        }
        EXPECT_TRUE(question.isLockButtonVisible());
        EXPECT_TRUE(shows(question.gui, "quit"));
        // Only the popup's own button is left, so there is a single way out while answers are on
        // offer.
        EXPECT_FALSE(shows(dialog.gui, "quit"));
        if (c.chosen)
            quietly([&] { question.answers[0]->answerLayout()->onValidatedSignal.call(); });
        else
            question.hideAnswers();
        // The answers gone, the open presenter has its "quit" again.
        EXPECT_TRUE(dialog.isLockButtonVisible());
        EXPECT_TRUE(shows(dialog.gui, "quit"));
        KaObject::deletePendingObjects();
        quietly([&] { dialog.hideDialog(); });
        // The question outlives the closing and would be shown again at the next showDialog(), so
        // it is cleared before the second case.
        dialog.mQCMText = KaString();
    }
}

TEST_F(AnswerPopupTest, QuitWhileTheBoxSlidesRemovesTheAnswersAndLeavesTheDialogOpen)
{
    dialog.showDialog("", "");
    push("q");
    dialog.setQCMText("q");
    offer("a1");
    offer("a2");
    // The box is still sliding up, when hideDialog() is refused. The popup's button removes the
    // answers all the same, and the dialog stays open without a callback.
    run(50);
    quietly([&] { question.gui.buttonLayout("quit")->onValidatedSignal.call(); });
    EXPECT_TRUE(question.answers.isEmpty());
    EXPECT_FALSE(question.isLockButtonVisible());
    EXPECT_TRUE(dialog.isLockButtonVisible());
    EXPECT_TRUE(script().empty());

    // Once the box stands, quit closes the dialog.
    run(100);
    // A new answer brings the popup back, since the first quit has hidden it along with its
    // button.
    offer("a1");
    quietly([&] { question.gui.buttonLayout("quit")->onValidatedSignal.call(); });
    EXPECT_FALSE(dialog.isLockButtonVisible());
    EXPECT_EQ(script(), Calls{"OnDialogClosed"});
}

} // namespace
