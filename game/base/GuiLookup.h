#pragma once
// Checked lookups in a screen's Lua GUI. The GUI scripts are data: a widget
// or value the code needs and the script lacks is logged by name once (per
// script and name, for the whole run) and the caller skips what it would
// have done with it.
#include "ui/KaLuaGUI.h"

KaILayout* guiLayout(const KaLuaGUI& gui, const KaString& name);
// The layout's node side, for adding it to a parent.
KaLayout* guiNode(const KaLuaGUI& gui, const KaString& name);
KaButtonLayout* guiButton(const KaLuaGUI& gui, const KaString& name);
KaSpriteLayout* guiSprite(const KaLuaGUI& gui, const KaString& name);
KaCheckboxLayout* guiCheckbox(const KaLuaGUI& gui, const KaString& name);
KaITextLayout* guiText(const KaLuaGUI& gui, const KaString& name);
KaLuaGUI::AnchorAnimation* guiAnchorAnimation(const KaLuaGUI& gui, const KaString& name);
KaLuaGUI::PositionAnimation* guiPositionAnimation(const KaLuaGUI& gui, const KaString& name);
KaLuaGUI::RotationAnimation* guiRotationAnimation(const KaLuaGUI& gui, const KaString& name);
KaLuaGUI::ColorAnimation* guiColorAnimation(const KaLuaGUI& gui, const KaString& name);
// A global of the script as text; empty (and logged once) when it is not a
// string.
KaString guiString(KaLuaGUI& gui, const KaString& name);

// Shows or hides the widget when the script has it.
void guiSetVisible(const KaLuaGUI& gui, const KaString& name, bool visible);
// Sets the button's state when the script has it.
void guiSetState(const KaLuaGUI& gui, const KaString& name, KaButtonLayout::State state);

// The numbered widgets of a GUI: ("slot", 3) gives "slot3".
KaString numberedName(const char* stem, int n);
// A slot of a paged grid: (1, 4) gives "page1Slot4".
KaString pageSlotName(int page, int slot);
