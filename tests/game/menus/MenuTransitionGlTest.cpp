// The wipe between the menu pages, on a window of its own with the screens
// of a recording context: the target is reported once, when the closing
// curtain has played, the new page goes in beneath the overlay while the
// opening curtain plays over it, and both curtains are unloaded at the end.
// Curtains without frames never hold the pages back. The cross-fade shows
// the screen as it was and fades it out over what comes next.
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "codec/KaImage.h"
#include "core/KaCore.h"
#include "menus/MenuTransition.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

const int kWidth = 160;
const int kHeight = 120;
const char* const kIn = "2D/Menus/transitionIn.anim";
const char* const kOut = "2D/Menus/transitionOut.anim";

struct Rgb
{
    uint8_t r, g, b;
};

const Rgb kInColour = {230, 20, 20};
const Rgb kOutColour = {240, 220, 20};

// count frames of one colour, the first named with the rate.
void writeFrames(const std::string& folder, int count, int rate, Rgb c)
{
    std::filesystem::create_directories(folder);
    const katest::PngLayout layout = {8, 8, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false};
    katest::Bytes rows;
    for (int i = 0; i < 64; ++i) {
        rows.push_back(c.r);
        rows.push_back(c.g);
        rows.push_back(c.b);
    }
    const katest::Bytes png = katest::makePng(layout, rows);
    for (int k = 0; k < count; ++k) {
        char name[32];
        if (k == 0)
            std::snprintf(name, sizeof name, "/%04d-%d.png", k, rate);
        else
            std::snprintf(name, sizeof name, "/%04d.png", k);
        katest::writeFile(folder + name, png);
    }
}

// What a page does on the wipe's report: it notes what it sees, and swaps
// its page for the next one beneath the screens' plank overlay.
struct Switch
{
    Switch(MenuTransition& transition, RecordingContext& screens) : wipe(transition), context(screens) {}

    bool onTransitionAnimFinished(KaString name)
    {
        targets.push_back(name.c_str());
        curtainStillUp = wipe.surface->isLoaded();
        openingShown = wipe.outLayer.visible();
        if (current) {
            context.orientation.removeChild(current);
            delete current;
            current = nullptr;
        }
        if (!next && makeNext)
            next = makeNext();
        if (next) {
            context.orientation.addChildBefore(next, &context.planks);
            current = next;
            next = nullptr;
        }
        return false;
    }

    MenuTransition& wipe;
    RecordingContext& context;
    std::vector<std::string> targets;
    bool curtainStillUp = false;
    bool openingShown = true;
    KaSpriteLayout* current = nullptr;
    KaSpriteLayout* next = nullptr;
    // Makes the next page at the switch, the old one gone, when none waits.
    std::function<KaSpriteLayout*()> makeNext;
};

// A page: a sprite of one colour, by default over the whole screen.
KaSpriteLayout* page(Rgb c, float height = 1.0f, float y = 0.5f)
{
    KaSpriteLayout* sprite = new KaSpriteLayout();
    sprite->setSizeType(KaILayout::Percent);
    sprite->setSize(KaVector3f32(1.0f, height, 0.0f));
    sprite->setPositionType(KaILayout::Percent);
    sprite->setPosition(KaVector3f32(0.5f, y, 0.0f));
    KaImage picture;
    picture.create(KaImage::RGB, 8, 8);
    picture.fill(c.r, c.g, c.b, 255);
    sprite->loadImage(picture);
    return sprite;
}

// A plain picture file of the given side.
void writePicture(const std::string& path, uint32_t side, Rgb c)
{
    const katest::PngLayout layout = {side, side, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false};
    katest::Bytes rows;
    for (uint32_t i = 0; i < side * side; ++i)
        rows.insert(rows.end(), {c.r, c.g, c.b});
    katest::writeFile(path, katest::makePng(layout, rows));
}

// A page of a picture file.
KaSpriteLayout* pageOf(const char* picture)
{
    KaSpriteLayout* sprite = new KaSpriteLayout();
    quietly([&] { sprite->load(KaPath(picture)); });
    return sprite;
}

const Rgb kOldPage = {20, 200, 40};
const Rgb kNewPage = {30, 60, 220};

