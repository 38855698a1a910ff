// Bag objects in the slots of a fixture page, under the real main window,
// with the pointer driven through the input manager: presses, drags past
// the threshold, the fall back into the slot, the count texts and the
// saved element.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "BagFixture.h"
#include "KaTestSupport.h"
#include "KaTestXml.h"
#include "base/MenuPage.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "foundation/KaObject.h"
#include "inventory/Inventory.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "ui/KaInputMgr.h"

namespace {

// The count format test copies these traits and replaces guiPath alone, so a change made here
// reaches both the shared page and that test's own page.
const MenuPageTraits kSlotsTraits = {"slots",
                                     "Slots/Slots.lua",
                                     "slots",
                                     nullptr,
                                     nullptr,
                                     0,
                                     nullptr,
                                     MenuPageTraits::LeaveAlone,
                                     MenuPageTraits::Unchanged,
                                     MenuPageTraits::Unchanged,
                                     nullptr,
                                     false,
                                     false};

// The page that makes the slots: its GUI gives the count format.
class SlotsPage : public MenuPage
{
public:
    explicit SlotsPage(GameContext& context, const MenuPageTraits& traits = kSlotsTraits) : MenuPage(context, traits)
    {
    }
};

// Each test starts with a loaded page, two empty slots named slot0 and slot1 built on that page's
// button layouts, and one frame already run. Tests then place objects, drive the pointer and
// compare the recorded calls, the parents and the order of children.
class BagObjectsGlTest : public katest::BagFixture<InventoryObject, InventorySlot>
{
protected:
    void SetUp() override
    {
        setUpData("BagObjects");
        // A fatal assertion inside setUpData returns from that helper alone, so the failure has to
        // be asked for here before going on.
        if (HasFatalFailure())
            return;
        // The order matters: the slots look up their buttons in the page's GUI, so loadGui has to
        // come before they are constructed.
        katest::quietly([&] {
            page = new SlotsPage(context);
            page->loadGui();
            window->addChild(page);
            slots.push_back(new InventorySlot(page, page->gui.buttonLayout("slot0")));
            slots.push_back(new InventorySlot(page, page->gui.buttonLayout("slot1")));
        });
        // The tests dereference these layouts without checking them, so a button missing from the
        // GUI script has to stop the test here.
        ASSERT_NE(slots[0]->layout, nullptr);
        ASSERT_NE(slots[1]->layout, nullptr);
        frame();
    }

    void TearDown() override
    {
        // The objects go while the page still exists, because they hang in layouts that belong to
        // its GUI.
        tearDownObjects();
        katest::quietly([&] {
            // The GUI is unloaded and the page taken out of the window before it is deleted.
            // Deletions that were put off are then flushed, so that nothing of this test is left
            // for the next one.
            page->unloadGui();
            window->removeChild(page);
            delete page;
            KaObject::deletePendingObjects();
        });
        // Widgets keep handlers on the input manager's signals, so the manager goes after the page
        // and the pending objects.
        KaInputMgr::deleteInstance();
        MainWindowGlTest::TearDown();
    }

    // The object GUI script with another threshold line ("" for none).
    void setThreshold(const std::string& line)
    {
        // Replaces the whole script, so the layouts are written out again after the threshold
        // line. It has to be called before place() for the new object to have that threshold.
        katest::writeFile(root + "/work/Inventory/InventoryObject.lua",
                          line + "\nKaButtonLayout{name = \"object\", sizeType = Percent, size = {1, 1},\n"
                                 "    KaSpriteLayout{name = \"upLayout\", sizeType = Percent, size = {1, 1}},\n"
                                 "    KaSpriteLayout{name = \"content\", sizeType = Percent, size = {0.5, 0.5}}}\n");
    }

