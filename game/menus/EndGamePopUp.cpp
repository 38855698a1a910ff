#include "EndGamePopUp.h"

#include "base/GuiLookup.h"

EndGamePopUp::EndGamePopUp(GameContext& context) : m_context(context)
{
}

EndGamePopUp::~EndGamePopUp()
{
}

void EndGamePopUp::enter()
{
    gui.load("GUI/EndGamePopUp.lua");
    if (KaLayout* root = guiNode(gui, "endGamePopUp"))
        m_context.orientationLayout().addChildBefore(root, &m_context.rotationAnim());
}
