// The tutorial panel on a window of its own, with a recording context and
// a test clock, on GUI scripts of the test's own and no voice that can
// play: the text through the script's format (data never reaches printf),
// the slide up and the three bursts placed around the panel, the music
// ducked and let go, the text ending after its reading time when its voice
// cannot play, and scripts that lack widgets, slides or the format, each
// missing name logged and skipped.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "FreshUserGlTest.h"
#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestFiles.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "menus/WarpTutorial.h"
#include "ui/KaITextLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

const int kWidth = 320;
const int kHeight = 240;

// The panel: a quarter of the window high, at the bottom edge, rising in
// 300 ms.
const char* const kPanel =
    "local panel = KaButtonLayout{name = 'tutorial', sizeType = Percent, size = {0.5, 0.25},\n"
    "  positionType = Percent, position = {0.5, 1}, anchor = {0.5, 0},\n"
    "  KaTextLayout{name = 'text', sizeType = Percent, size = {1, 1}}}\n";
// Texts lay out only in a font.
const std::string kFont = "<font file=\"Fonts/DejaVuSans.ttf\" size=\"12\"/>";
const char* const kLock =
    "KaButtonLayout{name = 'tutorialLockButton', sizeType = Percent, size = {1, 1}, panel}\n";
const char* const kSlides =
    "KaLayoutAnchorLinearAnimation{name = 'tutorialAnimationUp', duration = 300, startValue = {0.5, 0},\n"
    "  endValue = {0.5, 1}, curve = {0, 1}, layout = panel}\n"
    "KaLayoutAnchorLinearAnimation{name = 'tutorialAnimationDown', duration = 300, startValue = {0.5, 1},\n"
    "  endValue = {0.5, 0}, curve = {0, 1}, layout = panel}\n";

struct Reports
{
    bool onTutorialFinished(const KaString& id)
    {
        ids.push_back(id.c_str());
        return false;
    }
    std::vector<std::string> ids;
};

class WarpTutorialGlTest : public katest::FreshUserGlTest
{
protected:
    WarpTutorialGlTest() : FreshUserGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        FreshUserGlTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(work + "Fonts");
        std::filesystem::copy_file(KA_TEST_FONT, work + "Fonts/DejaVuSans.ttf");
        katest::writeFile(work + "GUI/ParticleEffect.xml",
                          "<Particles><Group name=\"faisceau-16x16\"><Particle file=\"spark.png\"/></Group>"
                          "</Particles>");
        context.coverWindow(*window);
        clock.reset(new katest::DrivenAnimationClock);
        clock->frame(now);
    }

    void TearDown() override
    {
        if (panel) {
            context.orientation.removeChild(panel.get());
            quietly([&] { panel->unload(); });
        }
        panel.reset();
        KaObject::deletePendingObjects();
        clock.reset();
        FreshUserGlTest::TearDown();
    }

    // A panel loaded from that script; the log of its load.
    std::string load(const std::string& script)
    {
        katest::writeFile(work + "GUI/warpTutorial.lua", script);
        if (panel) {
            context.orientation.removeChild(panel.get());
            quietly([&] { panel->unload(); });
        }
        panel.reset();
        reports = Reports();
        std::string log = katest::capturedStdout([&] {
            panel.reset(new WarpTutorial(context));
            panel->load();
        });
        context.orientation.addChild(panel.get());
        panel->onTutorialFinishedSignal.add(&reports, &Reports::onTutorialFinished);
        context.calls.clear();
        return log;
    }

    std::string run(int64_t milliseconds)
    {
        return katest::capturedStdout([&] {
            const int64_t end = now + milliseconds * 1000;
            while (now < end) {
                now += 10000;
                clock->frame(now);
                KaObject::deletePendingObjects();
            }
        });
    }

    bool lockShown() const
    {
        KaILayout* lock = panel->gui.layout("tutorialLockButton");
        return lock && lock->visible();
    }

    std::string shownText() const
    {
        KaITextLayout* text = dynamic_cast<KaITextLayout*>(panel->gui.layout("text"));
        return text ? text->text().c_str() : "(none)";
    }

    RecordingContext context;
    std::unique_ptr<WarpTutorial> panel;
    Reports reports;
    std::unique_ptr<katest::DrivenAnimationClock> clock;
    int64_t now = 0;
};

