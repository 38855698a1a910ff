// The archive's database terminal played on the demo as a player plays it,
// from the library's archive door: "search" with every list on "(any)"
// does nothing; the lists dragged to the ledger's ferryman, 1887 and river,
// "search" runs its 41 ticks of 200 ms (the marks filling, the middle bands
// blinking, "back" at hand), the record shows on an opaque pop-up while the
// screen flickers, and half a second later the
// victory line plays through the dialog presenter; its end finds the record
// once and opens the records room. Found again, the line plays again
// without a second find. The hints come 20, 120 and 140 s after the start,
// none once the record is found; a quit in the middle of a search leaves
// nothing of it for the next visit; the skip opens the records room too.
// The saved game keeps the terminal's time record and no element of its
// own.
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleDataBase.h"

namespace {

// The ledger's record: the entries of the three lists, from "(any)" at 0.
const int kSolution[] = {3, 3, 1};

class DemoDataBaseGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleDataBase& terminal() { return warp().puzzle<PuzzleDataBase>(); }

    void writeProfileFiles() override { writeCasualOptions(); }

    // From the hall into the library, then through its archive door.
    void toArchive()
    {
        ASSERT_TRUE(walkInto("Library"));
        ASSERT_TRUE(player->clickObject("archive"));
        ASSERT_TRUE(arrivedIn("3D/Archive.wp"));
    }
    void openTerminal() { openPuzzle(terminal(), Through::Object, "terminal", "search"); }
    KaLayout* widget(const char* name) { return dynamic_cast<KaLayout*>(terminal().gui.layout(name)); }
    bool enabled(const char* name)
    {
        KaButtonLayout* button = terminal().gui.buttonLayout(name);
        return button && button->state() != KaButtonLayout::Disabled;
    }
    // List k dragged down to its first entry, then up by that many entries
    // (a fifth of the list's frame each), the pointer kept on the frame.
    void pick(int list, int entry)
    {
        KaLayout* frame = widget(KaString().format("select%d", list).c_str());
        ASSERT_NE(frame, nullptr);
        player->drag(player->pointIn(frame, 0.5f, 0.04f), player->pointIn(frame, 0.5f, 0.96f));
        const KaVector2s32 from = player->pointIn(frame, 0.5f, 0.96f);
        player->drag(from, player->pointIn(frame, 0.5f, 0.96f - 0.2f * float(entry)));
        ASSERT_TRUE(game->step());
    }
    void pickSolution()
    {
        for (int k = 0; k < 3; ++k)
            ASSERT_NO_FATAL_FAILURE(pick(k, kSolution[k]));
    }
    int count(const std::string& text, size_t from = 0)
    {
        int n = 0;
        const std::string log = game->log();
        for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    bool heard(const std::string& line, size_t from)
    {
        return game->log().find("[Archive] line " + line + " over\n", from) != std::string::npos;
    }
    size_t logSize() { return game->log().size(); }
    // The terminal's time record in the saved game "0.xml", written now;
    // "(none)" without one.
    std::string savedRecord()
    {
        savedElement("PuzzleTimeHandler");
        const std::string save = game->saveFile("Profile1/0.xml");
        const size_t at = save.find("<Puzzle name=\"PuzzleDataBase\"");
        return at == std::string::npos ? "(none)" : save.substr(at, save.find('>', at) + 1 - at);
    }
};

TEST_F(DemoDataBaseGlTest, TheLedgersRecordIsFoundOnceAndOpensTheRecordsRoom)
{
    ASSERT_NO_FATAL_FAILURE(toArchive());
    EXPECT_FALSE(global("recordsOpen"));
    ASSERT_NO_FATAL_FAILURE(openTerminal());
    EXPECT_FALSE(game->shows("inventoryButton"));

    // Nothing chosen: nothing searched.
    ASSERT_TRUE(player->click(widget("search")));
    ASSERT_TRUE(game->run(9000000, 100000));
    EXPECT_FALSE(game->shows("pop-up"));
    EXPECT_TRUE(enabled("search"));
    EXPECT_FALSE(game->shows("searchInProgress0"));

    ASSERT_NO_FATAL_FAILURE(pickSolution());
    EXPECT_EQ(terminal().selectors[0].selectedItem(), "db.who.ferryman");
    EXPECT_EQ(terminal().selectors[1].selectedItem(), "db.when.1887");
    EXPECT_EQ(terminal().selectors[2].selectedItem(), "db.where.river");
    ASSERT_TRUE(player->click(widget("search")));
    const int64_t pressed = game->time();
    EXPECT_FALSE(enabled("search"));
    EXPECT_FALSE(enabled("quit"));
    // The ticks: marks filling four by four, the bands blinking every five,
    // "back" at hand all along.
    bool dimmed = false, bright = false;
    unsigned int lastTick = 0;
    ASSERT_TRUE(game->until([&] {
        if (game->shows("pop-up"))
            return true;
        const unsigned int tick = terminal().searchTicks;
        EXPECT_GE(tick, lastTick);
        lastTick = tick;
        if (tick > 0 && tick < 40) {
            EXPECT_TRUE(game->shows("searchInProgress0")) << tick;
            EXPECT_EQ(game->shows("searchInProgress3"), (tick - 1) % 4 == 3) << tick;
        }
        KaSpriteLayout* band = terminal().gui.spriteLayout("selected1");
        if (band && tick > 0 && tick < 40) {
            dimmed = dimmed || band->color().a == 125;
            bright = bright || band->color().a == 255;
        }
        EXPECT_TRUE(enabled("back"));
        return false;
    }, 12000000));
    // 8.2 s from the press, to a frame or two.
    const int64_t searched = game->time() - pressed;
    EXPECT_GE(searched, 8200000 - 3 * katest::GameHarness::kFrame);
    EXPECT_LE(searched, 8200000 + 3 * katest::GameHarness::kFrame);
    EXPECT_TRUE(dimmed && bright);
    EXPECT_FALSE(game->shows("searchInProgress0"));
    EXPECT_NE(katest::plainText(terminal().gui.textLayout("pop-upTitle")->text().c_str()).find("1887"),
              std::string::npos);
    // The screen at its flicker's faintest: the record's pop-up keeps its
    // own dark green, nothing of the view through it.
    KaColor faint = terminal().color();
    faint.a = 220;
    terminal().setColor(faint);
    ASSERT_TRUE(game->step());
    const KaVector2s32 inPopup = player->pointIn(widget("pop-up"), 0.05f, 0.5f);
    const uint32_t popupInk = game->pixel(inPopup.x, inPopup.y);
    EXPECT_NEAR(int(popupInk >> 24), 8, 1);
    EXPECT_NEAR(int((popupInk >> 16) & 0xFF), 30, 1);
    EXPECT_NEAR(int((popupInk >> 8) & 0xFF), 10, 1);

    // Half a second later the line; its end finds the record.
    size_t before = logSize();
    const size_t found = before;
    EXPECT_FALSE(enabled("back"));
    const std::string queued = "[Dialog2] pushDialog - id: db.victory\n";
    ASSERT_TRUE(game->run(400000));
    EXPECT_EQ(game->log().find(queued, before), std::string::npos);
    ASSERT_TRUE(game->until([&] { return game->log().find(queued, before) != std::string::npos; }, 300000));
    ASSERT_TRUE(game->until([&] { return heard("db.victory", before); }, 20000000));
    EXPECT_EQ(count("[Archive] the record is found, tries 1\n"), 1);
    EXPECT_TRUE(terminal().isRunning());
    EXPECT_TRUE(enabled("back"));
    EXPECT_TRUE(global("recordsOpen"));

    // Found again: the line again, no second find; no hint comes after.
    ASSERT_TRUE(player->click(widget("back")));
    EXPECT_FALSE(game->shows("pop-up"));
    ASSERT_TRUE(player->click(widget("search")));
    before = logSize();
    ASSERT_TRUE(game->until([&] { return heard("db.victory", before); }, 30000000));
    EXPECT_EQ(count("[Archive] the record is found"), 1);
    ASSERT_TRUE(game->run(12000000, 100000));
    EXPECT_EQ(count("[Dialog2] pushDialog - id: db.help", found), 0);

    ASSERT_TRUE(player->click(widget("back")));
    ASSERT_TRUE(player->click(widget("quit")));
    EXPECT_FALSE(terminal().isRunning());
    EXPECT_EQ(count("[Archive] the terminal is left\n"), 1);
    EXPECT_TRUE(game->shows("inventoryButton"));
    // Its time record, won, and no element of its own.
    EXPECT_NE(savedRecord().find("try=\"1\" skip=\"0\" win=\"1\""), std::string::npos) << savedRecord();
    EXPECT_EQ(savedElement("PuzzleDataBase"), "(none)");

    ASSERT_TRUE(player->clickObject("records"));
    ASSERT_TRUE(arrivedIn("3D/Records.wp"));
}

TEST_F(DemoDataBaseGlTest, HintsComeAt20And120And140SecondsAndAQuitInASearchLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(toArchive());
    ASSERT_NO_FATAL_FAILURE(openTerminal());
    const size_t opened = logSize();
    const int64_t start = game->time();
    struct Hint
    {
        const char* line;
        int64_t at;
    };
    const Hint hints[] = {{"db.help20", 20000000}, {"db.help120", 120000000}, {"db.help140", 140000000}};
    for (const Hint& hint : hints) {
        SCOPED_TRACE(hint.line);
        ASSERT_TRUE(game->run(hint.at - 300000 - (game->time() - start), 100000));
        EXPECT_NE(warp().dialog.current.id, hint.line);
        ASSERT_TRUE(game->until([&] { return warp().dialog.current.id == hint.line; }, 600000));
        ASSERT_TRUE(game->until([&] { return heard(hint.line, opened); }, 10000000));
    }
    // A search half done, then "back" and "quit".
    ASSERT_NO_FATAL_FAILURE(pick(0, 2));
    ASSERT_TRUE(player->click(widget("search")));
    ASSERT_TRUE(game->run(2000000));
    EXPECT_TRUE(game->shows("searchInProgress0"));
    ASSERT_TRUE(player->click(widget("back")));
    ASSERT_TRUE(player->click(widget("quit")));
    EXPECT_EQ(count("[Archive] the terminal is left\n"), 1);
    // The next visit: no search goes on, no pop-up comes.
    ASSERT_NO_FATAL_FAILURE(openTerminal());
    ASSERT_TRUE(game->run(9000000, 100000));
    EXPECT_FALSE(game->shows("pop-up"));
    EXPECT_FALSE(game->shows("searchInProgress0"));
    EXPECT_TRUE(enabled("search"));
    EXPECT_EQ(terminal().searchTicks, 0u);
}

TEST_F(DemoDataBaseGlTest, TheSkipOpensTheRecordsRoomAllTheSame)
{
    ASSERT_NO_FATAL_FAILURE(toArchive());
    ASSERT_NO_FATAL_FAILURE(openTerminal());
    ASSERT_TRUE(skipPuzzle());
    ASSERT_TRUE(game->until([&] { return !terminal().isRunning() && warp().inGame; }));
    EXPECT_EQ(count("[Archive] the search is skipped\n"), 1);
    EXPECT_EQ(count("[Archive] the record is found"), 0);
    EXPECT_TRUE(global("recordsOpen"));
    EXPECT_NE(savedRecord().find("skip=\"1\" win=\"0\""), std::string::npos) << savedRecord();
    EXPECT_EQ(savedElement("PuzzleDataBase"), "(none)");
    ASSERT_TRUE(player->clickObject("records"));
    ASSERT_TRUE(arrivedIn("3D/Records.wp"));
}

} // namespace
