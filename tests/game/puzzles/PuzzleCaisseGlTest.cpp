// The crate on a window of its own: the line signatures, one tile flipped
// per click, the indicators lit by matching lines, the victory that keeps
// "quit" and lets "block" catch the clicks, the win 2 s later with the
// variant, a quit in the delay that never wins, the states kept between
// visits and in the saved element, and scripts or saves that do not fit
// the board of 25.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleCaisse.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;
using Signature = PuzzleCaisse::LineSignature;

// Variant 0: a diagonal; variant 1: the top row's 0,1,1,0,1 and a column.
const char* const kSolution0 = "1-0-0-0-0-0-1-0-0-0-0-0-1-0-0-0-0-0-1-0-0-0-0-0-1";
// Tiles 1, 2, 4, 9 and 14 are down. Row 0 then reads 0,1,1,0,1 and column 4 is down in rows 0 to
// 2, so tile 4 counts in both lines.
const char* const kSolution1 = "0-1-1-0-1-0-0-0-0-1-0-0-0-0-1-0-0-0-0-0-0-0-0-0-0";
const char* const kEmpty = "0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0";

// Takes the slot count and the second solution as arguments, so a test can write a board that does
// not fit. In the Lua part each table.unpack() stands last in its constructor, because elsewhere
// it would give only its first value.
std::string crateScript(int slots, const std::string& solution1)
{
    std::string script = "TileUp = 'Crate/up.png'\nTileDown = 'Crate/down.png'\n"
                         "Background0 = 'Crate/room0.png'\nBackground1 = 'Crate/room1.png'\n"
                         "soundClick = 'Crate/click.ogg'\nindicatorUp = 'Crate/up-lamp.png'\n"
                         "indicatorSide = 'Crate/side-lamp.png'\nskipDelay = '5'\n";
    script += std::string("Solution0 = '") + kSolution0 + "'\nSolution1 = '" + solution1 + "'\n";
    // Slots are numbered row by row: tile 7 is column 2 of row 1 and stands at (0.45, 0.35). The
    // indicators are named by variant, side, line k and place m, where "Up" with k is a column and
    // "Side" with k is a row, such as "indic1Side0-2".
    script += "local slots = {}\n"
              "for n = 0, " + std::to_string(slots - 1) + " do\n"
              "  slots[#slots + 1] = KaLayout{name = 'tile' .. n, sizeType = Percent, size = {0.1, 0.1},\n"
              "    positionType = Percent, position = {0.25 + (n % 5) * 0.1, 0.25 + math.floor(n / 5) * 0.1}}\n"
              "end\n"
              "local function lamps(v)\n"
              "  local l = {}\n"
              "  for k = 0, 4 do for m = 0, 4 do\n"
              "    l[#l + 1] = KaSpriteLayout{name = 'indic' .. v .. 'Up' .. k .. '-' .. m, visible = false}\n"
              "    l[#l + 1] = KaSpriteLayout{name = 'indic' .. v .. 'Side' .. k .. '-' .. m, visible = false}\n"
              "  end end\n"
              "  return KaLayout{name = 'indicators' .. v, visible = false, table.unpack(l)}\n"
              "end\n"
              "KaLayout{name = 'PuzzleCaisse', sizeType = Percent, size = {1, 1},\n"
              "  KaSpriteLayout{name = 'background'},\n"
              "  KaLayout{name = 'board', sizeType = Percent, size = {1, 1}, table.unpack(slots)},\n"
              "  lamps(0), lamps(1),\n"
              "  KaButtonLayout{name = 'block', sizeType = Percent, size = {1, 1}},\n"
              "  KaSpriteLayout{name = 'arrowsUp'}, KaSpriteLayout{name = 'arrowsDown', visible = false},\n"
              "  KaSpriteLayout{name = 'sanglesUp'}, KaSpriteLayout{name = 'sanglesDown', visible = false},\n"
              "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}}}\n";
    return script;
}

