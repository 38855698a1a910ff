// The strong room on a window of its own: the ring's turns and swaps (the
// tiles follow their names), the medal that unlocks the moves and arms the
// skip, the pointer on the medal that turns nothing, the spoken hint never
// twice at once, the win 4 s after a solving move only, a leave in the
// delay that never wins, a script whose rings are not twelve names, the
// ring and the medal kept between visits, and the saved element written
// and read, broken ones and rings of other tiles than init's included.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleChambreForte.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;

// The names in slot order, 0 to 11. It serves as the default for both "init" and "solution".
const char* const kOrdered = "t0-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11";

// The medal is 80 x 80 pixels at the centre of the 320 x 240 window; the
// centre buttons lie over it, the corner buttons in the corners.
std::string roomScript(const std::string& solution, const std::string& init)
{
    // Each tile name is also a Lua global that holds its picture's path, so t3 leads to
    // Tiles/t3.png. The hint name "indice" is the one whose sound file hints() counts. All twelve
    // slots share one position, which does no harm because the tests find them by name and not by
    // pixel.
    std::string script = "solution = '" + solution + "'\ninit = '" + init +
                         "'\nmedalObject = 'medaille'\nhelp0 = 'indice'\nskipDelay = '5'\n"
                         "for i = 0, 11 do _G['t' .. i] = 'Tiles/t' .. i .. '.png' end\n"
                         "local slots = {}\n"
                         "for i = 0, 11 do\n"
                         "  slots[#slots + 1] = KaLayout{name = 'placeHolder' .. i, sizeType = Percent,\n"
                         "    size = {0.1, 0.1}, positionType = Percent, position = {0.5, 0.1}}\n"
                         "end\n"
                         "local function button(name, x, y, w, h)\n"
                         "  return KaButtonLayout{name = name, sizeType = Percent, size = {w, h},\n"
                         "    positionType = Percent, position = {x, y}}\n"
                         "end\n"
                         "KaButtonLayout{name = 'PuzzleChambreForte', sizeType = Percent, size = {1, 1},\n"
                         "  KaLayout{name = 'ring', sizeType = Percent, size = {1, 1}, table.unpack(slots)},\n"
                         "  button('medal', 0.5, 0.5, 0.25, 1 / 3),\n"
                         "  KaSpriteLayout{name = 'medalSprite', positionType = Percent, position = {0.5, 0.5}},\n"
                         "  button('leftCenterButton', 0.4, 0.5, 0.2, 0.5),\n"
                         "  button('rightCenterButton', 0.6, 0.5, 0.2, 0.5),\n"
                         "  button('upLeftButton', 0.1, 0.1, 0.1, 0.1),\n"
                         "  button('upRightButton', 0.9, 0.1, 0.1, 0.1),\n"
                         "  button('bottomLeftButton', 0.1, 0.9, 0.1, 0.1),\n"
                         "  button('bottomRightButton', 0.9, 0.9, 0.1, 0.1),\n"
                         "  button('medalZoom', 0.5, 0.5, 0.8, 0.8),\n"
                         "  button('quit', 0.05, 0.5, 0.05, 0.05)}\n";
    return script;
}

// The six buttons that change the ring: two turns and four swaps. They are free only with the
// medal in place and both rings valid.
const char* const kMoveButtons[] = {"leftCenterButton", "rightCenterButton", "upLeftButton",
                                    "upRightButton",    "bottomLeftButton",  "bottomRightButton"};

