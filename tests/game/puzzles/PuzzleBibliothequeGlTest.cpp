// The library document on a window of its own: the tapes cut once with the
// scalpel, the slide off only after the four and never with the magnifier,
// the characters found with the magnifier only ("5" without the slide), the
// boat's name seen silently with another tool, the hint zone by stage, the
// five announced once, the closing lines (only "help5" heard when both are
// queued) and the win one second after; the zones found by the passing
// magnifier off the pointer platforms, in their order; the state shown on
// entry; the saved element; missing texts and sizes.
#include <cmath>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "core/KaCore.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// In a 320 x 240 window: the sheet 100 x 100 in the middle (x 110 to 210, y
// 70 to 170 from the top), its enlarged version 200 x 200 seen through a
// 40 x 40 zoom window; the magnifier's frame 20 high, so the examined point
// lies 10 pixels above the pointer. The zones' top-left corners and sizes
// are shares of the enlarged sheet.
const char* const kScript =
    "helpTextFormat = '[%s]'\n"
    "help0 = 'h0' help1 = 'h1' help2 = 'h2' help3 = 'h3' help4 = 'h4' help5 = 'h5'\n"
    "soundFound = 'S/found.ogg'\n"
    "skipDelay = '5'\n"
    "local function sprite(name, visible) return KaSpriteLayout{name = name, visible = visible} end\n"
    "local function tool(name) return KaButtonLayout{name = name, sprite(name .. 'On', false),\n"
    "  sprite(name .. 'Up', true)} end\n"
    "local function tape(i) return KaButtonLayout{name = 'scotch' .. i, sprite('scotch' .. i .. 'On', true),\n"
    "  sprite('scotch' .. i .. 'Off', false)} end\n"
    "local function zone(name, x, y) return KaButtonLayout{name = name, sizeType = Percent, size = {0.1, 0.1},\n"
    "  positionType = Percent, position = {x, y}, anchor = {0, 0}} end\n"
    "local big = KaLayout{name = 'frontBig', sizeType = Pixel, size = {200, 200}, positionType = Percent,\n"
    "  anchor = {0, 0},\n"
    "  KaSpriteLayout{name = 'background', sizeType = Pixel, size = {200, 200}},\n"
    "  KaSpriteLayout{name = 'paintingFrontBig', sizeType = Pixel, size = {200, 200}},\n"
    "  sprite('diapoBigOn', true),\n"
    "  sprite('scotch0BigOn', true), sprite('scotch1BigOn', true), sprite('scotch2BigOn', true),\n"
    "  sprite('scotch3BigOn', true), sprite('scotch0BigOff', false), sprite('scotch1BigOff', false),\n"
    "  sprite('scotch2BigOff', false), sprite('scotch3BigOff', false),\n"
    "  KaLayout{name = 'buttonsBig', sizeType = Percent, size = {1, 1}, positionType = Percent,\n"
    "    position = {0.5, 0.5},\n"
    "    zone('lettreF', ZF[1], ZF[2]), zone('lettreI', ZI[1], ZI[2]), zone('lettreV', ZV[1], ZV[2]),\n"
    "    zone('chiffre0', Z0[1], Z0[2]), zone('chiffre5', Z5[1], Z5[2]), zone('boatName', ZB[1], ZB[2])}}\n"
    "KaButtonLayout{name = 'PuzzleBibliotheque', sizeType = Percent, size = {1, 1},\n"
    "  KaButtonLayout{name = 'Front', sizeType = Pixel, size = {100, 100}, positionType = Percent,\n"
    "    position = {0.5, 0.5},\n"
    "    KaButtonLayout{name = 'diapo', sprite('diapoOn', true)},\n"
    "    tape(0), tape(1), tape(2), tape(3),\n"
    "    sprite('lettreFFound', false), sprite('lettreIFound', false), sprite('lettreVFound', false),\n"
    "    sprite('chiffre0Found', false), sprite('chiffre5Found', false),\n"
    "    KaLayout{name = 'frontBigFake', sizeType = Pixel, size = {200, 200}},\n"
    "    KaClipLayout{name = 'zoomLayoutFront', sizeType = Pixel, size = {40, 40}, positionType = Percent,\n"
    "      visible = false, big, KaSpriteLayout{name = 'loupeFront', sizeType = Pixel, size = {40, 20}}}},\n"
    "  tool('Loupe'), tool('Scalpel'), tool('Coton'), KaButtonLayout{name = 'Retourner'},\n"
    "  KaButtonLayout{name = 'clueZone'}, KaButtonLayout{name = 'quit'}, KaTextLayout{name = 'text'}}\n";

