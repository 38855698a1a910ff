// The puzzle and telephone functions played by a warp script on the demo:
// every start function opens its puzzle in its layout and leaves the
// in-game flag as its row says, takes its optional argument, refuses a
// wrong one and, run again while the puzzle is up, changes nothing; the
// feeders write what the story established, the stoppers close their
// tools; the countdown's duration and its stop; the telephone opened with
// and without its list, its contacts pushed and marked as called. On warps
// whose data holds no puzzle, a start whose puzzle cannot open leaves the
// panorama running.
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "DemoScriptFixture.h"
#include "ScriptGameFixture.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleCadenas.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleCrochetage.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzlePasseur.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleSang.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTorche.h"
#include "puzzles/PuzzleTurner.h"

namespace {

// A puzzle of the game controller, by its class.
template <class P>
KaLayout* puzzle()
{
    return &Application::instance()->gameWarp().puzzle<P>();
}

class PuzzleFunctionsGlTest : public katest::DemoScriptTest
{
protected:
    // The puzzle table's row of that puzzle; null without one.
    static const PuzzleTable::Row* rowOf(const KaLayout* layout)
    {
        const KaArray<PuzzleTable::Row>& rows = warp().puzzleTable.rows();
        for (unsigned int i = 0; i < rows.size(); ++i)
            if (rows[i].layout == layout)
                return &rows[i];
        return nullptr;
    }
    static std::string flag(bool value) { return value ? "true" : "false"; }

