// The view of a game in play, through the real program on the demo: the
// hall's six faces each have a colour of their own, so the pixel in the
// middle of the window tells where the player looks. Dragging turns the
// view, a release with speed lets it turn on for 400 ms, a press a widget
// took never turns it, and only a release near its press clicks the
// panorama.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "InGameHarness.h"
#include "base/ParticleEffect.h"
#include "foundation/KaSignal.h"
#include "scene/KaCamera.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaMarker3.h"

namespace {

using katest::InGameTest;

enum Face
{
    Front,
    Right,
    Back,
    Left,
    Up,
    Down,
    Lamp,
    Unknown
};

// The colours of the faces and of the lamp in the demo's pictures.
Face faceOf(uint32_t rgba)
{
    const int colours[][3] = {{190, 50, 50},   {50, 160, 60},  {50, 70, 190}, {200, 180, 40},
                              {200, 200, 200}, {110, 50, 150}, {255, 230, 120}};
    const int r = int(rgba >> 24), g = int((rgba >> 16) & 0xFF), b = int((rgba >> 8) & 0xFF);
    for (int face = Front; face <= Lamp; ++face) {
        const int* c = colours[face];
        if (std::abs(r - c[0]) + std::abs(g - c[1]) + std::abs(b - c[2]) < 40)
            return Face(face);
    }
    return Unknown;
}

// Records what the input manager's callbacks after the controller's get.
struct ButtonRecorder
{
    std::vector<unsigned int> downs;
    std::vector<unsigned int> ups;
    bool down(unsigned int button)
    {
        downs.push_back(button);
        return false;
    }
    bool up(unsigned int button)
    {
        ups.push_back(button);
        return false;
    }
};

struct HitRecorder
{
    std::vector<std::string> names;
    bool hit(const KaString& name)
    {
        names.push_back(name.c_str());
        return false;
    }
};

class GameWarpViewTest : public InGameTest
{
protected:
    Face centreFace() { return faceOf(game->pixel(width / 2, height / 2)); }

    // A drag from (x, y) by (dx, dy) in the given number of moves, one
    // frame each; held still for `hold` frames, then released.
    void drag(int x, int y, int dx, int dy, int moves, int hold)
    {
        game->pressMouse(x, y);
        for (int i = 1; i <= moves; ++i)
            game->moveMouse(x + dx * i / moves, y + dy * i / moves);
        for (int i = 0; i < hold; ++i)
            game->step();
        game->releaseMouse(x + dx, y + dy);
    }

    // The window pixel of a layout's centre (origin top-left).
    KaVector2s32 centreOf(KaLayout* layout)
    {
        const KaVector3f32 world = layout->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        return KaVector2s32(int(world.x + width * 0.5f), int(height * 0.5f - world.y));
    }

    // The middle of the lamp along the window's middle row; (-1, -1) when
    // it is not there.
    KaVector2s32 lampCentre()
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x) {
            if (faceOf(game->pixel(x, height / 2)) != Lamp)
                continue;
            if (first < 0)
                first = x;
            last = x;
        }
        return first < 0 ? KaVector2s32(-1, -1) : KaVector2s32((first + last) / 2, height / 2);
    }

    // Pixels from the middle of the window to a direction 10 degrees up,
    // the view looking ahead.
    float focalLength()
    {
        const KaVector3f32 s = warp().anglesToScreen(0.0f, 10.0f);
        return std::fabs(s.y - height * 0.5f) / std::tan(10.0f * 3.14159265f / 180.0f);
    }

    // A drag by (dx, dy) over that many microseconds in loop turns of
    // `frame`, the pointer moving on a straight line at an even pace.
    // Released on the move (in the loop turn of its last move), or held
    // still for 100 ms first; then the view left to rest. What it turned
    // by, in degrees.
    KaVector2f32 turnOf(int dx, int dy, int64_t duration, int64_t frame, bool heldStill)
    {
        const int x = width / 2;
        const int y = height / 2;
        const float yaw = warp().yaw;
        const float pitch = warp().pitch;
        game->pressMouseEvery(x, y, frame);
        const int moves = int(duration / frame);
        for (int i = 1; i < moves; ++i)
            game->moveMouseEvery(x + dx * i / moves, y + dy * i / moves, frame);
        if (heldStill) {
            game->moveMouseEvery(x + dx, y + dy, frame);
            game->run(100000, frame);
        } else {
            game->queueMouseMove(x + dx, y + dy);
        }
        game->releaseMouseEvery(x + dx, y + dy, frame);
        game->run(600000, frame);
        float turned = warp().yaw - yaw;
        turned -= 360.0f * std::round(turned / 360.0f);
        return KaVector2f32(turned, warp().pitch - pitch);
    }

    // The lamp's marker, shown on the panorama; null unless its button is
    // drawn.
    KaMarker3* showLampMarker()
    {
        warp().globalWarp.setMarker("lamp", 0, 0, true);
        warp().globalWarp.setMarkersVisible(true);
        warp().globalWarp.showMarkers();
        game->step();
        KaMarker3* marker = warp().globalWarp.markerByName("lamp");
        return marker && marker->button && marker->button->worldVisible() ? marker : nullptr;
    }

    void lockView()
    {
        warp().yawIncreaseRoom = warp().yawDecreaseRoom = 0.0f;
        warp().pitchIncreaseRoom = warp().pitchDecreaseRoom = 0.0f;
    }
};

