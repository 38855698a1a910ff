#include "PuzzleScreen.h"

#include "base/GuiLookup.h"
#include "core/KaLua.h"
#include "foundation/KaLog.h"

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
