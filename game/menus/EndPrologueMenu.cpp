/*
 * Offers the ways on from a finished prologue, and awards the score trophy on entry. The buttons
 * leave through one of two paths, play() for a game and toMenu() for a menu page. Both take a
 * picture of the screen, close the page, open what follows and then finish the transition, in that
 * order.
 */
#include "EndPrologueMenu.h"

#include "MenuPages.h"
#include "base/ProfileFiles.h"
#include "core/KaSaveFile.h"
#include "foundation/KaLog.h"

namespace {

void removeIfExists(const KaString& name)
{
    KaBackup* backup = KaBackup::instance();
    if (backup->exists(name))
        backup->remove(name);
}

} // namespace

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
    const int profile = m_context.currentProfileIndex();
    bindProfileCorner(gui, this, &EndPrologueMenu::onProfilButton, profile);

    // The save decides which of the two buttons shows, never both: without "save.xml" the player
    // can only begin, with it only continue.
    const bool saved = KaBackup::instance()->exists(profileFileName(profile, "save.xml"));
    guiSetVisible(gui, "newGameButton", !saved);
    guiSetVisible(gui, "continueButton", saved);
    if (KaButtonLayout* button = guiButton(gui, "newGameButton"))
        button->onValidatedSignal.add(this, &EndPrologueMenu::onNewGameButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "continueButton"))
        button->onValidatedSignal.add(this, &EndPrologueMenu::onContinueButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "restartButton"))
        button->onValidatedSignal.add(this, &EndPrologueMenu::onRestartButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &EndPrologueMenu::onQuitButton, 0.0f);

    // The sum counts, not either score alone: 180 and 120 make 300 and win, 180 and 119 do not.
    const ProfileSummary summary = m_context.profileSummary(profile);
    if (summary.bestScore + summary.prologueBestScore >= kScoreTrophyPoints)
        m_context.winProfileTrophy(kScoreTrophy);
}

void EndPrologueMenu::leave()
{
    m_context.releaseTrophies();
    gui.unload();
}

void EndPrologueMenu::play(bool prologue, bool keepCombinations, const char* saveFile)
{
    // Captured while the page is still up, since leave() takes away what the picture must show. A
    // failed start rebuilds the page through enter(), and the transition is finished in either
    // case.
    m_context.captureScreen();
    leave();
    if (!startGame(m_context, prologue, keepCombinations, saveFile, "EndPrologueMenu"))
        enter();
    m_context.finishTransition();
}

// The destination comes as a pointer to a GameContext method, so both menu exits share this order.
// It is called after leave(), when this page's GUI has been let go.
void EndPrologueMenu::toMenu(void (GameContext::*show)())
{
    // The cursor stays out of the picture that fades out.
    KaSpriteLayout& cursor = m_context.mouseCursor();
    cursor.setVisible(false);
    m_context.captureScreen();
    cursor.setVisible(true);
    leave();
    (m_context.*show)();
    m_context.finishTransition();
}

bool EndPrologueMenu::onNewGameButton()
{
    KaLog("EndPrologueMenu::onNewGameButton\n");
    // The saves must go before the shared path runs, as onContinueButton() itself starts from
    // "save.xml" whether or not one was there.
    removeGameSaves(m_context.currentProfileIndex());
    return onContinueButton();
}

bool EndPrologueMenu::onContinueButton()
{
    KaLog("EndPrologueMenu::onContinueButton\n");
    // The medicine combinations found in the prologue carry over.
    play(false, true, "save.xml");
    return false;
}

bool EndPrologueMenu::onRestartButton()
{
    // Without its save the prologue starts at its first warp.
    removeIfExists(profileFileName(m_context.currentProfileIndex(), "prologue_save.xml"));
    play(true, false, "prologue_save.xml");
    return false;
}

bool EndPrologueMenu::onProfilButton()
{
    toMenu(&GameContext::showProfilePage);
    return false;
}

bool EndPrologueMenu::onQuitButton()
{
    toMenu(&GameContext::showMainMenu);
    return false;
}
