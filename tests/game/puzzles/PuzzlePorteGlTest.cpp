// The wheel door on a window of its own: a press picks the innermost ring
// under the pointer (the hub turns nothing), a dragged ring follows the
// pointer round the centre and rests on its nearest 30 degrees whichever
// way it was turned; the doors light only with three stones, each arrow's
// sound only on a change; "quit" goes through the first lit door, else
// out; a stone needs a stone selected; the saved element, with counts and
// angles from a broken file; a drag step whose unit vectors give a dot
// product past 1.
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "puzzles/PuzzlePorte.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// The rings are centred on the 320 x 240 window: radii 100, 70 and 40, the
// hub 15. The slots lie on the left, off the rings.
std::string doorScript(const char* left, const char* center, const char* right)
{
    std::string script = std::string("leftDoor = '") + left + "'\ncenterDoor = '" + center + "'\nrightDoor = '" +
                         right + "'\n";
    script += "stoneObject = 'stone'\nsoundDoor = 'S/open.ogg'\nsoundDoorClose = 'S/close.ogg'\nskipDelay = '5'\n"
              "local function centred(kind, name, d, shown)\n"
              "  return kind{name = name, size = {d, d}, positionType = Percent, position = {0.5, 0.5},\n"
              "    visible = shown}\n"
              "end\n"
              "local function slot(i)\n"
              "  return KaButtonLayout{name = 'stone' .. i, size = {20, 20}, positionType = Percent,\n"
              "    position = {0.06, 0.3 + 0.2 * i},\n"
              "    KaSpriteLayout{name = 'stone' .. i .. 'Sprite', sizeType = Percent, size = {1, 1},\n"
              "      visible = false}}\n"
              "end\n"
              "local function arrow(name, x, lit)\n"
              "  return KaSpriteLayout{name = name, size = {10, 10}, positionType = Percent, position = {x, 0.05},\n"
              "    visible = lit}\n"
              "end\n"
              "KaButtonLayout{name = 'PuzzlePorte', sizeType = Percent, size = {1, 1},\n"
              "  centred(KaButtonLayout, 'wheel0', 200, true), centred(KaButtonLayout, 'wheel1', 140, true),\n"
              "  centred(KaButtonLayout, 'wheel2', 80, true), centred(KaSpriteLayout, 'wheel3', 30, true),\n"
              "  centred(KaSpriteLayout, 'wheel3On', 30, false),\n"
              "  slot(0), slot(1), slot(2),\n"
              "  arrow('arrowLeftOff', 0.2, true), arrow('arrowLeftOn', 0.2, false),\n"
              "  arrow('arrowUpOff', 0.5, true), arrow('arrowUpOn', 0.5, false),\n"
              "  arrow('arrowRightOff', 0.8, true), arrow('arrowRightOn', 0.8, false),\n"
              "  KaButtonLayout{name = 'quit', size = {20, 20}, positionType = Percent, position = {0.94, 0.9}}}\n";
    return script;
}

const int kCentreX = 160;
const int kCentreY = 120;
const double kPi = 3.14159265358979323846;

class PuzzlePorteGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript("30:60:90", "0:330:300", "-1");
        door = make<PuzzlePorte>();
    }

    void writeScript(const char* left, const char* center, const char* right)
    {
        katest::writeFile(work + "Puzzles/PuzzlePorte/PuzzlePorte.lua", doorScript(left, center, right));
    }
    std::string enter()
    {
        return entered([&] { door->enter(); });
    }

    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // The window point at that radius and angle round the centre; the
    // angle grows clockwise on screen (window y runs down).
    static KaVector2s32 onCircle(double radius, double degrees)
    {
        const double a = degrees * kPi / 180.0;
        return KaVector2s32(int(std::lround(kCentreX + radius * std::cos(a))),
                            int(std::lround(kCentreY + radius * std::sin(a))));
    }
    // The window point within 4 pixels of that radius whose angle round the
    // rings' centre, in the outer ring's frame as it stands, is nearest to
    // that angle: the turns are measured between whole pixels.
    KaVector2s32 nearest(double radius, double degrees)
    {
        KaILayout* outer = door->gui.layout("wheel0");
        KaVector2s32 best = onCircle(radius, degrees);
        if (!outer)
            return best;
        double bestError = 360.0;
        for (int x = int(kCentreX - radius - 5); x <= int(kCentreX + radius + 5); ++x)
            for (int y = int(kCentreY - radius - 5); y <= int(kCentreY + radius + 5); ++y) {
                // Input coordinates count y upwards.
                const KaVector3f32 local = outer->mouseToLocal(KaVector2s32(x, 240 - y));
                const double r = std::sqrt(double(local.x) * local.x + double(local.y) * local.y);
                if (r < radius - 4 || r > radius + 4)
                    continue;
                const double at = std::atan2(double(local.y), double(local.x)) * 180.0 / kPi;
                const double error = std::fabs(std::remainder(at - degrees, 360.0));
                if (error < bestError) {
                    bestError = error;
                    best = KaVector2s32(x, y);
                }
            }
        return best;
    }
    // Pressed at that radius and angle, moved round the centre by that
    // many degrees (clockwise when positive) in steps of at most 10,
    // released there.
    void turn(double radius, double from, double by)
    {
        const KaVector2s32 start = nearest(radius, from);
        const KaVector2s32 end = nearest(radius, from + by);
        moveTo(start.x, start.y);
        button(true);
        const int steps = int(std::ceil(std::fabs(by) / 10.0)) + 1;
        for (int i = 1; i < steps; ++i) {
            const KaVector2s32 p = onCircle(radius, from + by * i / steps);
            moveTo(p.x, p.y);
        }
        moveTo(end.x, end.y);
        button(false);
    }
    // The ring's turn as drawn, in degrees.
    float drawn(int wheel) { return door->wheelAngle(wheel); }
    std::string angles() const
    {
        return std::to_string(door->wheelAngles[0]) + ":" + std::to_string(door->wheelAngles[1]) + ":" +
               std::to_string(door->wheelAngles[2]);
    }
    // The three arrows, lit (1) or not (0), left to right.
    std::string arrows()
    {
        std::string s;
        for (const char* side : {"Left", "Up", "Right"}) {
            const std::string on = std::string("arrow") + side + "On";
            const std::string off = std::string("arrow") + side + "Off";
            s += shows(door->gui, on.c_str()) && !shows(door->gui, off.c_str()) ? "1" : "0";
        }
        return s;
    }

    // The effects of that file the sound manager holds; forget() lets go of
    // those that do not play (the test's files do not exist).
    static int sounds(const char* path)
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == path ? 1 : 0;
        return n;
    }
    static void forget() { KaSoundManager::instance()->update(); }
    // Rings set by turning them: ring 0 to 30, ring 1 to 60, ring 2 to 90,
    // from 0 each.
    void turnToLeftDoor()
    {
        turn(85, 10.0, 30.0);
        turn(55, 10.0, 60.0);
        turn(30, 10.0, 90.0);
    }

    PuzzlePorte* door = nullptr;
};

TEST_F(PuzzlePorteGlTest, ItOpensOverAFrozenPanoramaWithTheRingsAtTheirAngles)
{
    door->wheelAngles[0] = 90;
    door->wheelAngles[2] = 300;
    door->stones = 1;
    startScript();
    enter();
    ASSERT_TRUE(door->isRunning());
    EXPECT_EQ(door->name(), "PuzzlePorte");
    EXPECT_EQ(context.calls, (std::vector<std::string>{"setInGame 0", "setCursor 2D/arrow6.png"}));
    EXPECT_EQ(door->selectedWheel, -1);
    EXPECT_FALSE(door->dragging);
    EXPECT_NEAR(drawn(0), 90.0f, 1e-3f);
    EXPECT_NEAR(drawn(1), 0.0f, 1e-3f);
    EXPECT_NEAR(drawn(2), 300.0f, 1e-3f);
    // One stone: the first slot's sprite, the hub unlit.
    EXPECT_TRUE(shows(door->gui, "stone0Sprite"));
    EXPECT_FALSE(shows(door->gui, "stone1Sprite"));
    EXPECT_TRUE(shows(door->gui, "wheel3"));
    EXPECT_FALSE(shows(door->gui, "wheel3On"));
    const int left[] = {30, 60, 90};
    const int none[] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(door->leftDoor[i], left[i]);
        EXPECT_EQ(door->rightDoor[i], none[i]);
    }
    EXPECT_EQ(door->centerDoor[2], 300);
    EXPECT_EQ(arrows(), "000");
    quietly([&] { door->leave(); });
    EXPECT_EQ(context.calls.back(), "setInGame 1");
}

