// The shadow theatre on a window of its own, its keys clicked by name: the
// two machines' names, records and script functions; the loose dervish's
// fall, turn and repair exit; the night fade and the dial; the boat's swing
// and pause; the dragon's two halves; both ways of key 2; the bird's flight
// to its perch; the final rope; alarms and the spin left behind by a visit.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleKaragoz.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// A sprite of the stage, percent-placed.
std::string sprite(const char* name, const char* image, float x, float y, bool visible = true)
{
    std::string text = std::string("KaSpriteLayout{name = '") + name + "', image = '" + image +
                       "', loopCount = 1, sizeType = Percent, size = {0.1, 0.1}, positionType = Percent, position = {" +
                       std::to_string(x) + ", " + std::to_string(y) + "}";
    if (!visible)
        text += ", visible = false";
    return text;
}

std::string move(const char* name, int duration, const char* from, const char* to)
{
    return std::string("KaLayoutPositionLinearAnimation{name = '") + name + "', duration = " +
           std::to_string(duration) + ", startValue = {" + from + "}, endValue = {" + to + "}, curve = {0, 1}}\n";
}

// Every piece the chain names; each sequence has two frames at 10 a second
// (200 ms) in a folder of its own, the dragon more; moves of 100 ms, the fall 500 ms.
std::string theatreScript(const std::string& dragon = "S/Dragon.anim")
{
    std::string s = "skipDelay = '5'\nsoundDoor = 'Sounds/door.ogg'\n";
    s += "KaButtonLayout{name = 'PuzzleKaragoz', sizeType = Percent, size = {1, 1},\n";
    for (int i = 0; i < 6; ++i)
        s += "  KaButtonLayout{name = 'cle" + std::to_string(i) +
             "', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent, position = {" +
             std::to_string(0.1f + 0.12f * float(i)) + ", 0.9}},\n";
    s += "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,"
         " position = {0.05, 0.05}},\n";
    s += "  " + sprite("mongolfiere", "S/mongolfiere.anim", 0.2f, 0.3f) + "},\n";
    s += "  " + sprite("corde", "S/dot.png", 0.2f, 0.5f) + "},\n";
    s += "  " + sprite("corde-cut", "S/dot.png", 0.2f, 0.5f, false) + "},\n";
    s += "  KaLayout{name = 'dayNight', sizeType = Percent, size = {0.2, 0.2}, positionType = Percent,"
         " position = {0.8, 0.2},\n";
    s += "    " + sprite("soleil", "S/dot.png", 0.5f, 0.1f) + "},\n";
    s += "    " + sprite("lune", "S/dot.png", 0.5f, 0.9f, false) + "}},\n";
    s += "  " + sprite("plante", "S/plante.anim", 0.4f, 0.7f) + "},\n";
    s += "  " + sprite("coupeurCorde", "S/coupeurCorde.anim", 0.25f, 0.4f) + "},\n";
    s += "  " + sprite("nain", "S/dot.png", 0.35f, 0.7f) + "},\n";
    s += "  " + sprite("tambour", "S/tambour.anim", 0.6f, 0.7f) + "},\n";
    s += "  " + sprite("serpent", "S/serpent.anim", 0.6f, 0.6f, false) + "},\n";
    s += "  " + sprite("dragon", dragon.c_str(), 0.6f, 0.6f, false) + "},\n";
    s += "  KaLayout{name = 'bateau', sizeType = Percent, size = {0.3, 0.1}, positionType = Percent,"
         " position = {0.5, 0.5},\n";
    s += "    KaLayout{name = 'lutinLayout', sizeType = Percent, size = {0.3, 1}, positionType = Percent,"
         " position = {0.3, 0.5},\n";
    s += "      " + sprite("lutin", "S/lutin.anim", 0.5f, 0.5f) + "}},\n";
    s += "    KaLayout{name = 'dervicheLayout', sizeType = Percent, size = {0.3, 1}, positionType = Percent,"
         " position = {0.7, 0.5},\n";
    s += "      " + sprite("derviche", "S/derviche.anim", 0.5f, 0.5f) + "}},\n";
    s += "    " + sprite("oiseauLutin", "S/oiseauLutin.anim", 0.5f, 0.2f, false) + "}},\n";
    s += "  " + sprite("couvercle", "S/couvercle.anim", 0.1f, 0.2f) + "},\n";
    s += "  " + sprite("oiseau", "S/oiseau.anim", 0.1f, 0.2f, false) + "},\n";
    s += "  " + sprite("cordeFinale", "S/dot.png", 0.7f, 0.1f) + "},\n";
    s += "  " + sprite("nuit", "S/dot.png", 0.5f, 0.5f) + "}}\n";
    s += move("mongolfiereUpFirstPart", 100, "0.2, 0.3", "0.2, 0.2");
    s += move("mongolfiereUpSecondPart", 100, "0.2, 0.2", "0.2, 0.1");
    s += move("mongolfiereDown", 100, "0.2, 0.1", "0.2, 0.3");
    s += move("mongolfiereUpDown", 100, "0.2, 0.3", "0.2, 0.3");
    s += move("coupeurCordeDown", 100, "0.25, 0.4", "0.25, 0.8");
    s += move("coupeurCordeUp", 100, "0.25, 0.8", "0.25, 0.4");
    s += move("nainCoupeur", 100, "0.35, 0.7", "0.35, 0.7");
    s += move("nainPlante", 100, "0.35, 0.7", "0.35, 0.7");
    s += move("nainWin", 100, "0.35, 0.7", "0.3, 0.7");
    s += move("nainWinBack", 100, "0.3, 0.7", "0.35, 0.7");
    s += move("lutinOiseauUp", 100, "0.5, 0.5", "0.5, 0.1");
    s += move("lutinDrop", 100, "0.5, 0.1", "0.5, 0.5");
    s += move("dervicheDown", 500, "0.7, 0.5", "0.7, 2.0");
    s += move("dervicheSoleil", 100, "0.5, 0.5", "0.5, -2");
    s += move("dervicheSoleilDown", 100, "0.5, -2", "0.5, 0.5");
    s += move("dervicheCorde", 100, "0.5, 0.5", "0.5, -1");
    s += move("dervicheCordeDown", 100, "0.5, -1", "0.5, 0.5");
    s += move("cordeDown", 100, "0.7, 0.1", "0.7, 0.4");
    return s;
}

class PuzzleKaragozGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        png = katest::patternPng({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false});
        // A sequence is loaded once per path: one each.
        for (const char* name : {"mongolfiere", "plante", "coupeurCorde", "tambour", "serpent", "lutin", "derviche",
                                 "oiseauLutin", "couvercle", "oiseau"})
            writeFrames(std::string("S/") + name + ".anim", 2, 10);
        writeFrames("S/Dragon.anim", 17, 50);
        katest::writeFile(work + "S/dot.png", std::string(png.begin(), png.end()));
        katest::writeFile(work + "Puzzles/PuzzleKaragoz/PuzzleKaragoz.lua", theatreScript());
        theatre = make<PuzzleKaragoz>();
        theatre->repairSignal.add(this, &PuzzleKaragozGlTest::onRepairSignal);
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, p in ipairs({'PuzzleKaragoz', 'PuzzleKaragozFull'}) do\n"
                                "  for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "    _G[p .. o] = function() calls = calls .. p .. o .. ';' end\n"
                                "  end\n"
                                "end\n"
                                "function PuzzleKaragozRepair() calls = calls .. 'PuzzleKaragozRepair;' end\n"),
                  0);
    }

    void writeFrames(const std::string& folder, int count, int rate)
    {
        std::filesystem::remove_all(work + folder);
        for (int i = 0; i < count; ++i) {
            const std::string name =
                i == 0 ? KaString().format("%04d-%d.png", i, rate).c_str() : KaString().format("%04d.png", i).c_str();
            katest::writeFile(work + folder + "/" + name, std::string(png.begin(), png.end()));
        }
    }
    bool onRepairSignal()
    {
        ++repairs;
        return false;
    }

    std::string enter(bool repaired)
    {
        const std::string log = entered([&] { theatre->enter(repaired); });
        run(20);
        return log;
    }
    bool key(int i) { return click(theatre->gui, ("cle" + std::to_string(i)).c_str()); }
    bool keyEnabled(int i)
    {
        KaButtonLayout* button = theatre->gui.buttonLayout(("cle" + std::to_string(i)).c_str());
        return button && button->isEnabled();
    }
    int alpha() { return theatre->gui.spriteLayout("nuit")->color().a; }
    int angle(const char* layout) { return theatre->angleOf(layout); }
    KaFrameAnim& frames(const char* name) { return theatre->gui.spriteLayout(name)->surface->frameAnimation; }
    bool moving(const char* animation)
    {
        const KaLuaGUI::PositionAnimation* a = theatre->gui.layoutPositionLinearAnimation(animation);
        return a && !a->timer.stopped;
    }
    // Frames until the condition holds, at most that long; whether it did.
    // Their log goes to waitLog.
    bool until(const std::function<bool()>& done, int64_t milliseconds)
    {
        for (int64_t t = 0; t < milliseconds; t += 10) {
            if (done())
                return true;
            waitLog += run(10);
        }
        return done();
    }
    // The effects of that file the sound manager holds.
    static int sounds(const char* path)
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == path ? 1 : 0;
        return n;
    }
    // The boat swung down from rest to its low end (cle4 by the goblin).
    void swingLow()
    {
        ASSERT_TRUE(key(4));
        ASSERT_TRUE(until([&] { return angle("bateau") == 340; }, 2000)) << angle("bateau");
    }
    // Night from the dervish's dance at the boat's low end (dervish fixed).
    void fallNight()
    {
        swingLow();
        ASSERT_TRUE(key(5));
        ASSERT_TRUE(until([&] { return !theatre->day; }, 1000));
        ASSERT_TRUE(until([&] { return alpha() == 255; }, 4000));
    }
    const PuzzleTimeHandler::PuzzleTimeData* record(const char* name) { return timeHandler.findRecord(name); }

    katest::Bytes png;
    PuzzleKaragoz* theatre = nullptr;
    int repairs = 0;
    std::string waitLog;
};