class MenuTransitionGlTest : public katest::FreshUserGlTest
{
protected:
    MenuTransitionGlTest() : FreshUserGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        FreshUserGlTest::SetUp();
        if (HasFatalFailure())
            return;
        context.coverWindow(*window);
        transition.reset(new MenuTransition(context));
        pages.reset(new Switch(*transition, context));
        transition->onTransitionAnimFinished.add(pages.get(), &Switch::onTransitionAnimFinished);
    }

    void TearDown() override
    {
        if (pages && pages->current) {
            context.orientation.removeChild(pages->current);
            delete pages->current;
        }
        if (pages)
            delete pages->next;
        transition.reset();
        pages.reset();
        FreshUserGlTest::TearDown();
    }

    // The old page up, the new one ready for the switch.
    void showPages()
    {
        pages->current = page(kOldPage);
        context.orientation.addChildBefore(pages->current, &context.planks);
        pages->next = page(kNewPage);
    }

    Rgb middle()
    {
        frame();
        const KaColor c = at(kWidth / 2, kHeight / 2);
        return Rgb{c.r, c.g, c.b};
    }

    static bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8; }

    // Frames of 50 ms until the condition holds; the time it took, or -1
    // after three seconds.
    int64_t until(katest::DrivenAnimationClock& clock, int64_t& now, const std::function<bool()>& done)
    {
        const int64_t from = now;
        while (!done()) {
            if (now - from > 3000000)
                return -1;
            now += 50000;
            clock.frame(now);
        }
        return now - from;
    }

    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
    std::unique_ptr<Switch> pages;
};

TEST_F(MenuTransitionGlTest, AWipeReportsItsTargetOnceBetweenItsCurtainsAndUnloadsBoth)
{
    writeFrames(work + kIn, 4, 10, kInColour);
    writeFrames(work + kOut, 3, 10, kOutColour);
    showPages();
    katest::DrivenAnimationClock clock;
    int64_t now = 0;
    clock.frame(now);
    // Twice: the curtains come back for the next wipe.
    for (const char* target : {"mainMenu", "optionsMenu"}) {
        SCOPED_TRACE(target);
        if (!pages->next)
            pages->next = page(kNewPage);
        pages->targets.clear();
        ASSERT_TRUE(near(middle(), kOldPage) || near(middle(), kNewPage));
        const std::string log = katest::capturedStdout([&] { transition->start(target); });
        EXPECT_EQ(log, "");
        EXPECT_TRUE(transition->visible());
        EXPECT_FALSE(transition->outLayer.visible());
        EXPECT_TRUE(pages->targets.empty());
        // The curtain lies over the page, beneath the plank overlay.
        EXPECT_TRUE(near(middle(), kInColour));
        KaLayout& screens = context.orientation;
        EXPECT_EQ(screens.child(screens.childCount() - 1), &context.planks);

        // Four frames at 10 a second.
        const int64_t closing = until(clock, now, [&] { return !pages->targets.empty(); });
        EXPECT_GE(closing, 400000);
        EXPECT_LE(closing, 500000);
        EXPECT_EQ(pages->targets, std::vector<std::string>{target});
        // Reported with the closing curtain still up and the opening one
        // not yet shown.
        EXPECT_TRUE(pages->curtainStillUp);
        EXPECT_FALSE(pages->openingShown);
        EXPECT_FALSE(transition->surface->isLoaded());
        EXPECT_TRUE(transition->outLayer.visible());
        // The new page went in, beneath the opening curtain.
        EXPECT_TRUE(near(middle(), kOutColour));

        const int64_t opening = until(clock, now, [&] { return !transition->visible(); });
        EXPECT_GE(opening, 300000);
        EXPECT_LE(opening, 400000);
        EXPECT_EQ(pages->targets.size(), 1u);
        EXPECT_FALSE(transition->outLayer.visible());
        EXPECT_FALSE(transition->surface->isLoaded());
        EXPECT_FALSE(transition->outLayer.surface->isLoaded());
        EXPECT_TRUE(near(middle(), kNewPage));
        // Nothing more comes.
        now += 1000000;
        clock.frame(now);
        EXPECT_EQ(pages->targets.size(), 1u);
    }
}

