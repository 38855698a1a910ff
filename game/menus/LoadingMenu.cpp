#include "LoadingMenu.h"

#include "GlobalMenu.h"
#include "base/GuiLookup.h"

LoadingMenu::LoadingMenu(GameContext& context, GlobalMenu& background) : m_context(context), m_background(background)
{
}

LoadingMenu::~LoadingMenu()
{
}

void LoadingMenu::enter()
{
    gui.load("GUI/LoadingMenu.lua");
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "menu"))
        m_background.addChild(root);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &LoadingMenu::onQuitButton, 0.0f);
}

void LoadingMenu::leave()
{
    gui.unload();
}

bool LoadingMenu::onQuitButton()
{
    // The cursor stays out of the picture that fades out.
    KaSpriteLayout& cursor = m_context.mouseCursor();
    cursor.setVisible(false);
    m_context.captureScreen();
    cursor.setVisible(true);
    leave();
    m_context.showMainMenu();
    m_context.finishTransition();
    return false;
}
