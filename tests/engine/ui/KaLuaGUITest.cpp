// GUIs described by Lua scripts: the lookups, names, settings globals,
// unloading, the language fallback, what becomes of bad scripts and the
// text of a script shared by its GUIs, each in a state of its own.
// Pictures and texts are drawn in KaLuaGUIGlTest.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/KaCore.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaMainWindow.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"

namespace {

// The fixture gives each test a folder and a KaLuaGUI of its own. A test hands a script to load(),
// which writes it to disk, runs it through gui and returns what was logged, while the result of
// the call stays in the member loaded. The core and the main window are singletons shared by the
// whole run, so SetUp puts their language and size back to known values.
class KaLuaGUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        katest::quietly([] {
            KaCore::instance()->setLanguage("en");
            KaMainWindow::instance()->setSize(KaVector3f32(640, 480, 0));
        });
        // The folder is named after the running test, so scripts with the same default name,
        // gui.lua, don't meet across tests.
        dir = katest::freshDir(katest::testName());
        gui.reset(new KaLuaGUI());
    }
    void TearDown() override
    {
        // The GUI goes before the pending objects are deleted, so that whatever its end adds to
        // the queue is freed here and not carried into the next test.
        gui.reset();
        KaObject::deletePendingObjects();
    }

    // Writes the script as name in the test's folder and loads it; what
    // was logged.
    std::string load(const std::string& script, const std::string& name = "gui.lua")
    {
        katest::writeFile(dir + "/" + name, script);
        // The lambda captures by reference, so the result of gui->load lands in the fixture's
        // member while the captured text becomes the return value. Loading through another
        // KaLuaGUI has to be done by hand, as this helper drives gui alone.
        return katest::capturedStdout([&] { loaded = gui->load(KaPath((dir + "/" + name).c_str())); });
    }

    // The length is passed along, so the copy doesn't stop at a zero byte inside the string.
    static std::string str(const KaString& s) { return std::string(s.c_str(), s.length()); }

    std::string dir;
    std::unique_ptr<KaLuaGUI> gui;
    // What the last gui->load returned, i.e. whether the script ran to its end. It differs from
    // gui->loaded, which is true even after a script that failed.
    bool loaded = false;
};

} // namespace

// Builds one object of many kinds and asks for each through the typed lookup and the general
// layout(), which must agree on the object.
TEST_F(KaLuaGUITest, LookupsFindEachKindByName)
{
    // Four objects are called "same": a plain layout, a sprite layout, a position animation and a
    // colour animation. They may share the name because names are kept apart by kind.
    const std::string log = load(R"(
        KaLayout{name = "same"}
        KaSpriteLayout{name = "same"}
        KaListLayout{name = "list"}
        KaButtonLayout{name = "button"}
        KaCheckboxLayout{name = "box"}
        KaScrollingLayout{name = "scroll"}
        KaClipLayout{name = "clip"}
        KaExtendedTextLayout{name = "text"}
        KaLayoutPositionLinearAnimation{name = "same"}
        KaLayoutAnchorLinearAnimation{name = "anchor"}
        KaColorLinearAnimation{name = "same"}
        KaRotationLinearAnimation{name = "turn"}
    )");
    EXPECT_TRUE(loaded) << log;
    EXPECT_TRUE(gui->loaded);
    // An empty log shows that the four uses of "same" were not reported as duplicates.
    EXPECT_EQ(log, "");
    // A plain and a sprite layout share a name: layout() finds the plain.
    ASSERT_NE(gui->spriteLayout("same"), nullptr);
    ASSERT_NE(gui->layout("same"), nullptr);
    // The typed lookups return different classes, so the pointers are cast to the common base
    // KaILayout before they are compared; raw addresses of different bases of one object need not
    // be equal.
    EXPECT_NE(gui->layout("same"), static_cast<KaILayout*>(gui->spriteLayout("same")));
    EXPECT_EQ(gui->layout("list"), static_cast<KaILayout*>(gui->listLayout("list")));
    EXPECT_EQ(gui->layout("button"), static_cast<KaILayout*>(gui->buttonLayout("button")));
    EXPECT_EQ(gui->layout("box"), static_cast<KaILayout*>(gui->checkboxLayout("box")));
    EXPECT_EQ(gui->layout("scroll"), static_cast<KaILayout*>(gui->scrollingLayout("scroll")));
    EXPECT_EQ(gui->layout("clip"), static_cast<KaILayout*>(gui->clipLayout("clip")));
    // An extended text layout is a text layout to textLayout().
    ASSERT_NE(gui->extendedTextLayout("text"), nullptr);
    EXPECT_EQ(gui->textLayout("text"), static_cast<KaITextLayout*>(gui->extendedTextLayout("text")));
    EXPECT_EQ(gui->layout("text"), static_cast<KaILayout*>(gui->extendedTextLayout("text")));
    EXPECT_NE(gui->layoutPositionLinearAnimation("same"), nullptr);
    EXPECT_NE(gui->colorLinearAnimation("same"), nullptr);
    EXPECT_NE(gui->layoutAnchorLinearAnimation("anchor"), nullptr);
    EXPECT_NE(gui->rotationLinearAnimation("turn"), nullptr);
    // Animations are never layouts; names of another kind are not found.
    EXPECT_EQ(gui->layout("turn"), nullptr);
    EXPECT_EQ(gui->buttonLayout("list"), nullptr);
    // The name differs from "text" in its first letter's case only, so this shows that lookups are
    // case-sensitive.
    EXPECT_EQ(gui->textLayout("Text"), nullptr);
}

