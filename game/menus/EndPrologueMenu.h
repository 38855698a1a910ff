#pragma once
// The page shown when the player finishes the prologue. Here it only comes
// up over the screens, beneath the orientation planks; its buttons are not
// bound yet.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class EndPrologueMenu
{
public:
    explicit EndPrologueMenu(GameContext& context);
    ~EndPrologueMenu();

    // Builds "GUI/EndPrologueMenu.lua" and shows its "endPrologueMenu".
    void enter();

    KaLuaGUI gui;

private:
    EndPrologueMenu(const EndPrologueMenu&) = delete;
    EndPrologueMenu& operator=(const EndPrologueMenu&) = delete;

    GameContext& m_context;
};
