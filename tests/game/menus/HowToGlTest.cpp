// The help pages on a window of their own: the pages in the table's order
// in either language, the click after the last page and the skip button
// closing them, the planks closing, opening and handing over to the main
// menu (at once without a plank GUI), missing pictures and widgets skipped,
// and nothing of the pages left once they are gone.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestFiles.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "menus/GlobalMenu.h"
#include "menus/HowTo.h"
#include "menus/MenuTransition.h"
#include "menus/RotationAnim.h"
#include "xmlgui/KaSprite.h"
#include "xmlgui/KaSpriteButton.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

// Ten times the 32 x 24 pages in both directions, so a page fills the window without a margin.
const int kWidth = 320;
const int kHeight = 240;
// Must match the number of names in HowTo::pageNames before the empty one that ends the table.
const int kPages = 11;

// Page i of a language: a flat colour of its own.
KaColor pageColour(int page, bool french)
{
    // Red climbs by 20 a page, from 20 to 220 for page 10, so it stays within a byte. Green tells
    // the languages apart.
    return KaColor(uint8_t(20 + page * 20), uint8_t(french ? 160 : 40), 90, 255);
}

// The drawn colour, give or take the rounding of the blending.
::testing::AssertionResult sameColour(const KaColor& got, const KaColor& wanted)
{
    // The differences of the three channels are added up and alpha is left out. Neighbouring pages
    // are 20 apart, so the allowance of 6 cannot confuse them.
    const int d = std::abs(got.r - wanted.r) + std::abs(got.g - wanted.g) + std::abs(got.b - wanted.b);
    if (d <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << " instead of " << int(wanted.r) << "," << int(wanted.g) << ","
                                         << int(wanted.b);
}

// The pixels are pushed row after row as red, green, blue and alpha, four bytes each, so a 32 x 24
// page takes 3072 bytes before it is packed.
katest::Bytes flatPng(uint32_t w, uint32_t h, const KaColor& c)
{
    katest::PngLayout layout{w, h, 6, 8, 0, false};
    katest::Bytes rows;
    for (uint32_t i = 0; i < w * h; ++i) {
        rows.push_back(c.r);
        rows.push_back(c.g);
        rows.push_back(c.b);
        rows.push_back(c.a);
    }
    return katest::makePng(layout, rows);
}

// The page button has no picture here, since the pages supply it. The z values put the frame above
// the page and the skip button above both; at x = 28 and 4 wide, the button ends at the page's
// right edge of 32.
const char* const kGui = "<howTo>\n"
                         "  <sprite_button name=\"pageButton\"><position x=\"0\" y=\"0\" z=\"0\"/></sprite_button>\n"
                         "  <sprite name=\"frame\" file=\"frame.png\"><position x=\"0\" y=\"0\" z=\"1\"/></sprite>\n"
                         "  <sprite_button name=\"skipButton\" up_file=\"skip.png\">\n"
                         "    <position x=\"28\" y=\"0\" z=\"2\"/></sprite_button>\n"
                         "</howTo>\n";

// Both plank moves that matter here take 100 ms.
const char* const kPlanks = "KaLayout{name = 'rotationAnim', sizeType = Percent, size = {1, 1},\n"
                            "  KaLayout{name = 'plancheHaut'}, KaLayout{name = 'plancheBas'}}\n"
                            "for _, v in ipairs({'portraitClose', 'portraitOpen'}) do\n"
                            "  KaLayoutPositionLinearAnimation{name = v .. 'PlancheHaut', duration = 100,\n"
                            "    startValue = {0, -1}, endValue = {0, 0}}\n"
                            "  KaLayoutPositionLinearAnimation{name = v .. 'PlancheBas', duration = 100,\n"
                            "    startValue = {0, 2}, endValue = {0, 1}}\n"
                            "end\n";

// The planks start without a GUI, so closing the pages leads straight to the main menu. Only a
// test that calls makePlanks gets planks that move.
class HowToGlTest : public katest::MainWindowGlTest
{
protected:
    HowToGlTest() : MainWindowGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        const std::string root = katest::freshDir(katest::testName());
        // The fresh user directory is entered before any file is written or the window is set up.
        ASSERT_TRUE(katest::enterFreshUser(root));
        work = root + "/work/";
        katest::writeFile(work + "GUI/HowTo.xml", kGui);
        // 32 x 24 pages, scaled ten times into the window.
        for (int french = 0; french < 2; ++french)
            for (int i = 0; i < kPages; ++i)
                katest::writeFile(work + "2D/bd/Colored/" + (french ? "fr" : "en") + HowTo::pageNames[i].c_str(),
                                  flatPng(32, 24, pageColour(i, french)));
        // The frame is fully transparent, so the page beneath keeps its own colour in the middle
        // of the window. It is written beside the XML, whereas the skip button's picture goes into
        // the working directory.
        katest::writeFile(work + "GUI/frame.png", flatPng(32, 24, KaColor(0, 0, 0, 0)));
        katest::writeFile(work + "skip.png", flatPng(4, 4, KaColor(250, 250, 250, 255)));
        MainWindowGlTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on to use a window that may not exist.
        if (HasFatalFailure())
            return;
        quietly([] {
            KaCore::instance()->setAppName("KaTest");
            KaCore::instance()->setLanguage("en");
        });
        // The camera is shared by all sprites, so it is set for this window: one unit is one
        // pixel.
        KaIntrusivePtr<KaCamera>& camera = KaSprite::sharedCamera2D();
        camera->setViewport(kWidth, kHeight);
        camera->setOrthographicBounds(0.0f, float(kWidth), 0.0f, float(kHeight));
        camera->nearPlane = -2048.0f;
        camera->farPlane = 2048.0f;
        // A size of 1 in percent makes the layout fill its parent, so it follows the window when a
        // test resizes it.
        context.orientation.setSizeType(KaILayout::Percent);
        context.orientation.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        // The context's own planks give way to the real RotationAnim, whose animations the tests
        // drive.
        context.orientation.removeChild(&context.planks);
        context.orientation.addChild(&planks);
        window->addChild(&context.orientation);
    }

    void TearDown() override
    {
        // The pages and the planks let go of their widgets before the base class takes the window
        // down.
        howTo.reset();
        planks.unload();
        MainWindowGlTest::TearDown();
    }

    void makePlanks()
    {
        katest::writeFile(work + "GUI/RotationAnim.lua", kPlanks);
        bool created = false;
        quietly([&] { created = planks.create(); });
        // A failed assert here only leaves this helper; the calling test runs on.
        ASSERT_TRUE(created);
        ASSERT_TRUE(planks.gui.loaded);
    }

    bool enter()
    {
        // Each call starts with a new HowTo, and so at the first page again.
        howTo.reset(new HowTo(context, planks, background));
        bool entered = false;
        quietly([&] { entered = howTo->enter(); });
        return entered;
    }

    // The middle of the window, where every page shows.
    KaColor shown()
    {
        // A frame is drawn first, so the pixel reflects the latest click. The middle of the window
        // is clear of the skip button, which covers only the right end from x = 280.
        frame();
        return at(kWidth / 2, kHeight / 2);
    }

    // The signal is called directly, without any hit testing. The button must still exist: it is
    // null once the pages have closed.
    void clickPage() { quietly([this] { howTo->pageButton->button.onClick.call(); }); }
    void clickSkip() { quietly([this] { howTo->skipButton->button.onClick.call(); }); }

    std::string work;
    // The later members refer to the earlier ones, so the order of declaration matters: howTo
    // comes last and is destroyed first.
    RecordingContext context;
    RotationAnim planks;
    MenuTransition transition{context};
    GlobalMenu background{context, transition};
    std::unique_ptr<HowTo> howTo;
};

