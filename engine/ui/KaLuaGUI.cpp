/*
 * Runs a Lua script whose function calls build layouts and animations, and keeps the results by
 * name in one map per kind. load equips the Lua state with constants, constructor functions, a
 * counting allocator and an instruction hook, then executes the text. Each constructor finds its
 * GUI through the registry, creates an object, walks the given table with the help of a Kind
 * class, records the object and returns its address to the script. Inner constructors finish
 * first, so outer ones look those addresses up in m_layoutRecords. unload releases the objects and
 * closes the state.
 */
#include "KaLuaGUI.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "foundation/KaLog.h"
#include "core/KaLuaConvert.h"
#include "core/KaPathResolver.h"

namespace {

// Registry key under which load stores the address of the GUI, for guiOf to read back.
const char kThisKey[] = "__KaLuaGUIThis";

// A GUI script describes a screen: it has no business running long or
// holding much memory. Beyond these budgets the script stops with an error.
const int kHookInstructions = 10000;
// Counted in hook calls, not in instructions: 20000000 / 10000 = 2000 slices.
const long kInstructionBudget = 20000000 / kHookInstructions;
// 64 << 20 is 67108864 bytes, counted for each GUI separately in its m_memory.
const size_t kMemoryBudget = size_t(64) << 20;

// Instruction slices left to the script being loaded (main thread only).
long g_instructionSlices = 0;

void countInstructions(lua_State* state, lua_Debug*)
{
    // With 2000 slices the 2001st hook call raises the error. The counter stays below zero, so a
    // script that catches the error with pcall meets it again at the next slice.
    if (--g_instructionSlices < 0)
        luaL_error(state, "the script runs too long");
}

// Every GUI alive, by the address its registry entry holds: the entry a
// script reaches (the debug library is open) is trusted only when it names
// one of them. Hashed: pages and bag objects make and drop GUIs by the
// hundred.
std::unordered_map<const void*, KaLuaGUI*>& liveGuis()
{
    // The map is never deleted, so a GUI destroyed while the program's statics are torn down can
    // still take itself out of it.
    static std::unordered_map<const void*, KaLuaGUI*>* guis = new std::unordered_map<const void*, KaLuaGUI*>();
    return *guis;
}

// The name of an object without one: its whole address, so that no two
// living objects share it.
KaString addressName(const KaObject* object)
{
    KaString name;
    name.format("%" PRIdPTR, reinterpret_cast<intptr_t>(object));
    return name;
}

// Shared by the public lookups: an unknown name gives null.
template <class V>
V* find(const KaMap<KaString, V*>& map, const KaString& name)
{
    typename KaMap<KaString, V*>::Iterator it = map.find(name);
    return it != map.end() ? it.value() : nullptr;
}

} // namespace

// The construction protocol shared by the thirteen constructor functions.
struct KaLuaGUIBuilder
{
    typedef std::string_view Key;

    KaLuaGUIBuilder(lua_State* s, KaLuaGUI* g, const char* b, KaLayout* l)
        : state(s), gui(g), binding(b), layout(l), height(0), play(false)
    {
    }

    lua_State* state;
    KaLuaGUI* gui;
    const char* binding;
    KaLayout* layout; // the layout being built; null for an animation
    int height;       // of the tree of recorded layouts under it
    // The name attribute of an animation waits here for construct; a layout holds its own name.
    KaString animationName;
    bool play; // a sprite's play attribute