// Compares two views of the same ring: the names the puzzle keeps, through ring(), and the tiles
// really hanging in the slots, through shown().
class PuzzleChambreForteGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        // With "solution" equal to "init" the ring is already solved when it opens, so a test that
        // moves tiles and wants no victory has to write another solution first.
        writeScript(kOrdered, kOrdered);
        room = make<PuzzleChambreForte>();
    }
    void TearDown() override
    {
        // The room comes down before the sound update, which drops the hints a test left in the
        // manager, so that they are not counted in the next one.
        takeDown();
        KaSoundManager::instance()->update();
        PuzzleGlFixture::TearDown();
    }

    void writeScript(const std::string& solution, const std::string& init)
    {
        katest::writeFile(work + "Puzzles/PuzzleChambreForte/PuzzleChambreForte.lua", roomScript(solution, init));
    }
    std::string enter()
    {
        // Returns what the room logged while it opened.
        return entered([&] { room->enter(); });
    }
    std::string ring() const { return room->tilesText().c_str(); }
    // The names the slots show: each slot's only child, a tile.
    std::string shown()
    {
        std::string names;
        for (int i = 0; i < PuzzleChambreForte::kSlots; ++i) {
            KaILayout* slot = room->gui.layout(KaString().format("placeHolder%d", i));
            // A slot with no tile or with two gives a sentence in place of the names, so a failed
            // comparison prints which slot is wrong.
            if (!slot || slot->childCount() != 1)
                return "slot " + std::to_string(i) + " holds no single tile";
            ChambreForteTile* tile = dynamic_cast<ChambreForteTile*>(slot->child(0));
            // The link is checked both ways: a tile can be in the slot's list of children and
            // still name another parent, or none.
            if (!tile || tile->parent() != slot)
                return "slot " + std::to_string(i) + " holds no tile of its own";
            names += (i ? "-" : "") + std::string(tile->tileName.c_str());
        }
        return names;
    }
    bool disabled(const char* name)
    {
        // A button that does not exist counts as not disabled, so a wrong name makes the checks
        // for a disabled button fail.
        KaButtonLayout* b = room->gui.buttonLayout(name);
        return b && b->state() == KaButtonLayout::Disabled;
    }
    static int hints()
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        // Counts the hint sounds the manager still holds. A sound stays in the list until the
        // manager's update() drops it.
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == "Sounds/Dialogs/indice.ogg" ? 1 : 0;
        return n;
    }
    // The pointer where the window reports it (origin bottom-left).
    static void pointAt(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }

    PuzzleChambreForte* room = nullptr;
};

TEST_F(PuzzleChambreForteGlTest, TheRingTurnsAndSwapsAndItsTilesFollowTheirNames)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> presses;
        const char* ring;
    };
    std::vector<const char*> twelveLeft(12, "leftCenterButton");
    // A left turn moves each tile one slot up and slot 11 round to 0; a right turn does the
    // reverse. The four swaps exchange a fixed pair of slots, whatever tiles lie there, so
    // pressing each of them twice restores the ring.
    const Case cases[] = {
        {"twelve left turns", twelveLeft, kOrdered},
        {"left then right", {"leftCenterButton", "rightCenterButton"}, kOrdered},
        {"left: slot 11 to 0", {"leftCenterButton"}, "t11-t0-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10"},
        {"right: slot 0 to 11", {"rightCenterButton"}, "t1-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11-t0"},
        {"up left: 10 and 11", {"upLeftButton"}, "t0-t1-t2-t3-t4-t5-t6-t7-t8-t9-t11-t10"},
        {"up right: 1 and 2", {"upRightButton"}, "t0-t2-t1-t3-t4-t5-t6-t7-t8-t9-t10-t11"},
        {"bottom left: 7 and 8", {"bottomLeftButton"}, "t0-t1-t2-t3-t4-t5-t6-t8-t7-t9-t10-t11"},
        {"bottom right: 4 and 5", {"bottomRightButton"}, "t0-t1-t2-t3-t5-t4-t6-t7-t8-t9-t10-t11"},
        {"each swap twice", {"upLeftButton", "upRightButton", "bottomLeftButton", "bottomRightButton",
                             "upLeftButton", "upRightButton", "bottomLeftButton", "bottomRightButton"},
         kOrdered},
    };
    // A solution no case reaches.
    writeScript("t5-t1-t2-t3-t4-t0-t6-t7-t8-t9-t10-t11", kOrdered);
    room->addMedal();
    // Away from the medal: the centre buttons turn.
    pointAt(5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // reset() takes the medal away, so it has to be placed again after it, and before enter()
        // for the moves to be free.
        room->reset();
        room->addMedal();
        enter();
        ASSERT_EQ(shown(), kOrdered);
        std::string log;
        for (const char* press : c.presses)
            log += katest::capturedStdout([&] { EXPECT_TRUE(click(room->gui, press)); });
        EXPECT_EQ(ring(), c.ring);
        EXPECT_EQ(shown(), c.ring);
        // None of these rings is the solution written above, so no victory may show up in the log
        // of the presses.
        EXPECT_EQ(log.find("onVictory"), std::string::npos);
        quietly([&] { room->leave(); });
    }
}