// Within one kind the first object keeps a name and later ones are refused with a log line.
// Objects without a name, or with an empty one, get a name made from their address.
TEST_F(KaLuaGUITest, NamesAreUniquePerKindAndUnnamedObjectsGetTheirAddress)
{
    const std::string log = load(R"(
        KaLayout{name = "a", position = {1, 2}}
        KaLayout{name = "a", position = {3, 4}}
        KaLayout{name = "p", KaLayout{name = "a"}}
        unnamed1 = tostring(KaLayout{})
        unnamed2 = tostring(KaLayout{name = ""})
        unnamed3 = tostring(KaColorLinearAnimation{})
        KaColorLinearAnimation{name = "fade"}
        KaColorLinearAnimation{name = "fade"}
    )");
    // The text is compared whole, so both the number and the order of the messages count: the
    // second "a", the "a" inside "p", then the second "fade". Lua builds the inner table's layout
    // before it calls the outer KaLayout.
    EXPECT_EQ(log,
              "layoutBindings:: multiple objects with name a\n"
              "layoutBindings:: multiple objects with name a\n"
              "colorLinearAnimationBindings:: multiple objects with name fade\n");
    // An x of 1 and not 3 shows that the first "a" was kept and the second didn't replace it.
    EXPECT_FLOAT_EQ(gui->layout("a")->userPosition().x, 1);
    // The refused child is gone: its parent has no child left.
    EXPECT_EQ(dynamic_cast<KaLayout*>(gui->layout("p"))->childCount(), 0);

    // The script sees each object as its address ("userdata: 0x..."); an
    // unnamed object is named by that whole address in decimal.
    std::string names[3];
    for (int i = 0; i < 3; ++i) {
        // The index is turned into the global's name, so i = 0 reads unnamed1. The script stored
        // strings made by tostring, which is why value() can hand them over.
        const std::string seen = str(gui->value(("unnamed" + std::to_string(i + 1)).c_str()).toString());
        ASSERT_EQ(seen.rfind("userdata: ", 0), 0u) << seen;
        // The prefix "userdata: " is 10 characters long and is cut off; stoull in base 16 accepts
        // the 0x that follows. From "userdata: 0x1000" this gives 4096.
        const uintptr_t address = uintptr_t(std::stoull(seen.substr(10), nullptr, 16));
        // The decimal name is that of the signed address type, so the value goes through intptr_t
        // before it is printed.
        names[i] = std::to_string(intptr_t(address));
    }
    // The layout with no name and the one with an empty name end up under different names, so they
    // don't collide as duplicates would.
    EXPECT_NE(names[0], names[1]);
    KaILayout* first = gui->layout(names[0].c_str());
    KaILayout* second = gui->layout(names[1].c_str());
    ASSERT_NE(first, nullptr) << names[0];
    ASSERT_NE(second, nullptr) << names[1];
    EXPECT_EQ(str(dynamic_cast<KaLayout*>(first)->name()), names[0]);
    EXPECT_NE(gui->colorLinearAnimation(names[2].c_str()), nullptr) << names[2];
}

