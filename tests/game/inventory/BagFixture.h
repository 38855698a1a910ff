#pragma once
// The fixture shared by the bag objects' tests of both pages: a fresh user
// and a copy of a data folder, the real main window, the pointer driven
// through the input manager, and objects placed in slots with their press
// and release signals recorded.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaTestEnv.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaLayout.h"

namespace katest {

template <class Object, class Slot>
class BagFixture : public MainWindowGlTest
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    BagFixture() : MainWindowGlTest(kWidth, kHeight) {}

    // Before the page is made: the data folder copied as the working one.
    void setUpData(const char* folder)
    {
        root = freshDir(testName());
        ASSERT_TRUE(enterFreshUser(root));
        const char* data = std::getenv("KA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        std::filesystem::copy(std::string(data) + "/" + folder, root + "/work",
                              std::filesystem::copy_options::recursive);
        MainWindowGlTest::SetUp();
        input = KaInputMgr::instance();
        input->init();
    }

    // Objects first, then slots: a slot does not own its objects.
    void tearDownObjects()
    {
        for (Object* object : objects)
            delete object;
        objects.clear();
        for (Slot* slot : slots)
            delete slot;
        slots.clear();
    }

    Object* place(const char* id, Slot* slot)
    {
        Object* object = new Object;
        objects.push_back(object);
        quietly([&] {
            object->load(id);
            object->setSlot(slot);
        });
        object->onPressed.add(this, &BagFixture::pressed, 0.0f);
        object->onReleased.add(this, &BagFixture::released, 0.0f);
        return object;
    }

    bool pressed(Object& object)
    {
        calls.push_back(std::string("press ") + object.id.c_str());
        return false;
    }
    bool released(Object& object)
    {
        calls.push_back(std::string("release ") + object.id.c_str() + (object.dragging ? " dragging" : ""));
        return false;
    }

    // The layout's centre in window pixels.
    static KaVector2s32 centreOf(KaLayout* layout)
    {
        const KaVector3f32 world = layout->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        return KaVector2s32(int(std::lround(world.x)) + kWidth / 2, int(std::lround(world.y)) + kHeight / 2);
    }

    void pointerAt(const KaVector2s32& at, unsigned int pointer = 0)
    {
        quietly([&] { input->setWindowPosition(at, pointer); });
    }
    void button(bool down, unsigned int pointer = 0)
    {
        quietly([&] { input->setButtonState(down, pointer); });
    }
    // Press at the slot's centre.
    void pressSlot(Slot* slot)
    {
        const KaVector2s32 at = centreOf(slot->layout);
        pointerAt(at);
        ASSERT_TRUE(slot->isMouseIn(input->position(0)));
        button(true);
    }

    static KaButtonLayout* objectButton(Object* object) { return object->gui.buttonLayout("object"); }

    std::string root;
    KaInputMgr* input = nullptr;
    std::vector<Slot*> slots;
    std::vector<Object*> objects;
    std::vector<std::string> calls;
};

} // namespace katest