TEST_F(PuzzleKaragozGlTest, EachMachineRunsUnderItsOwnRecordAndScriptFunctions)
{
    struct Case
    {
        bool repaired;
        const char* name;
        bool logsRepair;
    };
    const Case cases[] = {{false, "PuzzleKaragoz", false}, {true, "PuzzleKaragozFull", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* outcome : {"Skip", "Exit"}) {
            const std::string log = enter(c.repaired);
            ASSERT_TRUE(theatre->isRunning());
            EXPECT_EQ(log.find("PuzzleKaragoz::repaired") != std::string::npos, c.logsRepair) << log;
            EXPECT_EQ(theatre->full, c.repaired);
            EXPECT_EQ(std::string(theatre->puzzleName.c_str()), c.name);
            EXPECT_EQ(shows(theatre->gui, "cordeFinale"), c.repaired);
            EXPECT_FALSE(context.inGame());
            run(1000);
            if (std::string(outcome) == "Skip")
                timeHandler.skipSignal.call();
            else
                ASSERT_TRUE(click(theatre->gui, "quit"));
            run(20);
            EXPECT_FALSE(theatre->isRunning());
            EXPECT_TRUE(context.inGame());
            EXPECT_NE(scriptCalls().find(std::string(c.name) + outcome + ";"), std::string::npos) << scriptCalls();
        }
        ASSERT_NE(record(c.name), nullptr);
        EXPECT_EQ(record(c.name)->tries, 2);
        EXPECT_TRUE(record(c.name)->skipped);
    }
    // One count of seconds for both machines.
    EXPECT_GE(theatre->playedTime, 4);
    // A repaired visit fixed the dervish for the broken one too.
    enter(false);
    EXPECT_FALSE(theatre->dervicheBroken);
}

TEST_F(PuzzleKaragozGlTest, TheLooseDervishFallsTurningWithTheStoppedBoatAndEndsTheVisitByTheRepairCall)
{
    theatre->playedTime = 7;
    enter(false);
    ASSERT_TRUE(theatre->dervicheBroken);
    // The boat caught mid-swing: it stops there.
    ASSERT_TRUE(key(4));
    ASSERT_TRUE(until([&] { return angle("bateau") == 6; }, 1000));
    ASSERT_TRUE(key(5));
    EXPECT_FALSE(keyEnabled(5));
    EXPECT_TRUE(moving("dervicheDown"));
    EXPECT_TRUE(frames("derviche").timer.stopped);
    run(100);
    const int boat = angle("bateau");
    EXPECT_EQ(boat, 6);
    // Turned down 2 degrees a step toward 270 + the boat's angle, then still.
    const int target = (270 + boat) % 360;
    int last = angle("dervicheLayout");
    int steps = 0;
    for (int frame = 0; frame < 40 && theatre->isRunning(); ++frame) {
        run(10);
        const int now = angle("dervicheLayout");
        if (now != last) {
            EXPECT_EQ((last - now + 360) % 360, 2);
            ++steps;
        }
        last = now;
    }
    EXPECT_GT(steps, 10);
    // The step that would come within 2 degrees is not taken.
    EXPECT_EQ(last, target + 4);
    EXPECT_EQ(angle("bateau"), boat);
    // The fall ends the visit: the arm told, the script called, no time.
    ASSERT_TRUE(until([&] { return !theatre->isRunning(); }, 1000));
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(scriptCalls(), "PuzzleKaragozRepair;");
    EXPECT_EQ(theatre->playedTime, 7);
    ASSERT_NE(record("PuzzleKaragoz"), nullptr);
    EXPECT_FALSE(record("PuzzleKaragoz")->won);
    EXPECT_FALSE(record("PuzzleKaragoz")->skipped);
    EXPECT_TRUE(context.inGame());
}