    PuzzleTelephone& telephone() { return warp().puzzle<PuzzleTelephone>(); }
    std::vector<std::string> calledKeys()
    {
        std::vector<std::string> keys;
        for (unsigned int i = 0; i < telephone().calledKeys.size(); ++i)
            keys.push_back(telephone().calledKeys[i].c_str());
        return keys;
    }
    // The contact's line as the list draws it: "called" in the called
    // style (grey), "plain" in the other, "(none)" without the contact.
    std::string contactStyle(const char* key)
    {
        const Correspondant* contact = telephone().findCorrespondantByKey(key);
        if (!contact)
            return "(none)";
        const std::string text = contact->displayText.c_str();
        if (text.find("<color r=\"150\"") == 0)
            return "called";
        return text.find("<color r=\"250\"") == 0 ? "plain" : text;
    }
    int realContacts()
    {
        int count = 0;
        for (unsigned int i = 0; i < telephone().contacts.size(); ++i)
            count += std::string(telephone().contacts[i]->key.c_str()).compare(0, 4, "fake") != 0;
        return count;
    }
    // A widget of the telephone, shown with all its parents.
    bool telephoneShows(const char* name)
    {
        KaLayout* layout = dynamic_cast<KaLayout*>(telephone().gui.layout(name));
        return layout && layout->worldVisible();
    }
};

std::string torchPicture()
{
    KaSpriteLayout* sprite =
        Application::instance()->gameWarp().puzzle<PuzzleTorche>().gui.spriteLayout("spriteTorche");
    return sprite && sprite->surface ? sprite->surface->path().c_str() : "(none)";
}

TEST_F(PuzzleFunctionsGlTest, EachStartOpensItsPuzzleAndLeavesTheInGameFlagAsItsRowSays)
{
    // The thirteen starts that clear the in-game flag after the enter,
    // cleared; the others leave it as their enter left it (some enters
    // clear it themselves).
    const bool cleared = false;
    const bool kept = true;
    struct Case
    {
        const char* call;
        KaLayout* (*puzzle)();
        // The in-game layout the puzzle lies in.
        const char* parent;
        // The in-game flag once the start returned.
        bool inGame;
        // A wrong call and its error.
        const char* wrong;
        int position;
        const char* given;
        const char* expected;
        // What the optional argument chose, as the puzzle shows it; null
        // when it takes none.
        std::string (*chosen)();
        const char* choice;
    };
    const Case cases[] = {
        {"PuzzleTableEcouteStart()", puzzle<PuzzleTableEcoute>, "puzzleLayout", cleared, "PuzzleTableEcouteStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"PuzzleTurnerStart()", puzzle<PuzzleTurner>, "puzzleLayout", cleared, "PuzzleTurnerStart({})", 1, "table",
         "(null)", nullptr, nullptr},
        {"PuzzlePhotoStart()", puzzle<PuzzlePhoto>, "puzzleLayout", kept, "PuzzlePhotoStart(true)", 1, "boolean",
         "(null)", nullptr, nullptr},
        {"PuzzleBibliothequeStart()", puzzle<PuzzleBibliotheque>, "puzzleLayout", cleared,
         "PuzzleBibliothequeStart(nil)", 1, "nil", "(null)", nullptr, nullptr},
        {"PuzzleEngrenageStart()", puzzle<PuzzleEngrenage>, "puzzleLayout", cleared, "PuzzleEngrenageStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"PuzzleCircuitStart()", puzzle<PuzzleCircuit>, "puzzleLayout", cleared, "PuzzleCircuitStart('a')", 1, "string",
         "(null)", nullptr, nullptr},
        {"PuzzlePorteStart()", puzzle<PuzzlePorte>, "puzzleWithInventoryAccessLayout", cleared, "PuzzlePorteStart(1)",
         1, "number", "(null)", nullptr, nullptr},
        {"PuzzleChambreForteStart()", puzzle<PuzzleChambreForte>, "puzzleWithInventoryAccessLayout", cleared,
         "PuzzleChambreForteStart(1)", 1, "number", "(null)", nullptr, nullptr},
        {"PuzzleTorcheStart()", puzzle<PuzzleTorche>, "inGame", kept, "PuzzleTorcheStart(1)", 1, "number", "boolean",
         torchPicture, "Puzzles/PuzzleTorche/torch.png"},
        {"PuzzleTorcheStart(false)", puzzle<PuzzleTorche>, "inGame", kept, "PuzzleTorcheStart('x')", 1, "string",
         "boolean", torchPicture, "Puzzles/PuzzleTorche/nightmare.png"},
        {"PuzzleTorcheStart(nil)", puzzle<PuzzleTorche>, "inGame", kept, "PuzzleTorcheStart(true, 1)", 2, "number",
         "(null)", torchPicture, "Puzzles/PuzzleTorche/nightmare.png"},
        {"PuzzleSerrureCoffreStart()", puzzle<PuzzleSerrureCoffre>, "puzzleLayout", kept, "PuzzleSerrureCoffreStart(1)",
         1, "number", "(null)", nullptr, nullptr},
        {"PuzzleCaisseStart()", puzzle<PuzzleCaisse>, "puzzleLayout", cleared, "PuzzleCaisseStart('a')", 1, "string",
         "number", [] { return std::to_string(warp().puzzle<PuzzleCaisse>().variant); }, "0"},
        {"PuzzleCaisseStart(2.9)", puzzle<PuzzleCaisse>, "puzzleLayout", cleared, "PuzzleCaisseStart(nil)", 1, "nil",
         "number", [] { return std::to_string(warp().puzzle<PuzzleCaisse>().variant); }, "2"},
        {"PuzzleCrochetageStart()", puzzle<PuzzleCrochetage>, "puzzleLayout", cleared, "PuzzleCrochetageStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"PuzzleGueridonStart()", puzzle<PuzzleGueridon>, "puzzleLayout", kept, "PuzzleGueridonStart(1)", 1, "number",
         "(null)", nullptr, nullptr},
        {"PuzzleKaragozStart()", puzzle<PuzzleKaragoz>, "puzzleLayout", cleared, "PuzzleKaragozStart(1)", 1, "number",
         "boolean", [] { return flag(warp().puzzle<PuzzleKaragoz>().full); }, "false"},
        {"PuzzleKaragozStart(true)", puzzle<PuzzleKaragoz>, "puzzleLayout", cleared, "PuzzleKaragozStart(true, false)",
         2, "boolean", "(null)", [] { return flag(warp().puzzle<PuzzleKaragoz>().full); }, "true"},
        {"PuzzleBrasStart()", puzzle<PuzzleBras>, "puzzleLayout", cleared, "PuzzleBrasStart(1)", 1, "number", "(null)",
         nullptr, nullptr},
        {"PuzzleBasReliefStart()", puzzle<PuzzleBasRelief>, "puzzleLayout", cleared, "PuzzleBasReliefStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"PulverisateurStart()", puzzle<PuzzlePulverisateur>, "puzzleLayout", kept, "PulverisateurStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"BoussoleStart()", puzzle<PuzzleBoussole>, "puzzleLayout", kept, "BoussoleStart(1)", 1, "number", "(null)",
         nullptr, nullptr},
        {"PuzzleColonneStart()", puzzle<PuzzleColonne>, "puzzleWithInventoryAccessLayout", kept,
         "PuzzleColonneStart(1)", 1, "number", "(null)", nullptr, nullptr},
        {"PuzzleDataBaseStart()", puzzle<PuzzleDataBase>, "puzzleLayout", cleared, "PuzzleDataBaseStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"PuzzleSangStart()", puzzle<PuzzleSang>, "puzzleLayout", cleared, "PuzzleSangStart(1)", 1, "number", "(null)",
         nullptr, nullptr},
        {"PuzzleDallesStart()", puzzle<PuzzleDalles>, "puzzleLayout", cleared, "PuzzleDallesStart(1)", 1, "number",
         "(null)", nullptr, nullptr},
        {"PuzzleMonteChargeStart()", puzzle<PuzzleMonteCharge>, "puzzleLayout", cleared, "PuzzleMonteChargeStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"PuzzleCadenasStart()", puzzle<PuzzleCadenas>, "puzzleLayout", kept, "PuzzleCadenasStart(1)", 1, "number",
         "(null)", nullptr, nullptr},
        {"PuzzlePistonsSangStart()", puzzle<PuzzlePistonsSang>, "puzzleLayout", kept, "PuzzlePistonsSangStart(1)", 1,
         "number", "(null)", nullptr, nullptr},
        {"PuzzlePasseurStart()", puzzle<PuzzlePasseur>, "puzzleLayout", cleared, "PuzzlePasseurStart(1)", 1, "number",
         "(null)", nullptr, nullptr},
        {"PuzzleDiapoStart()", puzzle<PuzzleDiapo>, "puzzleLayout", cleared, "PuzzleDiapoStart(1)", 1, "number",
         "(null)", nullptr, nullptr},
        // The pentacle's start only enters; its enter clears the flag.
        {"PuzzlePentacleStart()", puzzle<PuzzlePentacle>, "puzzleWithInventoryAccessLayout", cleared,
         "PuzzlePentacleStart(1)", 1, "number", "(null)", nullptr, nullptr},
        {"PuzzleGeigerStart()", puzzle<PuzzleGeiger>, "puzzleLayout", kept, "PuzzleGeigerStart(1)", 1, "number",
         "(null)", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        KaLayout* layout = c.puzzle();
        const PuzzleTable::Row* row = rowOf(layout);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(layout->parent(), warp().inGameGui.layout(c.parent));
        const std::string function(c.call, std::string(c.call).find('('));
        // A wrong call opens nothing.
        expectArgumentErrors({{c.wrong, function.c_str(), c.position, c.given, c.expected}});
        EXPECT_FALSE(row->entry->isRunning(*layout));
        EXPECT_TRUE(warp().inGame);

        play(c.call);
        EXPECT_TRUE(row->entry->isRunning(*layout));
        EXPECT_EQ(warp().inGame, c.inGame);
        if (c.chosen) {
            EXPECT_EQ(c.chosen(), c.choice);
        }
        // Started again while up: the start asks nothing, the puzzle
        // stays as it is.
        const std::string again = script(c.call);
        EXPECT_EQ(again.find("KaLuaThread::_resume"), std::string::npos) << again;
        // The kit's puzzles log it; the compass, up, reads its north again.
        if (row->puzzle && layout != puzzle<PuzzleBoussole>()) {
            EXPECT_NE(again.find("[Puzzle] enter - "), std::string::npos) << again;
        }
        EXPECT_TRUE(row->entry->isRunning(*layout));
        EXPECT_EQ(warp().inGame, c.inGame);
        if (c.chosen) {
            EXPECT_EQ(c.chosen(), c.choice);
        }

        // Left, it gives the panorama back.
        row->entry->close(*layout);
        ASSERT_TRUE(game->step());
        EXPECT_FALSE(row->entry->isRunning(*layout));
        EXPECT_TRUE(warp().inGame);
    }
}

TEST_F(PuzzleFunctionsGlTest, FeedersWriteWhatTheStoryEstablished)
{
    struct Case
    {
        const char* code;
        std::string (*observed)();
        const char* expected;
    };
    // In order, in one game: each case finds the state the earlier left.
    const Case cases[] = {
        {"PuzzlePorteAddStone()", [] { return std::to_string(warp().puzzle<PuzzlePorte>().stones); }, "1"},
        {"for i = 1, 3 do PuzzlePorteAddStone() end",
         [] { return std::to_string(warp().puzzle<PuzzlePorte>().stones); }, "3"},
        {"stoneResults = select('#', PuzzlePorteGetStone())",
         [] { return std::to_string(warp().scriptContext.global("stoneResults").toInt32()); }, "0"},
        {"PuzzleChambreForteAddMedal()", [] { return flag(warp().puzzle<PuzzleChambreForte>().medalPlaced); }, "true"},
        {"PuzzleDallesOpened() PuzzleDallesOpened()", [] { return flag(warp().puzzle<PuzzleDalles>().gridOpened); },
         "true"},
        {"PuzzleKaragozRepaired()", [] { return flag(warp().puzzle<PuzzleKaragoz>().dervicheBroken); }, "false"},
        {"PuzzlePhotoQuit()", [] { return flag(warp().puzzle<PuzzlePhoto>().quitPending); }, "true"},
        {"PuzzleDiapoDigicodeVisited()", [] { return flag(warp().puzzle<PuzzleDiapo>().digicode); }, "true"},
        {"PuzzleGeigerAddBattery()", [] { return flag(warp().puzzle<PuzzleGeiger>().battery); }, "true"},
        {"PuzzleGeigerStart() PuzzleGeigerStop()", [] { return flag(warp().puzzle<PuzzleGeiger>().isRunning()); },
         "false"},
        // The tools' stoppers close them; the torch's, asked, re-arms its
        // step instead.
        {"PulverisateurStart() PulverisateurStop()",
         [] { return flag(warp().puzzle<PuzzlePulverisateur>().isRunning()); }, "false"},
        {"BoussoleStart() BoussoleStop()", [] { return flag(warp().puzzle<PuzzleBoussole>().isRunning()); }, "false"},
        {"PuzzleTorcheStart() PuzzleTorcheStop(true)",
         [] {
             return flag(warp().puzzle<PuzzleTorche>().isRunning()) + " " +
                 flag(warp().puzzle<PuzzleTorche>().stepTimer.alarmArmed);
         },
         "true true"},
        {"PuzzleTorcheStop()",
         [] {
             return flag(warp().puzzle<PuzzleTorche>().isRunning()) + " " +
                 flag(warp().puzzle<PuzzleTorche>().stepTimer.alarmArmed);
         },
         "false false"},
        // The countdown takes its seconds, whole, without showing.
        {"PuzzleTimerSetDifficulty(30)",
         [] {
             const PuzzleTimer& t = warp().puzzleTimer;
             return std::to_string(t.duration) + " " + std::to_string(t.timeLeft) + " " + flag(t.gui.loaded) + " " +
                    flag(t.timer.stopped) + " " + flag(t.timer.alarmArmed);
         },
         "30 30 false true true"},
        {"PuzzleTimerSetDifficulty('12.7')",
         [] { return std::to_string(warp().puzzleTimer.duration) + " " + std::to_string(warp().puzzleTimer.timeLeft); },
         "12 12"},
        // No second at all is refused (the gauge divides by the duration).
        {"PuzzleTimerSetDifficulty(0) PuzzleTimerSetDifficulty(-5)",
         [] { return std::to_string(warp().puzzleTimer.duration) + " " + std::to_string(warp().puzzleTimer.timeLeft); },
         "12 12"},
    };
    EXPECT_EQ(warp().puzzle<PuzzlePorte>().stones, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(c.observed(), c.expected);
    }
    // The repair is logged as the game's own line.
    EXPECT_NE(game->log().find("PuzzleKaragoz::repaired\n"), std::string::npos);

    // A running countdown (as a saved game brings one back) stops, its
    // overlay gone, without its end's script call.
    PuzzleTimer& countdown = warp().puzzleTimer;
    countdown.start();
    ASSERT_TRUE(countdown.gui.loaded);
    play("PuzzleTimerExit()");
    EXPECT_EQ(countdown.running, 0);
    EXPECT_FALSE(countdown.gui.loaded);
    EXPECT_TRUE(countdown.timer.stopped);
    const size_t before = game->log().size();
    ASSERT_TRUE(game->run(int64_t(countdown.duration + 1) * 1000000, 100000));
    EXPECT_EQ(game->log().find("PuzzleTimerEnd", before), std::string::npos);
}

TEST_F(PuzzleFunctionsGlTest, TheMedalRestartsTheStrongRoomsSkipDelayOnItsFirstCallOnly)
{
    // A casual player is offered the skip, once the medal is in.
    app().options().difficulty = false;
    play("PuzzleChambreForteStart()");
    ASSERT_TRUE(warp().puzzle<PuzzleChambreForte>().isRunning());
    const int64_t delay = int64_t(warp().puzzleTimeHandler.skipDelay) * 1000000;
    ASSERT_GT(delay, 0);
    ASSERT_TRUE(game->run(delay + 1000000, 100000));
    EXPECT_FALSE(game->shows("skip"));

    play("PuzzleChambreForteAddMedal()");
    ASSERT_TRUE(game->run(delay - 1000000, 100000));
    EXPECT_FALSE(game->shows("skip"));
    ASSERT_TRUE(game->run(2000000, 100000));
    EXPECT_TRUE(game->shows("skip"));
    // The second call finds the medal in: the button stays.
    play("PuzzleChambreForteAddMedal()");
    ASSERT_TRUE(game->step());
    EXPECT_TRUE(game->shows("skip"));
}

TEST_F(PuzzleFunctionsGlTest, TheMedalAddedWhileAnotherPuzzleRunsRestartsThatPuzzlesSkipDelay)
{
    app().options().difficulty = false;
    play("PuzzleSerrureCoffreStart()");
    ASSERT_TRUE(warp().puzzle<PuzzleSerrureCoffre>().isRunning());
    const int64_t delay = int64_t(warp().puzzleTimeHandler.skipDelay) * 1000000;
    ASSERT_GT(delay, 2000000);
    ASSERT_TRUE(game->run(delay + 1000000, 100000));
    ASSERT_TRUE(game->shows("skip"));

    // The skip button on screen is the one whose delay starts again.
    play("PuzzleChambreForteAddMedal()");
    EXPECT_TRUE(warp().puzzle<PuzzleChambreForte>().medalPlaced);
    ASSERT_TRUE(game->step());
    EXPECT_FALSE(game->shows("skip"));
    ASSERT_TRUE(game->run(delay - 1000000, 100000));
    EXPECT_FALSE(game->shows("skip"));
    ASSERT_TRUE(game->run(2000000, 100000));
    EXPECT_TRUE(game->shows("skip"));
}

TEST_F(PuzzleFunctionsGlTest, TheTelephoneOpensWithOrWithoutItsListAndKeepsItsContactsOnce)
{
    struct Case
    {
        const char* code;
        bool list;
    };
    const Case cases[] = {{"InitCall()", true}, {"InitCall(false)", false}, {"InitCall(nil)", false},
                          {"InitCall(true)", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        ASSERT_TRUE(game->step());
        EXPECT_TRUE(telephone().visible());
        EXPECT_EQ(telephoneShows("nameList"), c.list);
        EXPECT_EQ(telephoneShows("quit"), c.list);
        EXPECT_FALSE(telephoneShows("fondPerso"));
    }

    // The same name twice is one contact, with the clip and ranges the
    // script left out.
    play("PushContact('phone.keeper', 'speaker.phoneKeeper', 0)");
    play("PushContact('phone.keeper', 'speaker.other', 3, 'Other', '1-2:3-4')");
    EXPECT_EQ(realContacts(), 1);
    const Correspondant* contact = telephone().findCorrespondantByKey("phone.keeper");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->avatar, KaString("speaker.phoneKeeper"));
    EXPECT_EQ(contact->callKind, 0);
    EXPECT_EQ(contact->clipName, KaString(""));
    EXPECT_EQ(contact->speakingFirstFrame, 31);
    EXPECT_EQ(contact->speakingFrameCount, 29);
    EXPECT_EQ(contact->idleFirstFrame, 0);
    EXPECT_EQ(contact->idleFrameCount, 30);
    EXPECT_EQ(contactStyle("phone.keeper"), "plain");
    play("HideCall()");
    EXPECT_FALSE(telephone().visible());
    EXPECT_EQ(realContacts(), 0);
}

TEST_F(PuzzleFunctionsGlTest, SetContactCalledStylesTheContactAndKeepsTheCalledListWhenAsked)
{
    play("InitCall() PushContact('phone.keeper', 'speaker.phoneKeeper', 0)");
    struct Case
    {
        const char* code;
        const char* style;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"SetContactCalled('phone.keeper')", "called", {}},
        {"SetContactCalled('phone.keeper', false)", "plain", {}},
        {"SetContactCalled('phone.keeper', true, true)", "called", {"phone.keeper"}},
        {"SetContactCalled('phone.keeper', true, true)", "called", {"phone.keeper"}},
        {"SetContactCalled('phone.aunt', true, true)", "called", {"phone.keeper", "phone.aunt"}},
        {"SetContactCalled('phone.keeper', nil, true)", "plain", {"phone.aunt"}},
        {"SetContactCalled('', true, true)", "plain", {"phone.aunt"}},
        {"SetContactCalled('phone.aunt', false, true)", "plain", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        EXPECT_EQ(contactStyle("phone.keeper"), c.style);
        EXPECT_EQ(calledKeys(), c.keys);
    }
    // One remembered shows called when the list is made again.
    play("SetContactCalled('phone.keeper', true, true) HideCall() InitCall() "
         "PushContact('phone.keeper', 'speaker.phoneKeeper', 0)");
    EXPECT_EQ(contactStyle("phone.keeper"), "called");
    play("HideCall()");
}

TEST_F(PuzzleFunctionsGlTest, TheGeigerTableTakesEachAngleTheOtherWayRound)
{
    PuzzleGeiger& geiger = warp().puzzle<PuzzleGeiger>();
    struct Case
    {
        const char* code;
        std::vector<std::pair<int, float>> table;
    };
    const Case cases[] = {
        {"PuzzleGeigerAddAngleValue(90, 5)", {{270, 5.0f}}},
        {"PuzzleGeigerAddAngleValue(0, 5)", {{0, 5.0f}, {270, 5.0f}}},
        {"PuzzleGeigerAddAngleValue('270', 1, nil)", {{0, 5.0f}, {90, 1.0f}, {270, 5.0f}}},
        {"PuzzleGeigerAddAngleValue(90, 4, false)", {{0, 5.0f}, {90, 1.0f}, {270, 4.0f}}},
        // A clear keeps its key unreduced: 0 is stored under 360.
        {"PuzzleGeigerAddAngleValue(0, 5, true)", {{360, 5.0f}}},
        {"PuzzleGeigerAddAngleValue(-90.9, 3)", {{90, 3.0f}, {360, 5.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        play(c.code);
        const std::vector<std::pair<int, float>> table(geiger.angleValues.begin(), geiger.angleValues.end());
        EXPECT_EQ(table, c.table);
    }
}

// The fixture warps' data holds no puzzle: every enter fails.
class PuzzleFunctionsWithoutPuzzlesGlTest : public katest::ScriptGameTest
{
};

TEST_F(PuzzleFunctionsWithoutPuzzlesGlTest, AStartWhosePuzzleCannotOpenLeavesThePanoramaRunning)
{
    // The starts that clear the in-game flag after the enter.
    const char* const starts[] = {
        "PuzzleTableEcouteStart()",
        "PuzzleTurnerStart()",
        "PuzzleBibliothequeStart()",
        "PuzzleEngrenageStart()",
        "PuzzleCircuitStart()",
        "PuzzlePorteStart()",
        "PuzzleChambreForteStart()",
        "PuzzleCaisseStart()",
        "PuzzleCrochetageStart()",
        "PuzzleKaragozStart()",
        "PuzzleKaragozStart(true)",
        "PuzzleBrasStart()",
        "PuzzleBasReliefStart()",
        "PuzzleDiapoStart()",
    };
    for (const char* start : starts) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(game().inGame);
        play(start);
        EXPECT_TRUE(game().inGame);
        const KaArray<PuzzleTable::Row>& rows = game().puzzleTable.rows();
        for (unsigned int i = 0; i < rows.size(); ++i)
            EXPECT_FALSE(rows[i].entry->isRunning(*rows[i].layout)) << i;
    }
}

} // namespace
