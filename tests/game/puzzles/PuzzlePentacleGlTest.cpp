// The pentacle on a window of its own, its pieces dragged through the input
// manager: the two lines leaving each point and the tie, the acos of a dot
// rounded past 1, the release speed and its decay; a drag within 10 pixels
// slides back, a drag stops half-way and the release slides in, a piece
// bounces off an occupied point at the holder's reach; everything disabled
// and the bag locked during a slide; the solved state and its lines; a
// line without text is not waited for; the object in hand on the top
// point, the spirit's line (at once, or at the end of the line that plays)
// and the win 2 s after its end; the visit left during a slide; the
// arrangement kept, saved and refused when it does not hold or holds other
// pieces than the script's.
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PuzzleGlFixture.h"
#include "inventory/Inventory.h"
#include "inventory/InventoryObject.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzlePentacle.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;

// The points in window pixels (the root fills the 320 x 240 window, so the
// drag frame is the window's).
const KaVector3f32 kPoint[PuzzlePentacle::kPoints] = {
    {160.0f, 30.0f, 0.0f}, {250.0f, 95.0f, 0.0f}, {215.0f, 200.0f, 0.0f}, {105.0f, 200.0f, 0.0f}, {70.0f, 95.0f, 0.0f}};

// Builds the whole Lua script as text. Each holder is 0.125 x 320 = 40 by 0.16667 x 240 = 40
// pixels, and its position is the pixel of kPoint divided by the window size, so point 0 at (160,
// 30) becomes (0.5, 0.125). A change to the window size must change these divisors too, or the
// drags miss the holders.
std::string pentacleScript(const std::string& values)
{
    std::string holders;
    for (int i = 0; i < PuzzlePentacle::kPoints; ++i)
        holders += KaString()
                       .format("    KaButtonLayout{name = 'holder%d', sizeType = Percent, size = {0.125, 0.16667},\n"
                               "      positionType = Percent, position = {%f, %f}},\n",
                               i, kPoint[i].x / 320.0f, kPoint[i].y / 240.0f)
                       .c_str();
    // The test's own values come after the fixed settings, so a value given there replaces an
    // earlier one of the same name, as a later Lua assignment does.
    return "skipDelay = '5'\nair = 'P/air.png'\nfeu = 'P/feu.png'\nterre = 'P/terre.png'\neau = 'P/eau.png'\n"
           "esprit = 'P/esprit.png'\nmoveSound = 'P/move.ogg'\nstrikeSound = 'P/strike.ogg'\n"
           "atPosSound = 'P/atPos.ogg'\nvictoryObject = 'candle'\nconsigne = 'l.rule'\n"
           "victoryStep1 = 'l.step1'\nvictory = 'l.victory'\npointe0 = 'l.top'\n" +
           values +
           "\nKaLayout{name = 'PuzzlePentacle', sizeType = Percent, size = {1, 1},\n"
           "  KaSpriteLayout{name = 'background', sizeType = Percent, size = {1, 1},\n" +
           holders +
           "  },\n"
           "  KaSpriteLayout{name = 'esprit', sizeType = Percent, size = {0.2, 0.2}},\n"
           "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
           "    position = {0.05, 0.95}}}\n";
}

// One entry per point, -1 for an empty one: point 3 starts empty and element 3 lies on point 4.
// The solution differs by one move, element 0 from point 0 to point 3, which lets a test solve the
// star with a single drag.
const char* const kValues = "init = '0:1:2:-1:3'\nsolution = '-1:1:2:0:3'\n";

// The input manager takes whole pixels, so a position computed along a line is rounded and may lie
// up to half a pixel off it on each axis.
void moveTo(const KaVector3f32& at)
{
    KaInputMgr::instance()->setWindowPosition(KaVector2s32(int(std::lround(at.x)), int(std::lround(at.y))), 0);
}
void button(bool down)
{
    KaInputMgr::instance()->setButtonState(down, 0);
}

// ------------------------------------------------------------- the star

// A regular star with point g at the top: the ends of g's lines are mirror
// images, so a pointer straight down lies exactly between them.
struct Star
{
    // Turns the indices and not the shape: corner k of the drawing becomes point (top + k) % 5.
    // With top = 3 the two bottom corners, k = 2 and 3, become points 0 and 1, which are the ends
    // of point 3's lines. The y axis points down, so -100 is the top.
    explicit Star(int top)
    {
        const KaVector3f32 shape[5] = {
            {0.0f, -100.0f, 0.0f}, {95.0f, -31.0f, 0.0f}, {59.0f, 81.0f, 0.0f}, {-59.0f, 81.0f, 0.0f},
            {-95.0f, -31.0f, 0.0f}};
        for (int k = 0; k < 5; ++k) {
            centres[(top + k) % 5] = shape[k];
            // These pointers lead into this object's own centres. A copied Star would still point
            // into the one it was copied from, so build it in place as the tests do.
            known[(top + k) % 5] = &centres[(top + k) % 5];
        }
    }
    KaVector3f32 centres[5];
    const KaVector3f32* known[5];
};

