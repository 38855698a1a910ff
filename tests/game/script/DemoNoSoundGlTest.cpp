// The demo's voiced events played with no sound device at all: every line
// and tone that cannot sound shows its text, and the text stays on screen
// for its reading time (2 s and 60 ms a character, at most 10 s) before
// the game goes on: the tutorial panels of a new game, the telephone's
// busy line, rings and pick-up and the conversation after them, the strong
// room plate's hint, the slab floor's two hints and the slide viewer's two
// victory lines; the listening table's traces follow its effects and knobs
// as they do with sound.
//
// OpenAL Soft reads its driver list once, at its first use in the process:
// this program names a driver that does not exist before anything runs,
// and the harness is kept off its loopback device.
#include <cstdlib>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "media/KaSoundManager.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTelephone.h"

namespace {

const bool g_noDriver = setenv("ALSOFT_DRIVERS", "no-such-driver", 1) == 0;

// The reading time in microseconds of a text as the player reads it.
int64_t readingTime(const std::string& text)
{
    const int64_t time = 2000000 + 60000 * int64_t(text.size());
    return time < 10000000 ? time : 10000000;
}

class DemoNoSoundGlTest : public katest::DemoPlayerTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_noDriver);
        installGameScriptApi();
        game.reset(new katest::GameHarness(KA_DEMO_DIR, katest::freshDir(katest::testName())));
        // No loopback device either: the sound manager opens the default
        // device, which the missing driver denies.
        KaSoundManager::setLoopbackRate(0);
        katest::writeFile(game->saveFolder() + "/options.xml",
                          "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
        ASSERT_TRUE(game->startNewGame());
        ASSERT_EQ(KaSoundManager::instance()->device(), nullptr);
        player.reset(new katest::PlayerGestures(*game));
    }


    static std::string textOf(KaILayout* layout)
    {
        KaITextLayout* text = dynamic_cast<KaITextLayout*>(layout);
        return text ? katest::plainText(text->text().c_str()) : std::string();
    }

    // Waits for the text to show (shown tells whether a text is on screen
    // and which), then checks that it stays there for its reading time
    // and goes within half a second more.
    void expectReadable(const std::string& expected, const std::function<std::string()>& shown)
    {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(game->until([&] { return shown() == expected; }, 30000000)) << "shown: " << shown();
        const int64_t from = game->time();
        ASSERT_TRUE(game->until([&] { return shown() != expected; }, 20000000));
        const int64_t held = game->time() - from;
        // A few frames' slack: the first may have passed before the wait.
        EXPECT_GE(held, readingTime(expected) - 3 * katest::GameHarness::kFrame);
        EXPECT_LE(held, readingTime(expected) + 500000);
    }

    // The dialog box's line while the box is drawn, else nothing.
    std::string dialogLine()
    {
        Dialog2& dialog = warp().dialog;
        return game->shows("dialog") ? textOf(dialog.gui.layout("text")) : std::string();
    }

    size_t count(const std::string& text) const
    {
        const std::string log = game->log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
};

TEST_F(DemoNoSoundGlTest, ANewGamesTutorialPanelsStayTheirReadingTimeEach)
{
    WarpTutorial& panel = warp().warpTutorial;
    const auto shown = [&] {
        return game->shows("tutorial") ? textOf(panel.gui.layout("text")) : std::string();
    };
    const std::string first = shown();
    ASSERT_FALSE(first.empty());
    // Already up since the game started: it ends its reading time after
    // that start, never at the next frame.
    ASSERT_TRUE(game->until([&] { return shown() != first; }, 20000000));
    EXPECT_GE(game->time(), readingTime(first));
    expectReadable("What you pick up goes into the bag: the button in the corner opens it.", shown);
    EXPECT_NE(count("[WarpTutorial] launchNextTutorial - no voice"), 0u);
}

