// The inventory page on a fixture GUI written case by case, under the real
// main window, with the pointer driven through the input manager and the
// page's script calls recorded: the "auto" button, removal and counts, the
// selection and its texts, the page turns, the drop on another object, the
// double press, the combination zone's recipes and the saved element. The
// rules it shares with the first-aid kit are BagPagesGlTest's.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "InventoryPageFixture.h"
#include "KaTestSupport.h"
#include "KaTestXml.h"
#include "core/KaXml.h"
#include "foundation/KaObject.h"
#include "ui/KaSpriteLayout.h"

namespace {

class InventoryPageGlTest : public katest::InventoryPageFixture
{
};

// ------------------------------------------------------------- placement

// Where new objects go is the shared rule of both pages (BagPagesGlTest);
// "auto" is the inventory's own.
TEST_F(InventoryPageGlTest, TheAutoButtonJoinsTheStackSlotsObjectsToTheirIdsInThePages)
{
    add("A");
    add("B");
    add("A");
    EXPECT_EQ(idsOf(bag->stackSlot), "A+B+A");
    katest::quietly([&] { bag->gui.buttonLayout("auto")->onValidatedSignal.call(); });
    EXPECT_EQ(contents(), "_ | _ _ _ | A+A B _ _ _ _");
    // With the stack slot a new object goes there even when a page slot
    // holds its id; "auto" then joins it.
    add("B");
    EXPECT_EQ(contents(), "B | _ _ _ | A+A B _ _ _ _");
    katest::quietly([&] { bag->onAuto(); });
    EXPECT_EQ(contents(), "_ | _ _ _ | A+A B+B _ _ _ _");
}

// An object that finds no slot is the shared rule of both pages
// (BagPagesGlTest); a recipe product goes the same way.
TEST_F(InventoryPageGlTest, ARecipeProductThatFindsNoSlotIsLoggedAndNotAdded)
{
    setRecipes({{"AB", {"A"}, {"B", "E"}}});
    Shape full;
    full.stack = false;
    full.pages = 1;
    full.slotsPerPage = 2;
    load(full);
    add("D");
    InventoryObject* a = add("A");
    // Nothing selected: the zone's click does nothing.
    EXPECT_EQ(katest::capturedStdout([&] { bag->onCombinationZone(); }), "");
    bag->selectObject(a);
    std::string zoneLog = katest::capturedStdout([&] { bag->onCombinationZone(); });
    EXPECT_NE(zoneLog.find("[Inventory] no slot for the object \"E\": it is not added\n"), std::string::npos);
    EXPECT_EQ(calls, (Calls{"OnCombinationFinished AB"}));
    EXPECT_EQ(contents(), "- | _ _ _ | D B");
    katest::quietly([] { KaObject::deletePendingObjects(); });
}

TEST_F(InventoryPageGlTest, RemovalTakesTheFirstMatchAndDefersTheDeletion)
{
    setRecipes({{"ABX", {"A", "B", "X"}, {}}});
    load(Shape());
    InventoryObject* inPage = add("A");
    katest::quietly([&] { bag->onAuto(); });
    InventoryObject* inZone = add("A");
    katest::quietly([&] { EXPECT_TRUE(bag->addToFreeCombinationSlot(inZone)); });
    InventoryObject* inStack = add("A");
    EXPECT_EQ(contents(), "A | A _ _ | A _ _ _ _ _");
    // Counted wherever they lie, the zone too.
    EXPECT_EQ(bag->objectCount("A"), 3);
    EXPECT_EQ(bag->objectCount("B"), 0);
    bag->selectObject(inStack);
    KaObject::deletePendingObjects();
    katest::quietly([&] { bag->removeObject("A"); });
    // One only, from the stack slot first; the selection goes with it, the
    // object itself at the end of the frame.
    EXPECT_EQ(contents(), "_ | A _ _ | A _ _ _ _ _");
    EXPECT_EQ(bag->selected, nullptr);
    EXPECT_EQ(bag->selectedObject(), "");
    EXPECT_EQ(inStack->slot, nullptr);
    EXPECT_EQ(inStack->parent(), nullptr);
    katest::quietly([&] { bag->removeObject("A"); });
    EXPECT_EQ(contents(), "_ | _ _ _ | A _ _ _ _ _");
    EXPECT_EQ(inZone->slot, nullptr);
    EXPECT_EQ(indicators(), "1 00 000 00");
    katest::quietly([&] { bag->removeObject("nothing"); });
    bag->selectObject(inPage);
    katest::quietly([&] { bag->removeSelectedObject(); });
    EXPECT_EQ(contents(), "_ | _ _ _ | _ _ _ _ _ _");
    EXPECT_EQ(bag->objectCount("A"), 0);
    katest::quietly([] { KaObject::deletePendingObjects(); });
}

// ----------------------------------------------------- selection and texts

TEST_F(InventoryPageGlTest, TheSelectionShowsItsTextsAndPictureAndFollowsThePages)
{
    InventoryObject* a = add("A");
    EXPECT_EQ(text(), "[Rest]");
    bag->selectObject(a);
    EXPECT_EQ(text(), "[AppleRed]");
    EXPECT_EQ(sprite, "Inventory/Objects/A.png");
    KaSpriteLayout* mark = bag->gui.spriteLayout("selectionSprite");
    EXPECT_EQ(mark->parent(), static_cast<KaI3DObject2*>(a));
    EXPECT_TRUE(mark->visible());
    // On page 0: shown while page 0 is shown, hidden with page 1.
    katest::quietly([&] { bag->onAuto(); });
    katest::quietly([&] { bag->onNextPage(); });
    EXPECT_EQ(bag->currentPage, 1);
    EXPECT_FALSE(mark->visible());
    EXPECT_EQ(bag->gui.buttonLayout("diode1")->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(bag->gui.buttonLayout("diode0")->state(), KaButtonLayout::Up);
    katest::quietly([&] { bag->onNextPage(); });
    EXPECT_EQ(bag->currentPage, 1);
    katest::quietly([&] { bag->onPreviousPage(); });
    EXPECT_TRUE(mark->visible());
    // By name: another id changes nothing, an empty name clears.
    bag->unselectObject("B");
    EXPECT_EQ(bag->selectedObject(), "A");
    bag->unselectObject("");
    EXPECT_EQ(bag->selectedObject(), "");
    EXPECT_EQ(text(), "");
    EXPECT_EQ(sprite, "");
    EXPECT_FALSE(mark->visible());
    EXPECT_EQ(mark->parent(), nullptr);
    // The resting text comes back with the next opening.
    katest::quietly([&] {
        bag->leave();
        bag->enter();
    });
    EXPECT_EQ(text(), "[Rest]");
}

TEST_F(InventoryPageGlTest, TheBasicTextLogsAMissingIdAndKeepsThePlaceOfTheRest)
{
    const std::string log = katest::capturedStdout([&] { bag->setBasicInventoryText("gone+t.one"); });
    EXPECT_EQ(log, "Inventory::setBasicInventoryText: text with id \"gone\" doesn't exist\n");
    EXPECT_EQ(text(), "[One]");
    // A voice line ends on the selection's text.
    InventoryObject* a = add("A");
    bag->selectObject(a);
    katest::quietly([&] { bag->onNotifyFinished(""); });
    EXPECT_EQ(text(), "[AppleRed]");
    bag->selectObject(nullptr);
    katest::quietly([&] { bag->onNotifyFinished(""); });
    EXPECT_EQ(text(), "[Rest]");
    // No selection: "backgroundText" does nothing at all.
    EXPECT_EQ(katest::capturedStdout([&] { bag->onShowDocument(); }), "");
    bag->selectObject(a);
    EXPECT_EQ(katest::capturedStdout([&] { bag->onShowDocument(); }), "[Inventory] - onShowDocument: A\n");
}

TEST_F(InventoryPageGlTest, TutorialHighlightsMarkTheNamedLayoutsAndTheObjectsOfThoseIds)
{
    for (const char* id : {"A", "B", "A", "C", "D"})
        add(id);
    katest::quietly([&] { bag->onAuto(); });
    ASSERT_EQ(contents(), "_ | _ _ _ | A+A B C D _ _");
    const auto names = [](const KaArray<Highlight>& places) {
        std::string s;
        for (unsigned int i = 0; i < places.size(); ++i)
            s += (s.empty() ? "" : " ") + std::string(places[i].name.c_str());
        return s;
    };
    // Objects are named by their ids wherever they lie, with the index of
    // their slot in its page: D, on page 1, shares slot index 0 with A.
    EXPECT_EQ(names(bag->tutorialParticlePlaces("page0Slot1+A+nothing+D+B")),
              "part0 objectPart0 objectPart0 objectPart1 objectPart0");
    // An object's highlight lies where its slot's does.
    const KaArray<Highlight> places = bag->tutorialParticlePlaces("page0Slot1+B");
    ASSERT_EQ(names(places), "part0 objectPart1");
    EXPECT_FLOAT_EQ(places[1].point.x, places[0].point.x);
    EXPECT_FLOAT_EQ(places[1].point.y, places[0].point.y);
    // Started as effects of the highlight group, once per name.
    katest::writeFile(root + "/work/Highlights.xml",
                      "<Particles><Group name=\"faisceau-16x16\"><Particle file=\"f.png\"/></Group></Particles>\n");
    katest::quietly([&] {
        bag->particles.loadGroups("Highlights.xml");
        bag->showTutorialParticles("page0Slot1+A+B");
    });
    EXPECT_EQ(bag->particles.runningEffects.size(), 3u);
    EXPECT_NE(bag->particles.runningEffect("objectPart0"), nullptr);
    EXPECT_NE(bag->particles.runningEffect("objectPart1"), nullptr);
    // A hidden page marks nothing.
    katest::quietly([&] { bag->leave(); });
    EXPECT_EQ(names(bag->tutorialParticlePlaces("page0Slot1+A")), "");
}

// ------------------------------------------------------------------ drops

TEST_F(InventoryPageGlTest, AnObjectDroppedOnAnotherOfItsRecipeFillsTheZone)
{
    setRecipes({{"ABD", {"A", "B", "D"}, {}}});
    load(Shape());
    InventoryObject* a = add("A");
    add("B");
    InventoryObject* d = add("D");
    katest::quietly([&] { bag->onAuto(); });
    // D waits in the zone: it goes back before A and B enter.
    katest::quietly([&] { EXPECT_TRUE(bag->addToFreeCombinationSlot(d)); });
    EXPECT_EQ(contents(), "_ | D _ _ | A B _ _ _ _");
    context.tutorialId = "t";
    drag(a, at(bag->pages[0][1]));
    EXPECT_EQ(calls, (Calls{"OnTutorialEvent Inventory-CombinationCancel"}));
    EXPECT_EQ(contents(), "D | A B _ | _ _ _ _ _ _");
    EXPECT_EQ(indicators(), "0 11 001 11");
    // D dropped on the free combination slot completes the recipe.
    calls.clear();
    drag(d, at("combinationSlot2"));
    EXPECT_EQ(calls, (Calls{"OnCombinationFinished ABD"}));
    EXPECT_EQ(contents(), "_ | _ _ _ | _ _ _ _ _ _");
    katest::quietly([] { KaObject::deletePendingObjects(); });
}

// The drop routing ends once the zone took the object or used it: no
// object fills two positions, no recipe completes twice.
TEST_F(InventoryPageGlTest, ADropOverTheZoneAndASlotAtOnceIsTestedOnce)
{
    struct Case
    {
        const char* name;
        std::vector<Recipe> recipes;
        const char* after;
        Calls calls;
    };
    const Case cases[] = {
        {"A + A", {{"AA", {"A", "A"}, {"P"}}}, "A | A _ _ | _ _ _ _ _ _", {}},
        {"A alone", {{"one", {"A"}, {"P"}}}, "A+P | _ _ _ | _ _ _ _ _ _", {"OnCombinationFinished one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRecipes(c.recipes);
        load(Shape());
        add("A");
        InventoryObject* top = add("A");
        // Over slot 2, which lies on the idle zone's button.
        ASSERT_EQ(indicators(), "1 00 000 00");
        drag(top, at("combinationSlot2"));
        EXPECT_EQ(contents(), c.after);
        EXPECT_EQ(calls, c.calls);
        katest::quietly([] { KaObject::deletePendingObjects(); });
    }
}

// ---------------------------------------------------------- double press

TEST_F(InventoryPageGlTest, ASecondPressOnTheSelectionWithinAFewTenthsClosesTheMenu)
{
    InventoryObject* a = add("A");
    InventoryObject* b = add("B");
    katest::quietly([&] { bag->onAuto(); });
    struct Press
    {
        InventoryObject* object;
        int64_t at;
        bool closes;
    };
    struct Case
    {
        const char* name;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"another object 0.1 s later", {{a, 0, false}, {b, 100000, false}}},
        {"twice 0.2 s apart", {{a, 0, false}, {a, 200000, true}}},
        {"0.5 s then 0.2 s", {{a, 0, false}, {a, 500000, false}, {a, 700000, true}}},
        // With the selection gone (consumed, removed, unselected by a
        // script) nothing stops the measure: another object counts.
        {"another object 0.1 s after the selection went", {{a, 0, false}, {nullptr, 50000, false}, {b, 100000, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        later(10000000);
        const int64_t base = now;
        bag->pressTimer.stop();
        bag->selectObject(nullptr);
        for (const Press& p : c.presses) {
            SCOPED_TRACE(p.at);
            // Frame by frame, as the game runs.
            while (now < base + p.at) {
                now = std::min(now + 16667, base + p.at);
                clock->frame(now);
            }
            if (!p.object) {
                bag->selectObject(nullptr);
                continue;
            }
            calls.clear();
            click(p.object);
            EXPECT_EQ(bag->selected, p.object);
            EXPECT_EQ(calls, p.closes ? (Calls{"OnInventoryClosed", "closeMenuBar"}) : Calls{});
        }
    }
    // In a tutorial its event comes between the script and the closing.
    context.tutorialId = "t";
    later(10000000);
    click(a);
    calls.clear();
    later(100000);
    click(a);
    EXPECT_EQ(calls, (Calls{"OnInventoryClosed", "OnTutorialEvent Inventory-DoubleClickQuit", "closeMenuBar"}));
}

// ------------------------------------------------------- combination zone

TEST_F(InventoryPageGlTest, TheZoneCompletesTheFirstFullRecipeOfTheFile)
{
    struct Case
    {
        const char* name;
        std::vector<Recipe> recipes;
        // Objects added, then tested on the zone one by one ("-" before an
        // id: expected to be refused).
        std::vector<std::string> tested;
        const char* contents;
        const char* indicators;
        Calls calls;
    };
    const Case cases[] = {
        {"R1 = A + B, R2 = A + C: C completes R2",
         {{"R1", {"A", "B"}, {"X"}}, {"R2", {"A>T", "C"}, {"Y"}}},
         {"A", "-D", "C"},
         "T+Y | _ _ _ | _ D _ _ _ _",
         "1 00 000 00",
         {"OnCombinationFinished R2"}},
        {"R1 = A + B, R2 = A + C: B completes R1",
         {{"R1", {"A", "B"}, {"X"}}, {"R2", {"A", "C"}, {"Y"}}},
         {"A", "B"},
         "X | _ _ _ | _ _ _ _ _ _",
         "1 00 000 00",
         {"OnCombinationFinished R1"}},
        {"A + B + C before A + B",
         {{"R1", {"A", "B", "C"}, {}}, {"R2", {"A", "B"}, {"Z"}}},
         {"A", "B"},
         "Z | _ _ _ | _ _ _ _ _ _",
         "1 00 000 00",
         {"OnCombinationFinished R2"}},
        {"A + A needs two",
         {{"AA", {"A", "A"}, {"P"}}},
         {"A"},
         "_ | A _ _ | _ _ _ _ _ _",
         "0 11 011 11",
         {}},
        {"A + A with two",
         {{"AA", {"A", "A"}, {"P"}}},
         {"A", "A"},
         "P | _ _ _ | _ _ _ _ _ _",
         "1 00 000 00",
         {"OnCombinationFinished AA"}},
        {"two equal recipes",
         {{"first", {"A", "B"}, {}}, {"second", {"A", "B"}, {}}},
         {"A", "B"},
         "_ | _ _ _ | _ _ _ _ _ _",
         "1 00 000 00",
         {"OnCombinationFinished first"}},
        {"a recipe without In completes on an empty zone",
         {{"none", {}, {"gift"}}},
         {"-A"},
         "gift | _ _ _ | A _ _ _ _ _",
         "1 00 000 00",
         {"OnCombinationFinished none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRecipes(c.recipes);
        load(Shape());
        std::vector<InventoryObject*> objects;
        for (const std::string& t : c.tested)
            objects.push_back(add(t.c_str() + (t[0] == '-' ? 1 : 0)));
        katest::quietly([&] { bag->onAuto(); });
        for (size_t i = 0; i < objects.size(); ++i) {
            const bool refused = c.tested[i][0] == '-';
            InventorySlot* before = objects[i]->slot;
            bool result = false;
            katest::quietly([&] { result = bag->addToFreeCombinationSlot(objects[i]); });
            if (refused) {
                EXPECT_EQ(objects[i]->slot, before) << i;
            } else {
                EXPECT_TRUE(result) << i;
            }
        }
        EXPECT_EQ(contents(), c.contents);
        EXPECT_EQ(indicators(), c.indicators);
        EXPECT_EQ(calls, c.calls);
        katest::quietly([] { KaObject::deletePendingObjects(); });
    }
}

TEST_F(InventoryPageGlTest, TheZoneTransformsContentKeepsTheSelectionOutAndCancels)
{
    setRecipes({{"fill", {"lamp>key", "A"}, {}}});
    load(Shape());
    InventoryObject* box = add("box", "lamp");
    InventoryObject* a = add("A");
    katest::quietly([&] { bag->onAuto(); });
    bag->selectObject(box);
    // Clicked in turn on the zone with the selection.
    katest::quietly([&] { bag->onCombinationZone(); });
    EXPECT_EQ(indicators(), "0 11 011 11");
    // A slot that holds an object takes no other.
    bag->selectObject(a);
    katest::quietly([&] { EXPECT_FALSE(bag->testCombination(bag->combinationSlots[0], a)); });
    // An object already in the zone is not tested again.
    katest::quietly([&] { EXPECT_FALSE(bag->testCombination(bag->combinationSlots[1], box)); });
    EXPECT_EQ(contents(), "_ | lamp _ _ | _ A _ _ _ _");
    katest::quietly([&] { bag->onCombinationSlot(*bag->combinationSlots[2]); });
    // The content changed, the id stayed; the used selection is gone.
    EXPECT_EQ(box->id, "box");
    EXPECT_EQ(box->contentId, "key");
    EXPECT_EQ(box->imagePath(), "Inventory/Objects/key.png");
    EXPECT_EQ(contents(), "key | _ _ _ | _ _ _ _ _ _");
    EXPECT_EQ(bag->selected, nullptr);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(calls, (Calls{"OnCombinationFinished fill"}));

    // Cancel sends the zone back to the stack slot; on an empty zone it
    // still refreshes the indicators and tells the tutorial.
    InventoryObject* other = add("A");
    katest::quietly([&] { bag->addToFreeCombinationSlot(other); });
    katest::quietly([&] { bag->onCombinationCancel(); });
    EXPECT_EQ(contents(), "key+A | _ _ _ | _ _ _ _ _ _");
    EXPECT_EQ(indicators(), "1 00 000 00");
    context.tutorialId = "t";
    calls.clear();
    katest::quietly([&] { bag->gui.buttonLayout("combinationCancel")->onValidatedSignal.call(); });
    EXPECT_EQ(calls, (Calls{"OnTutorialEvent Inventory-CombinationCancel"}));
    EXPECT_EQ(indicators(), "1 00 000 00");
    katest::quietly([] { KaObject::deletePendingObjects(); });
}

// ------------------------------------------------------------------ saves

TEST_F(InventoryPageGlTest, TheSavedElementListsEverySlotAndReadsBack)
{
    setRecipes({{"ABC", {"A", "B", "C"}, {}}});
    load(Shape());
    InventoryObject* a = add("A");
    InventoryObject* c = add("C");
    add("B");
    add("box", "key");
    katest::quietly([&] {
        bag->addToFreeCombinationSlot(a);
        bag->addToFreeCombinationSlot(c);
    });
    // Slots 0 and 2 hold objects, 1 is empty.
    c->setSlot(bag->combinationSlots[2]);
    InventoryObject* p = add("P");
    p->setSlot(bag->pages[1][2]);
    TiXmlDocument document;
    bag->saveState(&document);
    const std::string golden = "<Inventory><Stack><Object id=\"B\" /><Object id=\"box\" contentID=\"key\" /></Stack>"
                               "<CombinationSlot><Object id=\"A\" /></CombinationSlot><CombinationSlot />"
                               "<CombinationSlot><Object id=\"C\" /></CombinationSlot>"
                               "<Page><Slot /><Slot /><Slot /></Page>"
                               "<Page><Slot /><Slot /><Slot><Object id=\"P\" /></Slot></Page></Inventory>";
    EXPECT_EQ(katest::printedXml(document), golden);

    load(Shape());
    katest::quietly([&] { bag->loadState(document.FirstChildElement("Inventory")); });
    // The combination objects fill the slots from the first on.
    EXPECT_EQ(contents(), "B+key | A C _ | _ _ _ _ _ P");
    EXPECT_EQ(indicators(), "0 11 001 11");
    EXPECT_EQ(bag->bagObjects()[1]->id, "box");
    // Loaded twice: every object twice, the busy combination slots' ones
    // like new objects.
    katest::quietly([&] { bag->loadState(document.FirstChildElement("Inventory")); });
    EXPECT_EQ(contents(), "B+key+B+key+A+C | A C _ | _ _ _ _ _ P+P");
    // Every object answers presses and drops.
    InventoryObject* loaded = bag->pages[1][2]->objects[0];
    EXPECT_EQ(loaded->onPressed.size(), 1u);
    EXPECT_EQ(loaded->onReleased.size(), 1u);
}

TEST_F(InventoryPageGlTest, TheLoadFollowsItsRunningCountsAndTheGuiItFinds)
{
    struct Case
    {
        const char* name;
        Shape shape;
        const char* element;
        const char* contents;
    };
    Shape noStack;
    noStack.stack = false;
    Shape small;
    small.pages = 1;
    small.slotsPerPage = 2;
    small.combinationSlots = 1;
    const Case cases[] = {
        {"no stack slot", noStack, "<Inventory><Stack><Object id=\"A\"/><Object id=\"B\"/></Stack></Inventory>",
         "- | _ _ _ | A B _ _ _ _"},
        {"more pages and slots than the GUI", small,
         "<Inventory><Page><Slot/><Slot/><Slot><Object id=\"A\"/></Slot></Page>"
         "<Page><Slot><Object id=\"B\"/></Slot></Page></Inventory>",
         "A+B | _ | _ _"},
        {"more combination objects than slots", small,
         "<Inventory><CombinationSlot><Object id=\"A\"/></CombinationSlot>"
         "<CombinationSlot><Object id=\"B\"/></CombinationSlot></Inventory>",
         "B | A | _ _"},
        {"unknown nodes move the counts", Shape(),
         "<Inventory><Other><Object id=\"X\"/></Other><CombinationSlot><!-- c --><Object id=\"A\"/>"
         "</CombinationSlot><Page><Thing/><Slot><Object id=\"B\"/></Slot></Page>"
         "<Page>text<Slot><Object/></Slot></Page></Inventory>",
         "_ | _ A _ | _ B _ _  _"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.shape);
        TiXmlDocument document;
        ASSERT_TRUE(KaXmlParse(document, c.element));
        katest::quietly([&] { bag->loadState(document.FirstChildElement("Inventory")); });
        EXPECT_EQ(contents(), c.contents);
    }
}

} // namespace