TEST_F(PuzzlePorteGlTest, ACombinationEndsAtItsFirstPieceThatIsNoWholeNumber)
{
    writeScript("30:60x:90", " 0 : 30 :60", "30:60:90:120");
    enter();
    const int left[] = {30, -1, -1};
    const int center[] = {0, 30, 60};
    const int right[] = {30, 60, 90};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(door->leftDoor[i], left[i]);
        EXPECT_EQ(door->centerDoor[i], center[i]);
        EXPECT_EQ(door->rightDoor[i], right[i]);
    }
    quietly([&] { door->leave(); });
}

TEST_F(PuzzlePorteGlTest, APressPicksTheInnermostRingUnderThePointer)
{
    startScript();
    enter();
    struct Case
    {
        const char* where;
        int dx;
        int dy;
        int selected;
        bool consumed;
    };
    const Case cases[] = {
        {"the hub's middle", 0, 0, 3, true},       {"the hub's edge", 0, 14, 3, true},
        {"ring 2 by the hub", 17, 0, 2, true},     {"ring 2's edge", 0, -39, 2, true},
        {"ring 1", -50, 0, 1, true},               {"ring 1, slanted", 40, 40, 1, true},
        {"ring 0", 0, 85, 0, true},                {"ring 0's corner, off its circle", 95, 95, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        door->selectedWheel = -1;
        door->dragging = false;
        moveTo(kCentreX + c.dx, kCentreY + c.dy);
        EXPECT_EQ(door->onWheelPressed(), c.consumed);
        EXPECT_EQ(door->selectedWheel, c.selected);
        EXPECT_EQ(door->dragging, c.consumed);
    }
    // Ring 0 turned a quarter: the distances stay.
    door->wheelAngles[0] = 90;
    quietly([&] { door->leave(); });
    enter();
    moveTo(kCentreX - 85, kCentreY);
    EXPECT_TRUE(door->onWheelPressed());
    EXPECT_EQ(door->selectedWheel, 0);
}

TEST_F(PuzzlePorteGlTest, ADraggedRingFollowsThePointerAndTheOthersStay)
{
    startScript();
    enter();
    struct Case
    {
        int wheel;
        double radius;
        double by;
    };
    const Case cases[] = {{0, 85, 37}, {1, 55, -23}, {2, 30, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheel);
        KaILayout* ring = door->gui.layout(KaString().format("wheel%d", c.wheel));
        ASSERT_NE(ring, nullptr);
        const KaVector2s32 start = onCircle(c.radius, 200.0);
        moveTo(start.x, start.y);
        const KaVector3f32 grabbed = ring->mouseToLocal(KaInputMgr::instance()->position(0));
        button(true);
        ASSERT_EQ(door->selectedWheel, c.wheel);
        for (int i = 1; i <= 8; ++i) {
            const KaVector2s32 p = onCircle(c.radius, 200.0 + c.by * i / 8);
            moveTo(p.x, p.y);
        }
        // The point grabbed is under the pointer, within a pixel's rounding.
        const KaVector3f32 under = ring->mouseToLocal(KaInputMgr::instance()->position(0));
        EXPECT_NEAR(under.x, grabbed.x, 2.5f);
        EXPECT_NEAR(under.y, grabbed.y, 2.5f);
        for (int other = 0; other < 3; ++other) {
            if (other != c.wheel) {
                EXPECT_NEAR(drawn(other), float(door->wheelAngles[other]), 1e-3f) << other;
            }
        }
        button(false);
    }
}

TEST_F(PuzzlePorteGlTest, AReleasedRingRestsOnItsNearest30DegreesWhicheverWayItWasTurned)
{
    startScript();
    enter();
    struct Case
    {
        const char* what;
        // Degrees turned, clockwise on screen when positive.
        double by;
        int rest;
    };
    const Case cases[] = {
        {"44 on", 44.4, 30},        {"45 on", 45.6, 60},           {"352 on", 352.4, 0},
        {"44 the other way", -315.6, 30}, {"45 the other way", -314.4, 60}, {"352 the other way", -7.6, 0},
        {"16 back", -16.5, 330},    {"a whole turn and 100", 460.0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int wheel = 0; wheel < 3; ++wheel) {
            SCOPED_TRACE(wheel);
            quietly([&] { door->leave(); });
            door->reset();
            enter();
            const double radius = wheel == 0 ? 85 : wheel == 1 ? 55 : 30;
            turn(radius, 0.0, c.by);
            EXPECT_FALSE(door->dragging);
            EXPECT_EQ(door->selectedWheel, -1);
            EXPECT_EQ(door->wheelAngles[wheel], c.rest);
            EXPECT_NEAR(drawn(wheel), float(c.rest), 1e-3f);
        }
    }
}

TEST_F(PuzzlePorteGlTest, APressOnTheHubTurnsNothingButTheDoorsAreStillTested)
{
    door->wheelAngles[0] = 30;
    door->wheelAngles[1] = 60;
    door->stones = 3;
    startScript();
    enter();
    EXPECT_EQ(arrows(), "000");
    turn(8, 0.0, 90.0);
    EXPECT_EQ(angles(), "30:60:0");
    EXPECT_NEAR(drawn(2), 0.0f, 1e-3f);
    EXPECT_EQ(arrows(), "000");
    EXPECT_EQ(door->selectedWheel, -1);
    // Ring 2 turned its quarter: a press and release on the hub tests the
    // doors again.
    turn(30, 10.0, 90.0);
    EXPECT_EQ(arrows(), "100");
    door->wheelAngles[2] = 0;
    forget();
    turn(8, 0.0, 0.0);
    EXPECT_EQ(arrows(), "100");
    EXPECT_EQ(sounds("S/open.ogg"), 0);
}

TEST_F(PuzzlePorteGlTest, TheDoorsLightWithThreeStonesOnlyAndSoundOnlyOnAChange)
{
    door->stones = 2;
    startScript();
    enter();
    forget();
    turnToLeftDoor();
    EXPECT_EQ(angles(), "30:60:90");
    // Two stones: the rings turn and rest, no arrow lights.
    EXPECT_EQ(arrows(), "000");
    EXPECT_EQ(sounds("S/open.ogg"), 0);
    EXPECT_EQ(door->addStone(), 3u);
    turn(8, 0.0, 0.0);
    EXPECT_EQ(arrows(), "100");
    EXPECT_EQ(sounds("S/open.ogg"), 1);
    // Released again at the same combination: no second sound.
    turn(8, 0.0, 0.0);
    turn(30, 10.0, 5.0);
    EXPECT_EQ(sounds("S/open.ogg"), 1);
    EXPECT_EQ(sounds("S/close.ogg"), 0);
    // Turned away, the arrow goes out with its own sound, once.
    turn(30, 10.0, 30.0);
    EXPECT_EQ(angles(), "30:60:120");
    EXPECT_EQ(arrows(), "000");
    EXPECT_EQ(sounds("S/close.ogg"), 1);
    turn(8, 0.0, 0.0);
    EXPECT_EQ(sounds("S/close.ogg"), 1);
    EXPECT_EQ(sounds("S/open.ogg"), 1);
    // Ring 1 to 330 and ring 2 to 300, ring 0 to 0: the centre door.
    turn(85, 10.0, -30.0);
    turn(55, 10.0, -90.0);
    turn(30, 10.0, 180.0);
    EXPECT_EQ(angles(), "0:330:300");
    EXPECT_EQ(arrows(), "010");
}

TEST_F(PuzzlePorteGlTest, QuitGoesThroughTheFirstLitDoorElseOut)
{
    struct Case
    {
        const char* what;
        const char* left;
        const char* center;
        unsigned int stones;
        const char* arrows;
        const char* call;
    };
    const Case cases[] = {
        {"the left door", "30:60:90", "0:0:0", 3, "100", "PuzzlePorteLeftDoor;"},
        {"the centre door", "0:0:0", "30:60:90", 3, "010", "PuzzlePorteCenterDoor;"},
        {"two doors of one combination: the left", "30:60:90", "30:60:90", 3, "110", "PuzzlePorteLeftDoor;"},
        {"two stones: out", "30:60:90", "0:0:0", 2, "100", "PuzzlePorteExit;"},
        {"a door that does not scan never lights", "30:x:90", "0:0:0", 3, "000", "PuzzlePorteExit;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScript(c.left, c.center, "-1");
        door->reset();
        door->wheelAngles[0] = 30;
        door->wheelAngles[1] = 60;
        door->wheelAngles[2] = 90;
        door->stones = c.stones;
        startScript();
        enter();
        // Saved angles at a combination light it as the door opens,
        // whatever the stones.
        EXPECT_EQ(arrows(), c.arrows);
        run(2000);
        ASSERT_TRUE(click(door->gui, "quit"));
        EXPECT_EQ(scriptCalls(), c.call);
        EXPECT_FALSE(door->isRunning());
        const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzlePorte");
        ASSERT_NE(record, nullptr);
        EXPECT_GE(door->playedTime, 1);
        EXPECT_EQ(door->playedTime, record->played);
        EXPECT_FALSE(record->won);
        EXPECT_FALSE(record->skipped);
        run(10);
        lua.close();
    }
}

TEST_F(PuzzlePorteGlTest, ASkipMarksTheRecordAndKeepsTheRings)
{
    door->stones = 3;
    startScript();
    enter();
    turn(85, 10.0, 30.0);
    run(5100);
    timeHandler.skipSignal.call();
    EXPECT_EQ(scriptCalls(), "PuzzlePorteSkip;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzlePorte")->skipped);
    EXPECT_FALSE(door->isRunning());
    // Closed, the input reaches it no more.
    turn(85, 10.0, 30.0);
    EXPECT_EQ(angles(), "30:0:0");
    enter();
    EXPECT_NEAR(drawn(0), 30.0f, 1e-3f);
    EXPECT_EQ(timeHandler.tries("PuzzlePorte"), 2);
}

TEST_F(PuzzlePorteGlTest, StonesCountToThreeAndASlotWantsAStoneSelected)
{
    EXPECT_EQ(door->addStone(), 1u);
    EXPECT_EQ(door->addStone(), 2u);
    EXPECT_EQ(door->addStone(), 3u);
    EXPECT_EQ(door->addStone(), 3u);
    EXPECT_EQ(door->stones, 3u);
    door->reset();
    // No bag here, so nothing is selected: no slot takes a stone, not even
    // with a script that names none.
    katest::writeFile(work + "Puzzles/PuzzlePorte/PuzzlePorte.lua",
                      doorScript("30:60:90", "-1", "-1") + "stoneObject = ''\n");
    startScript();
    enter();
    for (const char* slot : {"stone0", "stone1", "stone2"}) {
        ASSERT_TRUE(press(door->gui, slot));
        EXPECT_FALSE(shows(door->gui, (std::string(slot) + "Sprite").c_str())) << slot;
    }
    EXPECT_EQ(door->stones, 0u);
}

TEST_F(PuzzlePorteGlTest, TheSavedElementHoldsTheStonesAndTheAngles)
{
    door->stones = 2;
    door->wheelAngles[0] = 30;
    door->wheelAngles[1] = 330;
    door->wheelAngles[2] = 90;
    door->playedTime = 42;
    TiXmlDocument document;
    door->save(&document);
    EXPECT_EQ(katest::printedXml(document), "<PuzzlePorte playedTime=\"42\" stones=\"2\" w0=\"30\" w1=\"330\" w2=\"90\" />");
    PuzzlePorte copy(context, timeHandler);
    copy.load(document.FirstChildElement("PuzzlePorte"));
    EXPECT_EQ(copy.playedTime, 42);
    EXPECT_EQ(copy.stones, 2u);
    EXPECT_EQ(copy.wheelAngles[0], 30);
    EXPECT_EQ(copy.wheelAngles[1], 330);
    EXPECT_EQ(copy.wheelAngles[2], 90);
}

TEST_F(PuzzlePorteGlTest, ABrokenElementIsBroughtBackToWhatTheDoorCanShowAndLogged)
{
    struct Case
    {
        const char* xml;
        unsigned int stones;
        const char* angles;
        std::vector<const char*> log;
    };
    const Case cases[] = {
        {"<PuzzlePorte stones=\"7\" w0=\"30\"/>", 3, "30:0:0", {"stones 7 is out of 0 to 3: 3"}},
        {"<PuzzlePorte stones=\"-1\"/>", 0, "0:0:0", {"stones -1 is out of 0 to 3: 0"}},
        {"<PuzzlePorte stones=\"x\" w1=\"abc\" w2=\"\"/>", 0, "0:0:0",
         {"stones \"x\" is no count: 0", "w1 \"abc\" is no angle: 0", "w2 \"\" is no angle: 0"}},
        {"<PuzzlePorte stones=\"3\" w0=\"-30\" w1=\"1000\" w2=\"-2147483648\"/>", 3, "330:270:240",
         {"w0 -30 is no resting angle: 330", "w1 1000 is no resting angle: 270",
          "w2 -2147483648 is no resting angle: 240"}},
        {"<PuzzlePorte stones=\"99999999999\" w0=\"44\"/>", 3, "30:0:0", {"stones 2147483647", "w0 44"}},
        {"<PuzzlePorte/>", 0, "0:0:0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        door->stones = 1;
        door->wheelAngles[0] = door->wheelAngles[1] = door->wheelAngles[2] = 60;
        TiXmlDocument document;
        document.Parse(c.xml);
        const std::string log = katest::capturedStdout([&] { door->load(document.FirstChildElement("PuzzlePorte")); });
        EXPECT_EQ(door->stones, c.stones);
        EXPECT_EQ(angles(), c.angles);
        for (const char* line : c.log)
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        if (c.log.empty()) {
            EXPECT_EQ(log, "");
        }
    }
    // Loaded angles show as the door opens.
    startScript();
    enter();
    EXPECT_NEAR(drawn(0), 0.0f, 1e-3f);
}

TEST_F(PuzzlePorteGlTest, ADragStepWhoseUnitVectorsGiveADotProductPast1TurnsNothing)
{
    startScript();
    enter();
    KaILayout* outer = door->gui.layout("wheel0");
    ASSERT_NE(outer, nullptr);
    // The input point nearest the rings' centre, then two points on one
    // ray from the centre whose unit vectors, in the outer ring's plane,
    // multiply to just above 1 (input coordinates count y upwards: the
    // window's y is 240 less it).
    KaVector2s32 centre(0, 0);
    float nearest2 = 1e9f;
    for (int x = kCentreX - 20; x <= kCentreX + 20; ++x)
        for (int y = kCentreY - 20; y <= kCentreY + 20; ++y) {
            const KaVector3f32 local = outer->mouseToLocal(KaVector2s32(x, y));
            if (local.x * local.x + local.y * local.y < nearest2) {
                nearest2 = local.x * local.x + local.y * local.y;
                centre = KaVector2s32(x, y);
            }
        }
    const KaVector3f32 off = outer->mouseToLocal(centre);
    const auto planar = [&](const KaVector2s32& at) {
        KaVector3f32 v = outer->mouseToLocal(at);
        v.z = 0.0f;
        return v;
    };
    KaVector2s32 from, to;
    bool found = false;
    for (int a = -30; a <= 30 && !found; ++a)
        for (int b = -30; b <= 30 && !found; ++b)
            for (int k = 2; k <= 5 && !found; ++k) {
                const KaVector2s32 p(centre.x + a, centre.y + b);
                const KaVector3f32 u = planar(p);
                // On ring 2, between the hub and ring 1.
                const float r2 = u.x * u.x + u.y * u.y;
                if (r2 < 17.0f * 17.0f || r2 > 38.0f * 38.0f)
                    continue;
                // The point k times as far out, when it lies on a pixel.
                const float qx = float(centre.x) + k * u.x - off.x;
                const float qy = float(centre.y) - (k * u.y - off.y);
                if (qx != std::floor(qx) || qy != std::floor(qy))
                    continue;
                const KaVector2s32 q{int(qx), int(qy)};
                const KaVector3f32 v = planar(q);
                if (v.x != k * u.x || v.y != k * u.y)
                    continue;
                if (u.normalized().dot(v.normalized()) > 1.0f) {
                    from = KaVector2s32(p.x, 240 - p.y);
                    to = KaVector2s32(q.x, 240 - q.y);
                    found = true;
                }
            }
    ASSERT_TRUE(found);
    // Ring 2 turned to 120 first, then held and dragged out along the ray.
    turn(30, 10.0, 120.0);
    ASSERT_EQ(door->wheelAngles[2], 120);
    moveTo(from.x, from.y);
    button(true);
    ASSERT_EQ(door->selectedWheel, 2);
    moveTo(to.x, to.y);
    KaILayout* ring = door->gui.layout("wheel2");
    const KaQuaternion q = ring->rotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    button(false);
    EXPECT_EQ(door->wheelAngles[2], 120);
    EXPECT_NEAR(drawn(2), 120.0f, 1e-3f);
}

} // namespace