TEST_F(PuzzleChambreForteGlTest, ThePointerOnTheMedalTurnsNothingUpToItsRadius)
{
    writeScript("t5-t1-t2-t3-t4-t0-t6-t7-t8-t9-t10-t11", kOrdered);
    room->addMedal();
    enter();
    // The medal's centre at (160, 120) within a pixel, its radius 40
    // pixels: 38 away is on it, 42 away is not.
    struct Case
    {
        int x;
        int y;
        bool onMedal;
    };
    // The last two points show that the medal is a disc and not its 80 x 80 square. (191, 151) is
    // 31 off on both axes, about 43.8 pixels away and outside, although the square contains it.
    // (186, 146) is 26 off on both, about 36.8 away and on the medal.
    const Case cases[] = {{160, 120, true},  {198, 120, true},  {122, 120, true},  {160, 158, true},
                          {160, 82, true},   {202, 120, false}, {118, 120, false}, {160, 162, false},
                          {160, 78, false},  {191, 151, false}, {186, 146, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        pointAt(c.x, c.y);
        EXPECT_EQ(room->isPointerOnMedal(), c.onMedal);
        const std::string before = ring();
        quietly([&] { click(room->gui, "leftCenterButton"); });
        // The button is clicked by name in both situations, so only the pointer's position decides
        // whether the ring turns.
        EXPECT_EQ(ring() == before, c.onMedal);
        quietly([&] { click(room->gui, "rightCenterButton"); });
        // Off the medal the right turn undoes the left one; on it neither did anything. Either way
        // the next point starts from the same ring.
        EXPECT_EQ(ring(), before);
    }
}

TEST_F(PuzzleChambreForteGlTest, WithoutTheMedalNothingMovesTheSkipWaitsAndTheBoardSpeaksItsHintOnceAtATime)
{
    enter();
    for (const char* name : kMoveButtons)
        EXPECT_TRUE(disabled(name)) << name;
    EXPECT_FALSE(shows(room->gui, "medalSprite"));
    EXPECT_TRUE(disabled("medalZoom"));
    // The empty socket lets clicks through to the board behind it.
    EXPECT_TRUE(room->gui.buttonLayout("medal")->clickPassThrough);
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);
    // No medal in the bag: a click on the socket changes nothing.
    quietly([&] { click(room->gui, "medal"); });
    EXPECT_FALSE(room->medalPlaced);

    quietly([&] { click(room->gui, "PuzzleChambreForte"); });
    quietly([&] { click(room->gui, "PuzzleChambreForte"); });
    // The second click came while the first hint was still playing, so it added no sound.
    EXPECT_EQ(hints(), 1);
    // The test's file does not exist, as without a sound device: the hint
    // stays its reading time (2 s, for a hint without a text here), and
    // once that is over it can be heard again.
    quietly([] { KaSoundManager::instance()->update(); });
    // The sound has already left the manager, so the flag follows the reading time and not the
    // sound.
    EXPECT_TRUE(room->helpPlaying);
    // 50 ms before the reading time of 2 s ends, a click is still refused; the 100 ms further down
    // take it past the end.
    run(1950);
    quietly([&] { click(room->gui, "PuzzleChambreForte"); });
    EXPECT_EQ(hints(), 0);
    EXPECT_TRUE(room->helpPlaying);
    run(100);
    EXPECT_FALSE(room->helpPlaying);
    quietly([&] { click(room->gui, "PuzzleChambreForte"); });
    EXPECT_EQ(hints(), 1);
    // Drops the second hint from the manager, so the count of 0 after the medal is placed shows
    // that the board no longer speaks.
    quietly([] { KaSoundManager::instance()->update(); });
    // Longer than the skip delay of 5 s: without the medal the delay never starts, so the skip
    // does not slide in.
    run(5100);
    EXPECT_FALSE(slideRunning("skipDownFull"));

    // The script's medal: the moves free at once and the skip 5 s later.
    room->addMedal();
    for (const char* name : kMoveButtons)
        EXPECT_FALSE(disabled(name)) << name;
    EXPECT_TRUE(timeHandler.skipTimer.alarmArmed);
    EXPECT_TRUE(shows(room->gui, "medalSprite"));
    quietly([&] { click(room->gui, "PuzzleChambreForte"); });
    EXPECT_EQ(hints(), 0);
    // The zoom opens on the medal and closes on itself.
    quietly([&] { click(room->gui, "medal"); });
    EXPECT_TRUE(shows(room->gui, "medalZoom"));
    ASSERT_TRUE(click(room->gui, "medalZoom"));
    EXPECT_FALSE(shows(room->gui, "medalZoom"));

    // The next visit arms the skip as it opens.
    quietly([&] { room->leave(); });
    enter();
    EXPECT_TRUE(timeHandler.skipTimer.alarmArmed);
}

