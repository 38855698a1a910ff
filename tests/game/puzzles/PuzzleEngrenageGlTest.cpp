// The gear train on a window of its own: gears dragged with the pointer,
// rolled back off other gears and held within "bounds"; the crank driving
// a chain to the boat, a conflict stopping the train; the places kept at
// leave and in the save; hostile GUI scripts, texts and saved elements.
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "core/KaXml.h"
#include "puzzles/PuzzleEngrenage.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;

// Gears of 40 x 40 pixels in the 320 x 240 window, centred where their
// shares put them: two gears mesh 36 to 40 pixels apart. EngrenageFixe0
// at (80, 120) and EngrenageFixe2 at (192, 120): two mobile gears at 117
// and 155 make the chain that lowers the boat. "bounds" covers x 0.1 to
// 0.7 and y 0.3 to 0.9.
struct ScriptOptions
{
    // When false, the whole EngrenageLevier layout is left out of the script, and EngrenageFixe4
    // with it.
    bool fifthGear = true;
    // The id looked up in the texts, written to the script as help0. SetUp defines "h0" alone, so
    // another id has no text.
    const char* help = "h0";
    // The frame around the help text: "[%s]" with "Mesh the gears" shows "[Mesh the gears]". The
    // brackets make an empty text visible as "[]".
    const char* format = "[%s]";
};

