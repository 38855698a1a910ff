// The database terminal on a window of its own. Its lists (Selector)
// dragged through the input manager: the list follows the pointer, stops at
// either end, snaps to the nearest entry; one item cannot move; the
// selection read mid-drag or without items. The terminal: the lists built
// from the script, the search ignored without a criterion, the 41 ticks with
// their marks, the record or message of every kind of key, the victory line
// 0.5 s after the solution and the win once at its end, a victory line
// without text, the help lines, the flicker's range, and nothing of a
// search or a victory left for the next visit.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "PuzzleGlFixture.h"
#include "platform/KaRand.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/Selector.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"
#include "ui/KaTextLayout.h"

namespace {

using katest::quietly;

// The pointer moved, pressed, released as the window reports them.
void moveTo(int x, int y)
{
    KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0);
}
void button(bool down)
{
    KaInputMgr::instance()->setButtonState(down, 0);
}

// A list's first entry place (p).
float place(Selector& selector)
{
    // listPosition is the offset from the opening place as a fraction of the list's height, and
    // 0.5 is the middle. With entries 0.2 apart, entry i is in the middle when this returns 0.5 -
    // 0.2 * i: 0.5 for entry 0, 0.1 for entry 2.
    return selector.listPosition() + 0.5f;
}

// The fallbacks in parentheses let a comparison fail with a readable value instead of reading past
// the array or through a null pointer.
std::string entryText(Selector& selector, unsigned int i)
{
    if (i >= selector.entries.size() || selector.entries[i]->childCount() == 0)
        return "(none)";
    KaTextLayout* text = dynamic_cast<KaTextLayout*>(selector.entries[i]->child(0));
    return text ? text->text().c_str() : "(no text)";
}

// ------------------------------------------------------------- Selector

// A list 0.2 of the window wide and half of it tall (120 pixels: an entry
// is 24), in the middle of the 320 x 240 window.
class SelectorGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // looked for here before the layouts are built on the window.
        if (HasFatalFailure())
            return;
        holder.setSizeType(KaILayout::Percent);
        holder.setPositionType(KaILayout::Percent);
        holder.setSize(KaVector3f32(0.2f, 0.5f, 0.0f));
        holder.setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
        puzzleLayout.addChild(&holder);
        selector.reset(new Selector(context));
        holder.addChild(selector.get());
    }
    // Undoes SetUp in reverse: the list, then the holder, then the base. holder is a plain member
    // that dies before the base part of the fixture, so puzzleLayout must not keep its address.
    void TearDown() override
    {
        selector.reset();
        puzzleLayout.removeChild(&holder);
        PuzzleGlFixture::TearDown();
    }

    // Replaces the whole content of the list, so a test may call it again, with no names for an
    // empty list. "e0" is shown as "[e0]"; the colour tag is not part of the text read back.
    void fill(std::vector<const char*> names)
    {
        KaArray<KaString> items;
        for (const char* name : names)
            items.pushBack(name);
        selector->init("<color r=\"1\" g=\"2\" b=\"3\"/>[%s]");
        selector->setItems(items);
        window->render();
    }
    // Pressed near one edge of the list (60 to 180 on the window) and
    // moved dy window pixels up (down when negative) in two steps, still
    // held.
    void press(int dy)
    {
        // Starting at the edge opposite to the movement leaves room for 110 pixels on the list: up
        // from 175 to 65, or down from 65 to 175.
        const int from = dy >= 0 ? 175 : 65;
        moveTo(160, from);
        button(true);
        // Halving rounds an odd dy (11 gives 5), which loses nothing: the second move goes to from
        // - dy, not a further half.
        moveTo(160, from - dy / 2);
        moveTo(160, from - dy);
    }

    KaLayout holder;
    std::unique_ptr<Selector> selector;
};

TEST_F(SelectorGlTest, EntriesShowTheirLocalisedTextOrThemselvesThroughTheFormat)
{
    // Only "cA" gets a text, so the other two items have to fall back on their own name.
    context.texts.entries.pushBack({"cA", "Anatomy", ""});
    fill({"none", "cA", "plain"});
    ASSERT_EQ(selector->entries.size(), 3u);
    EXPECT_EQ(entryText(*selector, 0), "[none]");
    EXPECT_EQ(entryText(*selector, 1), "[Anatomy]");
    EXPECT_EQ(entryText(*selector, 2), "[plain]");
    // Right after the items: entry 0 in the middle, and selected.
    EXPECT_FLOAT_EQ(place(*selector), 0.5f);
    EXPECT_EQ(selector->selectedItem(), "none");
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(selector->entries[i]->name().c_str()), "textLayout" + std::to_string(i));
}