TEST_F(HowToGlTest, ThePagesFollowTheTableInEitherLanguage)
{
    EXPECT_EQ(HowTo::pageNames[0], "/lookAround_0.png");
    EXPECT_EQ(HowTo::pageNames[10], "/pickedUpObject2_2.png");
    // The empty name after the last page marks the end of the table.
    EXPECT_TRUE(HowTo::pageNames[11].isEmpty());
    for (int french = 0; french < 2; ++french) {
        SCOPED_TRACE(french ? "fr" : "en");
        // The language is set before entering, because enter already loads the first picture.
        quietly([french] { KaCore::instance()->setLanguage(french ? "fr" : "en"); });
        context.calls.clear();
        ASSERT_TRUE(enter());
        // The frame over the pages.
        ASSERT_TRUE(howTo->sprite);
        EXPECT_TRUE(howTo->sprite->texture);
        for (int i = 0; i < kPages; ++i) {
            // The index points to the next page to load, so it is one ahead of the page on show.
            EXPECT_EQ(howTo->pageIndex, i + 1);
            EXPECT_TRUE(sameColour(shown(), pageColour(i, french))) << "page " << i;
            EXPECT_TRUE(context.calls.empty());
            clickPage();
        }
        // The click after the last page closes them: without planks, at once.
        EXPECT_EQ(context.calls, std::vector<std::string>{"showMainMenu"});
        EXPECT_FALSE(howTo->pageButton);
        KaObject::deletePendingObjects();
        // With the widgets deleted nothing is drawn, and the middle of the window is black.
        EXPECT_TRUE(sameColour(shown(), KaColor(0, 0, 0, 255)));
    }
    // The path of a page, from the index on.
    HowTo paths(context, planks, background);
    // Asking for a path also moves the index on, which is why it stands at 11 after the last page
    // below.
    EXPECT_STREQ(paths.nextImagePath().c_str(), "2D/bd/Colored/fr/lookAround_0.png");
    quietly([] { KaCore::instance()->setLanguage("en"); });
    paths.pageIndex = 10;
    EXPECT_STREQ(paths.nextImagePath().c_str(), "2D/bd/Colored/en/pickedUpObject2_2.png");
    EXPECT_EQ(paths.pageIndex, 11);
}