TEST_F(GameWarpViewTest, ADragOfAQuarterWindowWidthTurnsTheViewAQuarter)
{
    const int cx = width / 2;
    const int cy = height / 2;
    const float f = focalLength();
    EXPECT_EQ(centreFace(), Front);

    // Held still before the release: no speed, no inertia.
    drag(cx, cy, width / 4, 0, 8, 6);
    EXPECT_NEAR(warp().yaw, -90.0f, 0.5f);
    EXPECT_EQ(warp().pitch, 0.0f);
    game->step();
    EXPECT_EQ(centreFace(), Right);
    game->run(500000);
    EXPECT_NEAR(warp().yaw, -90.0f, 0.5f);

    drag(cx, cy, -width / 2, 0, 8, 6);
    EXPECT_NEAR(warp().yaw, 90.0f, 0.5f);
    game->step();
    EXPECT_EQ(centreFace(), Left);

    drag(cx, cy, width / 4, 0, 8, 6);
    game->step();
    EXPECT_EQ(centreFace(), Front);

    // Upwards a sixteenth: 22.5 degrees up; another, and the ceiling comes
    // into view 20 degrees above the middle; the pitch stops at 45.
    const int above = cy - int(f * std::tan(20.0f * 3.14159265f / 180.0f));
    EXPECT_EQ(faceOf(game->pixel(cx, above)), Front);
    drag(cx, cy, 0, -width / 16, 4, 6);
    EXPECT_NEAR(warp().pitch, 22.5f, 0.5f);
    drag(cx, cy, 0, -width / 16, 4, 6);
    EXPECT_NEAR(warp().pitch, 45.0f, 0.5f);
    game->step();
    EXPECT_EQ(faceOf(game->pixel(cx, above)), Up);
    drag(cx, cy, 0, -width / 4, 4, 6);
    EXPECT_EQ(warp().pitch, 45.0f);
    drag(cx, cy, 0, width / 2, 4, 6);
    EXPECT_EQ(warp().pitch, -55.0f);
    game->step();
    const int below = cy + int(f * std::tan(15.0f * 3.14159265f / 180.0f));
    EXPECT_EQ(faceOf(game->pixel(cx, below)), Down);
}

TEST_F(GameWarpViewTest, ReleasedWithSpeedTheViewTurnsOnAndRestsAfter400Ms)
{
    const int cx = width / 2;
    const int cy = height / 2;
    drag(cx, cy, 300, 0, 3, 0);
    const float released = warp().yaw;
    EXPECT_LT(released, -50.0f);
    EXPECT_GT(warp().yawSpeed, 50.0f);

    game->run(100000);
    const float turning = warp().yaw;
    EXPECT_LT(turning, released - 2.0f);
    game->run(300000);
    EXPECT_LT(warp().yaw, turning);
    game->run(50000);
    const float rested = warp().yaw;
    EXPECT_EQ(warp().yawSpeed, 0.0f);
    EXPECT_EQ(warp().pitchSpeed, 0.0f);
    game->run(500000);
    EXPECT_EQ(warp().yaw, rested);

    // A new press stops a turn on its way.
    drag(cx, cy, 300, 0, 3, 0);
    game->run(50000);
    game->pressMouse(cx + 300, cy);
    const float held = warp().yaw;
    game->run(300000);
    EXPECT_NEAR(warp().yaw, held, 0.01f);
    game->releaseMouse(cx + 300, cy);
}

