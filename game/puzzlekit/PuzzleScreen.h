#pragma once
// The steps every screen a warp script opens shares with the puzzles, for
// the tools that are not full puzzles (no time record, no skip, no victory):
// the puzzles' cursor, the panorama's markers hidden and given back, the
// layout framed over its parent, the GUI script loaded, its root laid in;
// and the call back into the warp script.
#include "base/GameContext.h"
#include "core/KaVariant.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"

// The cursor of every puzzle screen.
inline constexpr const char* kPuzzleCursor = "2D/arrow6.png";

// The current panorama's markers hidden; false (nothing done) when no
// panorama is loaded.
bool hidePuzzleMarkers(GameContext& context);
// The current panorama's markers back as the markers option wants them,
// with those every player must see; nothing when no panorama is loaded.
void showPuzzleMarkers(GameContext& context);

// The layout takes layoutName (the whole of its parent, its z kept), gui
// loads "Puzzles/<name>/<name>.lua" and the root named rootName (empty:
// name), looked up among the buttons or by the generic lookup, becomes the
// layout's child. Without the root: logged, gui unloaded, null.
KaLayout* openPuzzleScreen(KaLayout& layout, KaLuaGUI& gui, const KaString& name, const KaString& layoutName,
                           bool rootIsButton, const KaString& rootName = KaString());
// A letterboxed root gets the backdrop, dark, first under it and wider than
// any window: beyond the box the room and its markers would show, and a
// marker there looks clickable and is not. The backdrop is the screen's
// own, moved to each visit's root; a root that is not letterboxed gets
// nothing.
void darkenBeyondBox(KaSpriteLayout& backdrop, KaLayout& root);

// The warp script's function of that name, without arguments, in a
// coroutine of its own; nothing while the game has no script state.
void callWarpScript(GameContext& context, const KaString& function);
// The same with one argument, and with two.
void callWarpScript(GameContext& context, const KaString& function, const KaVariant& argument);
void callWarpScript(GameContext& context, const KaString& function, const KaVariant& argument1,
                    const KaVariant& argument2);
// The warp script's Boolean global of that name; false when it is missing,
// is no Boolean or the game has no script state.
bool warpScriptFlag(GameContext& context, const KaString& name);

// The line of that id in the dialog box with its voice "<id>.ogg", and no
// character, picture or frames.
void sayPuzzleLine(GameContext& context, const KaString& id);

// Whether the platform tag's value is one where the pointer is dragged and
// clicked ("PC", "MacOSX", "iPad"), rather than tapped.
bool isClickPlatform(const KaString& platform);
