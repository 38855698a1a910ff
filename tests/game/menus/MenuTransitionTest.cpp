// The translation chain of the menu transition on a driven clock of 1 ms
// frames: steps start their step times apart (in whole milliseconds), the
// report comes when the last step has ended (a step started between frames
// counts from the next frame, a millisecond later), and a page that unloads
// mid-chain takes its steps out of the chain without the chain ever
// touching its widgets again.
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "foundation/KaObject.h"
#include "menus/MenuTransition.h"
#include "ui/KaLuaGUI.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

struct Reports
{
    bool onTranslationsFinished(KaString name)
    {
        names.push_back(name.c_str());
        times.push_back(*now);
        return false;
    }

    const int64_t* now = nullptr;
    std::vector<std::string> names;
    std::vector<int64_t> times;
};

class MenuTransitionTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        transition.reset(new MenuTransition(context));
        reports.now = &now;
        transition->onTranslationsFinished.add(&reports, &Reports::onTranslationsFinished);
        clock.frame(now);
    }

    void TearDown() override
    {
        transition.reset();
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    void step(int64_t us)
    {
        now += us;
        clock.frame(now);
    }

    // A page of named widgets in a GUI of its own, on the screens.
    std::unique_ptr<KaLuaGUI> page(const std::string& file, const std::vector<std::string>& names)
    {
        std::string script = "KaLayout{name = 'root', sizeType = Percent, size = {1, 1}";
        for (size_t i = 0; i < names.size(); ++i)
            script += ", KaLayout{name = '" + names[i] + "', sizeType = Percent, size = {0.2, 0.1}, "
                      "positionType = Percent, position = {0.5, " + std::to_string(0.2 + 0.2 * double(i)) + "}}";
        script += "}\n";
        katest::writeFile(work + "/" + file, script);
        std::unique_ptr<KaLuaGUI> gui(new KaLuaGUI());
        quietly([&] { gui->load(KaPath(file.c_str())); });
        context.orientation.addChild(gui->layout("root"));
        return gui;
    }

    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
    Reports reports;
    katest::DrivenAnimationClock clock;
    int64_t now = 0;
};

TEST_F(MenuTransitionTest, StepsStartTheirStepTimesApartAndTheChainEndsWithItsLastStep)
{
    struct Case
    {
        const char* what;
        std::vector<float> stepTimes;
        float duration;
        // When each step starts, and the report (-1: none), in ms after
        // playChain.
        std::vector<int64_t> starts;
        int64_t report;
        // The first alarm's delay; 0 for none.
        int64_t delay;
    };
    const Case cases[] = {
        {"an empty chain", {}, 300.0f, {}, -1, 0},
        {"one step", {100.0f}, 300.0f, {0}, 300, 0},
        {"three steps", {100.0f, 100.0f, 100.0f}, 300.0f, {0, 100, 200}, 500, 100000},
        {"fractions of a millisecond", {99.9f, 99.9f}, 50.0f, {0, 99}, 149, 99000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KaLuaGUI> gui = page(std::string(c.what) + ".lua", {"w0", "w1", "w2"});
        std::vector<MenuTransition::TranslationAnim*> steps;
        std::vector<KaVector3f32> places;
        for (size_t i = 0; i < c.stepTimes.size(); ++i) {
            KaILayout* widget = gui->layout(("w" + std::to_string(i)).c_str());
            const KaVector3f32 place = widget->userPosition();
            places.push_back(place);
            transition->addTranslation("enter", widget, int(i), c.duration, c.stepTimes[i]);
            steps.push_back(transition->steps[unsigned(i)]);
            // Moved at once one unit aside: from the right, from above, from
            // the left.
            const float dx[] = {1.0f, 0.0f, -1.0f}, dy[] = {0.0f, 1.0f, 0.0f};
            EXPECT_FLOAT_EQ(widget->userPosition().x, place.x + dx[i]) << i;
            EXPECT_FLOAT_EQ(widget->userPosition().y, place.y + dy[i]) << i;
        }
        reports.names.clear();
        reports.times.clear();
        const int64_t from = now;
        transition->playChain();
        EXPECT_EQ(transition->stepTimer.alarmArmed, c.delay != 0);
        if (c.delay) {
            EXPECT_EQ(transition->stepTimer.alarmTime - int64_t(transition->stepTimer.timeElapsed()), c.delay);
        }

        std::vector<int64_t> started(steps.size(), -1);
        for (int ms = 0; ms <= 1000; ++ms) {
            if (ms > 0)
                step(1000);
            for (size_t i = 0; i < steps.size(); ++i)
                if (started[i] < 0 && (!steps[i]->timer.stopped || steps[i]->finished))
                    started[i] = (now - from) / 1000;
        }
        EXPECT_EQ(started, c.starts);
        if (c.report < 0) {
            EXPECT_TRUE(reports.names.empty());
        } else {
            ASSERT_EQ(reports.names, std::vector<std::string>{"enter"});
            EXPECT_NEAR((reports.times[0] - from) / 1000, c.report, 1);
            EXPECT_TRUE(transition->steps.isEmpty());
            EXPECT_TRUE(transition->stepTimes.isEmpty());
        }
        // Every widget back in its place.
        for (size_t i = 0; i < places.size(); ++i) {
            KaILayout* widget = gui->layout(("w" + std::to_string(i)).c_str());
            EXPECT_FLOAT_EQ(widget->userPosition().x, places[i].x) << i;
            EXPECT_FLOAT_EQ(widget->userPosition().y, places[i].y) << i;
        }
        gui->unload();
        KaObject::deletePendingObjects();
    }
}

// Three widgets, 100 ms apart, 300 ms each; the first on a page of its own.
// A page unloads at 150 ms: its steps are dropped, running or not, and the
// others go on to the report.
TEST_F(MenuTransitionTest, APageUnloadedMidChainLeavesItAndTheChainStillEnds)
{
    struct Case
    {
        const char* what;
        bool firstPageGoes;
        bool secondPageGoes;
        int64_t report;
        int dropped;
    };
    const Case cases[] = {
        {"the first widget's page", true, false, 500, 1},
        {"the other widgets' page", false, true, 300, 2},
        {"both pages", true, true, 150, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KaLuaGUI> first = page("first.lua", {"a"});
        std::unique_ptr<KaLuaGUI> second = page("second.lua", {"b", "c"});
        transition->addTranslation("enter", first->layout("a"), 2, 300.0f, 100.0f);
        transition->addTranslation("enter", second->layout("b"), 2, 300.0f, 100.0f);
        transition->addTranslation("enter", second->layout("c"), 2, 300.0f, 100.0f);
        reports.names.clear();
        reports.times.clear();
        const int64_t from = now;
        transition->playChain();
        std::string log;
        for (int ms = 1; ms <= 1000; ++ms) {
            step(1000);
            if (ms == 150) {
                log = katest::capturedStdout([&] {
                    if (c.firstPageGoes)
                        first->unload();
                    if (c.secondPageGoes)
                        second->unload();
                });
                // The widgets are gone for good.
                KaObject::deletePendingObjects();
            }
        }
        int dropped = 0;
        for (size_t at = log.find("went out of sight"); at != std::string::npos;
             at = log.find("went out of sight", at + 1))
            ++dropped;
        EXPECT_EQ(dropped, c.dropped) << log;
        ASSERT_EQ(reports.names, std::vector<std::string>{"enter"});
        EXPECT_NEAR((reports.times[0] - from) / 1000, c.report, 1);
        EXPECT_TRUE(transition->steps.isEmpty());
        first->unload();
        second->unload();
        KaObject::deletePendingObjects();
    }
}

} // namespace