// The pointer is tried on each line, beside it, and straight at all five points, for each starting
// point in turn.
TEST(PentacleTarget, EachPointReachesTheTwoPointsOfItsLinesTheNearestInDirection)
{
    struct Case
    {
        int point;
        int first;
        int second;
    };
    // The ends are (point + 2) % 5 and (point + 3) % 5, the two points that are not neighbours:
    // from point 2 they are 4 and 0.
    const Case cases[] = {{0, 2, 3}, {1, 3, 4}, {2, 4, 0}, {3, 0, 1}, {4, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        const Star star(c.point);
        const KaVector3f32& start = star.centres[c.point];
        for (int end : {c.first, c.second}) {
            // A pointer a little way along each line, and one off it
            // towards that side.
            const KaVector3f32 along = start + (star.centres[end] - start) * 0.1f;
            EXPECT_EQ(PuzzlePentacle::pickTarget(c.point, start, along, star.known), end);
            // This vector runs from the other end to the expected one, so adding a twentieth of it
            // moves the pointer away from the rival line. For point 0 and end 2 it is (118, 0), a
            // shift of 5.9 to the right.
            const KaVector3f32 side = star.centres[end] - star.centres[c.first == end ? c.second : c.first];
            EXPECT_EQ(PuzzlePentacle::pickTarget(c.point, start, along + side * 0.05f, star.known), end);
        }
        // Never another point, even straight towards it.
        for (int other = 0; other < 5; ++other) {
            // The loop includes the starting point itself. There the drag has no length and so no
            // direction, and still one of the two ends must come back.
            const int chosen = PuzzlePentacle::pickTarget(c.point, start, star.centres[other], star.known);
            EXPECT_TRUE(chosen == c.first || chosen == c.second) << other << " chose " << chosen;
        }
    }
}

// Lower means the smaller index, not the place on the screen: from point 2, whose ends are 4 and
// 0, the tie goes to 0.
TEST(PentacleTarget, ADragBetweenBothLinesGoesToTheLowerPoint)
{
    struct Case
    {
        int point;
        int lower;
    };
    const Case cases[] = {{0, 2}, {1, 3}, {2, 0}, {3, 0}, {4, 1}};
    for (const Case& c : cases) {
        const Star star(c.point);
        // Straight down from the top point, towards the star's middle.
        const KaVector3f32 start = star.centres[c.point];
        // The star's middle is the origin, straight below the top corner. The two ends mirror each
        // other in x, so both angles are equal and the tie rule alone decides.
        EXPECT_EQ(PuzzlePentacle::pickTarget(c.point, start, KaVector3f32(0.0f, 0.0f, 0.0f), star.known), c.lower)
            << c.point;
    }
}

// acos of a value above 1 is NaN, and each ordered comparison with NaN is false. Without a clamp
// the line that fits exactly could therefore lose to a worse one.
TEST(PentacleTarget, APointerExactlyAlongALineChoosesItWhenTheDotRoundsPastOne)
{
    // A direction whose unit vector dotted with itself gives more than 1.
    KaVector3f32 line;
    bool found = false;
    for (int x = 1; x < 300 && !found; ++x)
        for (int y = 1; y < 300 && !found; ++y) {
            // Normalizing rounds each component to a float, so a unit vector's dot with itself may
            // land just above 1. The search tries whole-number directions until one does, instead
            // of relying on a fixed pair.
            const KaVector3f32 v = KaVector3f32(float(x), float(y), 0.0f).normalized();
            if (v.dot(v) > 1.0f) {
                line = KaVector3f32(float(x), float(y), 0.0f);
                found = true;
            }
        }
    // Without such a direction the check below would pass without testing the rounding, so the
    // test stops here.
    ASSERT_TRUE(found);
    // Point 0 at the origin; its higher end (3) along that direction, its
    // lower end (2) across it.
    KaVector3f32 centres[5] = {};
    // (-y, x) is the direction turned by a right angle, so end 2 is clearly the worse choice. It
    // is also the lower index, so end 3 cannot win by the tie rule.
    centres[2] = KaVector3f32(-line.y, line.x, 0.0f);
    centres[3] = line;
    // Points 1 and 4 are not on point 0's lines, so they can stay null.
    const KaVector3f32* known[5] = {&centres[0], nullptr, &centres[2], &centres[3], nullptr};
    EXPECT_EQ(PuzzlePentacle::pickTarget(0, centres[0], line, known), 3);
}

// -1 is the answer for no target, both when the ends have no known centre and when the point's
// index is outside 0 to 4.
TEST(PentacleTarget, APointWithoutItsEndsOnScreenChoosesNone)
{
    const KaVector3f32* none[5] = {};
    EXPECT_EQ(PuzzlePentacle::pickTarget(0, KaVector3f32(), KaVector3f32(1.0f, 1.0f, 0.0f), none), -1);
    const Star star(0);
    EXPECT_EQ(PuzzlePentacle::pickTarget(7, KaVector3f32(), KaVector3f32(1.0f, 1.0f, 0.0f), star.known), -1);
}

// ----------------------------------------------------------- the puzzle

class PuzzlePentacleGlTest : public katest::PuzzleGlFixture
{
protected:
    // A failed ASSERT in the base SetUp returns from that function alone, hence the check before
    // going on. The three Lua functions append to the global "calls", which must already be a
    // string, since joining a nil value raises a Lua error.
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript(kValues);
        // Each line needs a text entry here, because a line without text is not launched and the
        // tests on dialogs would find no call.
        for (const char* id : {"l.rule", "l.step1", "l.victory", "l.top"})
            context.texts.entries.pushBack({id, std::string("T-").append(id).c_str(), ""});
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "function PuzzlePentacleWin() calls = calls .. 'PuzzlePentacleWin;' end\n"
                                "function PuzzlePentacleSkip() calls = calls .. 'PuzzlePentacleSkip;' end\n"
                                "function PuzzlePentacleExit() calls = calls .. 'PuzzlePentacleExit;' end\n"),
                  0);
        pentacle = make<PuzzlePentacle>();
    }
    void TearDown() override
    {
        // The input manager is shared by all the tests. Releasing the button first keeps a test
        // that stopped in mid-drag from leaving it pressed for the next one.
        button(false);
        takeDown();
        quietly([] { KaSoundManager::instance()->update(); });
        PuzzleGlFixture::TearDown();
    }

    // Overwrites the script on disk. The tests call it before enter(), so that the visit opens on
    // the new values.
    void writeScript(const std::string& values)
    {
        katest::writeFile(work + "Puzzles/PuzzlePentacle/PuzzlePentacle.lua", pentacleScript(values));
    }
    // The recorded calls are cleared first, so a test sees those of this visit alone. The tick
    // that follows is not part of the returned log.
    std::string enter()
    {
        context.calls.clear();
        const std::string log = entered([&] { pentacle->enter(); });
        run(10);
        return log;
    }
    // Pressed on point from, moved through the points given, released at
    // the last: the log meanwhile.
    std::string drag(int from, std::vector<KaVector3f32> through)
    {
        return katest::capturedStdout([&] {
            // The press comes after the move, so that it falls on the piece and not on wherever
            // the pointer was left by an earlier drag. The slide is not run here: callers follow
            // with slide() or with single ticks.
            moveTo(kPoint[from]);
            button(true);
            for (const KaVector3f32& at : through)
                moveTo(at);
            button(false);
        });
    }
    // The slide run to its end (at most 5 s): the log meanwhile.
    std::string slide()
    {
        std::string log;
        // A null selectedPiece marks the end of the slide. When the 500 ticks run out the loop
        // just ends without a failure, so the caller's checks on the arrangement must notice it.
        for (int i = 0; i < 500 && pentacle->selectedPiece; ++i)
            log += run(10);
        return log;
    }
    // The star as it is during the visit, while kept() below reads what outlasts it. The two
    // differ from the first completed move until the visit ends.
    std::string arrangement() const { return PuzzlePentacle::arrangementText(pentacle->positions).c_str(); }
    std::string kept() const { return PuzzlePentacle::arrangementText(pentacle->savedPositions).c_str(); }
    bool enabled(const char* name)
    {
        // A button that is missing from the layout counts as disabled, so a mistyped name reads as
        // a dash and not as an error.
        KaButtonLayout* b = pentacle->gui.buttonLayout(name);
        return b && b->isEnabled();
    }
    // The buttons up, in the order pieces (by point), holders, quit.
    std::string upButtons()
    {
        // There is one letter per piece and not per point: four pieces, five holders and quit give
        // "pppp hhhhh q" when all are up, and "---- h---- q" when just the top point and quit are.
        std::string up;
        for (unsigned int i = 0; i < pentacle->pieces.size(); ++i)
            up += pentacle->pieces[i]->isEnabled() ? "p" : "-";
        up += " ";
        for (int i = 0; i < 5; ++i)
            up += enabled(KaString().format("holder%d", i).c_str()) ? "h" : "-";
        up += enabled("quit") ? " q" : " -";
        return up;
    }
    std::vector<std::string> callsLike(const char* prefix) const
    {
        std::vector<std::string> found;
        // rfind with position 0 can match at the start of the call alone, so a prefix found
        // further inside is not counted.
        for (const std::string& call : context.calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
    std::string lastBagCall() const
    {
        const std::vector<std::string> bag = callsLike("setInventoryAccessUnlocked");
        // The ending 0 means locked and 1 unlocked. "(none)" means that the bag was not touched
        // since the calls were last cleared, which keeps a missing call apart from a wrong one.
        return bag.empty() ? "(none)" : bag.back();
    }
    static int played(const char* path)
    {
        // Counts the sounds that the manager holds at this moment. A sound it has already dropped
        // from its list no longer counts, so this is not a full history.
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == path ? 1 : 0;
        return n;
    }
    PuzzlePentacle* pentacle = nullptr;
};

// Both rules keep the speed from 3 up: the release is clamped to 3 to 40, and a tick multiplies by
// 0.995 but stops at 3.
TEST_F(PuzzlePentacleGlTest, TheReleaseSpeedIsClampedAndEachTickTakesHalfAPercentDownToTheMinimum)
{
    struct Case
    {
        float dragged;
        float released;
    };
    const Case releases[] = {{-12.0f, 3.0f}, {0.0f, 3.0f}, {2.99f, 3.0f}, {3.0f, 3.0f},
                             {17.5f, 17.5f}, {40.0f, 40.0f}, {40.01f, 40.0f}, {900.0f, 40.0f}};
    for (const Case& c : releases)
        EXPECT_FLOAT_EQ(pentacle->releaseSpeed(c.dragged), c.released) << c.dragged;
    // The fields are reused here as the speed before and after one tick: 40 x 0.995 = 39.8, while
    // 3.01 x 0.995 = 2.995 is raised to 3.
    const Case ticks[] = {{40.0f, 39.8f}, {10.0f, 9.95f}, {3.01f, 3.0f}, {3.0f, 3.0f}};
    for (const Case& c : ticks)
        EXPECT_FLOAT_EQ(pentacle->decayedSpeed(c.dragged), c.released) << c.dragged;
    // From the top speed, 100 ticks leave 40 x 0.995^100.
    float s = 40.0f;
    for (int i = 0; i < 100; ++i)
        s = pentacle->decayedSpeed(s);
    // The result is about 24.2, well above the minimum of 3, so the lower limit plays no part and
    // the pure power can be compared.
    EXPECT_NEAR(s, 40.0f * std::pow(0.995f, 100.0f), 1e-3f);
}

// Pieces are numbered without the empty points, so index and point part ways after the gap: piece
// 3 lies on point 4, because point 3 holds nothing.
TEST_F(PuzzlePentacleGlTest, ItOpensOnInitWithTheRuleAndOnePiecePerHeldPoint)
{
    enter();
    EXPECT_EQ(arrangement(), "0:1:2:-1:3");
    ASSERT_EQ(pentacle->pieces.size(), 4u);
    const int elements[] = {0, 1, 2, 3};
    const int points[] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pentacle->pieces[i]->element, elements[i]);
        EXPECT_EQ(pentacle->pieces[i]->point, points[i]);
        EXPECT_EQ(pentacle->pieces[i]->parent(), pentacle->gui.layout(KaString().format("holder%d", points[i])));
    }
    EXPECT_EQ(std::string(pentacle->pieces[3]->imagePath.c_str()), "P/eau.png");
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.rule l.rule.ogg 0 [||] 0"});
    // The rule counts as playing until its end is signalled, which is why other tests call
    // lineFinished before they expect the next line.
    EXPECT_TRUE(pentacle->voicePlaying);
    EXPECT_FALSE(shows(pentacle->gui, "esprit"));
    EXPECT_EQ(upButtons(), "pppp hhhhh q");
}

