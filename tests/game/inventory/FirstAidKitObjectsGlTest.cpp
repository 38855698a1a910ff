// The first-aid kit's medicines in the slots of a fixture kit page: built
// from the kit's own files, dragged as any bag object from a page slot,
// pressed but never dragged in a combination slot, and inert over the
// combination zone.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "BagFixture.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "foundation/KaObject.h"
#include "inventory/FirstAidKit.h"
#include "inventory/FirstAidKitObject.h"
#include "inventory/FirstAidKitSlot.h"
#include "ui/KaInputMgr.h"

namespace {

const char kZoneLog[] = "[FirstAidKitObject] onButtonDown - object in combi zone\n";

class FirstAidKitObjectsGlTest : public katest::BagFixture<FirstAidKitObject, FirstAidKitSlot>
{
protected:
    void SetUp() override
    {
        setUpData("FirstAidKitObjects");
        if (HasFatalFailure())
            return;
        katest::quietly([&] {
            kit = new FirstAidKit(context);
            kit->loadGui();
            window->addChild(kit);
            for (const char* name : {"slot0", "combi0", "combi1", "slot1"})
                slots.push_back(new FirstAidKitSlot(kit, kit->gui.buttonLayout(name)));
        });
        for (FirstAidKitSlot* slot : slots)
            ASSERT_NE(slot->layout, nullptr);
        kit->combinationSlots.pushBack(slots[1]);
        kit->combinationSlots.pushBack(slots[2]);
        frame();
    }

    void TearDown() override
    {
        if (kit)
            kit->combinationSlots.clear();
        tearDownObjects();
        katest::quietly([&] {
            if (kit) {
                kit->unloadGui();
                window->removeChild(kit);
                delete kit;
            }
            KaObject::deletePendingObjects();
        });
        KaInputMgr::deleteInstance();
        MainWindowGlTest::TearDown();
    }

    // Presses at the slot's centre; what the press logged.
    std::string loggedPress(FirstAidKitSlot* slot)
    {
        pointerAt(centreOf(slot->layout));
        return katest::capturedStdout([&] { input->setButtonState(true, 0); });
    }

    // Moves the pointer well past the threshold from where it is.
    void moveAway()
    {
        const KaVector2s32 at = input->position(0);
        pointerAt(KaVector2s32(at.x - 60, at.y + 80));
    }

    katest::RecordingContext context;
    FirstAidKit* kit = nullptr;
};

TEST_F(FirstAidKitObjectsGlTest, AMedicineIsBuiltFromTheKitFiles)
{
    FirstAidKitObject* aspirin = place("aspirin", slots[0]);
    FirstAidKitObject* box = place("box", slots[0]);
    // The GUI script exists only in the kit's folder.
    EXPECT_NE(objectButton(aspirin), nullptr);
    EXPECT_STREQ(aspirin->imagePath().c_str(), "FirstAidKit/Objects/aspirin.png");
    katest::quietly([&] { box->setContent("syrup"); });
    EXPECT_STREQ(box->imagePath().c_str(), "FirstAidKit/Objects/syrup.png");
    EXPECT_STREQ(box->contentImagePath().c_str(), "FirstAidKit/Objects/syrup.png");
    // The count format is the kit's.
    EXPECT_STREQ(slots[0]->text.text().c_str(), "2 doses");
    TiXmlDocument document;
    TiXmlElement* parent = new TiXmlElement("FirstAidKit");
    document.LinkEndChild(parent);
    aspirin->saveState(parent);
    box->saveState(parent);
    EXPECT_EQ(katest::printedXml(document),
              "<FirstAidKit><Object id=\"aspirin\" /><Object id=\"box\" contentID=\"syrup\" /></FirstAidKit>");
    // A click on a kit slot is reported with the kit slot.
    struct Listener
    {
        std::vector<FirstAidKitSlot*> clicked;
        bool onClicked(FirstAidKitSlot& slot)
        {
            clicked.push_back(&slot);
            return false;
        }
    } listener;
    slots[2]->onClicked.add(&listener, &Listener::onClicked, 0.0f);
    slots[2]->layout->onValidatedSignal.call();
    EXPECT_EQ(listener.clicked, (std::vector<FirstAidKitSlot*>{slots[2]}));
}

TEST_F(FirstAidKitObjectsGlTest, AMedicineInAPageSlotIsDraggedAndFallsBack)
{
    FirstAidKitObject* aspirin = place("aspirin", slots[0]);
    frame();
    pressSlot(slots[0]);
    moveAway();
    EXPECT_TRUE(aspirin->dragging);
    EXPECT_EQ(aspirin->parent(), static_cast<KaI3DObject2*>(window));
    button(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"press aspirin", "release aspirin"}));
    EXPECT_FALSE(aspirin->dragging);
    EXPECT_EQ(aspirin->parent(), static_cast<KaI3DObject2*>(slots[0]->layout));
    EXPECT_EQ(objectButton(aspirin)->onDownSignal.size(), 1u);
}

TEST_F(FirstAidKitObjectsGlTest, AMedicineInACombinationSlotIsPressedButNotDragged)
{
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        calls.clear();
        FirstAidKitObject* medicine = place("syrup", slots[index]);
        frame();
        const std::string log = loggedPress(slots[index]);
        EXPECT_EQ(calls, (std::vector<std::string>{"press syrup"}));
        EXPECT_EQ(log.find(kZoneLog), std::string::npos);
        // No drag: the press handler stays, no move or release follows.
        EXPECT_EQ(objectButton(medicine)->onDownSignal.size(), 1u);
        moveAway();
        EXPECT_FALSE(medicine->dragging);
        EXPECT_EQ(medicine->parent(), static_cast<KaI3DObject2*>(slots[index]->layout));
        button(false);
        EXPECT_EQ(calls, (std::vector<std::string>{"press syrup"}));
        // Pressed again, selected again.
        pressSlot(slots[index]);
        button(false);
        EXPECT_EQ(calls, (std::vector<std::string>{"press syrup", "press syrup"}));
    }
}

TEST_F(FirstAidKitObjectsGlTest, APressOverTheZoneIsLoggedAndGoesNoFurther)
{
    FirstAidKitObject* aspirin = place("aspirin", slots[3]);
    frame();
    const std::string log = loggedPress(slots[3]);
    EXPECT_NE(log.find(kZoneLog), std::string::npos);
    EXPECT_TRUE(calls.empty());
    moveAway();
    EXPECT_FALSE(aspirin->dragging);
    button(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(objectButton(aspirin)->onDownSignal.size(), 1u);

    // The zone hidden by itself: the press is an ordinary one.
    kit->gui.buttonLayout("combinationZone")->setVisible(false);
    frame();
    const std::string quiet = loggedPress(slots[3]);
    EXPECT_EQ(quiet.find(kZoneLog), std::string::npos);
    moveAway();
    EXPECT_TRUE(aspirin->dragging);
    button(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"press aspirin", "release aspirin"}));
}

TEST_F(FirstAidKitObjectsGlTest, ALooseMedicineSkipsTheKitTests)
{
    FirstAidKitObject* loose = place("loose", nullptr);
    window->addChild(loose);
    frame();
    // Over a combination slot, but in none: no signal at the press.
    pointerAt(centreOf(slots[1]->layout));
    button(true);
    button(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"release loose"}));
    EXPECT_EQ(loose->parent(), nullptr);
}

} // namespace