    // Gives the layout's children from bottom to top as ids, each followed by a space, with "text
    // " for the count. Children that are neither a named object nor the text are skipped, so the
    // result shows relative order and not exact indices. A lamp under a key under the count gives
    // "lamp key text ".
    static std::string childrenOf(KaLayout* layout, const std::vector<InventoryObject*>& named, KaI3DObject2* text)
    {
        std::string order;
        for (int i = 0; i < layout->childCount(); ++i) {
            KaI3DObject2* child = layout->child(i);
            for (InventoryObject* object : named)
                if (child == static_cast<KaI3DObject2*>(object))
                    order += std::string(object->id.c_str()) + " ";
            if (child == text)
                order += "text ";
        }
        return order;
    }

    katest::RecordingContext context;
    SlotsPage* page = nullptr;
};

TEST_F(BagObjectsGlTest, AClickSignalsPressThenReleaseAndPutsTheObjectOnTop)
{
    InventoryObject* lamp = place("lamp", slots[0]);
    InventoryObject* key = place("key", slots[0]);
    EXPECT_EQ(childrenOf(slots[0]->layout, objects, &slots[0]->text), "lamp key text ");
    // The key on top is hidden: the press reaches the lamp under it.
    key->setVisible(false);
    pressSlot(slots[0]);
    EXPECT_EQ(calls, (std::vector<std::string>{"press lamp"}));
    // The object takes its own press handler off while it is held; the release puts it back, which
    // the last check of this test counts.
    EXPECT_EQ(objectButton(lamp)->onDownSignal.size(), 0u);
    button(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"press lamp", "release lamp"}));
    EXPECT_FALSE(lamp->dragging);
    // Now the top of the stack, under the count; the slot's order stays.
    EXPECT_EQ(childrenOf(slots[0]->layout, objects, &slots[0]->text), "key lamp text ");
    // Two orders are kept apart: the layout's children now run key, lamp, while the slot's list
    // still runs lamp, key. A reset of the slot relies on the list to restore the original stack.
    ASSERT_EQ(slots[0]->objects.size(), 2u);
    EXPECT_EQ(slots[0]->objects[0], lamp);
    EXPECT_EQ(objectButton(lamp)->onDownSignal.size(), 1u);
}

TEST_F(BagObjectsGlTest, ADragStartsPastTheThresholdAndFallsBackIntoTheSlot)
{
    InventoryObject* lamp = place("lamp", slots[0]);
    frame();
    // Taken before the press, as the reference for the size both during the drag and after the
    // return.
    const KaVector3f32 inSlot = lamp->size();
    const KaVector2s32 start = centreOf(slots[0]->layout);
    pressSlot(slots[0]);
    // Exactly the threshold (10): still in the slot.
    pointerAt(KaVector2s32(start.x + 6, start.y + 8));
    // The offset (6, 8) has length sqrt(36 + 64) = 10. A distance equal to the threshold does not
    // start the drag; it has to be greater.
    EXPECT_FALSE(lamp->dragging);
    EXPECT_EQ(lamp->parent(), static_cast<KaI3DObject2*>(slots[0]->layout));
    // Further: dragged under the main window, its centre under the pointer,
    // its size kept on screen.
    const KaVector2s32 away(start.x + 60, start.y + 90);
    pointerAt(away);
    EXPECT_TRUE(lamp->dragging);
    EXPECT_EQ(lamp->parent(), static_cast<KaI3DObject2*>(window));
    // The last child lies on top, so the dragged object is above whatever else the window holds.
    EXPECT_EQ(window->child(window->childCount() - 1), static_cast<KaI3DObject2*>(lamp));
    frame();
    const KaVector2s32 centre = centreOf(lamp);
    // One pixel of tolerance, since the centre is compared in whole pixels while the object is
    // placed in fractions.
    EXPECT_NEAR(centre.x, away.x, 1);
    EXPECT_NEAR(centre.y, away.y, 1);
    EXPECT_NEAR(lamp->size().x, inSlot.x, 0.5f);
    EXPECT_NEAR(lamp->size().y, inSlot.y, 0.5f);
    // Another pointer neither moves nor drops it.
    pointerAt(KaVector2s32(10, 10), 1);
    // The second argument names the pointer. The drag belongs to the one that pressed, so a full
    // press and release by pointer 1 has to leave it alone.
    button(true, 1);
    button(false, 1);
    frame();
    EXPECT_TRUE(lamp->dragging);
    EXPECT_NEAR(centreOf(lamp).x, away.x, 1);
    // Released over nothing: back in its slot, filling it, centred.
    pointerAt(KaVector2s32(5, 5));
    button(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"press lamp", "release lamp"}));
    EXPECT_FALSE(lamp->dragging);
    EXPECT_EQ(lamp->parent(), static_cast<KaI3DObject2*>(slots[0]->layout));
    frame();
    // The tolerance is tighter than during the drag: back in the slot the size comes from the slot
    // again and not from a conversion to the window.
    EXPECT_NEAR(lamp->size().x, inSlot.x, 0.01f);
    EXPECT_EQ(centreOf(lamp).x, start.x);
    EXPECT_EQ(centreOf(lamp).y, start.y);
    // Its press handler is there once: a second click signals once.
    EXPECT_EQ(objectButton(lamp)->onDownSignal.size(), 1u);
    calls.clear();
    pressSlot(slots[0]);
    button(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"press lamp", "release lamp"}));
}

