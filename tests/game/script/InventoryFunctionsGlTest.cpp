// The bag, first-aid kit and health functions of the warp scripts on the
// demo data: what the heroine carries and holds, objects and medicines
// added with or without their notification and removed (the two forms of
// RemoveFromBag), her health and its good care, the avatar, the bag's
// button, and the inventory side of the tutorial, which does nothing while
// the tutorials are off.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "ui/KaITextLayout.h"

namespace {

class InventoryFunctionsGlTest : public katest::DemoScriptTest
{
protected:
    void SetUp() override
    {
        DemoScriptTest::SetUp();
        if (HasFatalFailure())
            return;
        // The panels of the first warp and their voices are left out.
        play("PlayTutorial(false)");
        warp().warpTutorial.hideTutorial();
        ASSERT_TRUE(quiet());
    }

    static InventoryMenu& bar() { return warp().inventoryMenu; }
    static Inventory& bag() { return bar().inventory; }
    static FirstAidKit& kit() { return bar().firstAidKit; }
    static Notify& notify() { return warp().notify; }

    bool quiet()
    {
        return game->until([] { return !notify().isShowing() && notify().queue.size() == 0; });
    }
    static bool notifying() { return notify().isShowing() || notify().queue.size() > 0; }

    // What the expression gives, through tostring.
    std::string value(const std::string& expression)
    {
        play("result = tostring(" + expression + ")");
        lua_State* state = warp().scriptContext.luaState();
        lua_getglobal(state, "result");
        const char* text = lua_tostring(state, -1);
        const std::string result = text ? text : "(no value)";
        lua_pop(state, 1);
        return result;
    }

    static InventoryObject* firstOf(const char* id)
    {
        for (InventoryObject* object : bag().bagObjects())
            if (object->effectiveId() == id)
                return object;
        return nullptr;
    }

    // The picture the sprite shows; empty when it shows none.
    static std::string pictureOf(KaLuaGUI& gui, const char* name)
    {
        KaSpriteLayout* sprite = gui.spriteLayout(name);
        if (!sprite || !sprite->surface)
            return "(no sprite)";
        return sprite->surface->isLoaded() ? sprite->surface->path().c_str() : "";
    }

    // Loop turns until that much test time has passed, the last one short.
    void wait(int64_t us)
    {
        for (; us > katest::GameHarness::kFrame; us -= katest::GameHarness::kFrame) {
            ASSERT_TRUE(game->step());
        }
        if (us > 0) {
            ASSERT_TRUE(game->step(us));
        }
    }

    void openBag()
    {
        ASSERT_TRUE(game->click("inventoryButton"));
        ASSERT_TRUE(bar().isOpened());
        ASSERT_TRUE(bag().visible());
    }
};

TEST_F(InventoryFunctionsGlTest, SelectedAndTheCountsFollowWhatTheBagHolds)
{
    // Nothing held, nothing selected: only the empty id is the selection,
    // and only a limit of 0 is reached (the limit is compared unsigned).
    struct Case
    {
        const char* expression;
        const char* result;
    };
    const auto expectValues = [this](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(value(c.expression), c.result);
        }
    };
    expectValues({
        {"Selected('')", "true"},        {"Selected(nil)", "true"},           {"Selected('key')", "false"},
        {"ObjectCount('key')", "0"},     {"TestObjectLimit('key', 0)", "true"}, {"TestObjectLimit('key', 1)", "false"},
        {"TestObjectLimit('key', 2.9)", "false"}, {"TestObjectLimit('key', -1)", "false"},
    });

    // One key: a limit's fraction is cut off, so 1.9 asks for one key and
    // 2.9 for two.
    play("AddToBagWithoutNotification('key')");
    expectValues({
        {"ObjectCount('key')", "1"},              {"TestObjectLimit('key', 1)", "true"},
        {"TestObjectLimit('key', 1.9)", "true"},  {"TestObjectLimit('key', 2)", "false"},
        {"TestObjectLimit('key', 2.9)", "false"}, {"TestObjectLimit('key', 0.5)", "true"},
    });

    // Two keys without a word, a lamp announced.
    play("AddToBagWithoutNotification('key')");
    EXPECT_FALSE(notifying());
    play("AddToBag('lamp')");
    EXPECT_TRUE(notifying());
    EXPECT_TRUE(game->soundStarted("Sounds/SFX/N_prendre.wav"));
    expectValues({
        {"ObjectCount('key')", "2"},          {"ObjectCount('lamp')", "1"},
        {"ObjectCount('box')", "0"},          {"TestObjectLimit('key', 0)", "true"},
        {"TestObjectLimit('key', 2)", "true"}, {"TestObjectLimit('key', 2.9)", "true"},
        {"TestObjectLimit('key', 3)", "false"}, {"TestObjectLimit('key', -1)", "false"},
        {"TestObjectLimit('key', '2')", "true"}, {"Selected('key')", "false"},
    });

