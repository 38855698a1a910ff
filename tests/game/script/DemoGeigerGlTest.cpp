// The dark room's geiger counter played on the demo as a player plays it,
// from the hall's low right-hand door: the counter comes out as the player
// walks in. Switched on without a battery its line plays and, heard out,
// puts the counter away; the spare battery on the crate brings it back
// working. Turned to x1 and the view dragged to the right wall, the needle
// climbs and, held there for "zoneDelay", the counter finds the passage
// once and is put away; switched off in the delay nothing is found. The
// crackle's OpenAL gain follows the reading; the saved game keeps the
// battery. The case says what to do, under its dial and clear of its
// switches and its name, in either shape of window. The battery shows in
// its slot once put in, and the lamp lights only with it.
#include <AL/al.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "ScreenRects.h"
#include "ui/KaITextLayout.h"
#include "puzzles/PuzzleGeiger.h"

namespace {

// The right wall's middle, where the counter reads the most.
const KaVector3f32 kHotWall(500.0f, 0.0f, 0.0f);
// The front wall's middle, where it reads nothing.
const KaVector3f32 kColdWall(0.0f, 0.0f, -500.0f);
const int64_t kZoneDelay = 1500000;

class DemoGeigerGlTest : public katest::DemoPlayerTest
{
protected:
    static PuzzleGeiger& counter() { return warp().puzzle<PuzzleGeiger>(); }

    // From the hall through its low right-hand door: the counter is out.
    void toDarkRoom()
    {
        ASSERT_TRUE(walkInto("DarkRoom"));
        ASSERT_TRUE(game->until([] { return counter().isRunning(); }));
        ASSERT_TRUE(shows("case"));
    }
    KaLayout* widget(const char* name)
    {
        return counter().gui.loaded ? dynamic_cast<KaLayout*>(counter().gui.layout(name)) : nullptr;
    }
    // A widget of the counter is drawn (its names are short and common).
    bool shows(const char* name)
    {
        KaLayout* layout = widget(name);
        return layout && layout->worldVisible();
    }
    bool click(const char* name) { return player->click(widget(name)) && game->step(); }
    // The spare battery taken from the crate: the counter comes back.
    void takeBattery()
    {
        ASSERT_TRUE(player->clickObject("cell"));
        ASSERT_TRUE(game->until([] { return counter().isRunning(); }));
        ASSERT_TRUE(shows("case"));
    }
    // The knob clicked round to x1.
    void knobToX1()
    {
        for (int turn = 0; turn < 3 && !shows("sensibility0"); ++turn)
            ASSERT_TRUE(click("sensibility"));
        ASSERT_TRUE(shows("sensibility0"));
    }
    // The window point at that pixel of the case's 192 x 256 picture.
    KaVector2s32 onCase(float x, float y)
    {
        const katest::ScreenRect r = katest::screenRect(widget("case"));
        return KaVector2s32(int(r.left + x / 192.0f * (r.right - r.left)),
                            int(r.top + y / 256.0f * (r.bottom - r.top)));
    }
    katest::ScreenRect caseRect(float x0, float y0, float x1, float y1)
    {
        const KaVector2s32 a = onCase(x0, y0), b = onCase(x1, y1);
        return katest::ScreenRect{float(a.x), float(a.y), float(b.x), float(b.y)};
    }
    // Some pixel of the case's area is drawn in its texts' dark ink.
    bool inkIn(float x0, float y0, float x1, float y1)
    {
        const KaVector2s32 a = onCase(x0, y0), b = onCase(x1, y1);
        for (int y = a.y; y <= b.y; ++y)
            for (int x = a.x; x <= b.x; ++x) {
                const uint32_t c = game->pixel(x, y);
                if (int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) < 200)
                    return true;
            }
        return false;
    }
    // The lamp in the switch's middle drawn lit, red, rather than dark.
    bool lampLit()
    {
        const katest::ScreenRect r = katest::screenRect(widget("onOff"));
        const uint32_t c = game->pixel(int((r.left + r.right) / 2.0f), int((r.top + r.bottom) / 2.0f));
        return (c >> 24) > 200 && ((c >> 16) & 0xFF) < 120;
    }
    // The battery's yellow, brighter than the case's olive, in its slot
    // between the switch and the knob.
    bool batteryInSlot()
    {
        const KaVector2s32 at = onCase(96.0f, 196.0f);
        const uint32_t c = game->pixel(at.x, at.y);
        return (c >> 24) > 190 && ((c >> 16) & 0xFF) > 140 && ((c >> 8) & 0xFF) < 100;
    }
    float crackleGain()
    {
        const ALuint source = counter().geigerSound.sourceId();
        if (source == 0)
            return -1.0f;
        alGetError();
        ALfloat gain = -1.0f;
        alGetSourcef(source, AL_GAIN, &gain);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        return gain;
    }
};