// The screens' pictures are held through the switch: the new page takes
// the one it shares with the old page as it is, though its file changed
// meanwhile; one that only the old screens showed is let go after the
// switch, and read again.
TEST_F(MenuTransitionGlTest, TheNewPageTakesTheOldPagesPicturesAsTheyAre)
{
    writeFrames(work + kIn, 2, 10, kInColour);
    writeFrames(work + kOut, 2, 10, kOutColour);
    writePicture(work + "shared.png", 8, kOldPage);
    writePicture(work + "oldOnly.png", 8, kOldPage);
    pages->current = pageOf("shared.png");
    context.orientation.addChildBefore(pages->current, &context.planks);
    std::unique_ptr<KaSpriteLayout> oldOnly(pageOf("oldOnly.png"));
    context.orientation.addChildBefore(oldOnly.get(), &context.planks);
    ASSERT_EQ(pages->current->surface->pictureWidth(), 8u);
    // The files change under the screens.
    writePicture(work + "shared.png", 16, kNewPage);
    writePicture(work + "oldOnly.png", 16, kNewPage);
    uint32_t sharedWidth = 0;
    uint32_t oldOnlyWidth = 0;
    pages->makeNext = [&] {
        // The old screens go with the old page.
        context.orientation.removeChild(oldOnly.get());
        oldOnly.reset();
        std::unique_ptr<KaSpriteLayout> again(pageOf("oldOnly.png"));
        oldOnlyWidth = again->surface->pictureWidth();
        KaSpriteLayout* next = pageOf("shared.png");
        sharedWidth = next->surface->pictureWidth();
        return next;
    };
    katest::DrivenAnimationClock clock;
    int64_t now = 0;
    clock.frame(now);
    quietly([&] { transition->start("optionsMenu"); });
    ASSERT_GE(until(clock, now, [&] { return !pages->targets.empty(); }), 0);
    EXPECT_EQ(sharedWidth, 8u);
    EXPECT_EQ(oldOnlyWidth, 8u);
    std::unique_ptr<KaSpriteLayout> fresh(pageOf("oldOnly.png"));
    EXPECT_EQ(fresh->surface->pictureWidth(), 16u);
    EXPECT_GE(until(clock, now, [&] { return !transition->visible(); }), 0);
}

// A curtain folder that is missing, empty or broken: the pages switch all
// the same, at once when the closing one lacks, and the overlay goes at
// once when the opening one lacks.
TEST_F(MenuTransitionGlTest, CurtainsWithoutFramesNeverHoldThePagesBack)
{
    enum Folder
    {
        Frames,
        Missing,
        Empty,
        Broken
    };
    struct Case
    {
        const char* what;
        Folder in;
        Folder out;
    };
    const Case cases[] = {
        {"no closing curtain", Missing, Frames},
        {"an empty closing curtain", Empty, Frames},
        {"a broken closing curtain", Broken, Frames},
        {"no opening curtain", Frames, Missing},
        {"an empty opening curtain", Frames, Empty},
        {"no curtains", Missing, Missing},
    };
    katest::DrivenAnimationClock clock;
    int64_t now = 0;
    clock.frame(now);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(work + "2D");
        const std::pair<Folder, std::string> folders[] = {{c.in, work + kIn}, {c.out, work + kOut}};
        for (const auto& f : folders) {
            if (f.first == Frames)
                writeFrames(f.second, 3, 10, f.second == work + kIn ? kInColour : kOutColour);
            else if (f.first == Empty)
                std::filesystem::create_directories(f.second);
            else if (f.first == Broken)
                katest::writeFile(f.second + "/0000-10.png", "not a picture");
        }
        pages->targets.clear();
        std::string log = katest::capturedStdout([&] { transition->start("profileMenu"); });
        const bool closes = c.in == Frames;
        const bool opens = c.out == Frames;
        EXPECT_EQ(log.find("no frames in 2D/Menus/transitionIn.anim") != std::string::npos, !closes) << log;
        if (closes) {
            EXPECT_TRUE(pages->targets.empty());
            log = katest::capturedStdout([&] { until(clock, now, [&] { return !pages->targets.empty(); }); });
        }
        EXPECT_EQ(pages->targets, std::vector<std::string>{"profileMenu"});
        EXPECT_EQ(log.find("no frames in 2D/Menus/transitionOut.anim") != std::string::npos, !opens) << log;
        EXPECT_EQ(transition->visible(), opens);
        EXPECT_EQ(transition->outLayer.visible(), opens);
        if (opens) {
            EXPECT_GE(until(clock, now, [&] { return !transition->visible(); }), 0);
        }
        EXPECT_FALSE(transition->surface->isLoaded());
        EXPECT_FALSE(transition->outLayer.surface->isLoaded());
        EXPECT_EQ(pages->targets.size(), 1u);
    }
}