    // The named form takes one of the two; an unknown id, nil (the named
    // form with an empty id) and the empty call with nothing selected take
    // nothing.
    play("RemoveFromBag('key')");
    EXPECT_EQ(value("ObjectCount('key')"), "1");
    play("RemoveFromBag('box') RemoveFromBag(nil) RemoveFromBag()");
    EXPECT_EQ(value("ObjectCount('key') .. ObjectCount('lamp')"), "11");

    // The key in hand: only its id is the selection; another id does not
    // clear it, the empty one does.
    bag().selectObject(firstOf("key"));
    EXPECT_EQ(value("Selected('key')"), "true");
    EXPECT_EQ(value("Selected('')"), "false");
    EXPECT_EQ(value("Selected('KEY')"), "false");
    play("UnselectObject('lamp')");
    EXPECT_EQ(bag().selectedObject(), "key");
    play("UnselectObject('')");
    EXPECT_EQ(bag().selectedObject(), "");
    bag().selectObject(firstOf("lamp"));
    play("UnselectObject('lamp')");
    EXPECT_EQ(bag().selectedObject(), "");

    // The empty call takes the selection and leaves none.
    bag().selectObject(firstOf("lamp"));
    play("RemoveFromBag()");
    EXPECT_EQ(value("ObjectCount('lamp') .. ObjectCount('key')"), "01");
    EXPECT_EQ(value("Selected('')"), "true");
    ASSERT_TRUE(game->step());
    EXPECT_EQ(bag().bagObjects().size(), 1u);
}

TEST_F(InventoryFunctionsGlTest, WrongArgumentsRaiseTheFunctionsErrorAndChangeNothing)
{
    play("AddToBagWithoutNotification('key')");
    bag().selectObject(firstOf("key"));
    // RemoveFromBag's calls that fit neither form fail as the no-argument
    // form does.
    expectArgumentErrors({
        {"RemoveFromBag('key', 'key')", "RemoveFromBag", 1, "string", "(null)"},
        {"RemoveFromBag({})", "RemoveFromBag", 1, "table", "(null)"},
        {"RemoveFromBag(nil, 'key')", "RemoveFromBag", 1, "nil", "(null)"},
        {"TestObjectLimit('key')", "TestObjectLimit", 2, "[no object]", "number"},
        {"TestObjectLimit('key', nil)", "TestObjectLimit", 2, "nil", "number"},
        {"Selected()", "Selected", 1, "[no object]", "string"},
        {"ObjectCount(true)", "ObjectCount", 1, "boolean", "string"},
        {"SetHiptPoints('many')", "SetHiptPoints", 1, "string", "number"},
        {"AddHiptPoints(1, 'yes')", "AddHiptPoints", 2, "string", "boolean"},
        {"SetInventoryButtonVisible()", "SetInventoryButtonVisible", 1, "[no object]", "boolean"},
        {"SetInventoryParticles('auto', nil)", "SetInventoryParticles", 2, "nil", "number"},
        {"UnselectObject('key', 1)", "UnselectObject", 2, "number", "(null)"},
    });
    EXPECT_EQ(bag().selectedObject(), "key");
    EXPECT_EQ(bag().objectCount("key"), 1);
    EXPECT_EQ(kit().health, 20);
}