// Builds the puzzle's Lua GUI script as one string. The options go between single quotes without
// escaping, so a quote in one of them would end the Lua string early.
std::string gearScript(const ScriptOptions& o)
{
    // The size is a share of the parent: 0.125 of 320 and 0.16666667 of 240 both give 40 pixels.
    // Each entry ends with a comma, which Lua accepts before a closing brace, so entries can be
    // joined freely.
    auto gear = [](const std::string& name, double x, double y) {
        return "    KaButtonLayout{name = '" + name +
               "', sizeType = Percent, size = {0.125, 0.16666667}, positionType = Percent, position = {" +
               std::to_string(x) + ", " + std::to_string(y) + "}},\n";
    };
    std::string script = "skipDelay = '5'\nsoundEngrenage = 'Sounds/gears.ogg'\n";
    script += std::string("textFormat = '") + o.format + "'\nhelp0 = '" + o.help + "'\n";
    script += "KaLayout{name = 'PuzzleEngrenage', sizeType = Percent, size = {1, 1},\n"
              "  KaButtonLayout{name = 'bounds', sizeType = Percent, size = {0.6, 0.6}, positionType = Percent,\n"
              "    position = {0.1, 0.3}},\n"
              "  KaLayout{name = 'EngrenageLayout', sizeType = Percent, size = {1, 1},\n";
    // EngrenageFixe1 is at y 36 and EngrenageFixe0 at y 120 on the same x. At 84 pixels apart they
    // don't mesh until a test moves one of them.
    script += gear("EngrenageFixe0", 0.25, 0.5) + gear("EngrenageFixe1", 0.25, 0.15) +
              gear("EngrenageFixe2", 0.6, 0.5) + gear("EngrenageFixe3", 0.9, 0.15);
    if (o.fifthGear)
        script += "    KaLayout{name = 'EngrenageLevier', sizeType = Percent, size = {0.25, 0.25},\n"
                  "      positionType = Percent, position = {0.9, 0.85},\n" +
                  gear("EngrenageFixe4", 0.5, 0.0) + "    },\n";
    // The row at y 204 has centres at x 48, 112 and 176. They are 64 pixels apart, so the mobile
    // gears start without touching each other, and they lie inside "bounds".
    script += gear("EngrenageMobile0", 0.15, 0.85) + gear("EngrenageMobile1", 0.35, 0.85) +
              gear("iPhoneEngrenageMobile0", 0.55, 0.85);
    // The durations matter to the tests: the boat takes 300 and the crank 1000, so the boat
    // arrives while the crank is still turning. The boat sprite starts at (0.5, 0.2), where
    // boatDown begins and boatUp ends.
    script += "  },\n"
              "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
              "    position = {0.05, 0.05}},\n"
              "  KaButtonLayout{name = 'manivelle', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
              "    position = {0.05, 0.3}},\n"
              "  KaButtonLayout{name = 'levier', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,\n"
              "    position = {0.05, 0.5}},\n"
              "  KaSpriteLayout{name = 'boatUpAndDownSprite', sizeType = Percent, size = {0.1, 0.1},\n"
              "    positionType = Percent, position = {0.5, 0.2}},\n"
              "  KaSpriteLayout{name = 'boatRotationSprite', sizeType = Percent, size = {0.1, 0.1}},\n"
              "  KaSpriteLayout{name = 'levierGauche', sizeType = Percent, size = {0.05, 0.05}},\n"
              "  KaSpriteLayout{name = 'levierDroite', sizeType = Percent, size = {0.05, 0.05}},\n"
              "  KaSpriteLayout{name = 'upAndDownOff', sizeType = Percent, size = {0.05, 0.05}},\n"
              "  KaSpriteLayout{name = 'upAndDownOn', sizeType = Percent, size = {0.05, 0.05}},\n"
              "  KaSpriteLayout{name = 'rotationOff', sizeType = Percent, size = {0.05, 0.05}},\n"
              "  KaSpriteLayout{name = 'rotationOn', sizeType = Percent, size = {0.05, 0.05}},\n"
              "  KaTextLayout{name = 'text', sizeType = Percent, size = {0.5, 0.1}}}\n"
              "KaLayoutPositionLinearAnimation{name = 'boatDown', duration = 300, startValue = {0.5, 0.2},\n"
              "  endValue = {0.5, 1.0}, curve = {0, 1}}\n"
              "KaLayoutPositionLinearAnimation{name = 'boatUp', duration = 300, startValue = {0.5, 1.0},\n"
              "  endValue = {0.5, 0.2}, curve = {0, 1}}\n"
              "KaRotationLinearAnimation{name = 'boatRotation', duration = 300, curve = {0, 1}}\n"
              "KaRotationLinearAnimation{name = 'manivelleRotation', duration = 1000, curve = {0, 1},\n"
              "  endValue = {0, 0, 1, 180}}\n";
    // Rotations as an axis and degrees: 315 degrees about -z is 45 about +z.
    const char* levers[][3] = {{"leverLeft", "1", "45"}, {"leverRight", "-1", "45"}, {"leverLeftBack", "1", "45"},
                               {"leverRightBack", "-1", "45"}};
    // Each row holds a name, the sign of the z axis and the degrees. The leverRight row gives
    // endValue = {0, 0, -1, 45}.
    for (auto& lever : levers)
        script += std::string("KaRotationLinearAnimation{name = '") + lever[0] +
                  "', duration = 400, curve = {0, 1}, endValue = {0, 0, " + lever[1] + ", " + lever[2] + "}}\n";
    return script;
}

