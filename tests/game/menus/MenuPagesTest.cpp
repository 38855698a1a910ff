// The first pages a player meets: the profile page and the main menu, each
// driven through the context the application gives it, over the menu
// background.
#include <cstdio>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenClock.h"
#include "KaTestEnv.h"
#include "base/GameContext.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "core/KaLua.h"
#include "menus/GlobalMenu.h"
#include "menus/MainMenu.h"
#include "menus/MenuTransition.h"
#include "menus/ProfileMenu.h"
#include "menus/QuestionDifficulty.h"
#include "menus/RotationAnim.h"
#include "ui/KaInputMgr.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaGlobalWarp3.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

// The transition and the background are built from the context and declared after it, so they are
// destroyed before it.
class MenuPagesTest : public katest::FreshUserTest
{
protected:
    void TearDown() override
    {
        // Pending objects go first, while the input manager they may still be connected to exists.
        // The manager itself is deleted next, so the following test starts with a new one.
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        FreshUserTest::TearDown();
    }

    // The index of the layout among the orientation layout's children, -1
    // when it is not one of them.
    int childIndex(KaLayout* layout)
    {
        // The cast turns the pointer into the base type used for the children, so that the same
        // object compares equal.
        for (int i = 0; i < context.orientation.childCount(); ++i)
            if (context.orientation.child(i) == static_cast<KaI3DObject2*>(layout))
                return i;
        return -1;
    }

    RecordingContext context;
    MenuTransition transition{context};
    GlobalMenu background{context, transition};
};

class ProfileMenuTest : public MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        std::string gui = "KaLayout{name = \"profileMenu\",\n";
        // One button and one avatar for each of the five profiles, numbered from 0.
        for (int i = 0; i < 5; ++i) {
            gui += "  KaButtonLayout{name = \"profile" + std::to_string(i) + "Button\"},\n";
            gui += "  KaLayout{name = \"avatar" + std::to_string(i) + "\"},\n";
        }
        gui += "  KaButtonLayout{name = \"selectionButton\"}, KaButtonLayout{name = \"validationButton\"},\n"
               "  KaButtonLayout{name = \"quitButton\"}, KaLayout{name = \"text\"},\n"
               "  KaLayout{name = \"profilButton\"}, KaTextLayout{name = \"profileText\", text = \"\"}}\n"
               "profileTextFormat = \"<section style=\\\"left\\\" />T $(Trophies) C $(CurrentScore) B $(BestScore) / $(Trophies)\"\n";
        // The template names Trophies twice, so a replacement that stopped at the first place
        // would show in the text.
        katest::writeFile(work + "/GUI/ProfileMenu.lua", gui);
    }

    void TearDown() override
    {
        // The page goes before the base TearDown, which then deletes what the page left pending.
        page.reset();
        MenuPagesTest::TearDown();
    }

    KaButtonLayout* button(const char* name) { return page->gui.buttonLayout(name); }
    bool visible(const char* name) { return page->gui.layout(name)->visible(); }
    std::string shownText() { return page->gui.textLayout("profileText")->text().c_str(); }

    void enter(int active)
    {
        // Set before the page is made and entered. An active profile of -1 stands for a first
        // start, when none has been chosen yet.
        context.profile = active;
        // A new page each time, so no selection from an earlier visit carries over.
        page.reset(new ProfileMenu(context, transition, background));
        quietly([this] { page->enter(); });
    }

    std::unique_ptr<ProfileMenu> page;
};