    // The GUI of the state, through its registry entry; null, with a log
    // line, when the entry names no GUI of this state.
    static KaLuaGUI* guiOf(lua_State* state, const char* binding)
    {
        lua_pushstring(state, kThisKey);
        lua_rawget(state, LUA_REGISTRYINDEX);
        // An entry of another type gives null, which is the address of no living GUI.
        const void* p = lua_type(state, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(state, -1) : nullptr;
        lua_pop(state, 1);
        // A constructor called inside a coroutine receives the coroutine's lua_State, so the main
        // thread is fetched for the comparison with the state the GUI owns.
        lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
        const lua_State* mainState = lua_tothread(state, -1);
        lua_pop(state, 1);
        // Until it is found here the address is just a key and is not followed, because the entry
        // may have been overwritten by the script.
        const auto it = liveGuis().find(p);
        if (it != liveGuis().end() && mainState && mainState == it->second->context.luaState())
            return it->second;
        KaLog("%s:: no GUI for this Lua state\n", binding);
        return nullptr;
    }

    static const KaPath& scriptPathOf(const KaLuaGUI* gui) { return gui->m_scriptPath; }

    // The layout of this GUI that the value on top of the stack stands for,
    // and the height of its tree; null when it is none.
    const KaLuaGUI::LayoutRecord* record() const
    {
        // Light and full userdata both yield an address, and a full one simply misses unless its
        // address is recorded. The pointer returned leads into m_layoutRecords, so it is to be
        // used before the map changes.
        const int type = lua_type(state, -1);
        if (type != LUA_TLIGHTUSERDATA && type != LUA_TUSERDATA)
            return nullptr;
        const auto it = gui->m_layoutRecords.find(lua_touserdata(state, -1));
        return it == gui->m_layoutRecords.end() ? nullptr : &it->second;
    }

    // Whether a layout of that height may go under the one being built;
    // logs why not. what names the item or attribute.
    bool fits(const KaLuaGUI::LayoutRecord& r, const char* what)
    {
        // A layout without children has height 0. The limit bounds the recursion of methods that
        // walk the tree, such as KaLayout::draw.
        if (r.height + 1 >= KaLuaGUI::kMaxDepth) {
            KaLog("[KaLuaGUI.%s] Layouts nested too deep : %s\n", binding, what);
            return false;
        }
        // The tallest branch counts: after children of heights 2 and 0 the layout has height 3.
        if (r.height + 1 > height)
            height = r.height + 1;
        return true;
    }

    // A positional item: a layout of this GUI becomes a child.
    void addChild()
    {
        char what[48];
        // During the walk the key lies below the value, at -2. It is known to be a number, so
        // lua_tonumber leaves it unchanged, and key 3 is logged as "item 3".
        std::snprintf(what, sizeof what, "item %.14g", double(lua_tonumber(state, -2)));
        const KaLuaGUI::LayoutRecord* r = record();
        if (!r) {
            KaLog("[KaLuaGUI.%s] Not a layout of this GUI : %s\n", binding, what);
            return;
        }
        // A layout used before under another parent moves here, since KaLayout::addChild detaches
        // it first.
        if (fits(*r, what))
            layout->addChild(r->layout);
    }

    // A layout-valued attribute. A value that names no object is none, as
    // for the widgets' own setters; an object that is not a layout of this
    // GUI (an animation, a file, another GUI's) is refused: false.
    bool layoutValue(const char* key, KaLayout*& out)
    {
        // Null is a valid outcome together with true: hitZone = false in a script ends in
        // setHitZone(nullptr). The false result is kept for refusals, where the setter must not
        // run at all.
        out = nullptr;
        const int type = lua_type(state, -1);
        if (type != LUA_TLIGHTUSERDATA && type != LUA_TUSERDATA)
            return true;
        const KaLuaGUI::LayoutRecord* r = record();
        if (!r) {
            KaLog("[KaLuaGUI.%s] Not a layout of this GUI : %s\n", binding, key);
            return false;
        }
        if (!fits(*r, key))
            return false;
        out = r->layout;
        return true;
    }

    template <class Map>
    static Map& mapOf(KaLuaGUI* gui, Map KaLuaGUI::*member)
    {
        // Taking the map as a pointer to member lets one construct template serve the maps of all
        // kinds.
        return gui->*member;
    }

    // Records the object under its name and pushes it; false (the object is
    // the caller's to delete) when the name is taken.
    template <class Object>
    bool enter(KaMap<KaString, Object*>& map, const KaString& name, Object* object, KaObject* base)
    {
        // Names are unique within one map only: a button and a sprite may carry the same name,
        // while a second button of that name is refused.
        if (map.find(name) != map.end()) {
            KaLog("%s:: multiple objects with name %s\n", binding, name.c_str());
            return false;
        }
        map.pushBack(name, object);
        // The record is made once the layout is complete. While it is being built record() cannot
        // find it, so a layout cannot be put inside itself. Animations have no layout and get no
        // record.
        if (layout)
            gui->m_layoutRecords[base] = KaLuaGUI::LayoutRecord{layout, height};
        // The script receives a bare address: it does not own the object and does not keep it
        // alive. It must be the KaObject address, as that is the key used in m_layoutRecords.
        lua_pushlightuserdata(state, base);
        return true;
    }
};

namespace {

typedef KaLuaGUIBuilder Builder;
typedef std::string_view Key;

// ---------------------------------------------------------------------------
// Attributes

template <class T>
bool applyCommon(Builder& b, T* o, Key key, bool withColor)
{
    // Attributes arrive in whatever order the table yields them, so no branch may rely on another
    // having run. The false at the end makes walk log the key as unknown; with withColor off this
    // also happens to color.
    lua_State* L = b.state;
    if (key == "name")
        o->setName(KaLuaToKaString(L));
    else if (key == "sizeType")
        o->setSizeType(KaILayout::CoordinatesType(KaLuaToS32(L)));
    else if (key == "size")
        o->setSize(KaLuaToKaVector3f32(L, o->userSize()));
    else if (key == "ratio")
        o->setRatio(KaLuaToF32(L));
    else if (key == "ratioMode")
        o->setRatioMode(KaILayout::RatioMode(KaLuaToS32(L)));
    else if (key == "safeAreaRatio")
        o->setSafeAreaRatio(KaLuaToF32(L));
    else if (key == "anchor")
        o->setAnchor(KaLuaToKaVector3f32(L, o->anchor()));
    else if (key == "positionType")
        o->setPositionType(KaILayout::CoordinatesType(KaLuaToS32(L)));
    else if (key == "position")
        o->setPosition(KaLuaToKaVector3f32(L, o->userPosition()));
    else if (key == "visible")
        o->setVisible(KaLuaToBool(L));
    else if (withColor && key == "color")
        o->setColor(KaLuaToKaColor(L));
    else
        return false;
    return true;
}

// The six text keys, through the widget's text interface.
bool applyText(Builder& b, KaITextLayout* o, Key key)
{
    // Works on the interface so that plain and extended text share it. Both spellings of interLine
    // are accepted.
    lua_State* L = b.state;
    if (key == "text")
        o->setText(KaLuaToKaString(L));
    else if (key == "interLine" || key == "interline")
        o->setInterLine(KaLuaToF32(L));
    else if (key == "wrapMode")
        o->setWrapMode(KaLuaToS32(L));
    else if (key == "textSizeType")
        o->setTextSizeType(KaLuaToS32(L));
    else if (key == "textSizeProportionalToWidth")
        o->setTextSizeProportionalToWidth(KaLuaToS32(L));
    else
        return false;
    return true;
}

// Calls the setter with the attribute's layout unless the value is refused.
template <class T>
void applyLayout(Builder& b, T* o, void (T::*setter)(KaLayout*), Key key)
{
    // The copy provides the terminated string that layoutValue logs. A refused value leaves the
    // widget as it was, whereas a null one does reach the setter.
    const std::string k(key);
    KaLayout* value = nullptr;
    if (b.layoutValue(k.c_str(), value))
        (o->*setter)(value);
}

// Pattern for the Kind classes that construct takes: Object is the type to create, binding the
// name used in log lines, twoPass whether attributes go before children, apply handles one key and
// returns false for an unknown one, and finish runs after the walk and before the object is
// recorded. A new kind needs all five.
struct PlainKind
{
    typedef KaLayout Object;
    static constexpr const char* binding = "layoutBindings";
    static constexpr bool twoPass = false;
    static bool apply(Builder& b, Object* o, Key key) { return applyCommon(b, o, key, true); }
    static void finish(Builder&, Object*) {}
};

// Differs from PlainKind in leaving color out, so a script that sets it gets a log line.
struct ClipKind
{
    typedef KaClipLayout Object;
    static constexpr const char* binding = "clipLayoutBindings";
    static constexpr bool twoPass = false;
    static bool apply(Builder& b, Object* o, Key key) { return applyCommon(b, o, key, false); }
    static void finish(Builder&, Object*) {}
};

struct ListKind
{
    typedef KaListLayout Object;
    static constexpr const char* binding = "listLayoutBindings";
    static constexpr bool twoPass = false;
    // The list's own keys are tried first and the common ones last, so the false for an unknown
    // key comes from applyCommon.
    static bool apply(Builder& b, Object* o, Key key)
    {
        if (key == "direction")
            o->direction = KaLuaToKaVector3f32(b.state, o->direction);
        else if (key == "minimumMargin")
            o->minimumMargin = KaLuaToKaVector3f32(b.state, o->minimumMargin);
        else if (key == "maximumMargin")
            o->maximumMargin = KaLuaToKaVector3f32(b.state, o->maximumMargin);
        else
            return applyCommon(b, o, key, true);
        return true;
    }
    static void finish(Builder&, Object*) {}
};

// Attributes come first here, then the children, and finish acts on the play wish when both are
// done.
struct SpriteKind
{
    typedef KaSpriteLayout Object;
    static constexpr const char* binding = "spriteLayoutBindings";
    static constexpr bool twoPass = true;
    static bool apply(Builder& b, Object* o, Key key)
    {
        lua_State* L = b.state;
        KaTiledSurface* surface = o->surface.get();
        if (key == "image") {
            o->load(imagePath(b, KaLuaToKaString(L)));
        } else if (key == "leftCropping") {
            o->setLeftCropping(KaLuaToF32(L));
        } else if (key == "rightCropping") {
            // Written straight into the surface, whose tiles are then rebuilt so that they take up
            // the new value.
            surface->rightCropping = KaLuaToF32(L);
            surface->buildTileMeshes();
        } else if (key == "topCropping") {
            surface->topCropping = KaLuaToF32(L);
            surface->buildTileMeshes();
        } else if (key == "bottomCropping") {
            surface->bottomCropping = KaLuaToF32(L);
            surface->buildTileMeshes();
        } else if (key == "loopCount") {
            surface->frameAnimation.repeatCount = KaLuaToS32(L);
        } else if (key == "reversed") {
            surface->frameAnimation.reverse = KaLuaToBool(L);
        } else if (key == "play") {
            // Just noted: the image may come later in the table, so starting here would depend on
            // the table's order.
            b.play = KaLuaToBool(L);
        } else if (key == "startingFrame" || key == "endingFrame") {
            // The branch keeps walk from logging these two keys as unknown.
            KaLuaToU32(L); // read, without effect
        } else {
            return applyCommon(b, o, key, true);
        }
        return true;
    }
    // "./" names a file beside the script as it was given to load (never
    // beside a language variant of it).
    static KaPath imagePath(Builder& b, const KaString& s)
    {
        // For a script in the directory gui, "./a.png" is cut to "a.png" and joined to gui, while
        // "a.png" without the prefix is passed on as written. The length test keeps the two index
        // reads in range.
        if (s.length() >= 2 && s[0] == '.' && s[1] == '/')
            return KaJoinPath(Builder::scriptPathOf(b.gui).directory(), s.substr(2, s.length() - 2));
        return KaPath(s);
    }
    static void finish(Builder& b, Object* o)
    {
        // Without a play attribute b.play is still false and the sprite is stopped.
        if (b.play)
            o->play();
        else
            o->stop();
    }
};

// Two passes, so that the state layouts and the hit zone have gone through their setters before
// the first positional child is added.
struct ButtonKind
{
    typedef KaButtonLayout Object;
    static constexpr const char* binding = "buttonLayoutBindings";
    static constexpr bool twoPass = true;
    static bool apply(Builder& b, Object* o, Key key)
    {
        lua_State* L = b.state;
        if (key == "upLayout")
            applyLayout(b, o, &Object::setUpLayout, key);
        else if (key == "downLayout")
            applyLayout(b, o, &Object::setDownLayout, key);
        else if (key == "disabledLayout")
            applyLayout(b, o, &Object::setDisabledLayout, key);
        else if (key == "rollOverLayout")
            applyLayout(b, o, &Object::setRollOverLayout, key);
        else if (key == "hitZone")
            applyLayout(b, o, &Object::setHitZone, key);
        else if (key == "enable")
            o->setEnable(KaLuaToBool(L));
        else if (key == "clickPassThrough")
            o->clickPassThrough = KaLuaToBool(L);
        else if (key == "validationSound")
            o->validationSound = KaLuaToKaString(L);
        else if (key == "validationSoundVolume")
            o->validationSoundVolume = KaLuaToF32(L);
        else
            return applyCommon(b, o, key, true);
        return true;
    }
    static void finish(Builder&, Object*) {}
};

// One pass: state layouts and positional children are taken as the table yields them, so a script
// cannot count on their relative order.
struct CheckboxKind
{
    typedef KaCheckboxLayout Object;
    static constexpr const char* binding = "checkboxLayoutBindings";
    static constexpr bool twoPass = false;
    static bool apply(Builder& b, Object* o, Key key)
    {
        lua_State* L = b.state;
        if (key == "activeLayout")
            applyLayout(b, o, &Object::setActiveLayout, key);
        else if (key == "unactiveLayout")
            applyLayout(b, o, &Object::setUnactiveLayout, key);
        else if (key == "activeDisabledLayout")
            applyLayout(b, o, &Object::setActiveDisabledLayout, key);
        else if (key == "unactiveDisabledLayout")
            applyLayout(b, o, &Object::setUnactiveDisabledLayout, key);
        else if (key == "activeRollOverLayout")
            applyLayout(b, o, &Object::setActiveRollOverLayout, key);
        else if (key == "unactiveRollOverLayout")
            applyLayout(b, o, &Object::setUnactiveRollOverLayout, key);
        else if (key == "hitZone")
            applyLayout(b, o, &Object::setHitZone, key);
        else if (key == "clickPassThrough")
            o->clickPassThrough = KaLuaToBool(L);
        else if (key == "activationSound")
            o->activationSound = KaLuaToKaString(L);
        else if (key == "unactivationSound")
            o->unactivationSound = KaLuaToKaString(L);
        else
            return applyCommon(b, o, key, true);
        return true;
    }
    static void finish(Builder&, Object*) {}
};

struct TextKind
{
    typedef KaTextLayout Object;
    static constexpr const char* binding = "textLayoutBindings";
    static constexpr bool twoPass = false;
    static bool apply(Builder& b, Object* o, Key key)
    {
        // The || stops at the first helper that knows the key, so an attribute is applied once.
        return applyText(b, o, key) || applyCommon(b, o, key, true);
    }
    static void finish(Builder&, Object*) {}
};

struct ExtendedTextKind
{
    typedef KaExtendedTextLayout Object;
    static constexpr const char* binding = "extendedTextLayoutBindings";
    static constexpr bool twoPass = false;
    static bool apply(Builder& b, Object* o, Key key)
    {
        // These two keys exist for extended text alone; in a plain text layout they are logged as
        // unknown.
        if (key == "autoScrollDelay")
            o->setAutoScrollDelay(KaLuaToS32(b.state));
        else if (key == "autoScrollSpeed")
            o->setAutoScrollSpeed(KaLuaToF32(b.state));
        else
            return applyText(b, o, key) || applyCommon(b, o, key, true);
        return true;
    }
    static void finish(Builder&, Object*) {}
};

struct ScrollingKind
{
    typedef KaScrollingLayout Object;
    static constexpr const char* binding = "scrollingLayoutBindings";
    static constexpr bool twoPass = false;
    static bool apply(Builder& b, Object* o, Key key)
    {
        // The two curves that drive automatic scrolling and the inertia curve go through setters,
        // most other keys into plain fields. The automatic scrolling delays are read as signed
        // numbers and converted, so -1 becomes 4294967295.
        lua_State* L = b.state;
        if (key == "inertiaAnimationDuration")
            o->inertiaAnimationDuration = KaLuaToU32(L);
        else if (key == "inertiaAnimationCurve")
            o->setInertiaAnimationCurve(KaLuaToF32KaArray(L));
        else if (key == "direction")
            o->direction = KaLuaToKaVector3f32(L, o->direction);
        else if (key == "contentLayout")
            applyLayout(b, o, &Object::setContentLayout, key);
        else if (key == "enclose")
            o->enclose = KaLuaToBool(L);
        else if (key == "mouseControl")
            o->setMouseControl(KaLuaToBool(L));
        else if (key == "autoScrollLoop")
            o->autoScrollLoop = KaLuaToS32(L);
        else if (key == "autoScrollDelay")
            o->autoScrollDelay = uint32_t(KaLuaToS32(L));
        else if (key == "autoScrollAnimation1Enabled")
            o->autoScrollAnimation1Enabled = KaLuaToBool(L);
        else if (key == "autoScrollAnimation1Delay")
            o->autoScrollAnimation1Delay = uint32_t(KaLuaToS32(L));
        else if (key == "autoScrollAnimation1Speed")
            o->autoScrollAnimation1Speed = KaLuaToF32(L);
        else if (key == "autoScrollAnimation1Curve")
            o->setAutoScrollAnimation1Curve(KaLuaToF32KaArray(L));
        else if (key == "autoScrollAnimation2Enabled")
            o->autoScrollAnimation2Enabled = KaLuaToBool(L);
        else if (key == "autoScrollAnimation2Delay")
            o->autoScrollAnimation2Delay = uint32_t(KaLuaToS32(L));
        else if (key == "autoScrollAnimation2Speed")
            o->autoScrollAnimation2Speed = KaLuaToF32(L);
        else if (key == "autoScrollAnimation2Curve")
            o->setAutoScrollAnimation2Curve(KaLuaToF32KaArray(L));
        else
            return applyCommon(b, o, key, true);
        return true;
    }
    static void finish(Builder&, Object*) {}
};

// The animations: six keys, a value of their own kind and a preset setter
// bound through the target's virtual table.
template <class Target, class Value>
struct AnimationKind
{
    typedef KaCurveAnim2<Target, Value> Object;
    static constexpr bool twoPass = false;
    // The converter is passed in, so one method serves vectors, colours and rotations. applyCommon
    // is not consulted: a key such as size or position is logged as unknown.
    static bool apply(Builder& b, Object* o, Key key, Value (*convert)(lua_State*))
    {
        lua_State* L = b.state;
        if (key == "name")
            b.animationName = KaLuaToKaString(L);
        else if (key == "duration")
            o->duration = KaLuaToF32(L);
        else if (key == "startValue")
            o->startValue = convert(L);
        else if (key == "endValue")
            o->endValue = convert(L);
        else if (key == "curve")
            o->setCurve(KaLuaToF32KaArray(L));
        else if (key == "layout")
            ; // accepted, and ignored
        else
            return false;
        return true;
    }
};

// Gives the vector conversion the one-argument form that AnimationKind::apply expects; toRotation
// does the same for quaternions.
KaVector3f32 toVector(lua_State* L)
{
    return KaLuaToKaVector3f32(L, KaVector3f32(0.0f, 0.0f, 0.0f));
}

KaQuaternion toRotation(lua_State* L)
{
    return KaLuaToKaQuaternion(L, KaQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
}

// The setter points to a virtual method, so on a layout it runs KaLayout::setPosition, which takes
// x and y and ignores the animated z.
struct PositionKind : AnimationKind<KaI3DObject2, KaVector3f32>
{
    static constexpr const char* binding = "layoutPositionLinearAnimationBindings";
    static bool apply(Builder& b, Object* o, Key key) { return AnimationKind::apply(b, o, key, toVector); }
    static void finish(Builder&, Object* o) { o->setter = &KaI3DObject2::setPosition; }
};

// The target type is KaILayout, the interface through which setAnchor is called, so this animation
// has a different C++ type from PositionKind's and a map of its own.
struct AnchorKind : AnimationKind<KaILayout, KaVector3f32>
{
    static constexpr const char* binding = "layoutAnchorLinearAnimationBindings";
    static bool apply(Builder& b, Object* o, Key key) { return AnimationKind::apply(b, o, key, toVector); }
    static void finish(Builder&, Object* o) { o->setter = &KaILayout::setAnchor; }
};

// KaLuaToKaColor already has the form apply expects and is passed without an adapter.
struct ColorKind : AnimationKind<KaI3DObject2, KaColor>
{
    static constexpr const char* binding = "colorLinearAnimationBindings";
    static bool apply(Builder& b, Object* o, Key key) { return AnimationKind::apply(b, o, key, KaLuaToKaColor); }
    static void finish(Builder&, Object* o) { o->setter = &KaI3DObject2::setColor; }
};

struct RotationKind : AnimationKind<KaI3DObject2, KaQuaternion>
{
    static constexpr const char* binding = "rotationLinearAnimationBindings";
    static bool apply(Builder& b, Object* o, Key key) { return AnimationKind::apply(b, o, key, toRotation); }
    static void finish(Builder&, Object* o) { o->setter = &KaI3DObject2::setRotation; }
};

template <class T>
KaLayout* layoutPart(T* object)
{
    // The discarded branch would not compile for an animation, which does not derive from
    // KaLayout; hence if constexpr. The null returned then keeps walk from adding children and
    // enter from making a layout record.
    if constexpr (std::is_base_of<KaLayout, T>::value)
        return object;
    else
        return nullptr;
}

// One walk over the table at index table: attributes, children or both.
template <class Kind>
void walk(Builder& b, typename Kind::Object* object, int table, bool attributes, bool children)
{
    lua_State* L = b.state;
    lua_pushnil(L);
    // lua_next takes a key off the stack and pushes the next key with its value, so each round has
    // to end with just the key left: that is the one lua_pop below. The index in table must be
    // absolute, because the stack grows during the walk.
    while (lua_next(L, table)) {
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TSTRING && attributes) {
            size_t length = 0;
            // Reached for string keys only. On a number key lua_tolstring would change the key in
            // place to a string and confuse the next lua_next.
            const char* key = lua_tolstring(L, -2, &length);
            if (!Kind::apply(b, object, Key(key, length)))
                KaLog("[KaLuaGUI.%s] Unreconized attribute : %s\n", Kind::binding, key);
        } else if (keyType == LUA_TNUMBER && children && b.layout) {
            b.addChild();
        }
        lua_pop(L, 1);
    }
}

// Common body of the constructor functions. It returns the number of Lua results: 1 with the
// object's address, or 0, which an assignment in the script sees as nil.
template <class Kind, class Map>
int construct(lua_State* L, Map KaLuaGUI::*member)
{
    typedef typename Kind::Object Object;
    // The table is looked for at the top of the stack, which makes it the last argument of the
    // call.
    if (!lua_istable(L, -1)) {
        KaLog("%s:: the lua value is not a table\n", Kind::binding);
        return 0;
    }
    KaLuaGUI* gui = Builder::guiOf(L, Kind::binding);
    if (!gui)
        return 0;
    const int table = lua_gettop(L);
    // Owned here until recorded: a script error raised by a conversion (a
    // metamethod of an attribute's table) unwinds through this frame.
    std::unique_ptr<Object> object(new Object());
    KaObject* base = object.get();
    Builder b(L, gui, Kind::binding, layoutPart(object.get()));
    // Lua does not define the order in which lua_next visits a table. Where the kind needs every
    // attribute in place before the first child, the table is walked twice; the other kinds take
    // both as they come.
    if (Kind::twoPass) {
        walk<Kind>(b, object.get(), table, true, false);
        walk<Kind>(b, object.get(), table, false, true);
    } else {
        walk<Kind>(b, object.get(), table, true, true);
    }
    KaString name;
    if (b.layout) {
        // An unnamed layout is called by its address in decimal. The name is also set on the
        // layout, so that name() agrees with the key in the map.
        name = b.layout->name();
        if (name.length() == 0) {
            name = addressName(base);
            b.layout->setName(name);
        }
    } else {
        name = b.animationName.length() ? b.animationName : addressName(base);
    }
    // Comes before enter, so the object is complete by the time the script holds its address.
    Kind::finish(b, object.get());
    // If the name is taken, the unique_ptr deletes the new object on return and the earlier one
    // stays in the map.
    if (!b.enter(Builder::mapOf(gui, member), name, object.get(), base))
        return 0;
    // From here on the map holds the object, and releaseLayouts or releaseAnimations disposes of
    // it.
    object.release();
    return 1;
}

// A C++ exception never crosses into Lua: it becomes a script error.
template <class Kind, class Map>
int guarded(lua_State* L, Map KaLuaGUI::*member)
{
    // The text is copied out because luaL_error does not return: it is called after the handler
    // has ended, when the exception is gone. A script error raised by Lua inside construct is no
    // std::exception and passes on to the protected call around the script.
    std::string message;
    try {
        return construct<Kind>(L, member);
    } catch (const std::exception& e) {
        message = e.what();
    }
    return luaL_error(L, "%s: %s", Kind::binding, message.c_str());
}

template <class Map>
void releaseLayouts(Map& map)
{
    for (typename Map::Iterator it = map.begin(); it != map.end(); ++it) {
        // Hidden first, so that the layout is no longer drawn if its deletion is deferred.
        it.value()->setVisible(false);
        it.value()->deleteLater();
    }
    // Empties the map at once, so that the lookups do not hand out objects that are due for
    // deletion.
    map.clear();
}

template <class Map>
void releaseAnimations(Map& map)
{
    for (typename Map::Iterator it = map.begin(); it != map.end(); ++it) {
        // Stopped first, so that it does not go on driving its target until it is deleted.
        it.value()->stop();
        it.value()->deleteLater();
    }
    map.clear();
}

} // namespace

// ---------------------------------------------------------------------------
// KaLuaGUI

void* KaLuaGUI::allocate(void* budget, void* block, size_t oldSize, size_t newSize)
{
    MemoryBudget* b = static_cast<MemoryBudget*>(budget);
    // When block is null Lua passes a type code in oldSize instead of a size, so it must not be
    // counted.
    const size_t old = block ? oldSize : 0;
    // Only growth is tested, as Lua expects freeing and shrinking to succeed. With 60 MiB in use,
    // growing a block from 1 to 5 MiB passes (4 is not more than 4), and growing it to 6 MiB is
    // refused. Comparing differences avoids a sum that could overflow.
    if (newSize > old && newSize - old > kMemoryBudget - std::min(b->used, kMemoryBudget))
        return nullptr; // Lua raises its memory error
    void* result = b->allocate(b->data, block, oldSize, newSize);
    // A failed request leaves the old block in place, so the count stays as well; a null result
    // for size 0 is a successful free. With 100 bytes counted, freeing a 300-byte block from
    // before the switch gives 0 and not a wrapped number.
    if (result || newSize == 0)
        b->used = b->used - std::min(b->used, old) + newSize;
    return result;
}

KaLuaGUI::KaLuaGUI() : loaded(false)
{
    // The key is the address of the KaObject base, which may differ from this. load stores the
    // same cast in the registry, and guiOf finds the GUI only as long as the two agree.
    liveGuis()[static_cast<const void*>(static_cast<KaObject*>(this))] = this;
}

KaLuaGUI::~KaLuaGUI()
{
    // Closes the state while m_memory still exists, since the state's allocator points to it. The
    // GUI leaves the live map last.
    unload();
    liveGuis().erase(static_cast<const void*>(static_cast<KaObject*>(this)));
}

bool KaLuaGUI::load(const KaPath& path)
{
    // Until its first load a GUI holds nothing and its context still has
    // the untouched state it was made with: that one serves. A second
    // state would double the cost of the many small GUIs of a page.
    if (loaded || !context.isValid()) {
        // Objects of an earlier load are released together with their state, so pointers obtained
        // from the lookups must not be used after a second load.
        unload();
        context.create();
    }
    // The path is kept as given, for images named relative to it; the script itself is read in its
    // localized form.
    m_scriptPath = path;
    const KaPath file = KaLocalizedPath(path);

    lua_State* L = context.luaState();
    if (L) {
        // Globals that scripts use as values of sizeType, positionType, ratioMode, wrapMode and
        // the like. Taking them from the enums keeps both sides in step.
        const std::pair<const char*, int> numbers[] = {
            {"Pixel", KaILayout::Pixel},        {"Percent", KaILayout::Percent},
            {"None", KaILayout::None},          {"LetterBox", KaILayout::LetterBox},
            {"PanScan", KaILayout::PanScan},    {"MultiLine", KaTextBase2::MultiLine},
            {"SingleLine", KaTextBase2::SingleLine}, {"Fixed", KaITextLayout::Fixed},
            {"Proportional", KaITextLayout::Proportional},
        };
        for (const auto& n : numbers) {
            lua_pushnumber(L, lua_Number(n.second));
            lua_setglobal(L, n.first);
        }
        const std::pair<const char*, lua_CFunction> constructors[] = {
            {"KaLayout", bindLayout},
            {"KaListLayout", bindListLayout},
            {"KaSpriteLayout", bindSpriteLayout},
            {"KaButtonLayout", bindButtonLayout},
            {"KaCheckboxLayout", bindCheckboxLayout},
            {"KaLayoutPositionLinearAnimation", bindLayoutPositionLinearAnimation},
            {"KaLayoutAnchorLinearAnimation", bindLayoutAnchorLinearAnimation},
            {"KaTextLayout", bindTextLayout},
            {"KaClipLayout", bindClipLayout},
            {"KaColorLinearAnimation", bindColorLinearAnimation},
            {"KaRotationLinearAnimation", bindRotationLinearAnimation},
            {"KaScrollingLayout", bindScrollingLayout},
            {"KaExtendedTextLayout", bindExtendedTextLayout},
        };
        for (const auto& c : constructors)
            context.registerCFunction(c.first, c.second);
        // Has to be in place before the script runs, as each constructor asks guiOf for it.
        lua_pushlightuserdata(L, static_cast<KaObject*>(this));
        lua_setfield(L, LUA_REGISTRYINDEX, kThisKey);
        // Blocks made before the switch are freed through it too: the count
        // only ever falls to 0.
        m_memory.allocate = lua_getallocf(L, &m_memory.data);
        m_memory.used = 0;
        // The former allocator, saved above, still does the work; allocate adds the counting.
        // Constants and constructors are registered before this point and do not use up the
        // budget.
        lua_setallocf(L, &KaLuaGUI::allocate, &m_memory);
        // The counter is shared by all GUIs and therefore refilled at each load.
        g_instructionSlices = kInstructionBudget;
        lua_sethook(L, countInstructions, LUA_MASKCOUNT, kHookInstructions);
    }

    script.attachToContext(&context);
    script.load(file);
    bool ran = false;
    // The state stays this GUI's own; the file's text is shared with the
    // other GUIs loaded from it (a bag's objects), read once while any holds it.
    if (context.isValid()) {
        // Held in a member, so the text stays shared until unload. Without a text nothing runs and
        // load returns false.
        m_text = KaLuaSharedText(file);
        ran = m_text && script.executeText(*m_text);
    }
    script.unload();
    // The instruction limit covers the run of the script; the memory count goes on for as long as
    // the state lives.
    if (L)
        lua_sethook(L, nullptr, 0, 0);
    // Set after a failed run too: objects built before the error are still in the maps, and the
    // next load has to release them and start with a new state.
    loaded = true;
    return ran;
}

void KaLuaGUI::unload()
{
    releaseLayouts(layouts);
    releaseLayouts(listLayouts);
    // Must come before releaseLayouts, which clears the map and with it the way to reach the
    // sprites.
    for (auto it = spriteLayouts.begin(); it != spriteLayouts.end(); ++it)
        it.value()->unload();
    releaseLayouts(spriteLayouts);
    releaseLayouts(buttonLayouts);
    releaseLayouts(checkboxLayouts);
    releaseLayouts(scrollingLayouts);
    releaseAnimations(layoutPositionLinearAnimations);
    releaseAnimations(layoutAnchorLinearAnimations);
    releaseLayouts(textLayouts);
    releaseLayouts(clipLayouts);
    releaseAnimations(colorLinearAnimations);
    releaseAnimations(rotationLinearAnimations);
    releaseLayouts(extendedTextLayouts);
    // The records point to the layouts released above and must not outlast them.
    m_layoutRecords.clear();
    context.close();
    // Gives up this GUI's share of the text, which other GUIs loaded from the same file may still
    // hold.
    m_text.reset();
    loaded = false;
}

KaVariant KaLuaGUI::value(const KaString& name)
{
    // Without a state (after unload) the context answers empty.
    return context.global(name);
}

// ---------------------------------------------------------------------------
// Lookups

KaSpriteLayout* KaLuaGUI::spriteLayout(const KaString& name) const
{
    return find(spriteLayouts, name);
}

KaButtonLayout* KaLuaGUI::buttonLayout(const KaString& name) const
{
    return find(buttonLayouts, name);
}

KaArray<KaString> KaLuaGUI::buttonNames() const
{
    KaArray<KaString> names;
    // Unnamed buttons are listed too, under the address name that construct gave them.
    for (KaMap<KaString, KaButtonLayout*>::Iterator it = buttonLayouts.begin(); it != buttonLayouts.end(); ++it)
        names.pushBack(it.key());
    return names;
}

KaCheckboxLayout* KaLuaGUI::checkboxLayout(const KaString& name) const
{
    return find(checkboxLayouts, name);
}

KaListLayout* KaLuaGUI::listLayout(const KaString& name) const
{
    return find(listLayouts, name);
}

KaScrollingLayout* KaLuaGUI::scrollingLayout(const KaString& name) const
{
    return find(scrollingLayouts, name);
}

KaClipLayout* KaLuaGUI::clipLayout(const KaString& name) const
{
    return find(clipLayouts, name);
}

KaExtendedTextLayout* KaLuaGUI::extendedTextLayout(const KaString& name) const
{
    return find(extendedTextLayouts, name);
}

KaLuaGUI::PositionAnimation* KaLuaGUI::layoutPositionLinearAnimation(const KaString& name) const
{
    return find(layoutPositionLinearAnimations, name);
}

KaLuaGUI::AnchorAnimation* KaLuaGUI::layoutAnchorLinearAnimation(const KaString& name) const
{
    return find(layoutAnchorLinearAnimations, name);
}

KaLuaGUI::ColorAnimation* KaLuaGUI::colorLinearAnimation(const KaString& name) const
{
    return find(colorLinearAnimations, name);
}

KaLuaGUI::RotationAnimation* KaLuaGUI::rotationLinearAnimation(const KaString& name) const
{
    return find(rotationLinearAnimations, name);
}

KaITextLayout* KaLuaGUI::textLayout(const KaString& name) const
{
    // Plain text is searched first, so it wins when an extended text carries the same name.
    if (KaTextLayout* text = find(textLayouts, name))
        return text;
    if (KaExtendedTextLayout* text = find(extendedTextLayouts, name))
        return text;
    return nullptr;
}

KaILayout* KaLuaGUI::layout(const KaString& name) const
{
    // Names are unique per kind and not across kinds, so the order of these searches decides: with
    // a KaLayout and a KaButtonLayout both named "ok", the plain layout is returned. Animations
    // are not searched.
    if (KaLayout* l = find(layouts, name))
        return l;
    if (KaButtonLayout* l = buttonLayout(name))
        return l;
    if (KaSpriteLayout* l = spriteLayout(name))
        return l;
    if (KaITextLayout* l = textLayout(name))
        return l;
    if (KaCheckboxLayout* l = checkboxLayout(name))
        return l;
    if (KaListLayout* l = listLayout(name))
        return l;
    if (KaScrollingLayout* l = scrollingLayout(name))
        return l;
    if (KaClipLayout* l = clipLayout(name))
        return l;
    if (KaExtendedTextLayout* l = extendedTextLayout(name))
        return l;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Constructor functions

int KaLuaGUI::bindLayout(lua_State* state)
{
    // Each function below pairs a kind with the map that holds its objects. A wrong pairing does
    // not compile, because enter needs the map's value type and the object's type to be the same.
    return guarded<PlainKind>(state, &KaLuaGUI::layouts);
}

int KaLuaGUI::bindListLayout(lua_State* state)
{
    return guarded<ListKind>(state, &KaLuaGUI::listLayouts);
}

int KaLuaGUI::bindSpriteLayout(lua_State* state)
{
    return guarded<SpriteKind>(state, &KaLuaGUI::spriteLayouts);
}

int KaLuaGUI::bindButtonLayout(lua_State* state)
{
    return guarded<ButtonKind>(state, &KaLuaGUI::buttonLayouts);
}

int KaLuaGUI::bindCheckboxLayout(lua_State* state)
{
    return guarded<CheckboxKind>(state, &KaLuaGUI::checkboxLayouts);
}

int KaLuaGUI::bindLayoutPositionLinearAnimation(lua_State* state)
{
    // The animation functions go through the same path as the layouts; their objects enter a map
    // but cannot be used as children, since they have no layout record.
    return guarded<PositionKind>(state, &KaLuaGUI::layoutPositionLinearAnimations);
}

int KaLuaGUI::bindLayoutAnchorLinearAnimation(lua_State* state)
{
    return guarded<AnchorKind>(state, &KaLuaGUI::layoutAnchorLinearAnimations);
}

int KaLuaGUI::bindTextLayout(lua_State* state)
{
    return guarded<TextKind>(state, &KaLuaGUI::textLayouts);
}

int KaLuaGUI::bindClipLayout(lua_State* state)
{
    return guarded<ClipKind>(state, &KaLuaGUI::clipLayouts);
}

int KaLuaGUI::bindColorLinearAnimation(lua_State* state)
{
    return guarded<ColorKind>(state, &KaLuaGUI::colorLinearAnimations);
}

int KaLuaGUI::bindRotationLinearAnimation(lua_State* state)
{
    return guarded<RotationKind>(state, &KaLuaGUI::rotationLinearAnimations);
}

int KaLuaGUI::bindScrollingLayout(lua_State* state)
{
    return guarded<ScrollingKind>(state, &KaLuaGUI::scrollingLayouts);
}

int KaLuaGUI::bindExtendedTextLayout(lua_State* state)
{
    return guarded<ExtendedTextKind>(state, &KaLuaGUI::extendedTextLayouts);
}