// The zones apart, each 20 x 20 on the enlarged sheet.
const char* const kApart = "ZF = {0.1, 0.1} ZI = {0.3, 0.1} ZV = {0.5, 0.1} Z0 = {0.7, 0.1} Z5 = {0.1, 0.5}\n"
                           "ZB = {0.5, 0.5}\n";
// All six on one spot of the sheet.
const char* const kStacked = "ZF = {0.4, 0.4} ZI = ZF ZV = ZF Z0 = ZF Z5 = ZF ZB = ZF\n";

const char* const kCharacterZones[] = {"lettreF", "lettreI", "lettreV", "chiffre0", "chiffre5"};

// The outcomes and the two events; each adds its name to "calls".
const char* const kEvents = "for _, e in ipairs({'Win', 'Skip', 'Exit', 'DiapoOut', 'FIV05'}) do\n"
                            "  _G['PuzzleBibliotheque' .. e] = function() calls = calls .. e .. ';' end\n"
                            "end\n";

class PuzzleBibliothequeGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        KaCore::instance()->setTag("platform", "PC");
        writeScript(kApart);
        katest::writeFile(work + "GUI/ParticleEffect.xml",
                          "<Particles><Group name=\"sparks\"><Particle file=\"P/spark.png\"/></Group></Particles>");
        katest::writeFile(work + "Texts/texts.xml", "<texts><dialog name=\"h0\" text=\"Look\"/>"
                                                    "<dialog name=\"h1\" text=\"Magnifier\"/>"
                                                    "<dialog name=\"h2\" text=\"More\"/>"
                                                    "<dialog name=\"h3\" text=\"Five\"/>"
                                                    "<dialog name=\"h4\" text=\"Boat\"/>"
                                                    "<dialog name=\"h5\" text=\"All\"/></texts>");
        quietly([&] { context.texts.load("Texts/texts.xml"); });
        document = make<PuzzleBibliotheque>();
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kEvents), 0);
        foundSounds();
    }
    void TearDown() override
    {
        takeDown();
        KaCore::instance()->setTag("platform", "PC");
        PuzzleGlFixture::TearDown();
    }

    void writeScript(const char* zones)
    {
        katest::writeFile(work + "Puzzles/PuzzleBibliotheque/PuzzleBibliotheque.lua", std::string(zones) + kScript);
    }
    std::string enter()
    {
        const std::string log = katest::capturedStdout([&] { document->enter(); });
        forget();
        listen();
        return log;
    }
    KaLuaGUI& gui() { return document->gui; }
    bool tool(const char* name) { return click(gui(), name); }
    bool enabled(const char* name)
    {
        KaButtonLayout* button = gui().buttonLayout(name);
        return button && button->isEnabled();
    }
    // The effects of the sound manager on "soundFound" started since the
    // last call.
    int foundSounds()
    {
        int fresh = 0;
        const KaLinkedList<KaSFX*>& sounds = KaSoundManager::instance()->sounds();
        for (KaLinkedList<KaSFX*>::Iterator it = sounds.begin(); it != sounds.end(); ++it)
            if ((*it)->resourcePath() == "S/found.ogg" && m_soundsSeen.insert(*it).second)
                ++fresh;
        return fresh;
    }
    // Lines heard from now on only.
    void forget()
    {
        heard.clear();
        m_lastKey.clear();
    }
    bool sparks() { return document->particles.runningEffect("found") != nullptr; }
    std::string calls() { return scriptCalls(); }

    // The lines started since entry, "<text>|<voice>", the pending opening
    // line left out; read after each push and each frame (a line without a
    // voice file lasts its reading time).
    void listen()
    {
        const PuzzleNotify::PuzzleNotifyData& line = document->notify.current;
        const std::string key = line.key.c_str();
        if (line.pending || key.empty() || key == "NULL" || key == m_lastKey)
            return;
        m_lastKey = key;
        heard.push_back(key + "|" + line.sound.c_str());
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            run(10);
            listen();
        }
    }
    // Frames until the line under way and those it leads to have ended
    // (no voice plays here: each stays its reading time).
    void framesToTheEnd()
    {
        for (int i = 0; i < 6000 && document->notify.lineUnderWay(); ++i)
            frames(1);
    }
    // Takes the magnifier when it is not in hand (or puts down the tool
    // that is), then clicks the zone.
    bool withLoupe(const char* zone)
    {
        if (document->selectedTool() != CluePuzzle::Loupe && !tool("Loupe"))
            return false;
        const bool clicked = click(gui(), zone);
        listen();
        return clicked;
    }
    void cutAllTapes()
    {
        if (document->selectedTool() != CluePuzzle::Scalpel) {
            ASSERT_TRUE(tool("Scalpel"));
        }
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(click(gui(), ("scotch" + std::to_string(i)).c_str()));
    }
    // The pointer at a point of the window (y from the top) and its move.
    void moveTo(int x, int yFromTop)
    {
        KaInputMgr* input = KaInputMgr::instance();
        const KaVector2s32 point(x, 240 - yFromTop);
        if (input->position(0) == point)
            input->onMovePrioritySignal().call(0);
        else
            input->setPosition(point, 0);
    }
    // The pointer under the point of the sheet at those shares.
    void moveOverSheet(float x, float y) { moveTo(110 + int(x * 100.0f), 70 + int(y * 100.0f) + 10); }

    PuzzleBibliotheque* document = nullptr;
    std::vector<std::string> heard;