// The farthest pointer is 6 across and 7 down from the point, about 9.2 pixels, so no target is
// chosen. The release still runs a full slide home, with its sounds and its arrival.
TEST_F(PuzzlePentacleGlTest, APointerKeptWithinTenPixelsSlidesBackAndChangesNothing)
{
    enter();
    std::string log = drag(0, {{163.0f, 33.0f, 0.0f}, {166.0f, 37.0f, 0.0f}});
    log += slide();
    EXPECT_EQ(log.find("moving to pointe"), std::string::npos) << log;
    EXPECT_NE(log.find("[PuzzlePentacle] onUpdateTimer - arrived at pos\n"), std::string::npos) << log;
    EXPECT_EQ(played("P/atPos.ogg"), 1);
    EXPECT_EQ(played("P/move.ogg"), 1);
    EXPECT_EQ(arrangement(), "0:1:2:-1:3");
    EXPECT_EQ(pentacle->pieces[0]->parent(), pentacle->gui.layout("holder0"));
    EXPECT_EQ(upButtons(), "pppp hhhhh q");
}

TEST_F(PuzzlePentacleGlTest, ADragStopsHalfWayAndTheReleaseSlidesTheRestWithEverythingDisabled)
{
    enter();
    const KaVector3f32 p0 = kPoint[0];
    // The line from point 0 to point 3 is (-55, 170), about 178.7 pixels long, so half-way lies at
    // about 89.3.
    const KaVector3f32 p3 = kPoint[3];
    const float line = (p3 - p0).length();
    std::string log = katest::capturedStdout([&] {
        moveTo(p0);
        button(true);
        // This is about 31.6 pixels out, past the 10 that are needed, and it leans left, which
        // favours point 3 over point 2.
        moveTo(KaVector3f32(150.0f, 60.0f, 0.0f));
    });
    EXPECT_NE(log.find("[PuzzlePentacle] onMouseMove - moving to pointe 3 (target is empty)\n"), std::string::npos)
        << log;
    EXPECT_EQ(pentacle->targetPoint, 3);
    // On towards point 3 and past it: the piece stops short of half-way.
    for (int k = 1; k <= 12; ++k) {
        // The pointer goes from a tenth of the line to a fifth beyond its end, so the limit is
        // tried before, at and after the target.
        moveTo(p0 + (p3 - p0) * (0.1f * float(k)));
        EXPECT_LE((pentacle->pieceCentre - p0).length(), 0.5f * line + 0.01f) << k;
    }
    // The upper limit alone would also hold for a piece that never moved. This shows that it
    // followed the pointer for at least about 53.6 pixels.
    EXPECT_GT((pentacle->pieceCentre - p0).length(), 0.3f * line);
    context.calls.clear();
    quietly([&] { button(false); });
    EXPECT_EQ(upButtons(), "---- ----- -");
    EXPECT_EQ(lastBagCall(), "setInventoryAccessUnlocked 0");
    EXPECT_GE(pentacle->speed, pentacle->minSpeed);
    EXPECT_LE(pentacle->speed, pentacle->maxSpeed);
    // Each tick moves by the decaying speed until the piece lands.
    const KaVector3f32 before = pentacle->pieceCentre;
    // The speed is read before the tick, because the tick moves the piece by the old value and
    // leaves the decayed one behind.
    const float speed = pentacle->speed;
    run(10);
    EXPECT_NEAR((pentacle->pieceCentre - before).length(), speed, 0.05f);
    EXPECT_FLOAT_EQ(pentacle->speed, pentacle->decayedSpeed(speed));
    log = slide();
    EXPECT_NE(log.find("arrived at pos\n"), std::string::npos);
    EXPECT_EQ(arrangement(), "-1:1:2:0:3");
    EXPECT_EQ(pentacle->pieces[0]->point, 3);
    EXPECT_EQ(pentacle->pieces[0]->parent(), pentacle->gui.layout("holder3"));
}

