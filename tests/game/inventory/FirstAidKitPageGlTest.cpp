// The first-aid kit page on a fixture GUI written case by case, under the
// real main window, with the pointer driven through the input manager and
// the page's script calls recorded: placement, counts and removal, the
// selection and its texts, the drop and click rules, the zone's fit, the
// test button's outcomes and the kit in saves.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "core/KaLua.h"
#include "foundation/KaObject.h"
#include "inventory/FirstAidKit.h"
#include "inventory/FirstAidKitObject.h"
#include "inventory/FirstAidKitSlot.h"
#include "inventory/Inventory.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using Calls = std::vector<std::string>;

const int kWidth = 640;
const int kHeight = 480;

// What the page's GUI holds.
struct Shape
{
    bool stack = false;
    int pages = 2;
    int slotsPerPage = 2;
    int combinations = 2;
};

std::string button(const std::string& name, int x, int y, int w = 50, int h = 50)
{
    return "    KaButtonLayout{name = \"" + name + "\", size = {" + std::to_string(w) + ", " + std::to_string(h) +
           "}, position = {" + std::to_string(x) + ", " + std::to_string(y) + "}},\n";
}

std::string layout(const std::string& name, int x, int y)
{
    return "    KaLayout{name = \"" + name + "\", size = {10, 10}, position = {" + std::to_string(x) + ", " +
           std::to_string(y) + "}},\n";
}

std::string guiScript(const Shape& shape)
{
    std::string s = "textFormat = \"<color r=\\\"9\\\" g=\\\"9\\\" b=\\\"9\\\"/>[%s]\"\ndefaultText = \"kit.default\"\n"
                    "slotTextFormat = \"x%s\"\nnoUse = \"kit.noUse\"\ndeadly = \"kit.deadly\"\n"
                    "KaLayout{\n    name = \"firstAidKit\", sizeType = Percent, size = {1, 1},\n";
    s += button("exit", 20, 20, 20, 20) + button("combinationCancel", 50, 20, 20, 20) +
         button("combinationTestFinished", 80, 20, 20, 20);
    s += "    KaSpriteLayout{name = \"selectionSprite\"},\n";
    s += "    KaTextLayout{name = \"text\", size = {400, 40}, position = {320, 460}},\n";
    if (shape.stack)
        s += button("stackSlot", 60, 120);
    s += button("avatar", 580, 120);
    s += button("combinationZone", 500, 220);
    for (int i = 0; i < shape.combinations; ++i) {
        s += button("combinationSlot" + std::to_string(i), 220 + 100 * i, 220);
        s += layout("combinationUnknown" + std::to_string(i), 220 + 100 * i, 260);
    }
    for (int j = 0; j < shape.pages; ++j) {
        s += "    KaLayout{name = \"page" + std::to_string(j) + "\", sizeType = Percent, size = {1, 1},\n";
        for (int i = 0; i < shape.slotsPerPage; ++i)
            s += "    " + button("page" + std::to_string(j) + "Slot" + std::to_string(i), 100 + 80 * (2 * j + i), 340);
        s += "    },\n";
    }
    return s + "}\n";
}

// Recipes: names in order and a value.
struct Recipe
{
    std::vector<std::string> names;
    int value;
};

std::string medocsXml(const std::vector<Recipe>& recipes)
{
    std::string s = "<combinations>\n";
    for (const Recipe& recipe : recipes) {
        s += "  <combination value=\"" + std::to_string(recipe.value) + "\">";
        for (const std::string& name : recipe.names)
            s += "<in name=\"" + name + "\"/>";
        s += "</combination>\n";
    }
    return s + "</combinations>\n";
}