private:
    std::string m_lastKey;
    std::set<KaSFX*> m_soundsSeen;
};

TEST_F(PuzzleBibliothequeGlTest, EntryBindsTheScreenAndShowsTheOpeningLine)
{
    context.setInGame(true);
    context.calls.clear();
    enter();
    ASSERT_TRUE(document->isRunning());
    EXPECT_FALSE(context.inGame());
    EXPECT_EQ(context.calls, (std::vector<std::string>{"setInGame 0", "setCursor 2D/arrow6.png"}));
    EXPECT_EQ(std::string(document->notify.current.key.c_str()), "[Look]");
    EXPECT_TRUE(document->notify.current.pending);
    EXPECT_FALSE(enabled("Retourner"));
    EXPECT_TRUE(gui().buttonLayout("Front")->clickPassThrough);
    EXPECT_TRUE(gui().buttonLayout("diapo")->clickPassThrough);
    EXPECT_EQ(timeHandler.tries("PuzzleBibliotheque"), 1);
    EXPECT_EQ(document->selectedTool(), CluePuzzle::NoTool);

    // "quit" stores the time and leaves without a script call.
    run(2010);
    ASSERT_TRUE(click(gui(), "quit"));
    EXPECT_FALSE(document->isRunning());
    EXPECT_TRUE(context.inGame());
    EXPECT_EQ(document->playedTime, 2);
    EXPECT_EQ(calls(), "");
}

TEST_F(PuzzleBibliothequeGlTest, ATapeIsCutOnceAndOnlyWithTheScalpel)
{
    enter();
    ASSERT_TRUE(tool("Loupe"));
    ASSERT_TRUE(click(gui(), "scotch2"));
    EXPECT_FALSE(document->tapeCut[2]);
    EXPECT_EQ(foundSounds(), 0);

    ASSERT_TRUE(tool("Scalpel"));
    ASSERT_TRUE(click(gui(), "scotch2"));
    EXPECT_TRUE(document->tapeCut[2]);
    EXPECT_FALSE(shows(gui(), "scotch2On"));
    EXPECT_FALSE(shows(gui(), "scotch2BigOn"));
    EXPECT_TRUE(gui().spriteLayout("scotch2Off")->visible());
    EXPECT_TRUE(gui().spriteLayout("scotch2BigOff")->visible());
    EXPECT_EQ(foundSounds(), 1);
    EXPECT_TRUE(sparks());
    EXPECT_FALSE(enabled("scotch2"));
    // Cut already: nothing more, also when the button is called again.
    document->cutTape(2);
    EXPECT_EQ(foundSounds(), 0);
    EXPECT_EQ(std::string(PuzzleBibliotheque::flagsText(document->tapeCut, 4).c_str()), "0:0:1:0:");
}