// Holds one puzzle for each test, made but not entered, so that a test can still change the
// platform or the script before calling enter().
class PuzzleEngrenageGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked here before its window and Lua state are used.
        if (HasFatalFailure())
            return;
        KaCore::instance()->setTag("platform", "PC");
        writeScript(ScriptOptions());
        katest::writeFile(work + "Texts/texts.xml", "<texts><dialog name=\"h0\" text=\"Mesh the gears\"/></texts>");
        quietly([&] { context.texts.load("Texts/texts.xml"); });
        train = make<PuzzleEngrenage>();
        startScript();
        // The callbacks the puzzle calls in Lua are replaced by ones that append to "calls". The
        // names are built in a loop, and each closure keeps its own "o". The boat callbacks record
        // their argument, so a boat sent down leaves "DOWN;".
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, o in ipairs({'Skip', 'Exit'}) do\n"
                                "  _G['PuzzleEngrenage' .. o] = function() calls = calls .. 'PuzzleEngrenage' .. o "
                                ".. ';' end\n"
                                "end\n"
                                "function PuzzleEngrenageBoatPosition(p) calls = calls .. p .. ';' end\n"
                                "function PuzzleEngrenageBoatAngle(a) calls = calls .. a .. ';' end\n"),
                  0);
    }
    void TearDown() override
    {
        takeDown();
        // KaCore is a singleton that outlives the test, so the "Android" tag set by one test must
        // not reach the next.
        KaCore::instance()->setTag("platform", "PC");
        PuzzleGlFixture::TearDown();
    }

    void writeScript(const ScriptOptions& options)
    {
        katest::writeFile(work + "Puzzles/PuzzleEngrenage/PuzzleEngrenage.lua", gearScript(options));
    }
    std::string enter()
    {
        // Kept in a variable of its own so that entering happens before the run. In a single sum,
        // C++ would not fix which operand is evaluated first.
        const std::string log = entered([&] { train->enter(); });
        return log + run(20);
    }

    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // Pressed at (x, y), moved to (tx, ty) in steps of at most 6 pixels,
    // let go there.
    std::string drag(int x, int y, int tx, int ty)
    {
        // The whole gesture runs under the capture, so the returned string is what the puzzle
        // printed while handling it.
        return katest::capturedStdout([&] {
            moveTo(x, y);
            button(true);
            int cx = x, cy = y;
            // Each axis advances on its own, clamped to 6 pixels. From (112, 204) to (155, 120), x
            // arrives after 8 steps and y after 14, so the path starts diagonal and ends straight
            // up.
            while (cx != tx || cy != ty) {
                cx += std::max(-6, std::min(6, tx - cx));
                cy += std::max(-6, std::min(6, ty - cy));
                moveTo(cx, cy);
            }
            button(false);
        });
    }
    KaVector3f32 placeOf(const char* name)
    {
        Engrenage* gear = train->findGear(name);
        // An unknown name gives a place far outside the window, so a comparison fails instead of a
        // null pointer being read. This also happens after onExit, which empties the gears.
        return gear ? gear->button->userPosition() : KaVector3f32(-9.0f, -9.0f, -9.0f);
    }
    // A gear's centre in window pixels.
    static int px(float share) { return int(share * 320.0f + 0.5f); }
    static int py(float share) { return int(share * 240.0f + 0.5f); }
    void dragGear(const char* name, float x, float y)
    {
        // The press is aimed at the gear's present centre, so successive drags of one gear can
        // follow each other.
        const KaVector3f32 at = placeOf(name);
        drag(px(at.x), py(at.y), px(x), py(y));
    }
    // The chain from EngrenageFixe0 to EngrenageFixe2.
    void buildChain()
    {
        // The centres end up at x 80, 117, 155 and 192, all at y 120. The gaps are 37, 38 and 37
        // pixels, each within the meshing range of 36 to 40.
        dragGear("EngrenageMobile0", 117.0f / 320.0f, 0.5f);
        dragGear("EngrenageMobile1", 155.0f / 320.0f, 0.5f);
    }
    std::string saved()
    {
        TiXmlDocument document;
        train->save(&document);
        return katest::printedXml(document);
    }

    PuzzleEngrenage* train = nullptr;
};

TEST_F(PuzzleEngrenageGlTest, TheGearsComeFromTheScriptInListOrderAndOnlyTheMobileOnesDrag)
{
    enter();
    ASSERT_TRUE(train->isRunning());
    const char* order[] = {"EngrenageFixe0", "EngrenageFixe1", "EngrenageFixe2", "EngrenageFixe3",
                           "EngrenageFixe4", "EngrenageMobile0", "EngrenageMobile1"};
    // On the "PC" platform the phone gear is not in the list. This has to be an ASSERT, as the
    // loop below indexes seven entries.
    ASSERT_EQ(train->gears.size(), 7u);
    for (unsigned int i = 0; i < 7; ++i) {
        EXPECT_EQ(train->gears[i]->name, order[i]);
        EXPECT_EQ(train->gears[i]->mobile, i >= 5) << i;
        EXPECT_EQ(train->gears[i]->driver, i < 2) << i;
    }
    EXPECT_FALSE(shows(train->gui, "iPhoneEngrenageMobile0"));
    // A fixed gear stays where it is.
    const KaVector3f32 fixed = placeOf("EngrenageFixe2");
    drag(px(fixed.x), py(fixed.y), px(fixed.x) - 30, py(fixed.y));
    EXPECT_EQ(placeOf("EngrenageFixe2").x, fixed.x);
    // A mobile one follows the pointer and stays where it is let go.
    dragGear("EngrenageMobile0", 0.45f, 0.7f);
    // The target is pixel (144, 168). The tolerance of 0.01 is about 3 pixels across and 2 down.
    EXPECT_NEAR(placeOf("EngrenageMobile0").x, 0.45f, 0.01f);
    EXPECT_NEAR(placeOf("EngrenageMobile0").y, 0.7f, 0.01f);
    EXPECT_EQ(train->heldGear, nullptr);
}

