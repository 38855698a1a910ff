// The blood analysis board on a window of its own, its buttons clicked by
// name and its drops run on the test clock: the angle windows, the corner
// turns, the hit test and the move times; a won run with its drop, fall,
// beaker and win 2 s later; a failed square, a wrong end and the reset a
// second later; a drop reading 360; the lower-numbered of two round buttons
// and a button toggled during the run; quit and skip in the victory
// sequence; the boards that cannot run, short angle lists, a slanted corner
// and a round button under a drop on its last point.
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleSang.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// A rectangle in pixels of the 200 x 100 board picture.
struct Rect
{
    // In picture pixels, top-left corner first, y running downwards; placed() turns them into the
    // fractions the layouts take.
    float x, y, w, h;
};

// These must match the size of S/board.png written in SetUp(). The puzzle measures its moves in
// pixels of that picture, so a different size would change both the fractions and the expected
// times.
const float kPictureW = 200.0f;
const float kPictureH = 100.0f;

// Position and size become fractions of the board. Square 0 of the default board, at (2, 12) and
// 12 x 16 pixels, gets size {0.06, 0.16} and position {0.01, 0.12}.
std::string placed(const Rect& r)
{
    return "sizeType = Percent, size = {" + std::to_string(r.w / kPictureW) + ", " + std::to_string(r.h / kPictureH) +
           "}, positionType = Percent, position = {" + std::to_string(r.x / kPictureW) + ", " +
           std::to_string(r.y / kPictureH) + "}";
}

std::string dotSprite(const std::string& name, bool visible = true)
{
    return "KaSpriteLayout{name = '" + name + "', image = 'S/dot.png', sizeType = Percent, size = {1, 1}" +
           (visible ? "" : ", visible = false") + "}";
}

// Drop i runs down from (bx, 5) to (bx, 45), turns, and runs right to
// (bx + 50, 45), bx = 8 + 64 i. Its first square (0 to 2) lies on the way
// down, its second (3 to 5) on the way right, then its round button (0 to
// 2); button 3 covers button 0; buttons 4 to 17 lie off the paths.
struct Board
{
    Board()
    {
        // The three drops have equal paths 64 pixels apart, so they reach their first squares and
        // their corners together, and only a round button makes one drop differ from the others.
        for (int i = 0; i < 3; ++i) {
            const float bx = 8.0f + 64.0f * float(i);
            paths.push_back({{bx, 5.0f}, {bx, 45.0f}, {bx + 50.0f, 45.0f}});
            squares[i] = {bx - 6.0f, 12.0f, 12.0f, 16.0f};
            squares[3 + i] = {bx + 8.0f, 39.0f, 14.0f, 12.0f};
            buttons[i] = {bx + 30.0f, 39.0f, 14.0f, 12.0f};
        }
        buttons[3] = buttons[0];
        // Button 17 ends at x 155 and the whole row lies between y 84 and 96, well below the
        // paths, which go no lower than y 45. Toggling one of these cannot change a run.
        for (int k = 4; k < 18; ++k)
            buttons[k] = {4.0f + 11.0f * float(k - 4), 84.0f, 8.0f, 12.0f};
        // The empty entry makes boardScript() leave out button2Rotation, so button 2 tests the
        // missing value, which has to read as 0.
        rotations = {"180", "90", "", "90"};
        rotations.resize(18, "90");
    }
    std::vector<std::vector<std::pair<float, float>>> paths;
    Rect squares[6];
    Rect buttons[18];
    std::vector<std::string> rotations;
    // One angle per square. The first three are passed before the corner, at 0; the last three
    // after a corner of -90, which reads as 270.
    std::string squareRotations = "0:0:0:270:270:270";
    // The angles wanted at the ends. Drops 0 and 2 keep the 270 of their corner; drop 1 needs its
    // round button, 270 + 90 = 360, which is 0. So switching on button 1 alone wins this board.
    std::string victoryAngles = "270:0:270";
    // Left empty, the background sprite is written without an image.
    std::string background = "S/board.png";
};

// Three straight runs right, at y = 15, 40 and 65; drop 0 crosses round
// button 0 (355 degrees) and then square 0.
Board straightBoard(const char* squareAngle)
{
    // Without corners, a drop's angle can change only at a round button, so the square sees
    // exactly what button 0 did.
    Board b;
    b.paths.clear();
    for (int i = 0; i < 3; ++i)
        b.paths.push_back({{10.0f, 15.0f + 25.0f * float(i)}, {190.0f, 15.0f + 25.0f * float(i)}});
    // The button spans x 40 to 54 and the square x 120 to 134, which leaves 66 pixels, or 660 ms
    // of movement, between them.
    b.buttons[0] = {40.0f, 9.0f, 14.0f, 12.0f};
    b.buttons[1] = b.buttons[2] = b.buttons[3] = {4.0f, 84.0f, 8.0f, 12.0f};
    b.rotations[0] = "355";
    b.squares[0] = {120.0f, 9.0f, 14.0f, 12.0f};
    // The other five squares are moved off the three runs, so that square 0 alone can fail the
    // board before the ends.
    for (int j = 1; j < 6; ++j)
        b.squares[j] = {160.0f, 84.0f, 8.0f, 12.0f};
    b.squareRotations = std::string(squareAngle) + ":0:0:0:0:0";
    b.victoryAngles = "0:0:0";
    return b;
}