TEST_F(DemoNoSoundGlTest, TheTelephonesTonesShowWhatHappensOnTheLineAndTheAnswersAreRead)
{
    // The new game's tutorial panels read first.
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }, 30000000));
    // Through the hall's low left door to the wall telephone.
    ASSERT_TRUE(walkInto("PhoneRoom"));
    PuzzleTelephone& telephone = warp().puzzle<PuzzleTelephone>();
    ASSERT_TRUE(katest::clickWarpObject(*game, "phone", {0.0f, 20.0f, -20.0f}, {0.0f, -10.0f, 10.0f}));
    ASSERT_TRUE(game->until([&] { return telephone.visible() && telephone.contacts.size() == 4; }));
    const auto caption = [&] {
        return game->shows("callText") ? textOf(telephone.gui.layout("callText")) : std::string();
    };
    const auto call = [&](const char* key) {
        Correspondant* contact = telephone.findCorrespondantByKey(key);
        return contact && contact->button.isEnabled() && player->click(&contact->button);
    };
    const auto listBack = [&] { return telephone.gui.buttonLayout("quit")->isEnabled(); };

    // The doctor's line is busy: said, in the log too, and the list comes
    // back once it has been read.
    ASSERT_TRUE(call("phone.doctor"));
    EXPECT_EQ(count("[PuzzleTelephone] call phone.doctor, call kind 1\n"), 1u);
    expectReadable("(The line is busy.)", caption);
    ASSERT_TRUE(game->until(listBack, 1000000));
    EXPECT_EQ(count("[PhoneRoom] call "), 0u);

    // The keeper rings, picks up and speaks: each in turn readable.
    ASSERT_TRUE(call("phone.keeper"));
    expectReadable("(It rings...)", caption);
    expectReadable("(Someone picks up.)", caption);
    expectReadable("Hello? Ah, it is you. The library is closed today.", [&] { return dialogLine(); });
    expectReadable("Come back tomorrow, the door will be open.", [&] { return dialogLine(); });
    EXPECT_EQ(count("[PhoneRoom] line phone.keeper.2 over"), 1u);
    ASSERT_TRUE(game->until(listBack, 3000000));
    EXPECT_FALSE(game->shows("callText"));
}

TEST_F(DemoNoSoundGlTest, TheStrongRoomPlatesHintIsReadBeforeTheMedal)
{
    ASSERT_TRUE(jumpTo("Cellar"));
    ASSERT_TRUE(walkInto("StrongRoom"));
    ASSERT_TRUE(player->clickMarker("vault"));
    PuzzleChambreForte& room = warp().puzzle<PuzzleChambreForte>();
    ASSERT_TRUE(game->until([&] { return room.isRunning() && game->shows("leftCenterButton"); }));
    const auto hint = [&] { return game->shows("helpText") ? textOf(room.gui.layout("helpText")) : std::string(); };
    EXPECT_EQ(hint(), "");
    // The wall beside the ring, off every button.
    KaLayout* board = static_cast<KaLayout*>(room.gui.buttonLayout("PuzzleChambreForte"));
    const std::string text = "A clock without its heart will not keep time.";
    ASSERT_TRUE(player->clickIn(board, 0.06f, 0.45f));
    const int64_t from = game->time();
    EXPECT_EQ(hint(), text);
    // A second click while it is up says it once.
    ASSERT_TRUE(game->run(1000000));
    ASSERT_TRUE(player->clickIn(board, 0.06f, 0.45f));
    EXPECT_EQ(count("[PuzzleChambreForte] the hint cannot play"), 1u);
    ASSERT_TRUE(game->until([&] { return hint().empty(); }, 20000000));
    EXPECT_GE(game->time() - from, readingTime(text) - 3 * katest::GameHarness::kFrame);
    EXPECT_LE(game->time() - from, readingTime(text) + 500000);
    // Clicked again, it is up again.
    ASSERT_TRUE(player->clickIn(board, 0.06f, 0.45f));
    expectReadable(text, hint);
}

TEST_F(DemoNoSoundGlTest, TheSlabFloorsHintsAreReadOneAfterTheOther)
{
    ASSERT_TRUE(jumpTo("Chapel"));
    ASSERT_TRUE(walkInto("Storeroom"));
    ASSERT_TRUE(katest::clickWarpObject(*game, "slabs", {0.0f, 20.0f, -20.0f}, {-20.0f, -10.0f, -30.0f, 0.0f}));
    ASSERT_TRUE(game->until([&] { return warp().puzzle<PuzzleDalles>().isRunning() && game->shows("dalle1"); }));
    for (const char* slab : {"1", "5", "9", "8", "7", "4"})
        ASSERT_TRUE(player->click(std::string("dalle") + slab));
    expectReadable("The slabs remember a walk: one, five, nine.", [&] { return dialogLine(); });
    expectReadable("Then back along the edge: eight, seven, four.", [&] { return dialogLine(); });
}

