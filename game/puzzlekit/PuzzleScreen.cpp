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
                           bool rootIsButton)
{
    layout.setName(layoutName);
    layout.setSizeType(KaILayout::Percent);
    layout.setSize(KaVector3f32(1.0f, 1.0f, layout.userSize().z));

    KaString script;
    script.format("Puzzles/%s/%s.lua", name.c_str(), name.c_str());
    gui.load(script);
    KaLayout* root = rootIsButton ? guiButton(gui, name) : guiNode(gui, name);
    if (!root) {
        KaLog("[Puzzle] enter - %s stays closed without its root layout\n", name.c_str());
        gui.unload();
        return nullptr;
    }
    layout.addChild(root);
    return root;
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
