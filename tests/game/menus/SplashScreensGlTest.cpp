// The splash sequence on a window of its own with the screens of a
// recording context: the screens follow their numbers, 1.5 seconds each,
// and the first missing one opens the first menu.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "menus/MenuTransition.h"
#include "menus/SplashScreens.h"
#include "ui/KaLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

class SplashScreensGlTest : public katest::MainWindowGlTest
{
protected:
    SplashScreensGlTest() : MainWindowGlTest(160, 120) {}

    void SetUp() override
    {
        // The test's own directory has to be entered before the window is made, and writeSplash()
        // builds its paths on the same root.
        root = katest::freshDir(katest::testName());
        ASSERT_TRUE(katest::enterFreshUser(root));
        MainWindowGlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the window would be dereferenced below even if it was not made.
        if (HasFatalFailure())
            return;
        context.coverWindow(*window);
        transition.reset(new MenuTransition(context));
    }

    void TearDown() override
    {
        // Its picture goes before the window's resources.
        transition.reset();
        MainWindowGlTest::TearDown();
    }

    // Each file names its top layout splash, so one lookup finds whichever screen is up, and the
    // child's number tells which it is: n = 1 gives Splash1.lua with splash1 inside.
    void writeSplash(int n)
    {
        katest::writeFile(root + "/work/GUI/Splash" + std::to_string(n) + ".lua",
                          "KaLayout{name = \"splash\", KaLayout{name = \"splash" + std::to_string(n) + "\"}}\n");
    }

    // Its place among the orientation layout's children, -1 outside it.
    int childIndex(KaI3DObject2* layout)
    {
        for (int i = 0; i < context.orientation.childCount(); ++i)
            if (context.orientation.child(i) == layout)
                return i;
        // A failed cast to a null layout ends here too, and the caller's check for at least 0
        // reports it.
        return -1;
    }

    std::string root;
    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
};

TEST_F(SplashScreensGlTest, TheScreensFollowTheirNumbersThenOpenTheFirstMenu)
{
    struct Case
    {
        std::vector<int> files;
        int profile;
        // The screens shown before the first gap in the numbers: files 0 and 2 give 1, because
        // number 1 is missing and 2 is not reached.
        int screens;
        const char* menu;
    };
    // Profile -1 leads to the profile page, while 0 and 3 lead to the main menu, so 0 counts as a
    // profile.
    const Case cases[] = {{{0, 1}, -1, 2, "showProfilePage"},
                          {{0, 1}, 3, 2, "showMainMenu"},
                          {{}, -1, 0, "showProfilePage"},
                          {{0, 2}, 0, 1, "showMainMenu"}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(root + "/work/GUI");
        for (int n : c.files)
            writeSplash(n);
        context.calls.clear();
        context.profile = c.profile;
        // Declared before splash and so destroyed after it; a new clock for each case lets the
        // time start at 0 again.
        katest::DrivenAnimationClock clock;
        SplashScreens splash(context, *transition);
        quietly([&] { splash.start(); });
        // Six seconds in steps of 100 ms. The longest case needs two screens of 1.5 s, so the time
        // left over would reveal a second menu call.
        for (int64_t t = 0; t <= 1500000 * 4; t += 100000) {
            // A splash on show lies in the orientation layout, beneath the
            // planks and the picture that fades out.
            if (KaILayout* shown = splash.gui.layout("splash")) {
                const int at = childIndex(dynamic_cast<KaLayout*>(shown));
                EXPECT_GE(at, 0);
                EXPECT_LT(at, childIndex(&context.planks));
                EXPECT_LT(at, childIndex(transition.get()));
            }
            quietly([&] { clock.frame(t); });
        }
        std::vector<std::string> menus;
        // The context records drawWarps as well; without it the list must hold exactly one menu.
        for (const std::string& call : context.calls)
            if (call != "drawWarps")
                menus.push_back(call);
        EXPECT_EQ(menus, std::vector<std::string>{c.menu});
        // The index also moves past the number that was not found: with screens 0 and 1 shown and
        // 2 missing it ends at 3.
        EXPECT_EQ(splash.splashIndex, c.screens + 1);
        EXPECT_FALSE(splash.gui.loaded);
        KaObject::deletePendingObjects();
    }
}

TEST_F(SplashScreensGlTest, EachScreenStaysOneAndAHalfSeconds)
{
    writeSplash(0);
    writeSplash(1);
    katest::DrivenAnimationClock clock;
    SplashScreens splash(context, *transition);
    quietly([&] { splash.showNext(); });
    EXPECT_EQ(splash.splashIndex, 1);
    EXPECT_TRUE(splash.gui.layout("splash0"));
    // A timer counts from the first frame after its start.
    quietly([&] { clock.frame(0); });
    // Times are in microseconds: one millisecond short of 1.5 s the first screen must still be up.
    quietly([&] { clock.frame(1499000); });
    EXPECT_EQ(splash.splashIndex, 1);
    quietly([&] { clock.frame(1500000); });
    EXPECT_EQ(splash.splashIndex, 2);
    EXPECT_TRUE(splash.gui.layout("splash1"));
    // There is no Splash2.lua, so the end of the second screen opens the menu.
    quietly([&] { clock.frame(3000000); });
    EXPECT_EQ(splash.splashIndex, 3);
    EXPECT_EQ(context.calls.back(), "showProfilePage");
    quietly([&] { splash.leave(); });
    EXPECT_FALSE(splash.gui.loaded);
}

} // namespace
