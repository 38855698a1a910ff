#pragma once
// A part of the user interface described by a Lua script. The script runs in
// a Lua state of this GUI alone, where thirteen constructor functions (nine
// layout widgets, four curve animations) build the objects from tables:
// named fields are attributes, positional items are children. Every object
// is recorded by name in the map of its kind; the owner then looks the
// widgets up, attaches them to its tree and wires them. The GUI owns them:
// unload hides and stops them and queues them for deletion after the frame.
// Text settings files (scripts that only set globals) are read the same way
// and answered by value.
#include <cstdint>
#include <unordered_map>

#include <lua.hpp>

#include "KaButtonLayout.h"
#include "KaCheckboxLayout.h"
#include "KaClipLayout.h"
#include "scene/KaCurveAnim2.h"
#include "KaExtendedTextLayout.h"
#include "KaITextLayout.h"
#include "KaLayout.h"
#include "KaListLayout.h"
#include "core/KaLua.h"
#include "foundation/KaMap.h"
#include "foundation/KaObject.h"
#include "foundation/KaPath.h"
#include "KaScrollingLayout.h"
#include "KaSpriteLayout.h"
#include "KaTextLayout.h"
#include "core/KaVariant.h"

class KaLuaGUI : public KaObject
{
public:
    typedef KaCurveAnim2<KaI3DObject2, KaVector3f32> PositionAnimation;
    typedef KaCurveAnim2<KaILayout, KaVector3f32> AnchorAnimation;
    typedef KaCurveAnim2<KaI3DObject2, KaColor> ColorAnimation;
    typedef KaCurveAnim2<KaI3DObject2, KaQuaternion> RotationAnimation;

    // Deeper trees of layouts than this are refused: each level costs the
    // engine's recursive passes (visibility, matrices, drawing) stack.
    static const int kMaxDepth = 200;

    KaLuaGUI();
    ~KaLuaGUI() override;

    // Unloads, then runs the script (with the language fallback while the
    // core's variant search is off) in a fresh Lua state. False when the
    // file cannot be opened or the script fails; what it built is kept
    // either way, and the GUI counts as loaded. GUIs loaded from one file
    // share its text while any of them is loaded (KaLuaSharedText).
    bool load(const KaPath& path);
    // Hides the layouts, stops the animations, queues every object for
    // deferred deletion and closes the Lua state.
    void unload();
    // A global of the script's state: bool, double or string; empty for
    // anything else, and while no script is loaded.
    KaVariant value(const KaString& name);
    // As given to the last load, before any language fallback.
    KaPath scriptPath() const { return m_scriptPath; }

    // By exact name; null when the kind holds no such name.
    KaSpriteLayout* spriteLayout(const KaString& name) const;
    KaButtonLayout* buttonLayout(const KaString& name) const;
    // The buttons' names in the order the script made them.
    KaArray<KaString> buttonNames() const;
    KaCheckboxLayout* checkboxLayout(const KaString& name) const;
    KaListLayout* listLayout(const KaString& name) const;
    KaScrollingLayout* scrollingLayout(const KaString& name) const;
    KaClipLayout* clipLayout(const KaString& name) const;
    KaExtendedTextLayout* extendedTextLayout(const KaString& name) const;
    PositionAnimation* layoutPositionLinearAnimation(const KaString& name) const;
    AnchorAnimation* layoutAnchorLinearAnimation(const KaString& name) const;
    ColorAnimation* colorLinearAnimation(const KaString& name) const;
    RotationAnimation* rotationLinearAnimation(const KaString& name) const;
    // Text layouts first, then extended text layouts.
    KaITextLayout* textLayout(const KaString& name) const;
    // Plain layouts, buttons, sprites, texts, check boxes, lists, scrolling,
    // clip and extended text layouts, in this order. Never an animation.
    KaILayout* layout(const KaString& name) const;

    // From the end of load until unload.
    bool loaded;

private:
    KaLuaGUI(const KaLuaGUI&) = delete;
    KaLuaGUI& operator=(const KaLuaGUI&) = delete;

    friend struct KaLuaGUIBuilder;

    // The constructor functions, globals of the GUI's state only.
    static int bindLayout(lua_State* state);
    static int bindListLayout(lua_State* state);
    static int bindSpriteLayout(lua_State* state);
    static int bindButtonLayout(lua_State* state);
    static int bindCheckboxLayout(lua_State* state);
    static int bindLayoutPositionLinearAnimation(lua_State* state);
    static int bindLayoutAnchorLinearAnimation(lua_State* state);
    static int bindTextLayout(lua_State* state);
    static int bindClipLayout(lua_State* state);
    static int bindColorLinearAnimation(lua_State* state);
    static int bindRotationLinearAnimation(lua_State* state);
    static int bindScrollingLayout(lua_State* state);
    static int bindExtendedTextLayout(lua_State* state);

    // The allocator of the GUI's state: the standard one, within a budget.
    struct MemoryBudget
    {
        lua_Alloc allocate = nullptr;
        void* data = nullptr;
        size_t used = 0;
    };
    static void* allocate(void* budget, void* block, size_t oldSize, size_t newSize);

    // A layout this GUI's last load made, and the height of the tree under
    // it (0 for a layout without such children).
    struct LayoutRecord
    {
        KaLayout* layout;
        int height;
    };

    KaLuaContext context;
    KaLuaScript script;
    KaMap<KaString, KaLayout*> layouts;
    KaMap<KaString, KaListLayout*> listLayouts;
    KaMap<KaString, KaSpriteLayout*> spriteLayouts;
    KaMap<KaString, KaButtonLayout*> buttonLayouts;
    KaMap<KaString, KaCheckboxLayout*> checkboxLayouts;
    KaMap<KaString, PositionAnimation*> layoutPositionLinearAnimations;
    KaMap<KaString, AnchorAnimation*> layoutAnchorLinearAnimations;
    KaMap<KaString, KaTextLayout*> textLayouts;
    KaMap<KaString, KaScrollingLayout*> scrollingLayouts;
    KaMap<KaString, KaClipLayout*> clipLayouts;
    KaMap<KaString, ColorAnimation*> colorLinearAnimations;
    KaMap<KaString, RotationAnimation*> rotationLinearAnimations;
    KaMap<KaString, KaExtendedTextLayout*> extendedTextLayouts;
    KaPath m_scriptPath;
    // The text of the script of the last load, held until unload.
    KaLuaText m_text;
    // Every layout of the maps, by the value the script holds for it (its
    // KaObject part): what a script hands back is checked against it.
    std::unordered_map<const void*, LayoutRecord> m_layoutRecords;
    MemoryBudget m_memory;
};