TEST_F(PuzzlePentacleGlTest, ADragBackBehindItsPointCallsTheMoveOff)
{
    // Element 4 is not among the pieces of init, so this solution cannot be reached. The visit
    // stays unsolved and the buttons come up again after the slide.
    writeScript("init = '0:1:2:-1:3'\nsolution = '4:4:4:4:4'\n");
    enter();
    // The last two positions are above point 0, opposite to the line. They are about 29 and 34
    // pixels away, so it is the direction and not the 10 pixel limit that calls the move off.
    drag(0, {{150.0f, 60.0f, 0.0f}, {140.0f, 90.0f, 0.0f}, {175.0f, 5.0f, 0.0f}, {180.0f, 2.0f, 0.0f}});
    // A target equal to the starting point means that the release slides the piece home.
    EXPECT_EQ(pentacle->targetPoint, 0);
    slide();
    EXPECT_EQ(arrangement(), "0:1:2:-1:3");
    EXPECT_EQ(pentacle->pieces[0]->parent(), pentacle->gui.layout("holder0"));
    EXPECT_EQ(upButtons(), "pppp hhhhh q");
}

TEST_F(PuzzlePentacleGlTest, APieceBouncesOffAnOccupiedPointAtTheHoldersReach)
{
    writeScript("init = '0:1:2:-1:3'\nsolution = '4:4:4:4:4'\n");
    enter();
    const KaVector3f32 p2 = kPoint[2];
    drag(0, {{165.0f, 60.0f, 0.0f}, {180.0f, 90.0f, 0.0f}, {190.0f, 120.0f, 0.0f}});
    ASSERT_EQ(pentacle->targetPoint, 2);
    KaLayout* holder = dynamic_cast<KaLayout*>(pentacle->gui.layout("holder2"));
    ASSERT_NE(holder, nullptr);
    // The reach is the diagonal of the 40 x 40 holder, about 56.6 pixels between the two centres.
    const float reach = holder->size().length();
    std::string log;
    for (int i = 0; i < 300 && log.find("going back") == std::string::npos; ++i)
        log = run(10);
    ASSERT_NE(log.find("[PuzzlePentacle] onUpdateTimer - arrived at pos - going back\n"), std::string::npos);
    // Stopped on the tick that would have come within the reach.
    const float gap = (p2 - pentacle->pieceCentre).length();
    EXPECT_GT(gap, reach);
    // The piece stops before the step that would enter the reach, so it is at most one step
    // outside. The extra 1 percent leaves room for a speed that has already decayed by half a
    // percent.
    EXPECT_LE(gap, reach + pentacle->speed * 1.01f);
    // The bounce turns the same slide round, with the starting point as its new target. The
    // slide() below needs no second drag.
    EXPECT_EQ(pentacle->targetPoint, 0);
    EXPECT_EQ(played("P/strike.ogg"), 1);
    slide();
    EXPECT_EQ(arrangement(), "0:1:2:-1:3");
    EXPECT_EQ(pentacle->pieces[0]->parent(), pentacle->gui.layout("holder0"));
    EXPECT_EQ(pentacle->pieces[2]->parent(), pentacle->gui.layout("holder2"));
    EXPECT_EQ(upButtons(), "pppp hhhhh q");
    EXPECT_EQ(lastBagCall(), "setInventoryAccessUnlocked 1");
}

