// The pedestal table on a window of its own: the snap to 20 degrees and a
// rotation read about +z, the coupled wheels under real drags, a press
// outside every wheel, a release without a drag, the win 2 s after the
// solving release and again 2 s after each later release, the angles kept
// between visits, and the saved element written and read, broken ones
// included.
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleGueridon.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;

// The wheels share the window's centre (160, 120): wheel 0 has a radius of
// 96 pixels, wheel 1 of 64 and wheel 2 of 32.
std::string pedestalScript(const char* init, const char* solution)
{
    return std::string("Init = '") + init + "'\nSolution = '" + solution + "'\nskipDelay = '30'\n" +
           "KaButtonLayout{name = 'PuzzleGueridon', sizeType = Percent, size = {1, 1},\n"
           "  KaButtonLayout{name = 'wheel0', sizeType = Percent, size = {0.6, 0.8}},\n"
           "  KaButtonLayout{name = 'wheel1', sizeType = Percent, size = {0.4, 0.53333}},\n"
           "  KaButtonLayout{name = 'wheel2', sizeType = Percent, size = {0.2, 0.26667}},\n"
           "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
           "    position = {0.9, 0.9}}}\n";
}

const float kPi = 3.14159265f;

class PuzzleGueridonGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        table = make<PuzzleGueridon>();
    }

    std::string enter(const char* init, const char* solution)
    {
        katest::writeFile(work + "Puzzles/PuzzleGueridon/PuzzleGueridon.lua", pedestalScript(init, solution));
        return entered([&] { table->enter(); });
    }
    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // A drag at that radius from the centre, turning clockwise on the
    // screen (the way the angles grow) by that many degrees in steps of 4;
    // the log of it.
    std::string turn(float radius, float degrees)
    {
        return katest::capturedStdout([&] {
            moveTo(160 + int(radius), 120);
            button(true);
            const int steps = int(std::fabs(degrees) / 4.0f) + 1;
            for (int k = 1; k <= steps; ++k) {
                const float t = degrees * float(k) / float(steps) * kPi / 180.0f;
                // Window pixels count y downwards.
                moveTo(160 + int(std::lround(radius * std::cos(t))), 120 + int(std::lround(radius * std::sin(t))));
            }
            button(false);
        });
    }
    std::string angles() const
    {
        return std::to_string(table->wheelAngles[0]) + "/" + std::to_string(table->wheelAngles[1]) + "/" +
               std::to_string(table->wheelAngles[2]);
    }
    int shown(int i)
    {
        KaILayout* wheel = table->gui.layout(KaString().format("wheel%d", i));
        return wheel ? PuzzleGueridon::snapAngle(PuzzleGueridon::wheelDegrees(wheel->rotation())) : -2;
    }
    void startOutcomes()
    {
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "  _G['PuzzleGueridon' .. o] = function() calls = calls .. 'PuzzleGueridon' .. o"
                                " .. ';' end\n"
                                "end\n"),
                  0);
    }

    PuzzleGueridon* table = nullptr;
};

