#include "PuzzleScreen.h"

#include "base/GuiLookup.h"
#include "core/KaLua.h"
#include "foundation/KaLog.h"
#include "warp/KaGlobalWarp3.h"

bool hidePuzzleMarkers(GameContext& context)
{
    KaGlobalWarp3& warps = context.globalWarp();
    if (!warps.currentWarp())
        return false;
    warps.setMarkersVisible(false);
    return true;
}

void showPuzzleMarkers(GameContext& context)
{
    KaGlobalWarp3& warps = context.globalWarp();
    if (!warps.currentWarp())
        return;
    warps.setMarkersVisible(context.options().markers);
    warps.showMarkers();
}

KaLayout* openPuzzleScreen(KaLayout& layout, KaLuaGUI& gui, const KaString& name, const KaString& layoutName,
                           bool rootIsButton, const KaString& rootName)
{
    layout.setName(layoutName);
    layout.setSizeType(KaILayout::Percent);
    layout.setSize(KaVector3f32(1.0f, 1.0f, layout.userSize().z));

    KaString script;
    script.format("Puzzles/%s/%s.lua", name.c_str(), name.c_str());
    gui.load(script);
    const KaString rootLookup = rootName.isEmpty() ? name : rootName;
    KaLayout* root = rootIsButton ? guiButton(gui, rootLookup) : guiNode(gui, rootLookup);
    if (!root) {
        KaLog("[Puzzle] enter - %s stays closed without its root layout\n", name.c_str());
        gui.unload();
        return nullptr;
    }
    layout.addChild(root);
    return root;
}

void darkenBeyondBox(KaSpriteLayout& backdrop, KaLayout& root)
{
    if (root.ratioMode() != KaILayout::LetterBox)
        return;
    if (!backdrop.load(KaPath("2D/Dialogs/blackScreen.png"))) {
        KaLog("[Puzzle] enter - %s keeps its edges open without 2D/Dialogs/blackScreen.png\n", root.name().c_str());
        return;
    }
    backdrop.setName("letterbox");
    backdrop.setSizeType(KaILayout::Percent);
    // The box spans the window one way: 1.4 of it covers the other on any
    // shape the options allow, 4:3 to 16:9.
    backdrop.setSize(KaVector3f32(1.4f, 1.4f, 1.0f));
    // Taken from the last visit's root, which may still wait for deletion.
    root.addChildBefore(&backdrop, root.childCount() > 0 ? root.child(0) : nullptr);
}

void callWarpScript(GameContext& context, const KaString& function)
{
    KaLuaScript& script = context.warpScript();
    if (script.context())
        script.execute(function);
}

void callWarpScript(GameContext& context, const KaString& function, const KaVariant& argument1,
                    const KaVariant& argument2)
{
    KaLuaScript& script = context.warpScript();
    if (script.context())
        script.execute(function, argument1, argument2);
}

void callWarpScript(GameContext& context, const KaString& function, const KaVariant& argument)
{
    KaLuaScript& script = context.warpScript();
    if (script.context())
        script.execute(function, argument);
}

bool warpScriptFlag(GameContext& context, const KaString& name)
{
    const KaLuaContext* script = context.warpScript().context();
    bool value = false;
    if (script && script->isValid() && !script->getGlobalBool(name, value))
        value = false;
    return value;
}

bool isClickPlatform(const KaString& platform)
{
    return platform == "PC" || platform == "MacOSX" || platform == "iPad";
}

void sayPuzzleLine(GameContext& context, const KaString& id)
{
    context.launchDialog(id, id + ".ogg", 0, KaString(), KaString(), KaString(), false);
}