TEST_F(GameWarpViewTest, ADragTurnsAsFarAtAnyFrameRate)
{
    // Degrees per pixel, across and up alike: the window's width is a turn.
    const float degrees = 360.0f / float(width);
    // From 125 loop turns a second to 10; each divides the gesture.
    const int64_t frames[] = {8000, 16000, 40000, 80000, 100000};
    float glidedAcross = 0.0f;
    float glidedUp = 0.0f;
    for (int64_t frame : frames) {
        SCOPED_TRACE(frame);
        // Held still before the release: the drag's length and no glide.
        KaVector2f32 t = turnOf(200, 0, 400000, frame, true);
        EXPECT_NEAR(t.x, -200 * degrees, 0.3f);
        EXPECT_NEAR(t.y, 0.0f, 0.01f);
        // Down the window is down the view.
        t = turnOf(0, 60, 400000, frame, true);
        EXPECT_NEAR(t.y, -60 * degrees, 0.3f);
        EXPECT_NEAR(t.x, 0.0f, 0.01f);
        t = turnOf(0, -60, 400000, frame, true);
        EXPECT_NEAR(t.y, 60 * degrees, 0.3f);

        // Released on the move: the drag and a glide as long at every rate
        // (but for the pointer's whole pixels in the speed).
        t = turnOf(200, 0, 400000, frame, false);
        EXPECT_LT(t.x, -200 * degrees - 5.0f);
        if (glidedAcross == 0.0f)
            glidedAcross = t.x;
        EXPECT_NEAR(t.x, glidedAcross, 1.5f);
        t = turnOf(0, 40, 400000, frame, false);
        EXPECT_LT(t.y, -40 * degrees - 1.0f);
        if (glidedUp == 0.0f)
            glidedUp = t.y;
        EXPECT_NEAR(t.y, glidedUp, 1.5f);
        turnOf(0, -40, 400000, frame, false);
    }
}

TEST_F(GameWarpViewTest, APressAWidgetTookNeverTurnsTheView)
{
    ASSERT_TRUE(game->shows("inventoryButton"));
    const KaVector2s32 bag = game->centre("inventoryButton");
    game->pressMouse(bag.x, bag.y);
    EXPECT_FALSE(warp().dragging);
    for (int i = 1; i <= 8; ++i)
        game->moveMouse(bag.x - 40 * i, bag.y - 20 * i);
    game->releaseMouse(bag.x - 320, bag.y - 160);
    game->run(500000);
    EXPECT_EQ(warp().yaw, 0.0f);
    EXPECT_EQ(warp().pitch, 0.0f);
    EXPECT_EQ(centreFace(), Front);
}

