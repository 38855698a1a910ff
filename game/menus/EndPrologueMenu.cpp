#include "EndPrologueMenu.h"

#include "base/GuiLookup.h"

EndPrologueMenu::EndPrologueMenu(GameContext& context) : m_context(context)
{
}

EndPrologueMenu::~EndPrologueMenu()
{
}

void EndPrologueMenu::enter()
{
    gui.load("GUI/EndPrologueMenu.lua");
    // Not under the menu background: straight among the screens.
    if (KaLayout* root = guiNode(gui, "endPrologueMenu"))
        m_context.orientationLayout().addChildBefore(root, &m_context.rotationAnim());
}