// Builds the whole Lua script of the board: the settings first, then the layout tree, then the
// slide of the falling drop. The names in it are the ones the puzzle and these tests look up.
std::string boardScript(const Board& b)
{
    std::string s = "skipDelay = '5'\nsoundClick = 'S/click.ogg'\nsoundOk = 'S/ok.ogg'\nsoundKo = 'S/ko.ogg'\n"
                    "soundFill = 'S/fill.ogg'\n";
    s += "squareRotations = '" + b.squareRotations + "'\nvictoryAngles = '" + b.victoryAngles + "'\n";
    // Gives lines such as path0Step1 = '8x45'. The coordinates are cut to whole pixels, so a test
    // that moves a point should keep to whole numbers or its expected positions will be off.
    for (size_t i = 0; i < b.paths.size(); ++i)
        for (size_t j = 0; j < b.paths[i].size(); ++j)
            s += "path" + std::to_string(i) + "Step" + std::to_string(j) + " = '" +
                 std::to_string(int(b.paths[i][j].first)) + "x" + std::to_string(int(b.paths[i][j].second)) + "'\n";
    // An empty rotation writes no line at all, which is not the same as writing '0'.
    for (size_t k = 0; k < b.rotations.size(); ++k)
        if (!b.rotations[k].empty())
            s += "button" + std::to_string(k) + "Rotation = '" + b.rotations[k] + "'\n";
    s += "KaLayout{name = 'PuzzleSang', sizeType = Percent, size = {1, 1},\n";
    s += "  KaSpriteLayout{name = 'background', " +
         (b.background.empty() ? std::string() : "image = '" + b.background + "', ") +
         "sizeType = Percent, size = {1, 1}},\n";
    // The holder has the place and size; its white and red marks fill it. The hit test and the
    // rotation of the marks can therefore be checked separately, on the holder and on the marks.
    for (int j = 0; j < 6; ++j) {
        const std::string n = std::to_string(j);
        s += "  KaLayout{name = 'squareButton" + n + "', " + placed(b.squares[j]) + ",\n    " +
             dotSprite("squareButtonWhite" + n) + ",\n    " + dotSprite("squareButtonRed" + n) + "},\n";
    }
    for (int k = 0; k < 18; ++k) {
        const std::string n = std::to_string(k);
        s += "  KaButtonLayout{name = 'roundButton" + n + "', " + placed(b.buttons[k]);
        // Six pictures for each button, from activeUp to inactiveRollover with the number at the
        // end. A toggle exchanges one set of three for the other.
        for (const char* kind : {"active", "inactive"})
            for (const char* state : {"Up", "Down", "Rollover"})
                s += ",\n    " + dotSprite(std::string(kind) + state + n);
        s += "},\n";
    }
    // The drops are laid out in the middle of the board and not on their paths, so finding them on
    // their first points proves that the puzzle put them there.
    for (int i = 0; i < 3; ++i)
        s += "  KaSpriteLayout{name = 'goutte" + std::to_string(i) +
             "', image = 'S/dot.png', sizeType = Percent, size = {0.02, 0.04}, positionType = Percent,"
             " position = {0.5, 0.5}},\n";
    // Played once, so that the sequence comes to an end, after the 200 ms of its two frames.
    s += "  KaSpriteLayout{name = 'goutteBas', image = 'S/goutteBas.anim', loopCount = 1, sizeType = Percent,"
         " size = {0.05, 0.05}, positionType = Percent, position = {0.5, 0.5}},\n";
    s += "  KaSpriteLayout{name = 'becher', image = 'S/becher.anim', loopCount = 1, sizeType = Percent,"
         " size = {0.1, 0.1}, positionType = Percent, position = {0.5, 0.8}},\n";
    s += "  KaSpriteLayout{name = 'redPlay', image = 'S/dot.png', sizeType = Percent, size = {0.05, 0.05}},\n";
    s += "  KaButtonLayout{name = 'play', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,"
         " position = {0.9, 0.9}},\n";
    s += "  KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}, positionType = Percent,"
         " position = {0.05, 0.9}}}\n";
    // A straight slide of 100 ms from the middle of the board down to 0.75.
    s += "KaLayoutPositionLinearAnimation{name = 'goutteBasDown', duration = 100, startValue = {0.5, 0.5},"
         " endValue = {0.5, 0.75}, curve = {0, 1}}\n";
    return s;
}

const float kPi = 3.14159265f;

// The default axis points away from the viewer, the direction in which the puzzle's angles grow;
// an axisZ of 1 gives the same turn the other way round.
KaQuaternion turnedBy(float degrees, float axisZ = -1.0f)
{
    return KaQuaternion::fromAxisAngle(KaVector3f32(0.0f, 0.0f, axisZ), degrees * kPi / 180.0f);
}

class PuzzleSangGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function. Without this
        // check the set-up would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        const katest::Bytes dot = katest::patternPng({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false});
        // 200 x 100 pixels, the same as kPictureW and kPictureH.
        const katest::Bytes board =
            katest::patternPng({200, 100, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false});
        katest::writeFile(work + "S/dot.png", std::string(dot.begin(), dot.end()));
        katest::writeFile(work + "S/board.png", std::string(board.begin(), board.end()));
        // Two frames at 10 a second: 200 ms each sequence.
        for (const char* folder : {"S/goutteBas.anim", "S/becher.anim"}) {
            katest::writeFile(work + folder + "/0000-10.png", std::string(dot.begin(), dot.end()));
            katest::writeFile(work + folder + "/0001.png", std::string(dot.begin(), dot.end()));
        }
        // The default board has to be on disk before a test enters. Tests that need another one
        // overwrite it first.
        writeBoard(Board());
        sang = make<PuzzleSang>();
        startScript();
        // Each of the three script functions adds its own name and a semicolon to one string, so a
        // test sees which were called, in what order and how often.
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "  _G['PuzzleSang' .. o] = function() calls = calls .. 'PuzzleSang' .. o .. ';' end\n"
                                "end\n"),
                  0);
    }

    // Takes effect at the next enter(), which reads the script again. Tests with several cases
    // rely on this to change boards with the same puzzle object.
    void writeBoard(const Board& b) { katest::writeFile(work + "Puzzles/PuzzleSang/PuzzleSang.lua", boardScript(b)); }
    // Returns only what was printed while entering. The clock then moves on 20 ms, which also
    // counts for a board that was already open and running.
    std::string enter()
    {
        const std::string log = entered([&] { sang->enter(); });
        run(20);
        return log;
    }
    bool clickButton(const std::string& name) { return click(sang->gui, name.c_str()); }
    bool toggle(int k) { return clickButton("roundButton" + std::to_string(k)); }
    // Looks at the up picture, so it is only meaningful while the button is in its up state; a
    // hovered or pressed button shows another of its pictures.
    bool active(int k) { return shows(sang->gui, ("activeUp" + std::to_string(k)).c_str()); }
    // A missing button counts as disabled.
    bool playEnabled()
    {
        KaButtonLayout* play = sang->gui.buttonLayout("play");
        return play && play->isEnabled();
    }
    // Moves the test clock in steps of 10 ms and stops as soon as the condition holds, so the
    // checks that follow see the board at most one step after the event. A condition that already
    // holds costs no time, and one last check follows the final step.
    bool until(const std::function<bool()>& done, int64_t milliseconds)
    {
        for (int64_t t = 0; t < milliseconds; t += 10) {
            if (done())
                return true;
            waitLog += run(10);
        }
        return done();
    }
    // The sound manager is shared, so its list may hold sounds from earlier steps. Tests take a
    // count beforehand and compare the difference.
    static int sounds(const char* path)
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == path ? 1 : 0;
        return n;
    }
    // Turning counts as moving: a drop standing on its corner while it rotates still has a running
    // timer.
    bool anyDropMoving() const
    {
        for (int i = 0; i < 3; ++i)
            if (!sang->moveAnimations[i].timer.stopped || !sang->rotationAnimations[i].timer.stopped)
                return true;
        return false;
    }
    // In fractions of the board, as the layouts hold it, and not in picture pixels.
    KaVector3f32 dropPosition(int i)
    {
        return sang->gui.spriteLayout(("goutte" + std::to_string(i)).c_str())->userPosition();
    }
    // The drops stand unrotated on their first points.
    void expectDropsHome(const Board& b)
    {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(dropPosition(i).x, b.paths[i][0].first / kPictureW, 1e-5f);
            EXPECT_NEAR(dropPosition(i).y, b.paths[i][0].second / kPictureH, 1e-5f);
            EXPECT_EQ(sang->dropAngle(i), 0);
            EXPECT_EQ(sang->pathStep[i], 0u);
        }
    }
    // Compares the whole record of calls, so a second win, or an exit or skip beside it, makes
    // this false.
    bool won() const { return scriptCalls() == "PuzzleSangWin;"; }

    PuzzleSang* sang = nullptr;
    // Collects the output of every wait in until(), for messages that appear during a run and not
    // on entering.
    std::string waitLog;
};

// ---------------------------------------------------------------------------
// Tables