TEST_F(SelectorGlTest, TheListFollowsThePointerAndSnapsToTheNearestEntry)
{
    fill({"e0", "e1", "e2", "e3", "e4"});
    // The list follows the pointer: moved up by one entry, it brings the
    // next entry to the middle.
    press(24);
    EXPECT_NEAR(place(*selector), 0.3f, 1e-4f);
    button(false);

    struct Case
    {
        // Window pixels up; r = -dy / 120.
        int dy;
        // Five entries allow -0.8 to 0: a drag of 110 would give -0.9167 and stops at -0.8, one of
        // -30 would give 0.25 and stays at 0.
        float r;
        float snapped;
        const char* item;
    };
    // The rows sit on both sides of half an entry, 12 pixels: 11 give 0.46 of a step and fall back
    // to e0, 13 give 0.54 and go on to e1. Likewise 54 are 2.25 steps (e2) and 66 are 2.75 (e3).
    const Case cases[] = {
        {0, 0.0f, 0.5f, "e0"},        {11, -0.0917f, 0.5f, "e0"},   {13, -0.1083f, 0.3f, "e1"},
        {54, -0.45f, 0.1f, "e2"},     {66, -0.55f, -0.1f, "e3"},    {80, -0.6667f, -0.1f, "e3"},
        {95, -0.7917f, -0.3f, "e4"},  {110, -0.8f, -0.3f, "e4"},   {-30, 0.0f, 0.5f, "e0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        // From entry 0 each time.
        press(-110);
        button(false);
        // 110 pixels down exceed the 96 of the whole range (four steps of 24), so the first entry
        // is reached whatever the row before selected.
        ASSERT_FLOAT_EQ(place(*selector), 0.5f);
        press(c.dy);
        EXPECT_NEAR(selector->listPosition(), c.r, 1e-3f);
        // Mid-drag there is no selection.
        EXPECT_EQ(selector->selectedItem(), "");
        button(false);
        EXPECT_NEAR(place(*selector), c.snapped, 1e-5f);
        EXPECT_EQ(selector->selectedItem(), c.item);
        EXPECT_FALSE(selector->pressed);
    }
}

TEST_F(SelectorGlTest, ADragPastEitherEndStopsAtTheFirstOrTheLastEntry)
{
    fill({"e0", "e1", "e2", "e3"});
    press(-110);
    EXPECT_FLOAT_EQ(place(*selector), 0.5f);
    button(false);
    EXPECT_EQ(selector->selectedItem(), "e0");
    // Four entries span three steps (72 pixels): 110 go past the last.
    press(110);
    EXPECT_NEAR(place(*selector), 0.5f - 0.2f * 3, 1e-5f);
    // Back from the end: the list moves at once.
    moveTo(160, 65 + 24);
    // The pointer stood at 65 and comes down 24 pixels. The part of the drag beyond the end was
    // not stored, otherwise the first 38 pixels back would move nothing.
    EXPECT_NEAR(place(*selector), 0.5f - 0.2f * 2, 1e-4f);
    moveTo(160, 61);
    button(false);
    EXPECT_EQ(selector->selectedItem(), "e3");
    // Off the list the drag goes on; the release snaps it.
    press(30);
    EXPECT_TRUE(selector->pressed);
    moveTo(160, 20);
    EXPECT_TRUE(selector->pressed);
    EXPECT_NEAR(place(*selector), 0.5f - 0.2f * 3, 1e-5f);
    button(false);
    EXPECT_FALSE(selector->pressed);
    EXPECT_NEAR(place(*selector), 0.5f - 0.2f * 3, 1e-5f);
}

// The player's drag: the pointer leaves the list, comes back towards it
// and is let go off it; the list followed it all along and snaps there.
TEST_F(SelectorGlTest, TheDragLastsUntilTheReleaseWhereverThePointerGoes)
{
    fill({"e0", "e1", "e2", "e3"});
    press(30);
    EXPECT_NEAR(place(*selector), 0.25f, 1e-4f);
    // 125 pixels on: past the last entry, off the list.
    moveTo(160, 20);
    EXPECT_TRUE(selector->pressed);
    EXPECT_NEAR(place(*selector), 0.5f - 0.2f * 3, 1e-5f);
    // 30 back, still off it: a step and a quarter.
    moveTo(40, 50);
    EXPECT_TRUE(selector->pressed);
    // From the end at -0.6, 30 pixels down add 0.25 and give -0.35, a place of 0.15. The sideways
    // move to x 40 has no part in it.
    EXPECT_NEAR(place(*selector), 0.15f, 1e-4f);
    button(false);
    EXPECT_FALSE(selector->pressed);
    // -0.35 is 1.75 steps, nearer to two than to one, so entry 2 comes to the middle at 0.1.
    EXPECT_NEAR(place(*selector), 0.5f - 0.2f * 2, 1e-5f);
    EXPECT_EQ(selector->selectedItem(), "e2");
}

TEST_F(SelectorGlTest, OneItemCannotMoveAndNoItemsTakeNoDrag)
{
    fill({"only"});
    // Half the height of the list: with a single entry the range has no length, so the drag is
    // stopped at once.
    press(60);
    EXPECT_FLOAT_EQ(place(*selector), 0.5f);
    button(false);
    EXPECT_EQ(selector->selectedItem(), "only");

    fill({});
    EXPECT_EQ(selector->selectedItem(), "");
    press(60);
    // The press is still taken and has to end with the release; only the movement has nothing to
    // act on.
    EXPECT_TRUE(selector->pressed);
    button(false);
    EXPECT_FALSE(selector->pressed);
    EXPECT_EQ(selector->selectedItem(), "");
}

TEST_F(SelectorGlTest, ClearedOrDisabledTheListTakesNoDrag)
{
    fill({"e0", "e1", "e2"});
    // Disabled, the list ignores the press. Otherwise the 30 pixels, 1.25 steps, would have
    // selected e1.
    selector->setState(KaButtonLayout::Disabled);
    press(30);
    button(false);
    EXPECT_FALSE(selector->pressed);
    EXPECT_EQ(selector->selectedItem(), "e0");

    selector->setState(KaButtonLayout::Up);
    selector->clear();
    EXPECT_EQ(selector->entries.size(), 0u);
    EXPECT_EQ(selector->items.size(), 0u);
    EXPECT_EQ(selector->childCount(), 0);
    press(30);
    // Unlike a list filled with no items, a cleared one does not take the press.
    EXPECT_FALSE(selector->pressed);
    button(false);
}

// ------------------------------------------------------------- terminal

// Lists of 0.2 x 0.5 of the window at x 0.2, 0.5, 0.8 (list k's middle at
// window x 64, 160, 256, y 120); "search", "back", "quit" along the bottom.
std::string terminalScript(const std::string& values)
{
    // The two formats use different brackets, so a text shows which one made it: "(A)" in a list,
    // "{T-tB}" in the pop-up. liste2 jumps from 0 to 2, a gap the opening test relies on, and
    // resultVictory has the same value as resultA_B_C.
    std::string script = "skipDelay = '5'\nDataTextFormat = '<color r=\"1\" g=\"2\" b=\"3\"/>(%s)'\n"
                         "textFormat = '<color r=\"1\" g=\"2\" b=\"3\"/>{%s}'\ninitText = 'none'\n"
                         "liste0_0 = 'A'\nliste0_1 = 'A2'\nliste0_2 = 'A3'\nliste1_0 = 'B'\nliste1_1 = 'B2'\n"
                         "liste2_0 = 'C'\nliste2_2 = 'C3'\n"
                         "resultA_C = 'tAC:xAC'\nresultB = 'tB:xB'\nresultA_B_C = 'tABC:xABC'\n"
                         "resultVictory = 'tABC:xABC'\nnoAnswer = 'msgNone'\ntooManyAnswers = 'msgMany'\n"
                         "victory = 'won'\nhelp20sec = 'h20'\nhelp120sec = 'h120'\nhelp140sec = 'h140'\n";
    // Appended after the defaults: in Lua the later assignment to a global wins, so "victory =
    // 'silentVictory'" replaces 'won' and leaves the rest.
    script += values;
    script += "local function list(k)\n"
              "  return KaLayout{name = 'select' .. k, sizeType = Percent, size = {0.2, 0.5},\n"
              "    positionType = Percent, position = {0.2 + k * 0.3, 0.5},\n"
              "    KaSpriteLayout{name = 'selected' .. k, sizeType = Percent, size = {1, 0.2}}}\n"
              "end\n"
              "local function mark(i)\n"
              "  return KaSpriteLayout{name = 'searchInProgress' .. i, visible = false}\n"
              "end\n"
              "local function push(name, x)\n"
              "  return KaButtonLayout{name = name, sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
              "    position = {x, 0.9}}\n"
              "end\n"
              "KaButtonLayout{name = 'PuzzleDataBase', sizeType = Percent, size = {1, 1},\n"
              "  list(0), list(1), list(2), mark(0), mark(1), mark(2), mark(3),\n"
              "  KaSpriteLayout{name = 'pop-up', sizeType = Percent, size = {0.5, 0.2},\n"
              "    KaTextLayout{name = 'pop-upTitle'}, KaTextLayout{name = 'pop-upText'}},\n"
              "  push('search', 0.3), push('back', 0.5), push('quit', 0.7)}\n";
    return script;
}

const int kListX[] = {64, 160, 256};

class PuzzleDataBaseGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript("");
        for (const char* id : {"tAC", "xAC", "tB", "xB", "tABC", "xABC", "msgNone", "msgMany", "won", "h20", "h120",
                               "h140"})
            context.texts.entries.pushBack({id, std::string("T-").append(id).c_str(), ""});
        terminal = make<PuzzleDataBase>();
    }

    void writeScript(const std::string& values)
    {
        katest::writeFile(work + "Puzzles/PuzzleDataBase/PuzzleDataBase.lua", terminalScript(values));
    }
    // Opened, laid out, and its first frame run: its timers count from
    // that frame.
    std::string enter()
    {
        // context.calls gathers over the whole test; emptied here, it holds the calls of the new
        // visit alone.
        context.calls.clear();
        const std::string log = entered([&] { terminal->enter(); });
        run(10);
        return log;
    }
    // List k dragged by that many entries (later entries: positive), the
    // pointer kept on the list (y 60 to 180), 110 pixels at most.
    void pick(int list, int entries)
    {
        // 24 pixels are one entry, a fifth of 120. The movement starts from the entry now in the
        // middle, not from the first.
        int dy = 24 * entries;
        // Keeps the pointer on the list: -10 entries would be -240 pixels and become -110, still
        // more than the 72 that the longest list of the default script, four entries, can move.
        dy = dy > 110 ? 110 : dy < -110 ? -110 : dy;
        const int from = dy >= 0 ? 175 : 65;
        moveTo(kListX[list], from);
        button(true);
        moveTo(kListX[list], from - dy / 2);
        moveTo(kListX[list], from - dy);
        button(false);
    }
    std::string text(const char* name)
    {
        KaITextLayout* layout = terminal->gui.textLayout(name);
        return layout ? layout->text().c_str() : "(none)";
    }
    // False also for a button that does not exist, so EXPECT_FALSE(disabled(...)) does not show
    // that the button is there.
    bool disabled(const char* name)
    {
        KaButtonLayout* b = terminal->gui.buttonLayout(name);
        return b && b->state() == KaButtonLayout::Disabled;
    }
    std::string marks()
    {
        std::string shown;
        for (int i = 0; i < 4; ++i)
            shown += shows(terminal->gui, KaString().format("searchInProgress%d", i).c_str()) ? "1" : "0";
        return shown;
    }
    int markAlpha(int k)
    {
        KaSpriteLayout* mark = terminal->gui.spriteLayout(KaString().format("selected%d", k));
        return mark ? mark->color().a : -1;
    }
    std::vector<std::string> dialogs() const
    {
        std::vector<std::string> lines;
        // Keeps the calls that start with "launchDialog", in their order: rfind from position 0
        // can only match at the beginning.
        for (const std::string& call : context.calls)
            if (call.rfind("launchDialog", 0) == 0)
                lines.push_back(call);
        return lines;
    }
    static std::string line(const char* id)
    {
        return std::string("launchDialog ") + id + " " + id + ".ogg 0 [||] 0";
    }
    // "search" pressed with lists 0 to 2 on these entries, and the 41
    // ticks run.
    void searchFor(int a, int b, int c)
    {
        const int wanted[] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            // pick counts from the current entry, so the list first goes back to its first one. A
            // wanted entry of 0 leaves it on "none".
            pick(k, -10);
            pick(k, wanted[k]);
        }
        ASSERT_TRUE(click(terminal->gui, "search"));
        // 41 ticks of 200 ms are 8200 ms; the 10 more end the call 10 ms after the result has come
        // up.
        run(8210);
    }
    std::string searchLog(int a, int b, int c)
    {
        return katest::capturedStdout([&] { searchFor(a, b, c); });
    }

    PuzzleDataBase* terminal = nullptr;
};

