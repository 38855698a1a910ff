// The dialog presenter and the answer popup in the demo, as the keeper's
// scene stages them: the presenter opened over the reading room, three
// voiced lines with the keeper's talking head, the last one the question,
// two answers, a choice, and the presenter closed. The warp script records
// every callback it hears in the Lua table "heard"; the voices and the
// slides both follow the test clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "KaTestText.h"
#include "app/Application.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::GameHarness;
using Heard = std::vector<std::string>;

// Hears a click after the presenter and looks for its sound.
struct ClickEar
{
    bool onClick()
    {
        ++clicks;
        sounded = GameHarness::soundStarted("Sounds/SFX/Clic_prec-suiv.wav");
        return false;
    }
    int clicks = 0;
    bool sounded = false;
};

class DemoDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.reset(new GameHarness(KA_DEMO_DIR, katest::freshDir(katest::testName())));
        ASSERT_TRUE(game->startNewGame());
        ASSERT_TRUE(warp().inGame);
        // The recorder: every callback of the presenter and the popup.
        const char* recorder = "heard = {}\n"
                               "local function rec(name) return function(...)\n"
                               "  local s = name for _, a in ipairs({...}) do s = s .. ' ' .. tostring(a) end\n"
                               "  heard[#heard + 1] = s end end\n"
                               "OnDialogFinished = rec('OnDialogFinished')\n"
                               "OnDialogClosed = rec('OnDialogClosed')\n"
                               "OnAnswered = rec('OnAnswered')\n";
        ASSERT_EQ(luaL_dostring(warp().scriptContext.luaState(), recorder), 0);
    }

    void TearDown() override { game.reset(); }

    static Application& app() { return *Application::instance(); }
    static GameWarp& warp() { return app().gameWarp(); }
    static Dialog2& dialog() { return warp().dialog; }

    Heard heard()
    {
        lua_State* state = warp().scriptContext.luaState();
        Heard out;
        lua_getglobal(state, "heard");
        for (int i = 1;; ++i) {
            lua_rawgeti(state, -1, i);
            if (lua_isnil(state, -1)) {
                lua_pop(state, 1);
                break;
            }
            out.push_back(lua_tostring(state, -1));
            lua_pop(state, 1);
        }
        lua_pop(state, 1);
        return out;
    }

    // The box stands up with the line: neither slide runs.
    bool boxStands()
    {
        return game->until([] { return !dialog().isSliding() && dialog().isBoxUp(); });
    }

    void say(const char* id, const char* voice, bool forced = false)
    {
        app().launchDialog(id, voice, 1, "Keeper", "", "31-60:0-30", forced);
    }

    void offer(const char* id)
    {
        const KaString* text = app().locFile().text(id);
        warp().question.pushAnswer(id, text ? *text : KaString(), "GUI/answer.lua");
    }

    // The presenter's widget of that name shows, with every parent.
    static bool seen(const char* name)
    {
        KaLayout* layout = dynamic_cast<KaLayout*>(dialog().gui.layout(name));
        return layout && layout->worldVisible();
    }

    bool clickWidget(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button && button->worldVisible() && game->click(static_cast<KaLayout*>(button));
    }

    std::string shownText()
    {
        KaITextLayout* text = dialog().gui.textLayout("text");
        return katest::plainText(text ? text->text().c_str() : "");
    }

    std::unique_ptr<GameHarness> game;
};