TEST_F(PuzzleChambreForteGlTest, ASolvingMoveWinsFourSecondsLaterAndALeaveInTheDelayNever)
{
    startScript();
    // "init" two moves from the solution: a left turn, then a swap.
    writeScript(kOrdered, "t2-t1-t3-t4-t5-t6-t7-t8-t9-t10-t11-t0");
    // The pointer is kept off the medal, since on it the centre buttons would not turn the ring.
    pointAt(5, 5);
    // The abandoned round comes first: the second one checks that no call was recorded before its
    // own win, which would fail if the first had left a timer running.
    for (bool leaveInDelay : {true, false}) {
        SCOPED_TRACE(leaveInDelay);
        room->reset();
        room->addMedal();
        enter();
        // The left turn brings t0 from slot 11 to slot 0, giving t0-t2-t1-t3 and so on, and the
        // swap of slots 1 and 2 then puts the ring in order.
        quietly([&] { click(room->gui, "leftCenterButton"); });
        ASSERT_TRUE(click(room->gui, "upRightButton"));
        EXPECT_EQ(ring(), kOrdered);
        // Everything the player could click is shut during the delay, "quit" included, so only
        // code can still leave the room.
        for (const char* name : {"medal", "medalZoom", "leftCenterButton", "rightCenterButton", "upLeftButton",
                                 "upRightButton", "bottomLeftButton", "bottomRightButton", "quit"})
            EXPECT_TRUE(disabled(name)) << name;
        EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);
        run(3900);
        EXPECT_EQ(scriptCalls(), "");
        if (leaveInDelay) {
            quietly([&] { room->leave(); });
            // 3900 + 1000 ms passes the four seconds, so a win that had survived the leave would
            // have been called by now.
            run(1000);
            EXPECT_EQ(scriptCalls(), "");
        } else {
            run(200);
            EXPECT_EQ(scriptCalls(), "PuzzleChambreForteWin;");
            EXPECT_TRUE(timeHandler.findRecord("PuzzleChambreForte")->won);
            EXPECT_FALSE(room->isRunning());
            // More than another whole delay, to show that the win is called once and not again.
            run(5000);
            EXPECT_EQ(scriptCalls(), "PuzzleChambreForteWin;");
        }
    }
}

TEST_F(PuzzleChambreForteGlTest, AStartAlreadySolvedWinsOnlyAfterAMove)
{
    startScript();
    room->addMedal();
    pointAt(5, 5);
    enter();
    // The default script opens solved. Waiting longer than the four seconds shows that the opening
    // does not compare the ring with the solution.
    run(5000);
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_FALSE(disabled("quit"));
    // The first move breaks the order and the second restores it. The check made after that move
    // finds the solution and starts the victory.
    quietly([&] { click(room->gui, "leftCenterButton"); });
    quietly([&] { click(room->gui, "rightCenterButton"); });
    EXPECT_TRUE(disabled("quit"));
    run(4100);
    EXPECT_EQ(scriptCalls(), "PuzzleChambreForteWin;");
}