TEST_F(PuzzleDataBaseGlTest, ItOpensWithItsListsBuiltFromTheScriptAndTheBagButtonHidden)
{
    startScript();
    enter();
    ASSERT_TRUE(terminal->isRunning());
    EXPECT_EQ(terminal->name(), "puzzleDataBase");
    EXPECT_EQ(context.calls,
              (std::vector<std::string>{"setInGame 0", "setCursor 2D/arrow6.png", "setInventoryButtonVisible 0"}));
    // The first entry is initText. The third list stops at "C": liste2_1 is not set, so the count
    // ends there and liste2_2, "C3", is not reached.
    const std::vector<std::vector<const char*>> lists = {{"none", "A", "A2", "A3"}, {"none", "B", "B2"},
                                                         {"none", "C"}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Selector& selector = terminal->selectors[k];
        ASSERT_EQ(selector.items.size(), lists[k].size());
        for (unsigned int j = 0; j < lists[k].size(); ++j)
            EXPECT_EQ(selector.items[j], lists[k][j]);
        EXPECT_EQ(entryText(selector, 1), std::string("(") + lists[k][1] + ")");
        // Laid just before its "selected" mark.
        KaLayout* holder = dynamic_cast<KaLayout*>(terminal->gui.layout(KaString().format("select%d", k)));
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->childCount(), 2);
        EXPECT_EQ(holder->child(0), static_cast<KaI3DObject2*>(&selector));
        EXPECT_EQ(terminal->selections[k], "none");
        EXPECT_EQ(selector.state(), KaButtonLayout::Up);
    }
    EXPECT_FALSE(shows(terminal->gui, "pop-up"));
    for (KaTimer* timer : {&terminal->helpTimer, &terminal->searchTimer, &terminal->flickerTimer})
        EXPECT_FALSE(timer->stopped);
    EXPECT_TRUE(terminal->helpTimer.alarmArmed);
    EXPECT_TRUE(terminal->flickerTimer.alarmArmed);
    EXPECT_EQ(terminal->flickerStep, -1);
}

