/*
 * Asks for the casual or the adventure difficulty and stores the answer in the options. The result
 * of enter tells whether the page came up, so a caller can go on without it when the script is
 * absent or fails to load. The buttons all go out through switchPage, which cross-fades from a
 * captured picture while leave writes the options and unloads the page. An answer must therefore
 * be in the options before switchPage is called.
 */
#include "QuestionDifficulty.h"

#include "GlobalMenu.h"
#include "base/GuiLookup.h"
#include "core/KaCore.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "ui/KaSpriteLayout.h"

namespace {

const int kProfiles = 5;

} // namespace

const char* const QuestionDifficulty::kScript = "GUI/QuestionDifficulty.lua";

QuestionDifficulty::QuestionDifficulty(GameContext& context, GlobalMenu& background)
    : m_context(context), m_background(background)
{
}

QuestionDifficulty::~QuestionDifficulty()
{
}

bool QuestionDifficulty::enter()
{
    // Both early returns come before the background is entered, so a false result leaves it
    // untouched.
    if (!KaBaseFile::fileExists(kScript))
        return false;
    if (!gui.load(KaPath(kScript))) {
        KaLog("[QuestionDifficulty] enter - %s cannot be loaded\n", kScript);
        gui.unload();
        return false;
    }
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "questionDifficulty"))
        m_background.addChild(root);
    if (KaButtonLayout* button = guiButton(gui, "casualDifficultyButton"))
        button->onValidatedSignal.add(this, &QuestionDifficulty::onCasualButton, 0.0f);
    if (KaButtonLayout* button = guiButton(gui, "adventureDifficultyButton"))
        button->onValidatedSignal.add(this, &QuestionDifficulty::onAdventureButton, 0.0f);
    // The profile's name and its avatar both lead back to the profile page.
    const char* const profileButtons[] = {"profilButton", "avatarButton"};
    for (const char* name : profileButtons)
        if (KaButtonLayout* button = guiButton(gui, name))
            button->onValidatedSignal.add(this, &QuestionDifficulty::onProfilButton, 0.0f);
    const int profile = m_context.currentProfileIndex();
    // With no active profile the index is -1, which matches no avatar, and all five are hidden.
    for (int i = 0; i < kProfiles; ++i) {
        KaString avatar;
        avatar.format("avatarButton%d", i);
        guiSetVisible(gui, avatar, i == profile);
    }
    return true;
}

void QuestionDifficulty::leave()
{
    m_context.writeOptions("options.xml");
    gui.unload();
}

// An unlisted platform keeps both flags as they were, unlike ProfileMenu::setDefaultOptions, which
// treats it like a touch one.
void QuestionDifficulty::setAdventureHelp(const KaString& platform, GameOptions& options)
{
    if (platform == "iPhone" || platform == "iPad") {
        options.contextualCursor = false;
        options.markers = true;
    } else if (platform == "PC" || platform == "MacOSX") {
        options.contextualCursor = true;
        options.markers = false;
    }
}

void QuestionDifficulty::switchPage(bool toMainMenu)
{
    // The picture that fades out shows the page without the pointer.
    KaSpriteLayout& cursor = m_context.mouseCursor();
    cursor.setVisible(false);
    // Captured before leave, which unloads the page; the transition is finished after the next
    // page is asked for.
    m_context.captureScreen();
    cursor.setVisible(true);
    leave();
    if (toMainMenu)
        m_context.showMainMenu();
    else
        m_context.showProfilePage();
    m_context.finishTransition();
}

bool QuestionDifficulty::onAdventureButton()
{
    GameOptions& options = m_context.options();
    options.difficulty = true;
    setAdventureHelp(KaCore::instance()->getTag("platform"), options);
    switchPage(true);
    return false;
}

bool QuestionDifficulty::onCasualButton()
{
    GameOptions& options = m_context.options();
    options.difficulty = false;
    // The markers go on whatever the platform, while contextualCursor keeps its value.
    options.markers = true;
    switchPage(true);
    return false;
}

bool QuestionDifficulty::onProfilButton()
{
    // No answer is given here, but leave still writes the options as they stand, such as the
    // defaults ProfileMenu set for a new profile.
    switchPage(false);
    return false;
}
