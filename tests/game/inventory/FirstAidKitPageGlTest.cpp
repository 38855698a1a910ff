// The first-aid kit page on a fixture GUI written case by case, under the
// real main window, with the pointer driven through the input manager and
// the page's script calls recorded: its one list of page slots, the
// selection and its texts, the drop and click rules, the zone's fit, the
// test button's outcomes and the kit in saves. The rules it shares with the
// inventory are BagPagesGlTest's.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "FirstAidKitPageFixture.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"
#include "KaTestXml.h"
#include "foundation/KaObject.h"
#include "ui/KaSpriteLayout.h"

namespace {

class FirstAidKitPageGlTest : public katest::FirstAidKitPageFixture
{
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

// The kit's own join: the last medicine of the slot decides it.
TEST_F(FirstAidKitPageGlTest, DropsMoveTheGroupToAnEmptySlotAndTheSameKindAlone)
{
    add("aspirin");
    add("aspirin");
    FirstAidKitObject* third = add("aspirin");
    add("syrup");
    third->setSlot(kit->pageSlots()[1]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup+aspirin _ _");
    // Onto the same kind last: the dragged medicine alone.
    drag(kit->pageSlots()[0], at(kit->pageSlots()[1]));
    EXPECT_EQ(contents(), "- | _ _ | aspirin syrup+aspirin+aspirin _ _");
    // Onto another kind: nothing moves.
    add("gauze");
    drag(kit->pageSlots()[0], at(kit->pageSlots()[2]));
    EXPECT_EQ(contents(), "- | _ _ | aspirin syrup+aspirin+aspirin gauze _");
    // Onto an empty slot: the whole group.
    drag(kit->pageSlots()[1], at(kit->pageSlots()[3]));
    EXPECT_EQ(contents(), "- | _ _ | aspirin _ gauze syrup+aspirin+aspirin");
}

TEST_F(FirstAidKitPageGlTest, ClicksMoveTheSelectionsGroupUnlessItLiesInTheZone)
{
    FirstAidKitObject* aspirin = add("aspirin");
    add("aspirin");
    FirstAidKitObject* syrup = add("syrup");
    // No selection: nothing.
    clickSlot(kit->pageSlots()[3]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup _ _");
    katest::quietly([&] { kit->selectObject(aspirin); });
    // Its own slot: nothing.
    clickSlot(kit->pageSlots()[0]);
    EXPECT_EQ(contents(), "- | _ _ | aspirin+aspirin syrup _ _");
    // Another slot, even of another kind: the whole group.
    clickSlot(kit->pageSlots()[1]);
    EXPECT_EQ(contents(), "- | _ _ | _ syrup+aspirin+aspirin _ _");
    // Into the zone by a click on a combination slot; then a page slot
    // click does nothing.
    clickSlot(kit->combinationSlots[0]);
    EXPECT_EQ(contents(), "- | aspirin _ | _ syrup+aspirin _ _");
    clickSlot(kit->pageSlots()[3]);
    EXPECT_EQ(contents(), "- | aspirin _ | _ syrup+aspirin _ _");
    // The zone's look follows.
    EXPECT_FALSE(kit->gui.layout("combinationZone")->visible());
    EXPECT_FALSE(kit->gui.layout("combinationUnknown0")->visible());
    EXPECT_TRUE(kit->gui.layout("combinationUnknown1")->visible());
    EXPECT_EQ(kit->gui.buttonLayout("combinationTestFinished")->state(), KaButtonLayout::Up);
    // A medicine in a combination slot still counts.
    EXPECT_EQ(kit->objectCount("aspirin"), 2);
    katest::quietly([&] { kit->selectObject(syrup); });
    clickSlot(kit->combinationSlots[1]);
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

// A recipe of one medicine leaves the other slot waiting, marked "?"; once
// the medicine is used up, the empty zone shows no such mark.
TEST_F(FirstAidKitPageGlTest, AnAppliedRecipeLeavesNoSlotMarkedAsWaiting)
{
    setRecipes({Recipe{{"bandage"}, 2}});
    load(Shape());
    FirstAidKitObject* bandage = add("bandage");
    katest::quietly([&] { kit->addToFreeCombinationSlot(bandage); });
    ASSERT_TRUE(kit->gui.layout("combinationUnknown1")->visible());
    kit->health = 10;
    katest::quietly([&] { kit->onCombinationTestFinished(); });
    ASSERT_EQ(kit->health, 12);
    for (const char* name : {"combinationUnknown0", "combinationUnknown1"})
        EXPECT_FALSE(kit->gui.layout(name)->visible()) << name;
    EXPECT_TRUE(kit->gui.layout("combinationZone")->visible());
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
    shape.combinationSlots = 3;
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
    // The health is checked once the kit's script has run, not before: a
    // save is read before any script of the game.
    EXPECT_EQ(calls, Calls{});
    katest::quietly([&] { kit->loadScripts(); });
    EXPECT_EQ(calls, (Calls{"kit scripts", "CheckHealth 2"}));
    calls.clear();
    katest::quietly([&] { kit->loadScripts(); });
    EXPECT_EQ(calls, Calls{"kit scripts"});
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
        {"HP=\"5abc\" GoodHealthCare=\"0abc\" Malaise=\"1abc\"", 20, true, false},
        {"HP=\"-\" GoodHealthCare=\"\" Malaise=\"-\"", 20, true, false},
        {"HP=\" 14 \" GoodHealthCare=\" 0 \" Malaise=\" 1 \"", 14, false, true},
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