TEST_F(DemoDialogTest, TheKeepersSceneRunsItsLinesTheQuestionAndTheChoiceToItsClose)
{
    dialog().showDialog("Dialogs/LibraryRoom", "");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(seen("dialogLockButton"));
    EXPECT_TRUE(seen("background"));
    // The panorama rests behind the picture.
    EXPECT_FALSE(warp().inGame);

    say("dialog.keeper.1", "keeper1.ogg");
    say("dialog.keeper.2", "keeper2.ogg");
    say("dialog.keeper.3", "keeper3.ogg");
    dialog().setQCMText("dialog.keeper.3");
    ASSERT_TRUE(boxStands());
    EXPECT_EQ(shownText(), "Ah, a visitor. The library has been closed for years.");
    EXPECT_TRUE(seen("avatar"));
    // The talking head plays in its media GUI's sprite.
    ASSERT_NE(dialog().mediaSprite, nullptr);
    EXPECT_TRUE(dialog().mediaSprite->surface->hasFrames());
    EXPECT_TRUE(dialog().voice.isPlaying());

    // A click on the box skips the line, with its sound (a short one: it is
    // looked for right after the presenter's handler).
    ClickEar ear;
    KaButtonLayout* box = dialog().gui.buttonLayout("dialog");
    box->onValidatedSignal.add(&ear, &ClickEar::onClick, -1.0f);
    ASSERT_TRUE(clickWidget(dialog().gui, "dialog"));
    box->onValidatedSignal.remove(&ear, &ClickEar::onClick, -1.0f);
    EXPECT_EQ(ear.clicks, 1);
    EXPECT_TRUE(ear.sounded);
    ASSERT_TRUE(game->until([&] { return heard().size() == 1; }));
    EXPECT_EQ(heard(), Heard{"OnDialogFinished dialog.keeper.1"});

    // The second line ends with its voice.
    ASSERT_TRUE(game->until([] { return dialog().current.id == "dialog.keeper.2"; }));
    EXPECT_EQ(shownText(), "Few people find the way through the garden.");
    ASSERT_TRUE(game->until([&] { return heard().size() == 2; }));

    // The question stays up once its voice has ended.
    ASSERT_TRUE(game->until([&] { return heard().size() == 3; }));
    ASSERT_TRUE(game->run(500000));
    EXPECT_EQ(heard(), (Heard{"OnDialogFinished dialog.keeper.1", "OnDialogFinished dialog.keeper.2",
                              "OnDialogFinished dialog.keeper.3"}));
    EXPECT_TRUE(seen("dialog"));
    EXPECT_TRUE(dialog().isBoxUp());
    EXPECT_EQ(shownText(), "Tell me, what brings you here?");

    offer("answer.keeper.book");
    offer("answer.keeper.light");
    ASSERT_TRUE(game->step());
    ASSERT_TRUE(warp().question.isLockButtonVisible());
    ASSERT_EQ(warp().question.answers.size(), 2u);
    EXPECT_FALSE(warp().question.answers[0]->called);
    ASSERT_TRUE(clickWidget(warp().question.answers[0]->gui, "answer"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(warp().question.isLockButtonVisible());
    EXPECT_TRUE(warp().question.answers.isEmpty());
    const DialogsBrowser& book = warp().inventoryMenu.dialogsBrowser;
    EXPECT_TRUE(book.hasDialog("answer.keeper.book"));
    // Heard lines are shown in the book, the answer is only remembered.
    ASSERT_FALSE(book.pages.isEmpty());
    const KaArray<DialogData>& lines = book.pages[book.pages.size() - 1]->lines;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].show);
    EXPECT_FALSE(lines[3].show);

    // The presenter's own way out.
    ASSERT_TRUE(clickWidget(dialog().gui, "quit"));
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(seen("dialogLockButton"));
    EXPECT_TRUE(warp().inGame);
    EXPECT_EQ(heard(), (Heard{"OnDialogFinished dialog.keeper.1", "OnDialogFinished dialog.keeper.2",
                              "OnDialogFinished dialog.keeper.3", "OnAnswered answer.keeper.book",
                              "OnDialogClosed"}));

    // Talking again, the answer chosen before is shaded.
    offer("answer.keeper.book");
    offer("answer.keeper.light");
    EXPECT_TRUE(warp().question.answers[0]->called);
    EXPECT_TRUE(warp().question.answers[0]->gui.layout("shadow")->visible());
    EXPECT_FALSE(warp().question.answers[1]->called);
    warp().question.hideAnswers();
}

TEST_F(DemoDialogTest, WithSubtitlesOffOnlyTheQuestionAndForcedLinesShowTheirText)
{
    app().options().subtitles = false;
    dialog().showDialog("", "");
    struct Case
    {
        const char* id;
        bool question;
        bool forced;
        bool shown;
    };
    const Case cases[] = {{"dialog.keeper.1", false, false, false},
                          {"dialog.keeper.2", false, true, true},
                          {"dialog.keeper.3", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        say(c.id, "none.ogg", c.forced);
        if (c.question)
            dialog().setQCMText(c.id);
        ASSERT_TRUE(game->until([&] { return dialog().current.id == c.id && !dialog().isSliding(); }));
        EXPECT_EQ(seen("dialog"), c.shown);
        EXPECT_TRUE(seen("dialogLockButton"));
        dialog().onNextClicked();
        ASSERT_TRUE(game->until([] { return !dialog().isSliding(); }));
    }
}

} // namespace