TEST_F(DemoNoSoundGlTest, TheListeningTablesTracesFollowItsEffectsAndKnobsWithNothingToHear)
{
    ASSERT_TRUE(jumpTo("ListeningRoom"));
    ASSERT_TRUE(player->clickObject("console"));
    PuzzleTableEcoute& table = warp().puzzle<PuzzleTableEcoute>();
    ASSERT_TRUE(game->until([&] { return table.isRunning() && game->shows("play"); }));
    const auto click = [&](const char* name) {
        return player->click(dynamic_cast<KaLayout*>(table.gui.layout(name))) && game->step();
    };
    // The trace of a channel as drawn: none, or its picture's frame.
    const auto trace = [&](const char* curve) {
        KaSpriteLayout* sprite = table.gui.spriteLayout(curve);
        if (!game->shows(curve) || !sprite || !sprite->surface)
            return std::string("none");
        const std::string path = sprite->surface->path().c_str();
        return path.substr(path.size() - 6, 2);
    };
    const auto traces = [&] {
        return (game->shows("courbeBruit1") ? std::string("noise") : std::string("-")) + " " +
               trace("courbeMusique1") + " " + trace("courbeVoix1");
    };
    // The knobs as a new game leaves them, all at 2.
    for (int k : {0, 2, 3, 4, 5})
        ASSERT_EQ(table.potardValues[k], 2u) << k;
    ASSERT_TRUE(click("play"));
    EXPECT_EQ(traces(), "noise 05 05");
    // The filter at 2 takes everything; at 0 only the noise.
    ASSERT_TRUE(click("effet0"));
    EXPECT_EQ(traces(), "- 00 00");
    ASSERT_TRUE(click("potard0"));
    EXPECT_EQ(traces(), "- 05 05");
    // The cut at 0 and 2 lets the noise back and lowers the music a little.
    ASSERT_TRUE(click("effet2"));
    ASSERT_TRUE(click("potard4"));
    EXPECT_EQ(traces(), "noise 04 05");
    // Stopped, the traces go; played again, they come back as they were.
    ASSERT_TRUE(click("stop"));
    EXPECT_EQ(traces(), "- none none");
    ASSERT_TRUE(click("play"));
    EXPECT_EQ(traces(), "noise 04 05");
}

TEST_F(DemoNoSoundGlTest, TheSlideViewersVictoryLinesAreReadOneAfterTheOther)
{
    ASSERT_TRUE(game->until([&] { return !game->shows("tutorialLockButton"); }, 30000000));
    ASSERT_TRUE(walkInto("Library"));
    ASSERT_TRUE(walkInto("ReadingRoom"));
    ASSERT_TRUE(walkInto("ProjectionRoom"));
    ASSERT_TRUE(player->clickObject("viewer"));
    PuzzleDiapo& viewer = warp().puzzle<PuzzleDiapo>();
    ASSERT_TRUE(game->until([&] { return viewer.isRunning() && game->shows("boutonFlipVertical"); }));
    const auto widget = [&](const char* name) { return dynamic_cast<KaLayout*>(viewer.gui.layout(name)); };
    const auto subtitle = [&] {
        KaLayout* text = widget("text");
        return text && text->worldVisible() ? textOf(text) : std::string();
    };
    // Turned the right way, then the red point's close-up.
    ASSERT_TRUE(player->click(widget("boutonFlipVertical")));
    ASSERT_TRUE(player->click(widget("boutonFlipHorizontal")));
    ASSERT_TRUE(game->shows("redPoint0"));
    ASSERT_TRUE(player->click(widget("redPointHitZone0")));
    expectReadable("There: read the right way, the red point marks a number.", subtitle);
    expectReadable("Forty-seven... some keypad in the house must take it.", subtitle);
}

} // namespace
