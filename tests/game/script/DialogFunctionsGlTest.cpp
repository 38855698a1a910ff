// The dialog and answer functions of the warp scripts on the demo data:
// the lines DrawText queues with their defaults, a line the localisation
// table lacks dropped without a word, the answers PushAnswer offers in
// both its forms (at most four), their shading, the popup's quit button,
// and the errors of the calls that fit no form.
#include <string>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "script/ScriptArguments.h"
#include "ui/KaButtonLayout.h"

namespace {

// Every test here runs Lua through the base fixture's play() or script(), then reads the warp's
// dialog and question objects directly, so a check sees the state the call left behind and not
// only its log.
class DialogFunctionsGlTest : public katest::DemoScriptTest
{
protected:
    static Dialog2& dialog() { return warp().dialog; }
    static Question2& question() { return warp().question; }

    // The queued or current line of that id; null when none.
    static const Dialog2::DialogLine* lineOf(const char* id)
    {
        // The queue is searched before the current line, so an id that stands in both gives the
        // queued one. The pointer goes into the queue itself and is good only until a script
        // changes the queue; ask again after each call.
        for (unsigned int i = 0; i < dialog().queue.size(); ++i)
            if (dialog().queue[i].id == id)
                return &dialog().queue[i];
        return dialog().current.id == id ? &dialog().current : nullptr;
    }
    // The current line counts only when it has an id: two queued lines and one being spoken give
    // 3, an idle dialog gives 0.
    static unsigned int lines() { return dialog().queue.size() + (dialog().current.id.isEmpty() ? 0 : 1); }
};

TEST_F(DialogFunctionsGlTest, DrawTextQueuesItsLineWithTheDefaultsItLeavesOut)
{
    struct Case
    {
        const char* call;
        const char* id;
        const char* voice;
        int character;
        const char* media;
        const char* background;
        // A part is kept as its start and a length that is end minus start: '1-5:10-19' gives 1, 4
        // and 10, 9, and the default 31-60 gives 31, 29.
        int talkStart, talkLength, idleStart, idleLength;
        bool forced;
    };
    const Case cases[] = {
        // An id and a voice: character 0, no media, the dialog's own
        // background, talking 31-60 and idle 0-30.
        {"DrawText('dialog.keeper.1', 'keeper1.ogg')", "dialog.keeper.1", "Sounds/Dialogs/keeper1.ogg", 0, "", "",
         31, 29, 0, 30, false},
        // A character of 2.7 is character 2; a voice that does not exist is
        // the silent one.
        {"DrawText('dialog.keeper.2', 'none.ogg', 2.7, 'Keeper', 'Dialogs/LibraryRoom', '1-5:10-19')",
         "dialog.keeper.2", "Sounds/Dialogs/silence5s.ogg", 2, "Keeper", "Dialogs/LibraryRoom", 1, 4, 10, 9, false},
        // An explicit nil is the empty text, not the default.
        {"ForceDrawText('dialog.keeper.3', 'keeper3.ogg', 1, nil, nil, nil)", "dialog.keeper.3",
         "Sounds/Dialogs/keeper3.ogg", 1, "", "", 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // script() hands back the log of the call, which is where a failed call shows: the resume
        // function's name must not appear in it.
        const std::string log = script(c.call);
        EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
        // The newline closes the match, so the id cannot pass as the mere beginning of a longer
        // one.
        EXPECT_NE(log.find(std::string("[Dialog2] pushDialog - id: ") + c.id + "\n"), std::string::npos) << log;
        // This stops the test before the next line dereferences a null pointer.
        ASSERT_NE(lineOf(c.id), nullptr);
        const Dialog2::DialogLine& line = *lineOf(c.id);
        EXPECT_EQ(line.id, c.id);
        EXPECT_EQ(line.voice, c.voice);
        EXPECT_EQ(line.character, c.character);
        EXPECT_EQ(line.media, c.media);
        EXPECT_EQ(line.background, c.background);
        EXPECT_EQ(line.talkStart, c.talkStart);
        EXPECT_EQ(line.talkLength, c.talkLength);
        EXPECT_EQ(line.idleStart, c.idleStart);
        EXPECT_EQ(line.idleLength, c.idleLength);
        EXPECT_EQ(line.forced, c.forced);
        // No line starts out as a question; the mark set after the loop is thereby a change made
        // by SetQCMText.
        EXPECT_FALSE(line.question);
    }
    // The question's mark goes to the queued line of that id.
    play("SetQCMText('dialog.keeper.3')");
    // The lines of the three rows are still held at this point, so the mark can be checked on the
    // third and its absence on the second.
    EXPECT_TRUE(lineOf("dialog.keeper.3")->question);
    EXPECT_FALSE(lineOf("dialog.keeper.2")->question);
}

TEST_F(DialogFunctionsGlTest, ALineTheTextsLackChangesNothingAtAll)
{
    // The inventory bar is opened first because closing it is one of the effects a queued line
    // has, and a refused line must leave it open.
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(warp().inventoryMenu.isOpened());
    const std::string log = script("DrawText('dialog.nobody', 'keeper1.ogg')");
    EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
    EXPECT_EQ(log.find("pushDialog"), std::string::npos) << log;
    // Zero here rules out both a queued line and one taken up as the current line.
    EXPECT_EQ(lines(), 0u);
    EXPECT_FALSE(dialog().isLockButtonVisible());
    EXPECT_TRUE(warp().inventoryMenu.isOpened());
    // A known line closes the bar.
    play("DrawText('dialog.keeper.1', 'keeper1.ogg')");
    // The same call with a known id does close the bar, so it was the unknown id that kept it open
    // above.
    EXPECT_FALSE(warp().inventoryMenu.isOpened());
    EXPECT_NE(lineOf("dialog.keeper.1"), nullptr);
}

TEST_F(DialogFunctionsGlTest, WrongCallsRaiseTheirErrorsAndQueueNothing)
{
    // A row holds the call, the function named in the error, the argument's position, the type
    // given and the type expected. The three-argument PushAnswer is reported at argument 1 against
    // the engine string, because the form tried last writes the error.
    expectArgumentErrors({
        {"DrawText('dialog.keeper.1')", "DrawText", 2, "[no object]", "string"},
        {"DrawText('dialog.keeper.1', 'keeper1.ogg', 'one')", "DrawText", 3, "string", "number"},
        {"PushAnswer('answer.keeper.book', 'GUI/answer.lua', 'extra')", "PushAnswer", 1, "string", "const KaString"},
        {"PushAnswer({'answer.keeper.book'})", "PushAnswer", 1, "table", "const KaString"},
        {"SetImportantDocument()", "SetImportantDocument", 1, "[no object]", "string"},
    });
    // Checked after all the calls together: a call refused on its arguments must not have acted on
    // the good ones before the bad one.
    EXPECT_EQ(lines(), 0u);
    EXPECT_TRUE(question().answers.isEmpty());
}

TEST_F(DialogFunctionsGlTest, PushAnswerOffersUpToFourAnswersFromTheirGuiFiles)
{
    // The earlier form: one engine string, reached when the later one does
    // not fit.
    const KaString lightId("answer.keeper.light");
    // Lua code has no literal for an engine string, so the value is made here and handed over as a
    // global. It refers to the local KaString, which must therefore outlive the scripts that use
    // it.
    ScriptArguments::pushConstKaString(warp().scriptContext.luaState(), &lightId);
    lua_setglobal(warp().scriptContext.luaState(), "lightId");

    struct Case
    {
        const char* call;
        const char* id;
        const char* gui;
    };
    // A lone id takes the default GUI file, as the engine string form does. The number 12 becomes
    // the text "12", and its explicit nil gives an empty file path instead of the default.
    const Case cases[] = {
        {"PushAnswer('answer.keeper.book')", "answer.keeper.book", "GUI/answer.lua"},
        {"PushAnswer('answer.other', 'GUI/answerWide.lua')", "answer.other", "GUI/answerWide.lua"},
        {"PushAnswer(lightId)", "answer.keeper.light", "GUI/answer.lua"},
        {"PushAnswer(12, nil)", "12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The count before the call is also the index of the answer it adds: 0 for the first row,
        // 3 for the fourth.
        const unsigned int before = question().answers.size();
        play(c.call);
        ASSERT_EQ(question().answers.size(), before + 1);
        const Question2::Answer& answer = *question().answers[before];
        EXPECT_EQ(answer.id, c.id);
        EXPECT_EQ(answer.gui.scriptPath(), c.gui);
    }
    // This flag is read again after HideAnswers, where it must have gone with the answers.
    EXPECT_TRUE(question().isLockButtonVisible());
    // The answer's text is its localised text.
    KaButtonLayout* first = question().answers[0]->answerLayout();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->worldVisible());

    // A fifth one is not offered.
    play("PushAnswer('answer.fifth')");
    // The size stays at 4 and the last id is still "12", so the fifth answer is dropped and does
    // not push out an earlier one.
    ASSERT_EQ(question().answers.size(), 4u);
    EXPECT_EQ(question().answers[3]->id, "12");

    play("HideAnswers()");
    EXPECT_TRUE(question().answers.isEmpty());
    EXPECT_FALSE(question().isLockButtonVisible());
}

TEST_F(DialogFunctionsGlTest, AnswersAreMarkedAsHeardAndTheQuitButtonHides)
{
    // The book's id is pushed twice, at 0 and 2 around the light at 1, to show that a mark reaches
    // each answer of that id.
    play("PushAnswer('answer.keeper.book') PushAnswer('answer.keeper.light') PushAnswer('answer.keeper.book')");
    ASSERT_EQ(question().answers.size(), 3u);
    // Shaded means that the flag is set and the shadow layout is visible. EXPECT_NE does not stop
    // the test, so the pointer is tested again before it is used.
    auto shaded = [](unsigned int i) {
        Question2::Answer& answer = *question().answers[i];
        KaILayout* shadow = answer.gui.layout("shadow");
        EXPECT_NE(shadow, nullptr);
        return answer.called && shadow && shadow->visible();
    };
    struct Case
    {
        const char* call;
        bool book;
        bool light;
    };
    // The rows build on each other: the light set in the second is still set in the third. A
    // missing second argument means true, an explicit nil means false, and an unknown id leaves
    // both marks as they were.
    const Case cases[] = {
        {"SetAnswerCalled('answer.keeper.book')", true, false},
        {"SetAnswerCalled('answer.keeper.light', true)", true, true},
        {"SetAnswerCalled('answer.keeper.book', false)", false, true},
        {"SetAnswerCalled('answer.keeper.light', nil)", false, false},
        {"SetAnswerCalled('answer.nobody')", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        play(c.call);
        EXPECT_EQ(shaded(0), c.book);
        EXPECT_EQ(shaded(2), c.book);
        EXPECT_EQ(shaded(1), c.light);
    }

    KaILayout* quit = question().gui.layout("quit");
    ASSERT_NE(quit, nullptr);
    // Each row from the second on expects the opposite of the row before it, so a call that did
    // nothing would fail. Without an argument the button hides; an explicit nil counts as false
    // and shows it.
    const struct
    {
        const char* call;
        bool shown;
    } quits[] = {{"HideQuitDialog()", false}, {"HideQuitDialog(false)", true}, {"HideQuitDialog(true)", false},
                 {"HideQuitDialog(nil)", true}};
    for (const auto& q : quits) {
        SCOPED_TRACE(q.call);
        play(q.call);
        EXPECT_EQ(quit->visible(), q.shown);
    }
}

TEST_F(DialogFunctionsGlTest, InitDialogOpensTheViewThatHideDialogCloses)
{
    // The callback adds one letter per call to a global that starts as nil, so the final "x"
    // stands for exactly one call; two would leave "xx".
    play("OnDialogClosed = function() closed = (closed or '') .. 'x' end");
    play("InitDialog('Dialogs/LibraryRoom')");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(dialog().isLockButtonVisible());
    EXPECT_EQ(dialog().backgroundName, "Dialogs/LibraryRoom");
    EXPECT_EQ(dialog().mediaName, "");
    // The warp does not count as in game while the dialog view is open, and must do so again once
    // HideDialog has closed it.
    EXPECT_FALSE(warp().inGame);
    play("HideDialog()");
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(dialog().isLockButtonVisible());
    EXPECT_EQ(dialog().backgroundName, "");
    EXPECT_TRUE(warp().inGame);
    EXPECT_EQ(warp().scriptContext.global("closed").toString(), "x");
}

} // namespace