class FirstAidKitPageGlTest : public katest::MainWindowGlTest
{
protected:
    FirstAidKitPageGlTest() : MainWindowGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        current() = this;
        root = katest::freshDir(katest::testName());
        ASSERT_TRUE(katest::enterFreshUser(root));
        const char* data = std::getenv("KA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        std::filesystem::copy(std::string(data) + "/FirstAidKitPage", root + "/work",
                              std::filesystem::copy_options::recursive);
        setRecipes({{"aspirin", "syrup"}});
        MainWindowGlTest::SetUp();
        input = KaInputMgr::instance();
        input->init();
        game.create();
        game.registerCFunction("note", note);
        game.registerCFunction("removeFromKit", removeFromKit);
        game.registerCFunction("countInKit", countInKit);
        game.registerCFunction("unloadKit", unloadKit);
        ASSERT_EQ(luaL_dofile(game.luaState(), "recorder.lua"), 0);
        context.script.attachToContext(&game);
        katest::quietly([&] { Inventory::readCatalogue(inventory.catalogue, "Inventory/Objects/Objects.xml"); });
        load(Shape());
    }

    void TearDown() override
    {
        katest::quietly([&] {
            if (kit)
                window->removeChild(kit.get());
            kit.reset();
            KaObject::deletePendingObjects();
        });
        game.close();
        KaInputMgr::deleteInstance();
        MainWindowGlTest::TearDown();
        current() = nullptr;
    }

    // A new page on a GUI of that shape, entered.
    void load(const Shape& shape)
    {
        katest::quietly([&] {
            if (kit) {
                window->removeChild(kit.get());
                kit.reset();
            }
            KaObject::deletePendingObjects();
            katest::writeFile(root + "/work/FirstAidKit/FirstAidKit.lua", guiScript(shape));
            kit.reset(new FirstAidKit(context));
            kit->inventory = &inventory;
            kit->Load();
            window->addChild(kit.get());
            kit->enter();
        });
        frame();
        calls.clear();
    }

    void setRecipes(const std::vector<std::vector<std::string>>& recipes)
    {
        std::vector<Recipe> valued;
        for (const std::vector<std::string>& names : recipes)
            valued.push_back(Recipe{names, 3});
        setRecipes(valued);
    }
    void setRecipes(const std::vector<Recipe>& recipes)
    {
        katest::writeFile(root + "/work/FirstAidKit/Objects/medocs.xml", medocsXml(recipes));
    }

    FirstAidKitObject* add(const char* id)
    {
        const KaArray<FirstAidKitObject*> before = kit->kitObjects();
        katest::quietly([&] { EXPECT_TRUE(kit->addObject(id, "")) << id; });
        for (FirstAidKitObject* object : kit->kitObjects())
            if (!before.find(object))
                return object;
        return nullptr;
    }

    static std::string idsOf(const FirstAidKitSlot* slot)
    {
        if (slot->objects.isEmpty())
            return "_";
        std::string ids;
        for (const FirstAidKitObject* object : slot->objects)
            ids += (ids.empty() ? "" : "+") + std::string(object->effectiveId().c_str());
        return ids;
    }
    // The stack slot, the combination slots and the page slots, "|" apart.
    std::string contents() const
    {
        std::string s = kit->stackSlot ? idsOf(kit->stackSlot) : "-";
        s += " |";
        for (const FirstAidKitSlot* slot : kit->combinationSlots)
            s += " " + idsOf(slot);
        s += " |";
        for (const FirstAidKitSlot* slot : kit->pageSlots())
            s += " " + idsOf(slot);
        return s;
    }

    // The layout's centre in window pixels.
    static KaVector2s32 centreOf(KaLayout* layout)
    {
        const KaVector3f32 world = layout->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        return KaVector2s32(int(std::lround(world.x)) + kWidth / 2, int(std::lround(world.y)) + kHeight / 2);
    }
    // Press on the medicine's slot, release over the target.
    void drag(FirstAidKitSlot* from, KaLayout* to)
    {
        katest::quietly([&] {
            input->setWindowPosition(centreOf(from->layout), 0);
            input->setButtonState(true, 0);
            input->setWindowPosition(centreOf(to), 0);
            input->setButtonState(false, 0);
        });
    }
    void click(FirstAidKitSlot* slot)
    {
        katest::quietly([&] { slot->layout->onValidatedSignal.call(); });
    }
    std::string text() const { return kit->gui.textLayout("text")->text().c_str(); }

    static FirstAidKitPageGlTest*& current()
    {
        static FirstAidKitPageGlTest* test = nullptr;
        return test;
    }
    static int note(lua_State* state)
    {
        current()->calls.push_back(lua_tostring(state, 1));
        return 0;
    }
    static int removeFromKit(lua_State* state)
    {
        current()->kit->removeObject(lua_tostring(state, 1));
        return 0;
    }
    static int countInKit(lua_State* state)
    {
        lua_pushinteger(state, current()->kit->objectCount(lua_tostring(state, 1)));
        return 1;
    }
    static int unloadKit(lua_State*)
    {
        current()->kit->unload();
        return 0;
    }

    std::string root;
    KaInputMgr* input = nullptr;
    KaLuaContext game;
    katest::RecordingContext context;
    Inventory inventory{context};
    std::unique_ptr<FirstAidKit> kit;
    Calls calls;
};