TEST_F(PuzzleBibliothequeGlTest, TheSlideComesOffAfterTheFourTapesWithAnyToolButTheMagnifier)
{
    struct Case
    {
        const char* tool;
        bool cutFirst;
        bool off;
    };
    const Case cases[] = {
        {"", false, false},       {"Scalpel", false, false}, {"Loupe", true, false},
        {"Scalpel", true, true},  {"Coton", true, true},     {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + (c.cutFirst ? " after the tapes" : " before"));
        document->reset();
        ASSERT_EQ(luaL_dostring(lua.luaState(), "calls = ''"), 0);
        enter();
        if (c.cutFirst) {
            ASSERT_NO_FATAL_FAILURE(cutAllTapes());
        }
        // Whatever is in hand is put down, then the case's tool taken.
        if (document->selectedTool() != CluePuzzle::NoTool)
            document->selectTool(document->selectedTool());
        if (*c.tool) {
            ASSERT_TRUE(tool(c.tool));
        }
        foundSounds();
        ASSERT_TRUE(click(gui(), "diapo"));
        EXPECT_EQ(document->slidePresent, !c.off);
        EXPECT_EQ(shows(gui(), "diapoOn"), !c.off);
        EXPECT_EQ(shows(gui(), "diapoBigOn"), !c.off);
        EXPECT_EQ(calls(), c.off ? "DiapoOut;" : "");
        EXPECT_EQ(enabled("diapo"), !c.off);
        EXPECT_EQ(foundSounds(), c.off ? 1 : 0);
        quietly([&] { document->leave(); });
    }
}

TEST_F(PuzzleBibliothequeGlTest, ACharacterIsFoundWithTheMagnifierOnlyAndFiveOnlyWithoutTheSlide)
{
    enter();
    for (const char* hand : {"", "Scalpel", "Coton"}) {
        SCOPED_TRACE(hand);
        if (*hand) {
            ASSERT_TRUE(tool(hand));
        }
        ASSERT_TRUE(click(gui(), "lettreV"));
        EXPECT_EQ(document->charactersFound(), 0);
        EXPECT_FALSE(shows(gui(), "lettreVFound"));
        EXPECT_EQ(foundSounds(), 0);
    }
    ASSERT_TRUE(withLoupe("lettreV"));
    EXPECT_EQ(std::string(document->foundIdsText().c_str()), "V:");
    EXPECT_TRUE(gui().spriteLayout("lettreVFound")->visible());
    EXPECT_EQ(foundSounds(), 1);
    EXPECT_TRUE(sparks());
    EXPECT_FALSE(enabled("lettreV"));

    // Under the slide: nothing, and the zone stays.
    ASSERT_TRUE(withLoupe("chiffre5"));
    EXPECT_EQ(std::string(document->foundIdsText().c_str()), "V:");
    EXPECT_TRUE(enabled("chiffre5"));
    document->slidePresent = false;
    ASSERT_TRUE(withLoupe("chiffre5"));
    EXPECT_EQ(std::string(document->foundIdsText().c_str()), "V:5:");
}

