// The compass on a window of its own: the needle at the view's yaw minus
// the north, the dial dragged round its centre in both senses and its angle
// read back in whole degrees, a release that ends no drag, a drag through
// the centre, the refresh of an open compass, the skip, a stop on a closed
// compass beside an open padlock, and the saved angle.
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "core/KaXml.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleCadenas.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;

// The dial fills most of the 320 x 240 window: its centre lies at
// (160.5, 120.5), the middle of the window's middle pixel.
std::string compassScript(const char* north)
{
    return std::string("northAngle = '") + north + "'\nskipDelay = '5'\n" +
           "KaLayout{name = 'PuzzleBoussole', sizeType = Percent, size = {1, 1},\n"
           "  KaButtonLayout{name = 'boussole', sizeType = Percent, size = {0.8, 0.9},\n"
           "    KaLayout{name = 'background', sizeType = Percent, size = {1, 1}},\n"
           "    KaLayout{name = 'needle', sizeType = Percent, size = {1, 1}}}}\n";
}

// Tells whether the compass was still up when the script heard of the skip.
const char* const kSkipScript = "function PuzzleBoussoleSkip()\n"
                                "  calls = calls .. (compassOpen() and 'open;' or 'closed;')\n"
                                "end\n";
PuzzleBoussole* openCompass = nullptr;

class PuzzleBoussoleGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript("30");
        compass = attach(new PuzzleBoussole(context, timeHandler), &PuzzleBoussole::stop);
    }

    void writeScript(const char* north)
    {
        katest::writeFile(work + "Puzzles/PuzzleBoussole/PuzzleBoussole.lua", compassScript(north));
    }
    void enter()
    {
        quietly([&] { compass->enter(); });
        // Laid out, so that the dial has its place on the window.
        window->render();
    }
    KaILayout* dial() { return compass->gui.layout("background"); }
    KaILayout* needle() { return compass->gui.layout("needle"); }

    // The pointer moved, pressed, released as the window reports them.
    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // A press at the first point, moves through the others, the release.
    void drag(const std::vector<KaVector2s32>& points)
    {
        moveTo(points[0].x, points[0].y);
        button(true);
        for (size_t i = 1; i < points.size(); ++i)
            moveTo(points[i].x, points[i].y);
        button(false);
    }
    // Where a window pixel lies on the dial, as a direction; the pointer
    // is left there.
    KaVector3f32 onDial(int x, int y)
    {
        moveTo(x, y);
        KaVector3f32 local = dial()->mouseToLocal(KaInputMgr::instance()->position(0));
        local.z = 0.0f;
        return local.normalized();
    }

    PuzzleBoussole* compass = nullptr;
};

