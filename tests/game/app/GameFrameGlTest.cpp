// The frame: nothing before the application's Create; afterwards timers,
// animations, drawing, and the deletions queued during the frame at its
// very end.
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "GameFolders.h"
#include "GameHarness.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "core/KaCore.h"
#include "foundation/KaObject.h"
#include "media/KaSoundManager.h"
#include "render/KaGLContext.h"
#include "render/KaRenderer.h"
#include "core/KaTimer.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"

namespace {

using katest::GameFolders;
using katest::GameHarness;

std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

// A layout that notes each time it is drawn.
class DrawProbe : public KaLayout
{
public:
    void draw() override
    {
        events().push_back("draw");
        KaLayout::draw();
    }
};

// An object that notes its deletion.
class DeletionProbe : public KaObject
{
public:
    ~DeletionProbe() override { events().push_back("delete"); }
};

// A timer whose alarm queues a probe for deletion.
struct Alarm
{
    KaTimer timer;
    bool fire()
    {
        events().push_back("alarm");
        (new DeletionProbe())->deleteLater();
        return false;
    }
};

TEST(GameFrameGlTest, AFrameBeforeCreateDrawsNothing)
{
    GameFolders folders;
    folders.enterData();
    KaMainWindow* window = KaMainWindow::instance();
    std::unique_ptr<Application> app;
    katest::quietly([&] {
        app.reset(new Application());
        window->setFullscreen(false);
        window->setSize(KaVector3f32(320.0f, 240.0f, 0.0f));
        ASSERT_EQ(KaMainWindow::startUp(), 0);
        KaRenderer::instance()->init();
    });
    DrawProbe probe;
    window->addChild(&probe);
    (new DeletionProbe())->deleteLater();
    events().clear();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(app->frame());
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(KaObject::pendingObjects().size(), 1u);

    window->removeChild(&probe);
    katest::quietly([&] {
        KaObject::deletePendingObjects();
        app.reset();
        KaInputMgr::deleteInstance();
        KaRenderer::deleteInstance();
        KaOpenGLContext::destroy();
        window->destroyWindow();
        KaSoundManager::deleteInstance();
        KaCore::deleteInstance();
    });
}

TEST(GameFrameGlTest, DeletionsQueuedInAFrameHappenAtItsEndAfterDrawing)
{
    GameFolders folders;
    GameHarness game(folders.data, folders.root);
    ASSERT_EQ(game.start(), 0);
    ASSERT_TRUE(game.step());
    DrawProbe probe;
    KaMainWindow::instance()->addChild(&probe);
    Alarm alarm;
    alarm.timer.onAlarm.add(&alarm, &Alarm::fire, 0.0f);
    alarm.timer.start();
    alarm.timer.setAlarm(50000);
    events().clear();
    bool fired = false;
    for (int frame = 0; frame < 10 && !fired; ++frame) {
        const size_t before = events().size();
        ASSERT_TRUE(game.step(20000));
        const std::vector<std::string> turn(events().begin() + long(before), events().end());
        fired = !turn.empty() && turn.front() == "alarm";
        if (fired) {
            // The timer fires before the tree is drawn; what it queued goes
            // after the drawing, within the same frame.
            EXPECT_EQ(turn, (std::vector<std::string>{"alarm", "draw", "delete"}));
        } else {
            EXPECT_EQ(turn, std::vector<std::string>{"draw"});
        }
    }
    EXPECT_TRUE(fired);
    EXPECT_TRUE(KaObject::pendingObjects().size() == 0);
    KaMainWindow::instance()->removeChild(&probe);
}

TEST(GameFrameGlTest, TheLoopWaitsOutTheRestOfEachFrame)
{
    typedef std::chrono::steady_clock Clock;
    const Clock::duration frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kGameFrameSeconds));
    // Turns that take no time: each wait ends a frame after the one before
    // began, so frames go at 60 Hz.
    const int frames = 5;
    Clock::time_point start = Clock::now();
    gameWaitForNextFrame();
    for (int i = 0; i < frames; ++i)
        gameWaitForNextFrame();
    EXPECT_GE(Clock::now() - start, frames * frame);

    // A turn longer than a frame: the next frame begins at once and is
    // paced from then on, not hurried to make up the time lost.
    std::this_thread::sleep_for(3 * frame);
    start = Clock::now();
    gameWaitForNextFrame();
    gameWaitForNextFrame();
    EXPECT_GE(Clock::now() - start, frame);
}

} // namespace