TEST_F(PuzzleEngrenageGlTest, AGearDroppedOnAnotherReturnsToItsLastFreePlaceAndBoundsHoldIt)
{
    enter();
    const KaVector3f32 before = placeOf("EngrenageMobile1");
    // Onto EngrenageFixe0, over EngrenageMobile0's place on the way.
    dragGear("EngrenageMobile1", 0.25f, 0.55f);
    const KaVector3f32 after = placeOf("EngrenageMobile1");
    Engrenage* moved = train->findGear("EngrenageMobile1");
    // The loop includes the moved gear itself, so areOverlapping must also answer false for a gear
    // compared with itself.
    for (unsigned int i = 0; i < train->gears.size(); ++i)
        EXPECT_FALSE(PuzzleEngrenage::areOverlapping(*moved, *train->gears[i])) << i;
    EXPECT_NE(after.y, before.y);
    // The pointer let go at y 132, only 12 pixels from EngrenageFixe0's centre. A gear rolled back
    // to a free place must therefore lie lower in the window, at a larger y.
    EXPECT_GT(after.y, 0.55f);
    // Dragged to the window's right edge: held at the bounds' edge, and
    // let go there once the pointer has left it.
    dragGear("EngrenageMobile0", 0.5f, 0.85f);
    dragGear("EngrenageMobile0", 0.69f, 0.85f);
    const std::string log = drag(px(0.69f), py(0.85f), 316, py(0.85f));
    // It is the gear's centre that is held, not its rim: 0.7 is the right edge of "bounds", pixel
    // 224, while the pointer went on to 316.
    EXPECT_NEAR(placeOf("EngrenageMobile0").x, 0.7f, 0.0001f);
    EXPECT_NEAR(placeOf("EngrenageMobile0").y, 0.85f, 0.01f);
    EXPECT_EQ(train->heldGear, nullptr);
    EXPECT_FALSE(train->dragging);
    // Every gear button is enabled again.
    for (unsigned int i = 0; i < train->gears.size(); ++i)
        EXPECT_TRUE(train->gears[i]->button->isEnabled()) << i;
}

TEST_F(PuzzleEngrenageGlTest, TheCrankDrivesTheChainAndTheBoatGoesDownThenUp)
{
    enter();
    buildChain();
    ASSERT_TRUE(PuzzleEngrenage::areMeshing(*train->gears[0], *train->findGear("EngrenageMobile0")));
    ASSERT_TRUE(PuzzleEngrenage::areMeshing(*train->findGear("EngrenageMobile1"), *train->gears[2]));
    ASSERT_TRUE(click(train->gui, "manivelle"));
    // Long enough for the boat's 300, too short for the crank's 1000.
    run(400);
    // True stands for the boat up, the state it starts in, and false for down.
    EXPECT_FALSE(train->boatPosition);
    EXPECT_EQ(scriptCalls(), "DOWN;");
    EXPECT_FALSE(train->gears[0]->turning);
    EXPECT_TRUE(train->gui.buttonLayout("quit")->isEnabled());
    EXPECT_NEAR(train->gui.spriteLayout("boatUpAndDownSprite")->userPosition().y, 1.0f, 0.001f);
    // The crank's turn goes on: a second click does nothing till it ends.
    run(700);
    // 400 and 700 have passed since the first click, more than the crank's 1000, so this click is
    // accepted.
    ASSERT_TRUE(click(train->gui, "manivelle"));
    run(400);
    EXPECT_TRUE(train->boatPosition);
    EXPECT_EQ(scriptCalls(), "DOWN;UP;");
}