// Checks how the Lua values of animations are converted, what wrong types turn into, and that each
// kind comes with its setter already chosen.
TEST_F(KaLuaGUITest, AnimationValuesAndPresetSetters)
{
    // Three entries are meant to log: endValue = 5 is no table, duration = "x" is no number and
    // image is no attribute here. The odd layout values and the tables that are too short must
    // stay silent.
    const std::string log = load(R"(
        KaRotationLinearAnimation{name = "quarter", startValue = {0, 0, 1, 90}, endValue = {0, 0, 1}}
        KaRotationLinearAnimation{name = "long", startValue = {0, 0, 2, 90}, endValue = 5}
        KaColorLinearAnimation{name = "fade", startValue = {255, 255, 255, 0}, endValue = {0, 0, 0},
                               duration = "x", layout = 12}
        KaLayoutPositionLinearAnimation{name = "slide", startValue = {0, -600}, endValue = {0, 0},
                                        duration = 300, curve = {0, 1}, layout = {}}
        KaLayoutAnchorLinearAnimation{name = "anchor", startValue = {1}, image = "x"}
    )");
    // Keys come in the table's own order: each line is looked for alone.
    for (const char* line : {"KaLuaToKaQuaternion:: not a table", "KaLuaToF32:: not a number",
                             "[KaLuaGUI.layoutAnchorLinearAnimationBindings] Unreconized attribute : image\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The order of the messages isn't fixed, so the total length is compared instead. With the
    // three lines found above, an equal length means nothing else was logged. The first two
    // messages carry no line break.
    EXPECT_EQ(log.size(), std::string("KaLuaToKaQuaternion:: not a tableKaLuaToF32:: not a number"
                                      "[KaLuaGUI.layoutAnchorLinearAnimationBindings] Unreconized attribute : image\n")
                              .size());
    // The expected quaternions follow from half the angle: 90 degrees about z gives sin 45 = cos
    // 45 = 0.7071 for z and w. The axis is not normalised, so {0, 0, 2, 90} gives z = 2 * 0.7071 =
    // 1.4142 with w unchanged. A value that is no table becomes the identity.
    struct Case
    {
        const char* name;
        // Chooses which end of the animation is compared: true for startValue, false for endValue.
        bool start;
        float x, y, z, w;
    } const rotations[] = {
        {"quarter", true, 0, 0, 0.70710677f, 0.70710677f},
        {"quarter", false, 0, 0, 0, 1}, // no angle: the identity
        {"long", true, 0, 0, 1.4142135f, 0.70710677f},
        {"long", false, 0, 0, 0, 1},
    };
    for (const Case& c : rotations) {
        SCOPED_TRACE(std::string(c.name) + (c.start ? " start" : " end"));
        KaLuaGUI::RotationAnimation* a = gui->rotationLinearAnimation(c.name);
        ASSERT_NE(a, nullptr);
        const KaQuaternion q = c.start ? a->startValue : a->endValue;
        EXPECT_FLOAT_EQ(q.x, c.x);
        EXPECT_FLOAT_EQ(q.y, c.y);
        EXPECT_FLOAT_EQ(q.z, c.z);
        EXPECT_FLOAT_EQ(q.w, c.w);
        // No script line names a setter; the binding for rotations must have put it there itself.
        EXPECT_TRUE(a->setter == &KaI3DObject2::setRotation);
    }
    KaLuaGUI::ColorAnimation* fade = gui->colorLinearAnimation("fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->startValue == KaColor(255, 255, 255, 0));
    // The script gave three components, {0, 0, 0}; the missing alpha reads as 255, opaque.
    EXPECT_TRUE(fade->endValue == KaColor(0, 0, 0, 255));
    // The text "x" is no number and leaves a duration of 0.
    EXPECT_EQ(fade->duration, 0.0f);
    EXPECT_TRUE(fade->setter == &KaI3DObject2::setColor);
    KaLuaGUI::PositionAnimation* slide = gui->layoutPositionLinearAnimation("slide");
    ASSERT_NE(slide, nullptr);
    EXPECT_FLOAT_EQ(slide->startValue.y, -600);
    EXPECT_FLOAT_EQ(slide->endValue.y, 0);
    EXPECT_FLOAT_EQ(slide->duration, 300);
    EXPECT_TRUE(slide->setter == &KaI3DObject2::setPosition);
    EXPECT_TRUE(slide->timer.stopped); // nothing plays it
    // Played on a layout: from (0, -600) to (0, 0).
    KaLayout target;
    // The target is set by hand, since the script's layout = {} names no layout.
    slide->target = &target;
    slide->play();
    // No frame has passed since play(), so this shows that playing applies the start value at
    // once.
    EXPECT_FLOAT_EQ(target.userPosition().y, -600);
    // The target lives on the stack and ends with the test body, before TearDown releases the
    // animation that points to it, so the animation is stopped first.
    slide->stop();
    KaLuaGUI::AnchorAnimation* anchor = gui->layoutAnchorLinearAnimation("anchor");
    ASSERT_NE(anchor, nullptr);
    EXPECT_FLOAT_EQ(anchor->startValue.x, 1);
    // The script gave only {1}; the missing y reads as 0.
    EXPECT_FLOAT_EQ(anchor->startValue.y, 0);
    EXPECT_TRUE(anchor->setter == &KaILayout::setAnchor);
}

// Runs a table of faulty scripts through one GUI. A wrong value or attribute is logged and the
// script goes on, whereas a syntax error, a runtime error or a script that exceeds its time or
// memory ends the run and makes load return false.
TEST_F(KaLuaGUITest, BadScriptsAreLoggedAndLoadingGoesOn)
{
    struct Case
    {
        const char* script;
        const char* log; // a line the load must log
        // The expected result of load. Overwriting the registry entry through which the bindings
        // find their GUI still counts as a complete run: KaLayout logs and builds nothing, but
        // raises no error.
        bool ran;
        // Null means that nothing is checked, not that no layout may exist. In the nesting case
        // "ok" is the innermost layout, built before the depth is exceeded; in the error cases it
        // was built before the script stopped.
        const char* built; // a plain layout that must exist
    } const cases[] = {
        {"KaLayout(3) KaLayout{name = 'ok'}", "layoutBindings:: the lua value is not a table\n", true, "ok"},
        {"KaLayout{name = 'ok', bogus = 1, image = 'x'}",
         "[KaLuaGUI.layoutBindings] Unreconized attribute : bogus\n", true, "ok"},
        {"KaClipLayout{color = {1, 2, 3}}", "[KaLuaGUI.clipLayoutBindings] Unreconized attribute : color\n", true,
         nullptr},
        {"KaLayout{name = 'ok', visible = 1}", "KaLuaToBool:: not a bool", true, "ok"},
        {"KaLayout{name = 'ok', size = 5}", "KaLuaToKaVector3f32:: not a table", true, "ok"},
        {"KaLayout{name = 'ok', sizeType = 'big'}", "KaLuaToS32:: not a number", true, "ok"},
        {"KaLayout{name = 'ok'} KaWidget{}", "attempt to call global 'KaWidget'", false, "ok"},
        {"KaLayout{name = 'ok'} error('stop here')", "stop here", false, "ok"},
        {"KaLayout{name = ", "unexpected symbol", false, nullptr},
        {"while true do end", "the script runs too long", false, nullptr},
        {"local l = KaLayout{name = 'ok'} for i = 1, 300 do l = KaLayout{l} end",
         "[KaLuaGUI.layoutBindings] Layouts nested too deep : item 1\n", true, "ok"},
        {"debug.getregistry().__KaLuaGUIThis = io.stdout KaLayout{}", "layoutBindings:: no GUI for this Lua state\n",
         true, nullptr},
        {"local t = {} for i = 1, 1e9 do t[i] = ('x'):rep(1000) .. i end", "not enough memory", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string log = load(c.script);
        // Only a part of the log has to match, so a case may log more than the text it looks for.
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(loaded, c.ran);
        // True for failed scripts as well: the flag says that a load took place, not that it
        // succeeded.
        EXPECT_TRUE(gui->loaded);
        if (c.built) {
            EXPECT_NE(gui->layout(c.built), nullptr);
        }
    }
    // A size of the wrong type sets the current size again; 1 is no bool.
    load("KaLayout{name = 'l', sizeType = Pixel, size = {20, 30}} KaLayout{name = 'h', visible = 1, size = 5}");
    // The number is read as false and applied, so h ends up hidden although Lua itself would treat
    // 1 as true.
    EXPECT_FALSE(dynamic_cast<KaLayout*>(gui->layout("h"))->visible());
    EXPECT_FLOAT_EQ(gui->layout("l")->userSize().y, 30);

    // A missing file: logged, nothing built, still counted as loaded.
    std::string log = katest::capturedStdout([&] { loaded = gui->load(KaPath((dir + "/missing.lua").c_str())); });
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(gui->loaded);
    EXPECT_NE(log.find("can't be opened"), std::string::npos) << log;
}

// Userdata alone doesn't make something a child: an animation of the GUI and a Lua file handle are
// both userdata, and neither may be taken for a layout.
TEST_F(KaLuaGUITest, OnlyLayoutsOfThisGuiBecomeChildren)
{
    // The parent lists six items, of which only the sixth, good, is a layout. The animation fade
    // is item 1, which is the number the log line below names.
    const std::string log = load(R"(
        local fade = KaColorLinearAnimation{name = "fade"}
        local file = io.tmpfile()
        local good = KaLayout{name = "good"}
        KaLayout{name = "parent", fade, file, 5, "text", {}, good}
        KaButtonLayout{name = "button", upLayout = fade, downLayout = file, hitZone = {}}
        KaScrollingLayout{name = "scroll", contentLayout = file}
        KaCheckboxLayout{name = "box", activeLayout = fade}
    )");
    // Refused children and attributes are logged but don't end the script.
    EXPECT_TRUE(loaded) << log;
    EXPECT_NE(log.find("[KaLuaGUI.layoutBindings] Not a layout of this GUI : item 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[KaLuaGUI.buttonLayoutBindings] Not a layout of this GUI : upLayout\n"), std::string::npos);
    EXPECT_NE(log.find("[KaLuaGUI.scrollingLayoutBindings] Not a layout of this GUI : contentLayout\n"),
              std::string::npos);
    KaLayout* parent = dynamic_cast<KaLayout*>(gui->layout("parent"));
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->childCount(), 1);
    // children() holds KaI3DObject2 pointers while layout() returns a KaILayout, so the pointer
    // goes down to KaLayout first and from there up to the other base.
    EXPECT_EQ(parent->children()[0], static_cast<KaI3DObject2*>(dynamic_cast<KaLayout*>(gui->layout("good"))));
    // A refused attribute leaves the slot empty instead of holding a pointer of the wrong type.
    EXPECT_EQ(gui->buttonLayout("button")->upLayout(), nullptr);
    EXPECT_EQ(gui->buttonLayout("button")->downLayout(), nullptr);
    EXPECT_EQ(gui->scrollingLayout("scroll")->contentLayout(), nullptr);
    EXPECT_EQ(gui->checkboxLayout("box")->activeLayout(), nullptr);

    // Another GUI's objects are not this one's, even at the same address:
    // a second GUI sees none of the first one's layouts.
    KaLuaGUI other;
    std::string otherLog;
    katest::writeFile(dir + "/other.lua", "KaLayout{name = 'mine'}");
    otherLog = katest::capturedStdout([&] { other.load(KaPath((dir + "/other.lua").c_str())); });
    EXPECT_EQ(gui->layout("mine"), nullptr);
    EXPECT_NE(other.layout("mine"), nullptr);
}

// A layout may be named by an attribute and listed as an item as well, or listed several times; it
// must still be attached just once.
TEST_F(KaLuaGUITest, ALayoutListedTwiceIsOneChild)
{
    // Named keys and list items sit in the same Lua table, so content reaches the scrolling layout
    // by two roads and up reaches the button by three.
    const std::string log = load(R"(
        local content = KaLayout{name = "content"}
        KaScrollingLayout{name = "scroll", contentLayout = content, content}
        local up = KaLayout{name = "up"}
        KaButtonLayout{name = "button", upLayout = up, up, up}
        local moved = KaLayout{name = "moved"}
        KaLayout{name = "first", moved}
        KaLayout{name = "second", moved}
    )");
    EXPECT_TRUE(loaded) << log;
    KaScrollingLayout* scroll = gui->scrollingLayout("scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->childCount(), 2); // the content and the drag surface
    KaButtonLayout* button = gui->buttonLayout("button");
    EXPECT_EQ(button->childCount(), 1);
    // A child has one parent: the last one that took it.
    KaLayout* moved = dynamic_cast<KaLayout*>(gui->layout("moved"));
    // Taking moved into "second" also removes it from "first", so no two parents list the same
    // child.
    EXPECT_EQ(dynamic_cast<KaLayout*>(gui->layout("first"))->childCount(), 0);
    EXPECT_EQ(moved->parent(), static_cast<KaI3DObject2*>(dynamic_cast<KaLayout*>(gui->layout("second"))));
    // Deleted after the frame in queue order, children before parents:
    // no list keeps a child that is gone.
    gui->unload();
    // TearDown would delete them too. Doing it here makes a stale child pointer show up in the
    // test that caused it.
    KaObject::deletePendingObjects();
}

// A settings script is an ordinary script whose globals are read back through value(). Strings,
// numbers and booleans are converted; a table, nil and an unknown name give an empty variant.
TEST_F(KaLuaGUITest, ValueReadsTheGlobalsOfASettingsScript)
{
    load("applicationTitle = 'Game' width = 1280.5 fullscreen = true other = {} nothing = nil");
    struct Case
    {
        const char* name;
        uint32_t type;
    } const cases[] = {
        {"applicationTitle", KaVariant::String}, {"width", KaVariant::Double}, {"fullscreen", KaVariant::Bool},
        {"other", KaVariant::Empty},            {"nothing", KaVariant::Empty}, {"never", KaVariant::Empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui->value(c.name).type(), c.type) << c.name;
    EXPECT_EQ(str(gui->value("applicationTitle").toString()), "Game");
    EXPECT_DOUBLE_EQ(gui->value("width").toDouble(), 1280.5);
    EXPECT_TRUE(gui->value("fullscreen").toBool());
    EXPECT_EQ(str(gui->scriptPath()), dir + "/gui.lua");

    // Between unload and the next load there is no state to ask.
    gui->unload();
    // The enumerator is cast so that both sides of the comparison have the unsigned type that
    // type() is compared as above.
    EXPECT_EQ(gui->value("applicationTitle").type(), uint32_t(KaVariant::Empty));
    // A second script starts from a fresh state.
    load("second = 2", "second.lua");
    EXPECT_EQ(gui->value("applicationTitle").type(), uint32_t(KaVariant::Empty));
    // The script wrote the integer 2, which is read as a double like any other Lua number here.
    EXPECT_EQ(gui->value("second").toDouble(), 2.0);
}

// Unloading drops the names at once but deletes the objects later, so pointers held during the
// frame stay valid until the pending objects are deleted.
TEST_F(KaLuaGUITest, UnloadHidesStopsAndQueuesEverything)
{
    load(R"(
        KaLayout{name = "root", KaSpriteLayout{name = "sprite"}, KaTextLayout{name = "text"}}
        KaLayoutPositionLinearAnimation{name = "slide", duration = 1000}
    )");
    // The pointers are fetched before the unload, because afterwards the lookups return null while
    // the objects are still to be examined.
    KaLayout* root = dynamic_cast<KaLayout*>(gui->layout("root"));
    KaSpriteLayout* sprite = gui->spriteLayout("sprite");
    KaLuaGUI::PositionAnimation* slide = gui->layoutPositionLinearAnimation("slide");
    ASSERT_TRUE(root && sprite && slide);
    KaMainWindow::instance()->addChild(root);
    KaLayout target;
    slide->target = &target;
    slide->play();
    // Taken before the unload, so that objects already waiting in the queue don't disturb the
    // count.
    const unsigned queued = KaObject::pendingObjects().size();
    gui->unload();
    EXPECT_FALSE(gui->loaded);
    EXPECT_EQ(gui->layout("root"), nullptr);
    EXPECT_EQ(gui->spriteLayout("sprite"), nullptr);
    EXPECT_EQ(gui->textLayout("text"), nullptr);
    EXPECT_EQ(gui->layoutPositionLinearAnimation("slide"), nullptr);
    // Alive until the end of the frame: hidden, stopped, queued.
    EXPECT_FALSE(root->visible());
    EXPECT_FALSE(sprite->visible());
    EXPECT_TRUE(slide->timer.stopped);
    // The four are root, sprite, text and slide: children are queued by themselves and not left to
    // their parent.
    EXPECT_EQ(KaObject::pendingObjects().size(), queued + 4);
    // The unload doesn't detach root from the main window; its deletion does, which is why the
    // window has no child left below.
    EXPECT_EQ(root->parent(), static_cast<KaI3DObject2*>(KaMainWindow::instance()));
    KaObject::deletePendingObjects();
    EXPECT_EQ(KaMainWindow::instance()->childCount(), 0);
    gui->unload(); // harmless again
}

// When the file itself is missing, the folder of the current language is tried first and the
// English one next. Menu.lua exists in both and comes from de; Other.lua exists only in en.
TEST_F(KaLuaGUITest, MissingScriptsComeFromTheLanguageFolders)
{
    katest::quietly([] { KaCore::instance()->setLanguage("de"); });
    katest::writeFile(dir + "/de/Menu.lua", "where = 'de'");
    katest::writeFile(dir + "/en/Menu.lua", "where = 'en'");
    katest::writeFile(dir + "/en/Other.lua", "where = 'en'");
    struct Case
    {
        std::string path;
        const char* where;
    } const cases[] = {
        {dir + "/Menu.lua", "de"},
        {dir + "/Other.lua", "en"},
    };
    for (const Case& c : cases) {
        katest::quietly([&] { loaded = gui->load(KaPath(c.path.c_str())); });
        EXPECT_EQ(str(gui->value("where").toString()), c.where) << c.path;
        // The path reported is the one that was asked for, not that of the language file whose
        // text was run.
        EXPECT_EQ(str(gui->scriptPath()), c.path);
    }
    // A bare name found nowhere runs the English file beside the working
    // folder, not one at the root.
    katest::writeFile("en/KaLuaGUITestBare.lua", "where = 'bare'");
    // This name has no folder part, so the fallback path must be built as en/ plus the name,
    // without a leading slash.
    katest::quietly([&] { loaded = gui->load(KaPath("KaLuaGUITestBare.lua")); });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(str(gui->value("where").toString()), "bare");
    // This file was written into the working folder, outside the test's own one, so it is removed
    // by hand.
    std::filesystem::remove("en/KaLuaGUITestBare.lua");
    katest::quietly([] { KaCore::instance()->setLanguage("en"); });
}

// The text of a file is held as long as some loaded GUI uses it, while globals and layouts belong
// to each GUI alone.
TEST_F(KaLuaGUITest, GuisOfOneScriptShareItsTextButEachRunsItInAStateOfItsOwn)
{
    // Each run counts itself in its state and names its layout by the count.
    const std::string script = "runs = (runs or 0) + 1\nKaLayout{name = 'first' .. runs}\n";
    load(script + "kept = 'old'\n");
    ASSERT_TRUE(loaded);
    // Changed on disk while a GUI of the file is loaded: the next ones take
    // the text already read.
    katest::writeFile(dir + "/gui.lua", script + "kept = 'new'\n");
    // The same path that load() put together, since the three GUIs must name one file to share its
    // text.
    const KaPath path((dir + "/gui.lua").c_str());
    KaLuaGUI second;
    KaLuaGUI third;
    katest::quietly([&] { second.load(path); third.load(path); });
    struct Case
    {
        const char* what;
        KaLuaGUI* gui;
    };
    const Case cases[] = {{"first", gui.get()}, {"second", &second}, {"third", &third}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.gui->value("runs").toDouble(), 1.0);
        // The file on disk says 'new' by now; 'old' shows that the second and third GUI took the
        // text in memory.
        EXPECT_EQ(str(c.gui->value("kept").toString()), "old");
        ASSERT_NE(c.gui->layout("first1"), nullptr);
        EXPECT_EQ(c.gui->layout("first2"), nullptr);
    }
    // The layouts have the same name in each GUI but are different objects.
    EXPECT_NE(gui->layout("first1"), second.layout("first1"));
    EXPECT_NE(second.layout("first1"), third.layout("first1"));
    // One unloaded leaves the others their states.
    katest::quietly([&] { second.unload(); });
    EXPECT_EQ(str(gui->value("kept").toString()), "old");
    EXPECT_EQ(str(third.value("kept").toString()), "old");

    // Once none holds it, the file is read again.
    katest::quietly([&] { gui->unload(); third.unload(); });
    katest::quietly([&] { second.load(path); });
    EXPECT_EQ(str(second.value("kept").toString()), "new");
    EXPECT_EQ(second.value("runs").toDouble(), 1.0);
    // So does a GUI that alone held it, loaded again.
    katest::writeFile(dir + "/gui.lua", script + "kept = 'newer'\n");
    // No unload comes first here: load itself has to let go of the old text before it looks for
    // the file's, or it would find 'new' again.
    katest::quietly([&] { second.load(path); });
    EXPECT_EQ(str(second.value("kept").toString()), "newer");
}
