// The tutorial functions played by a warp script in a game on the fixture
// warps: the switch that gates them, the current tutorial id and the
// tutorial panel.
#include <string>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"

namespace {

// Runs short script lines in a game and checks what they leave in its tutorial state. The tests
// put localised texts and a current tutorial id straight into the application and the game, play
// script through the fixture, then read back the switch, the id and the panel's data. The switch
// comes first in the scripts because the other calls depend on it.
class TutorialFunctionsGlTest : public katest::ScriptGameTest
{
protected:
    void addText(const char* id, const char* text)
    {
        KaILocData entry;
        entry.name = id;
        entry.text = text;
        app().locFile().entries.pushBack(entry);
    }
};

TEST_F(TutorialFunctionsGlTest, TheSwitchIsSetAndTheIdIsReadWhateverIt)
{
    struct Case
    {
        const char* code;
        bool playing;
    };
    // The expected value alternates, so from the second row on each call has to change what the
    // row before left. A nil that was ignored would leave the switch on from the third row and
    // fail.
    const Case cases[] = {
        {"PlayTutorial(true)", true},
        {"PlayTutorial(false)", false},
        {"PlayTutorial(1 == 1)", true},
        {"PlayTutorial(nil)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(game().tutorialPlaying, c.playing);
    }
    game().currentTutorialId = "inventory";
    EXPECT_EQ(value("CurrentTutorial()"), "inventory");
    game().currentTutorialId = "";
    // The brackets prove that an empty id comes back as a string: joining nil would be a Lua
    // error.
    EXPECT_EQ(value("'[' .. CurrentTutorial() .. ']'"), "[]");
}

} // namespace

TEST_F(TutorialFunctionsGlTest, WhileTheSwitchIsOffTheTutorialIsLeftAlone)
{
    // The text exists, so a panel that stays empty below is due to the switch and not to a missing
    // entry.
    addText("t1", "First");
    game().currentTutorialId = "inventory";
    const std::string log =
        script("PlayTutorial(false) StartTutorial('diary') DrawTutorialText('t1') HideTutorial() StopTutorial()");
    EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << log;
    EXPECT_EQ(value("CurrentTutorial()"), "inventory");
    EXPECT_EQ(log.find("[WarpTutorial]"), std::string::npos) << log;
    EXPECT_EQ(game().warpTutorial.currentTutorial.id, "");

    play("PlayTutorial(true) StartTutorial('diary')");
    EXPECT_EQ(value("CurrentTutorial()"), "diary");
    play("StopTutorial()");
    EXPECT_EQ(value("'[' .. CurrentTutorial() .. ']'"), "[]");
    // With the switch on the same call does log, which shows that the search above looked for a
    // text that can occur.
    EXPECT_NE(script("HideTutorial()").find("[WarpTutorial] hideTutorial"), std::string::npos);
}

TEST_F(TutorialFunctionsGlTest, TheTextsOfTheIdsAreJoinedOnThePanel)
{
    addText("t1", "First");
    addText("t2", "Second");
    play("PlayTutorial(true)");
    struct Case
    {
        const char* ids;
        // Empty: nothing shows.
        const char* text;
    };
    const Case cases[] = {
        {"t1+t2", "First<br/>Second"},
        {"t2", "Second"},
        {"t1+missing+t2", "First<br/>Second"},
        {"missing+t1", "First"},
        {"missing", ""},
        {"missing+gone", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        // Clears the panel of the row before, so that "First" from "missing+t1" cannot linger into
        // the "missing" row.
        game().warpTutorial.unload();
        play(std::string("DrawTutorialText('") + c.ids + "')");
        const WarpTutorial::TutorialData& shown = game().warpTutorial.currentTutorial;
        // The panel keeps the whole list as its id, "t1+missing+t2" included, as long as one part
        // has a text; otherwise the id stays empty too.
        EXPECT_EQ(shown.id, *c.text ? c.ids : "");
        EXPECT_EQ(shown.text, c.text);
    }
}