TEST_F(HowToGlTest, ThePagesFitTheWindowAgainWhenItIsResized)
{
    ASSERT_TRUE(enter());
    struct Case
    {
        float width, height;
        float scale, x, y;
    };
    // 32 x 24 pages, whole and centred.
    const Case cases[] = {{160, 240, 5, 0, 60}, {320, 120, 5, 80, 0}, {kWidth, kHeight, 10, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        window->setSize(KaVector3f32(c.width, c.height, 0.0f));
        frame();
        EXPECT_FLOAT_EQ(howTo->gui.scale().x, c.scale);
        EXPECT_FLOAT_EQ(howTo->gui.scale().y, c.scale);
        EXPECT_FLOAT_EQ(howTo->gui.position().x, c.x);
        EXPECT_FLOAT_EQ(howTo->gui.position().y, c.y);
    }
}

TEST_F(HowToGlTest, TheSkipButtonClosesFromAnyPage)
{
    // The first page, one in the middle and the last, where a page click would close the pages
    // too.
    for (int page : {0, 4, 10}) {
        context.calls.clear();
        // The pages take the menu background down.
        quietly([this] { background.enter(true); });
        ASSERT_TRUE(background.gui.loaded);
        ASSERT_TRUE(enter());
        EXPECT_FALSE(background.gui.loaded);
        for (int i = 0; i < page; ++i)
            clickPage();
        EXPECT_EQ(howTo->pageIndex, page + 1);
        clickSkip();
        EXPECT_EQ(context.calls, std::vector<std::string>{"showMainMenu"}) << "page " << page;
        EXPECT_FALSE(howTo->skipButton);
        // Both lists must be empty, so the frame and the page button have gone along with the skip
        // button.
        EXPECT_EQ(howTo->gui.spriteButtons.size(), 0u);
        EXPECT_EQ(howTo->gui.sprites.size(), 0u);
    }
}

TEST_F(HowToGlTest, ThePlanksCloseOpenAndHandOverToTheMainMenu)
{
    makePlanks();
    katest::Counter opened;
    planks.onPortraitOpened.add(&opened, &katest::Counter::hit);
    katest::DrivenAnimationClock clock;
    clock.frame(0);
    ASSERT_TRUE(enter());
    clickPage();
    clickSkip();
    KaLuaGUI::PositionAnimation* closing = planks.gui.layoutPositionLinearAnimation("portraitClosePlancheHaut");
    ASSERT_TRUE(closing);
    EXPECT_FALSE(closing->timer.stopped);
    // The planks shut over the page, which takes no more clicks.
    EXPECT_TRUE(planks.visible());
    EXPECT_TRUE(context.calls.empty());
    EXPECT_EQ(opened.calls, 0);
    EXPECT_EQ(howTo->pageIndex, 2);
    // The pages are still there behind the closing planks, so a click does reach the button; it
    // must not turn the page.
    clickPage();
    EXPECT_EQ(howTo->pageIndex, 2);
    // Frame by frame, a hundredth of a second apart, until they open again.
    int64_t now = 0;
    // The bound of one second ends the loop if the planks never open.
    while (opened.calls == 0 && now < 1000000) {
        now += 10000;
        clock.frame(now);
        // On the frame that opens the planks the pages go and the menu is called, so these checks
        // hold only up to the frame before.
        if (opened.calls == 0) {
            EXPECT_TRUE(context.calls.empty()) << now;
            EXPECT_TRUE(howTo->pageButton) << now;
        }
    }
    // Not before they have shut: the pages go as the planks open.
    EXPECT_GE(now, 100000);
    EXPECT_LE(now, 150000);
    EXPECT_TRUE(closing->timer.stopped);
    EXPECT_EQ(opened.calls, 1);
    EXPECT_EQ(context.calls, std::vector<std::string>{"showMainMenu"});
    EXPECT_FALSE(howTo->pageButton);
    KaLuaGUI::PositionAnimation* opening = planks.gui.layoutPositionLinearAnimation("portraitOpenPlancheHaut");
    ASSERT_TRUE(opening);
    // The opened signal comes as the planks begin to open, so this animation is still running
    // here.
    EXPECT_FALSE(opening->timer.stopped);
    // Twenty frames make 200 ms, twice the length of the opening, so it ends and a second signal
    // or menu call would show.
    for (int i = 0; i < 20; ++i)
        clock.frame(now += 10000);
    EXPECT_TRUE(opening->timer.stopped);
    EXPECT_EQ(opened.calls, 1);
    EXPECT_EQ(context.calls.size(), 1u);
    // The counter is local to the test while the planks belong to the fixture, so it is taken off
    // the signal before it goes out of scope.
    planks.onPortraitOpened.remove(&opened, &katest::Counter::hit);
}

TEST_F(HowToGlTest, AMissingPictureIsNamedAndSkipped)
{
    std::remove((work + "2D/bd/Colored/en/lookAround_1.png").c_str());
    std::remove((work + "2D/bd/Colored/en/iButton_0.png").c_str());
    ASSERT_TRUE(enter());
    const std::string log = katest::capturedStdout([this] { howTo->pageButton->button.onClick.call(); });
    EXPECT_NE(log.find("no picture 2D/bd/Colored/en/lookAround_1.png"), std::string::npos) << log;
    EXPECT_NE(log.find("no picture 2D/bd/Colored/en/iButton_0.png"), std::string::npos) << log;
    // The two missing pictures are pages 1 and 2, so a single click goes from page 0 past both to
    // page 3 and leaves the index at 4.
    EXPECT_EQ(howTo->pageIndex, 4);
    EXPECT_TRUE(sameColour(shown(), pageColour(3, false)));

    // Without any picture the pages close at once.
    for (int i = 0; i < kPages; ++i)
        std::remove((work + "2D/bd/Colored/en" + HowTo::pageNames[i].c_str()).c_str());
    context.calls.clear();
    // Entering still reports success here, although the pages have already closed and handed over
    // to the menu.
    EXPECT_TRUE(enter());
    EXPECT_EQ(context.calls, std::vector<std::string>{"showMainMenu"});
}

TEST_F(HowToGlTest, AMissingGuiOrPageButtonLeavesNothingOnScreen)
{
    struct Case
    {
        const char* gui;
        bool entered;
        const char* logged;
    };
    // Only the XML and the page button are required. Without the skip button the pages still work,
    // so that case enters and merely logs the name.
    const Case cases[] = {
        {nullptr, false, "GUI/HowTo.xml cannot be read"},
        {"<howTo><sprite_button name=\"skipButton\" up_file=\"skip.png\"/></howTo>", false, "no \"pageButton\""},
        {"<howTo><sprite_button name=\"pageButton\"/></howTo>", true, "no \"skipButton\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        if (c.gui)
            katest::writeFile(work + "GUI/HowTo.xml", c.gui);
        else
            std::remove((work + "GUI/HowTo.xml").c_str());
        howTo.reset(new HowTo(context, planks, background));
        bool entered = false;
        const std::string log = katest::capturedStdout([&] { entered = howTo->enter(); });
        EXPECT_EQ(entered, c.entered);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The second script does contain a skip button, so a count of 0 shows that a failed enter
        // also removes what it had loaded.
        EXPECT_EQ(howTo->gui.spriteButtons.size(), c.entered ? 1u : 0u);
        if (c.entered) {
            // The pages still turn, up to the main menu.
            for (int i = 0; i < kPages; ++i)
                clickPage();
            // The calls are not cleared between the cases, so a single entry also shows that the
            // two failed ones never called the menu.
            EXPECT_EQ(context.calls, std::vector<std::string>{"showMainMenu"});
        }
        KaObject::deletePendingObjects();
    }
}

} // namespace