TEST_F(PuzzleEngrenageGlTest, ATrainDrivenBothWaysStopsAtOnceAndTheBoatStays)
{
    enter();
    buildChain();
    // EngrenageFixe1 brought next to EngrenageMobile1 by the gear on top:
    // the chain turns EngrenageMobile1 one way, Fixe1 the other.
    train->gears[1]->button->setPosition(KaVector3f32(155.0f / 320.0f, 0.5f - 38.0f / 240.0f, 0.0f));
    std::string log = katest::capturedStdout([&] { click(train->gui, "manivelle"); });
    log += run(300);
    EXPECT_NE(log.find("blocked by eng"), std::string::npos) << log;
    EXPECT_TRUE(train->boatPosition);
    EXPECT_EQ(scriptCalls(), "");
    for (unsigned int i = 0; i < train->gears.size(); ++i)
        EXPECT_FALSE(train->gears[i]->turning) << i;
    EXPECT_FALSE(train->blocked);
    const KaLuaGUI::RotationAnimation* crank = train->gui.rotationLinearAnimation("manivelleRotation");
    // Only 300 of the crank's 1000 have run, so a stopped timer means the conflict stopped it, not
    // that the turn ended.
    EXPECT_TRUE(crank->timer.stopped);
}

TEST_F(PuzzleEngrenageGlTest, LeavingKeepsTheGearsPlacesWhichTheSaveHoldsAndALoadPutsBack)
{
    enter();
    dragGear("EngrenageMobile0", 0.45f, 0.7f);
    // Left while holding the other one: it stays where it was carried.
    const KaVector3f32 start = placeOf("EngrenageMobile1");
    // The gesture is made by hand because drag() would release the button, and the gear must still
    // be held when onExit runs.
    moveTo(px(start.x), py(start.y));
    button(true);
    moveTo(px(start.x) + 5, py(start.y) - 5);
    ASSERT_NE(train->heldGear, nullptr);
    // Read before onExit, as the gear can't be found by name afterwards.
    const KaVector3f32 held = placeOf("EngrenageMobile1");
    quietly([&] { train->onExit(); });
    // The input manager is shared, so the button is released before the puzzle is entered again.
    button(false);
    EXPECT_EQ(scriptCalls(), "PuzzleEngrenageExit;");
    EXPECT_EQ(train->gears.size(), 0u);
    ASSERT_EQ(train->storedPositions.size(), 2u);
    EXPECT_EQ(train->storedPositions[1].x, held.x);
    EXPECT_EQ(train->storedPositions[1].y, held.y);

    // The gears are gone by now, so the places written come from storedPositions.
    const std::string text = saved();
    TiXmlDocument document;
    KaXmlParse(document, text.c_str(), text.size());
    PuzzleEngrenage copy(context, timeHandler);
    copy.load(document.FirstChildElement("PuzzleEngrenage"));
    ASSERT_EQ(copy.storedPositions.size(), 2u);
    EXPECT_EQ(copy.storedPositions[0].name, "EngrenageMobile0");
    EXPECT_NEAR(copy.storedPositions[0].x, 0.45f, 0.005f);
    // Looser than the exact comparison above, as this value has been through decimal text.
    EXPECT_NEAR(copy.storedPositions[1].y, held.y, 0.000001f);
    EXPECT_NE(text.find("<PuzzleEngrenage playedTime=\"0\" boatPosition=\"1\" boatAngle=\"0\" levier=\"0\">"
                        "<Engrenage id=\"EngrenageMobile0\" x=\"0.4"),
              std::string::npos)
        << text;

    const std::string log = enter();
    EXPECT_NE(log.find("[PuzzleEngrenage] enter - eng EngrenageMobile0 - 0.4"), std::string::npos) << log;
    EXPECT_NEAR(placeOf("EngrenageMobile0").x, 0.45f, 0.01f);
    EXPECT_EQ(placeOf("EngrenageMobile1").x, held.x);
}