TEST_F(GameWarpViewTest, OnlyAReleaseNearItsPressClicksThePanorama)
{
    // Before the controller, which consumes the hit.
    HitRecorder hits;
    warp().globalWarp.onObjectHit.add(&hits, &HitRecorder::hit, 1.0f);
    warp().globalWarp.putObject("lamp", true, 0);
    lockView();
    game->step();
    const KaVector2s32 lamp = lampCentre();
    ASSERT_GE(lamp.x, 0);

    struct Case
    {
        int dx;
        bool click;
    };
    const Case cases[] = {{0, true}, {19, true}, {-19, true}, {20, false}, {-35, false}, {0, true}};
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        game->pressMouse(lamp.x, lamp.y);
        if (c.dx != 0)
            game->moveMouse(lamp.x + c.dx, lamp.y);
        game->releaseMouse(lamp.x + c.dx, lamp.y);
        expected += c.click ? 1 : 0;
        ASSERT_EQ(hits.names.size(), expected);
        if (c.click) {
            EXPECT_EQ(hits.names.back(), "lamp");
        }
    }
    EXPECT_EQ(warp().yaw, 0.0f);

    // A pressed marker is released by the frame step once the pointer is 20
    // pixels from its press, and its press is forgotten: the button stays
    // up and the release over it clicks nothing.
    KaMarker3* marker = showLampMarker();
    ASSERT_TRUE(marker);
    const KaVector2s32 m = centreOf(marker->button);
    const int half = int(marker->button->size().x / 2.0f);
    ASSERT_GT(half, 14);
    // Beside the marker, the lamp takes the click.
    game->pressMouse(m.x + half + 8, m.y);
    game->releaseMouse(m.x + half + 8, m.y);
    ASSERT_EQ(hits.names.size(), ++expected);
    // On the marker, which stands on the lamp: one hit, the marker's.
    game->pressMouse(m.x, m.y);
    game->releaseMouse(m.x, m.y);
    ASSERT_EQ(hits.names.size(), ++expected);
    EXPECT_EQ(hits.names.back(), "lamp");

    game->pressMouse(m.x + half - 6, m.y);
    // Each move is a frame of its own.
    struct Held
    {
        int x;
        KaButtonLayout::State state;
    };
    const Held held[] = {{m.x + half - 6, KaButtonLayout::Down},
                         {m.x + half - 25, KaButtonLayout::Down},
                         {m.x + half - 26, KaButtonLayout::Up},
                         {m.x - half + 4, KaButtonLayout::Up}};
    for (const Held& h : held) {
        SCOPED_TRACE(h.x - m.x);
        game->moveMouse(h.x, m.y);
        EXPECT_EQ(marker->button->state(), h.state);
    }
    game->releaseMouse(m.x - half + 4, m.y);
    EXPECT_EQ(hits.names.size(), expected);
    warp().globalWarp.onObjectHit.remove(&hits, &HitRecorder::hit, 1.0f);
}

TEST_F(GameWarpViewTest, AClickRightAfterAQuickMoveTurnsNothing)
{
    // The pointer sweeps across the window and clicks at once: on the
    // panorama, then on a marker.
    KaMarker3* marker = showLampMarker();
    ASSERT_TRUE(marker);
    const KaVector2s32 m = centreOf(marker->button);
    const KaVector2s32 targets[] = {KaVector2s32(width / 2 + 200, height / 2 + 100), m};
    for (const KaVector2s32& at : targets) {
        SCOPED_TRACE(at.x);
        game->moveMouse(at.x - 300, at.y - 150);
        game->pressMouse(at.x, at.y);
        game->releaseMouse(at.x, at.y);
        game->run(500000);
        EXPECT_NEAR(warp().yaw, 0.0f, 0.1f);
        EXPECT_NEAR(warp().pitch, 0.0f, 0.1f);
    }
}

TEST_F(GameWarpViewTest, ADragThatStartsOnAMarkerTurnsTheView)
{
    HitRecorder hits;
    warp().globalWarp.onObjectHit.add(&hits, &HitRecorder::hit, 1.0f);
    warp().globalWarp.putObject("lamp", true, 0);
    KaMarker3* marker = showLampMarker();
    ASSERT_TRUE(marker);
    const KaVector2s32 m = centreOf(marker->button);

    drag(m.x, m.y, width / 4, 0, 8, 6);
    EXPECT_NEAR(warp().yaw, -90.0f, 0.5f);
    EXPECT_TRUE(hits.names.empty());
    EXPECT_EQ(marker->button->state(), KaButtonLayout::Up);
    warp().globalWarp.onObjectHit.remove(&hits, &HitRecorder::hit, 1.0f);
}