TEST(PuzzleSangAngles, EachWholeDegreeReadsTheQuarterOfItsWindow)
{
    struct Case
    {
        float degrees;
        // About +1 the quarter is found first and then taken from 360. 79.5 falls in the window of
        // 0 and gives 360 - 0 = 360, while 355 falls in the window of 360 and gives 0.
        float axisZ;
        int expected;
    };
    // Half degrees either side of each edge: the reading truncates.
    const Case cases[] = {
        {0.0f, -1.0f, 0},     {79.5f, -1.0f, 0},    {80.5f, -1.0f, 90},   {90.0f, -1.0f, 90},
        {169.5f, -1.0f, 90},  {170.5f, -1.0f, 180}, {259.5f, -1.0f, 180}, {260.5f, -1.0f, 270},
        {349.5f, -1.0f, 270}, {350.5f, -1.0f, 360}, {359.5f, -1.0f, 360},
        // About the normal towards the viewer: read back from 360.
        {90.0f, 1.0f, 270},   {79.5f, 1.0f, 360},   {180.0f, 1.0f, 180},  {270.0f, 1.0f, 90},
        {355.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " about z " + std::to_string(c.axisZ));
        EXPECT_EQ(PuzzleSang::angleOf(turnedBy(c.degrees, c.axisZ)), c.expected);
    }
    // The board's own orientations read as their angles, a negative one
    // from 360 down.
    const int wholes[][2] = {{0, 0}, {90, 90}, {180, 180}, {270, 270}, {-90, 270}, {-270, 90}, {355, 360}};
    for (const auto& w : wholes)
        EXPECT_EQ(PuzzleSang::angleOf(PuzzleSang::angleQuaternion(w[0])), w[1]) << w[0];
}

TEST(PuzzleSangAngles, ACornerTurnsAQuarterBySideAndNoneWhenSlanted)
{
    struct Case
    {
        KaVector3f32 in, out;
        // The sign is that of in.x * out.y - in.y * out.x. Down (0, 40) then right (50, 0) gives
        // -2000, so -90; right (30, 0) then down (0, 20) gives 600, so 90.
        int expected;
    };
    // Picture rows run downwards: down then right is a turn to -90.
    const Case cases[] = {
        {{0, 40, 0}, {50, 0, 0}, -90}, {{0, 40, 0}, {-50, 0, 0}, 90}, {{30, 0, 0}, {0, 20, 0}, 90},
        {{30, 0, 0}, {0, -20, 0}, -90}, {{0, 40, 0}, {30, 30, 0}, 0}, {{10, 0, 0}, {10, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.x) + "," + std::to_string(c.in.y) + " -> " + std::to_string(c.out.x) + "," +
                     std::to_string(c.out.y));
        const std::string log =
            katest::capturedStdout([&] { EXPECT_EQ(PuzzleSang::cornerTurn(c.in, c.out), c.expected); });
        // The message has to appear exactly when the result is 0, and going straight on counts as
        // no right angle too.
        EXPECT_EQ(log.find("no right angle") != std::string::npos, c.expected == 0) << log;
    }
}