class QuestionDifficultyTest : public MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        std::string gui = "KaLayout{name = \"questionDifficulty\",\n"
                          "  KaButtonLayout{name = \"casualDifficultyButton\"},\n"
                          "  KaButtonLayout{name = \"adventureDifficultyButton\"},\n"
                          "  KaButtonLayout{name = \"profilButton\"},\n"
                          "  KaButtonLayout{name = \"avatarButton\"";
        for (int i = 0; i < 5; ++i)
            gui += ", KaButtonLayout{name = \"avatarButton" + std::to_string(i) + "\"}";
        gui += "}}\n";
        katest::writeFile(work + "/GUI/QuestionDifficulty.lua", gui);
        // Makes avatarButton2 the one avatar that may show.
        context.profile = 2;
    }

    bool enter()
    {
        bool entered = false;
        quietly([&] { entered = question.enter(); });
        return entered;
    }
    void press(const char* name)
    {
        // The signal is fired directly, and the log of the page change that follows is kept out of
        // the test output.
        quietly([&] { question.gui.buttonLayout(name)->onValidatedSignal.call(); });
    }

    QuestionDifficulty question{context, background};
};

TEST_F(ProfileMenuTest, FirstStartOffersTheSelectionOnce)
{
    enter(-1);
    // Over the background, which lies under the planks.
    EXPECT_EQ(dynamic_cast<KaLayout*>(page->gui.layout("profileMenu"))->parent(), static_cast<KaI3DObject2*>(&background));
    // Without this check a background that is missing, and so has index -1, would pass the
    // comparison below.
    EXPECT_GE(childIndex(&background), 0);
    EXPECT_LT(childIndex(&background), childIndex(&context.planks));
    EXPECT_TRUE(visible("text"));
    EXPECT_TRUE(visible("selectionButton"));
    // Nothing is chosen yet, so there is nothing to confirm. The button comes up once a profile is
    // picked.
    EXPECT_EQ(button("selectionButton")->state(), KaButtonLayout::Disabled);
    EXPECT_FALSE(visible("validationButton"));
    EXPECT_FALSE(visible("quitButton"));
    EXPECT_FALSE(visible("profilButton"));

    // A profile is chosen as soon as its button goes down, without waiting for the release.
    button("profile2Button")->onDownSignal.call();
    EXPECT_EQ(page->selectedProfile, 2);
    for (int i = 0; i < 5; ++i) {
        const std::string b = "profile" + std::to_string(i) + "Button";
        const std::string a = "avatar" + std::to_string(i);
        // The chosen button is disabled, so the same profile cannot be picked twice, and the other
        // four stay free.
        EXPECT_EQ(button(b.c_str())->state(), i == 2 ? KaButtonLayout::Disabled : KaButtonLayout::Up) << b;
        EXPECT_EQ(visible(a.c_str()), i == 2) << a;
    }
    EXPECT_EQ(button("selectionButton")->state(), KaButtonLayout::Up);
    EXPECT_TRUE(visible("profilButton"));
    // Picking only changes what is shown. Nothing is written until the selection is confirmed.
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(ProfileMenuTest, ValidatingANewProfileWritesItsPlatformDefaults)
{
    struct Case
    {
        const char* platform;
        bool difficulty;
        bool markers;
        bool contextualCursor;
    };
    // The two desktop platforms get the higher difficulty and the contextual cursor but no
    // markers, and the iPad gets the reverse of all three.
    const Case cases[] = {{"PC", true, false, true}, {"MacOSX", true, false, true}, {"iPad", false, true, false}};
    for (const Case& c : cases) {
        // The defaults are chosen from this tag when the profile is validated, so it has to be set
        // before that.
        core->setTag("platform", c.platform);
        context.calls.clear();
        enter(-1);
        button("profile3Button")->onDownSignal.call();
        quietly([this] { button("selectionButton")->onValidatedSignal.call(); });
        EXPECT_EQ(context.profile, 3);
        // The profile is made active before its options are read. The context has no question to
        // show here, so the page writes the defaults itself and goes straight to the main menu.
        const std::vector<std::string> expected = {"writeActiveProfile options.xml", "readOptions options.xml",
                                                   "showDifficultyQuestion", "writeOptions options.xml",
                                                   "showMainMenu"};
        EXPECT_EQ(context.calls, expected) << c.platform;
        EXPECT_EQ(context.gameOptions.difficulty, c.difficulty) << c.platform;
        EXPECT_EQ(context.gameOptions.markers, c.markers) << c.platform;
        EXPECT_EQ(context.gameOptions.contextualCursor, c.contextualCursor) << c.platform;
        EXPECT_FALSE(page->gui.loaded);
    }
}

TEST_F(ProfileMenuTest, ValidatingAKnownProfileGoesBackToTheMainMenu)
{
    // This file makes profile 1 a known one. Without it, validating would go through the defaults
    // and the question, as for a new profile.
    katest::writeFile(docs + "/KaTest/Profile1/options.xml", "<Subtitles value=\"0\"/>");
    enter(4);
    EXPECT_FALSE(visible("text"));
    EXPECT_TRUE(visible("validationButton"));
    // The page opens with the active profile, 4, already chosen. Confirming it would change
    // nothing, so the button waits for another choice.
    EXPECT_EQ(button("validationButton")->state(), KaButtonLayout::Disabled);
    EXPECT_TRUE(visible("quitButton"));
    button("profile1Button")->onDownSignal.call();
    EXPECT_EQ(button("validationButton")->state(), KaButtonLayout::Up);
    quietly([this] { button("validationButton")->onValidatedSignal.call(); });
    // A known profile keeps its own options: they are read, but neither asked about nor written
    // again.
    const std::vector<std::string> expected = {"writeActiveProfile options.xml", "readOptions options.xml",
                                               "showMainMenu"};
    EXPECT_EQ(context.calls, expected);
    EXPECT_EQ(context.profile, 1);
}

TEST_F(ProfileMenuTest, TheWidgetsFollowTheSelectedAndTheActiveProfile)
{
    const KaButtonLayout::State U = KaButtonLayout::Up;
    const KaButtonLayout::State D = KaButtonLayout::Disabled;
    struct Row
    {
        int selected, active;
        bool text, selection;
        KaButtonLayout::State selectionState;
        bool validation;
        KaButtonLayout::State validationState;
        bool quit, chosen;
    };
    // Without an active profile the text and the selection button show, with one the validation
    // button does. Selection needs a chosen profile, and validation is disabled while the chosen
    // and the active one are equal, as in 3, 3 and also -1, -1. Quitting needs both, so 2, -1 and
    // -1, 3 do not offer it. The row 0, 4 shows that profile 0 counts as chosen.
    const Row rows[] = {
        {-1, -1, true, true, D, false, D, false, false}, {2, -1, true, true, U, false, U, false, true},
        {-1, 3, false, false, D, true, U, false, false}, {3, 3, false, false, U, true, D, true, true},
        {1, 3, false, false, U, true, U, true, true},    {0, 4, false, false, U, true, U, true, true},
    };
    enter(-1);
    for (const Row& r : rows) {
        SCOPED_TRACE("selected " + std::to_string(r.selected) + ", active " + std::to_string(r.active));
        context.profile = r.active;
        // Set directly, without the buttons, so that refresh() alone is tested, also in states
        // that no click leads to. One page goes through all the rows, so each one has to undo what
        // the row before it left.
        page->selectedProfile = r.selected;
        quietly([this] { page->refresh(); });
        EXPECT_EQ(visible("text"), r.text);
        EXPECT_EQ(visible("selectionButton"), r.selection);
        EXPECT_EQ(button("selectionButton")->state(), r.selectionState);
        EXPECT_EQ(visible("validationButton"), r.validation);
        EXPECT_EQ(button("validationButton")->state(), r.validationState);
        EXPECT_EQ(visible("quitButton"), r.quit);
        EXPECT_EQ(visible("profilButton"), r.chosen);
        for (int i = 0; i < 5; ++i) {
            const std::string b = "profile" + std::to_string(i) + "Button";
            const std::string a = "avatar" + std::to_string(i);
            EXPECT_EQ(button(b.c_str())->state(), i == r.selected ? D : U) << b;
            EXPECT_EQ(visible(a.c_str()), i == r.selected) << a;
        }
    }
}

TEST_F(ProfileMenuTest, TheChosenProfilesSummaryFillsTheTemplate)
{
    // The last number is added to both scores: 120 + 40 gives a current score of 160, and 200 + 40
    // gives a best score of 240. Profile 4 has 0 there, so its 7 and 9 show unchanged.
    context.summaries[2] = ProfileSummary{3, 120, 200, 40};
    context.summaries[4] = ProfileSummary{1, 7, 9, 0};
    enter(-1);
    // Nothing chosen: the summary of no profile.
    EXPECT_EQ(shownText(), "T 0 C 0 B 0 / 0");
    button("profile2Button")->onDownSignal.call();
    EXPECT_EQ(shownText(), "T 3 C 160 B 240 / 3");
    button("profile4Button")->onDownSignal.call();
    EXPECT_EQ(shownText(), "T 1 C 7 B 9 / 1");
    // Choosing writes nothing.
    EXPECT_TRUE(context.calls.empty());

    // Every occurrence, the other keys left to the localisation.
    EXPECT_STREQ(ProfileMenu::profileText("$(Trophies)$(Trophies) $(BestScore) $(key) $(CurrentScore)",
                                          ProfileSummary{3, 120, 200, 40})
                     .c_str(),
                 "33 240 $(key) 160");
    // An empty template gives an empty text, not the numbers on their own.
    EXPECT_STREQ(ProfileMenu::profileText("", ProfileSummary{3, 120, 200, 40}).c_str(), "");
}

TEST_F(ProfileMenuTest, TheWipeLeadsBackOrToTheQuestion)
{
    // Back to the main menu without a change; then the page hears no more.
    enter(1);
    // Not a name this page acts on, so it stays loaded.
    quietly([this] { transition.onTransitionAnimFinished.call("options"); });
    EXPECT_TRUE(page->gui.loaded);
    quietly([this] { button("quitButton")->onValidatedSignal.call(); });
    EXPECT_EQ(context.calls, std::vector<std::string>{"showMainMenu"});
    EXPECT_FALSE(page->gui.loaded);
    // The page has left, so its connection must be gone: the count below stays at 1, with no
    // second showMainMenu.
    quietly([this] { transition.onTransitionAnimFinished.call("back"); });
    EXPECT_EQ(context.calls.size(), 1u);

    // A new profile with the question in the data: the question writes the
    // options, from the platform's defaults.
    core->setTag("platform", "PC");
    context.calls.clear();
    // Now the context can show the question. Unlike the test without one, the list ends there: the
    // page leaves both the writing and the main menu to the question.
    context.hasQuestion = true;
    enter(-1);
    button("profile0Button")->onDownSignal.call();
    quietly([this] { button("selectionButton")->onValidatedSignal.call(); });
    const std::vector<std::string> expected = {"writeActiveProfile options.xml", "readOptions options.xml",
                                               "showDifficultyQuestion"};
    EXPECT_EQ(context.calls, expected);
    // The defaults are already in place when the question comes up, although nothing has written
    // them to the file yet.
    EXPECT_TRUE(context.gameOptions.difficulty);
    EXPECT_FALSE(context.gameOptions.markers);
    EXPECT_TRUE(context.gameOptions.contextualCursor);
}

// Two static functions without a page: the defaults for a new profile, and the help that goes with
// the adventure difficulty. Platforms are told apart by name.
TEST(NewProfileOptionsTest, DefaultsAndAdventureHelpByPlatform)
{
    struct Row
    {
        const char* platform;
        // The defaults: difficulty, markers, contextual cursor.
        bool difficulty, markers, cursor;
        // The adventure's help: whether it sets them, and to what.
        bool helpSet, helpMarkers, helpCursor;
    };
    // For these platforms the adventure's help gives the same markers and cursor as the defaults,
    // except on Android, where it leaves both as they were.
    const Row rows[] = {
        {"PC", true, false, true, true, false, true},     {"MacOSX", true, false, true, true, false, true},
        {"iPhone", false, true, false, true, true, false}, {"iPad", false, true, false, true, true, false},
        {"Android", false, true, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.platform);
        GameOptions options;
        // Two options that the defaults do not cover are set beforehand; the checks below make
        // sure that they keep these values.
        options.subtitles = false;
        options.inverseLook = true;
        ProfileMenu::setDefaultOptions(r.platform, options);
        EXPECT_EQ(options.difficulty, r.difficulty);
        EXPECT_EQ(options.markers, r.markers);
        EXPECT_EQ(options.contextualCursor, r.cursor);
        EXPECT_FALSE(options.subtitles);
        EXPECT_TRUE(options.inverseLook);
        // From either state of the two options.
        for (bool before : {false, true}) {
            // Starting from both values shows the difference between setting an option and leaving
            // it alone. An option that merely happened to have the right value would fail in one
            // of the two rounds.
            GameOptions help;
            help.markers = before;
            help.contextualCursor = before;
            help.difficulty = false;
            QuestionDifficulty::setAdventureHelp(r.platform, help);
            EXPECT_EQ(help.markers, r.helpSet ? r.helpMarkers : before);
            EXPECT_EQ(help.contextualCursor, r.helpSet ? r.helpCursor : before);
            // The help never touches the difficulty; choosing that is left to the page's own
            // buttons.
            EXPECT_FALSE(help.difficulty);
        }
    }
}

TEST_F(QuestionDifficultyTest, CasualOrAdventureWritesTheOptionsAndGoesToTheMainMenu)
{
    struct Case
    {
        const char* button;
        const char* platform;
        bool cursorBefore;
        bool difficulty, markers, cursor;
    };
    // Casual lowers the difficulty and turns the markers on, but leaves the cursor as it was, as
    // the first two rows show. Adventure raises the difficulty and sets both helps by platform: on
    // the PC the cursor without markers, on the iPad the markers without the cursor.
    const Case cases[] = {
        {"casualDifficultyButton", "PC", true, false, true, true},
        {"casualDifficultyButton", "PC", false, false, true, false},
        {"adventureDifficultyButton", "PC", false, true, false, true},
        {"adventureDifficultyButton", "iPad", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.platform);
        core->setTag("platform", c.platform);
        context.calls.clear();
        context.gameOptions = GameOptions();
        // Both start as the opposite of what is expected, so the checks pass only if the press
        // really changed them.
        context.gameOptions.difficulty = !c.difficulty;
        context.gameOptions.markers = !c.markers;
        context.gameOptions.contextualCursor = c.cursorBefore;
        ASSERT_TRUE(enter());
        KaLayout* root = dynamic_cast<KaLayout*>(question.gui.layout("questionDifficulty"));
        ASSERT_TRUE(root);
        EXPECT_EQ(root->parent(), static_cast<KaI3DObject2*>(&background));
        for (int i = 0; i < 5; ++i) {
            const std::string avatar = "avatarButton" + std::to_string(i);
            EXPECT_EQ(question.gui.layout(avatar.c_str())->visible(), i == 2) << avatar;
        }
        press(c.button);
        // The options written before the page goes, the main menu under the
        // picture that fades out.
        const std::vector<std::string> expected = {"captureScreen", "writeOptions options.xml", "showMainMenu",
                                                   "finishTransition"};
        EXPECT_EQ(context.calls, expected);
        EXPECT_EQ(context.gameOptions.difficulty, c.difficulty);
        EXPECT_EQ(context.gameOptions.markers, c.markers);
        EXPECT_EQ(context.gameOptions.contextualCursor, c.cursor);
        EXPECT_FALSE(question.gui.loaded);
        // The cursor has to be back for the main menu, whichever button was pressed.
        EXPECT_TRUE(context.cursor.visible());
    }
}

// Going back also writes the options, because that is part of leaving the page and not of choosing
// a difficulty.
TEST_F(QuestionDifficultyTest, TheProfileButtonsGoBackToTheProfilePage)
{
    for (const char* name : {"profilButton", "avatarButton"}) {
        context.calls.clear();
        ASSERT_TRUE(enter());
        press(name);
        const std::vector<std::string> expected = {"captureScreen", "writeOptions options.xml", "showProfilePage",
                                                   "finishTransition"};
        EXPECT_EQ(context.calls, expected) << name;
    }
}

TEST_F(QuestionDifficultyTest, WithoutItsScriptThereIsNoQuestion)
{
    // The base context has no script to fall back on, so enter() has to report failure and must
    // not hang anything under the background.
    std::remove((work + "/GUI/QuestionDifficulty.lua").c_str());
    EXPECT_FALSE(enter());
    EXPECT_FALSE(question.gui.loaded);
    EXPECT_EQ(background.childCount(), 0);

    // A script without the widgets: each named once, the page still up.
    katest::writeFile(work + "/GUI/QuestionDifficulty.lua", "KaLayout{name = \"other\"}\n");
    bool entered = false;
    // Entered directly and not through the fixture's enter(), which would throw the log away.
    const std::string log = katest::capturedStdout([&] { entered = question.enter(); });
    EXPECT_TRUE(entered);
    // Profile 2 is active, so avatarButton2 is among the widgets that are looked for and named.
    for (const char* name : {"questionDifficulty", "casualDifficultyButton", "adventureDifficultyButton",
                             "profilButton", "avatarButton2"})
        EXPECT_NE(log.find(std::string("\"") + name + "\""), std::string::npos) << name << log;
    question.leave();
    // Leaving still works without any of the widgets and writes the options once.
    EXPECT_EQ(context.calls, std::vector<std::string>{"writeOptions options.xml"});
}

TEST_F(MenuPagesTest, MainMenuShowsTheVersionStringAndPlaysItsMusic)
{
    katest::writeFile(work + "/GUI/MainMenu.lua",
                      "musicPath = \"Sounds/menu.ogg\"\n"
                      "KaLayout{name = \"menu\", KaTextLayout{name = \"versionNumber\", text = \"\"}}\n");
    MainMenu menu(context, transition, background);
    quietly([&] { menu.enter(); });
    KaLayout* root = dynamic_cast<KaLayout*>(menu.gui.layout("menu"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), static_cast<KaI3DObject2*>(&background));
    // The background has to lie directly under the planks, with nothing between them.
    EXPECT_EQ(childIndex(&background) + 1, childIndex(&context.planks));
    EXPECT_EQ(menu.gui.textLayout("versionNumber")->text(), "Version 7.3");
    // The path comes from musicPath in the script, and the menu asks for it once when it enters.
    EXPECT_EQ(context.calls, std::vector<std::string>{"playMusic Sounds/menu.ogg -1"});
    menu.leave();
    EXPECT_FALSE(menu.gui.loaded);
}

TEST_F(MenuPagesTest, MissingWidgetsAreNamedOnceAndSkipped)
{
    katest::writeFile(work + "/GUI/MainMenu.lua", "KaLayout{name = \"other\"}\n");
    MainMenu menu(context, transition, background);
    const std::string first = katest::capturedStdout([&] { menu.enter(); });
    EXPECT_NE(first.find("GUI/MainMenu.lua has no layout \"menu\""), std::string::npos) << first;
    EXPECT_NE(first.find("GUI/MainMenu.lua has no text layout \"versionNumber\""), std::string::npos) << first;
    // The second enter() runs without a leave() before it and looks for the same missing widgets,
    // but must not name them again.
    const std::string again = katest::capturedStdout([&] { menu.enter(); });
    EXPECT_EQ(again.find("has no"), std::string::npos) << again;
    // The planks and the (empty) background.
    EXPECT_EQ(context.orientation.childCount(), 2);
}

} // namespace