TEST_F(PuzzleEngrenageGlTest, OffThePointerPlatformsThePhoneGearsCountAndNothingDrags)
{
    // The puzzle was already made under "PC" in SetUp. The eighth gear thus shows that the
    // platform is consulted on entering, not on construction.
    KaCore::instance()->setTag("platform", "Android");
    enter();
    ASSERT_EQ(train->gears.size(), 8u);
    EXPECT_EQ(train->gears[7]->name, "iPhoneEngrenageMobile0");
    EXPECT_TRUE(shows(train->gui, "iPhoneEngrenageMobile0"));
    const KaVector3f32 before = placeOf("EngrenageMobile0");
    dragGear("EngrenageMobile0", 0.45f, 0.7f);
    EXPECT_EQ(placeOf("EngrenageMobile0").x, before.x);
    EXPECT_EQ(train->heldGear, nullptr);
}

TEST_F(PuzzleEngrenageGlTest, HostileScriptsTextsAndSavesAreLoggedAndFallBack)
{
    // A null save skips loading. An empty "logged" is found in any log, so that case rests on the
    // shown text alone.
    struct Case
    {
        const char* what;
        ScriptOptions options;
        const char* save;
        const char* logged;
        const char* shown;
    };
    ScriptOptions noHelp;
    noHelp.help = "nothing";
    ScriptOptions printfFormat;
    // Only the first %s is replaced by the text; %n and the second %s must come out as plain
    // characters.
    printfFormat.format = "%s %n %s";
    ScriptOptions fourGears;
    fourGears.fifthGear = false;
    const Case cases[] = {
        {"a help key missing from the texts", noHelp, nullptr, "no text for the id \"nothing\"", "[]"},
        {"a format of printf's directives", printfFormat, nullptr, "", "Mesh the gears %n %s"},
        {"gears saved without x or y", ScriptOptions(),
         "<PuzzleEngrenage><Engrenage id=\"EngrenageMobile0\" y=\"0.1\"/><Engrenage id=\"EngrenageMobile1\""
         " x=\"0.2\"/><Engrenage id=\"EngrenageMobile1\" x=\"9\" y=\"0.4\"/></PuzzleEngrenage>",
         "without a readable x and y", "[Mesh the gears]"},
        {"no fifth fixed gear", fourGears, nullptr, "EngrenageFixe4", "[Mesh the gears]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScript(c.options);
        PuzzleEngrenage* previous = train;
        // The new puzzle is made before the old one is destroyed, so "train" never points to a
        // destroyed object.
        train = make<PuzzleEngrenage>();
        destroy(previous);
        std::string log;
        if (c.save) {
            TiXmlDocument document;
            KaXmlParse(document, c.save, strlen(c.save));
            log += katest::capturedStdout([&] { train->load(document.FirstChildElement("PuzzleEngrenage")); });
            // All three elements are refused: one lacks x, one lacks y, and the last has both but
            // an x of 9, far outside the window.
            EXPECT_EQ(train->storedPositions.size(), 0u);
        }
        log += enter();
        ASSERT_TRUE(train->isRunning());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(std::string(train->notify.current.key.c_str()), c.shown);
        // Mobile gears at the script's places.
        EXPECT_NEAR(placeOf("EngrenageMobile0").x, 0.15f, 0.0001f);
        // The machine still answers: the crank, the lever, a turn.
        quietly([&] {
            click(train->gui, "manivelle");
            click(train->gui, "levier");
        });
        EXPECT_TRUE(train->levier);
        // Outlasts both the crank's 1000 and the lever's 400 before leaving.
        run(1200);
        quietly([&] { train->leave(); });
        puzzleLayout.removeChild(train);
    }
}

} // namespace
