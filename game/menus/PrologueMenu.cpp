#include "PrologueMenu.h"

#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "base/ProfileFiles.h"
#include "core/KaSaveFile.h"
#include "MenuPages.h"

PrologueMenu::PrologueMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background)
    : m_context(context), m_transition(transition), m_background(background)
{
}

PrologueMenu::~PrologueMenu()
{
}

void PrologueMenu::enter()
{
    gui.load("GUI/PrologueMenu.lua");
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "prologueMenu"))
        m_background.addChild(root);
    bindProfileCorner(gui, this, &PrologueMenu::onProfilButton, m_context.currentProfileIndex());
    if (KaButtonLayout* button = guiButton(gui, "continueButton"))
        button->onValidatedSignal.add(this, &PrologueMenu::onContinueButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "restartButton"))
        button->onValidatedSignal.add(this, &PrologueMenu::onRestartButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &PrologueMenu::onQuitButton, 0.0f);
    m_visit.add(m_transition.onTransitionAnimFinished, this, &PrologueMenu::onTransitionAnimFinished, 0.0f);
}

void PrologueMenu::leave()
{
    m_visit.clear();
    gui.unload();
}

bool PrologueMenu::onProfilButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    m_transition.start("profil");
    return false;
}

bool PrologueMenu::onQuitButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    m_transition.start("back");
    return false;
}

bool PrologueMenu::onContinueButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    m_transition.captureScreen();
    leave();
    m_background.leave();
    if (!startGame(m_context, true, "prologue_save.xml", "PrologueMenu"))
        enter();
    m_transition.finish();
    return false;
}

bool PrologueMenu::onRestartButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    // Without its save the prologue starts at its first warp.
    const KaString saved = profileFileName(m_context.currentProfileIndex(), "prologue_save.xml");
    if (KaBackup::instance()->exists(saved))
        KaBackup::instance()->remove(saved);
    return onContinueButton();
}

bool PrologueMenu::onTransitionAnimFinished(KaString name)
{
    if (name == "back") {
        leave();
        m_context.showMainMenu();
    } else if (name == "profil") {
        leave();
        m_context.showProfilePage();
    }
    return false;
}
