#include "OptionsMenu.h"

#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"

OptionsMenu::OptionsMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background)
    : m_context(context), m_transition(transition), m_background(background)
{
}

OptionsMenu::~OptionsMenu()
{
}

void OptionsMenu::enter(int /*mode*/)
{
    KaLog("[OptionsMenu] enter\n");
    gui.load("GUI/OptionsMenu.lua");
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "options"))
        m_background.addChild(root);
    m_context.playMusic(guiString(gui, "musicPath"), -1, 1.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &OptionsMenu::onQuitButton, 0.0f);
    m_transition.onTransitionAnimFinished.add(this, &OptionsMenu::onTransitionAnimFinished, 0.0f);
}

void OptionsMenu::leave()
{
    m_transition.onTransitionAnimFinished.remove(this, &OptionsMenu::onTransitionAnimFinished);
    gui.unload();
    KaLog("[OptionsMenu] leave\n");
}

bool OptionsMenu::onQuitButton()
{
    m_transition.start("main");
    return false;
}

bool OptionsMenu::onTransitionAnimFinished(KaString name)
{
    KaLog("[OptionsMenu] onTransitionAnimFinished\n");
    if (name == "main") {
        leave();
        m_context.showMainMenu();
    }
    return false;
}