TEST_F(PuzzleBibliothequeGlTest, TheBoatNameIsSeenSilentlyWithAnotherToolAndTheFiveThenWin)
{
    enter();
    ASSERT_TRUE(tool("Scalpel"));
    ASSERT_TRUE(click(gui(), "boatName"));
    EXPECT_TRUE(document->boatNameSeen);
    EXPECT_EQ(foundSounds(), 0);
    EXPECT_TRUE(enabled("boatName"));
    EXPECT_TRUE(heard.empty());

    ASSERT_NO_FATAL_FAILURE(cutAllTapes());
    ASSERT_TRUE(tool("Coton"));
    ASSERT_TRUE(click(gui(), "diapo"));
    for (const char* zone : kCharacterZones) {
        ASSERT_TRUE(withLoupe(zone)) << zone;
    }
    // The five with the boat seen: "help5" closes, "help4" is queued behind
    // it but never heard; every control is off.
    EXPECT_EQ(calls(), "DiapoOut;FIV05;");
    EXPECT_EQ(document->selectedTool(), CluePuzzle::NoTool);
    EXPECT_FALSE(shows(gui(), "zoomLayoutFront"));
    for (const char* name : {"quit", "Loupe", "Scalpel", "Coton", "Retourner", "scotch0", "scotch3", "diapo",
                             "boatName", "lettreF", "chiffre5"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{"[All]|h5"});
    framesToTheEnd();
    frames(97);
    EXPECT_EQ(calls(), "DiapoOut;FIV05;");
    frames(3);
    EXPECT_EQ(calls(), "DiapoOut;FIV05;Win;");
    EXPECT_FALSE(document->isRunning());
    EXPECT_EQ(heard, std::vector<std::string>{"[All]|h5"});
    EXPECT_TRUE(timeHandler.findRecord("PuzzleBibliotheque")->won);
}

TEST_F(PuzzleBibliothequeGlTest, TheFiveAnnouncedOnceThenTheBoatNameClosesAndWinsASecondAfterItsLine)
{
    enter();
    ASSERT_NO_FATAL_FAILURE(cutAllTapes());
    ASSERT_TRUE(tool("Scalpel"));
    ASSERT_TRUE(click(gui(), "diapo"));
    for (const char* zone : kCharacterZones) {
        ASSERT_TRUE(withLoupe(zone)) << zone;
    }
    frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{"[Five]|h3"});
    EXPECT_EQ(calls(), "DiapoOut;FIV05;");
    EXPECT_TRUE(document->fiveFoundAnnounced);
    EXPECT_TRUE(enabled("quit"));
    framesToTheEnd();

    // Left and entered again: the marks as they were, the zones enabled,
    // and a second find moves its id to the end without a second event.
    ASSERT_TRUE(click(gui(), "quit"));
    enter();
    EXPECT_TRUE(document->fiveFoundAnnounced);
    for (const char* zone : kCharacterZones) {
        EXPECT_TRUE(gui().spriteLayout(KaString(zone) + "Found")->visible()) << zone;
        EXPECT_TRUE(enabled(zone)) << zone;
    }
    EXPECT_FALSE(shows(gui(), "diapoOn"));
    EXPECT_TRUE(gui().spriteLayout("scotch1Off")->visible());
    ASSERT_TRUE(withLoupe("lettreI"));
    EXPECT_EQ(std::string(document->foundIdsText().c_str()), "F:V:0:5:I:");
    EXPECT_EQ(foundSounds() > 0, true);
    EXPECT_EQ(calls(), "DiapoOut;FIV05;");

    ASSERT_TRUE(withLoupe("boatName"));
    EXPECT_FALSE(enabled("quit"));
    frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{"[Boat]|h4"});
    framesToTheEnd();
    frames(97);
    EXPECT_EQ(calls(), "DiapoOut;FIV05;");
    frames(3);
    EXPECT_EQ(calls(), "DiapoOut;FIV05;Win;");
}

TEST_F(PuzzleBibliothequeGlTest, TheBoatNameFirstThenTheFiveEndOnHelpFive)
{
    enter();
    ASSERT_TRUE(withLoupe("boatName"));
    EXPECT_EQ(foundSounds(), 1);
    EXPECT_FALSE(enabled("boatName"));
    frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{"[Boat]|h4"});
    EXPECT_TRUE(document->isRunning());
    ASSERT_NO_FATAL_FAILURE(cutAllTapes());
    ASSERT_TRUE(click(gui(), "diapo"));
    for (const char* zone : kCharacterZones) {
        ASSERT_TRUE(withLoupe(zone)) << zone;
    }
    framesToTheEnd();
    frames(104);
    EXPECT_EQ(heard, (std::vector<std::string>{"[Boat]|h4", "[All]|h5"}));
    EXPECT_EQ(calls(), "DiapoOut;FIV05;Win;");
}

TEST_F(PuzzleBibliothequeGlTest, ALeaveWhileTheWinWaitsBringsNoLaterWin)
{
    enter();
    document->slidePresent = false;
    document->boatNameSeen = true;
    for (const char* zone : kCharacterZones) {
        ASSERT_TRUE(withLoupe(zone)) << zone;
    }
    // The closing line has ended: the win is a second away.
    framesToTheEnd();
    ASSERT_TRUE(document->victoryTimer.alarmArmed);
    // What the in-game screen's unload does.
    quietly([&] { document->leave(); });
    EXPECT_FALSE(document->victoryTimer.alarmArmed);
    run(3000);
    EXPECT_EQ(calls(), "FIV05;");
    // The next visit waits for its own closing line.
    enter();
    run(3000);
    EXPECT_EQ(calls(), "FIV05;");
    EXPECT_TRUE(document->isRunning());
}

