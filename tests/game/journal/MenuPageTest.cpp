// What the eight pages share: entering and leaving with the in-game flag,
// their texts (joined, formatted safely, only while shown), highlights
// around their text and on named layouts, and their unlocking.
#include <string>
#include <gtest/gtest.h>

#include "MenuPagesFixture.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

class MenuPageTest : public katest::MenuPagesTest
{
};

TEST_F(MenuPageTest, EachPageTreatsTheInGameFlagItsOwnWay)
{
    struct Case
    {
        MenuPage* page;
        const char* name;
        // The flag after enter, and after leave, from each flag before.
        bool afterEnter;
        bool leaveFromTrue;
        bool leaveFromFalse;
    };
    // Before enter the flag is true; before leave it is set as the case says.
    const Case cases[] = {
        // Stored, then put back.
        {&menu.inventory, "inventory", false, true, true},
        {&menu.firstAidKit, "first-aid kit", false, true, true},
        // Cleared, and left as it is.
        {&menu.posology, "dosage", false, true, false},
        // Cleared, then set.
        {&menu.trophiesBrowser, "trophies", false, true, true},
        // Books not entered from the bar: the diary puts back its stored
        // flag, the dialogs and objectives books set it, the documents
        // leave it.
        {&menu.diary, "diary", false, true, true},
        {&menu.dialogsBrowser, "dialogs", false, true, true},
        {&menu.objectivesBrowser, "objectives", false, true, true},
        {&menu.documentsBrowser, "documents", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool before : {true, false}) {
            context.setInGame(true);
            quietly([&] { c.page->enter(); });
            EXPECT_TRUE(c.page->visible());
            EXPECT_EQ(context.inGame(), c.afterEnter);
            // Not from the bar: the bar's node is hidden.
            menu.setVisible(false);
            context.setInGame(before);
            quietly([&] { c.page->leave(); });
            menu.setVisible(true);
            EXPECT_FALSE(c.page->visible());
            EXPECT_EQ(context.inGame(), before ? c.leaveFromTrue : c.leaveFromFalse);
        }
        // A hidden page's leave does nothing.
        context.setInGame(false);
        context.calls.clear();
        quietly([&] { c.page->leave(); });
        EXPECT_TRUE(context.calls.empty());
    }

    // Entered again while shown, a page keeps the flag it stored first.
    for (MenuPage* page : {static_cast<MenuPage*>(&menu.inventory), static_cast<MenuPage*>(&menu.diary)}) {
        context.setInGame(true);
        menu.setVisible(false);
        quietly([&] { page->enter(); });
        quietly([&] { page->enter(); });
        quietly([&] { page->leave(); });
        EXPECT_TRUE(context.inGame());
        menu.setVisible(true);
    }
}

