#pragma once
// The fixture shared by the page tests of both bag pages: the bag objects'
// fixture with the test clock, a page built on a GUI written case by case
// and entered, and the page's script calls recorded through the data
// folder's "recorder.lua" ("note"). A page's own fixture writes its GUI and
// recipes and links its page.
#include <memory>
#include <string>
#include <vector>

#include "BagFixture.h"
#include "KaDrivenClock.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaLua.h"
#include "foundation/KaObject.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"

namespace katest {

// What a bag page's GUI holds.
struct BagShape
{
    bool stack;
    int pages;
    int slotsPerPage;
    int combinationSlots;
    bool avatar;
};

// A page's own shape, with an avatar.
template <bool Stack, int Pages, int SlotsPerPage, int CombinationSlots>
struct ShapeOf : BagShape
{
    ShapeOf() : BagShape{Stack, Pages, SlotsPerPage, CombinationSlots, true} {}
};

template <class Page, class Object, class Slot>
class BagPageFixture : public BagFixture<Object, Slot>
{
protected:
    using Base = BagFixture<Object, Slot>;
    using Base::calls;
    using Base::centreOf;
    using Base::frame;
    using Base::input;
    using Base::pointerAt;
    using Base::root;
    using Base::window;
    using Calls = std::vector<std::string>;
    // A saved element larger than this is read up to it.
    static unsigned int maxLoaded() { return Page::maxLoadedObjects; }

    // The data folder under KA_TEST_DATA and the page's GUI file in it.
    BagPageFixture(const char* folder, const char* guiFile) : m_folder(folder), m_guiFile(guiFile) {}

    void SetUp() override
    {
        current() = this;
        this->setUpData(m_folder);
        if (this->HasFatalFailure())
            return;
        writeFirstRecipes();
        clock.reset(new DrivenClock);
        game.create();
        game.registerCFunction("note", note);
        registerFunctions(game);
        ASSERT_EQ(luaL_dofile(game.luaState(), "recorder.lua"), 0);
        context.script.attachToContext(&game);
        quietly([&] { readTexts(); });
        load(firstShape());
    }

    void TearDown() override
    {
        quietly([&] {
            if (page)
                window->removeChild(page.get());
            page.reset();
            KaObject::deletePendingObjects();
        });
        game.close();
        clock.reset();
        KaInputMgr::deleteInstance();
        MainWindowGlTest::TearDown();
        current() = nullptr;
    }

    // The page's own parts: its recipes and GUI shape before the first
    // page, the script functions the recorder calls, the texts it reads,
    // its GUI for a shape and its links, set before its Load.
    virtual void writeFirstRecipes() = 0;
    virtual BagShape firstShape() const = 0;
    virtual void registerFunctions(KaLuaContext& state) = 0;
    virtual void readTexts() = 0;
    virtual std::string guiScript(const BagShape& shape) const = 0;
    virtual void link(Page& made) = 0;

    // A new page on a GUI of that shape, entered.
    void load(const BagShape& shape)
    {
        quietly([&] {
            if (page) {
                window->removeChild(page.get());
                page.reset();
            }
            KaObject::deletePendingObjects();
            writeFile(root + "/work/" + m_guiFile, guiScript(shape));
            page.reset(new Page(context));
            link(*page);
            page->Load();
            window->addChild(page.get());
            page->enter();
        });
        frame();
        calls.clear();
    }

    // The new object, or null when the page could not take it.
    Object* add(const char* id, const char* content = "")
    {
        const KaArray<Object*> before = page->bagObjects();
        quietly([&] { EXPECT_TRUE(page->addObject(id, content)) << id; });
        for (Object* object : page->bagObjects())
            if (!before.find(object))
                return object;
        return nullptr;
    }

    // The effective ids of a slot's objects, "+" apart; "_" for none.
    static std::string idsOf(const Slot* slot)
    {
        if (slot->objects.isEmpty())
            return "_";
        std::string ids;
        for (const Object* object : slot->objects)
            ids += (ids.empty() ? "" : "+") + std::string(object->effectiveId().c_str());
        return ids;
    }
    // The stack slot ("-" for none), the combination slots and the page
    // slots, "|" apart.
    std::string contents() const
    {
        std::string s = page->stackSlot ? idsOf(page->stackSlot) : "-";
        s += " |";
        for (const Slot* slot : page->combinationSlots)
            s += " " + idsOf(slot);
        s += " |";
        for (const Slot* slot : page->pageSlots())
            s += " " + idsOf(slot);
        return s;
    }
    // The count over each slot, as the player reads it, laid out as
    // contents(); "_" for none.
    static std::string countOf(Slot* slot)
    {
        const std::string count = slot->text.text().c_str();
        return count.empty() ? "_" : count;
    }
    std::string counts() const
    {
        std::string s = page->stackSlot ? countOf(page->stackSlot) : "-";
        s += " |";
        for (Slot* slot : page->combinationSlots)
            s += " " + countOf(slot);
        s += " |";
        for (Slot* slot : page->pageSlots())
            s += " " + countOf(slot);
        return s;
    }
    std::string text() const
    {
        KaITextLayout* t = page->gui.textLayout("text");
        return t ? t->text().c_str() : "(none)";
    }