TEST_F(BagObjectsGlTest, TheThresholdIsANumberWithinRangeElseNone)
{
    struct Case
    {
        const char* line;
        // True when a move of one pixel is already a drag, which means the threshold in force is
        // below 1.
        bool dragsAtOnePixel;
    };
    // The pointer moves by a distance of 1. With 3.9 that is too short and the object stays; with
    // no threshold, 1 > 0 starts the drag. Negative numbers, text, huge values and the NaN and
    // infinity that Lua gives for 0/0 and 1/0 must all act like a missing line, since a threshold
    // taken from them could block dragging altogether.
    const Case cases[] = {
        {"", true},
        {"dragThreshold = 0", true},
        {"dragThreshold = 3.9", false},
        {"dragThreshold = -5", true},
        {"dragThreshold = \"ten\"", true},
        {"dragThreshold = 1e300", true},
        {"dragThreshold = -1e300", true},
        {"dragThreshold = 0/0", true},
        {"dragThreshold = 1/0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Written before place(), so that the object made for this case is built from this case's
        // script.
        setThreshold(c.line);
        InventoryObject* object = place("lamp", slots[1]);
        frame();
        const KaVector2s32 start = centreOf(slots[1]->layout);
        pressSlot(slots[1]);
        pointerAt(KaVector2s32(start.x + 1, start.y));
        EXPECT_EQ(object->dragging, c.dragsAtOnePixel);
        button(false);
        EXPECT_FALSE(object->dragging);
        // Taken off the list before the delete, so that the fixture does not keep a pointer to a
        // dead object.
        objects.pop_back();
        delete object;
        // The destructor takes the object out of its slot, so the next case starts with an empty
        // one.
        EXPECT_EQ(slots[1]->objects.size(), 0u);
    }
}

TEST_F(BagObjectsGlTest, AMinimisedWindowKeepsTheDraggedSize)
{
    InventoryObject* lamp = place("lamp", slots[0]);
    frame();
    const KaVector3f32 inSlot = lamp->size();
    const KaVector2s32 start = centreOf(slots[0]->layout);
    pressSlot(slots[0]);
    // The height drops to zero between the press and the move, so the drag starts while the window
    // has no height to convert with.
    window->setSize(KaVector3f32(float(kWidth), 0.0f, 0.0f));
    pointerAt(KaVector2s32(start.x + 50, start.y + 50));
    ASSERT_TRUE(lamp->dragging);
    const KaVector3f32 size = lamp->userSize();
    // Under the window the size is a fraction of the window's: an object 64 wide in a window 640
    // wide would get 0.1. The height cannot be divided by zero, so it keeps its value from the
    // slot.
    EXPECT_FLOAT_EQ(size.x, inSlot.x / float(kWidth));
    EXPECT_FLOAT_EQ(size.y, inSlot.y);
    const KaVector3f32 at = lamp->userPosition();
    // A division by the zero height would show up here as an infinity or a NaN.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    window->setSize(KaVector3f32(float(kWidth), float(kHeight), 0.0f));
    button(false);
    EXPECT_EQ(lamp->parent(), static_cast<KaI3DObject2*>(slots[0]->layout));
}

TEST_F(BagObjectsGlTest, AnObjectWithoutSlotIsNotSignalledAtThePressAndEndsWithoutParent)
{
    InventoryObject* loose = place("loose", nullptr);
    window->addChild(loose);
    frame();
    pointerAt(KaVector2s32(kWidth / 2, kHeight / 2));
    button(true);
    button(false);
    // The press signal is tied to having a slot, the release signal is not, so one call is
    // recorded instead of two.
    EXPECT_EQ(calls, (std::vector<std::string>{"release loose"}));
    // With no slot to fall back into, the release takes the object out of the window instead of
    // leaving it there.
    EXPECT_EQ(loose->parent(), nullptr);
}

TEST_F(BagObjectsGlTest, AnObjectDeletedWhilePressedLeavesNoHandler)
{
    // The key is there to be measured: deleting it unpressed shows how many handlers one object's
    // widgets hold.
    InventoryObject* key = place("key", slots[1]);
    InventoryObject* lamp = place("lamp", slots[0]);
    frame();
    const unsigned int ups = input->onButtonUpSignal().size();
    const unsigned int moves = input->onMovePrioritySignal().size();
    // The key was placed first, so it is the first entry of the list.
    objects.erase(objects.begin());
    katest::quietly([&] { delete key; });
    // What an object never pressed takes with it: its widgets' handlers.
    const unsigned int widgetUps = ups - input->onButtonUpSignal().size();
    const unsigned int widgetMoves = moves - input->onMovePrioritySignal().size();
    pressSlot(slots[0]);
    // The press adds exactly one handler to each signal. If there were 10 handlers and each
    // object's widgets held 2, deleting the key leaves 8, the press makes 9, and deleting the lamp
    // leaves 6, which is 10 - 2 * 2.
    EXPECT_EQ(input->onButtonUpSignal().size(), ups - widgetUps + 1);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves - widgetMoves + 1);
    objects.pop_back();
    katest::quietly([&] { delete lamp; });
    EXPECT_EQ(input->onButtonUpSignal().size(), ups - 2 * widgetUps);
    EXPECT_EQ(input->onMovePrioritySignal().size(), moves - 2 * widgetMoves);
    // The rest of the press reaches nothing.
    pointerAt(KaVector2s32(5, 5));
    button(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"press lamp"}));
}