TEST_F(DemoGeigerGlTest, WithoutABatteryTheLineSpeaksAndItsEndPutsTheCounterAway)
{
    ASSERT_NO_FATAL_FAILURE(toDarkRoom());
    EXPECT_TRUE(shows("off"));
    EXPECT_FALSE(shows("on"));
    EXPECT_EQ(savedElement("PuzzleGeiger"), "<PuzzleGeiger battery=\"0\" />");
    const size_t before = game->log().size();
    ASSERT_TRUE(click("onOff"));
    EXPECT_TRUE(shows("on"));
    // Switched on without a battery: the slot empty, the lamp dark.
    EXPECT_FALSE(batteryInSlot());
    EXPECT_FALSE(lampLit());
    ASSERT_TRUE(game->until([&] { return dialogText() == "No battery: the counter stays dead."; }));
    EXPECT_TRUE(counter().isRunning());
    // The line's box, once up, covers none of the counter's switches.
    ASSERT_TRUE(game->run(400000));
    const katest::ScreenRect box =
        katest::screenRect(dynamic_cast<KaLayout*>(warp().dialog.gui.layout("dialog")));
    ASSERT_FALSE(box.empty());
    for (const char* name : {"onOff", "sensibility"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(box.overlaps(katest::screenRect(widget(name))))
            << katest::screenRect(widget(name)) << " under " << box;
    }
    // Heard out, the line puts the counter away; nothing crackled.
    ASSERT_TRUE(game->until([] { return !counter().isRunning(); }, 20000000));
    EXPECT_TRUE(game->loggedInOrder({"[DarkRoom] the counter has no battery, put away 1 times\n"}, before));
    EXPECT_FALSE(shows("case"));
    EXPECT_EQ(counter().geigerSound.sourceId(), 0u);
    EXPECT_EQ(game->log().find("[DarkRoom] the counter finds the passage", before), std::string::npos);
    EXPECT_TRUE(warp().inGame);
}

TEST_F(DemoGeigerGlTest, HeldAtTheTopOfTheScaleAtX1TheCounterFindsThePassageOnce)
{
    ASSERT_NO_FATAL_FAILURE(toDarkRoom());
    ASSERT_NO_FATAL_FAILURE(takeBattery());
    EXPECT_EQ(savedElement("PuzzleGeiger"), "<PuzzleGeiger battery=\"1\" />");
    // The battery shows in its slot; switched on, the lamp lights.
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(batteryInSlot());
    ASSERT_NO_FATAL_FAILURE(knobToX1());
    ASSERT_TRUE(click("onOff"));
    EXPECT_TRUE(shows("on"));
    EXPECT_TRUE(lampLit());
    const size_t before = game->log().size();
    ASSERT_TRUE(player->lookAt(kHotWall, 0.05f));
    const int64_t lookedAt = game->time();
    ASSERT_TRUE(game->until([&] { return game->log().find("the counter finds the passage", before) != std::string::npos; },
                            10000000));
    // The needle climbs for 400 ms, then the zone's delay runs.
    EXPECT_GE(game->time() - lookedAt, kZoneDelay + 380000);
    EXPECT_LE(game->time() - lookedAt, kZoneDelay + 600000);
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(counter().isRunning());
    EXPECT_FALSE(shows("case"));
    ASSERT_TRUE(game->run(3000000));
    const std::string log = game->log().substr(before);
    EXPECT_EQ(log.find("the counter finds the passage"), log.rfind("the counter finds the passage")) << log;
    // The passage opens and leads on.
    ASSERT_TRUE(player->clickObject("passage"));
    ASSERT_TRUE(arrivedIn("3D/Passage.wp"));
    ASSERT_TRUE(walkInto("DarkRoom"));
    // Found, the counter stays away.
    ASSERT_TRUE(game->run(500000));
    EXPECT_FALSE(counter().isRunning());
}

TEST_F(DemoGeigerGlTest, SwitchedOffInTheZonesDelayTheCounterFindsNothing)
{
    ASSERT_NO_FATAL_FAILURE(toDarkRoom());
    ASSERT_NO_FATAL_FAILURE(takeBattery());
    ASSERT_NO_FATAL_FAILURE(knobToX1());
    ASSERT_TRUE(click("onOff"));
    const size_t before = game->log().size();
    ASSERT_TRUE(player->lookAt(kHotWall, 0.05f));
    // At the top (400 ms), part of the delay gone: the needle at full
    // scale (405 degrees, give or take its jitter).
    ASSERT_TRUE(game->run(1000000));
    EXPECT_GE(counter().needleAngle, 403);
    ASSERT_TRUE(click("onOff"));
    EXPECT_TRUE(shows("off"));
    ASSERT_TRUE(game->run(2 * kZoneDelay));
    EXPECT_EQ(game->log().find("the counter finds the passage", before), std::string::npos);
    EXPECT_TRUE(counter().isRunning());
    // At x2 the top of the scale finds nothing either.
    ASSERT_TRUE(click("sensibility"));
    ASSERT_TRUE(shows("sensibility1"));
    ASSERT_TRUE(click("onOff"));
    ASSERT_TRUE(game->run(3 * kZoneDelay));
    EXPECT_EQ(game->log().find("the counter finds the passage", before), std::string::npos);
}

TEST_F(DemoGeigerGlTest, TheCracklesGainFollowsTheReading)
{
    ASSERT_NO_FATAL_FAILURE(toDarkRoom());
    ASSERT_NO_FATAL_FAILURE(takeBattery());
    // At x2, so that nothing is found while the view turns.
    ASSERT_TRUE(click("onOff"));
    ASSERT_TRUE(player->lookAt(kColdWall, 0.05f));
    ASSERT_TRUE(game->run(600000));
    ASSERT_TRUE(counter().geigerSound.isPlaying());
    EXPECT_EQ(crackleGain(), 0.0f);
    ASSERT_TRUE(player->lookAt(kHotWall, 0.05f));
    ASSERT_TRUE(game->run(600000));
    const float full = crackleGain();
    EXPECT_GT(full, 0.0f);
    EXPECT_FLOAT_EQ(counter().geigerSound.currentVolume(), 1.0f);
    // Switched off, it is silent; on again, it climbs from nothing.
    ASSERT_TRUE(click("onOff"));
    EXPECT_FALSE(counter().geigerSound.isPlaying());
    ASSERT_TRUE(click("onOff"));
    ASSERT_TRUE(game->run(100000));
    const float rising = crackleGain();
    EXPECT_GT(rising, 0.0f);
    EXPECT_LT(rising, full);
    EXPECT_NEAR(rising / full, counter().geigerSound.currentVolume(), 1e-4f);
}

TEST_F(DemoGeigerGlTest, TheCaseSaysWhatToDoClearOfItsNameAndSwitchesInEitherWindow)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        if (wide) {
            ASSERT_NO_FATAL_FAILURE(restartInPlayersWindow());
        }
        ASSERT_NO_FATAL_FAILURE(toDarkRoom());
        ASSERT_TRUE(game->run(200000));
        if (const char* shots = std::getenv("KA_SCREENSHOTS")) {
            EXPECT_TRUE(game->saveFrame(std::string(shots) + "/DarkRoom-geiger-" + (wide ? "16x9" : "4x3") + ".png"));
        }
        // Two lines under the dial, each as wide as the case's face: ink
        // at both their ends, where the name alone left none.
        for (float top : {140.0f, 153.0f}) {
            SCOPED_TRACE(top);
            EXPECT_TRUE(inkIn(18.0f, top + 2.0f, 40.0f, top + 9.0f));
            EXPECT_TRUE(inkIn(152.0f, top + 2.0f, 174.0f, top + 9.0f));
        }
        // The name in the dial's bottom left corner, beyond the needle's
        // sweep, which stays within 45 degrees of upright.
        EXPECT_TRUE(inkIn(26.0f, 118.0f, 66.0f, 126.0f));
        // The lines clear of the switch and the knob, and nothing drawn
        // over them.
        const katest::ScreenRect lines = caseRect(16.0f, 139.0f, 176.0f, 166.0f);
        for (const char* name : {"onOff", "sensibility"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(lines.overlaps(katest::screenRect(widget(name)))) << katest::screenRect(widget(name));
        }
        const std::vector<std::string> over = katest::drawnOver(widget("case"), lines);
        EXPECT_TRUE(over.empty()) << over.front();
    }
}

} // namespace