// The end functions record their argument.
const char* const kCrateCalls = "calls = ''\n"
                                "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "  _G['PuzzleCaisse' .. o] = function(v)\n"
                                "    calls = calls .. o .. '(' .. tostring(v) .. ');'\n"
                                "  end\n"
                                "end\n";

// Cuts a board text into one token per tile, in slot order. The length is not checked, so short
// texts give short arrays.
KaArray<KaString> tokens(const char* board)
{
    return KaString(board).split("-");
}

// Drives the crate through its tiles' signals and reads it back through the board text, the
// indicators' sprites and the recorded script calls.
class PuzzleCaisseGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript(25, kSolution1);
        // This suite defines its own end functions in place of startScript(), because the recorded
        // calls must carry the variant, as in "Win(1);". They are defined before the state is
        // attached to the context.
        lua.create();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kCrateCalls), 0);
        context.script.attachToContext(&lua);
        crate = make<PuzzleCaisse>();
    }
    void TearDown() override
    {
        // The puzzle comes down first. The sound update after it lets the manager drop the sounds
        // the test left behind, before the base fixture closes.
        takeDown();
        quietly([] { KaSoundManager::instance()->update(); });
        PuzzleGlFixture::TearDown();
    }

    void writeScript(int slots, const std::string& solution1)
    {
        katest::writeFile(work + "Puzzles/PuzzleCaisse/PuzzleCaisse.lua", crateScript(slots, solution1));
    }
    std::string enter(int v)
    {
        // Returns what the crate logged while it opened, which the tests on ill-fitting scripts
        // and saves search.
        return entered([&] { crate->enter(v); });
    }
    // A player's click on tile n.
    void flip(int n)
    {
        // The cast turns a negative index into a huge one, so both ends are checked at once. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_LT(unsigned(n), crate->tiles.size());
        PuzzleCaisseTile* tile = crate->tiles[n];
        ASSERT_TRUE(tile->isEnabled());
        // The tile's own signal is raised, so neither the pointer nor the "block" button on top
        // takes part. That is why the enabled state is checked first.
        quietly([&] { tile->onValidatedSignal.call(); });
    }
    // Clicks every tile the board string has down.
    void lay(const char* board)
    {
        // It flips and does not set, so the result equals the text only if those tiles were up
        // before. A short text such as "1-1-0-1-0" touches row 0 alone.
        const KaArray<KaString> t = tokens(board);
        for (unsigned int n = 0; n < t.size(); ++n)
            if (t[n] == "1")
                flip(int(n));
    }
    bool lit(int v, const char* side, int k, int m)
    {
        // The name is built as in the script: v = 1, "Side", k = 0, m = 2 gives "indic1Side0-2". A
        // missing sprite counts as dark.
        KaSpriteLayout* sprite = crate->gui.spriteLayout(KaString().format("indic%d%s%d-%d", v, side, k, m));
        return sprite && sprite->visible();
    }
    std::string lampPicture(int v, const char* side, int k, int m)
    {
        KaSpriteLayout* sprite = crate->gui.spriteLayout(KaString().format("indic%d%s%d-%d", v, side, k, m));
        // An empty path means that no picture was ever loaded, while "(none)" means that the
        // script has no such sprite.
        return sprite ? sprite->surface->path().c_str() : "(none)";
    }
    static int clicks()
    {
        // Counts the click sounds the manager still holds, whatever started them, so a test has to
        // compare with a count taken beforehand.
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == "Crate/click.ogg" ? 1 : 0;
        return n;
    }
    std::string board() const { return crate->boardText().c_str(); }

    PuzzleCaisse* crate = nullptr;
};