TEST_F(WarpTutorialGlTest, ATextRisesWithItsSparklesEndsWithoutAVoiceAndGoesDownWithTheMusicLetGo)
{
    katest::writeFile(work + "spark.png", katest::makePng({4, 4, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false},
                                                          katest::Bytes(48, 255)));
    load("textFormat = '" + kFont + "[%s] %d %n 100%%'\n" + kPanel + kLock + kSlides);
    EXPECT_FALSE(lockShown());

    std::string log = katest::capturedStdout([&] { panel->pushTutorial("hello", "Hello"); });
    EXPECT_NE(log.find("[WarpTutorial] pushTutorial - id: hello\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[WarpTutorial] launchNextTutorial - id: hello\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[WarpTutorial] launchNextTutorial - no voice \"Sounds/Dialogs/silence5s.ogg\": the text "
                       "ends after its reading time\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(context.calls,
              (std::vector<std::string>{"setCursor 2D/arrow6.png", "setMusicVolumeFactor 0.500000 200"}));
    // The format's one "%s" is filled; its other directives are text.
    EXPECT_EQ(shownText(), "[Hello] %d %n 100%");
    EXPECT_TRUE(lockShown());
    EXPECT_EQ(panel->pendingTutorials.size(), 0u);
    EXPECT_EQ(panel->currentTutorial.voice, "Sounds/Dialogs/silence5s.ogg");

    // Up after 300 ms, then the bursts around the panel (shares of the
    // window from its top-left corner): the panel is 160 x 60, centred at
    // (0.5, 0.875).
    log = run(310);
    EXPECT_NE(log.find("[WarpTutorial] onAnimationUpFinished\n"), std::string::npos) << log;
    EXPECT_EQ(panel->gui.layout("tutorial")->anchor().y, 1.0f);
    struct Burst
    {
        const char* name;
        float x, y;
    };
    const Burst bursts[] = {{"part1", 0.5f - 4.0f * 160 / 9 / kWidth, 0.875f - 2.0f * 60 / 5 / kHeight},
                            {"part2", 0.5f - 1.0f * 160 / 9 / kWidth, 0.875f + 2.0f * 60 / 7 / kHeight},
                            {"part3", 0.5f + 4.0f * 160 / 9 / kWidth, 0.875f - 4.0f * 60 / 9 / kHeight}};
    for (const Burst& b : bursts) {
        SCOPED_TRACE(b.name);
        ParticleList* effect = panel->particles.runningEffect(b.name);
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(effect->relativePoint.x, b.x, 0.01f);
        EXPECT_NEAR(effect->relativePoint.y, b.y, 0.01f);
        EXPECT_EQ(effect->explosion, 50u);
        EXPECT_EQ(effect->lifetime, 500u);
    }

    // No voice plays here: the text stays up its reading time, 2 s and
    // 60 ms a character (2.3 s for "Hello"), then ends; the panel stays.
    EXPECT_TRUE(reports.ids.empty());
    run(1980);
    EXPECT_TRUE(reports.ids.empty());
    run(20);
    EXPECT_EQ(reports.ids, std::vector<std::string>{"hello"});

    // A second text while the panel is up: at once, without a slide, and
    // up its own reading time.
    context.calls.clear();
    quietly([&] { panel->pushTutorial("again", "Again"); });
    EXPECT_EQ(shownText(), "[Again] %d %n 100%");
    EXPECT_EQ(panel->gui.layout("tutorial")->anchor().y, 1.0f);
    run(2290);
    EXPECT_EQ(reports.ids, std::vector<std::string>{"hello"});
    run(20);
    EXPECT_EQ(reports.ids, (std::vector<std::string>{"hello", "again"}));

    // Down: the music comes back in the same call, the lock button goes at
    // the end of the slide.
    context.calls.clear();
    log = katest::capturedStdout([&] { panel->hideTutorial(); });
    EXPECT_NE(log.find("[WarpTutorial] hideTutorial\n"), std::string::npos) << log;
    EXPECT_EQ(context.calls, std::vector<std::string>{"setMusicVolumeFactor 1.000000 200"});
    EXPECT_TRUE(lockShown());
    log = run(310);
    EXPECT_NE(log.find("[WarpTutorial] onAnimationDownFinished\n"), std::string::npos) << log;
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(panel->gui.layout("tutorial")->anchor().y, 0.0f);
    EXPECT_EQ(reports.ids.size(), 2u);
}

TEST_F(WarpTutorialGlTest, MissingWidgetsSlidesAndFormatAreLoggedAndSkipped)
{
    struct Case
    {
        const char* what;
        std::string script;
        // Logged at load or on the push.
        std::vector<std::string> missing;
        const char* shown;
    };
    const Case cases[] = {
        {"no slides", "textFormat = '" + kFont + "(%s)'\n" + kPanel + kLock, {}, "(Hi)"},
        {"no format", std::string(kPanel) + kLock + kSlides, {"textFormat"}, ""},
        {"no lock button", "textFormat = '" + kFont + "(%s)'\n" + kPanel + kSlides, {"tutorialLockButton"}, "(Hi)"},
        {"nothing at all", "", {"tutorial", "text"}, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string log = load(c.script);
        log += katest::capturedStdout([&] { panel->pushTutorial("t", "Hi"); });
        for (const std::string& name : c.missing)
            EXPECT_NE(log.find(name), std::string::npos) << name << "\n" << log;
        EXPECT_EQ(shownText(), c.shown);
        // "Hi" is up for 2.12 s.
        run(2130);
        EXPECT_EQ(reports.ids, std::vector<std::string>{"t"});
        quietly([&] { panel->hideTutorial(); });
        run(400);
        EXPECT_FALSE(lockShown());
        // Nothing more comes of it.
        EXPECT_EQ(reports.ids, std::vector<std::string>{"t"});
    }
}

} // namespace
