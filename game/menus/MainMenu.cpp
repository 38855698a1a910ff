/*
 * Runs the main menu as a set of button handlers that lead to other screens in two ways. Continue
 * and new game cross-fade at once: captureScreen takes the picture, continueGame swaps the
 * screens, finish fades the picture out. The remaining page changes start a named wipe, and
 * onTransitionAnimFinished acts on that name once the curtain has closed. prologueMode is set by a
 * handler and read later by continueGame, so it has to be right before either path gets there.
 */
#include "MainMenu.h"

#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "MenuPages.h"
#include "base/GameFonts.h"
#include "base/GuiLookup.h"
#include "base/ProfileFiles.h"
#include "core/KaSaveFile.h"
#include "foundation/KaLog.h"
#include "ui/KaMainWindow.h"

// The pop-ups take the context parameter rather than m_context, because they are declared earlier
// and so are built before that reference is bound. Their yes signals are connected here, once,
// since the pop-ups live as long as the menu; the page's own buttons are connected on each enter,
// after the GUI is loaded.
MainMenu::MainMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background)
    : newGameConfirm(context), quitConfirm(context), prologueMode(false), m_context(context),
      m_transition(transition), m_background(background)
{
    newGameConfirm.onYes.add(this, &MainMenu::newGame, 0.0f);
    quitConfirm.onYes.add(this, &MainMenu::onQuitConfirmed, 0.0f);
}

MainMenu::~MainMenu()
{
}

void MainMenu::enter()
{
    gui.load("GUI/MainMenu.lua");
    m_background.enter(true);
    if (KaLayout* menu = guiNode(gui, "menu"))
        m_background.addChild(menu);
    m_context.playMusic(guiString(gui, "musicPath"), -1, 1.0f);
    if (KaButtonLayout* button = guiButton(gui, "newGameButton"))
        button->onValidatedSignal.add(this, &MainMenu::onNewGameButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "continueGameButton"))
        button->onValidatedSignal.add(this, &MainMenu::onContinueButton, 0.0f);
    // Only "save.xml" of the active profile counts here: numbered saves alone leave the continue
    // button disabled.
    const bool saved = KaBackup::instance()->exists(profileFileName(m_context.currentProfileIndex(), "save.xml"));
    guiSetState(gui, "continueGameButton", saved ? KaButtonLayout::Up : KaButtonLayout::Disabled);
    if (KaITextLayout* version = guiText(gui, "versionNumber")) {
        KaString text("<section style=\"left\" /><color r=\"255\" g=\"255\" b=\"255\"/>"
                      "<font file=\"" GAME_FONT_FILE "\" size=\"16\"/>");
        text.append(m_context.versionString());
        version->setText(text);
    }
    if (KaButtonLayout* button = guiButton(gui, "loadGameButton"))
        button->onValidatedSignal.add(this, &MainMenu::onLoadGameButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "optionsButton"))
        button->onValidatedSignal.add(this, &MainMenu::onOptionsButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &MainMenu::onQuitButton, 0.0f);
    newGameConfirm.load("GUI/ConfirmNewGame.lua");
    // Both pop-ups are loaded ahead with enter(false); the button handlers call enter(true) when
    // the question is to be asked.
    newGameConfirm.enter(false);
    quitConfirm.load("GUI/ConfirmQuit.lua");
    quitConfirm.enter(false);
    // The prologue and help buttons are optional.
    if (KaButtonLayout* button = gui.buttonLayout("prologueButton"))
        button->onValidatedSignal.add(this, &MainMenu::onPrologueButton, 0.0f);
    if (KaButtonLayout* button = gui.buttonLayout("helpButton"))
        button->onValidatedSignal.add(this, &MainMenu::onHelpButton, 0.0f);
    // Once, however often the menu is entered.
    m_visit.clear();
    // Other pages listen to this same signal, so leave must drop the connection: a menu that had
    // gone would otherwise still react to a wipe started elsewhere.
    m_visit.add(m_transition.onTransitionAnimFinished, this, &MainMenu::onTransitionAnimFinished, 0.0f);
    bindProfileCorner(gui, this, &MainMenu::onProfilButton, m_context.currentProfileIndex());
}

void MainMenu::leave()
{
    gui.unload();
    newGameConfirm.gui.unload();
    quitConfirm.gui.unload();
    m_visit.clear();
}

void MainMenu::continueGame()
{
    // The page goes before the background its node hangs under. If the start fails, enter loads
    // the page and the background again, so the caller need not check for it.
    leave();
    m_background.leave();
    if (!startGame(m_context, prologueMode, prologueMode ? "prologue_save.xml" : "save.xml", "MainMenu"))
        enter();
}

bool MainMenu::newGame()
{
    // With "save.xml" gone, the continueGame below finds nothing to resume. prologueMode must be
    // reset too, as an earlier prologue may have left it true and "prologue_save.xml" would be
    // used.
    removeGameSaves(m_context.currentProfileIndex());
    prologueMode = false;
    m_transition.captureScreen();
    continueGame();
    m_transition.finish();
    return false;
}

bool MainMenu::onNewGameButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    if (KaBackup::instance()->exists(profileFileName(m_context.currentProfileIndex(), "save.xml")))
        newGameConfirm.enter(true);
    else
        newGame();
    return false;
}

bool MainMenu::onContinueButton()
{
    if (m_transition.isWiping())
        return false;
    prologueMode = false;
    // The picture has to be taken before continueGame unloads the menu. finish then uncovers
    // whatever stands beneath: the game, or the menu again after a failed start.
    m_transition.captureScreen();
    continueGame();
    m_transition.finish();
    return false;
}

bool MainMenu::onQuitButton()
{
    quitConfirm.enter(true);
    return false;
}

bool MainMenu::onQuitConfirmed()
{
    KaMainWindow::instance()->quitRequested = true;
    return false;
}

bool MainMenu::onPrologueButton()
{
    if (m_transition.isWiping())
        return false;
    if (KaBackup::instance()->exists(profileFileName(m_context.currentProfileIndex(), "prologue_save.xml"))) {
        m_transition.start("restartPrologue");
    } else {
        // The flag waits through the wipe: continueGame reads it when "newPrologue" is reported.
        // The other branch leads to the prologue page and leaves the flag alone.
        prologueMode = true;
        m_transition.start("newPrologue");
    }
    return false;
}

bool MainMenu::onLoadGameButton()
{
    return wipeTo("loadGame");
}

bool MainMenu::onOptionsButton()
{
    return wipeTo("options");
}

bool MainMenu::onProfilButton()
{
    return wipeTo("profil");
}

bool MainMenu::onHelpButton()
{
    return wipeTo("howTo");
}

// The target must be one of the names onTransitionAnimFinished compares; with another, the curtain
// would close and open again over the same menu.
bool MainMenu::wipeTo(const char* target)
{
    if (!m_transition.isWiping())
        m_transition.start(target);
    return false;
}

bool MainMenu::onTransitionAnimFinished(KaString name)
{
    if (name == "options") {
        leave();
        m_context.showOptionsPage();
    } else if (name == "loadGame") {
        leave();
        m_context.showLoadingPage();
    } else if (name == "continueGame" || name == "newPrologue") {
        // No leave here, unlike the other branches, because continueGame does it itself.
        continueGame();
    } else if (name == "restartPrologue") {
        leave();
        m_context.showProloguePage();
    } else if (name == "profil") {
        leave();
        m_context.showProfilePage();
    } else if (name == "howTo") {
        leave();
        // Without its pages the menu stays.
        if (!m_context.showHowTo())
            enter();
    }
    // Any other name belongs to another page.
    return false;
}