TEST_F(PuzzleKaragozGlTest, TheDervishTurnStopsWithinTwoDegreesOfItsTarget)
{
    enter(false);
    // Boat at rest: 20 degrees, the dervish's layout at 340, target 290;
    // 23 steps while the fall takes 500 ms.
    ASSERT_TRUE(key(5));
    run(400);
    ASSERT_TRUE(theatre->isRunning());
    EXPECT_EQ(angle("dervicheLayout"), 294);
    EXPECT_FALSE(theatre->dervicheTurnTimer.alarmArmed);
    EXPECT_EQ(angle("bateau"), 20);
}

TEST_F(PuzzleKaragozGlTest, TheBoatSwingsToItsLowEndRestsTwoSecondsAndComesBackToGiveTheKey)
{
    enter(true);
    EXPECT_EQ(angle("bateau"), 20);
    EXPECT_EQ(angle("lutinLayout"), 340);
    ASSERT_TRUE(key(4));
    EXPECT_FALSE(keyEnabled(4));
    // The goblin's frames, then 2-degree steps, the figures turned against it.
    int previous = angle("bateau");
    ASSERT_TRUE(until([&] { return angle("bateau") != 20; }, 1000));
    for (int frame = 0; frame < 60 && angle("bateau") != 340; ++frame) {
        run(10);
        const int now = angle("bateau");
        EXPECT_TRUE(now == previous || (previous - now + 360) % 360 == 2) << previous << " " << now;
        EXPECT_EQ((angle("dervicheLayout") + now) % 360, 0);
        previous = now;
    }
    ASSERT_EQ(angle("bateau"), 340);
    run(100);
    // Resting low; back up after 2 s.
    run(1800);
    EXPECT_EQ(angle("bateau"), 340);
    ASSERT_TRUE(until([&] { return angle("bateau") != 340; }, 400));
    ASSERT_TRUE(until([&] { return keyEnabled(4); }, 2000));
    EXPECT_EQ(angle("bateau"), 20);
}

TEST_F(PuzzleKaragozGlTest, TheDanceBringsNightOnlyByDayWithTheBoatAroundItsLowEnd)
{
    enter(true);
    // At rest, 20 degrees: nothing but cle5 back.
    ASSERT_TRUE(key(5));
    EXPECT_FALSE(keyEnabled(5));
    ASSERT_TRUE(until([&] { return keyEnabled(5); }, 1000));
    EXPECT_TRUE(theatre->day);
    run(200);
    EXPECT_EQ(alpha(), 0);

    // Night fades in one step a frame, 255 of them; the dial turns down
    // through 0 to 308, the sun and moon changing places near 0.
    swingLow();
    ASSERT_TRUE(key(5));
    ASSERT_TRUE(until([&] { return !theatre->day; }, 1000));
    EXPECT_TRUE(theatre->towardNight);
    EXPECT_FALSE(frames("plante").timer.stopped);
    int lastAlpha = alpha();
    int lastDial = angle("dayNight");
    int frameCount = 0;
    bool sawSwap = false;
    while (frameCount < 400 && (alpha() != 255 || angle("dayNight") != 308)) {
        run(10);
        ++frameCount;
        EXPECT_LE(alpha() - lastAlpha, 1);
        EXPECT_GE(alpha(), lastAlpha);
        const int dial = angle("dayNight");
        if (dial != lastDial) {
            EXPECT_EQ((lastDial - dial + 360) % 360, 2) << lastDial << " " << dial;
        }
        if (dial < 5 || dial > 355) {
            EXPECT_FALSE(shows(theatre->gui, "soleil")) << dial;
            EXPECT_TRUE(shows(theatre->gui, "lune")) << dial;
            sawSwap = true;
        } else if (dial <= 70 && dial > 5) {
            EXPECT_TRUE(shows(theatre->gui, "soleil")) << dial;
        }
        lastAlpha = alpha();
        lastDial = dial;
    }
    EXPECT_TRUE(sawSwap);
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(angle("dayNight"), 308);
    EXPECT_GE(frameCount, 250);
    run(300);
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(angle("dayNight"), 308);
    // The dance by night changes nothing.
    ASSERT_TRUE(until([&] { return keyEnabled(5); }, 1000));
    ASSERT_TRUE(key(5));
    ASSERT_TRUE(until([&] { return keyEnabled(5); }, 1000));
    EXPECT_FALSE(theatre->day);
    EXPECT_EQ(alpha(), 255);
}

