// The slide viewer on a window of its own: the flip table, the red point's
// sprite and click zone following the orientation (clicked with the
// pointer), zooms that change nothing outside orientation 0, the victory
// lines of the first zoom in it with the buttons held until the first line
// ends and the skip until the screen is left, the dialogs book, "quit"
// winning or leaving by orientation, the skip, missing texts, and the saved
// element with its fallbacks.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleDiapo.h"
#include "support/ScreenRects.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;

// The order gives held() its digits: the first is boutonAvant, the last quit. A further button
// that the viewer holds has to be added here as well, or held() would not show it.
const char* const kButtons[] = {"boutonAvant",          "boutonArriere", "boutonFlipVertical", "boutonFlipHorizontal",
                                "redPoint",             "zoomLayout",    "quitZoom",           "quit"};

// The slide fills the window above a row of buttons; zone k of the red
// point lies in its own quarter of the slide.
std::string viewerScript(const std::string& values)
{
    // The ids of the texts and the format, which a test may replace. The braces show that a text
    // went through textFormat, and the colour tag in front of them is the one plain() takes off.
    std::string script = "skipDelay = '5'\ntextFormat = '<color r=\"1\" g=\"2\" b=\"3\"/>{%s}'\nconsigne = 'cons'\nvictory = 'vic'\n"
                         "victoryVisited = 'vVis'\nvictoryNotVisited = 'vNot'\n";
    // Comes after the defaults, so an assignment repeated in values replaces the earlier one, as
    // with any global in Lua.
    script += values;
    // redPoint covers 0.2 to 1 of the window's height and the row of buttons 0 to 0.1, so a
    // pointer on a flip button cannot meet a zone. zoomLayout covers the whole window, the row
    // included.
    script += "local function zone(k, x, y)\n"
              "  return KaLayout{name = 'redPointHitZone' .. k, sizeType = Percent, size = {0.1, 0.1},\n"
              "    positionType = Percent, position = {x, y}}\n"
              "end\n"
              "local function push(name, x)\n"
              "  return KaButtonLayout{name = name, sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
              "    position = {x, 0.05}}\n"
              "end\n"
              "KaButtonLayout{name = 'PuzzleDiapo', sizeType = Percent, size = {1, 1},\n"
              "  KaButtonLayout{name = 'redPoint', sizeType = Percent, size = {1, 0.8}, positionType = Percent,\n"
              "    position = {0.5, 0.6},\n"
              "    zone(0, 0.2, 0.3), zone(1, 0.8, 0.3), zone(2, 0.2, 0.7), zone(3, 0.8, 0.7)},\n"
              "  KaSpriteLayout{name = 'redPoint0'}, KaSpriteLayout{name = 'redPoint1'},\n"
              "  KaSpriteLayout{name = 'redPoint2'}, KaSpriteLayout{name = 'redPoint3'},\n"
              "  push('boutonAvant', 0.1), push('boutonArriere', 0.25), push('boutonFlipVertical', 0.4),\n"
              "  push('boutonFlipHorizontal', 0.55), push('quit', 0.9),\n"
              "  KaButtonLayout{name = 'zoomLayout', sizeType = Percent, size = {1, 1},\n"
              "    KaSpriteLayout{name = 'zoom0'}, KaSpriteLayout{name = 'zoom1'}, KaSpriteLayout{name = 'zoom2'},\n"
              "    KaSpriteLayout{name = 'zoom3'},\n"
              "    KaButtonLayout{name = 'quitZoom', sizeType = Percent, size = {0.1, 0.1}}},\n"
              "  KaTextLayout{name = 'text'}}\n";
    return script;
}

class PuzzleDiapoGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // An ASSERT that fails in the base SetUp does not stop this one; without the check the
        // viewer would be made on a fixture only half set up.
        if (HasFatalFailure())
            return;
        writeScript("");
        for (const char* id : {"cons", "vic", "vVis", "vNot"})
            context.texts.entries.pushBack({id, std::string("T-").append(id).c_str(), ""});
        viewer = make<PuzzleDiapo>();
    }

    void writeScript(const std::string& values)
    {
        katest::writeFile(work + "Puzzles/PuzzleDiapo/PuzzleDiapo.lua", viewerScript(values));
    }
    // Opens the viewer with an empty call record and runs 10 ms, so that the first frame is behind
    // the test. Returns what was logged on entering.
    std::string enter()
    {
        context.calls.clear();
        const std::string log = entered([&] { viewer->enter(); });
        run(10);
        return log;
    }
    std::string text()
    {
        KaITextLayout* layout = viewer->gui.textLayout("text");
        return layout ? layout->text().c_str() : "(none)";
    }
    // The lines of the queue: the current one, then those waiting; their
    // colour left out.
    std::string lines()
    {
        // The notifier keeps the line being spoken apart from those that wait, so both have to be
        // read to see the order of speaking.
        std::string out = plain(viewer->notify.current.key);
        for (unsigned int i = 0; i < viewer->notify.queue.size(); ++i)
            out += "|" + plain(viewer->notify.queue[i].key);
        return out;
    }
    static std::string plain(const KaString& key)
    {
        // The same tag as in viewerScript's textFormat; the two must change together. A key that
        // does not start with it comes back unchanged, as happens with an empty format.
        const std::string colour = "<color r=\"1\" g=\"2\" b=\"3\"/>";
        std::string out = key.c_str();
        return out.rfind(colour, 0) == 0 ? out.substr(colour.size()) : out;
    }
    // Takes the GUI as an argument because the skip button is in the time handler's GUI and the
    // others are in the viewer's.
    static bool disabled(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* b = gui.buttonLayout(name);
        return b && b->state() == KaButtonLayout::Disabled;
    }
    // Which of the eight buttons are disabled, as 0 and 1.
    std::string held()
    {
        std::string out;
        for (const char* name : kButtons)
            out += disabled(viewer->gui, name) ? "1" : "0";
        return out;
    }
    // The numbered sprites shown, as 0 and 1.
    std::string shown(const char* stem)
    {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += shows(viewer->gui, KaString().format("%s%d", stem, i).c_str()) ? "1" : "0";
        return out;
    }
    std::string hitZone()
    {
        KaButtonLayout* redPoint = viewer->gui.buttonLayout("redPoint");
        // A red point without a zone gives "(none)" rather than a read through null.
        return redPoint && redPoint->hitZone() ? redPoint->hitZone()->name().c_str() : "(none)";
    }
    std::vector<std::string> bookCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& call : context.calls)
            if (call.rfind("addDialog", 0) == 0)
                out.push_back(call);
        return out;
    }
    // A press and release of the pointer at the centre of the layout of
    // that name, through the input manager.
    void pointerClick(const char* name)
    {
        // Rendered first, so that the rectangle is the layout's current one: a flip or a zoom just
        // before may have changed what is shown.
        window->render();
        const katest::ScreenRect r = katest::screenRect(dynamic_cast<KaLayout*>(viewer->gui.layout(name)));
        const KaVector2s32 at(int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
        KaInputMgr* input = KaInputMgr::instance();
        // The move comes before the press, since the button's state carries no position of its
        // own.
        input->setWindowPosition(at, 0);
        input->setButtonState(true, 0);
        input->setButtonState(false, 0);
    }

    PuzzleDiapo* viewer = nullptr;
};