TEST(PuzzleCaisseSignature, CountsDownTokensJoinedAlongTheLineOrAlone)
{
    struct Case
    {
        const char* what;
        const char* board;
        int k;
        bool column;
        Signature expected;
    };
    // "count" is the number of "1" in the line, "joined" those with a "1" beside them along it,
    // "single" those with none. 0,1,1,0,1 has three down, two joined and one alone: {3, 2, 1}.
    // Only neighbours along the line matter: column 4 crossing a full row sees one lone "1", {1,
    // 0, 1}. In the text of 7 tokens, row 1 starts at token 5 and finds its two "1" there.
    const Case cases[] = {
        {"row 0,1,1,0,1", "0-1-1-0-1-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0", 0, false, {3, 2, 1}},
        {"row 1,1,0,1,0", "1-1-0-1-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0", 0, false, {3, 2, 1}},
        {"row 1,0,1,0,1", "0-0-0-0-0-1-0-1-0-1-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0", 1, false, {3, 0, 3}},
        {"row 1,1,1,0,0", "0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-1-1-1-0-0", 4, false, {3, 3, 0}},
        {"column 2 down rows 0 and 1", "0-0-1-0-0-0-0-1-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0", 2, true, {2, 2, 0}},
        {"column 4 of a row", "0-0-0-0-0-0-0-0-0-0-1-1-1-1-1-0-0-0-0-0-0-0-0-0-0", 4, true, {1, 0, 1}},
        {"an empty line", kEmpty, 3, true, {0, 0, 0}},
        // A short text: the missing tokens count as "0".
        {"a solution of 7 tokens", "0-0-0-0-0-1-1", 1, false, {2, 2, 0}},
        {"row 4 past a short text", "1-1", 4, false, {0, 0, 0}},
        // A token that is neither: its neighbour is not alone.
        {"a malformed token", "1-x-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0-0", 0, false, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Signature s = PuzzleCaisse::lineSignature(tokens(c.board), c.k, c.column);
        EXPECT_EQ(s.count, c.expected.count);
        EXPECT_EQ(s.joined, c.expected.joined);
        EXPECT_EQ(s.single, c.expected.single);
    }
    // Two different rows that share {3, 2, 1} must compare equal, since the indicators go by
    // signature and not by place.
    EXPECT_TRUE(PuzzleCaisse::lineSignature(tokens(cases[0].board), 0, false) ==
                PuzzleCaisse::lineSignature(tokens(cases[1].board), 0, false));
    // Both rows have three down, but {3, 0, 3} and {3, 3, 0} differ in grouping, so comparing the
    // count alone would not do.
    EXPECT_FALSE(PuzzleCaisse::lineSignature(tokens(cases[2].board), 1, false) ==
                 PuzzleCaisse::lineSignature(tokens(cases[3].board), 4, false));
}

TEST_F(PuzzleCaisseGlTest, AClickFlipsThatTileAloneAndItsFacesFollow)
{
    enter(1);
    ASSERT_EQ(crate->tiles.size(), 25u);
    EXPECT_EQ(board(), kEmpty);
    // The first tile, one inside the board and the last one, to catch an index that is off at
    // either end.
    for (int n : {0, 7, 24}) {
        SCOPED_TRACE(n);
        const std::string before = board();
        flip(n);
        const std::string after = board();
        ASSERT_EQ(after.size(), before.size());
        int changed = 0;
        for (size_t i = 0; i < after.size(); ++i)
            changed += after[i] != before[i] ? 1 : 0;
        EXPECT_EQ(changed, 1);
        // Each token is one character followed by a dash, so tile n is at character 2n: tile 7 at
        // 14.
        EXPECT_EQ(after[size_t(n) * 2], '1');
        PuzzleCaisseTile* tile = crate->tiles[n];
        // A tile that is down shows the down picture as its normal face and the up picture as its
        // pressed one, so the two faces swap with every flip.
        EXPECT_EQ(std::string(tile->upSprite.surface->path().c_str()), "Crate/down.png");
        EXPECT_EQ(std::string(tile->downSprite.surface->path().c_str()), "Crate/up.png");
    }
    flip(7);
    EXPECT_FALSE(crate->tiles[7]->down);
    EXPECT_EQ(std::string(crate->tiles[7]->upSprite.surface->path().c_str()), "Crate/up.png");
}

TEST_F(PuzzleCaisseGlTest, IndicatorsLightForLinesWithTheSolutionsSignatureOnly)
{
    enter(1);
    EXPECT_TRUE(shows(crate->gui, "indicators1"));
    EXPECT_FALSE(shows(crate->gui, "indicators0"));
    // The solution's row 0 is 0,1,1,0,1: three indicators, all dark on an
    // empty board, their picture loaded.
    for (int m = 0; m < 3; ++m) {
        EXPECT_FALSE(lit(1, "Side", 0, m));
        EXPECT_EQ(lampPicture(1, "Side", 0, m), "Crate/side-lamp.png");
    }
    // Row 0 laid 1,1,0,1,0: the same signature, lit although it differs.
    lay("1-1-0-1-0");
    for (int m = 0; m < 3; ++m)
        EXPECT_TRUE(lit(1, "Side", 0, m)) << m;
    // The solution's row has three tiles down, so only indicators 0 to 2 belong to it and the
    // fourth stays dark.
    EXPECT_FALSE(lit(1, "Side", 0, 3));
    // 1,0,1,0,1 has three alone: dark again.
    for (int n : {1, 2, 3, 4})
        flip(n);
    // Five tokens and four dashes make the nine characters of row 0. Flipping tiles 1 to 4 turned
    // 1,1,0,1,0 into 1,0,1,0,1.
    EXPECT_EQ(board().substr(0, 9), "1-0-1-0-1");
    EXPECT_FALSE(lit(1, "Side", 0, 0));
    // Column 0 of the solution has no "1": its indicators are never
    // touched, whatever the board shows.
    EXPECT_EQ(lampPicture(1, "Up", 0, 0), "");
    EXPECT_FALSE(lit(1, "Up", 0, 0));
    // Column 4 (rows 0 to 2 down) lights once the board's is joined too.
    flip(9);
    // Tile 4 is still down from row 0, so tiles 9 and 14 complete rows 0 to 2 of column 4: three
    // down and all joined, as in the solution.
    flip(14);
    for (int m = 0; m < 3; ++m)
        EXPECT_TRUE(lit(1, "Up", 4, m)) << m;
}

TEST_F(PuzzleCaisseGlTest, TheSolvedBoardWinsTwoSecondsLaterWithQuitUsableAndBlockCatchingClicks)
{
    // Taken before the visit, because opening the crate plays the click sound once as well. The
    // five tiles of the solution then bring the total to six more than this.
    const int before = clicks();
    enter(1);
    EXPECT_EQ(clicks(), before + 1);
    // While the crate is played, "block" covers the whole board but lets clicks through to the
    // tiles. The victory turns this off, so the tiles can no longer be reached.
    EXPECT_TRUE(crate->gui.buttonLayout("block")->clickPassThrough);
    lay(kSolution1);
    EXPECT_EQ(clicks(), before + 6);
    EXPECT_EQ(board(), kSolution1);

    KaButtonLayout* block = crate->gui.buttonLayout("block");
    EXPECT_FALSE(block->clickPassThrough);
    EXPECT_TRUE(crate->gui.buttonLayout("quit")->isEnabled());
    EXPECT_FALSE(shows(crate->gui, "arrowsUp"));
    EXPECT_TRUE(shows(crate->gui, "arrowsDown"));
    EXPECT_FALSE(shows(crate->gui, "sanglesUp"));
    EXPECT_TRUE(shows(crate->gui, "sanglesDown"));
    EXPECT_TRUE(crate->victoryTimer.alarmArmed);

    // 1900 ms is still inside the delay of two seconds, and the next 200 ms take it past the end.
    run(1900);
    EXPECT_EQ(scriptCalls(), "");
    run(200);
    EXPECT_EQ(scriptCalls(), "Win(1);");
    EXPECT_FALSE(crate->isRunning());
    EXPECT_TRUE(timeHandler.findRecord("PuzzleCaisse")->won);
    // The win keeps the board too: all 25 states are remembered after the tiles are gone.
    EXPECT_EQ(crate->downStates.size(), 25u);
}

TEST_F(PuzzleCaisseGlTest, AQuitInTheDelayExitsWithTheVariantAndTheNextStartWinsAtOnce)
{
    enter(1);
    lay(kSolution1);
    // Half of the delay, so the victory timer is still running when "quit" is clicked.
    run(1000);
    EXPECT_TRUE(click(crate->gui, "quit"));
    // Long enough for the old timer to have fired, had the quit left it armed.
    run(3000);
    EXPECT_EQ(scriptCalls(), "Exit(1);");
    EXPECT_FALSE(timeHandler.findRecord("PuzzleCaisse")->won);

    // The board remembered from the quit is already the solution, so this start declares the
    // victory without a click, and the win still waits its two seconds.
    enter(1);
    EXPECT_EQ(board(), kSolution1);
    EXPECT_FALSE(crate->gui.buttonLayout("block")->clickPassThrough);
    run(2100);
    EXPECT_EQ(scriptCalls(), "Exit(1);Win(1);");
}

TEST_F(PuzzleCaisseGlTest, TheTilesLeaveTheBoardInTheQuitClickAndGoAfterIt)
{
    enter(0);
    flip(3);
    // The pointers are copied because the quit empties the crate's own list. They stay usable only
    // until the queued objects are deleted, so nothing reads them after the next run().
    std::vector<PuzzleCaisseTile*> made(crate->tiles.begin(), crate->tiles.end());
    EXPECT_TRUE(click(crate->gui, "quit"));
    // Still in the click: off their slots, deaf, queued.
    EXPECT_TRUE(crate->tiles.isEmpty());
    const KaArray<KaObject*>& pending = KaObject::pendingObjects();
    for (PuzzleCaisseTile* tile : made) {
        EXPECT_EQ(tile->parent(), nullptr);
        EXPECT_TRUE(tile->onValidatedSignal.isEmpty());
        bool queued = false;
        for (unsigned int i = 0; i < pending.size(); ++i)
            queued = queued || pending[i] == tile;
        EXPECT_TRUE(queued);
    }
    run(20);
    EXPECT_EQ(scriptCalls(), "Exit(0);");
    // The states were taken before the tiles left the board, so the flipped tile 3 is still
    // remembered.
    ASSERT_EQ(crate->downStates.size(), 25u);
    EXPECT_TRUE(crate->downStates[3]);
}

TEST_F(PuzzleCaisseGlTest, ASkipCallsTheSkipWithTheVariantAndKeepsTheBoard)
{
    enter(1);
    flip(5);
    timeHandler.skipSignal.call();
    EXPECT_EQ(scriptCalls(), "Skip(1);");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleCaisse")->skipped);
    EXPECT_FALSE(timeHandler.findRecord("PuzzleCaisse")->won);
    // The other variant opens with the same tiles down: the remembered board belongs to the crate
    // and not to a variant.
    enter(0);
    EXPECT_TRUE(crate->tiles[5]->down);
    // A new game forgets the board.
    crate->leave();
    // The visit is closed before the reset, so what has to be forgotten is a board that was
    // already remembered.
    crate->reset();
    enter(0);
    EXPECT_EQ(board(), kEmpty);
}

TEST_F(PuzzleCaisseGlTest, TheElementKeepsOneTileChildPerRememberedState)
{
    enter(0);
    flip(0);
    flip(24);
    click(crate->gui, "quit");
    // Set after the quit, so the time measured during the visit cannot change the saved attribute.
    crate->playedTime = 7;
    TiXmlDocument document;
    crate->save(&document);
    // One child per tile in slot order, with up tiles written as "0" and not left out, so that a
    // tile's place in the list is its number.
    std::string expected = "<PuzzleCaisse playedTime=\"7\">";
    for (int n = 0; n < 25; ++n)
        expected += n == 0 || n == 24 ? "<Tile down=\"1\" />" : "<Tile down=\"0\" />";
    expected += "</PuzzleCaisse>";
    EXPECT_EQ(katest::printedXml(document), expected);

    struct Case
    {
        const char* xml;
        std::vector<bool> states;
        bool logged;
    };
    // Only the number 1 means down: 2 is up, and so is a tile without the attribute, which is not
    // logged. Spaces around the number are accepted. Elements of other names, the lower-case
    // "tile" included, and plain text are passed over and take no place in the list.
    const Case cases[] = {
        {"<PuzzleCaisse playedTime='3'><Tile down='1'/><Tile down='0'/><Tile/></PuzzleCaisse>",
         {true, false, false},
         false},
        // "1x" is no number: the tile is up.
        {"<PuzzleCaisse><Tile down='2'/><Tile down='yes'/><Tile down='1x'/></PuzzleCaisse>", {false, false, false},
         true},
        {"<PuzzleCaisse><Tile down=' 1 '/></PuzzleCaisse>", {true}, false},
        {"<PuzzleCaisse><tile down='1'/><Other/><Tile down='1'/>text</PuzzleCaisse>", {true}, false},
        {"<PuzzleCaisse playedTime='3'/>", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument read;
        read.Parse(c.xml);
        const std::string log = katest::capturedStdout([&] { crate->load(read.FirstChildElement()); });
        // Each load replaces the whole list, so nothing of the 25 tiles or of the previous case
        // remains, and an element without children leaves it empty.
        ASSERT_EQ(crate->downStates.size(), c.states.size());
        for (unsigned int i = 0; i < c.states.size(); ++i)
            EXPECT_EQ(crate->downStates[i], c.states[i]) << i;
        EXPECT_EQ(!log.empty(), c.logged) << log;
    }
}

TEST_F(PuzzleCaisseGlTest, ThirtyRememberedTilesStartCleanlyOnTheBoardOfTwentyFive)
{
    std::string xml = "<PuzzleCaisse playedTime='1'>";
    for (int n = 0; n < 30; ++n)
        xml += "<Tile down='1'/>";
    xml += "</PuzzleCaisse>";
    TiXmlDocument read;
    read.Parse(xml.c_str());
    crate->load(read.FirstChildElement());
    // load() keeps all thirty states, as it does not know the board's size. They are matched with
    // the slots only when the crate opens.
    ASSERT_EQ(crate->downStates.size(), 30u);
    const std::string log = enter(0);
    EXPECT_NE(log.find("30 remembered tiles for 25"), std::string::npos) << log;
    ASSERT_EQ(crate->tiles.size(), 25u);
    for (PuzzleCaisseTile* tile : crate->tiles)
        EXPECT_TRUE(tile->down);
    click(crate->gui, "quit");
    // The quit remembers the tiles that really exist, so the five states too many are gone from
    // then on.
    EXPECT_EQ(crate->downStates.size(), 25u);
}

TEST_F(PuzzleCaisseGlTest, AScriptThatDoesNotFitTheBoardIsLoggedAndNeverReadPast)
{
    struct Case
    {
        int slots;
        std::string solution;
        const char* line;
    };
    const Case cases[] = {
        {20, kSolution1, "20 tile slots, not 25"},
        {25, "1-1-0-1", "\"Solution1\" has 4 tokens, not 25"},
        {25, "", "tokens, not 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeScript(c.slots, c.solution);
        // Forgets the tiles remembered from the previous case, whose board may have had another
        // size.
        crate->reset();
        const std::string log = enter(1);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(crate->tiles.size(), unsigned(c.slots));
        // Every tile is flipped down and then up again, so the solution check runs after each of
        // these clicks, against a board or a solution of the wrong length. None of them may arm
        // the victory.
        for (unsigned int n = 0; n < crate->tiles.size(); ++n)
            flip(int(n));
        for (unsigned int n = 0; n < crate->tiles.size(); ++n)
            flip(int(n));
        EXPECT_TRUE(crate->isRunning());
        EXPECT_FALSE(crate->victoryTimer.alarmArmed);
        // No victory closes the crate here, so it is left by hand before the next case writes its
        // script and enters again.
        quietly([&] { crate->leave(); });
    }
}

} // namespace