TEST_F(MenuPageTest, BasicTextsJoinTheirIdsByPlaceAndShowOnlyOnAShownPage)
{
    struct Case
    {
        const char* ids;
        const char* text;
    };
    const Case cases[] = {
        {"t.one+t.two", "[One<br/>Two]"},
        {"missing+t.two", "[<br/>Two]"},
        {"t.one+missing", "[One]"},
        // A missing id brings no separator of its own.
        {"t.one+missing+t.two", "[One<br/>Two]"},
        {"", "[]"},
        {"missing", "[]"},
        // A text is no format.
        {"t.format", "[%n and %d]"},
    };
    quietly([&] { menu.dialogsBrowser.enter(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        EXPECT_EQ(std::string("[") + menu.dialogsBrowser.joinTexts(c.ids).c_str() + "]", c.text);
        menu.dialogsBrowser.setBasicText(c.ids);
        EXPECT_EQ(textOf(menu.dialogsBrowser.gui), plain(c.text));
    }
    // A hidden page keeps its text.
    menu.setVisible(false);
    quietly([&] { menu.dialogsBrowser.leave(); });
    menu.dialogsBrowser.setBasicText("t.one");
    EXPECT_EQ(textOf(menu.dialogsBrowser.gui), plain("[%n and %d]"));

    // The format's own directives stay text; "%%" is one "%".
    quietly([&] { menu.objectivesBrowser.enter(); });
    EXPECT_EQ(textOf(menu.objectivesBrowser.gui), plain("%n %d {Rest} 100%"));
    menu.objectivesBrowser.setBasicText("t.one");
    EXPECT_EQ(textOf(menu.objectivesBrowser.gui), plain("%n %d {One} 100%"));
}

TEST_F(MenuPageTest, TheInventoryLogsEveryMissingIdAndTheOtherPagesNone)
{
    quietly([&] {
        menu.inventory.enter();
        menu.firstAidKit.enter();
    });
    const std::string inventoryLog = capturedStdout([&] { menu.inventory.setBasicInventoryText("gone+t.one+lost"); });
    std::string joined;
    quietly([&] { joined = menu.inventory.joinTexts("gone+t.one").c_str(); });
    EXPECT_EQ(joined, "<br/>One");
    EXPECT_EQ(textOf(menu.inventory.gui), plain("[<br/>One]"));
    EXPECT_EQ(inventoryLog, "Inventory::setBasicInventoryText: text with id \"gone\" doesn't exist\n"
                            "Inventory::setBasicInventoryText: text with id \"lost\" doesn't exist\n");
    const std::string kitLog = capturedStdout([&] { menu.firstAidKit.setBasicText("gone+t.one"); });
    EXPECT_EQ(textOf(menu.firstAidKit.gui), plain("[<br/>One]"));
    EXPECT_EQ(kitLog, "");
}

TEST_F(MenuPageTest, AMissingRestingTextIsEmpty)
{
    // The page's "defaultText" names no text of the table.
    quietly([&] { context.texts.load("nothing.xml"); });
    quietly([&] { menu.posology.enter(); });
    EXPECT_EQ(textOf(menu.posology.gui), plain("[]"));
    // A voice line's end puts the resting text back.
    KaITextLayout* text = menu.posology.gui.textLayout("text");
    text->setText("<color r=\"9\" g=\"9\" b=\"9\"/>line");
    EXPECT_EQ(textOf(menu.posology.gui), "line");
    quietly([&] { menu.posology.notify.onLineFinished.call("line"); });
    EXPECT_EQ(textOf(menu.posology.gui), plain("[]"));
}

TEST_F(MenuPageTest, ThePagesThatSpeakShowTheirLinesInTheirTextUntilUnloaded)
{
    struct Case
    {
        MenuPage* page;
        PuzzleNotify* queue;
    };
    const Case cases[] = {
        {&menu.inventory, &menu.inventory.voiceLines},
        {&menu.firstAidKit, &menu.firstAidKit.notify()},
        {&menu.posology, &menu.posology.notify},
        {&menu.trophiesBrowser, &menu.trophiesBrowser.mNotify},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->name().c_str());
        EXPECT_EQ(c.queue->listener, c.page->gui.textLayout("text"));
        EXPECT_NE(c.queue->listener, nullptr);
    }
    quietly([&] { menu.unload(); });
    for (const Case& c : cases)
        EXPECT_EQ(c.queue->listener, nullptr);
    quietly([&] { menu.Load(); });
}

TEST_F(MenuPageTest, TheTextIsHighlightedAtThreePointsAroundIt)
{
    struct Expected
    {
        const char* name;
        float dx, dy;
    };
    // Around a text of 400 by 90 centred at (300, 200).
    const Expected expected[] = {{"text1", -177.78f, 36.0f}, {"text2", -44.44f, -25.71f}, {"text3", 177.78f, 40.0f}};
    const KaArray<Highlight> around = textHighlights(KaVector3f32(300.0f, 200.0f, 0.0f), KaVector3f32(400.0f, 90.0f, 0.0f));
    ASSERT_EQ(around.size(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(around[i].name, expected[i].name);
        EXPECT_NEAR(around[i].point.x - 300.0f, expected[i].dx, 0.01f);
        EXPECT_NEAR(around[i].point.y - 200.0f, expected[i].dy, 0.01f);
        EXPECT_FLOAT_EQ(around[i].point.z, 0.0f);
    }

    // A page places them around its "text" in screen terms, only while shown.
    EXPECT_EQ(menu.dialogsBrowser.textParticlePlaces().size(), 0u);
    quietly([&] { menu.dialogsBrowser.enter(); });
    KaITextLayout* text = menu.dialogsBrowser.gui.textLayout("text");
    const KaVector3f32 page = menu.dialogsBrowser.size();
    const KaVector3f32 centre(text->worldPosition().x + page.x / 2.0f, page.y / 2.0f - text->worldPosition().y, 0.0f);
    const KaArray<Highlight> places = menu.dialogsBrowser.textParticlePlaces();
    const KaArray<Highlight> wanted = textHighlights(centre, text->size());
    ASSERT_EQ(places.size(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(places[i].name, wanted[i].name);
        EXPECT_FLOAT_EQ(places[i].point.x, wanted[i].point.x);
        EXPECT_FLOAT_EQ(places[i].point.y, wanted[i].point.y);
    }
    // The documents page highlights nothing.
    quietly([&] { menu.documentsBrowser.enter(); });
    EXPECT_EQ(menu.documentsBrowser.textParticlePlaces().size(), 0u);
    EXPECT_EQ(menu.documentsBrowser.tutorialParticlePlaces("previousPage").size(), 0u);
}

TEST_F(MenuPageTest, TutorialHighlightsCountEveryNameOfTheList)
{
    EXPECT_EQ(menu.dialogsBrowser.tutorialParticlePlaces("quitButton").size(), 0u);
    quietly([&] { menu.dialogsBrowser.enter(); });
    const KaArray<Highlight> places = menu.dialogsBrowser.tutorialParticlePlaces("nothing+quitButton");
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].name, "part1");
    KaILayout* quit = menu.dialogsBrowser.gui.layout("quitButton");
    EXPECT_FLOAT_EQ(places[0].point.x, quit->worldPosition().x + menu.dialogsBrowser.size().x / 2.0f);
    EXPECT_FLOAT_EQ(places[0].point.y, menu.dialogsBrowser.size().y / 2.0f - quit->worldPosition().y);
    // Started as effects of the highlight group, once per name.
    quietly([&] {
        menu.dialogsBrowser.particles.loadGroups("GUI/ParticleEffect.xml");
        menu.dialogsBrowser.showTutorialParticles("nothing+quitButton");
    });
    EXPECT_NE(menu.dialogsBrowser.particles.runningEffect("part1"), nullptr);
    EXPECT_EQ(menu.dialogsBrowser.particles.runningEffect("part0"), nullptr);
    EXPECT_EQ(menu.dialogsBrowser.particles.runningEffects.size(), 1u);
    quietly([&] { menu.dialogsBrowser.showTutorialParticles("nothing+quitButton"); });
    EXPECT_EQ(menu.dialogsBrowser.particles.runningEffects.size(), 1u);
    // A text layout is no button: its own height serves.
    const KaArray<Highlight> text = menu.dialogsBrowser.tutorialParticlePlaces("text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_FLOAT_EQ(text[0].point.y, menu.dialogsBrowser.size().y / 2.0f -
                                         menu.dialogsBrowser.gui.layout("text")->worldPosition().y);
}

TEST_F(MenuPageTest, UnlockingEnablesThePagesButtonsOfTheList)
{
    context.tutorialId = "look";
    menu.updateTutorialLocks();
    menu.unlockButtons("nextPage+exit+nothing");
    EXPECT_EQ(stateOf(menu.diary.gui, "nextPage"), KaButtonLayout::Up);
    EXPECT_EQ(stateOf(menu.diary.gui, "previousPage"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf(menu.inventory.gui, "exit"), KaButtonLayout::Up);
    EXPECT_EQ(stateOf(menu.inventory.gui, "auto"), KaButtonLayout::Disabled);
    EXPECT_EQ(stateOf(menu.firstAidKit.gui, "exit"), KaButtonLayout::Up);
    // The documents page has no unlocking.
    menu.documentsBrowser.gui.buttonLayout("nextPage")->setState(KaButtonLayout::Disabled);
    menu.unlockButtons("nextPage");
    EXPECT_EQ(stateOf(menu.documentsBrowser.gui, "nextPage"), KaButtonLayout::Disabled);
}

TEST_F(MenuPageTest, TheDocumentsPageShowsOnePageAndItsDiode)
{
    quietly([&] { menu.documentsBrowser.enter(); });
    for (int32_t n : {1, 0, 5, -1}) {
        SCOPED_TRACE(n);
        menu.documentsBrowser.showPage(n);
        // A page that does not exist changes nothing.
        const int32_t shown = n == 1 ? 1 : 0;
        EXPECT_EQ(menu.documentsBrowser.currentPage, shown);
        EXPECT_EQ(menu.documentsBrowser.gui.layout("page0")->visible(), shown == 0);
        EXPECT_EQ(menu.documentsBrowser.gui.layout("page1")->visible(), shown == 1);
        EXPECT_EQ(stateOf(menu.documentsBrowser.gui, "diode0"),
                  shown == 0 ? KaButtonLayout::Disabled : KaButtonLayout::Up);
        EXPECT_EQ(stateOf(menu.documentsBrowser.gui, "diode1"),
                  shown == 1 ? KaButtonLayout::Disabled : KaButtonLayout::Up);
    }
}

} // namespace
