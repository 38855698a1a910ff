// The trophies page on the fixture data: the catalogue, a button per
// trophy rebuilt at every enter, won or not won, the descriptions on a
// click, and the arrows' scrolling.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "MenuPagesFixture.h"
#include "core/KaResource.h"
#include "core/KaXml.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaScrollingLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

class TrophiesBrowserTest : public katest::MenuPagesTest
{
protected:
    TrophiesBrowser& page() { return menu.trophiesBrowser; }

    static std::string spriteOf(Trophy& trophy)
    {
        KaSpriteLayout* sprite = trophy.mGui.spriteLayout("sprite");
        return sprite ? sprite->surface->path().c_str() : "(none)";
    }
    static std::string nameOf(Trophy& trophy)
    {
        KaITextLayout* text = trophy.mGui.textLayout("text");
        return text ? text->text().c_str() : "(none)";
    }
    KaLayout* slot(const char* name) { return dynamic_cast<KaLayout*>(page().gui.layout(name)); }
    KaScrollingLayout* list() { return page().gui.scrollingLayout("scrollLayoutTrophies"); }
    void enter()
    {
        quietly([&] { page().enter(); });
    }
};

TEST(TrophiesCatalogueTest, EachTrophyElementGivesOneEntryWithItsFlags)
{
    struct Case
    {
        const char* xml;
        const char* expected; // id/image/visible of each entry, joined by ","
    };
    const Case cases[] = {
        {"<Trophies><Trophy id=\"a\" name=\"A\" description=\"d\" image=\"i\"/></Trophies>", "a/i/1"},
        {"<Trophies><Trophy id=\"a\"/></Trophies>", "a//1"},
        {"<Trophies><Trophy id=\"a\" visible=\"0\"/></Trophies>", "a//0"},
        {"<Trophies><Trophy id=\"a\" visible=\"false\"/></Trophies>", "a//1"},
        {"<Trophies><Trophy id=\"a\" visible=\"x\"/></Trophies>", "a//1"},
        {"<Trophies><Trophy id=\"a\" visible=\" 0 \"/></Trophies>", "a//0"},
        {"<Trophies><Trophy id=\"a\" visible=\"2\"/></Trophies>", "a//1"},
        {"<Trophies><Trophy/><trophy id=\"b\"/>text<!-- c --><Other><Trophy id=\"deep\"/></Other>"
         "<Trophy id=\"c\" other=\"o\"/></Trophies><Trophy id=\"top\"/>",
         "//1,c//1"},
        // The picture's name joins the trophies' folder: one that could
        // lead out of it is left out, the trophy kept.
        {"<Trophies><Trophy id=\"a\" image=\"../i\"/><Trophy id=\"b\" image=\"c:\\i\"/>"
         "<Trophy id=\"c\" image=\"i\"/></Trophies>",
         "a//1,b//1,c/i/1"},
        {"<Other><Trophy id=\"a\"/></Other>", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        KaXmlParse(document, c.xml);
        const KaArray<TrophyData> trophies = TrophiesBrowser::readCatalogue(document);
        std::string got;
        for (unsigned int i = 0; i < trophies.size(); ++i) {
            got += (i ? "," : "") + std::string(trophies[i].id.c_str()) + "/" + trophies[i].image.c_str() + "/" +
                   (trophies[i].visible ? "1" : "0");
            EXPECT_FALSE(trophies[i].won);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(TrophiesBrowserTest, TheCatalogueIsReadWithThePageAndEmptyWhenItCannotBe)
{
    ASSERT_EQ(page().mTrophies.size(), 3u);
    EXPECT_EQ(page().mTrophies[1].id, "secret");
    EXPECT_FALSE(page().mTrophies[1].visible);
    ASSERT_NE(page().trophyData("plain"), nullptr);
    EXPECT_EQ(page().trophyData("plain")->name, "Plain");
    EXPECT_EQ(page().trophyData("Plain"), nullptr);

    // Broken: the loader's line, an empty catalogue; missing: the same.
    katest::writeFile("TrophiesBrowser/Trophies/Trophies.xml", "<Trophies><Trophy id=\"a\"");
    EXPECT_NE(capturedStdout([&] { page().Load(); }).find("[TrophiesBrowser::Load]"), std::string::npos);
    EXPECT_EQ(page().mTrophies.size(), 0u);
    std::filesystem::remove("TrophiesBrowser/Trophies/Trophies.xml");
    page().mTrophies.pushBack(TrophyData());
    quietly([&] { page().Load(); });
    EXPECT_EQ(page().mTrophies.size(), 0u);
}

TEST_F(TrophiesBrowserTest, EveryTrophyGetsAButtonOnceAndOnlyThoseWithASlotAreShown)
{
    page().winTrophy("first");
    enter();
    enter(); // entered again while shown: the same buttons
    ASSERT_EQ(page().mTrophyButtons.size(), 3u);
    EXPECT_EQ(page().mTrophyButtons[0]->parent(), slot("trophy0"));
    EXPECT_EQ(page().mTrophyButtons[1]->parent(), slot("trophy1"));
    EXPECT_EQ(page().mTrophyButtons[2]->parent(), nullptr);
    EXPECT_EQ(slot("trophy0")->children().size(), 1u);

    struct Case
    {
        unsigned int index;
        const char* sprite;
        const char* name;
        bool won;
    };
    const Case cases[] = {
        {0, "TrophiesBrowser/Trophies/cup_success.png", "won:First", true},
        {1, "TrophiesBrowser/Trophies/box.png", "name:Secret", false},
        {2, "TrophiesBrowser/Trophies/.png", "name:Plain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Trophy& trophy = *page().mTrophyButtons[c.index];
        EXPECT_EQ(spriteOf(trophy), c.sprite);
        EXPECT_EQ(nameOf(trophy), c.name);
        EXPECT_EQ(trophy.won, c.won);
        EXPECT_TRUE(trophy.clickPassThrough);
    }

    // Won while shown: at once. Won twice: listed once, last.
    quietly([&] {
        page().winTrophy("plain");
        page().winTrophy("first");
    });
    EXPECT_EQ(spriteOf(*page().mTrophyButtons[2]), "TrophiesBrowser/Trophies/_success.png");
    EXPECT_EQ(nameOf(*page().mTrophyButtons[2]), "won:Plain");
    ASSERT_EQ(page().mWonTrophies.size(), 2u);
    EXPECT_EQ(page().mWonTrophies[0], "plain");
    EXPECT_EQ(page().mWonTrophies[1], "first");

    // Left: no buttons; entered again: rebuilt, won as the list says.
    quietly([&] { page().leave(); });
    EXPECT_EQ(page().mTrophyButtons.size(), 0u);
    EXPECT_EQ(slot("trophy0")->children().size(), 0u);
    enter();
    ASSERT_EQ(page().mTrophyButtons.size(), 3u);
    EXPECT_TRUE(page().mTrophyButtons[2]->won);
}

TEST_F(TrophiesBrowserTest, AClickShowsTheDescriptionOfAWonVisibleTrophyOnly)
{
    enter();
    EXPECT_EQ(textOf(page().gui), "[Rest]");
    struct Case
    {
        const char* win;
        unsigned int click;
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, 0, "[Hidden]"},        // not won yet
        {"first", 0, "[The first one.]"}, // won: its description as it stands
        {"secret", 1, "[Hidden]"},       // visible="0": never told
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        if (c.win)
            quietly([&] { page().winTrophy(c.win); });
        quietly([&] { page().mTrophyButtons[c.click]->onValidatedSignal.call(); });
        EXPECT_EQ(plain(textOf(page().gui)), c.shown);
    }
    // An id without a button empties the text; a hidden page is left alone.
    page().showTrophyDescription("nobody");
    EXPECT_EQ(textOf(page().gui), "");
    quietly([&] { page().leave(); });
    page().showTrophyDescription("first");
    EXPECT_EQ(textOf(page().gui), "");
}

TEST_F(TrophiesBrowserTest, NoTrophyIsWonAfterUnloadUntilTheFileIsReadAgain)
{
    page().winTrophy("first");
    enter();
    EXPECT_TRUE(page().isTrophyWon("first"));
    EXPECT_FALSE(page().isTrophyWon("First"));
    quietly([&] { menu.unload(); });
    EXPECT_FALSE(page().isTrophyWon("first"));
    EXPECT_EQ(page().mTrophies.size(), 0u);
    EXPECT_EQ(page().mTrophyButtons.size(), 0u);
    quietly([&] { menu.Load(); });
}

// The buttons go at every leave, their pictures stay held for the next
// enter until the take-down after it, and all go with the unload.
TEST_F(TrophiesBrowserTest, TheButtonsPicturesAreHeldFromOneBuildToTheNextUntilTheUnload)
{
    const auto pictures = [&] {
        std::vector<const KaResource*> shown;
        for (unsigned int i = 0; i < page().mTrophyButtons.size(); ++i)
            shown.push_back(page().mTrophyButtons[i]->mGui.spriteLayout("sprite")->surface->tiledTexture().get());
        return shown;
    };
    enter();
    const std::vector<const KaResource*> first = pictures();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(page().mPictures.size(), 0u);
    quietly([&] { page().leave(); });
    for (const KaResource* picture : first)
        EXPECT_TRUE(page().mPictures.holds(picture));
    KaObject::deletePendingObjects();
    enter();
    const std::vector<const KaResource*> second = pictures();
    // Held over the enter; at the next leave the pictures then shown take
    // their place, a trophy won meanwhile with its new one.
    for (const KaResource* picture : first)
        EXPECT_TRUE(page().mPictures.holds(picture));
    quietly([&] { page().winTrophy("first"); });
    const KaResource* winning = pictures()[0];
    quietly([&] { page().leave(); });
    EXPECT_EQ(page().mPictures.size(), 3u);
    EXPECT_TRUE(page().mPictures.holds(winning));
    EXPECT_TRUE(page().mPictures.holds(second[1]) && page().mPictures.holds(second[2]));
    quietly([&] { menu.unload(); });
    EXPECT_EQ(page().mPictures.size(), 0u);
    quietly([&] { menu.Load(); });
}

TEST_F(TrophiesBrowserTest, HoldingAnArrowScrollsInStepsToTheEndAndTheReleaseSnapsThere)
{
    enter();
    KaScrollingLayout* scroll = list();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(stateOf(page().gui, "flecheUp"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf(page().gui, "flecheDown"), KaButtonLayout::Up);

    page().gui.buttonLayout("flecheDown")->onDownSignal.call();
    EXPECT_TRUE(page().mScroll.scrollingDown);
    EXPECT_TRUE(page().mScrollTimer.alarmArmed);
    float y = scroll->scrollPosition().y;
    int steps = 0;
    while (page().mScroll.scrollingDown && steps < 100) {
        page().mScrollTimer.alarmArmed = false;
        page().scrollStep();
        EXPECT_TRUE(page().mScrollTimer.alarmArmed);
        const float next = scroll->scrollPosition().y;
        EXPECT_NEAR(next, std::fmin(1.0, y + 0.02), 1e-4) << steps;
        y = next;
        ++steps;
        if (steps == 1) {
            EXPECT_EQ(stateOf(page().gui, "flecheUp"), KaButtonLayout::Up);
        }
    }
    // Each step adds 0.02 in double precision to the single-precision y.
    int expected = 0;
    for (float f = 0.0f; f < 1.0f; f = float(double(f) + 0.02))
        ++expected;
    EXPECT_EQ(steps, expected);
    EXPECT_FLOAT_EQ(y, 1.0f);
    // At the end the scrolling stops; the arrow held there stays enabled
    // until it is released over it.
    EXPECT_EQ(stateOf(page().gui, "flecheDown"), KaButtonLayout::Up);
    page().gui.buttonLayout("flecheDown")->onValidatedSignal.call();
    EXPECT_FALSE(page().mScrollTimer.alarmArmed);
    const KaVector3f32 end = scroll->scrollPosition();
    EXPECT_FLOAT_EQ(end.x, 0.0f);
    EXPECT_FLOAT_EQ(end.y, 1.0f);
    EXPECT_EQ(stateOf(page().gui, "flecheDown"), KaButtonLayout::Disabled);

    // The up arrow, released before the top: the list stays there.
    page().gui.buttonLayout("flecheUp")->onDownSignal.call();
    page().scrollStep();
    page().gui.buttonLayout("flecheUp")->onValidatedSignal.call();
    EXPECT_NEAR(scroll->scrollPosition().y, 0.98f, 1e-4);
    EXPECT_FALSE(page().mScroll.scrollingUp);
    EXPECT_FALSE(page().mScrollTimer.alarmArmed);
    EXPECT_EQ(stateOf(page().gui, "flecheDown"), KaButtonLayout::Up);

    // Left: the timer stops; entered again, the down arrow is up.
    quietly([&] { page().leave(); });
    EXPECT_TRUE(page().mScrollTimer.stopped);
    enter();
    EXPECT_FALSE(page().mScrollTimer.stopped);
    EXPECT_EQ(stateOf(page().gui, "flecheDown"), KaButtonLayout::Up);
}

} // namespace