TEST_F(PuzzleKaragozGlTest, TheBalloonRisingAtNightReversesTheFadeFromWhereItIs)
{
    enter(true);
    // The rope cut first: the balloon may rise.
    ASSERT_TRUE(key(1));
    ASSERT_TRUE(until([&] { return keyEnabled(1); }, 1000));
    EXPECT_FALSE(shows(theatre->gui, "corde"));
    EXPECT_TRUE(shows(theatre->gui, "corde-cut"));
    swingLow();
    ASSERT_TRUE(key(5));
    ASSERT_TRUE(until([&] { return !theatre->day; }, 1000));
    // Frames of the balloon (200 ms) and its first rise (100 ms) meanwhile:
    // the dial has just passed 5 degrees.
    ASSERT_TRUE(key(0));
    ASSERT_TRUE(until([&] { return theatre->day; }, 1000));
    EXPECT_LT(angle("dayNight"), 5);
    EXPECT_TRUE(shows(theatre->gui, "lune"));
    EXPECT_FALSE(theatre->towardNight);
    const int turned = alpha();
    EXPECT_GT(turned, 10);
    EXPECT_LT(turned, 200);
    run(50);
    EXPECT_LT(alpha(), turned);
    ASSERT_TRUE(until([&] { return alpha() == 0; }, 3000));
    run(300);
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(angle("dayNight"), 70);
    // Turned back at 4 degrees, short of 0, the moon already up: the sun is
    // back at the end of the change all the same.
    EXPECT_TRUE(shows(theatre->gui, "soleil"));
    EXPECT_FALSE(shows(theatre->gui, "lune"));
    // Up in two parts, then the balloon is high: cle0 brings it down, with
    // its rope whole again.
    ASSERT_TRUE(until([&] { return keyEnabled(0); }, 1000));
    EXPECT_FALSE(theatre->balloonLow);
    ASSERT_TRUE(key(0));
    ASSERT_TRUE(until([&] { return keyEnabled(0); }, 1000));
    EXPECT_TRUE(theatre->balloonLow);
    EXPECT_TRUE(shows(theatre->gui, "corde"));
    EXPECT_FALSE(shows(theatre->gui, "corde-cut"));
}