TEST_F(InventoryFunctionsGlTest, HealthIsClampedAndTheGoodCareFollowsItsRule)
{
    struct Points
    {
        const char* call;
        int health;
    };
    const Points points[] = {
        {"SetHiptPoints(25)", 20},   {"SetHiptPoints(-3)", 0},  {"SetHiptPoints(7.9)", 7},
        {"SetHiptPoints(-7.9)", 0},  {"SetHiptPoints('12')", 12}, {"AddHiptPoints(-30)", 0},
        {"AddHiptPoints(30)", 20},   {"AddHiptPoints(-6)", 14}, {"AddHiptPoints(2.5)", 16},
        {"AddHiptPoints(-30)", 0},   {"AddHiptPoints(30)", 20},
    };
    for (const Points& p : points) {
        SCOPED_TRACE(p.call);
        // Each change runs the scripts' "CheckHealth" once.
        const std::string log = script(p.call);
        EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
        EXPECT_EQ(value("GetHiptPoints()"), std::to_string(p.health));
        EXPECT_NE(log.find("[FirstAidKit] health checked\n"), std::string::npos) << log;
    }

    // The good care from full health: lost at 10 or below unless a sickness
    // runs and keep is given.
    struct Care
    {
        bool sick;
        const char* call;
        bool kept;
    };
    const Care care[] = {
        {false, "SetHiptPoints(10)", false},      {false, "SetHiptPoints(11)", true},
        {true, "SetHiptPoints(5, true)", true},   {true, "SetHiptPoints(5)", false},
        {false, "SetHiptPoints(5, true)", false}, {true, "SetHiptPoints(5, nil)", false},
        {true, "AddHiptPoints(-30, true)", true}, {false, "AddHiptPoints(-9)", true},
        {false, "AddHiptPoints(-10)", false},     {true, "SetHiptPoints(0, false)", false},
    };
    for (const Care& c : care) {
        SCOPED_TRACE(c.call);
        kit().setHealth(20, false);
        kit().goodHealthCare = true;
        kit().malaise = c.sick;
        play(c.call);
        EXPECT_EQ(value("GoodHealthCare()"), c.kept ? "true" : "false");
    }
    // None of them gives it back.
    kit().goodHealthCare = false;
    kit().malaise = false;
    play("SetHiptPoints(20) AddHiptPoints(5, true)");
    EXPECT_EQ(value("GoodHealthCare()"), "false");
}