TEST_F(PuzzleDataBaseGlTest, SearchWithEveryListOnItsFirstEntryDoesNothing)
{
    startScript();
    enter();
    ASSERT_TRUE(click(terminal->gui, "search"));
    EXPECT_FALSE(terminal->searchTimer.alarmArmed);
    for (const char* name : {"search", "quit", "back"})
        EXPECT_FALSE(disabled(name)) << name;
    // Longer than the 8200 ms of a search, so one started by mistake would have shown its result.
    run(9000);
    EXPECT_FALSE(shows(terminal->gui, "pop-up"));
    EXPECT_EQ(marks(), "0000");
}

TEST_F(PuzzleDataBaseGlTest, ASearchRuns41TicksWithItsMarksThenShowsTheRecord)
{
    startScript();
    enter();
    pick(1, 1);
    ASSERT_TRUE(click(terminal->gui, "search"));
    // The click copies what the lists show into selections; onVictory later makes the key from
    // these, not from the lists.
    EXPECT_EQ(terminal->selections[1], "B");
    for (const char* name : {"search", "quit"})
        EXPECT_TRUE(disabled(name)) << name;
    for (Selector& selector : terminal->selectors)
        EXPECT_EQ(selector.state(), KaButtonLayout::Disabled);
    // The marks fill over four ticks, the "selected" marks blink every
    // five; "back" stays enabled throughout.
    const char* const fills[] = {"1000", "1100", "1110", "1111"};
    // 190 and then 10 ms put the checks on either side of the tick at 200 ms: an early tick fails
    // the first expectation, a late one the second.
    for (unsigned int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        run(190);
        EXPECT_EQ(terminal->searchTicks, n);
        run(10);
        EXPECT_EQ(terminal->searchTicks, n + 1);
        EXPECT_EQ(marks(), fills[n % 4]);
        // Ticks 1 to 4 give 0 and so 125, ticks 5 to 9 give 1 and 255, ticks 10 to 14 give 2 and
        // 125 again.
        const int alpha = ((n + 1) / 5) % 2 == 1 ? 255 : 125;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(markAlpha(k), alpha);
        EXPECT_FALSE(disabled("back"));
        EXPECT_FALSE(shows(terminal->gui, "pop-up"));
    }
    run(190);
    EXPECT_FALSE(shows(terminal->gui, "pop-up"));
    const std::string log = run(10);
    EXPECT_TRUE(shows(terminal->gui, "pop-up"));
    EXPECT_EQ(marks(), "0000");
    // Tick 40 left the marks at 125 (40 / 5 is even), so the end has to set them back.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(markAlpha(k), 255);
    EXPECT_NE(log.find("[PuzzleDataBase] onVictory - title: tB - text: xB"), std::string::npos) << log;
    // resultB is "tB:xB": the part before the colon is the title's id, the part after it the
    // text's id, and both texts go through textFormat.
    EXPECT_EQ(text("pop-upTitle"), "{T-tB}");
    EXPECT_EQ(text("pop-upText"), "{T-xB}");
    EXPECT_FALSE(terminal->searchTimer.alarmArmed);
    // Not the solution: "back" reopens the search.
    EXPECT_FALSE(disabled("back"));
    EXPECT_TRUE(disabled("search"));
    ASSERT_TRUE(click(terminal->gui, "back"));
    EXPECT_FALSE(shows(terminal->gui, "pop-up"));
    for (const char* name : {"search", "quit"})
        EXPECT_FALSE(disabled(name)) << name;
    EXPECT_EQ(terminal->selectors[0].state(), KaButtonLayout::Up);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(PuzzleDataBaseGlTest, BackDuringASearchReopensTheListsAndANewSearchCountsFromZero)
{
    startScript();
    enter();
    pick(0, 1);
    ASSERT_TRUE(click(terminal->gui, "search"));
    run(2000);
    EXPECT_EQ(terminal->searchTicks, 10u);
    ASSERT_TRUE(click(terminal->gui, "back"));
    EXPECT_FALSE(disabled("search"));
    // The ticks go on.
    run(200);
    EXPECT_EQ(terminal->searchTicks, 11u);
    pick(2, 1);
    ASSERT_TRUE(click(terminal->gui, "search"));
    // The count starts again with the click. Carried on from 11, the result would come after 30
    // ticks, 6000 ms, instead of the full 8200 measured next.
    EXPECT_EQ(terminal->searchTicks, 0u);
    run(8190);
    EXPECT_FALSE(shows(terminal->gui, "pop-up"));
    run(10);
    EXPECT_TRUE(shows(terminal->gui, "pop-up"));
    EXPECT_EQ(text("pop-upTitle"), "{T-tAC}");
}

TEST_F(PuzzleDataBaseGlTest, TheKeyJoinsTheChosenCriteriaInListOrder)
{
    startScript();
    enter();
    // A list on "none" is left out of the key: A, none, C looks up resultA_C. Without a record,
    // three chosen lists give noAnswer here, while A alone or A2 with C give tooManyAnswers. A, B,
    // C wins, its record being the value of resultVictory. The order of the rows matters, since a
    // message has to follow a record to clear its title.
    struct Case
    {
        const char* a;
        const char* b;
        const char* c;
        bool won;
        const char* title;
        const char* text;
    };
    // A message clears the title the record before left.
    const Case cases[] = {
        {"A", "none", "C", false, "{T-tAC}", "{T-xAC}"},
        {"none", "B", "none", false, "{T-tB}", "{T-xB}"},
        {"A2", "B2", "C3", false, "", "{T-msgNone}"},
        {"A", "none", "none", false, "", "{T-msgMany}"},
        {"none", "B", "none", false, "{T-tB}", "{T-xB}"},
        {"A2", "none", "C", false, "", "{T-msgMany}"},
        {"A", "B", "C", true, "{T-tABC}", "{T-xABC}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.b + c.c);
        // Set directly instead of by dragging, which also allows C3, an entry the third list does
        // not hold.
        terminal->selections[0] = c.a;
        terminal->selections[1] = c.b;
        terminal->selections[2] = c.c;
        bool won = false;
        quietly([&] { won = terminal->onVictory(); });
        EXPECT_EQ(won, c.won);
        EXPECT_EQ(text("pop-upTitle"), c.title);
        EXPECT_EQ(text("pop-upText"), c.text);
    }
}

TEST_F(PuzzleDataBaseGlTest, BrokenRecordsAndMissingTextsShowEmptyTextsAndAreLogged)
{
    // Three overrides: a record without a colon, a record whose two ids have no text, and a format
    // that is a number. With that format the texts appear bare, without the braces.
    writeScript("resultA = 'tAC'\nresultB = 'unknownTitle:unknownText'\ntextFormat = 5\n");
    startScript();
    enter();
    struct Case
    {
        const char* a;
        const char* b;
        const char* title;
        const char* text;
        const char* log;
    };
    const Case cases[] = {
        {"A", "none", "T-tAC", "", "resultA \"tAC\" has no \":\""},
        {"none", "B", "", "", "no text for the id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        terminal->selections[0] = c.a;
        terminal->selections[1] = c.b;
        terminal->selections[2] = "none";
        const std::string log = katest::capturedStdout([&] { EXPECT_FALSE(terminal->onVictory()); });
        EXPECT_EQ(text("pop-upTitle"), c.title);
        EXPECT_EQ(text("pop-upText"), c.text);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST_F(PuzzleDataBaseGlTest, TheSolutionPlaysTheVictoryLineAndItsEndWinsOnce)
{
    startScript();
    enter();
    // Time before the search, for playedTime below: 3000 + 8210 + 490 ms are 11.7 s, counted as 11
    // whole seconds.
    run(3000);
    searchFor(1, 1, 1);
    ASSERT_TRUE(shows(terminal->gui, "pop-up"));
    EXPECT_TRUE(disabled("back"));
    EXPECT_TRUE(disabled("search"));
    EXPECT_TRUE(disabled("quit"));
    EXPECT_FALSE(terminal->helpTimer.alarmArmed);
    // The skip stays available.
    ASSERT_NE(timeHandler.gui.buttonLayout("skip"), nullptr);
    EXPECT_NE(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    // The pop-up came 10 ms ago: the line 0.5 s after it.
    run(480);
    EXPECT_TRUE(dialogs().empty());
    // 490 ms after the pop-up nothing has been said; these 10 complete the 500.
    run(10);
    EXPECT_EQ(dialogs(), std::vector<std::string>{line("won")});
    EXPECT_EQ(scriptCalls(), "");
    // Another line's end is not the victory's.
    context.lineFinished.call(KaString("h20"));
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_TRUE(disabled("back"));
    katest::capturedStdout([&] { context.lineFinished.call(KaString("won")); });
    EXPECT_EQ(scriptCalls(), "PuzzleDataBaseWin;");
    EXPECT_TRUE(terminal->isRunning());
    EXPECT_FALSE(disabled("back"));
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleDataBase");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->won);
    EXPECT_EQ(terminal->playedTime, 11);

    // Found again: the line again, no second win.
    ASSERT_TRUE(click(terminal->gui, "back"));
    context.calls.clear();
    searchFor(1, 1, 1);
    run(500);
    EXPECT_EQ(dialogs(), std::vector<std::string>{line("won")});
    katest::capturedStdout([&] { context.lineFinished.call(KaString("won")); });
    // scriptCalls adds up over the test, so the same string as before means that no second win was
    // called.
    EXPECT_EQ(scriptCalls(), "PuzzleDataBaseWin;");
    EXPECT_FALSE(disabled("back"));
    // "quit" comes back with "back"; it leaves, and a line's end then
    // changes nothing.
    EXPECT_TRUE(disabled("quit"));
    ASSERT_TRUE(click(terminal->gui, "back"));
    ASSERT_TRUE(click(terminal->gui, "quit"));
    EXPECT_EQ(scriptCalls(), "PuzzleDataBaseWin;PuzzleDataBaseExit;");
    context.lineFinished.call(KaString("won"));
    EXPECT_EQ(scriptCalls(), "PuzzleDataBaseWin;PuzzleDataBaseExit;");
}

TEST_F(PuzzleDataBaseGlTest, AVictoryLineWithoutTextEndsAtOnce)
{
    writeScript("victory = 'silentVictory'\n");
    startScript();
    enter();
    searchFor(1, 1, 1);
    // The line is due after the 0.5 s but has no text to speak, so no end of it would be
    // signalled. The win has to come at once, or "back" would stay disabled.
    const std::string log = run(500);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_NE(log.find("silentVictory"), std::string::npos) << log;
    EXPECT_EQ(scriptCalls(), "PuzzleDataBaseWin;");
    EXPECT_FALSE(disabled("back"));
    ASSERT_TRUE(click(terminal->gui, "back"));
    EXPECT_FALSE(disabled("quit"));
}

TEST_F(PuzzleDataBaseGlTest, HelpLinesComeAt20And120And140SecondsUntilTheSolution)
{
    startScript();
    enter();
    run(19990);
    EXPECT_TRUE(dialogs().empty());
    run(10);
    EXPECT_EQ(dialogs(), std::vector<std::string>{line("h20")});
    EXPECT_EQ(terminal->helpStage, 1);
    // jump counts in microseconds: 99.99 s bring the time from 20 to 119.99 s, just short of the
    // second line.
    jump(99990000);
    EXPECT_EQ(dialogs().size(), 1u);
    run(10);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{line("h20"), line("h120")}));
    // A search does not hold them back.
    pick(0, 1);
    ASSERT_TRUE(click(terminal->gui, "search"));
    run(19000);
    run(1000);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{line("h20"), line("h120"), line("h140")}));
    EXPECT_EQ(terminal->helpStage, 3);
    EXPECT_FALSE(terminal->helpTimer.alarmArmed);

    // The next visit starts them again; the solution stops them.
    quietly([&] { terminal->leave(); });
    enter();
    EXPECT_EQ(terminal->helpStage, 0);
    searchFor(1, 1, 1);
    run(500);
    EXPECT_EQ(dialogs(), std::vector<std::string>{line("won")});
    // 200 s more pass all three help times; with the alarm still armed a line would now appear.
    jump(200000000);
    run(10);
    EXPECT_EQ(dialogs(), std::vector<std::string>{line("won")});
}

TEST_F(PuzzleDataBaseGlTest, AQuitDuringASearchOrASkipInTheVictoryDelayLeavesNothingForTheNextVisit)
{
    startScript();
    struct Case
    {
        const char* when;
        int after;
        // "back" then "quit" while the ticks go on; else the skip (every
        // button is off in the victory delay).
        bool quits;
        const char* call;
    };
    // A search ends at 8200 ms and its victory line comes at 8700: 2000 falls among the ticks,
    // 8400 between the result and the line.
    const Case cases[] = {{"during the search", 2000, true, "PuzzleDataBaseExit;"},
                          {"within the victory delay", 8400, false, "PuzzleDataBaseSkip;"}};
    std::string calls;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        enter();
        // One entry on from the first makes A, B, C, the solution. In the second case that holds
        // only because enter puts the lists back on "none".
        for (int k = 0; k < 3; ++k)
            pick(k, 1);
        ASSERT_TRUE(click(terminal->gui, "search"));
        run(c.after);
        if (c.quits) {
            ASSERT_TRUE(click(terminal->gui, "back"));
            ASSERT_TRUE(click(terminal->gui, "quit"));
        } else {
            EXPECT_TRUE(disabled("back"));
            EXPECT_TRUE(terminal->victoryTimer.alarmArmed);
            timeHandler.skipSignal.call();
        }
        calls += c.call;
        EXPECT_EQ(scriptCalls(), calls);
        EXPECT_FALSE(terminal->isRunning());
        // The distance to the end is 2 when exactly one call follows the one looked for; were it
        // absent, find would give end and the distance 0.
        EXPECT_EQ(context.calls.end() - std::find(context.calls.begin(), context.calls.end(),
                                                  "setInventoryButtonVisible 1"),
                  2) << "the bag's button back, then the in-game flag";
        // An alarm left armed could fire in the next visit. The 9 s run there outlast the search
        // and the victory delay together.
        for (KaTimer* timer : {&terminal->helpTimer, &terminal->searchTimer, &terminal->flickerTimer,
                               &terminal->victoryTimer})
            EXPECT_FALSE(timer->alarmArmed);
        enter();
        run(9000);
        EXPECT_FALSE(shows(terminal->gui, "pop-up"));
        EXPECT_EQ(marks(), "0000");
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(scriptCalls(), calls);
        quietly([&] { terminal->leave(); });
    }
    EXPECT_EQ(timeHandler.tries("PuzzleDataBase"), 4);
    EXPECT_TRUE(timeHandler.findRecord("PuzzleDataBase")->skipped);
    EXPECT_FALSE(timeHandler.findRecord("PuzzleDataBase")->won);
}

TEST_F(PuzzleDataBaseGlTest, TheScreenFlickersWithin220And255Every30To50Milliseconds)
{
    startScript();
    for (unsigned int seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        kaSrand(seed);
        enter();
        int lowest = 255;
        int highest = 0;
        int flickers = 0;
        // 2000 steps of 10 ms are 20 s. Flickers the full 50 ms apart would number 400, which is
        // where the lower bound below comes from.
        for (int frame = 0; frame < 2000; ++frame) {
            // A changed alarm time means that the alarm went off in this step and was armed anew.
            const int64_t before = terminal->flickerTimer.alarmTime;
            run(10);
            if (terminal->flickerTimer.alarmTime == before)
                continue;
            ++flickers;
            const int64_t delay = terminal->flickerTimer.alarmTime - int64_t(terminal->flickerTimer.timeElapsed());
            EXPECT_GE(delay, 30000);
            EXPECT_LE(delay, 50000);
            const int alpha = terminal->color().a;
            lowest = std::min(lowest, alpha);
            highest = std::max(highest, alpha);
        }
        EXPECT_GE(lowest, 220);
        EXPECT_LE(highest, 255);
        // It goes down and comes back.
        EXPECT_LT(lowest, 235);
        // This bound and the one before it are needed because an alpha stuck at one value would
        // satisfy the range alone.
        EXPECT_GT(highest, 245);
        EXPECT_GT(flickers, 400);
        quietly([&] { terminal->leave(); });
    }
}

TEST_F(PuzzleDataBaseGlTest, ANewGameClearsTheCounters)
{
    startScript();
    enter();
    run(20000);
    pick(0, 1);
    ASSERT_TRUE(click(terminal->gui, "search"));
    run(400);
    ASSERT_TRUE(click(terminal->gui, "back"));
    quietly([&] { ASSERT_TRUE(click(terminal->gui, "quit")); });
    EXPECT_EQ(scriptCalls(), "PuzzleDataBaseExit;");
    // Leaving the terminal keeps the counters; reset is what clears them for a new game.
    EXPECT_EQ(terminal->helpStage, 1);
    EXPECT_EQ(terminal->searchTicks, 2u);
    EXPECT_GT(terminal->playedTime, 0);
    terminal->reset();
    EXPECT_EQ(terminal->helpStage, 0);
    EXPECT_EQ(terminal->searchTicks, 0u);
    EXPECT_EQ(terminal->playedTime, 0);
}

} // namespace