// The upper half red, the lower half black: the capture must keep its
// picture the right way up.
TEST_F(MenuTransitionGlTest, TheCrossFadeShowsTheScreenAsItWasAndFadesItOutInASecond)
{
    KaSpriteLayout* red = page(kInColour, 0.5f, 0.25f);
    ASSERT_TRUE(red->surface->isLoaded());
    context.orientation.addChildBefore(red, &context.planks);
    katest::DrivenAnimationClock clock;
    clock.frame(0);

    context.calls.clear();
    quietly([&] { transition->captureScreen(); });
    // In a game the panoramas come first, beneath the screens.
    EXPECT_EQ(context.calls, std::vector<std::string>{"drawWarps"});
    EXPECT_TRUE(transition->captured);
    EXPECT_TRUE(transition->visible());
    EXPECT_EQ(context.orientation.child(context.orientation.childCount() - 1), transition.get());
    // The screen changes beneath the picture, which still shows the old
    // one.
    context.orientation.removeChild(red);
    delete red;
    frame();
    EXPECT_GT(at(kWidth / 2, kHeight / 4).r, 200);
    EXPECT_LT(at(kWidth / 2, kHeight * 3 / 4).r, 30);

    quietly([&] { transition->finish(); });
    EXPECT_FALSE(transition->captured);
    // Its first step, at once: the time from now on counts.
    clock.frame(0);
    struct Sample
    {
        int64_t ms;
        int alpha;
    };
    // The curve 0, 0.7, 0.95, 1 over 1000 ms.
    const Sample samples[] = {{0, 255}, {167, 166}, {333, 77}, {500, 44}, {667, 13}, {900, 4}};
    for (const Sample& s : samples) {
        clock.frame(s.ms * 1000);
        EXPECT_NEAR(transition->color().a, s.alpha, 3) << s.ms << " ms";
    }
    // A capture or a finish while it fades changes nothing.
    quietly([&] {
        transition->captureScreen();
        transition->finish();
    });
    EXPECT_FALSE(transition->captured);
    EXPECT_NEAR(transition->color().a, 4, 3);
    // Moved meanwhile, it comes back to the middle.
    transition->setPosition(KaVector3f32(0.3f, 0.6f, 0.0f));

    const std::string log = katest::capturedStdout([&] { clock.frame(1000000); });
    EXPECT_NE(log.find("[Application] onMenuTransitionFinished\n"), std::string::npos);
    EXPECT_FALSE(transition->visible());
    EXPECT_EQ(transition->color().a, 255);
    const KaVector3f32 place = transition->userPosition();
    EXPECT_EQ(place.x, 0.5f);
    EXPECT_EQ(place.y, 0.5f);
    EXPECT_FALSE(transition->surface->isLoaded());
    frame();
    EXPECT_LT(at(kWidth / 2, kHeight / 4).r, 30);

    // A finish without a capture takes one first.
    quietly([&] { transition->finish(); });
    EXPECT_TRUE(transition->visible());
    EXPECT_FALSE(transition->fadeAnimation.timer.stopped);
}

// A wipe asked while the cross-fade still fades (a page entered that way
// takes clicks at once): the picture goes, the curtain plays whole and
// reports its target, whatever the fade's timing.
TEST_F(MenuTransitionGlTest, AWipeStartedDuringACrossFadePlaysToItsEnd)
{
    // A second of closing curtain: longer than the fade has left.
    writeFrames(work + kIn, 10, 10, kInColour);
    writeFrames(work + kOut, 3, 10, kOutColour);
    showPages();
    int fadesOver = 0;
    struct Counter
    {
        int& count;
        bool onFinished()
        {
            ++count;
            return false;
        }
    } counter{fadesOver};
    transition->onFinished.add(&counter, &Counter::onFinished, 0.0f);
    katest::DrivenAnimationClock clock;
    int64_t now = 0;
    clock.frame(now);
    quietly([&] {
        transition->captureScreen();
        transition->finish();
    });
    now += 300000;
    clock.frame(now);
    EXPECT_FALSE(transition->isWiping());
    quietly([&] { transition->start("optionsMenu"); });
    EXPECT_TRUE(transition->isWiping());
    EXPECT_EQ(fadesOver, 1);
    EXPECT_EQ(transition->color().a, 255);
    EXPECT_TRUE(near(middle(), kInColour));
    // Past the time the fade would have ended.
    now += 800000;
    clock.frame(now);
    EXPECT_TRUE(transition->visible());
    EXPECT_TRUE(transition->isWiping());
    EXPECT_TRUE(pages->targets.empty());
    EXPECT_TRUE(near(middle(), kInColour));
    EXPECT_EQ(fadesOver, 1);
    ASSERT_GE(until(clock, now, [&] { return !pages->targets.empty(); }), 0);
    EXPECT_FALSE(transition->isWiping());
    EXPECT_EQ(pages->targets, std::vector<std::string>{"optionsMenu"});
    ASSERT_GE(until(clock, now, [&] { return !transition->visible(); }), 0);
    EXPECT_TRUE(near(middle(), kNewPage));
    EXPECT_EQ(pages->targets.size(), 1u);
    transition->onFinished.remove(&counter, &Counter::onFinished, 0.0f);
}

} // namespace