TEST_F(FirstAidKitPageGlTest, LoadBuildsOneFlatListOfPageSlots)
{
    EXPECT_EQ(kit->pageSlots().size(), 4u);
    EXPECT_EQ(kit->pageSlots()[2]->layout, kit->gui.buttonLayout("page1Slot0"));
    EXPECT_EQ(kit->combinationSlots.size(), 2u);
    EXPECT_EQ(kit->stackSlot, nullptr);
    ASSERT_NE(kit->avatarSlot, nullptr);
    EXPECT_STREQ(kit->objectName("aspirin").c_str(), "Aspirin box");
    EXPECT_STREQ(kit->objectName("gauze").c_str(), "");
    load([] {
        Shape s;
        s.stack = true;
        s.pages = 1;
        return s;
    }());
    ASSERT_NE(kit->stackSlot, nullptr);
    EXPECT_EQ(kit->pageSlots().size(), 2u);
}

TEST_F(FirstAidKitPageGlTest, NewMedicinesFindTheirPlaceOrAreDropped)
{
    add("aspirin");
    add("syrup");
    add("aspirin");
    add("gauze");
    add("tape");
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup gauze tape");
    // Every page slot holds another kind: logged and deleted, not counted.
    const std::string log = katest::capturedStdout([&] { EXPECT_FALSE(kit->addObject("iodine", "")); });
    EXPECT_NE(log.find("[FirstAidKit] no slot for the medicine \"iodine\""), std::string::npos);
    EXPECT_EQ(kit->objectCount("iodine"), 0);
    EXPECT_EQ(kit->objectCount("aspirin"), 2);

    Shape withStack;
    withStack.stack = true;
    load(withStack);
    add("aspirin");
    add("syrup");
    EXPECT_EQ(contents(), "aspirin+syrup | _ _ | _ _ _ _");
}

TEST_F(FirstAidKitPageGlTest, SelectionShowsTheInventoryTextsAndRemovalDefersTheDeletion)
{
    FirstAidKitObject* aspirin = add("aspirin");
    katest::quietly([&] { kit->selectObject(aspirin); });
    // The name, a line break, the description.
    EXPECT_EQ(text(), "[AspirinAgainst pain]");
    KaSpriteLayout* mark = kit->gui.spriteLayout("selectionSprite");
    EXPECT_EQ(mark->parent(), static_cast<KaI3DObject2*>(aspirin));
    // Entered again: the resting text, the mark kept.
    katest::quietly([&] {
        kit->leave();
        kit->enter();
    });
    EXPECT_EQ(mark->parent(), static_cast<KaI3DObject2*>(aspirin));
    EXPECT_EQ(kit->selectedObject(), aspirin);
    EXPECT_EQ(text().find("Aspirin"), std::string::npos);

    katest::quietly([&] { kit->removeObject("aspirin"); });
    EXPECT_EQ(kit->selectedObject(), nullptr);
    EXPECT_EQ(kit->objectCount("aspirin"), 0);
    EXPECT_EQ(contents(), "- | _ _ | _ _ _ _");
    // Still alive until the end of the frame.
    EXPECT_STREQ(aspirin->id.c_str(), "aspirin");
    katest::quietly([&] { kit->removeObject("aspirin"); });
    KaObject::deletePendingObjects();
}