TEST_F(PuzzleChambreForteGlTest, AScriptWhoseRingsAreNotTwelveNamesOpensWithoutTilesOrMovesButQuitsAndSkips)
{
    startScript();
    struct Case
    {
        const char* what;
        const char* solution;
        const char* init;
    };
    const Case cases[] = {{"eleven in the solution", "t0-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10", kOrdered},
                          {"thirteen in init", kOrdered, "t0-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11-t0"},
                          {"no init", kOrdered, ""}};
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScript(c.solution, c.init);
        room->reset();
        // With the medal in place, only the unusable ring can be the reason why the move buttons
        // are disabled below.
        room->addMedal();
        const std::string log = enter();
        // The same line is logged whichever of the two lists has the wrong length.
        EXPECT_NE(log.find("[PuzzleChambreForte] enter - \"solution\" has"), std::string::npos) << log;
        EXPECT_TRUE(room->isRunning());
        EXPECT_EQ(room->tiles.size(), 0u);
        for (const char* name : kMoveButtons)
            EXPECT_TRUE(disabled(name)) << name;
        // A move the script still sends reads past nothing.
        quietly([&] { room->onLeftCenterButton(); room->onUpLeftButton(); });
        EXPECT_TRUE(room->tileStates.size() == 0 || room->tileStates.size() == 12u);
        ASSERT_TRUE(click(room->gui, "quit"));
        expected += "PuzzleChambreForteExit;";
        EXPECT_EQ(scriptCalls(), expected);
        // The quit closed the room, so it is opened again to try the skip. The recorded calls add
        // up over all the cases, which is why "expected" only grows.
        enter();
        timeHandler.skipSignal.call();
        expected += "PuzzleChambreForteSkip;";
        EXPECT_EQ(scriptCalls(), expected);
    }
}

TEST_F(PuzzleChambreForteGlTest, TheRingAndTheMedalLastBetweenVisitsAndANewGameStartsFromInit)
{
    pointAt(5, 5);
    room->addMedal();
    enter();
    // The swap gives an ending of t11-t10, and the left turn then carries t10 from slot 11 to slot
    // 0, so the ring starts with t10-t0 and ends with t9-t11. It is not the solution, so the room
    // stays open.
    quietly([&] { click(room->gui, "upLeftButton"); click(room->gui, "leftCenterButton"); });
    const std::string moved = ring();
    quietly([&] { room->leave(); });
    // The tiles go with the visit. Only their names remain, and the next visit makes new tiles
    // from them.
    EXPECT_EQ(room->tiles.size(), 0u);
    enter();
    EXPECT_EQ(ring(), moved);
    EXPECT_EQ(shown(), moved);
    EXPECT_TRUE(room->medalPlaced);
    quietly([&] { room->leave(); });
    room->reset();
    EXPECT_FALSE(room->medalPlaced);
    EXPECT_EQ(room->playedTime, 0);
    enter();
    EXPECT_EQ(ring(), kOrdered);
    // The reset took the medal back as well, so the moves are locked again.
    EXPECT_TRUE(disabled("leftCenterButton"));
}