TEST_F(PuzzleDiapoGlTest, EachFlipFollowsTheTableAndUndoesItself)
{
    struct Case
    {
        int before;
        const char* button;
        int after;
    };
    // A vertical flip exchanges 0 with 1 and 2 with 3, a horizontal one 0 with 3 and 1 with 2.
    // Both are their own inverse, so a second click must bring the first value back.
    const Case cases[] = {
        {0, "boutonFlipVertical", 1},   {1, "boutonFlipVertical", 0},   {2, "boutonFlipVertical", 3},
        {3, "boutonFlipVertical", 2},   {0, "boutonFlipHorizontal", 3}, {1, "boutonFlipHorizontal", 2},
        {2, "boutonFlipHorizontal", 1}, {3, "boutonFlipHorizontal", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + c.button);
        // Set before entering: the viewer opens on the orientation it holds and does not go back
        // to the new game's 2.
        viewer->state = c.before;
        enter();
        ASSERT_TRUE(viewer->isRunning());
        ASSERT_TRUE(click(viewer->gui, c.button));
        EXPECT_EQ(viewer->state, c.after);
        // Exactly one sprite may show: orientation 3 gives "0001".
        std::string sprites = "0000";
        sprites[size_t(c.after)] = '1';
        EXPECT_EQ(shown("redPoint"), sprites);
        EXPECT_EQ(hitZone(), "redPointHitZone" + std::to_string(c.after));
        ASSERT_TRUE(click(viewer->gui, c.button));
        EXPECT_EQ(viewer->state, c.before);
        quietly([&] { viewer->leave(); });
    }
    // Outside the four orientations a flip changes nothing.
    EXPECT_EQ(PuzzleDiapo::flippedVertically(7), 7);
    EXPECT_EQ(PuzzleDiapo::flippedHorizontally(-1), -1);
}