TEST_F(FirstAidKitPageGlTest, AMedicineDroppedOnTheAvatarCanRemoveItselfInItsRelease)
{
    add("aspirin");
    ASSERT_EQ(luaL_dostring(game.luaState(), "removeOnAvatar = true"), 0);
    drag(kit->pageSlots()[0], kit->avatarSlot->layout);
    EXPECT_EQ(calls, (Calls{"OnObjectDroppedOnAvatar aspirin"}));
    EXPECT_EQ(kit->objectCount("aspirin"), 0);
    frame();
    katest::quietly([] { KaObject::deletePendingObjects(); });
}

TEST_F(FirstAidKitPageGlTest, DropsMoveTheGroupToAnEmptySlotAndTheSameKindAlone)
{
    add("aspirin");
    add("aspirin");
    FirstAidKitObject* third = add("aspirin");
    add("syrup");
    third->setSlot(kit->pageSlots()[1]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup+aspirin _ _");
    // Onto the same kind last: the dragged medicine alone.
    drag(kit->pageSlots()[0], kit->pageSlots()[1]->layout);
    EXPECT_EQ(contents(), "- | _ _ | aspirin syrup+aspirin+aspirin _ _");
    // Onto another kind: nothing moves.
    add("gauze");
    drag(kit->pageSlots()[0], kit->pageSlots()[2]->layout);
    EXPECT_EQ(contents(), "- | _ _ | aspirin syrup+aspirin+aspirin gauze _");
    // Onto an empty slot: the whole group.
    drag(kit->pageSlots()[1], kit->pageSlots()[3]->layout);
    EXPECT_EQ(contents(), "- | _ _ | aspirin _ gauze syrup+aspirin+aspirin");
}

TEST_F(FirstAidKitPageGlTest, ClicksMoveTheSelectionsGroupUnlessItLiesInTheZone)
{
    FirstAidKitObject* aspirin = add("aspirin");
    add("aspirin");
    FirstAidKitObject* syrup = add("syrup");
    // No selection: nothing.
    click(kit->pageSlots()[3]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup _ _");
    katest::quietly([&] { kit->selectObject(aspirin); });
    // Its own slot: nothing.
    click(kit->pageSlots()[0]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup _ _");
    // Another slot, even of another kind: the whole group.
    click(kit->pageSlots()[1]);
    EXPECT_EQ(contents(), "- | _ _ | _ syrup+aspirin+aspirin _ _");
    // Into the zone by a click on a combination slot; then a page slot
    // click does nothing.
    click(kit->combinationSlots[0]);
    EXPECT_EQ(contents(), "- | aspirin _ | _ syrup+aspirin _ _");
    click(kit->pageSlots()[3]);
    EXPECT_EQ(contents(), "- | aspirin _ | _ syrup+aspirin _ _");
    // The zone's look follows.
    EXPECT_FALSE(kit->gui.layout("combinationZone")->visible());
    EXPECT_FALSE(kit->gui.layout("combinationUnknown0")->visible());
    EXPECT_TRUE(kit->gui.layout("combinationUnknown1")->visible());
    EXPECT_EQ(kit->gui.buttonLayout("combinationTestFinished")->state(), KaButtonLayout::Up);
    // A medicine in a combination slot still counts.
    EXPECT_EQ(kit->objectCount("aspirin"), 2);
    katest::quietly([&] { kit->selectObject(syrup); });
    click(kit->combinationSlots[1]);
    EXPECT_EQ(contents(), "- | aspirin syrup | _ aspirin _ _");
    katest::quietly([&] { kit->onCombinationCancel(); });
    EXPECT_EQ(contents(), "- | _ _ | syrup aspirin+aspirin _ _");
    EXPECT_TRUE(kit->gui.layout("combinationZone")->visible());
    EXPECT_EQ(kit->gui.buttonLayout("combinationCancel")->state(), KaButtonLayout::Disabled);
}

TEST_F(FirstAidKitPageGlTest, TheFitIsGreedy)
{
    struct Case
    {
        std::vector<std::string> names;
        std::vector<const char*> offered;
        const char* zone;
    };
    const Case cases[] = {
        // The longer id first takes the prefix's cell: the other finds none.
        {{"asp*", "aspirinForte"}, {"aspirinForte", "aspirin"}, "aspirinForte _"},
        {{"asp*", "aspirinForte"}, {"aspirin", "aspirinForte"}, "aspirin aspirinForte"},
        // The same medicine twice needs two of it.
        {{"syrup", "syrup"}, {"syrup", "syrup"}, "syrup syrup"},
        {{"syrup", "aspirin"}, {"syrup", "syrup"}, "syrup _"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        setRecipes({c.names});
        load(Shape());
        for (const char* id : c.offered) {
            FirstAidKitObject* object = add(id);
            katest::quietly([&] { kit->addToFreeCombinationSlot(object); });
        }
        std::string zone = idsOf(kit->combinationSlots[0]) + " " + idsOf(kit->combinationSlots[1]);
        EXPECT_EQ(zone, c.zone);
    }
}

// The zone holds an aspirin and a syrup (one more aspirin lies in a page
// slot); the test button is pressed at that health.
TEST_F(FirstAidKitPageGlTest, TheTestButtonRefusesOrAppliesTheFirstCompleteRecipe)
{
    struct Case
    {
        int health;
        std::vector<int> values;
        const char* line; // the spoken line, "" for none
        int after;
        bool goodCare;
        bool applied;
    };
    const Case cases[] = {
        {20, {3}, "kit.noUse", 20, true, false},
        {19, {3}, "", 20, true, true},
        {5, {-5}, "kit.deadly", 5, true, false},
        {5, {-4}, "", 1, false, true},
        {20, {0}, "", 20, true, true},
        // No use first, then the next recipe of the same medicines.
        {20, {3, 0}, "kit.noUse", 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " " + std::to_string(c.values[0]));
        std::vector<Recipe> recipes;
        for (int value : c.values)
            recipes.push_back(Recipe{{"syrup", "aspirin"}, value});
        setRecipes(recipes);
        load(Shape());
        std::vector<unsigned int> damages;
        std::vector<std::string> posology;
        std::vector<std::string> sparkles;
        kit->updateAvatar = [&](uint32_t damage) { damages.push_back(damage); };
        kit->addToPosology = [&](const Combination& recipe) {
            posology.push_back(FirstAidKit::combinationKey(recipe.names).c_str());
            return true;
        };
        kit->showMenuParticles = [&](const KaString& names) { sparkles.push_back(names.c_str()); };
        FirstAidKitObject* aspirin = add("aspirin");
        add("aspirin");
        FirstAidKitObject* syrup = add("syrup");
        katest::quietly([&] {
            kit->addToFreeCombinationSlot(aspirin);
            kit->addToFreeCombinationSlot(syrup);
            kit->selectObject(syrup);
        });
        kit->health = c.health;
        kit->goodHealthCare = true;
        calls.clear();
        const std::string log = katest::capturedStdout([&] { kit->onCombinationTestFinished(); });
        EXPECT_NE(log.find("[FirstAidKit] onCombinationTestFinished\n"), std::string::npos);
        std::string effects;
        for (size_t at = log.find("effect: "); at != std::string::npos; at = log.find("effect: ", at + 1))
            effects += log.substr(at + 8, log.find('\n', at) - at - 8) + ";";
        std::string expectedEffects;
        for (size_t i = 0; i < c.values.size() && (i == 0 || *c.line); ++i)
            expectedEffects += std::to_string(c.values[i]) + ";";
        EXPECT_EQ(effects, expectedEffects);
        EXPECT_STREQ(kit->notify().current.sound.c_str(), c.line);
        EXPECT_EQ(kit->health, c.after);
        EXPECT_EQ(kit->goodHealthCare, c.goodCare);
        if (c.applied) {
            // The callbacks still count both aspirins, then the used-up
            // ones go with the frame.
            EXPECT_EQ(calls, (Calls{"CheckHealth 2", "OnFirstAidKitCombinationFinished aspirin + syrup 2"}));
            EXPECT_EQ(damages, (std::vector<unsigned int>{unsigned(20 - c.after)}));
            EXPECT_EQ(posology, (std::vector<std::string>{"aspirin + syrup"}));
            EXPECT_EQ(sparkles, (std::vector<std::string>{"posologyButton"}));
            EXPECT_EQ(kit->selectedObject(), nullptr);
            EXPECT_TRUE(kit->gui.layout("combinationZone")->visible());
            EXPECT_EQ(kit->gui.buttonLayout("combinationTestFinished")->state(), KaButtonLayout::Disabled);
            EXPECT_EQ(contents(), "- | aspirin syrup | aspirin _ _ _");
            katest::quietly([] { KaObject::deletePendingObjects(); });
            EXPECT_EQ(contents(), "- | _ _ | aspirin _ _ _");
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(damages.empty());
            EXPECT_EQ(kit->selectedObject(), syrup);
            katest::quietly([] { KaObject::deletePendingObjects(); });
            EXPECT_EQ(contents(), "- | aspirin syrup | aspirin _ _ _");
        }
    }
}

TEST_F(FirstAidKitPageGlTest, AnIncompleteZoneDoesNothing)
{
    setRecipes({{"syrup", "aspirin"}});
    load(Shape());
    FirstAidKitObject* aspirin = add("aspirin");
    katest::quietly([&] { kit->addToFreeCombinationSlot(aspirin); });
    kit->health = 12;
    const std::string log = katest::capturedStdout([&] { kit->onCombinationTestFinished(); });
    EXPECT_EQ(log.find("effect"), std::string::npos);
    EXPECT_EQ(kit->health, 12);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(contents(), "- | aspirin _ | _ _ _ _");
}

// A script run by an applied recipe removes an aspirin or unloads the kit
// in the same frame: the used-up medicines are neither removed nor deleted
// twice (the sanitizers would tell).
TEST_F(FirstAidKitPageGlTest, UsedUpMedicinesAreLeftToTheirDeferredDeletion)
{
    setRecipes(std::vector<Recipe>{{{"aspirin", "syrup"}, 2}});
    for (const char* script : {"removeOnFinish = 'aspirin'", "removeOnFinish = nil; unloadOnFinish = true"}) {
        SCOPED_TRACE(script);
        load(Shape());
        ASSERT_EQ(luaL_dostring(game.luaState(), script), 0);
        FirstAidKitObject* aspirin = add("aspirin");
        FirstAidKitObject* syrup = add("syrup");
        add("aspirin");
        katest::quietly([&] {
            kit->addToFreeCombinationSlot(aspirin);
            kit->addToFreeCombinationSlot(syrup);
        });
        kit->health = 10;
        katest::quietly([&] {
            kit->onCombinationTestFinished();
            // Once more in the same frame: the used-up pair is skipped.
            kit->removeObject("syrup");
        });
        EXPECT_EQ(kit->health, 12);
        if (kit->gui.loaded) {
            // The removal took the page slot's aspirin, not the used-up one.
            EXPECT_EQ(contents(), "- | aspirin syrup | _ _ _ _");
            EXPECT_EQ(kit->objectCount("aspirin"), 1);
        } else {
            EXPECT_EQ(aspirin->slot, nullptr);
            EXPECT_EQ(aspirin->parent(), nullptr);
        }
        katest::quietly([] { KaObject::deletePendingObjects(); });
        if (kit->gui.loaded) {
            EXPECT_EQ(contents(), "- | _ _ | _ _ _ _");
        }
    }
}

TEST_F(FirstAidKitPageGlTest, TheSavedElementHoldsHealthFlagsAndEverySlot)
{
    Shape shape;
    shape.stack = true;
    shape.combinations = 3;
    load(shape);
    FirstAidKitObject* a = add("aspirin");
    FirstAidKitObject* s = add("syrup");
    add("gauze");
    FirstAidKitObject* tape = add("tape");
    FirstAidKitObject* box = add("box");
    katest::quietly([&] {
        a->setSlot(kit->combinationSlots[0]);
        s->setSlot(kit->combinationSlots[2]);
        tape->setSlot(kit->pageSlots()[1]);
        box->setContent("aspirin");
        box->setSlot(kit->pageSlots()[1]);
        kit->updateCombinationZone();
    });
    kit->health = 7;
    kit->goodHealthCare = false;
    kit->malaise = true;
    TiXmlDocument document;
    kit->saveState(&document);
    const std::string golden = "<FirstAidKit HP=\"7\" GoodHealthCare=\"0\" Malaise=\"1\">"
                               "<Stack><Object id=\"gauze\" /></Stack>"
                               "<CombinationSlot><Object id=\"aspirin\" /></CombinationSlot><CombinationSlot />"
                               "<CombinationSlot><Object id=\"syrup\" /></CombinationSlot>"
                               "<Slot /><Slot><Object id=\"tape\" /><Object id=\"box\" contentID=\"aspirin\" /></Slot>"
                               "<Slot /><Slot /></FirstAidKit>";
    EXPECT_EQ(katest::printedXml(document), golden);

    // Into a fresh kit: the combination medicines fill the slots from the
    // first on; the flags come back, the health through its rules.
    load(shape);
    calls.clear();
    katest::quietly([&] { kit->loadState(document.FirstChildElement("FirstAidKit")); });
    EXPECT_EQ(contents(), "gauze | aspirin syrup _ | _ tape+aspirin _ _");
    EXPECT_EQ(kit->health, 7);
    EXPECT_FALSE(kit->goodHealthCare);
    EXPECT_TRUE(kit->malaise);
    EXPECT_EQ(calls, (Calls{"CheckHealth 2"}));
    EXPECT_FALSE(kit->gui.layout("combinationZone")->visible());
    EXPECT_FALSE(kit->gui.layout("combinationUnknown1")->visible());
    EXPECT_TRUE(kit->gui.layout("combinationUnknown2")->visible());
    // The loaded medicines answer presses like new ones.
    calls.clear();
    FirstAidKitObject* loaded = kit->pageSlots()[1]->objects[0];
    katest::quietly([&] { loaded->onPressed.call(*loaded); });
    EXPECT_EQ(kit->selectedObject(), loaded);
}

TEST_F(FirstAidKitPageGlTest, LoadingReadsTheHealthAttributesWithTheirDefaults)
{
    struct Case
    {
        const char* attributes;
        int health;
        bool goodCare;
        bool malaise;
    };
    const Case cases[] = {
        {"", 20, true, false},
        {"HP=\"25\"", 20, true, false},
        {"HP=\"-2\"", 0, false, false},
        {"HP=\"9\"", 9, false, false},
        {"HP=\"14\" GoodHealthCare=\"2\" Malaise=\"2\"", 14, true, false},
        {"HP=\"14\" GoodHealthCare=\"0\" Malaise=\"1\"", 14, false, true},
        // Not a number, or beyond 32 bits: the default.
        {"HP=\"many\" GoodHealthCare=\"no\" Malaise=\"yes\"", 20, true, false},
        {"HP=\"99999999999\"", 20, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        kit->health = 3;
        kit->goodHealthCare = false;
        kit->malaise = true;
        TiXmlDocument document;
        document.Parse((std::string("<FirstAidKit ") + c.attributes + "/>").c_str());
        katest::quietly([&] { kit->loadState(document.FirstChildElement("FirstAidKit")); });
        EXPECT_EQ(kit->health, c.health);
        EXPECT_EQ(kit->goodHealthCare, c.goodCare);
        EXPECT_EQ(kit->malaise, c.malaise);
    }
}

TEST_F(FirstAidKitPageGlTest, LoadedMedicinesFindTheirSlotsOrAPlace)
{
    TiXmlDocument document;
    std::string xml = "<FirstAidKit><Stack><Object id=\"tape\"/></Stack>"
                      "<Slot/><Slot><Object id=\"syrup\"/><Object id=\"syrup\"/><Object id=\"syrup\"/></Slot>"
                      "<Slot/><Slot/><Slot><Object id=\"syrup\"/><Object id=\"gauze\"/></Slot>"
                      "<Other><Object id=\"iodine\"/></Other></FirstAidKit>";
    document.Parse(xml.c_str());
    // No stack slot: the stack's medicine is placed; the medicines of a
    // Slot past the last one go to their kind, else the first empty slot.
    katest::quietly([&] { kit->loadState(document.FirstChildElement("FirstAidKit")); });
    EXPECT_EQ(contents(), "- | _ _ | tape syrup+syrup+syrup+syrup gauze _");
    // A kit without stack slot saves no "Stack".
    TiXmlDocument saved;
    kit->saveState(&saved);
    EXPECT_EQ(katest::printedXml(saved).find("Stack"), std::string::npos);

    // The limit of saved medicines.
    load(Shape());
    xml = "<FirstAidKit><Slot>";
    for (unsigned int i = 0; i <= FirstAidKit::maxLoadedObjects; ++i)
        xml += "<Object id=\"syrup\"/>";
    xml += "</Slot></FirstAidKit>";
    document.Clear();
    document.Parse(xml.c_str());
    const std::string log =
        katest::capturedStdout([&] { kit->loadState(document.FirstChildElement("FirstAidKit")); });
    EXPECT_NE(log.find("[FirstAidKit] - loadState: more than 1000 medicines, the rest is skipped"), std::string::npos);
    EXPECT_EQ(kit->objectCount("syrup"), int32_t(FirstAidKit::maxLoadedObjects));
}

TEST_F(FirstAidKitPageGlTest, ObjectHighlightsGoOnTheNamedMedicinesByTheirPageSlot)
{
    add("aspirin");
    add("syrup");
    add("gauze")->setSlot(kit->pageSlots()[3]);
    KaArray<Highlight> places;
    katest::quietly([&] { places = kit->tutorialParticlePlaces("gauze+syrup+exit"); });
    std::string names;
    for (const Highlight& place : places)
        names += std::string(place.name.c_str()) + " ";
    // "part" numbers the list's names, "objectPart" the page slots.
    EXPECT_EQ(names, "part2 objectPart1 objectPart3 ");
}

} // namespace

namespace {

// Every medicine the demo's recipes name has a name in the kit's catalogue
// (its notification) and texts in the inventory's (its selection).
TEST(FirstAidKitDemoTest, TheDemoCataloguesNameEveryMedicine)
{
    const std::string demo = KA_DEMO_DIR;
    TiXmlDocument kitCatalogue;
    TiXmlDocument bagCatalogue;
    KaArray<Combination> recipes;
    const std::string log = katest::capturedStdout([&] {
        ASSERT_TRUE(Inventory::readCatalogue(kitCatalogue, (demo + "/FirstAidKit/Objects/Objects.xml").c_str()));
        ASSERT_TRUE(Inventory::readCatalogue(bagCatalogue, (demo + "/Inventory/Objects/Objects.xml").c_str()));
        recipes = FirstAidKit::readRecipes((demo + "/FirstAidKit/Objects/medocs.xml").c_str(), "[test]");
    });
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    EXPECT_EQ(log.find("[test]"), std::string::npos) << log;
    ASSERT_GT(recipes.size(), 0u);
    int named = 0;
    for (const Combination& recipe : recipes)
        for (const KaString& name : recipe.names) {
            // A pattern names no one medicine.
            if (std::string(name.c_str()).find('*') != std::string::npos)
                continue;
            SCOPED_TRACE(name.c_str());
            EXPECT_FALSE(Inventory::catalogueText(kitCatalogue, name, "name", "test").isEmpty());
            EXPECT_FALSE(Inventory::catalogueText(bagCatalogue, name, "name", "test").isEmpty());
            EXPECT_FALSE(Inventory::catalogueText(bagCatalogue, name, "description", "test").isEmpty());
            ++named;
        }
    EXPECT_GT(named, 0);
}

} // namespace