// Solving the star does not win by itself: it narrows the controls to the top point and quit, and
// opens the bag for the object that has to be brought.
TEST_F(PuzzlePentacleGlTest, TheSolvingSlideLeavesQuitAndTheTopPointWithTheBagAtHand)
{
    enter();
    // The rule still plays: the step line waits for no line of its own.
    context.lineFinished.call("l.rule");
    EXPECT_FALSE(pentacle->voicePlaying);
    context.calls.clear();
    drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
    slide();
    EXPECT_EQ(arrangement(), "-1:1:2:0:3");
    EXPECT_TRUE(pentacle->victoryReached);
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.step1 l.step1.ogg 0 [||] 0"});
    EXPECT_EQ(upButtons(), "---- h---- q");
    EXPECT_EQ(lastBagCall(), "setInventoryAccessUnlocked 1");
    // The skip is still there, and no win comes by itself.
    ASSERT_NE(timeHandler.gui.buttonLayout("skip"), nullptr);
    EXPECT_NE(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    // Three seconds are longer than the 2 s that separate the spirit's line from the win, so a win
    // armed by the slide would show here.
    run(3000);
    EXPECT_EQ(scriptCalls(), "");

    // The top point without the object: the hint, once its line is over.
    context.calls.clear();
    // The step line still plays, so this click is ignored. The same click after the line's end
    // brings the hint.
    click(pentacle->gui, "holder0");
    EXPECT_TRUE(callsLike("launchDialog").empty());
    context.lineFinished.call("l.step1");
    click(pentacle->gui, "holder0");
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.top l.top.ogg 0 [||] 0"});
    EXPECT_FALSE(shows(pentacle->gui, "esprit"));
}

// The bag with one object in hand.
class PuzzlePentacleBagGlTest : public PuzzlePentacleGlTest
{
protected:
    // The bag reaches the context after the puzzle has been made but before any visit, so the
    // puzzle has it when enter() runs.
    void SetUp() override
    {
        PuzzlePentacleGlTest::SetUp();
        if (HasFatalFailure())
            return;
        quietly([&] { bag.reset(new Inventory(context)); });
        context.bag = bag.get();
    }
    void TearDown() override
    {
        // The puzzle goes first, while the bag it may use still exists. Then the context's pointer
        // is cleared before the bag is freed, and objects queued for deletion come last.
        PuzzlePentacleGlTest::TearDown();
        context.bag = nullptr;
        bag.reset();
        KaObject::deletePendingObjects();
    }
    // In hand; the bag releases it when it is used.
    InventoryObject* hold(const char* id)
    {
        // A plain new, since using the object hands its release to the bag. An object that is not
        // used stays with the caller, who must free it.
        InventoryObject* object = new InventoryObject;
        object->id = id;
        bag->selectObject(object);
        return object;
    }
    // Solved by the one slide, the star's line heard out unless kept.
    void solve(bool hearStep = true)
    {
        enter();
        context.lineFinished.call("l.rule");
        drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
        slide();
        ASSERT_TRUE(pentacle->victoryReached);
        if (hearStep)
            context.lineFinished.call("l.step1");
        context.calls.clear();
    }
    std::unique_ptr<Inventory> bag;
};

TEST_F(PuzzlePentacleBagGlTest, TheObjectOnTheTopPointCallsTheSpiritWhoseLineEndWinsTwoSecondsLater)
{
    ASSERT_NO_FATAL_FAILURE(solve());
    // Another object: the hint, and the object stays in hand.
    std::unique_ptr<InventoryObject> stone(hold("stone"));
    click(pentacle->gui, "holder0");
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.top l.top.ogg 0 [||] 0"});
    EXPECT_EQ(bag->selectedObject(), "stone");
    // The hint has to end first. While it plays, the spirit's line would wait for it instead of
    // starting with the click.
    context.lineFinished.call("l.top");
    context.calls.clear();

    hold("candle");
    click(pentacle->gui, "holder0");
    EXPECT_EQ(bag->selectedObject(), "");
    EXPECT_TRUE(shows(pentacle->gui, "esprit"));
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.victory l.victory.ogg 0 [||] 0"});
    EXPECT_EQ(upButtons(), "---- ----- -");
    EXPECT_EQ(lastBagCall(), "setInventoryAccessUnlocked 0");
    // Nothing wins before the line's end; the skip stays until then.
    run(5000);
    EXPECT_EQ(scriptCalls(), "");
    context.lineFinished.call("l.victory");
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    // 1980 ms and then 40 more enclose the 2 s: no win at 1.98 s, the win by 2.02 s.
    run(1980);
    EXPECT_EQ(scriptCalls(), "");
    // Cleared again so that the unlocking found below is the one made by the win.
    context.calls.clear();
    run(40);
    EXPECT_EQ(scriptCalls(), "PuzzlePentacleWin;");
    EXPECT_FALSE(pentacle->isRunning());
    EXPECT_EQ(lastBagCall(), "setInventoryAccessUnlocked 1");
    ASSERT_NE(timeHandler.findRecord("PuzzlePentacle"), nullptr);
    EXPECT_TRUE(timeHandler.findRecord("PuzzlePentacle")->won);
}

TEST_F(PuzzlePentacleBagGlTest, TheObjectUsedWhileALinePlaysCallsTheSpiritAtThatLinesEnd)
{
    ASSERT_NO_FATAL_FAILURE(solve(false));
    // The test rests on the step line still being heard. Without it the spirit would speak at once
    // and the wait would go untested.
    ASSERT_TRUE(pentacle->voicePlaying);
    hold("candle");
    click(pentacle->gui, "holder0");
    EXPECT_EQ(bag->selectedObject(), "");
    EXPECT_TRUE(shows(pentacle->gui, "esprit"));
    // The object is taken and the spirit shown at the click itself. Just the spoken line is held
    // back until the step line ends.
    EXPECT_TRUE(callsLike("launchDialog").empty());
    context.lineFinished.call("l.step1");
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.victory l.victory.ogg 0 [||] 0"});
    // Another line's end changes nothing more; the spirit's arms the win.
    context.lineFinished.call("l.other");
    EXPECT_EQ(callsLike("launchDialog").size(), 1u);
    context.lineFinished.call("l.victory");
    run(2010);
    EXPECT_EQ(scriptCalls(), "PuzzlePentacleWin;");
}

TEST_F(PuzzlePentacleBagGlTest, ASpiritWithoutALineWinsTwoSecondsAfterTheObject)
{
    // The victory line is left out of the texts. As it never plays, no end of a line can arm the
    // win, so the use of the object has to do it.
    context.texts.entries.clear();
    for (const char* id : {"l.rule", "l.step1", "l.top"})
        context.texts.entries.pushBack({id, "T", ""});
    ASSERT_NO_FATAL_FAILURE(solve());
    hold("candle");
    std::string log;
    log = katest::capturedStdout([&] { click(pentacle->gui, "holder0"); });
    EXPECT_NE(log.find("the victory line has no text: the win comes 2 s from now"), std::string::npos) << log;
    EXPECT_TRUE(callsLike("launchDialog").empty());
    EXPECT_FALSE(pentacle->voicePlaying);
    // The skip is closed at the click here, since there is no line during which it could stay.
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    run(1990);
    EXPECT_EQ(scriptCalls(), "");
    run(30);
    EXPECT_EQ(scriptCalls(), "PuzzlePentacleWin;");
}

TEST_F(PuzzlePentacleGlTest, ALineWithoutTextIsNeverWaitedFor)
{
    context.texts.entries.clear();
    context.texts.entries.pushBack({"l.top", "T-top", ""});
    const std::string log = enter();
    EXPECT_TRUE(callsLike("launchDialog").empty());
    // If the flag were set for a line that never starts, no end would clear it and the clicks on
    // the top point would be ignored from then on.
    EXPECT_FALSE(pentacle->voicePlaying);
    EXPECT_NE(log.find("\"consigne\" (\"l.rule\") has no text"), std::string::npos) << log;
    drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
    slide();
    ASSERT_TRUE(pentacle->victoryReached);
    // No step line played: the hint is free at once.
    click(pentacle->gui, "holder0");
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.top l.top.ogg 0 [||] 0"});
}

TEST_F(PuzzlePentacleGlTest, AVisitEndedDuringASlideGivesTheBagBackAndKeepsTheArrangementFromBefore)
{
    struct Case
    {
        const char* how;
        const char* calls;
    };
    const Case cases[] = {{"skip", "PuzzlePentacleSkip;"}, {"leave", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case starts from a new game with the Lua record emptied, so the second does not see
        // the arrangement or the calls of the first.
        quietly([&] { pentacle->reset(); });
        ASSERT_EQ(luaL_dostring(lua.luaState(), "calls = ''"), 0);
        enter();
        drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
        // One tick moves at most 40 pixels, and the drag leaves at least half of the line, about
        // 89, so the piece is still on its way.
        run(10);
        ASSERT_NE(pentacle->selectedPiece, nullptr);
        context.calls.clear();
        quietly([&] {
            if (std::string(c.how) == "skip")
                timeHandler.skipSignal.call();
            else
                pentacle->leave();
        });
        EXPECT_FALSE(pentacle->isRunning());
        EXPECT_EQ(lastBagCall(), "setInventoryAccessUnlocked 1");
        // The move had not landed, so what is kept is the star from before the slide.
        EXPECT_EQ(kept(), "0:1:2:-1:3");
        EXPECT_EQ(scriptCalls(), c.calls);
        EXPECT_EQ(pentacle->selectedPiece, nullptr);
        EXPECT_TRUE(pentacle->pieces.isEmpty());
        // The slide's late tick finds nothing to move.
        EXPECT_EQ(run(50).find("arrived"), std::string::npos);
        // The next visit starts from the kept arrangement.
        enter();
        EXPECT_EQ(arrangement(), "0:1:2:-1:3");
        quietly([&] { pentacle->leave(); });
    }
}

TEST_F(PuzzlePentacleGlTest, TheArrangementLastsBetweenVisitsAndANewGameStartsFromInit)
{
    enter();
    // Seen from point 1 the drag goes left and down, closer to the line to point 3 than to the
    // level one to point 4.
    drag(1, {{235.0f, 108.0f, 0.0f}, {200.0f, 130.0f, 0.0f}});
    slide();
    EXPECT_EQ(arrangement(), "0:-1:2:1:3");
    click(pentacle->gui, "quit");
    EXPECT_EQ(scriptCalls(), "PuzzlePentacleExit;");
    EXPECT_EQ(kept(), "0:-1:2:1:3");
    enter();
    EXPECT_EQ(arrangement(), "0:-1:2:1:3");
    ASSERT_EQ(pentacle->pieces.size(), 4u);
    // The pieces are made again in the order of the points. Points 0, 2, 3 and 4 are held, so
    // index 2 is now element 1 on point 3, although it was index 1 in the first visit.
    EXPECT_EQ(pentacle->pieces[2]->element, 1);
    EXPECT_EQ(pentacle->pieces[2]->parent(), pentacle->gui.layout("holder3"));
    quietly([&] { pentacle->leave(); });
    quietly([&] { pentacle->reset(); });
    // Five times -99 marks that nothing is kept, and the next visit then takes init.
    EXPECT_EQ(kept(), "-99:-99:-99:-99:-99");
    enter();
    EXPECT_EQ(arrangement(), "0:1:2:-1:3");
}

TEST_F(PuzzlePentacleGlTest, AVisitKeptSolvedStartsSolvedWithoutTheRule)
{
    enter();
    drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
    slide();
    context.lineFinished.call("l.step1");
    click(pentacle->gui, "quit");
    enter();
    EXPECT_TRUE(pentacle->victoryReached);
    // The list holds the step line alone, so the rule was not launched before it.
    EXPECT_EQ(callsLike("launchDialog"), std::vector<std::string>{"launchDialog l.step1 l.step1.ogg 0 [||] 0"});
    EXPECT_EQ(upButtons(), "---- h---- q");
}

TEST_F(PuzzlePentacleGlTest, TheSaveHoldsTheArrangementOfTheVisitsStartAndBadOnesLoadAsInit)
{
    enter();
    drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
    slide();
    // Saved while up: the arrangement the visit started from.
    TiXmlDocument doc;
    pentacle->save(&doc);
    const TiXmlElement* element = doc.FirstChildElement("PuzzlePentacle");
    ASSERT_NE(element, nullptr);
    // This visit started from init with nothing kept, so the save shows the empty mark although
    // the star on screen is already solved. The move is written once the visit has ended.
    EXPECT_STREQ(element->Attribute("positions"), "-99:-99:-99:-99:-99");
    click(pentacle->gui, "quit");
    TiXmlDocument after;
    pentacle->save(&after);
    EXPECT_STREQ(after.FirstChildElement("PuzzlePentacle")->Attribute("positions"), "-1:1:2:0:3");

    struct Case
    {
        const char* positions;
        const char* kept;
        bool logged;
        const char* opens;
    };
    // Loading checks the form: five entries, each from -1 to 4, or five times -99 for none kept.
    // "9:0:0:0:0" and "0:1:2:3:-2" are out of range, and "-99" and "1:2:3" are too short. A
    // missing attribute falls back without a message.
    const Case cases[] = {
        {"3:-1:0:1:2", "3:-1:0:1:2", false, "3:-1:0:1:2"},
        {"9:0:0:0:0", "-99:-99:-99:-99:-99", true, "0:1:2:-1:3"},
        {"-99", "-99:-99:-99:-99:-99", true, "0:1:2:-1:3"},
        {"-99:-99:-99:-99:-99", "-99:-99:-99:-99:-99", false, "0:1:2:-1:3"},
        {"1:2:3", "-99:-99:-99:-99:-99", true, "0:1:2:-1:3"},
        {"0:1:2:3:-2", "-99:-99:-99:-99:-99", true, "0:1:2:-1:3"},
        {"pentacle", "-99:-99:-99:-99:-99", true, "0:1:2:-1:3"},
        {nullptr, "-99:-99:-99:-99:-99", false, "0:1:2:-1:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positions ? c.positions : "(none)");
        TiXmlElement saved("PuzzlePentacle");
        saved.SetAttribute("playedTime", 7);
        if (c.positions)
            saved.SetAttribute("positions", c.positions);
        const std::string log = katest::capturedStdout([&] { pentacle->load(&saved); });
        EXPECT_EQ(kept(), c.kept);
        EXPECT_EQ(log.find("is no arrangement") != std::string::npos, c.logged) << log;
        // The time played is taken over even when the arrangement beside it is refused.
        EXPECT_EQ(pentacle->playedTime, 7);
        enter();
        EXPECT_EQ(arrangement(), c.opens);
        quietly([&] { pentacle->leave(); });
    }
}

TEST_F(PuzzlePentacleGlTest, ASavedArrangementOfOtherPiecesThanInitsStartsFromInitAndIsSolvedAndSavedSound)
{
    struct Case
    {
        const char* positions;
        bool refused;
    };
    // Each point in range, but never a star "init" can become.
    const Case cases[] = {
        {"0:0:0:0:0", true},   {"-1:-1:-1:-1:-1", true}, {"0:1:2:3:4", true},
        {"0:1:2:3:3", true},   {"0:1:2:-1:-1", true},    {"4:1:2:-1:3", true},
        {"3:-1:0:1:2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positions);
        TiXmlElement saved("PuzzlePentacle");
        saved.SetAttribute("positions", c.positions);
        quietly([&] { pentacle->load(&saved); });
        // The load accepts all of these, since it looks at the range alone. The comparison with
        // init comes in enter(), once the script has been read.
        ASSERT_EQ(kept(), c.positions);
        const std::string log = enter();
        EXPECT_EQ(log.find("[PuzzlePentacle] enter - positions \"" + std::string(c.positions) +
                           "\" is no rearrangement of init \"0:1:2:-1:3\": the pieces start from init") !=
                      std::string::npos,
                  c.refused)
            << log;
        EXPECT_EQ(arrangement(), c.refused ? "0:1:2:-1:3" : c.positions);
        TiXmlDocument up;
        pentacle->save(&up);
        // Refusing also clears what was kept, so a save made during the visit no longer carries
        // the bad arrangement on.
        EXPECT_STREQ(up.FirstChildElement("PuzzlePentacle")->Attribute("positions"),
                     c.refused ? "-99:-99:-99:-99:-99" : c.positions);
        if (c.refused) {
            // From init the one slide solves it, and the save holds the star.
            drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
            slide();
            EXPECT_TRUE(pentacle->victoryReached);
            ASSERT_TRUE(click(pentacle->gui, "quit"));
            TiXmlDocument after;
            pentacle->save(&after);
            EXPECT_STREQ(after.FirstChildElement("PuzzlePentacle")->Attribute("positions"), "-1:1:2:0:3");
        } else {
            quietly([&] { pentacle->leave(); });
        }
    }
}

TEST_F(PuzzlePentacleGlTest, ABrokenScriptOpensWithEmptyPointsAndNeverIndexesPastTheElements)
{
    struct Case
    {
        const char* values;
        const char* opens;
        unsigned int pieces;
        const char* logged;
    };
    // Missing entries and those outside the elements become -1, an empty point. In "0:7:2:-5:4"
    // both 7 and -5 are dropped while 4 stays valid, which leaves three pieces. An init that is a
    // number reads like one that is absent.
    const Case cases[] = {
        {"init = '0:1'\nsolution = '0:1:2:3:4'\n", "0:1:-1:-1:-1", 2u, "has 2 of 5 entries"},
        {"init = '0:7:2:-5:4'\nsolution = '0:1:2:3:4'\n", "0:-1:2:-1:4", 3u, "entry 1 is 7, no element"},
        {"solution = '0:1:2:3:4'\n", "-1:-1:-1:-1:-1", 0u, "has 0 of 5 entries"},
        {"init = 12\nsolution = '0:1:2:3:4'\n", "-1:-1:-1:-1:-1", 0u, "has 0 of 5 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        writeScript(c.values);
        const std::string log = enter();
        EXPECT_EQ(arrangement(), c.opens);
        EXPECT_EQ(pentacle->pieces.size(), c.pieces);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        quietly([&] { pentacle->leave(); });
        // A kept arrangement would take the place of the next case's init, so each case ends with
        // a new game.
        quietly([&] { pentacle->reset(); });
    }
    // A star without its point 3: no line leads there, and nothing breaks.
    katest::writeFile(work + "Puzzles/PuzzlePentacle/PuzzlePentacle.lua",
                      "init = '0:1:2:-1:3'\nsolution = '-1:1:2:0:3'\n"
                      "KaLayout{name = 'PuzzlePentacle', sizeType = Percent, size = {1, 1},\n"
                      "  KaSpriteLayout{name = 'background', sizeType = Percent, size = {1, 1},\n"
                      "    KaButtonLayout{name = 'holder0', sizeType = Percent, size = {0.125, 0.16667},\n"
                      "      positionType = Percent, position = {0.5, 0.125}},\n"
                      "    KaButtonLayout{name = 'holder2', sizeType = Percent, size = {0.125, 0.16667},\n"
                      "      positionType = Percent, position = {0.671875, 0.8333}}}}\n");
    // Holders 1, 3 and 4 are absent, so the elements on points 1 and 4 get no piece, though the
    // arrangement still lists them. Sounds, lines and the quit button are missing from this script
    // as well.
    enter();
    EXPECT_EQ(pentacle->pieces.size(), 2u);
    drag(0, {{150.0f, 60.0f, 0.0f}, {130.0f, 110.0f, 0.0f}});
    slide();
    // The pointer heads for the absent point 3, and the other end, point 2, is occupied, so the
    // piece has nowhere to land and the star stays as it was.
    EXPECT_EQ(arrangement(), "0:1:2:-1:3");
    EXPECT_EQ(pentacle->selectedPiece, nullptr);
}

} // namespace