TEST_F(GameWarpViewTest, ButtonsButTheLeftAreConsumedAndTheLeftGoesOn)
{
    ButtonRecorder after;
    KaInputMgr* input = KaInputMgr::instance();
    input->onButtonDownSignal().add(&after, &ButtonRecorder::down, -2000.0f);
    input->onButtonUpSignal().add(&after, &ButtonRecorder::up, -2000.0f);
    const int cx = width / 2;
    const int cy = height / 2;

    game->pressMouse(cx, cy, 3);
    EXPECT_FALSE(warp().dragging);
    game->moveMouse(cx + 200, cy);
    game->releaseMouse(cx + 200, cy, 3);
    EXPECT_TRUE(after.downs.empty());
    EXPECT_TRUE(after.ups.empty());
    EXPECT_EQ(warp().yaw, 0.0f);

    game->pressMouse(cx, cy);
    EXPECT_TRUE(warp().dragging);
    game->releaseMouse(cx, cy);
    EXPECT_EQ(after.downs, std::vector<unsigned int>{0});
    // The release is the controller's: it goes no further.
    EXPECT_TRUE(after.ups.empty());

    input->onButtonDownSignal().remove(&after, &ButtonRecorder::down, -2000.0f);
    input->onButtonUpSignal().remove(&after, &ButtonRecorder::up, -2000.0f);
}

TEST_F(GameWarpViewTest, EveryReleaseTellsTheScriptTheAnglesUnderThePointer)
{
    ASSERT_TRUE(runLua("clicks = 0\n"
                       "function GetClickAngles(h, v) clicks = clicks + 1; clickH = h; clickV = v end"));
    lockView();
    const float f = focalLength();
    const int cx = width / 2;
    const int cy = height / 2;
    struct Case
    {
        int dx;
        int dy; // window pixels, downwards
    };
    const Case cases[] = {{0, 0}, {0, -200}, {0, 150}, {250, 0}, {-300, 0}};
    double count = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        game->pressMouse(cx + c.dx, cy + c.dy);
        game->releaseMouse(cx + c.dx, cy + c.dy);
        EXPECT_EQ(luaNumber("clicks"), ++count);
        // Right of the middle the yaw is negative; the script hears 180
        // minus it.
        const double yaw = -std::atan(c.dx / f) * 180.0 / 3.14159265;
        const double pitch = std::atan(-c.dy / f) * 180.0 / 3.14159265;
        EXPECT_NEAR(luaNumber("clickH"), 180.0 - yaw, 0.2);
        // As LookAt takes it: upwards is negative.
        EXPECT_NEAR(luaNumber("clickV"), -pitch, 0.2);
    }
}

TEST_F(GameWarpViewTest, AnglesGoToTheScreenAndBack)
{
    EXPECT_GT(focalLength(), 100.0f);
    // The view looks ahead. The projection counts window pixels from the
    // top, the pointer from the bottom. Directions on the middle row and
    // column come back as they went (the pitch of a point is measured in
    // the plane of the y and z axes: the view's pitch there only).
    const float cases[][2] = {{0.0f, 0.0f}, {20.0f, 0.0f}, {-35.0f, 0.0f}, {0.0f, 15.0f}, {0.0f, -25.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1]);
        const KaVector3f32 s = warp().anglesToScreen(c[0], c[1]);
        float yaw = 0.0f;
        float pitch = 0.0f;
        warp().screenToAngles(s.x, float(height) - s.y, yaw, pitch);
        EXPECT_NEAR(yaw, c[0], 0.1f);
        EXPECT_NEAR(pitch, c[1], 0.1f);
    }
    // Points of the middle row and column (from the top-left) come back to
    // where they were: a positive yaw lies left, a positive pitch up.
    struct Point
    {
        int dx;
        int dy;
    };
    const Point points[] = {{0, -200}, {0, 150}, {250, 0}, {-300, 0}};
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.dx << ", " << p.dy);
        const float x = width / 2.0f + float(p.dx);
        const float y = height / 2.0f + float(p.dy);
        float yaw = 0.0f;
        float pitch = 0.0f;
        warp().screenToAngles(x, float(height) - y, yaw, pitch);
        EXPECT_EQ(yaw > 0.0f, p.dx < 0);
        EXPECT_EQ(pitch > 0.0f, p.dy < 0);
        const KaVector3f32 s = warp().anglesToScreen(yaw, pitch);
        EXPECT_NEAR(s.x, x, 0.5f);
        EXPECT_NEAR(s.y, y, 0.5f);
    }
    // Wherever the view looks, its own angles lie in the middle.
    const float views[][2] = {{0.0f, 0.0f}, {30.0f, 10.0f}, {-120.0f, -20.0f}, {170.0f, 40.0f}};
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << v[0] << ", " << v[1]);
        warp().setYaw(v[0]);
        warp().setPitch(v[1]);
        game->step();
        const KaVector3f32 middle = warp().anglesToScreen(v[0], v[1]);
        EXPECT_NEAR(middle.x, width / 2.0f, 0.5f);
        EXPECT_NEAR(middle.y, height / 2.0f, 0.5f);
    }
}