TEST_F(PuzzleGueridonGlTest, AnglesSnapToTwentyDegreesWithinATurnAndAnAxisTowardsPlusZReadsBackwards)
{
    struct Case
    {
        int degrees;
        int snapped;
    };
    const Case cases[] = {{9, 0}, {10, 20}, {29, 20}, {30, 40}, {350, 0}, {0, 0}, {339, 340}, {360, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PuzzleGueridon::snapAngle(c.degrees), c.snapped) << c.degrees;

    const KaQuaternion down = KaQuaternion::fromAxisAngle(KaVector3f32(0.0f, 0.0f, -1.0f), 45.0f * kPi / 180.0f);
    const KaQuaternion up = KaQuaternion::fromAxisAngle(KaVector3f32(0.0f, 0.0f, 1.0f), 45.0f * kPi / 180.0f);
    EXPECT_EQ(PuzzleGueridon::snapAngle(PuzzleGueridon::wheelDegrees(down)), 40);
    EXPECT_EQ(PuzzleGueridon::snapAngle(PuzzleGueridon::wheelDegrees(up)), 320);
    // A rotation pushed off unit length still reads, never as a NaN.
    const KaQuaternion stretched(0.0f, 0.0f, -0.5f, 1.2f);
    const int d = PuzzleGueridon::wheelDegrees(stretched);
    EXPECT_GE(d, 0);
    EXPECT_LE(d, 360);
    // Every stored angle turns the wheel to itself.
    for (int a = 0; a < 360; a += 20)
        EXPECT_EQ(PuzzleGueridon::snapAngle(PuzzleGueridon::wheelDegrees(PuzzleGueridon::wheelRotation(float(a)))),
                  a)
            << a;
}

TEST_F(PuzzleGueridonGlTest, ADraggedWheelTurnsItsCoupledWheelAndEveryWheelSnapsOnRelease)
{
    struct Case
    {
        const char* what;
        float radius;
        float degrees;
        const char* angles;
    };
    const Case cases[] = {
        {"wheel 0 turns wheel 1 the other way", 80.0f, 20.0f, "20/340/0"},
        {"wheel 1 turns wheel 2 twice as far", 48.0f, 20.0f, "0/20/40"},
        {"wheel 2 turns alone", 20.0f, 20.0f, "0/0/20"},
        {"back the other way", 80.0f, -40.0f, "320/40/0"},
        {"a short drag snaps back", 80.0f, 8.0f, "0/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->reset();
        enter("0:0:0", "100:100:100");
        const std::string log = turn(c.radius, c.degrees);
        EXPECT_EQ(angles(), c.angles);
        EXPECT_EQ(std::to_string(shown(0)) + "/" + std::to_string(shown(1)) + "/" + std::to_string(shown(2)),
                  c.angles);
        EXPECT_NE(log.find(std::string("[PuzzleGueridon] onVictory - current angles: ") + c.angles +
                           " (100/100/100)"),
                  std::string::npos)
            << log;
        EXPECT_FALSE(table->dragging);
        EXPECT_EQ(table->draggedWheel, -1);
        quietly([&] { table->leave(); });
    }
}

TEST_F(PuzzleGueridonGlTest, APressOutsideEveryWheelStartsNoDragAndAReleaseWithoutOneTestsTheVictory)
{
    enter("40:0:0", "40:340:0");
    // The corner of wheel 0's square lies outside its circle.
    moveTo(160 + 90, 120 + 90);
    EXPECT_FALSE(table->onWheelPressed());
    EXPECT_FALSE(table->dragging);
    EXPECT_EQ(table->draggedWheel, -1);
    moveTo(160 + 70, 120);
    EXPECT_TRUE(table->onWheelPressed());
    EXPECT_EQ(table->draggedWheel, 0);
    table->dragging = false;
    table->draggedWheel = -1;

    // Pressed and dragged from that corner, nothing turns.
    moveTo(160 + 90, 120 + 90);
    const std::string log = katest::capturedStdout([&] {
        button(true);
        moveTo(160, 120 + 90);
        button(false);
    });
    EXPECT_EQ(angles(), "40/0/0");
    EXPECT_NE(log.find("[PuzzleGueridon] onVictory - current angles: 40/0/0 (40/340/0)"), std::string::npos) << log;
}

TEST_F(PuzzleGueridonGlTest, TheSolvingReleaseWinsTwoSecondsLaterAndEachLaterReleasePutsTheWinBack)
{
    startOutcomes();
    enter("0:0:0", "20:340:0");
    turn(80.0f, 20.0f);
    ASSERT_EQ(angles(), "20/340/0");
    for (const char* name : {"wheel0", "wheel1", "wheel2", "quit"})
        EXPECT_FALSE(table->gui.buttonLayout(name)->isEnabled()) << name;
    EXPECT_FALSE(timeHandler.skipTimer.alarmArmed);
    run(1500);
    // A release while the win is pending puts it 2 s ahead again.
    quietly([&] { button(true); button(false); });
    run(1500);
    EXPECT_EQ(scriptCalls(), "");
    run(600);
    EXPECT_EQ(scriptCalls(), "PuzzleGueridonWin;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleGueridon")->won);
    // The angles stay for the next visit: "Init" is not read again.
    enter("0:0:0", "20:340:0");
    EXPECT_EQ(angles(), "20/340/0");
    EXPECT_EQ(shown(1), 340);
    // A skip, and a visit left in the delay, never win.
    turn(80.0f, -20.0f);
    turn(80.0f, 20.0f);
    ASSERT_FALSE(table->gui.buttonLayout("quit")->isEnabled());
    quietly([&] { timeHandler.skipSignal.call(); });
    run(3000);
    EXPECT_EQ(scriptCalls(), "PuzzleGueridonWin;PuzzleGueridonSkip;");
}

TEST_F(PuzzleGueridonGlTest, TheSavedElementKeepsTheAnglesAndBrokenOnesReadAsZero)
{
    table->wheelAngles[0] = 20;
    table->wheelAngles[1] = 340;
    table->wheelAngles[2] = -1;
    table->playedTime = 12;
    TiXmlDocument document;
    table->save(&document);
    EXPECT_EQ(katest::printedXml(document), "<PuzzleGueridon playedTime=\"12\" w0=\"20\" w1=\"340\" w2=\"-1\" />");

    struct Case
    {
        const char* xml;
        const char* angles;
        const char* logged;
    };
    const Case cases[] = {
        {"<PuzzleGueridon playedTime=\"3\" w0=\"40\" w1=\"0\" w2=\"300\"/>", "40/0/300", ""},
        {"<PuzzleGueridon playedTime=\"3\"/>", "0/0/0", ""},
        {"<PuzzleGueridon w0=\"x\" w1=\"720\" w2=\"-20\"/>", "0/0/0", "w0 \"x\" is no wheel angle"},
        {"<PuzzleGueridon w1=\"99999999999\"/>", "0/0/0", "w1 \"99999999999\" is no wheel angle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument read;
        read.Parse(c.xml);
        const std::string log = katest::capturedStdout([&] { table->load(read.FirstChildElement()); });
        EXPECT_EQ(angles(), c.angles);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // Loaded without angles, "Init" is not read: the wheels stand at 0.
    TiXmlDocument bare;
    bare.Parse("<PuzzleGueridon playedTime=\"3\"/>");
    table->load(bare.FirstChildElement());
    enter("100:100:100", "0:0:0");
    EXPECT_EQ(angles(), "0/0/0");
    EXPECT_EQ(shown(0), 0);
    // The new game's reset gives "Init" back.
    quietly([&] { table->leave(); });
    table->reset();
    enter("100:120:140", "0:0:0");
    EXPECT_EQ(angles(), "100/120/140");
}

} // namespace