TEST_F(PuzzleBibliothequeGlTest, MissingWidgetsAreLoggedAndTheRestPlays)
{
    std::string script = std::string(kApart) + kScript;
    for (const char* name : {"'Retourner'", "'scotch2BigOff'", "'diapoBigOn'", "'chiffre0Found'"})
        script.replace(script.find(name), std::string(name).size(), "'gone'");
    katest::writeFile(work + "Puzzles/PuzzleBibliotheque/PuzzleBibliotheque.lua", script);
    std::string log = enter();
    ASSERT_TRUE(document->isRunning());
    ASSERT_NO_FATAL_FAILURE(cutAllTapes());
    ASSERT_TRUE(click(gui(), "diapo"));
    EXPECT_FALSE(document->slidePresent);
    for (const char* zone : kCharacterZones) {
        ASSERT_TRUE(withLoupe(zone)) << zone;
    }
    EXPECT_EQ(document->charactersFound(), 5);
    for (const char* name : {"Retourner", "scotch2BigOff", "diapoBigOn", "chiffre0Found"})
        EXPECT_NE(log.find(name), std::string::npos) << name << "\n" << log;
}

TEST_F(PuzzleBibliothequeGlTest, TheHintZoneAnswersByStage)
{
    enter();
    struct Case
    {
        const char* find;
        const char* line;
    };
    // Before any, during, after the five.
    const Case cases[] = {{"", "[Magnifier]|"}, {"lettreF", "[More]|h2"}, {"lettreI", "[More]|h2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        if (*c.find) {
            ASSERT_TRUE(withLoupe(c.find));
        }
        framesToTheEnd();
        forget();
        ASSERT_TRUE(click(gui(), "clueZone"));
        listen();
        frames(3);
        EXPECT_EQ(heard, std::vector<std::string>{c.line});
    }
    document->slidePresent = false;
    for (const char* zone : {"lettreV", "chiffre0", "chiffre5"}) {
        ASSERT_TRUE(withLoupe(zone));
    }
    framesToTheEnd();
    forget();
    ASSERT_TRUE(click(gui(), "clueZone"));
    listen();
    frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{"[Five]|h3"});
}