TEST_F(InventoryFunctionsGlTest, TheDemosCheckHealthShowsTheHeroineHurtAtTenPointsOrLess)
{
    struct Case
    {
        const char* call;
        const char* portrait;
    };
    const Case cases[] = {
        {"SetHiptPoints(11)", "Inventory/heroine.png"},
        {"SetHiptPoints(10)", "Inventory/heroineHurt.png"},
        {"AddHiptPoints(1)", "Inventory/heroine.png"},
        {"AddHiptPoints(-30)", "Inventory/heroineHurt.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        play(c.call);
        EXPECT_EQ(pictureOf(bag().gui, "avatarSprite"), c.portrait);
    }
    // The avatar by name; an empty name leaves the sprite empty.
    play("SetInventoryAvatar('')");
    EXPECT_EQ(pictureOf(bag().gui, "avatarSprite"), "");
    play("SetInventoryAvatar('heroine')");
    EXPECT_EQ(pictureOf(bag().gui, "avatarSprite"), "Inventory/heroine.png");
}

TEST_F(InventoryFunctionsGlTest, MedicinesGoIntoTheKitWithOrWithoutTheirNotification)
{
    play("AddToFirstAidKitWithoutNotification('aspirin')");
    EXPECT_FALSE(notifying());
    EXPECT_EQ(value("FirstAidKitObjectCount('aspirin')"), "1");
    play("AddToFirstAidKit('aspirin')");
    EXPECT_TRUE(notifying());
    EXPECT_EQ(value("FirstAidKitObjectCount('aspirin')"), "2");
    // One at a time; an unknown id is no error.
    play("RemoveFromFirstAidKit('aspirin') RemoveFromFirstAidKit('nothing')");
    EXPECT_EQ(value("FirstAidKitObjectCount('aspirin') .. FirstAidKitObjectCount('nothing')"), "10");
    EXPECT_EQ(value("ObjectCount('aspirin')"), "0");
}

TEST_F(InventoryFunctionsGlTest, TheBagsButtonHidesAndLocks)
{
    KaButtonLayout* button = warp().inGameGui.buttonLayout("inventoryButton");
    ASSERT_NE(button, nullptr);
    play("SetInventoryButtonVisible(false)");
    EXPECT_FALSE(game->shows("inventoryButton"));
    play("SetInventoryButtonVisible(true)");
    EXPECT_TRUE(game->shows("inventoryButton"));
    play("SetInventoryButtonVisible(nil)");
    EXPECT_FALSE(game->shows("inventoryButton"));
    play("SetInventoryButtonVisible(true)");
    EXPECT_TRUE(game->shows("inventoryButton"));

    play("LockInventoryAccess()");
    EXPECT_EQ(button->state(), KaButtonLayout::Disabled);
    EXPECT_FALSE(game->click("inventoryButton") && bar().isOpened());
    play("UnlockInventoryAccess()");
    EXPECT_EQ(button->state(), KaButtonLayout::Up);
    openBag();
}

TEST_F(InventoryFunctionsGlTest, DrawInventoryTextSpeaksOnlyWhileTheBagShows)
{
    play("DrawInventoryText('tutorial.look')");
    EXPECT_EQ(bag().voiceLines.queue.size(), 0u);
    EXPECT_TRUE(bag().voiceLines.currentName.isEmpty());
    openBag();
    KaITextLayout* text = bag().gui.textLayout("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->text().c_str()).find("look around"), std::string::npos);
    play("DrawInventoryText('tutorial.look+tutorial.markers', 'tutorial1.ogg')");
    ASSERT_TRUE(game->step());
    const std::string shown = text->text().c_str();
    // The two texts in one line (the break is markup).
    EXPECT_NE(shown.find("Drag with the mouse to look around.Click a marker"), std::string::npos) << shown;
}

TEST_F(InventoryFunctionsGlTest, TheTutorialRowsDoNothingWhileTheTutorialsAreOff)
{
    struct Stored
    {
        int32_t page;
        std::string text, unlocked, particles;
    };
    auto stored = [] {
        return Stored{bar().tutorialPage, bar().tutorialText.c_str(), bar().tutorialUnlockedButtons.c_str(),
                      bar().tutorialParticles.c_str()};
    };
    const char* const rows = "SetInventoryTutorial('Diary') SetInventoryTutorialText('tutorial.bag') "
                             "UnlockInventoryButton('auto') SetInventoryParticles('auto', 0)";
    const Stored before = stored();
    play(rows);
    Stored after = stored();
    EXPECT_EQ(after.page, before.page);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.unlocked, before.unlocked);
    EXPECT_EQ(after.particles, before.particles);
    // Nothing was kept for later either.
    play("PlayTutorial(true)");
    ASSERT_TRUE(game->step());
    EXPECT_EQ(stored().text, before.text);

    play(rows);
    after = stored();
    EXPECT_EQ(after.page, InventoryMenu::DiaryPage);
    EXPECT_EQ(after.text, "tutorial.bag");
    EXPECT_EQ(after.unlocked, "auto");
    EXPECT_EQ(after.particles, "auto");
    // Off again: the stored text stays.
    play("PlayTutorial(false) SetInventoryTutorialText('tutorial.look')");
    EXPECT_EQ(stored().text, "tutorial.bag");

    // The page names, exact and case-sensitive; any other is the bag.
    play("PlayTutorial(true)");
    struct Page
    {
        const char* name;
        int32_t page;
    };
    const Page pages[] = {
        {"Documents", InventoryMenu::DocumentsPage},   {"FirstAidKit", InventoryMenu::FirstAidKitPage},
        {"Objectives", InventoryMenu::ObjectivesPage}, {"Diary", InventoryMenu::DiaryPage},
        {"Posology", InventoryMenu::PosologyPage},     {"Dialogs", InventoryMenu::DialogsPage},
        {"Trophies", InventoryMenu::TrophiesPage},     {"diary", InventoryMenu::InventoryPage},
        {"", InventoryMenu::InventoryPage},            {"Inventory", InventoryMenu::InventoryPage},
        {"Diary ", InventoryMenu::InventoryPage},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        bar().tutorialPage = InventoryMenu::TrophiesPage == p.page ? InventoryMenu::DiaryPage
                                                                   : InventoryMenu::TrophiesPage;
        play(std::string("SetInventoryTutorial('") + p.name + "')");
        EXPECT_EQ(bar().tutorialPage, p.page);
    }
}

TEST_F(InventoryFunctionsGlTest, TheHighlightsStartTheirDelayAfterTheCallOnTheTestClock)
{
    play("PlayTutorial(true)");
    openBag();
    // The bar's own button and the bag's, a second after the call.
    play("SetInventoryParticles('quitButton+auto')");
    wait(999000);
    EXPECT_EQ(bar().particles.runningEffect("part0"), nullptr);
    EXPECT_EQ(bag().particles.runningEffect("part1"), nullptr);
    wait(1000);
    EXPECT_NE(bar().particles.runningEffect("part0"), nullptr);
    EXPECT_NE(bag().particles.runningEffect("part1"), nullptr);

    // A delay of its own; 0 at the next turn.
    ASSERT_TRUE(game->click(bar().gui.buttonLayout("quitButton")));
    openBag();
    play("SetInventoryParticles('auto', 250)");
    wait(249000);
    EXPECT_EQ(bag().particles.runningEffect("part0"), nullptr);
    wait(1000);
    EXPECT_NE(bag().particles.runningEffect("part0"), nullptr);
    ASSERT_TRUE(game->click(bar().gui.buttonLayout("quitButton")));
    // The highlight before has died out.
    wait(1000000);
    openBag();
    ASSERT_EQ(bag().particles.runningEffect("part0"), nullptr);
    play("SetInventoryParticles('auto', 0)");
    EXPECT_EQ(bag().particles.runningEffect("part0"), nullptr);
    ASSERT_TRUE(game->step());
    EXPECT_NE(bag().particles.runningEffect("part0"), nullptr);
}

} // namespace