TEST_F(GameWarpViewTest, APointTurnsIntoAnglesAndBackWhereverTheViewLooks)
{
    const float f = focalLength();
    // Window pixels from the middle (downwards) of a direction this many
    // degrees right of and above the view's own.
    auto offset = [&](float right, float up) {
        return KaVector2s32(int(f * std::tan(right * 3.14159265f / 180.0f)),
                            -int(f * std::tan(up * 3.14159265f / 180.0f)));
    };
    const float views[][2] = {{0.0f, 0.0f}, {90.0f, 0.0f}, {180.0f, 10.0f}, {-135.0f, -20.0f}, {60.0f, 30.0f}};
    const float points[][2] = {{0.0f, 0.0f}, {25.0f, 12.0f}, {-20.0f, -10.0f}, {15.0f, -14.0f}};
    for (const auto& v : views) {
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << "view " << v[0] << ", " << v[1] << "; point " << p[0] << ", " << p[1]);
            const KaVector2s32 d = offset(p[0], p[1]);
            const float x = width / 2.0f + float(d.x);
            const float y = height / 2.0f + float(d.y);
            // The pointer rests there first: a release right after a jump
            // would set the view turning on.
            game->moveMouse(int(x), int(y));
            game->run(600000);
            warp().resetViewLimits();
            warp().lookAt(v[0], v[1], 0);
            game->step();
            float yaw = 0.0f;
            float pitch = 0.0f;
            warp().screenToAngles(x, float(height) - y, yaw, pitch);
            const KaVector3f32 s = warp().anglesToScreen(yaw, pitch);
            EXPECT_NEAR(s.x, x, 0.5f);
            EXPECT_NEAR(s.y, y, 0.5f);

            // A click there: the script hears the angles in LookAt's terms,
            // whose pitch counts downwards.
            ASSERT_TRUE(runLua("function GetClickAngles(h, v) clickH = h; clickV = v end"));
            game->pressMouse(int(x), int(y));
            game->releaseMouse(int(x), int(y));
            float clickYaw = 0.0f;
            float clickPitch = 0.0f;
            warp().screenToAngles(float(int(x)), float(height - int(y)), clickYaw, clickPitch);
            EXPECT_NEAR(luaNumber("clickH"), 180.0 - clickYaw, 0.01);
            EXPECT_NEAR(luaNumber("clickV"), -clickPitch, 0.01);
        }
    }
}

TEST_F(GameWarpViewTest, ANewWindowSizeReachesThePanoramasCamera)
{
    KaCamera& camera = *warp().globalWarp.currentWarp()->camera;
    EXPECT_EQ(camera.viewportWidth, uint32_t(width));
    EXPECT_EQ(camera.viewportHeight, uint32_t(height));
    KaMainWindow* window = KaMainWindow::instance();
    const KaVector3f32 size = window->size();
    window->setSize(KaVector3f32(800.0f, 600.0f, size.z));
    app().updateDefinition();
    EXPECT_EQ(camera.viewportWidth, 800u);
    EXPECT_EQ(camera.viewportHeight, 600u);
    window->setSize(size);
    app().updateDefinition();
    EXPECT_EQ(camera.viewportWidth, uint32_t(width));
}