TEST_F(PuzzleBibliothequeGlTest, AHintWithoutATextIsEmptyAndLoggedOnce)
{
    katest::writeFile(work + "Texts/texts.xml", "<texts><dialog name=\"h0\" text=\"Look\"/></texts>");
    quietly([&] { context.texts.load("Texts/texts.xml"); });
    // A printf format would read arguments that are not there.
    katest::writeFile(work + "Puzzles/PuzzleBibliotheque/PuzzleBibliotheque.lua",
                      std::string(kApart) + kScript + "helpTextFormat = '%d%n%s!'\n");
    enter();
    std::string log;
    for (int i = 0; i < 2; ++i) {
        log += katest::capturedStdout([&] { ASSERT_TRUE(click(gui(), "clueZone")); });
        listen();
        frames(3);
    }
    EXPECT_EQ(heard, std::vector<std::string>{"%d%n!|"});
    size_t lines = 0;
    for (size_t at = log.find("h1"); at != std::string::npos; at = log.find("h1", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

TEST_F(PuzzleBibliothequeGlTest, OffThePointerPlatformsThePassingMagnifierFindsTheZonesInTheirOrder)
{
    writeScript(kStacked);
    KaCore::instance()->setTag("platform", "iPhone");
    enter();
    // Over the stacked zones (shares 0.4 to 0.5 of the sheet): without the
    // magnifier nothing; with it one zone a move, disabled ones skipped;
    // "5" under the slide stops the search, so the boat waits.
    moveOverSheet(0.45f, 0.45f);
    EXPECT_EQ(document->charactersFound(), 0);
    ASSERT_TRUE(tool("Loupe"));
    const char* const order[] = {"F:", "F:I:", "F:I:V:", "F:I:V:0:", "F:I:V:0:"};
    for (const char* ids : order) {
        moveOverSheet(0.45f, 0.45f);
        EXPECT_EQ(std::string(document->foundIdsText().c_str()), ids);
    }
    EXPECT_FALSE(document->boatNameSeen);
    document->slidePresent = false;
    moveOverSheet(0.45f, 0.45f);
    EXPECT_EQ(std::string(document->foundIdsText().c_str()), "F:I:V:0:5:");
    moveOverSheet(0.45f, 0.45f);
    EXPECT_TRUE(document->boatNameSeen);
    EXPECT_FALSE(enabled("boatName"));
    // Off the zones nothing more.
    moveOverSheet(0.9f, 0.9f);
    EXPECT_EQ(std::string(document->foundIdsText().c_str()), "F:I:V:0:5:");
}

TEST_F(PuzzleBibliothequeGlTest, ThePassingMagnifierFindsAZoneByItsBoundsAndNothingOnAPointerPlatform)
{
    KaCore::instance()->setTag("platform", "iPhone");
    enter();
    ASSERT_TRUE(tool("Loupe"));
    // F's zone is 20 x 20 at (20, 20) of the enlarged sheet, that is shares
    // 0.1 to 0.2 of the sheet; the pointer moves whole pixels.
    moveOverSheet(0.25f, 0.25f);
    EXPECT_EQ(document->charactersFound(), 0);
    moveOverSheet(0.19f, 0.19f);
    EXPECT_EQ(std::string(document->foundIdsText().c_str()), "F:");
    quietly([&] { document->leave(); });

    for (const char* platform : {"PC", "MacOSX", "iPad"}) {
        SCOPED_TRACE(platform);
        document->reset();
        KaCore::instance()->setTag("platform", platform);
        enter();
        ASSERT_TRUE(tool("Loupe"));
        moveOverSheet(0.15f, 0.15f);
        EXPECT_EQ(document->charactersFound(), 0);
        // Clicked, it is found.
        ASSERT_TRUE(click(gui(), "lettreF"));
        EXPECT_EQ(document->charactersFound(), 1);
        quietly([&] { document->leave(); });
    }
    // Off the pointer platforms a click finds nothing: the zones have no
    // callback.
    document->reset();
    KaCore::instance()->setTag("platform", "");
    enter();
    ASSERT_TRUE(tool("Loupe"));
    ASSERT_TRUE(click(gui(), "lettreF"));
    EXPECT_EQ(document->charactersFound(), 0);
}

TEST_F(PuzzleBibliothequeGlTest, TheHoverTestIncludesItsBoundsAndScalesByTheBackground)
{
    enter();
    KaILayout* zone = gui().layout("lettreF");
    ASSERT_NE(zone, nullptr);
    struct Case
    {
        float background;
        float x;
        float y;
        bool over;
    };
    // The zone: user position (0.1, 0.1), 20 x 20; the enlarged sheet 200.
    const Case cases[] = {
        {200, 20, 20, true},    {200, 40, 40, true},    {200, 19.9f, 30, false}, {200, 40.1f, 30, false},
        {200, 30, 19.9f, false}, {200, 30, 40.1f, false}, {100, 60, 60, true},    {100, 60.1f, 30, false},
        {0, 30, 30, false},      {0, 20, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.background) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        gui().spriteLayout("background")->setSize(KaVector3f32(c.background, c.background, 0.0f));
        EXPECT_EQ(document->isOverClue(zone, c.x, c.y), c.over);
    }
    // Without the background sprite: nothing over anything, logged.
    quietly([&] { document->leave(); });
    std::string script = std::string(kApart) + kScript;
    script.replace(script.find("'background'"), 12, "'paper'");
    katest::writeFile(work + "Puzzles/PuzzleBibliotheque/PuzzleBibliotheque.lua", script);
    enter();
    zone = gui().layout("lettreF");
    bool over = true;
    const std::string log = katest::capturedStdout([&] { over = document->isOverClue(zone, 30, 30); });
    EXPECT_FALSE(over);
    EXPECT_NE(log.find("background"), std::string::npos) << log;
}

TEST_F(PuzzleBibliothequeGlTest, ZeroSizedLayoutsLeaveTheMagnifierWhereItWas)
{
    enter();
    ASSERT_TRUE(tool("Loupe"));
    moveOverSheet(0.3f, 0.6f);
    KaLayout* zoom = dynamic_cast<KaLayout*>(gui().layout("zoomLayoutFront"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_NEAR(zoom->userPosition().x, 0.3f, 0.011f);
    EXPECT_NEAR(zoom->userPosition().y, 0.6f, 0.011f);
    dynamic_cast<KaLayout*>(gui().layout("Front"))->setSize(KaVector3f32(0.0f, 0.0f, 0.0f));
    dynamic_cast<KaLayout*>(gui().layout("zoomLayoutFront"))->setSize(KaVector3f32(0.0f, 0.0f, 0.0f));
    gui().spriteLayout("background")->setSize(KaVector3f32(0.0f, 0.0f, 0.0f));
    KaCore::instance()->setTag("platform", "iPhone");
    moveOverSheet(0.15f, 0.15f);
    const KaVector3f32 z = zoom->userPosition();
    const KaVector3f32 big = gui().layout("frontBig")->userPosition();
    EXPECT_FALSE(std::isnan(z.x) || std::isnan(z.y) || std::isnan(big.x) || std::isnan(big.y));
    EXPECT_NEAR(z.x, 0.3f, 0.011f);
    EXPECT_EQ(document->charactersFound(), 0);
}

TEST_F(PuzzleBibliothequeGlTest, TheSavedElementHoldsCluesSlideAndTapesAndReadsLikeTheFile)
{
    for (const char* id : {"F", "0", "I"})
        document->foundIds.pushBack(id);
    document->slidePresent = false;
    document->tapeCut[0] = document->tapeCut[1] = true;
    document->playedTime = 42;
    TiXmlDocument saved;
    document->save(&saved);
    EXPECT_EQ(katest::printedXml(saved), "<PuzzleBibliotheque playedTime=\"42\"><Clues value=\"F:0:I:\" />"
                                         "<Diapo value=\"0\" /><Scotch value=\"1:1:0:0:\" /></PuzzleBibliotheque>");

    struct Case
    {
        const char* xml;
        const char* clues;
        bool slide;
        const char* tapes;
        const char* log;
    };
    // Loaded over: "Q" found, the slide off, tape 3 cut.
    const Case cases[] = {
        {"<PuzzleBibliotheque/>", "", false, "0:0:0:1:", ""},
        {"<PuzzleBibliotheque><Clues value=\"F:I:F:\"/></PuzzleBibliotheque>", "I:F:", false, "0:0:0:1:", ""},
        {"<PuzzleBibliotheque><Scotch value=\"1:0:1\"/></PuzzleBibliotheque>", "", false, "1:0:1:1:", ""},
        {"<PuzzleBibliotheque><Diapo value=\"3\"/></PuzzleBibliotheque>", "", false, "0:0:0:1:",
         "Diapo \"3\" is neither 0 nor 1"},
        {"<PuzzleBibliotheque><Diapo/></PuzzleBibliotheque>", "", true, "0:0:0:1:", ""},
        {"<PuzzleBibliotheque><Clues value=\"::5::\"/><Clues value=\"0\"/></PuzzleBibliotheque>", "5:0:", false,
         "0:0:0:1:", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        document->reset();
        document->foundIds.pushBack("Q");
        document->slidePresent = false;
        document->tapeCut[3] = true;
        document->boatNameSeen = true;
        TiXmlDocument file;
        file.Parse(c.xml);
        const std::string log =
            katest::capturedStdout([&] { document->load(file.FirstChildElement("PuzzleBibliotheque")); });
        EXPECT_EQ(std::string(document->foundIdsText().c_str()), c.clues);
        EXPECT_EQ(document->slidePresent, c.slide);
        EXPECT_EQ(std::string(PuzzleBibliotheque::flagsText(document->tapeCut, 4).c_str()), c.tapes);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST_F(PuzzleBibliothequeGlTest, SkippedItStoresTheTimeAndCallsSkip)
{
    enter();
    run(6010);
    ASSERT_TRUE(click(timeHandler.gui, "skip"));
    run(200);
    ASSERT_TRUE(click(timeHandler.gui, "yes"));
    run(200);
    EXPECT_EQ(calls(), "Skip;");
    EXPECT_FALSE(document->isRunning());
    EXPECT_TRUE(timeHandler.findRecord("PuzzleBibliotheque")->skipped);
    EXPECT_EQ(document->playedTime, 6);
}

} // namespace
