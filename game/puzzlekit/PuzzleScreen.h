#pragma once
// The steps every screen a warp script opens shares with the puzzles, for
// the tools that are not full puzzles (no time record, no skip, no victory):
// the layout framed over its parent, the GUI script loaded, its root laid
// in; and the call back into the warp script.
#include "base/GameContext.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

// The layout takes layoutName (the whole of its parent, its z kept), gui
// loads "Puzzles/<name>/<name>.lua" and the root named name, looked up
// among the buttons or by the generic lookup, becomes the layout's child.
// Without the root: logged, gui unloaded, null.
KaLayout* openPuzzleScreen(KaLayout& layout, KaLuaGUI& gui, const KaString& name, const KaString& layoutName,
                           bool rootIsButton);

// The warp script's function of that name, without arguments, in a
// coroutine of its own; nothing while the game has no script state.
void callWarpScript(GameContext& context, const KaString& function);
