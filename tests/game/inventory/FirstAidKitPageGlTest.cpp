// The first-aid kit page on a fixture GUI written case by case, under the
// real main window, with the pointer driven through the input manager and
// the page's script calls recorded: placement, counts and removal, the
// selection and its texts, the drop and click rules and the zone's fit.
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
                    "slotTextFormat = \"x%s\"\n"
                    "KaLayout{\n    name = \"firstAidKit\", sizeType = Percent, size = {1, 1},\n";
    s += button("exit", 20, 20, 20, 20) + button("combinationCancel", 50, 20, 20, 20) +
         button("combinationTestFinished", 80, 20, 20, 20);
    s += "    KaSpriteLayout{name = \"selectionSprite\"},\n";
    s += "    KaTextLayout{name = \"text\", size = {400, 40}, position = {320, 460}},\n";
    if (shape.stack)
        s += button("stackSlot", 60, 120);
    s += button("avatar", 580, 120);
    s += button("combinationZone", 500, 220);
    for (int i = 0; i < 2; ++i) {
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
std::string medocsXml(const std::vector<std::vector<std::string>>& recipes)
{
    std::string s = "<combinations>\n";
    for (const std::vector<std::string>& names : recipes) {
        s += "  <combination value=\"3\">";
        for (const std::string& name : names)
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
        for (const FirstAidKitSlot* slot : kit->pageSlots)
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
    EXPECT_EQ(kit->pageSlots.size(), 4u);
    EXPECT_EQ(kit->pageSlots[2]->layout, kit->gui.buttonLayout("page1Slot0"));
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
    EXPECT_EQ(kit->pageSlots.size(), 2u);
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
    EXPECT_EQ(kit->selectedObject, aspirin);
    EXPECT_EQ(text().find("Aspirin"), std::string::npos);

    katest::quietly([&] { kit->removeObject("aspirin"); });
    EXPECT_EQ(kit->selectedObject, nullptr);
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
    drag(kit->pageSlots[0], kit->avatarSlot->layout);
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
    third->setSlot(kit->pageSlots[1]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup+aspirin _ _");
    // Onto the same kind last: the dragged medicine alone.
    drag(kit->pageSlots[0], kit->pageSlots[1]->layout);
    EXPECT_EQ(contents(), "- | _ _ | aspirin syrup+aspirin+aspirin _ _");
    // Onto another kind: nothing moves.
    add("gauze");
    drag(kit->pageSlots[0], kit->pageSlots[2]->layout);
    EXPECT_EQ(contents(), "- | _ _ | aspirin syrup+aspirin+aspirin gauze _");
    // Onto an empty slot: the whole group.
    drag(kit->pageSlots[1], kit->pageSlots[3]->layout);
    EXPECT_EQ(contents(), "- | _ _ | aspirin _ gauze syrup+aspirin+aspirin");
}

TEST_F(FirstAidKitPageGlTest, ClicksMoveTheSelectionsGroupUnlessItLiesInTheZone)
{
    FirstAidKitObject* aspirin = add("aspirin");
    add("aspirin");
    FirstAidKitObject* syrup = add("syrup");
    // No selection: nothing.
    click(kit->pageSlots[3]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup _ _");
    katest::quietly([&] { kit->selectObject(aspirin); });
    // Its own slot: nothing.
    click(kit->pageSlots[0]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup _ _");
    // Another slot, even of another kind: the whole group.
    click(kit->pageSlots[1]);
    EXPECT_EQ(contents(), "- | _ _ | _ syrup+aspirin+aspirin _ _");
    // Into the zone by a click on a combination slot; then a page slot
    // click does nothing.
    click(kit->combinationSlots[0]);
    EXPECT_EQ(contents(), "- | aspirin _ | _ syrup+aspirin _ _");
    click(kit->pageSlots[3]);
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
