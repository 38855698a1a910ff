#include "MainMenu.h"

#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "base/GameFonts.h"
#include "base/GuiLookup.h"
#include "base/ProfileFiles.h"
#include "core/KaSaveFile.h"

namespace {

// The numbered saves a new game deletes: "0.xml" to "29.xml".
const int kNumberedSaves = 30;

} // namespace

MainMenu::MainMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background)
    : prologueMode(false), m_context(context), m_transition(transition), m_background(background)
{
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
    const bool saved = KaBackup::instance()->exists(profileFileName(m_context.currentProfileIndex(), "save.xml"));
    guiSetState(gui, "continueGameButton", saved ? KaButtonLayout::Up : KaButtonLayout::Disabled);
    if (KaITextLayout* version = guiText(gui, "versionNumber")) {
        KaString text("<section style=\"left\" /><color r=\"255\" g=\"255\" b=\"255\"/>"
                      "<font file=\"" GAME_FONT_FILE "\" size=\"16\"/>");
        text.append(m_context.versionString());
        version->setText(text);
    }
}

void MainMenu::leave()
{
    gui.unload();
}

void MainMenu::continueGame()
{
    leave();
    m_background.leave();
    if (m_context.loadInGameGui(prologueMode, false) &&
        m_context.load(prologueMode ? "prologue_save.xml" : "save.xml"))
        return;
    // A game that cannot start leaves nothing behind, and the menu stays.
    m_context.unloadInGameGui();
    enter();
}

void MainMenu::newGame()
{
    KaBackup* backup = KaBackup::instance();
    const int profile = m_context.currentProfileIndex();
    const KaString saved = profileFileName(profile, "save.xml");
    if (backup->exists(saved))
        backup->remove(saved);
    for (int n = 0; n < kNumberedSaves; ++n) {
        KaString file;
        file.format("%d.xml", n);
        const KaString numbered = profileFileName(profile, file);
        if (backup->exists(numbered))
            backup->remove(numbered);
    }
    prologueMode = false;
    m_transition.captureScreen();
    continueGame();
    m_transition.finish();
}

bool MainMenu::onNewGameButton()
{
    // No confirmation yet: the saves go at once.
    newGame();
    return false;
}

bool MainMenu::onContinueButton()
{
    prologueMode = false;
    m_transition.captureScreen();
    continueGame();
    m_transition.finish();
    return false;
}