TEST_F(PuzzleKaragozGlTest, TheDrumShowsTheSnakeByDayAndTheDragonInTwoHalvesByNight)
{
    struct Case
    {
        int dragonFrames;
        bool secondHalf;
    };
    for (const Case& c : {Case{17, true}, Case{16, false}, Case{24, true}}) {
        SCOPED_TRACE(c.dragonFrames);
        const std::string folder = "S/Dragon" + std::to_string(c.dragonFrames) + ".anim";
        writeFrames(folder, c.dragonFrames, 50);
        katest::writeFile(work + "Puzzles/PuzzleKaragoz/PuzzleKaragoz.lua", theatreScript(folder));
        enter(true);
        ASSERT_TRUE(key(3));
        ASSERT_TRUE(until([&] { return shows(theatre->gui, "serpent"); }, 1000));
        ASSERT_TRUE(until([&] { return keyEnabled(3); }, 1000));
        EXPECT_FALSE(shows(theatre->gui, "serpent"));
        fallNight();

        KaFrameAnim& dragon = frames("dragon");
        std::vector<int> shown;
        struct Log
        {
            bool onFrame()
            {
                list->push_back(anim->currentFrame);
                return false;
            }
            KaFrameAnim* anim;
            std::vector<int>* list;
        } log{&dragon, &shown};
        dragon.onFrameChanged.add(&log, &Log::onFrame);
        dragon.currentFrame = -1;
        waitLog.clear();
        ASSERT_TRUE(key(3));
        ASSERT_TRUE(until([&] { return keyEnabled(3); }, 3000));
        dragon.onFrameChanged.remove(&log, &Log::onFrame);
        EXPECT_EQ(waitLog.find("its first half only") != std::string::npos, !c.secondHalf) << waitLog;
        EXPECT_FALSE(shows(theatre->gui, "dragon"));
        std::vector<int> expected;
        for (int i = 0; i < 16; ++i)
            expected.push_back(i);
        if (c.secondHalf)
            for (int i = 16; i < c.dragonFrames; ++i)
                expected.push_back(i);
        // Announced frames never repeat one before.
        std::vector<int> distinct;
        for (int f : shown)
            if (distinct.empty() || distinct.back() != f)
                distinct.push_back(f);
        EXPECT_EQ(distinct, expected);
        // The cutter goes down at the first half's end either way.
        ASSERT_TRUE(until([&] { return !shows(theatre->gui, "coupeurCorde"); }, 1000));
        EXPECT_FALSE(keyEnabled(1));
        // Ready for a first half again.
        EXPECT_TRUE(theatre->dragonFirstHalf);
        EXPECT_EQ(dragon.firstFrame, 0u);
        EXPECT_EQ(dragon.frameLimit, 16);
        // The cutter comes back 3.5 s later.
        run(3000);
        EXPECT_FALSE(shows(theatre->gui, "coupeurCorde"));
        ASSERT_TRUE(until([&] { return keyEnabled(1); }, 1000));
        EXPECT_TRUE(shows(theatre->gui, "coupeurCorde"));
        quietly([&] { theatre->leave(); });
    }
}

TEST_F(PuzzleKaragozGlTest, KeyTwoMovesTheDwarfToTheCutterOrKeepsTheFallenCutterDown)
{
    enter(true);
    // Cutter up: only the dwarf's move to it.
    ASSERT_TRUE(key(2));
    EXPECT_TRUE(moving("nainCoupeur"));
    EXPECT_FALSE(keyEnabled(2));
    ASSERT_TRUE(until([&] { return keyEnabled(2); }, 1000));

    // Cutter down by night: its return is stopped, the dwarf goes to the
    // plant and brings the cutter back at the end.
    fallNight();
    ASSERT_TRUE(key(3));
    ASSERT_TRUE(until([&] { return !shows(theatre->gui, "coupeurCorde"); }, 3000));
    ASSERT_TRUE(until([&] { return keyEnabled(3); }, 1000));
    ASSERT_TRUE(key(2));
    EXPECT_TRUE(moving("nainPlante"));
    EXPECT_FALSE(theatre->cutterReturnTimer.alarmArmed);
    ASSERT_TRUE(until([&] { return keyEnabled(2); }, 1000));
    EXPECT_TRUE(shows(theatre->gui, "coupeurCorde"));
    EXPECT_TRUE(moving("coupeurCordeUp") || keyEnabled(1));
}