    // Where a widget or a slot is, after a frame placed them.
    KaVector2s32 at(KaLayout* layout)
    {
        frame();
        return centreOf(layout);
    }
    KaVector2s32 at(const char* name) { return at(page->gui.buttonLayout(name)); }
    KaVector2s32 at(Slot* slot) { return at(slot->layout); }

    // A second later: no two presses of a test make a double press unless
    // it says so.
    void later(int64_t us = 1000000)
    {
        now += us;
        clock->frame(now);
    }
    // Presses the slot, drags to the target and releases there.
    void drag(Slot* from, const KaVector2s32& to)
    {
        ASSERT_NE(from, nullptr);
        later();
        frame();
        pointerAt(centreOf(from->layout));
        this->button(true);
        pointerAt(to);
        this->button(false);
        frame();
    }
    void drag(Object* object, const KaVector2s32& to)
    {
        ASSERT_NE(object, nullptr);
        drag(object->slot, to);
    }
    // A press and release on the object's slot, where it lies.
    void click(Object* object)
    {
        frame();
        pointerAt(centreOf(object->slot->layout));
        this->button(true);
        this->button(false);
    }
    // The slot's own button clicked.
    void clickSlot(Slot* slot)
    {
        quietly([&] { slot->layout->onValidatedSignal.call(); });
    }

    // The slot widgets of a GUI script: the stack slot, the avatar, the
    // zone's button at that x with the combination slots and their
    // unknowns, and the pages of slots; the slots of every page stand at
    // the same places unless side by side.
    static std::string slotWidgets(const BagShape& shape, int zoneX, bool sideBySide)
    {
        std::string s;
        if (shape.stack)
            s += buttonLine("stackSlot", 60, 120, 50, 50);
        if (shape.avatar)
            s += buttonLine("avatar", 580, 120, 50, 50);
        s += buttonLine("combinationZone", zoneX, 220, 50, 50);
        for (int i = 0; i < shape.combinationSlots; ++i) {
            s += buttonLine("combinationSlot" + std::to_string(i), 220 + 100 * i, 220, 50, 50);
            s += layoutLine("combinationUnknown" + std::to_string(i), 220 + 100 * i, 260);
        }
        for (int j = 0; j < shape.pages; ++j) {
            s += "    KaLayout{name = \"page" + std::to_string(j) + "\", sizeType = Percent, size = {1, 1},\n";
            for (int i = 0; i < shape.slotsPerPage; ++i) {
                const int x = 100 + 80 * ((sideBySide ? shape.slotsPerPage * j : 0) + i);
                s += "    " + buttonLine("page" + std::to_string(j) + "Slot" + std::to_string(i), x, 340, 50, 50);
            }
            s += "    },\n";
        }
        return s;
    }
    // A line of the GUI script.
    static std::string buttonLine(const std::string& name, int x, int y, int w = 20, int h = 20)
    {
        return "    KaButtonLayout{name = \"" + name + "\", size = {" + std::to_string(w) + ", " + std::to_string(h) +
               "}, position = {" + std::to_string(x) + ", " + std::to_string(y) + "}},\n";
    }
    static std::string layoutLine(const std::string& name, int x, int y)
    {
        return "    KaLayout{name = \"" + name + "\", size = {10, 10}, position = {" + std::to_string(x) + ", " +
               std::to_string(y) + "}},\n";
    }

    // The script functions of the recorders: the test's notes, and the
    // page's removal, count and unload, each page under its own names.
    static int note(lua_State* state)
    {
        current()->calls.push_back(lua_tostring(state, 1));
        return 0;
    }
    static int removeFromPage(lua_State* state)
    {
        current()->page->removeObject(lua_tostring(state, 1));
        return 0;
    }
    static int countInPage(lua_State* state)
    {
        lua_pushinteger(state, current()->page->objectCount(lua_tostring(state, 1)));
        return 1;
    }
    static int unloadPage(lua_State*)
    {
        current()->page->unload();
        return 0;
    }
    static BagPageFixture*& current()
    {
        static BagPageFixture* test = nullptr;
        return test;
    }

    RecordingContext context;
    KaLuaContext game;
    std::unique_ptr<DrivenClock> clock;
    int64_t now = 0;
    std::unique_ptr<Page> page;

private:
    const char* m_folder;
    const char* m_guiFile;
};

} // namespace katest