TEST_F(BagObjectsGlTest, SlotsCountTheirObjectsAndLetThemGo)
{
    EXPECT_STREQ(slots[0]->text.text().c_str(), "");
    InventoryObject* a = place("a", slots[0]);
    // A single object shows no number; the count appears from two on.
    EXPECT_STREQ(slots[0]->text.text().c_str(), "");
    InventoryObject* b = place("b", slots[0]);
    EXPECT_STREQ(slots[0]->text.text().c_str(), "x2");
    place("c", slots[0]);
    EXPECT_STREQ(slots[0]->text.text().c_str(), "x3");
    EXPECT_EQ(childrenOf(slots[0]->layout, objects, &slots[0]->text), "a b c text ");
    // To another slot, then to none.
    b->setSlot(slots[1]);
    EXPECT_STREQ(slots[0]->text.text().c_str(), "x2");
    EXPECT_EQ(childrenOf(slots[1]->layout, objects, &slots[1]->text), "b text ");
    b->setSlot(nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(slots[1]->objects.size(), 0u);
    // A deleted object leaves its slot.
    objects.erase(objects.begin());
    delete a;
    EXPECT_EQ(slots[0]->objects.size(), 1u);
    // Just "c" is left, so the text is empty again and not "x1".
    EXPECT_STREQ(slots[0]->text.text().c_str(), "");
    // A click on the slot's button is reported with the slot.
    std::vector<InventorySlot*> clicked;
    struct Listener
    {
        // A local struct cannot use the variables of the function around it, so the vector is
        // passed in by pointer.
        std::vector<InventorySlot*>* clicked;
        bool onClicked(InventorySlot& slot)
        {
            clicked->push_back(&slot);
            return false;
        }
    } listener{&clicked};
    slots[1]->onClicked.add(&listener, &Listener::onClicked, 0.0f);
    // The layout's signal is called directly, without a pointer press, to test just that the slot
    // passes it on with itself as the argument.
    slots[1]->layout->onValidatedSignal.call();
    EXPECT_EQ(clicked, (std::vector<InventorySlot*>{slots[1]}));
}

TEST_F(BagObjectsGlTest, ASlotsResetPutsItsStackBackInOrderUnderTheCountWithNoPressLeft)
{
    InventoryObject* lamp = place("lamp", slots[0]);
    InventoryObject* key = place("key", slots[0]);
    place("box", slots[0]);
    frame();
    // The handlers of the widgets; a press adds its own.
    KaInputMgr* input = KaInputMgr::instance();
    // The baseline is taken with nothing pressed; after each reset the sizes have to be back at
    // these numbers, or a press was left behind.
    const unsigned int releases = input->onButtonUpSignal().size();
    const unsigned int moves = input->onMovePrioritySignal().size();
    const KaVector2s32 start = centreOf(slots[0]->layout);
    // What each object's resetToSlot in turn gives, from a stack lying in
    // order, one put back on top, one held down, one dragged away.
    struct Case
    {
        const char* name;
        std::function<void()> before;
        const char* children; // before the reset
    };
    // The cases run one after another on the same three objects, so each one depends on the reset
    // before it having restored the full stack.
    const Case cases[] = {
        {"in order", [] {}, "lamp key box text "},
        {"one put back on top", [&] { lamp->resetToSlot(); }, "key box lamp text "},
        {"held", [&] { lamp->onButtonDown(); }, "lamp key box text "},
        {"dragged",
         [&] {
             // The pointer is put in place first, because the drag distance is measured from where
             // it was at the press. The key's handler is called directly, since the box lies over
             // it and would take a real press.
             pointerAt(start);
             key->onButtonDown();
             pointerAt(KaVector2s32(start.x + 60, start.y + 90));
         },
         "lamp box text "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        EXPECT_EQ(childrenOf(slots[0]->layout, objects, &slots[0]->text), c.children);
        // The reset follows the slot's list, lamp, key, box, and puts each on top under the count.
        // From "key box lamp" that gives "key box lamp", then "box lamp key", then "lamp key box".
        slots[0]->resetObjects();
        EXPECT_EQ(childrenOf(slots[0]->layout, objects, &slots[0]->text), "lamp key box text ");
        EXPECT_STREQ(slots[0]->text.text().c_str(), "x3");
        EXPECT_EQ(input->onButtonUpSignal().size(), releases);
        EXPECT_EQ(input->onMovePrioritySignal().size(), moves);
        for (InventoryObject* object : objects) {
            EXPECT_FALSE(object->dragging);
            EXPECT_EQ(objectButton(object)->onDownSignal.size(), 1u);
            // A dragged object was sized relative to the window, so this shows it fills its slot
            // again.
            EXPECT_EQ(object->userSize(), KaVector3f32(1.0f, 1.0f, 1.0f));
            // Centred; the depth is the stack's.
            EXPECT_EQ(object->userPosition().x, 0.5f);
            EXPECT_EQ(object->userPosition().y, 0.5f);
        }
    }
    // An empty slot is left as it is.
    const std::string empty = childrenOf(slots[1]->layout, objects, &slots[1]->text);
    slots[1]->resetObjects();
    EXPECT_EQ(childrenOf(slots[1]->layout, objects, &slots[1]->text), empty);
}

TEST_F(BagObjectsGlTest, TheObjectElementCarriesTheContentOnlyWhenSet)
{
    InventoryObject* lamp = place("lamp", slots[0]);
    InventoryObject* box = place("box", slots[0]);
    katest::quietly([&] { box->setContent("key"); });
    EXPECT_STREQ(box->effectiveId().c_str(), "key");
    EXPECT_STREQ(box->imagePath().c_str(), "Inventory/Objects/key.png");
    EXPECT_STREQ(box->contentImagePath().c_str(), "Inventory/Objects/key.png");
    EXPECT_STREQ(lamp->effectiveId().c_str(), "lamp");
    EXPECT_STREQ(lamp->imagePath().c_str(), "Inventory/Objects/lamp.png");
    TiXmlDocument document;
    // LinkEndChild hands the element to the document, which deletes it, so there is no delete
    // here.
    TiXmlElement* parent = new TiXmlElement("Inventory");
    document.LinkEndChild(parent);
    lamp->saveState(parent);
    box->saveState(parent);
    // The lamp has no content and is written without a contentID attribute, not with an empty one.
    EXPECT_EQ(katest::printedXml(document),
              "<Inventory><Object id=\"lamp\" /><Object id=\"box\" contentID=\"key\" /></Inventory>");

    TiXmlDocument saved;
    // Two elements stand side by side at the top level: the first has content but no id, the
    // second an id and an empty contentID.
    ASSERT_TRUE(KaXmlParse(saved, "<Object contentID=\"key\"/><Object id=\"box\" contentID=\"\"/>"));
    InventoryObject* noId = new InventoryObject;
    objects.push_back(noId);
    katest::quietly([&] { noId->loadState(saved.FirstChildElement("Object")); });
    EXPECT_STREQ(noId->id.c_str(), "");
    EXPECT_STREQ(noId->effectiveId().c_str(), "key");
    InventoryObject* emptyContent = new InventoryObject;
    objects.push_back(emptyContent);
    katest::quietly([&] { emptyContent->loadState(saved.FirstChildElement()->NextSiblingElement("Object")); });
    // An empty contentID counts as no content, so the effective id falls back to the object's own
    // id.
    EXPECT_STREQ(emptyContent->effectiveId().c_str(), "box");
}

TEST_F(BagObjectsGlTest, TheCountFormatFillsItsStringAndNothingElse)
{
    MenuPageTraits traits = kSlotsTraits;
    traits.guiPath = "Slots/Hostile.lua";
    SlotsPage* hostile = nullptr;
    katest::quietly([&] {
        hostile = new SlotsPage(context, traits);
        hostile->loadGui();
    });
    // This slot belongs to the second page and is not in the fixture's list, so the test has to
    // delete it itself.
    InventorySlot* slot = new InventorySlot(hostile, hostile->gui.buttonLayout("slot0"));
    place("a", slot);
    place("b", slot);
    // Just the string placeholder takes the count, 2. The other sequences come out as plain text;
    // handed to a printf-style call they would be read as conversions with no matching arguments.
    EXPECT_STREQ(slot->text.text().c_str(), "%n%d 2%x");
    // Taken down from the inside out: the objects, then their slot, then the GUI that holds the
    // slot's layout, then the page. The list is cleared so the fixture does not delete the objects
    // a second time.
    for (InventoryObject* object : objects)
        delete object;
    objects.clear();
    delete slot;
    katest::quietly([&] {
        hostile->unloadGui();
        delete hostile;
    });
}

TEST_F(BagObjectsGlTest, TheInventoryLoadReadsItsCatalogueAndRecipes)
{
    Inventory inventory(context);
    katest::quietly([&] { inventory.Load(); });
    EXPECT_STREQ(inventory.objectName("lamp").c_str(), "Lamp");
    EXPECT_STREQ(inventory.objectDescription("lamp").c_str(), "An oil lamp");
    // Fatal, because the lines below index into the vector; the same goes for the check on
    // transformedIn.
    ASSERT_EQ(inventory.recipes.size(), 1u);
    EXPECT_STREQ(inventory.recipes[0].id.c_str(), "light");
    ASSERT_EQ(inventory.recipes[0].transformedIn.size(), 2u);
    EXPECT_STREQ(inventory.recipes[0].transformedIn[0].c_str(), "litLamp");
    katest::quietly([&] { inventory.unload(); });
}

} // namespace