TEST(PuzzleSangAngles, AMoveTakesTenMillisecondsAPicturePixel)
{
    // Each axis is scaled by its own side before the length is taken: 0.25 across is 50 pixels and
    // 500 ms, 0.4 down is 40 pixels and 400 ms.
    const KaVector3f32 picture(200.0f, 100.0f, 0.1f);
    struct Case
    {
        KaVector3f32 from, to;
        float ms;
    };
    const Case cases[] = {
        {{0.04f, 0.05f, 0}, {0.04f, 0.45f, 0}, 400.0f},
        {{0.04f, 0.45f, 0}, {0.29f, 0.45f, 0}, 500.0f},
        // 3 by 4 pixels: 5 pixels.
        {{0.0f, 0.0f, 0}, {0.015f, 0.04f, 0}, 50.0f},
        {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PuzzleSang::moveDuration(c.from, c.to, picture), c.ms, 0.05f);
}

TEST_F(PuzzleSangGlTest, TheHitTestIncludesItsBoundsAndTheMovesTheRemainingDistance)
{
    enter();
    ASSERT_TRUE(sang->isRunning());
    // The window is 320 x 240; the board picture 200 x 100.
    EXPECT_FLOAT_EQ(sang->backgroundSize.x, 320.0f);
    EXPECT_FLOAT_EQ(sang->backgroundSize.y, 240.0f);
    EXPECT_FLOAT_EQ(sang->pictureSize.x, 200.0f);
    EXPECT_FLOAT_EQ(sang->pictureSize.y, 100.0f);
    KaILayout* square = sang->gui.layout("squareButton0");
    ASSERT_NE(square, nullptr);
    // The hit test works in pixels of the window, not of the picture. Square 0 starts at 0.01 *
    // 320 = 3.2 and 0.12 * 240 = 28.8, and measures 19.2 x 38.4.
    const float x0 = square->userPosition().x * 320.0f;
    const float y0 = square->userPosition().y * 240.0f;
    const float w = square->size().x;
    const float h = square->size().y;
    struct Case
    {
        float x, y;
        bool inside;
    };
    // Both corners on the edge are inside; a hundredth of a pixel beyond any of the four sides is
    // outside. The z of 5 passed below must play no part.
    const Case cases[] = {{x0, y0, true},          {x0 + w, y0 + h, true}, {x0 + w / 2, y0 + h / 2, true},
                          {x0 - 0.01f, y0, false}, {x0, y0 - 0.01f, false}, {x0 + w + 0.01f, y0, false},
                          {x0, y0 + h + 0.01f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(sang->isInside(square, KaVector3f32(c.x, c.y, 5.0f)), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(sang->isInside(nullptr, KaVector3f32(x0, y0, 0.0f)));

    // The first move: 40 picture pixels down.
    sang->moveToNextPoint(0);
    EXPECT_NEAR(sang->moveAnimations[0].duration, 400.0f, 0.5f);
    // Resumed a quarter of the way, it takes the rest at the same speed.
    ASSERT_TRUE(clickButton("play"));
    run(100);
    // The path's second point is at 0.45, the picture is 100 pixels high and a pixel takes 10 ms.
    // From 0.15, for example, 0.30 * 100 * 10 = 300 ms remain.
    const float left = (0.45f - dropPosition(0).y) * 100.0f * 10.0f;
    sang->moveToNextPoint(0);
    EXPECT_NEAR(sang->moveAnimations[0].duration, left, 0.5f);
    // Proves that the drop had moved. One still on its first point would have 400 ms left and
    // would pass the comparison above.
    EXPECT_LT(sang->moveAnimations[0].duration, 350.0f);
}

// ---------------------------------------------------------------------------
// Runs

TEST_F(PuzzleSangGlTest, TheRightButtonsWinThroughTheDropTheFallAndTheBeaker)
{
    const std::string log = enter();
    EXPECT_EQ(sang->buttonRotations.size(), 18u);
    EXPECT_EQ(sang->buttonRotations[0], 180);
    // The script has no line for this button.
    EXPECT_EQ(sang->buttonRotations[2], 0);
    expectDropsHome(Board());
    EXPECT_TRUE(playEnabled());
    EXPECT_EQ(timeHandler.findRecord("PuzzleSang")->played, 0);

    // Button 1 is the only one this board needs: it takes drop 1 from 270 to 0, the end angle
    // wanted.
    const std::string toggled = katest::capturedStdout([&] { ASSERT_TRUE(toggle(1)); });
    EXPECT_NE(toggled.find("[PuzzleSang] onRoundButton 1\n"), std::string::npos);
    EXPECT_TRUE(active(1));
    EXPECT_FALSE(shows(sang->gui, "inactiveUp1"));
    // The active pictures are the button's now.
    EXPECT_EQ(sang->gui.buttonLayout("roundButton1")->upLayout(), sang->gui.layout("activeUp1"));
    EXPECT_EQ(sang->gui.buttonLayout("roundButton1")->rollOverLayout(), sang->gui.layout("activeRollover1"));

    const int ok = sounds("S/ok.ogg");
    ASSERT_TRUE(clickButton("play"));
    EXPECT_FALSE(playEnabled());
    EXPECT_TRUE(sang->tickTimer.alarmArmed);
    ASSERT_TRUE(until([&] { return shows(sang->gui, "goutteBas"); }, 4000));
    // Each drop passed both its squares; then the verdict's own.
    for (int j = 0; j < 6; ++j)
        EXPECT_TRUE(shows(sang->gui, ("squareButtonWhite" + std::to_string(j)).c_str())) << j;
    EXPECT_EQ(sounds("S/ok.ogg") - ok, 7);
    EXPECT_EQ(sang->dropAngle(0), 270);
    EXPECT_EQ(sang->dropAngle(1), 0);
    EXPECT_EQ(sang->dropAngle(2), 270);
    EXPECT_FALSE(sang->tickTimer.alarmArmed);
    EXPECT_FALSE(shows(sang->gui, "redPlay"));

    const int fill = sounds("S/fill.ogg");
    ASSERT_TRUE(until([&] { return shows(sang->gui, "becher"); }, 1000));
    EXPECT_EQ(sounds("S/fill.ogg") - fill, 1);
    ASSERT_TRUE(until([&] { return sang->victoryTimer.alarmArmed; }, 1000));
    // Nothing is disabled in the sequence.
    EXPECT_TRUE(sang->gui.buttonLayout("quit")->isEnabled());
    EXPECT_TRUE(sang->gui.buttonLayout("roundButton0")->isEnabled());
    // The delay is 2 s from the arming of the alarm, which until() saw at most 10 ms late. Nothing
    // may be called at 1.9 s, and the win must come within the next 200 ms.
    run(1900);
    EXPECT_EQ(scriptCalls(), "");
    ASSERT_TRUE(until([&] { return won(); }, 200));
    EXPECT_FALSE(sang->isRunning());
    EXPECT_TRUE(timeHandler.findRecord("PuzzleSang")->won);
}

TEST_F(PuzzleSangGlTest, ASecondClickSwitchesARoundButtonOffWhereverThePointerLeftIt)
{
    enter();
    // The button's state as the click comes: pressed, hovered or neither.
    const KaButtonLayout::State states[] = {KaButtonLayout::Up, KaButtonLayout::Down, KaButtonLayout::RollOver};
    for (KaButtonLayout::State state : states) {
        SCOPED_TRACE(int(state));
        KaButtonLayout* button = sang->gui.buttonLayout("roundButton5");
        ASSERT_NE(button, nullptr);
        for (int click = 1; click <= 3; ++click) {
            // The toggle exchanges the pictures while one of them is showing, so it is tried from
            // each state the pointer can leave the button in.
            button->setState(state);
            ASSERT_TRUE(toggle(5));
            // The pointer goes: the button shows its up picture.
            button->setState(KaButtonLayout::Up);
            const bool on = click % 2 == 1;
            EXPECT_EQ(active(5), on) << click;
            EXPECT_EQ(shows(sang->gui, "inactiveUp5"), !on) << click;
            // The down and rollover pictures have to change with the up one, or the button would
            // show its old side at the next hover or press.
            EXPECT_EQ(button->downLayout(), sang->gui.layout(on ? "activeDown5" : "inactiveDown5")) << click;
            EXPECT_EQ(button->rollOverLayout(), sang->gui.layout(on ? "activeRollover5" : "inactiveRollover5"))
                << click;
        }
        // Left active: the next case starts from inactive.
        ASSERT_TRUE(toggle(5));
    }
}

TEST_F(PuzzleSangGlTest, AWrongEndFailsOnceTheLastDropArrives)
{
    enter();
    const int ko = sounds("S/ko.ogg");
    ASSERT_TRUE(clickButton("play"));
    // Drop 1 ends at 270 where 0 is wanted.
    ASSERT_TRUE(until([&] { return shows(sang->gui, "redPlay"); }, 4000));
    EXPECT_EQ(sounds("S/ko.ogg") - ko, 1);
    // All three drops stand on their last point: a wrong end angle does not cut short the others,
    // unlike a wrong square.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sang->pathStep[i], 2u) << i;
    EXPECT_FALSE(shows(sang->gui, "goutteBas"));
    EXPECT_TRUE(sang->restartTimer.alarmArmed);
    ASSERT_TRUE(until([&] { return playEnabled(); }, 1100));
    expectDropsHome(Board());
    EXPECT_EQ(scriptCalls(), "");
}

TEST_F(PuzzleSangGlTest, AWrongSquareStopsEveryDropAndTheBoardIsResetASecondLater)
{
    Board b;
    // Drop 0 crosses this square on its way down, still at 0, so wanting 90 fails it. The square
    // begins 7 pixels below the start, about 70 ms into the run.
    b.squareRotations = "90:0:0:270:270:270";
    writeBoard(b);
    enter();
    ASSERT_TRUE(toggle(1));
    // Button 7 lies off the paths and has no part in the failure; it is here to show that the
    // reset switches off every button and not just those the drops met.
    ASSERT_TRUE(toggle(7));
    const int ko = sounds("S/ko.ogg");
    ASSERT_TRUE(clickButton("play"));
    ASSERT_TRUE(until([&] { return shows(sang->gui, "squareButtonRed0"); }, 1000));
    EXPECT_EQ(sounds("S/ko.ogg") - ko, 1);
    EXPECT_TRUE(shows(sang->gui, "redPlay"));
    EXPECT_FALSE(anyDropMoving());
    EXPECT_FALSE(sang->tickTimer.alarmArmed);
    // Square 1 was not looked at in that tick.
    EXPECT_FALSE(shows(sang->gui, "squareButtonWhite1"));
    const KaVector3f32 stopped = dropPosition(2);
    // Half of the second before the reset, so the drops must still be where they stopped.
    run(500);
    EXPECT_FLOAT_EQ(dropPosition(2).y, stopped.y);
    EXPECT_FALSE(playEnabled());

    // About 500 ms of the second remain; the rest is slack.
    ASSERT_TRUE(until([&] { return !shows(sang->gui, "redPlay"); }, 600));
    expectDropsHome(b);
    EXPECT_TRUE(playEnabled());
    for (int k = 0; k < 18; ++k) {
        EXPECT_FALSE(active(k)) << k;
        EXPECT_TRUE(shows(sang->gui, ("inactiveUp" + std::to_string(k)).c_str())) << k;
    }
    for (int j = 0; j < 6; ++j)
        EXPECT_FALSE(shows(sang->gui, ("squareButtonRed" + std::to_string(j)).c_str())) << j;
    EXPECT_EQ(scriptCalls(), "");
}

TEST_F(PuzzleSangGlTest, ADropReading360FailsASquareOf0ButEndsAt0)
{
    struct Case
    {
        const char* squareAngle;
        bool wins;
    };
    // Only the angle wanted by the square differs. The drop turned by 355 reads 360: the square
    // compares that number as it is, so 0 fails and 360 passes, while the end accepts it for a
    // wanted 0.
    for (const Case& c : {Case{"0", false}, Case{"360", true}}) {
        SCOPED_TRACE(c.squareAngle);
        writeBoard(straightBoard(c.squareAngle));
        enter();
        ASSERT_EQ(sang->buttonRotations[0], 355);
        ASSERT_TRUE(toggle(0));
        ASSERT_TRUE(clickButton("play"));
        ASSERT_TRUE(until(
            [&] { return shows(sang->gui, "squareButtonRed0") || shows(sang->gui, "squareButtonWhite0"); }, 3000));
        EXPECT_EQ(sang->dropAngle(0), 360);
        EXPECT_EQ(shows(sang->gui, "squareButtonWhite0"), c.wins);
        if (c.wins)
            ASSERT_TRUE(until([&] { return shows(sang->gui, "goutteBas"); }, 3000));
        else
            EXPECT_TRUE(shows(sang->gui, "redPlay"));
        // In the failing case the run stopped at the square, so the drop never reached its end and
        // the flag stays false.
        EXPECT_EQ(sang->endAngleOk[0], c.wins);
        // The next case has to find the board closed, since entering an open one changes nothing
        // and would not read the new script.
        quietly([&] { sang->leave(); });
    }
}

TEST_F(PuzzleSangGlTest, TheLowerNumberedOfTwoRoundButtonsDecides)
{
    enter();
    // Button 3 (90) lies over button 0 (180, left inactive).
    ASSERT_TRUE(toggle(3));
    ASSERT_TRUE(toggle(1));
    ASSERT_TRUE(clickButton("play"));
    ASSERT_TRUE(until([&] { return shows(sang->gui, "goutteBas"); }, 5000));
    // Had button 3 turned the drop, 270 + 90 would have brought it to 0 and the board would have
    // failed.
    EXPECT_EQ(sang->dropAngle(0), 270);
    ASSERT_TRUE(until([&] { return won(); }, 3000));
}

TEST_F(PuzzleSangGlTest, ARoundButtonToggledDuringTheRunCounts)
{
    enter();
    ASSERT_TRUE(clickButton("play"));
    // Drop 1 is at its corner here, with 30 pixels still to go before its round button.
    ASSERT_TRUE(until([&] { return sang->pathStep[1] == 1; }, 1000));
    ASSERT_TRUE(toggle(1));
    ASSERT_TRUE(until([&] { return shows(sang->gui, "goutteBas") || shows(sang->gui, "redPlay"); }, 4000));
    EXPECT_TRUE(shows(sang->gui, "goutteBas"));
    // The turn at the button took 500 ms, the corners 1000 ms each.
    EXPECT_FLOAT_EQ(sang->rotationAnimations[1].duration, 500.0f);
    EXPECT_FLOAT_EQ(sang->rotationAnimations[0].duration, 1000.0f);
}

TEST_F(PuzzleSangGlTest, QuitInTheVictorySequenceStoresTheTimeAndNothingElse)
{
    enter();
    ASSERT_TRUE(toggle(1));
    ASSERT_TRUE(clickButton("play"));
    ASSERT_TRUE(until([&] { return shows(sang->gui, "becher"); }, 5000));
    ASSERT_TRUE(clickButton("quit"));
    EXPECT_FALSE(sang->isRunning());
    EXPECT_GE(sang->playedTime, 2);
    EXPECT_FALSE(sang->victoryTimer.alarmArmed);
    // Longer than the 2 s delay, so a win still waiting would show up.
    run(3000);
    // Not even PuzzleSangExit is called, although the script defines it.
    EXPECT_EQ(scriptCalls(), "");
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleSang");
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->won);
    EXPECT_FALSE(record->skipped);

    // The next visit starts from the board reset and 0 previous seconds.
    enter();
    expectDropsHome(Board());
    EXPECT_FALSE(active(1));
    EXPECT_EQ(sang->playedTime, 0);
    EXPECT_TRUE(playEnabled());
}

TEST_F(PuzzleSangGlTest, ASkipGivesItsScriptCallEvenInTheVictorySequence)
{
    enter();
    ASSERT_TRUE(toggle(1));
    ASSERT_TRUE(clickButton("play"));
    ASSERT_TRUE(until([&] { return shows(sang->gui, "goutteBas"); }, 5000));
    timeHandler.skipSignal.call();
    EXPECT_EQ(scriptCalls(), "PuzzleSangSkip;");
    EXPECT_FALSE(sang->isRunning());
    EXPECT_TRUE(timeHandler.findRecord("PuzzleSang")->skipped);
    // Outlasts the rest of the sequence and its delay: no win may follow the skip.
    run(3000);
    EXPECT_EQ(scriptCalls(), "PuzzleSangSkip;");
}

TEST_F(PuzzleSangGlTest, ASecondEnterWhileUpChangesNothing)
{
    enter();
    ASSERT_TRUE(toggle(1));
    ASSERT_TRUE(clickButton("play"));
    run(200);
    const KaVector3f32 before = dropPosition(0);
    const std::string log = enter();
    EXPECT_NE(log.find("open already"), std::string::npos) << log;
    EXPECT_TRUE(active(1));
    // The 20 ms that enter() runs afterwards are enough to see the drop still going down.
    EXPECT_GT(dropPosition(0).y, before.y);
    ASSERT_TRUE(until([&] { return won(); }, 7000));
}

// ---------------------------------------------------------------------------
// Boards that cannot run, and the script's odd values

TEST_F(PuzzleSangGlTest, ABoardThatCannotRunKeepsPlayDisabledWhileQuitAndSkipWork)
{
    Board onePoint;
    // A single point leaves the drop nowhere to go.
    onePoint.paths[1].resize(1);
    Board noPicture;
    noPicture.background.clear();
    struct Case
    {
        const char* name;
        Board board;
        const char* logged;
        bool skip;
    };
    const Case cases[] = {{"a path of one point", onePoint, "the path of drop 1 has 1 point(s)", false},
                          {"no background picture", noPicture, "\"background\" shows no picture", true}};
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBoard(c.board);
        const std::string log = enter();
        ASSERT_TRUE(sang->isRunning());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_FALSE(playEnabled());
        EXPECT_FALSE(clickButton("play"));
        // Called directly as well, because the disabled button only stops the click; the handler
        // itself must refuse to start.
        sang->onPlay();
        run(500);
        EXPECT_FALSE(anyDropMoving());
        EXPECT_FALSE(sang->tickTimer.alarmArmed);
        // The round buttons still toggle.
        EXPECT_TRUE(toggle(4));
        EXPECT_TRUE(active(4));
        if (c.skip) {
            timeHandler.skipSignal.call();
            // The record of calls is not cleared between cases, so the expected text grows with
            // it. Leaving by quit adds nothing.
            expected += "PuzzleSangSkip;";
        } else {
            EXPECT_TRUE(clickButton("quit"));
        }
        EXPECT_FALSE(sang->isRunning());
        EXPECT_EQ(scriptCalls(), expected);
    }
}

TEST_F(PuzzleSangGlTest, ShortAngleListsReadTheMissingAnglesAs0)
{
    Board b;
    // The third number is not 0, so the test can tell an angle that was read from one that was
    // filled in.
    b.squareRotations = "0:0:90";
    b.victoryAngles = "270";
    writeBoard(b);
    const std::string log = enter();
    EXPECT_NE(log.find("\"squareRotations\" is \"0:0:90\": 3 of 6 numbers"), std::string::npos) << log;
    EXPECT_NE(log.find("\"victoryAngles\" is \"270\": 1 of 3 numbers"), std::string::npos) << log;
    const int squares[] = {0, 0, 90, 0, 0, 0};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(sang->squareRotations[j], squares[j]) << j;
    ASSERT_EQ(sang->victoryAngles.size(), 3u);
    EXPECT_EQ(sang->victoryAngles[0], 270);
    EXPECT_EQ(sang->victoryAngles[1], 0);
    EXPECT_EQ(sang->victoryAngles[2], 0);
    // The marks of square 2 face its angle, the others none.
    EXPECT_EQ(PuzzleSang::angleOf(sang->gui.layout("squareButtonWhite2")->rotation()), 90);
    EXPECT_EQ(PuzzleSang::angleOf(sang->gui.layout("squareButtonRed4")->rotation()), 0);
}

TEST_F(PuzzleSangGlTest, ASlantedCornerTurnsTheDropByNothing)
{
    Board b;
    // From (8, 45) the slant goes 30 right and 30 down. At x 16, where square 3 begins, the drop
    // is at y 53, already below the square's edge at 51, so that square, which wants 270, is never
    // tested.
    b.paths[0] = {{8.0f, 5.0f}, {8.0f, 45.0f}, {38.0f, 75.0f}};
    // Drop 0 gets no turn at its corner and ends at 0 instead of 270.
    b.victoryAngles = "0:0:270";
    writeBoard(b);
    enter();
    ASSERT_TRUE(toggle(1));
    ASSERT_TRUE(clickButton("play"));
    ASSERT_TRUE(until([&] { return sang->pathStep[0] == 1; }, 1000));
    // The line is printed when the drop reaches the corner, so it is looked for in the output of
    // the waits.
    EXPECT_NE(waitLog.find("no right angle: the drop does not turn"), std::string::npos) << waitLog;
    ASSERT_TRUE(until([&] { return won(); }, 7000));
}

TEST_F(PuzzleSangGlTest, ARoundButtonUnderADropOnItsLastPointDoesNotTurnIt)
{
    Board b;
    // Drop 2 ends inside its own round button, early.
    b.paths[2][2].first = b.buttons[2].x + 7.0f;
    // Button 2 has no rotation on the default board; a turn of 0 would prove nothing here.
    b.rotations[2] = "90";
    writeBoard(b);
    enter();
    ASSERT_TRUE(toggle(1));
    ASSERT_TRUE(clickButton("play"));
    ASSERT_TRUE(until([&] { return sang->pathStep[2] == 2; }, 3000));
    // Drop 2 travels only 37 pixels after its corner and arrives first. Drop 1 is still on its
    // way, so the run is not yet decided when button 2 is switched on.
    ASSERT_EQ(sang->pathStep[1], 1u);
    ASSERT_TRUE(toggle(2));
    // Time enough for a turn to start; one at a button lasts 500 ms and would still be running at
    // the check.
    run(300);
    EXPECT_TRUE(sang->rotationAnimations[2].timer.stopped);
    EXPECT_EQ(sang->dropAngle(2), 270);
    ASSERT_TRUE(until([&] { return won(); }, 5000));
}

} // namespace
