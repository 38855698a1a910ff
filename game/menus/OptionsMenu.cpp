/*
 * Runs the options page and hands control to the pages behind its buttons. Three of the buttons
 * only start a named wipe and leave the page up; the switch happens in onTransitionAnimFinished,
 * which picks the next page by that name. The credits button switches at once, under a cross-fade
 * from a captured picture. Either way leave comes before the next page is entered, so this page's
 * connections and widgets are gone by then.
 */
#include "OptionsMenu.h"

#include "Credits.h"
#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "OptionsAudioMenu.h"
#include "OptionsGameMenu.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "ui/KaSpriteLayout.h"

namespace {

// Lets enter attach the buttons in one loop. A button the script lacks is skipped, and a new one
// needs a row in kButtons and its handler.
struct Binding
{
    const char* button;
    bool (OptionsMenu::*handler)();
};
const Binding kButtons[] = {
    {"quitButton", &OptionsMenu::onQuitButton},
    {"creditsButton", &OptionsMenu::onCreditsButton},
    {"generalOptionsButton", &OptionsMenu::onGeneralOptionsButton},
    {"audioOptionsButton", &OptionsMenu::onAudioOptionsButton},
};

// The staggered entrance, in its order.
const char* const kEntrance[] = {"audioOptionsButton", "generalOptionsButton", "creditsButton", "quitButton"};

} // namespace

OptionsMenu::OptionsMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background,
                         OptionsGameMenu& gameOptions, OptionsAudioMenu& audioOptions, Credits& credits)
    : m_context(context), m_transition(transition), m_background(background), m_gameOptions(gameOptions),
      m_audioOptions(audioOptions), m_credits(credits)
{
}

OptionsMenu::~OptionsMenu()
{
}

void OptionsMenu::enter(int mode)
{
    KaLog("[OptionsMenu] enter\n");
    gui.load("GUI/OptionsMenu.lua");
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "options"))
        m_background.addChild(root);
    m_context.playMusic(guiString(gui, "musicPath"), -1, 1.0f);
    for (const Binding& binding : kButtons)
        if (KaButtonLayout* button = guiButton(gui, binding.button))
            button->onValidatedSignal.add(this, binding.handler, 0.0f);
    m_visit.add(m_transition.onTransitionAnimFinished, this, &OptionsMenu::onTransitionAnimFinished, 0.0f);

    // Any mode other than 2 leaves the buttons where the script puts them. The end handler is
    // connected before the chain plays, and the chain plays once its widgets are queued.
    if (mode == 2) {
        m_entrance.add(m_transition.onTranslationsFinished, this, &OptionsMenu::onTranslationsFinished, 0.0f);
        for (const char* name : kEntrance)
            if (KaILayout* widget = guiLayout(gui, name))
                m_transition.addTranslation("enter", widget, 2, 300.0f, 100.0f);
        m_transition.playChain();
    }
}

void OptionsMenu::leave()
{
    m_visit.clear();
    // A chain of the staggered entrance may still be under way.
    m_entrance.clear();
    gui.unload();
    KaLog("[OptionsMenu] leave\n");
}

bool OptionsMenu::onGeneralOptionsButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    // The name must match a branch of onTransitionAnimFinished, or the wipe would end with this
    // page still up.
    m_transition.start("general");
    return false;
}

bool OptionsMenu::onAudioOptionsButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    m_transition.start("audio");
    return false;
}

bool OptionsMenu::onQuitButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    m_transition.start("main");
    return false;
}

bool OptionsMenu::onCreditsButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    // The pointer stays out of the picture the fade starts from.
    KaSpriteLayout& cursor = m_context.mouseCursor();
    cursor.setVisible(false);
    // The picture has to be taken while the page is still loaded, since leave unloads it. The
    // transition is finished only after the credits are entered, so the fade has a new page to
    // lead to.
    m_context.captureScreen();
    cursor.setVisible(true);
    leave();
    m_credits.enter();
    m_context.finishTransition();
    return false;
}

bool OptionsMenu::onTransitionAnimFinished(KaString name)
{
    KaLog("[OptionsMenu] onTransitionAnimFinished\n");
    if (name == "main") {
        leave();
        m_context.showMainMenu();
    } else if (name == "audio") {
        leave();
        m_audioOptions.enter(1);
    } else if (name == "general") {
        leave();
        m_gameOptions.enter(1);
    }
    return false;
}

bool OptionsMenu::onTranslationsFinished(KaString name)
{
    // The first chain to end drops the connection. With the entrance's own name, "enter", neither
    // branch below is taken and the page stays.
    m_entrance.clear();
    if (name == "generalOptions") {
        leave();
        m_gameOptions.enter(2);
    } else if (name == "audioOptions") {
        leave();
        m_audioOptions.enter(2);
    }
    return false;
}