TEST_F(GameWarpViewTest, EffectsPlacedInThePanoramaFollowItUnlessFixed)
{
    // Two effects of one long-lived particle each near the top-left
    // corner, one fixed; the other follows the hall's front.
    ParticleEffect& effects = warp().particleEffect;
    effects.minimumParticles = 1;
    effects.maximumParticles = 1;
    const KaVector3f32 corner(width * 0.1f, height * 0.9f, 0.0f);
    effects.addParticleList("sparks", "following", corner, 60000u);
    effects.addParticleList("sparks", "fixed", corner, 60000u);
    ParticleList* following = effects.runningEffect("following");
    ParticleList* fixed = effects.runningEffect("fixed");
    ASSERT_TRUE(following && fixed);
    Particle* particles[2] = {following->particles[0], fixed->particles[0]};
    EXPECT_NEAR(particles[1]->userPosition().x, 0.1f, 0.002f);
    EXPECT_NEAR(particles[1]->userPosition().y, 0.1f, 0.002f);
    effects.setFixed("following", false);
    game->step();
    EXPECT_NEAR(particles[0]->userPosition().x, 0.5f, 0.002f);
    EXPECT_NEAR(particles[0]->userPosition().y, 0.5f, 0.002f);
    EXPECT_NEAR(particles[1]->userPosition().x, 0.1f, 0.002f);

    // The view turns right and up: the front goes left and down (shares of
    // the window from its top-left corner).
    warp().setYaw(-20.0f);
    warp().setPitch(10.0f);
    game->step();
    EXPECT_LT(particles[0]->userPosition().x, 0.4f);
    EXPECT_GT(particles[0]->userPosition().y, 0.6f);
    EXPECT_NEAR(particles[1]->userPosition().x, 0.1f, 0.002f);

    // Where the panorama shows the front's middle.
    const KaVector3f32 at = warp().anglesToScreen(0.0f, 0.0f);
    EXPECT_NEAR(particles[0]->userPosition().x, at.x / width, 0.002f);
    EXPECT_NEAR(particles[0]->userPosition().y, at.y / height, 0.002f);
}

TEST_F(GameWarpViewTest, EachFrameGivesTheMouseCursorTheCursorImage)
{
    KaSpriteLayout& cursor = app().mouseCursor();
    EXPECT_EQ(std::string(cursor.surface->path().c_str()), "2D/arrow6.png");
    EXPECT_TRUE(cursor.surface->frameAnimation.timer.stopped);

    // An animated cursor, set between two frames, loops from the next.
    warp().cursorImageName = "2D/Menus/InGame/Marker_0.anim";
    game->step();
    EXPECT_EQ(std::string(cursor.surface->path().c_str()), "2D/Menus/InGame/Marker_0.anim");
    EXPECT_FALSE(cursor.surface->frameAnimation.timer.stopped);
    EXPECT_EQ(cursor.surface->frameAnimation.repeatCount, -1);
    // Frames ask for it again and again: it plays on rather than restarts.
    int highest = 0;
    for (int i = 0; i < 30; ++i) {
        game->step();
        highest = std::max(highest, cursor.surface->frameAnimation.currentFrame);
    }
    EXPECT_GE(highest, 2);
    EXPECT_FALSE(cursor.surface->frameAnimation.timer.stopped);
    // A marker's look aims with its middle, the arrow with its tip.
    EXPECT_EQ(cursor.anchor(), KaVector3f32(0.5f, 0.5f, 0.0f));

    warp().setCursor("2D/arrow6.png");
    EXPECT_EQ(warp().cursorImageName, "2D/arrow6.png");
    EXPECT_EQ(std::string(cursor.surface->path().c_str()), "2D/arrow6.png");
    EXPECT_TRUE(cursor.surface->frameAnimation.timer.stopped);
    EXPECT_EQ(cursor.anchor(), KaVector3f32(0.0f, 0.0f, 0.0f));
}

TEST_F(GameWarpViewTest, OutOfTheGameThePanoramaIsNotDrawn)
{
    EXPECT_EQ(warp().currentWarpName(), "3D/Hall.wp");
    EXPECT_EQ(centreFace(), Front);
    warp().inGame = false;
    game->step();
    EXPECT_NE(centreFace(), Front);
    warp().inGame = true;
    game->step();
    EXPECT_EQ(centreFace(), Front);
    warp().unloadInGameGui();
    game->step();
    EXPECT_NE(centreFace(), Front);
    EXPECT_EQ(warp().globalWarp.currentWarp(), nullptr);
    EXPECT_EQ(warp().currentWarpName(), "");
}

} // namespace