// The repaired machine's whole chain: night, the dragon takes the cutter
// down, the balloon brings day, the dwarf wins the bird, which flies to the
// boat; night again, the goblin lifted and dropped, the dervish up the final
// rope and down: won 2 s later.
TEST_F(PuzzleKaragozGlTest, TheRepairedMachineFliesTheBirdToItsPerchAndWinsByTheFinalRope)
{
    enter(true);
    ASSERT_TRUE(key(1));
    ASSERT_TRUE(until([&] { return keyEnabled(1); }, 1000));
    fallNight();
    ASSERT_TRUE(key(3));
    ASSERT_TRUE(until([&] { return !shows(theatre->gui, "coupeurCorde"); }, 3000));
    ASSERT_TRUE(until([&] { return keyEnabled(0); }, 1000));
    ASSERT_TRUE(key(0));
    ASSERT_TRUE(until([&] { return theatre->day; }, 1000));
    ASSERT_TRUE(until([&] { return keyEnabled(2); }, 1000));
    ASSERT_TRUE(key(2));
    EXPECT_TRUE(moving("nainWin"));
    EXPECT_FALSE(theatre->cutterReturnTimer.alarmArmed);

    // The lid opens and the bird flies: home, (0.4, 0.142857), the perch.
    ASSERT_TRUE(until([&] { return !theatre->birdFlight.timer.stopped; }, 1000));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(keyEnabled(i)) << i;
    ASSERT_EQ(theatre->birdFlight.controlPoints.size(), 3u);
    const KaVector3f32 home = theatre->gui.spriteLayout("oiseau")->userPosition();
    EXPECT_FLOAT_EQ(theatre->birdFlight.controlPoints[0].x, home.x);
    EXPECT_FLOAT_EQ(theatre->birdFlight.controlPoints[0].y, home.y);
    EXPECT_FLOAT_EQ(theatre->birdFlight.controlPoints[1].x, 0.4f);
    EXPECT_FLOAT_EQ(theatre->birdFlight.controlPoints[1].y, 0.142857f);
    KaLayout* perch = theatre->gui.spriteLayout("oiseauLutin");
    const KaVector3f32 w = perch->worldPosition();
    const KaVector3f32 s = perch->size();
    const KaVector3f32 stage = theatre->size();
    EXPECT_NEAR(theatre->birdFlight.controlPoints[2].x, (w.x - 0.1f * s.x) / stage.x + 0.5f, 1e-5f);
    EXPECT_NEAR(theatre->birdFlight.controlPoints[2].y, (w.y - 1.2f * s.y) / stage.y + 0.5f, 1e-5f);
    EXPECT_TRUE(shows(theatre->gui, "oiseau"));
    EXPECT_EQ(frames("oiseau").repeatCount, -1);
    run(3900);
    EXPECT_FALSE(theatre->birdPerched);
    ASSERT_TRUE(until([&] { return theatre->birdPerched; }, 500));
    EXPECT_TRUE(shows(theatre->gui, "oiseauLutin"));
    EXPECT_FALSE(shows(theatre->gui, "oiseau"));
    EXPECT_TRUE(frames("couvercle").reverse);
    EXPECT_TRUE(keyEnabled(4));
    EXPECT_TRUE(keyEnabled(5));

    // Perched, the boat swings low and stays: no pause, no way back.
    ASSERT_TRUE(until([&] { return angle("bateau") == 340; }, 2000));
    run(3000);
    EXPECT_EQ(angle("bateau"), 340);
    EXPECT_FALSE(theatre->boatPauseTimer.alarmArmed);
    EXPECT_FALSE(frames("couvercle").reverse);

    // Night again by the dance at the low end.
    ASSERT_TRUE(key(5));
    ASSERT_TRUE(until([&] { return !theatre->day; }, 1000));
    // The goblin up to the bird (the boat swings up), then dropped.
    ASSERT_TRUE(key(4));
    EXPECT_TRUE(moving("lutinOiseauUp"));
    ASSERT_TRUE(until([&] { return theatre->lutinCarried && keyEnabled(4); }, 2000));
    EXPECT_FALSE(shows(theatre->gui, "oiseauLutin"));
    ASSERT_TRUE(key(4));
    EXPECT_FALSE(theatre->birdPerched);
    EXPECT_TRUE(moving("lutinDrop"));
    ASSERT_TRUE(until([&] { return moving("dervicheCorde"); }, 1000));
    EXPECT_FALSE(theatre->dervicheSpin.timer.stopped);
    ASSERT_TRUE(until([&] { return moving("cordeDown"); }, 1000));
    EXPECT_EQ(sounds("Sounds/door.ogg"), 1);
    ASSERT_TRUE(until([&] { return !moving("dervicheCordeDown") && !moving("cordeDown"); }, 1000));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(keyEnabled(i)) << i;
    EXPECT_FALSE(click(theatre->gui, "quit"));
    run(1900);
    EXPECT_TRUE(theatre->isRunning());
    run(200);
    EXPECT_FALSE(theatre->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleKaragozFullWin;");
    ASSERT_NE(record("PuzzleKaragozFull"), nullptr);
    EXPECT_TRUE(record("PuzzleKaragozFull")->won);
}

TEST_F(PuzzleKaragozGlTest, TheFixedDervishInTheBrokenMachineWinsWhenTheDwarfReachesTheCutter)
{
    theatre->repaired();
    enter(false);
    EXPECT_FALSE(shows(theatre->gui, "cordeFinale"));
    ASSERT_TRUE(key(1));
    ASSERT_TRUE(until([&] { return keyEnabled(1); }, 1000));
    fallNight();
    ASSERT_TRUE(key(3));
    ASSERT_TRUE(until([&] { return !shows(theatre->gui, "coupeurCorde"); }, 3000));
    ASSERT_TRUE(until([&] { return keyEnabled(0); }, 1000));
    ASSERT_TRUE(key(0));
    ASSERT_TRUE(until([&] { return theatre->day; }, 1000));
    ASSERT_TRUE(until([&] { return keyEnabled(2); }, 1000));
    ASSERT_TRUE(key(2));
    ASSERT_TRUE(until([&] { return !moving("nainWin"); }, 1000));
    EXPECT_TRUE(theatre->birdFlight.timer.stopped);
    run(1900);
    EXPECT_TRUE(theatre->isRunning());
    run(200);
    EXPECT_EQ(scriptCalls(), "PuzzleKaragozWin;");
}

TEST_F(PuzzleKaragozGlTest, AVisitLeftMidMotionLeavesNothingToStepInTheNext)
{
    enter(true);
    swingLow();
    ASSERT_TRUE(key(5));
    ASSERT_TRUE(until([&] { return !theatre->day; }, 1000));
    run(100);
    // Mid-fade, the boat resting low, the spin running on the dervish: quit.
    ASSERT_TRUE(theatre->nightFadeTimer.alarmArmed);
    ASSERT_TRUE(theatre->boatPauseTimer.alarmArmed);
    theatre->dervicheSpin.play();
    ASSERT_TRUE(click(theatre->gui, "quit"));
    EXPECT_FALSE(theatre->isRunning());
    EXPECT_TRUE(theatre->dervicheSpin.timer.stopped);
    EXPECT_TRUE(theatre->birdFlight.timer.stopped);
    const KaTimer* const timers[] = {&theatre->nightFadeTimer,   &theatre->dayNightTimer,  &theatre->cutterReturnTimer,
                                     &theatre->boatTimer,        &theatre->boatPauseTimer, &theatre->dervicheTurnTimer,
                                     &theatre->victoryTimer};
    for (const KaTimer* timer : timers) {
        EXPECT_FALSE(timer->alarmArmed);
        EXPECT_TRUE(timer->stopped);
    }
    run(500);

    enter(true);
    run(3000);
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(angle("dayNight"), 70);
    EXPECT_EQ(angle("bateau"), 20);
    EXPECT_TRUE(shows(theatre->gui, "soleil"));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(keyEnabled(i)) << i;
    // A key sets things moving again.
    ASSERT_TRUE(key(4));
    ASSERT_TRUE(until([&] { return angle("bateau") != 20; }, 1000));
}

TEST_F(PuzzleKaragozGlTest, AScriptWithoutItsRootOrPiecesIsLoggedAndPlaysWhatItHas)
{
    katest::writeFile(work + "Puzzles/PuzzleKaragoz/PuzzleKaragoz.lua", "KaLayout{name = 'PuzzleKaragoz'}\n");
    const std::string log = enter(false);
    EXPECT_FALSE(theatre->isRunning());
    EXPECT_TRUE(context.inGame());
    EXPECT_NE(log.find("without its root layout"), std::string::npos) << log;

    katest::writeFile(work + "Puzzles/PuzzleKaragoz/PuzzleKaragoz.lua",
                      "KaButtonLayout{name = 'PuzzleKaragoz', sizeType = Percent, size = {1, 1},\n"
                      "  KaButtonLayout{name = 'cle5', sizeType = Percent, size = {0.1, 0.1}},\n"
                      "  KaButtonLayout{name = 'cle4', sizeType = Percent, size = {0.1, 0.1}},\n"
                      "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}}}\n");
    const std::string bare = enter(true);
    ASSERT_TRUE(theatre->isRunning());
    EXPECT_NE(bare.find("dervicheLayout"), std::string::npos) << bare;
    EXPECT_EQ(angle("bateau"), 0);
    quietly([&] {
        EXPECT_TRUE(key(5));
        EXPECT_TRUE(key(4));
    });
    run(3000);
    EXPECT_TRUE(theatre->isRunning());
    ASSERT_TRUE(click(theatre->gui, "quit"));
    EXPECT_NE(scriptCalls().find("PuzzleKaragozFullExit;"), std::string::npos);
}

} // namespace