TEST_F(PuzzleDiapoGlTest, FromTheStartOneFlipOfEachKindReachesTheRightOrientationAndTheZoneFollows)
{
    startScript();
    const std::string log = enter();
    ASSERT_TRUE(viewer->isRunning());
    EXPECT_EQ(viewer->name(), "puzzleDiapo");
    EXPECT_EQ(context.calls, (std::vector<std::string>{"setInGame 0", "setCursor 2D/arrow6.png"}));
    EXPECT_FALSE(shows(viewer->gui, "zoomLayout"));
    EXPECT_TRUE(viewer->gui.buttonLayout("quitZoom")->clickPassThrough);
    // The instruction, without a voice, in the pending slot.
    EXPECT_EQ(text(), "{T-cons}");
    EXPECT_TRUE(viewer->notify.hasPendingLine);
    EXPECT_EQ(viewer->state, 2);
    EXPECT_EQ(shown("redPoint"), "0010");
    EXPECT_EQ(hitZone(), "redPointHitZone2");

    // The new game starts at 2: the vertical flip leads to 3 and the horizontal one from there to
    // 0, the right orientation.
    const struct
    {
        const char* button;
        int state;
        const char* sprites;
    } steps[] = {{"boutonFlipVertical", 3, "0001"}, {"boutonFlipHorizontal", 0, "1000"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        pointerClick(step.button);
        EXPECT_EQ(viewer->state, step.state);
        EXPECT_EQ(shown("redPoint"), step.sprites);
        EXPECT_EQ(hitZone(), "redPointHitZone" + std::to_string(step.state));
        // The pointer on an old zone opens nothing; on the new one, the
        // zoom of this orientation.
        pointerClick(step.state == 3 ? "redPointHitZone2" : "redPointHitZone3");
        EXPECT_FALSE(shows(viewer->gui, "zoomLayout"));
        pointerClick(step.state == 3 ? "redPointHitZone3" : "redPointHitZone0");
        EXPECT_TRUE(shows(viewer->gui, "zoomLayout"));
        std::string zooms = "0000";
        zooms[size_t(step.state)] = '1';
        EXPECT_EQ(shown("zoom"), zooms);
        // The zoom fills the window and would lie over the flip button that the pointer clicks
        // next, so it must be closed before the second step. After the last step it may stay open.
        if (step.state == 3) {
            // A click on its cross reaches the zoom too, which closes.
            pointerClick("quitZoom");
            EXPECT_FALSE(shows(viewer->gui, "zoomLayout"));
        }
    }
    // Even the zoom in orientation 0 does not win by itself; quitting does.
    EXPECT_EQ(scriptCalls(), "");
}

TEST_F(PuzzleDiapoGlTest, ZoomsOutsideTheRightOrientationPlayNothingAndHoldNothing)
{
    for (int orientation : {1, 2, 3}) {
        SCOPED_TRACE(orientation);
        viewer->state = orientation;
        enter();
        ASSERT_TRUE(click(viewer->gui, "redPoint"));
        EXPECT_TRUE(shows(viewer->gui, "zoomLayout"));
        EXPECT_EQ(held(), "00000000");
        EXPECT_FALSE(disabled(timeHandler.gui, "skip"));
        // first stays set, so the victory lines are still to come for a zoom in orientation 0.
        EXPECT_TRUE(viewer->first);
        EXPECT_EQ(lines(), "{T-cons}");
        run(50);
        EXPECT_EQ(text(), "{T-cons}");
        EXPECT_TRUE(bookCalls().empty());
        quietly([&] { viewer->leave(); });
    }
}

TEST_F(PuzzleDiapoGlTest, TheFirstZoomInTheRightOrientationSpeaksBothLinesAndHoldsTheButtonsUntilTheFirstEnds)
{
    struct Case
    {
        bool digicode;
        // The dialogs book holds the second line already.
        bool inBook;
        const char* second;
        const char* id;
    };
    const Case cases[] = {
        {false, false, "{T-vNot}", "vNot"},
        {true, false, "{T-vVis}", "vVis"},
        {true, true, "{T-vVis}", "vVis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + std::string(c.inBook ? " in the book" : ""));
        context.bookLines.clear();
        if (c.inBook)
            context.bookLines.insert(c.id);
        // reset comes first because it puts state back to 2 and digicode to false. It also sets
        // first again, without which the lines would not be spoken in the second and third case.
        viewer->reset();
        viewer->state = 0;
        viewer->digicode = c.digicode;
        enter();
        ASSERT_TRUE(click(viewer->gui, "redPoint"));
        // The instruction has been dropped: the victory line is at once the current one, with the
        // second waiting behind it.
        EXPECT_EQ(lines(), std::string("{T-vic}|") + c.second);
        EXPECT_EQ(text(), "{T-vic}");
        // The name marks the line whose end gives the buttons back.
        EXPECT_EQ(viewer->notify.current.name, "enableClicks");
        EXPECT_EQ(held(), "11111111");
        EXPECT_TRUE(disabled(timeHandler.gui, "skip"));
        EXPECT_FALSE(viewer->first);
        // Only the second line goes to the book, and not again when it is there already.
        EXPECT_EQ(bookCalls(), c.inBook ? std::vector<std::string>()
                                        : std::vector<std::string>{std::string("addDialog 1 ") + c.id});
        // No voice can play here: each line stays its reading time (2.42 s
        // for the first). The first one's end gives the buttons back, not
        // the skip.
        run(2400);
        EXPECT_EQ(text(), "{T-vic}");
        EXPECT_EQ(held(), "11111111");
        // 2400 ms were short of the 2420; 2440 are past it.
        run(40);
        EXPECT_EQ(text(), c.second);
        EXPECT_EQ(held(), "00000000");
        EXPECT_TRUE(disabled(timeHandler.gui, "skip"));
        // Once the voices are over the subtitle area stays empty.
        hear(viewer->notify);
        EXPECT_EQ(text(), "");
        // The second zoom only shows the zoom.
        ASSERT_TRUE(click(viewer->gui, "zoomLayout"));
        // Emptied so that bookCalls below speaks of the second zoom alone.
        context.calls.clear();
        ASSERT_TRUE(click(viewer->gui, "redPoint"));
        EXPECT_TRUE(shows(viewer->gui, "zoomLayout"));
        EXPECT_EQ(text(), "");
        EXPECT_EQ(held(), "00000000");
        EXPECT_TRUE(bookCalls().empty());
        quietly([&] { viewer->leave(); });
        // The next visit arms the skip again; the lines stay said.
        enter();
        EXPECT_FALSE(disabled(timeHandler.gui, "skip"));
        ASSERT_TRUE(click(viewer->gui, "redPoint"));
        EXPECT_EQ(held(), "00000000");
        quietly([&] { viewer->leave(); });
    }
}

TEST_F(PuzzleDiapoGlTest, QuitWinsInTheRightOrientationOnlyZoomedOrNot)
{
    startScript();
    for (int orientation : {0, 1, 2, 3}) {
        SCOPED_TRACE(orientation);
        // Clears what the orientation before left: the time handler's record, the time played and
        // the script's string of calls all outlast a visit.
        timeHandler.records.clear();
        viewer->playedTime = 0;
        lua.setGlobal("calls", "");
        viewer->state = orientation;
        enter();
        run(3000);
        ASSERT_TRUE(click(viewer->gui, "quit"));
        EXPECT_FALSE(viewer->isRunning());
        EXPECT_EQ(scriptCalls(), orientation == 0 ? "PuzzleDiapoWin;" : "PuzzleDiapoExit;");
        ASSERT_NE(timeHandler.findRecord("PuzzleDiapo"), nullptr);
        EXPECT_EQ(timeHandler.findRecord("PuzzleDiapo")->won, orientation == 0);
        EXPECT_FALSE(timeHandler.findRecord("PuzzleDiapo")->skipped);
        // 3000 ms and the 10 of enter are 3.01 s, counted as 3.
        EXPECT_EQ(viewer->playedTime, 3);
        EXPECT_TRUE(context.inGameFlag);
        // Nothing of the visit speaks on.
        EXPECT_FALSE(viewer->notify.hasPendingLine);
        EXPECT_EQ(viewer->notify.listener, nullptr);
        EXPECT_EQ(viewer->state, orientation);
    }
}

TEST_F(PuzzleDiapoGlTest, TheSkipLeavesUnwonUntilTheVictoryLinesAndNeverAfterThem)
{
    startScript();
    viewer->state = 0;
    enter();
    // This counts as a skip even in the right orientation, where "quit" would have won.
    timeHandler.skipSignal.call();
    EXPECT_FALSE(viewer->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleDiapoSkip;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleDiapo")->skipped);
    EXPECT_FALSE(timeHandler.findRecord("PuzzleDiapo")->won);

    enter();
    ASSERT_TRUE(click(viewer->gui, "redPoint"));
    hear(viewer->notify);
    EXPECT_TRUE(disabled(timeHandler.gui, "skip"));
    // click gives false on a disabled button, so the skip is out of reach even after both lines
    // have ended.
    EXPECT_FALSE(click(timeHandler.gui, "skip"));
    ASSERT_TRUE(click(viewer->gui, "quit"));
    EXPECT_EQ(scriptCalls(), "PuzzleDiapoSkip;PuzzleDiapoWin;");
    // The win is entered in the record although an earlier visit was skipped.
    EXPECT_TRUE(timeHandler.findRecord("PuzzleDiapo")->won);
}

TEST_F(PuzzleDiapoGlTest, MissingTextsAreEmptyLoggedOnceAndNeverLeaveTheButtonsHeld)
{
    struct Case
    {
        const char* what;
        // Appended to the script's values.
        const char* values;
        const char* logged;
        const char* instruction;
        const char* firstLine;
    };
    // An id without a text yields an empty text that still goes through the format, hence "{}".
    // Only the %s of a format is filled in: %n and %d come out as they are written.
    const Case cases[] = {
        {"no victory text", "victory = 'lost'\n", "[PuzzleDiapo] no text for the id \"lost\"", "{T-cons}", "{}"},
        {"no instruction text", "consigne = 'gone'\n", "[PuzzleDiapo] no text for the id \"gone\"", "{}",
         "{T-vic}"},
        // Every line the same empty text: the victory line is the one on
        // screen already, so no end of it comes.
        {"no format", "textFormat = ''\n", "the buttons come back at once", "", ""},
        {"a format of printf's", "textFormat = '<color r=\"1\" g=\"2\" b=\"3\"/>%n%d{%s}'\n", "", "%n%d{T-cons}",
         "%n%d{T-vic}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before enter, so that this visit uses the row's values; reset then sets first
        // again, so that the zoom speaks in this row too.
        writeScript(c.values);
        viewer->reset();
        viewer->state = 0;
        std::string log = enter();
        EXPECT_EQ(text(), c.instruction);
        log += katest::capturedStdout([&] { ASSERT_TRUE(click(viewer->gui, "redPoint")); });
        EXPECT_EQ(text(), c.firstLine);
        // An empty logged means that the row expects no particular message.
        if (*c.logged) {
            const size_t at = log.find(c.logged);
            EXPECT_NE(at, std::string::npos) << log;
            // Searching on from one character further finds a second copy, if there is one. With
            // at equal to npos the sum wraps to 0 and the search covers the whole log.
            EXPECT_EQ(log.find(c.logged, at + 1), std::string::npos) << log;
        }
        log += hear(viewer->notify);
        EXPECT_EQ(held(), "00000000") << log;
        ASSERT_TRUE(click(viewer->gui, "quit"));
        EXPECT_FALSE(viewer->isRunning());
    }
}

TEST_F(PuzzleDiapoGlTest, TheSavedElementKeepsTheOrientationTheDigicodeAndTheSaidLines)
{
    viewer->state = 0;
    enter();
    ASSERT_TRUE(click(viewer->gui, "redPoint"));
    hear(viewer->notify);
    ASSERT_TRUE(click(viewer->gui, "boutonFlipHorizontal"));
    quietly([&] { viewer->leave(); });
    // Fixed here, so that the saved string does not depend on how long the visit lasted.
    viewer->playedTime = 12;
    viewer->digicode = true;
    TiXmlDocument document;
    viewer->save(&document);
    TiXmlPrinter printer;
    document.Accept(&printer);
    // The horizontal flip turned 0 into 3, and the zoom before it cleared first. The order of the
    // attributes is part of the comparison.
    EXPECT_EQ(std::string(printer.CStr()),
              "<PuzzleDiapo playedTime=\"12\" state=\"3\" digicode=\"1\" first=\"0\" />\n");

    struct Case
    {
        const char* element;
        int state;
        bool digicode;
        bool first;
        const char* logged;
    };
    // Numbers other than 0 count as true, as 7 and -2 show. A state of 4 or one that is no number
    // falls back to the new game's 2, while a missing one gives 0. Words for digicode and first
    // leave the new game's values, false and true.
    const Case cases[] = {
        {"<PuzzleDiapo playedTime=\"12\" state=\"3\" digicode=\"1\" first=\"0\"/>", 3, true, false, ""},
        // Without an orientation: the right one, not the new game's.
        {"<PuzzleDiapo playedTime=\"4\"/>", 0, false, true, ""},
        {"<PuzzleDiapo state=\"1\" digicode=\"7\" first=\"-2\"/>", 1, true, true, ""},
        {"<PuzzleDiapo state=\"4\"/>", 2, false, true, "state \"4\" is no orientation"},
        {"<PuzzleDiapo state=\"up\" digicode=\"yes\" first=\"no\"/>", 2, false, true, "digicode \"yes\" is no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Back to the new game's values, so that nothing of the row before can pass for a loaded
        // one.
        viewer->reset();
        TiXmlDocument read;
        read.Parse(c.element);
        const std::string log = katest::capturedStdout([&] { viewer->load(read.RootElement()); });
        EXPECT_EQ(viewer->state, c.state);
        EXPECT_EQ(viewer->digicode, c.digicode);
        EXPECT_EQ(viewer->first, c.first);
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
    // A restored "first" of 0: the lines do not come again.
    TiXmlDocument said;
    said.Parse("<PuzzleDiapo state=\"0\" first=\"0\"/>");
    viewer->load(said.RootElement());
    enter();
    ASSERT_TRUE(click(viewer->gui, "redPoint"));
    // Only the instruction is queued, although the orientation is the right one.
    EXPECT_EQ(lines(), "{T-cons}");
    EXPECT_EQ(held(), "00000000");

    // The new game's values.
    quietly([&] { viewer->leave(); });
    viewer->reset();
    EXPECT_EQ(viewer->state, 2);
    EXPECT_FALSE(viewer->digicode);
    EXPECT_TRUE(viewer->first);
    EXPECT_EQ(viewer->playedTime, 0);
}

} // namespace