TEST_F(PuzzleChambreForteGlTest, TheElementSavesTheMedalAndTheRingAndReadsBackWhatHolds)
{
    room->playedTime = 12;
    // Before the first visit there is no ring, so the element has no "tiles" attribute at all.
    TiXmlDocument empty;
    room->save(&empty);
    EXPECT_EQ(katest::printedXml(empty), "<PuzzleChambreForte playedTime=\"12\" medal=\"0\" />");

    enter();
    quietly([&] { room->leave(); });
    // The medal can be placed while the room is closed and is saved all the same.
    room->addMedal();
    TiXmlDocument document;
    room->save(&document);
    EXPECT_EQ(katest::printedXml(document),
              std::string("<PuzzleChambreForte playedTime=\"12\" medal=\"1\" tiles=\"") + kOrdered + "\" />");

    struct Case
    {
        const char* xml;
        bool medal;
        const char* ring;
        bool logged;
    };
    // Any number but 0 means that the medal is placed, as 7 shows, while "x" is logged and leaves
    // it out. A ring is taken only with exactly twelve names; eleven or thirteen are logged and
    // leave it empty, but the medal of the same element still counts. The names themselves are not
    // compared with the script's here.
    const Case cases[] = {
        {"<PuzzleChambreForte playedTime='3' medal='1' tiles='b-a-c-d-e-f-g-h-i-j-k-l'/>", true,
         "b-a-c-d-e-f-g-h-i-j-k-l", false},
        {"<PuzzleChambreForte medal='0' tiles='b-a-c-d-e-f-g-h-i-j-k-l'/>", false, "b-a-c-d-e-f-g-h-i-j-k-l", false},
        {"<PuzzleChambreForte medal='7'/>", true, "", false},
        {"<PuzzleChambreForte/>", false, "", false},
        {"<PuzzleChambreForte medal='x'/>", false, "", true},
        {"<PuzzleChambreForte medal='1' tiles='a-b-c-d-e-f-g-h-i-j-k'/>", true, "", true},
        {"<PuzzleChambreForte medal='1' tiles='a-b-c-d-e-f-g-h-i-j-k-l-m'/>", true, "", true},
        {"<PuzzleChambreForte tiles=''/>", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Placed before every load, so an element with medal 0 or without the attribute has to
        // take it away again.
        room->addMedal();
        TiXmlDocument read;
        read.Parse(c.xml);
        const std::string log = katest::capturedStdout([&] { room->load(read.FirstChildElement()); });
        EXPECT_EQ(room->medalPlaced, c.medal);
        EXPECT_EQ(ring(), c.ring);
        EXPECT_EQ(!log.empty(), c.logged) << log;
    }
    // Eleven names loaded: the next visit takes "init".
    enter();
    EXPECT_EQ(ring(), kOrdered);
}

TEST_F(PuzzleChambreForteGlTest, ASavedRingOfOtherTilesThanInitsStartsFromInitAndIsSolvedAndSavedSound)
{
    startScript();
    // "init" two moves from the solution: a left turn, then a swap.
    const std::string init = "t2-t1-t3-t4-t5-t6-t7-t8-t9-t10-t11-t0";
    writeScript(kOrdered, init);
    pointAt(5, 5);
    // Repeats one name twelve times with dashes between, which gives a ring of the right length
    // but the wrong tiles.
    auto twelve = [](const std::string& name) {
        std::string ring = name;
        for (int i = 1; i < 12; ++i)
            ring += "-" + name;
        return ring;
    };
    struct Case
    {
        std::string ring;
        bool refused;
    };
    // Twelve names each time, but never a ring "init" can become.
    const Case cases[] = {
        {twelve("t0"), true},
        {twelve("solution"), true},
        {twelve("init"), true},
        {twelve(""), true},
        {"t0-t1-t2-t3-t4-t5-t6-t7-t8-t9-t10-t12", true},
        {"t0-t0-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11", true},
        {"t1-t0-t2-t3-t4-t5-t6-t7-t8-t9-t10-t11", false},
    };
    std::string calls;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ring);
        room->reset();
        TiXmlDocument read;
        read.Parse(("<PuzzleChambreForte medal='1' tiles='" + c.ring + "'/>").c_str());
        quietly([&] { room->load(read.FirstChildElement()); });
        // load() takes the ring as it was written, since the script's names are not compared yet.
        // The refusal comes in enter().
        ASSERT_EQ(ring(), c.ring);
        const std::string log = enter();
        EXPECT_EQ(log.find("[PuzzleChambreForte] enter - tiles \"" + c.ring +
                           "\" is no rearrangement of init: the ring starts from init") != std::string::npos,
                  c.refused)
            << log;
        EXPECT_EQ(ring(), c.refused ? init : c.ring);
        EXPECT_EQ(shown(), ring());
        // Saving during the visit must write the ring on the board, so a refused one does not get
        // back into the saved element.
        TiXmlDocument up;
        room->save(&up);
        EXPECT_STREQ(up.FirstChildElement("PuzzleChambreForte")->Attribute("tiles"), ring().c_str());
        // The accepted ring is not two moves from the solution, so the moves below would not solve
        // it.
        if (!c.refused) {
            quietly([&] { room->leave(); });
            continue;
        }
        // The ring fell back to "init", so the same left turn and swap solve it, which shows that
        // the tiles are whole after the refusal.
        quietly([&] { click(room->gui, "leftCenterButton"); });
        ASSERT_TRUE(click(room->gui, "upRightButton"));
        EXPECT_EQ(ring(), kOrdered);
        run(4100);
        calls += "PuzzleChambreForteWin;";
        EXPECT_EQ(scriptCalls(), calls);
        TiXmlDocument saved;
        room->save(&saved);
        EXPECT_STREQ(saved.FirstChildElement("PuzzleChambreForte")->Attribute("tiles"), kOrdered);
    }
}

} // namespace