TEST_F(PuzzleBoussoleGlTest, TheNeedlePointsAtTheYawLessTheNorthOnceOpen)
{
    EXPECT_FALSE(compass->visible());
    // Closed, nothing turns.
    compass->setNeedleAngle(90.0f);
    enter();
    ASSERT_TRUE(compass->isRunning());
    EXPECT_TRUE(compass->visible());
    EXPECT_EQ(compass->name(), "PuzzleBoussole");
    EXPECT_EQ(compass->northAngle, 30);
    // The compass leaves the cursor and the view to the player.
    EXPECT_TRUE(context.calls.empty());
    EXPECT_TRUE(compass->victoryTimer.stopped);
    ASSERT_NE(needle(), nullptr);
    EXPECT_EQ(needle()->rotation(), KaQuaternion());

    struct Case
    {
        float yaw;
        int north;
        // Where the needle's tip points on the screen (x right, y down).
        float x, y;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {30.0f, 30, 0.0f, -1.0f},  {120.0f, 30, 1.0f, 0.0f}, {0.0f, 90, -1.0f, 0.0f},
        {-60.0f, 120, 0.0f, 1.0f}, {45.0f, 0, h, -h},       {-359.0f, 1, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        compass->northAngle = c.north;
        compass->setNeedleAngle(c.yaw);
        // The layouts count y downwards: the picture's top is at -y.
        const KaVector3f32 tip = needle()->rotation() * KaVector3f32(0.0f, -1.0f, 0.0f);
        EXPECT_NEAR(tip.x, c.x, 1e-5f);
        EXPECT_NEAR(tip.y, c.y, 1e-5f);
        EXPECT_NEAR(tip.z, 0.0f, 1e-5f);
    }
}

TEST_F(PuzzleBoussoleGlTest, DraggedTheDialFollowsThePointerAndKeepsItsAngleInWholeDegrees)
{
    // Window pixels round the centre; the pointer's angles, clockwise from
    // the top, are in the comments.
    struct Case
    {
        const char* what;
        std::vector<KaVector2s32> points;
        int angle;
    };
    const Case cases[] = {
        // -0.47, 19.04, 38.58, 57.36: 57.84 degrees
        {"clockwise", {{160, 60}, {180, 64}, {196, 76}, {205, 92}}, 57},
        // -0.47, 89.52, 180.48, 239.71: 240.18 degrees
        {"clockwise past a half turn", {{160, 60}, {220, 120}, {160, 180}, {110, 150}}, 240},
        // -0.47, -47.05: one turn of 313.43 degrees
        {"anticlockwise", {{160, 60}, {117, 80}}, 313},
        // -0.47, -19.94, -47.05: turns of 340.53 and 332.90 make the
        // rotation of 673.43 degrees, read back as 46.57 the other way round
        {"anticlockwise in two steps", {{160, 60}, {140, 64}, {117, 80}}, 314},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        compass->dialAngle = 0;
        enter();
        ASSERT_NE(dial(), nullptr);
        const KaVector2s32& first = c.points.front();
        const KaVector2s32& last = c.points.back();
        const KaVector3f32 grabbed = onDial(first.x, first.y);
        drag(c.points);
        EXPECT_FALSE(compass->dragging);
        EXPECT_EQ(compass->dialAngle, c.angle);
        // The point of the dial taken at the press lies under the pointer.
        const KaVector3f32 under = onDial(last.x, last.y);
        EXPECT_NEAR(under.x, grabbed.x, 1e-4f);
        EXPECT_NEAR(under.y, grabbed.y, 1e-4f);
        quietly([&] { compass->stop(); });
    }
}

TEST_F(PuzzleBoussoleGlTest, APointerAtTheCentreTurnsNothingAndTheDragGoesOnFromTheLastPoint)
{
    enter();
    moveTo(160, 60);
    button(true);
    ASSERT_TRUE(compass->dragging);
    // Half a pixel off the centre.
    moveTo(160, 120);
    EXPECT_EQ(dial()->rotation(), KaQuaternion());
    // -0.47 to 170.93 degrees, measured from the last point off the centre.
    moveTo(170, 180);
    const KaQuaternion turned = dial()->rotation();
    EXPECT_TRUE(std::isfinite(turned.w) && std::isfinite(turned.z));
    button(false);
    EXPECT_EQ(compass->dialAngle, 171);

    // A drag that starts at the centre only moves its point on.
    compass->dialAngle = 0;
    dial()->setRotation(KaQuaternion());
    moveTo(160, 120);
    compass->onMouseDown();
    moveTo(220, 120);
    EXPECT_EQ(dial()->rotation(), KaQuaternion());
    // 89.52 to 180.48 degrees.
    moveTo(160, 180);
    button(true);
    button(false);
    EXPECT_EQ(compass->dialAngle, 90);
}

TEST_F(PuzzleBoussoleGlTest, AReleaseAnywhereReadsTheAngleBackEvenWithoutADrag)
{
    enter();
    dial()->setRotation(PuzzleBoussole::rotationOf(100.5f));
    EXPECT_EQ(compass->dialAngle, 0);
    moveTo(5, 5);
    button(true);
    EXPECT_FALSE(compass->dragging);
    button(false);
    EXPECT_EQ(compass->dialAngle, 100);

    // Read back whatever its sign; rounding never gives an angle of 360.
    struct Case
    {
        KaQuaternion rotation;
        int angle;
    };
    const float s = std::sin(0.25f);
    const Case cases[] = {
        {KaQuaternion(0.0f, 0.0f, 0.0f, 1.0f), 0},
        {KaQuaternion(0.0f, 0.0f, 0.0f, -1.0f), 0},
        {KaQuaternion(0.0f, 0.0f, 0.0f, 1.0000002f), 0},
        {KaQuaternion(0.0f, 0.0f, -s, std::cos(0.25f)), 28},
        // The same rotation the other way round: 331.35 degrees about +z.
        {KaQuaternion(0.0f, 0.0f, s, -std::cos(0.25f)), 29},
        {KaQuaternion(0.0f, 0.0f, s, std::cos(0.25f)), 332},
        {KaQuaternion(0.0f, 0.0f, -2.0f * s, 2.0f * std::cos(0.25f)), 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(PuzzleBoussole::degreesOf(c.rotation), c.angle);
    }
}

TEST_F(PuzzleBoussoleGlTest, StartedWhileOpenItReadsItsNorthAgainAndTurnsTheDialBack)
{
    enter();
    drag({{160, 60}, {180, 64}, {196, 76}, {205, 92}});
    ASSERT_EQ(compass->dialAngle, 57);
    dial()->setRotation(KaQuaternion());
    writeScript("-45");
    // The script is read at the start only: the open GUI keeps its values,
    // and the refresh turns the dial back to its angle.
    enter();
    EXPECT_EQ(compass->northAngle, 30);
    EXPECT_EQ(dial()->rotation(), PuzzleBoussole::rotationOf(57.0f));
    EXPECT_EQ(timeHandler.tries("PuzzleBoussole"), 1);

    // Stopped and started again: the new north, the angle kept.
    compass->stop();
    EXPECT_FALSE(compass->visible());
    enter();
    EXPECT_EQ(compass->northAngle, -45);
    EXPECT_EQ(dial()->rotation(), PuzzleBoussole::rotationOf(57.0f));
    EXPECT_EQ(timeHandler.tries("PuzzleBoussole"), 2);
}

TEST_F(PuzzleBoussoleGlTest, ANorthThatIsNoWholeNumberLeavesTheNorthAsItWas)
{
    struct Case
    {
        const char* north;
        int read;
    };
    const Case cases[] = {{"-45", -45}, {" 90 ", 90}, {"45deg", 7}, {"4 5", 7}, {"", 7}, {"x", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.north);
        compass->stop();
        compass->northAngle = 7;
        writeScript(c.north);
        enter();
        EXPECT_EQ(compass->northAngle, c.read);
    }
}

TEST_F(PuzzleBoussoleGlTest, SkippedItClosesMarksItsRecordThenCallsTheScript)
{
    startScript();
    openCompass = compass;
    lua_register(lua.luaState(), "compassOpen", [](lua_State* state) {
        lua_pushboolean(state, openCompass->isRunning() || openCompass->visible());
        return 1;
    });
    ASSERT_EQ(luaL_dostring(lua.luaState(), kSkipScript), 0);
    enter();
    run(2500);
    const size_t listeners = KaInputMgr::instance()->onButtonUpSignal().size();
    ASSERT_GE(listeners, 1u);
    compass->onSkip();
    EXPECT_EQ(scriptCalls(), "closed;");
    openCompass = nullptr;
    EXPECT_FALSE(compass->isRunning());
    EXPECT_FALSE(compass->visible());
    EXPECT_EQ(KaInputMgr::instance()->onButtonUpSignal().size(), listeners - 1);
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleBoussole");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->skipped);
    EXPECT_FALSE(record->won);
    EXPECT_EQ(compass->playedTime, record->played);
    EXPECT_GE(compass->playedTime, 2);
    KaObject::deletePendingObjects();
    EXPECT_EQ(compass->children().size(), 0u);
    // Closed, the drag's input is gone: a release changes nothing.
    compass->dialAngle = 7;
    button(true);
    button(false);
    EXPECT_EQ(compass->dialAngle, 7);
}

TEST_F(PuzzleBoussoleGlTest, StoppedWhileClosedItLeavesAnOpenPadlockAlone)
{
    katest::writeFile(work + "Puzzles/PuzzleCadenas/PuzzleCadenas.lua",
                      "molette0 = 'a'\nmolette1 = 'a'\nmolette2 = 'a'\nmolette3 = 'a'\nskipDelay = '5'\n"
                      "init = '0-0-0-0'\nsolution = '1-2-3-4'\n"
                      "KaButtonLayout{name = 'PuzzleCadenas', sizeType = Percent, size = {1, 1},\n"
                      "  KaButtonLayout{name = 'quit'}}\n");
    PuzzleCadenas padlock(context, timeHandler);
    puzzleLayout.addChild(&padlock);
    quietly([&] { padlock.enter(); });
    ASSERT_TRUE(padlock.isRunning());
    ASSERT_TRUE(timeHandler.overlayShown);
    run(1500);
    const int before = timeHandler.getTotalTime("PuzzleCadenas");

    quietly([&] { compass->stop(); });
    EXPECT_TRUE(timeHandler.overlayShown);
    EXPECT_EQ(timeHandler.parent(), static_cast<KaI3DObject2*>(&padlock));
    EXPECT_TRUE(timeHandler.gui.loaded);
    // The padlock's clock goes on.
    run(1000);
    EXPECT_EQ(timeHandler.getTotalTime("PuzzleCadenas"), before + 1);

    quietly([&] { padlock.leave(); });
    puzzleLayout.removeChild(&padlock);
}

TEST_F(PuzzleBoussoleGlTest, ItsAngleIsSavedAfterItsTimeAndReadBackWithinATurn)
{
    compass->playedTime = 14;
    compass->dialAngle = 123;
    compass->northAngle = 50;
    TiXmlDocument document;
    compass->save(&document);
    EXPECT_EQ(katest::printedXml(document), "<PuzzleBoussole playedTime=\"14\" angle=\"123\" />");

    struct Case
    {
        const char* element;
        int playedTime;
        int angle;
        const char* logged;
    };
    const Case cases[] = {
        {"<PuzzleBoussole playedTime=\"3\" angle=\"359\"/>", 3, 359, ""},
        {"<PuzzleBoussole/>", 0, 0, ""},
        {"<PuzzleBoussole angle=\"-30\"/>", 0, 330, ""},
        {"<PuzzleBoussole angle=\"725\"/>", 0, 5, ""},
        // The nearest int, 2147483647.
        {"<PuzzleBoussole angle=\"99999999999\"/>", 0, 127, ""},
        {"<PuzzleBoussole playedTime=\"-2\" angle=\"north\"/>", 0, 0, "angle \"north\" is no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        compass->dialAngle = 200;
        TiXmlDocument read;
        KaXmlParse(read, c.element, std::strlen(c.element));
        const std::string log = katest::capturedStdout([&] { compass->load(read.FirstChildElement()); });
        EXPECT_EQ(compass->playedTime, c.playedTime);
        EXPECT_EQ(compass->dialAngle, c.angle);
        if (*c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        // The north comes from the GUI script alone.
        EXPECT_EQ(compass->northAngle, 50);
    }

    // A new game.
    compass->reset();
    EXPECT_EQ(compass->playedTime, 0);
    EXPECT_EQ(compass->dialAngle, 0);
    EXPECT_EQ(compass->northAngle, 0);
}

} // namespace
