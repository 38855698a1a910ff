/*
 * Runs the page of four option boxes. Entering loads the script, shows the current flags on the
 * boxes and only then attaches the handlers, which from there on copy box changes into the shared
 * game options. The difficulty box can also move the permanent-help box, so its handler compares
 * with the last flag it saw. The quit button only starts a wipe; the page is left when that wipe
 * reports its end, and leaving disconnects it, unloads the widgets and writes the options file.
 */
#include "OptionsGameMenu.h"

#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "OptionsMenu.h"
#include "base/GuiLookup.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"

namespace {

typedef KaCheckboxLayout::State State;

// The boxes, in the order their handlers are attached.
const char* const kBoxes[] = {"permanentHelp", "inverseLook", "difficulty", "subtitles"};
// The staggered entrance, in its order.
const char* const kEntrance[] = {"difficulty", "subtitles", "permanentHelp", "inverseLook", "quitButton"};

// Shows a flag on a box without a handler yet: the first state, then the
// second when the flag is set.
void showFlag(const KaLuaGUI& gui, const char* name, bool flag, State unset, State set)
{
    if (KaCheckboxLayout* box = guiCheckbox(gui, name)) {
        box->setState(unset);
        if (flag)
            box->setState(set);
    }
}

} // namespace

OptionsGameMenu::OptionsGameMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background,
                                 OptionsMenu& options)
    : lastDifficulty(false), m_context(context), m_transition(transition), m_background(background),
      m_options(options)
{
}

OptionsGameMenu::~OptionsGameMenu()
{
}

bool OptionsGameMenu::isActive(State state)
{
    // Roll-over counts as ticked, so moving the pointer over a ticked box writes the value its
    // flag already has.
    return state == KaCheckboxLayout::Active || state == KaCheckboxLayout::ActiveDisabled ||
           state == KaCheckboxLayout::ActiveRollOver;
}

State OptionsGameMenu::permanentHelpWhenCleared(const KaString& platform)
{
    if (platform == "iPhone" || platform == "iPad")
        return KaCheckboxLayout::Active;
    if (platform == "PC" || platform == "MacOSX")
        return KaCheckboxLayout::Unactive;
    // NoState makes setPermanentHelpBox return before it looks up the box, which then keeps
    // whatever it shows.
    return KaCheckboxLayout::NoState;
}

void OptionsGameMenu::enter(int mode)
{
    KaLog("[OptionsGameMenu] enter\n");
    gui.load("GUI/OptionsGameMenu.lua");
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "optionsGame"))
        m_background.addChild(root);
    m_context.playMusic(guiString(gui, "musicPath"), -1, 1.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &OptionsGameMenu::onQuitButton, 0.0f);
    m_visit.add(m_transition.onTransitionAnimFinished, this, &OptionsGameMenu::onTransitionAnimFinished, 0.0f);

    const GameOptions& options = m_context.options();
    lastDifficulty = options.difficulty;
    // The last two arguments are the box states for a cleared and for a set flag, so the swapped
    // pairs are the inverted boxes: inverseLook false shows Active, true ends at Unactive.
    showFlag(gui, "permanentHelp", options.markers, KaCheckboxLayout::Unactive, KaCheckboxLayout::Active);
    showFlag(gui, "inverseLook", options.inverseLook, KaCheckboxLayout::Active, KaCheckboxLayout::Unactive);
    showFlag(gui, "difficulty", options.difficulty, KaCheckboxLayout::Active, KaCheckboxLayout::Unactive);
    showFlag(gui, "subtitles", options.subtitles, KaCheckboxLayout::Unactive, KaCheckboxLayout::Active);

    bool (OptionsGameMenu::*const handlers[])(State) = {
        &OptionsGameMenu::onPermanentHelpChanged, &OptionsGameMenu::onInverseLookChanged,
        &OptionsGameMenu::onDifficultyChanged, &OptionsGameMenu::onSubtitlesChanged};
    // The handlers run parallel to kBoxes: a box added there needs its handler at the same index
    // here, and a higher count.
    for (int i = 0; i < 4; ++i)
        if (KaCheckboxLayout* box = guiCheckbox(gui, kBoxes[i]))
            box->onStateChanged.add(this, handlers[i], 0.0f);

    // In other modes the boxes stay where the script puts them. The end handler is connected
    // before the chain plays, and the chain plays once its widgets are queued.
    if (mode == 2) {
        m_entrance.add(m_transition.onTranslationsFinished, this, &OptionsGameMenu::onTranslationsFinished, 0.0f);
        for (const char* name : kEntrance)
            if (KaILayout* widget = guiLayout(gui, name))
                m_transition.addTranslation("enter", widget, 0, 300.0f, 100.0f);
        m_transition.playChain();
    }
}

void OptionsGameMenu::leave()
{
    m_visit.clear();
    // A chain of the staggered entrance may still be under way.
    m_entrance.clear();
    gui.unload();
    m_context.writeOptions("options.xml");
    KaLog("[OptionsGameMenu] leave\n");
}

bool OptionsGameMenu::onTransitionAnimFinished(KaString name)
{
    KaLog("[OptionsGameMenu] onTransitionAnimFinished\n");
    if (name == "back") {
        leave();
        m_options.enter(1);
    }
    return false;
}

bool OptionsGameMenu::onQuitButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    m_transition.start("back");
    return false;
}

bool OptionsGameMenu::onPermanentHelpChanged(State state)
{
    GameOptions& options = m_context.options();
    // Exactly one of the two flags is on after a change: a ticked box gives markers true and
    // contextualCursor false, a cleared one the reverse.
    options.markers = isActive(state);
    options.contextualCursor = !options.markers;
    return false;
}

bool OptionsGameMenu::onInverseLookChanged(State state)
{
    m_context.options().inverseLook = !isActive(state);
    return false;
}

bool OptionsGameMenu::onSubtitlesChanged(State state)
{
    m_context.options().subtitles = isActive(state);
    return false;
}

bool OptionsGameMenu::onDifficultyChanged(State state)
{
    GameOptions& options = m_context.options();
    options.difficulty = !isActive(state);
    // Example: ticking the box while difficulty is true makes it false, which differs from
    // lastDifficulty, so the help box is ticked too. A following ActiveRollOver gives false again,
    // equal to lastDifficulty, and the help box keeps what the player may have set meanwhile.
    if (options.difficulty != lastDifficulty) {
        if (state == KaCheckboxLayout::Active || state == KaCheckboxLayout::ActiveRollOver)
            setPermanentHelpBox(KaCheckboxLayout::Active);
        else if (state == KaCheckboxLayout::Unactive || state == KaCheckboxLayout::UnactiveRollOver)
            setPermanentHelpBox(permanentHelpWhenCleared(KaCore::instance()->getTag("platform")));
    }
    lastDifficulty = options.difficulty;
    return false;
}

void OptionsGameMenu::setPermanentHelpBox(State state)
{
    if (state == KaCheckboxLayout::NoState)
        return;
    if (KaCheckboxLayout* box = guiCheckbox(gui, "permanentHelp"))
        box->setState(state);
}

bool OptionsGameMenu::onTranslationsFinished(KaString name)
{
    // Whichever chain ended, the connection goes, so this runs at most once per staggered
    // entrance. The entrance's own name, "enter", leaves the page up.
    m_entrance.clear();
    if (name == "leave") {
        leave();
        m_options.enter(2);
    }
    return false;
}
