// The tutorial functions played by a warp script in a game on the fixture
// warps: the switch that gates them, the current tutorial id and the
// tutorial panel.
#include <string>
#include <gtest/gtest.h>

#include "ScriptGameFixture.h"

namespace {

class TutorialFunctionsGlTest : public katest::ScriptGameTest
{
};

TEST_F(TutorialFunctionsGlTest, TheSwitchIsSetAndTheIdIsReadWhateverIt)
{
    struct Case
    {
        const char* code;
        bool playing;
    };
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
    EXPECT_EQ(value("'[' .. CurrentTutorial() .. ']'"), "[]");
}

} // namespace
