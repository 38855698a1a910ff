/*
 * Lets the player choose a profile and make it the active one. The page keeps two indices apart:
 * selectedProfile, which follows the button presses, and the context's current index, which the
 * page changes on validation; refresh derives the widgets from the pair. Validation switches the
 * profile, reads its options and starts a wipe whose name records whether the profile already has
 * an options file. The end of that wipe leaves the page for the main menu or, for a new profile,
 * sets defaults and tries the difficulty question first.
 */
#include "ProfileMenu.h"

#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "base/GuiLookup.h"
#include "base/ProfileFiles.h"
#include "core/KaCore.h"
#include "core/KaSaveFile.h"
#include "ui/KaITextLayout.h"

namespace {

const int kProfiles = 5;
// As many as a template may hold of each placeholder.
const int kMaxReplacements = 999;

// The format must hold exactly one integer placeholder, as n is the only argument:
// "profile%dButton" with 2 gives "profile2Button".
KaString numbered(const char* format, int n)
{
    KaString s;
    s.format(format, n);
    return s;
}

} // namespace

ProfileMenu::ProfileMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background)
    : selectedProfile(-1), m_context(context), m_transition(transition), m_background(background)
{
}

ProfileMenu::~ProfileMenu()
{
}

void ProfileMenu::enter()
{
    selectedProfile = m_context.currentProfileIndex();
    gui.load("GUI/ProfileMenu.lua");
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "profileMenu"))
        m_background.addChild(root);

    // A profile is chosen as soon as its button goes down.
    for (int i = 0; i < kProfiles; ++i)
        if (KaButtonLayout* button = guiButton(gui, numbered("profile%dButton", i)))
            button->onDownSignal.add(this, &ProfileMenu::select, i, 0.0f);
    // This button and the next both validate; refresh shows this one while no profile is active
    // and the other once one is.
    if (KaButtonLayout* button = guiButton(gui, "selectionButton"))
        button->onValidatedSignal.add(this, &ProfileMenu::onValidate, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "validationButton"))
        button->onValidatedSignal.add(this, &ProfileMenu::onValidate, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &ProfileMenu::onQuitButton, 0.0f);
    // Entering again without leave would otherwise connect the handler twice, and the end of one
    // wipe would run it twice.
    m_visit.clear();
    m_visit.add(m_transition.onTransitionAnimFinished, this, &ProfileMenu::onTransitionAnimFinished, 0.0f);
    refresh();
}

void ProfileMenu::leave()
{
    m_visit.clear();
    gui.unload();
}

void ProfileMenu::refresh()
{
    // Example: with s 2 and a 0 the validation button is shown and enabled, the quit button shows,
    // profile2Button is disabled and avatar2 is visible. With both at -1 the text shows with a
    // disabled selectionButton and no quit button, so a profile has to be chosen first.
    const int s = selectedProfile;
    const int a = m_context.currentProfileIndex();
    guiSetVisible(gui, "text", a == -1);
    guiSetVisible(gui, "selectionButton", a == -1);
    guiSetState(gui, "selectionButton", s != -1 ? KaButtonLayout::Up : KaButtonLayout::Disabled);
    guiSetVisible(gui, "validationButton", a != -1);
    guiSetState(gui, "validationButton", s != a ? KaButtonLayout::Up : KaButtonLayout::Disabled);
    guiSetVisible(gui, "quitButton", s != -1 && a != -1);
    guiSetVisible(gui, "profilButton", s != -1);
    for (int i = 0; i < kProfiles; ++i) {
        guiSetState(gui, numbered("profile%dButton", i),
                    s != i ? KaButtonLayout::Up : KaButtonLayout::Disabled);
        guiSetVisible(gui, numbered("avatar%d", i), s == i);
    }
    if (KaITextLayout* text = guiText(gui, "profileText"))
        text->setText(profileText(guiString(gui, "profileTextFormat"), m_context.profileSummary(s)));
}

KaString ProfileMenu::profileText(const KaString& format, const ProfileSummary& summary)
{
    KaString text = format;
    text.replace("$(Trophies)", numbered("%d", summary.trophies), kMaxReplacements);
    // The prologue's best counts in both scores: score 1200, best 2000 and prologue best 300 give
    // 1500 here and 2300 below.
    text.replace("$(CurrentScore)", numbered("%d", summary.score + summary.prologueBestScore), kMaxReplacements);
    text.replace("$(BestScore)", numbered("%d", summary.bestScore + summary.prologueBestScore), kMaxReplacements);
    return text;
}

void ProfileMenu::setDefaultOptions(const KaString& platform, GameOptions& options)
{
    const bool pointer = platform == "PC" || platform == "MacOSX";
    options.difficulty = pointer;
    options.markers = !pointer;
    options.contextualCursor = pointer;
}

bool ProfileMenu::select(int profile)
{
    selectedProfile = profile;
    refresh();
    return false;
}


bool ProfileMenu::onValidate()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    // With nothing chosen yet, the selection is -1 and ends here, before it could become the
    // active profile.
    if (selectedProfile < 0 || selectedProfile >= kProfiles)
        return false;
    m_context.setCurrentProfileIndex(selectedProfile);
    m_context.writeActiveProfile("options.xml");
    m_context.readOptions("options.xml");
    const bool known = KaBackup::instance()->exists(profileFileName(selectedProfile, "options.xml"));
    m_transition.start(known ? "back" : "difficulty");
    return false;
}

bool ProfileMenu::onQuitButton()
{
    if (m_transition.isWiping())
        return false;
    m_transition.start("back");
    return false;
}

bool ProfileMenu::onTransitionAnimFinished(KaString name)
{
    if (name == "back") {
        leave();
        m_context.showMainMenu();
    } else if (name == "difficulty") {
        leave();
        // A new profile starts from its platform's defaults; the question,
        // when the data has it, refines them and writes them.
        setDefaultOptions(KaCore::instance()->getTag("platform"), m_context.options());
        if (m_context.showDifficultyQuestion())
            return false;
        m_context.writeOptions("options.xml");
        m_context.showMainMenu();
    }
    return false;
}
