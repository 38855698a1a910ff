// The painted arm on a window of its own: every cell of the mixing table,
// the zones painted, wiped and left, the one set of colours that starts the
// cut, the help lines and the buttons they disable, the band test at its
// edges on a small mask, the traced loop (dots, failures, closure), the cut
// at once on a tapping platform, the two ends driven by their closing
// lines, and the saved element written and read, broken ones included.
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <png.h>
#include <tinyxml.h>

#include "KaTestFiles.h"
#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "core/KaCore.h"
#include "puzzles/PuzzleBras.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// "masque" is 200 x 100 pixels in the middle of the 320 x 240 window: from
// x 60 to 260 and from 70 to 170 below the window's top. The mask picture
// is 20 x 10, one of its pixels 10 x 10 window pixels: a band three rows
// high at the top and the bottom and four columns wide on each side, the
// top row open right of its middle.
const int kMaskWidth = 20;
const int kMaskHeight = 10;
bool inBand(int column, int row)
{
    if (row == 0 && column >= 10)
        return false;
    return row <= 2 || row >= 7 || column <= 3 || column >= 16;
}

std::string maskPng()
{
    katest::Bytes rows;
    for (int r = 0; r < kMaskHeight; ++r)
        for (int c = 0; c < kMaskWidth; ++c) {
            const unsigned char alpha = inBand(c, r) ? 255 : 0;
            rows.insert(rows.end(), {200, 100, 50, alpha});
        }
    const katest::PngLayout layout{kMaskWidth, kMaskHeight, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false};
    const katest::Bytes png = katest::makePng(layout, rows);
    return std::string(png.begin(), png.end());
}

std::string dotPng()
{
    const katest::PngLayout layout{6, 6, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false};
    const katest::Bytes png = katest::patternPng(layout);
    return std::string(png.begin(), png.end());
}

std::string armScript(const std::string& masqueSize = "{200, 100}", bool withHelp9 = true)
{
    std::string values = "helpTextFormat = '[%s]'\nmasque = 'P/mask.png'\npoint = 'P/dot.png'\nskipDelay = '5'\n";
    for (int i = 1; i <= 11; ++i)
        if (i != 9 || withHelp9)
            values += "help" + std::to_string(i) + " = 'h" + std::to_string(i) + "'\n";
    std::string widgets;
    auto button = [&](const std::string& name, const std::string& at) {
        widgets += "  KaButtonLayout{name = '" + name + "', sizeType = Pixel, size = {10, 10}, positionType = Percent,"
                   " position = " + at + "},\n";
    };
    auto sprite = [&](const std::string& name) {
        widgets += "  KaSpriteLayout{name = '" + name + "', sizeType = Pixel, size = {4, 4}},\n";
    };
    button("pinceau", "{0.05, 0.05}");
    button("scalpel", "{0.10, 0.05}");
    button("chiffon", "{0.15, 0.05}");
    for (const char* tool : {"pinceau", "scalpel", "chiffon"}) {
        sprite(std::string(tool) + "On");
        sprite(std::string(tool) + "Up");
    }
    button("red", "{0.05, 0.95}");
    button("yellow", "{0.10, 0.95}");
    button("blue", "{0.15, 0.95}");
    button("water", "{0.20, 0.95}");
    button("mancheButton", "{0.95, 0.2}");
    button("mainButton", "{0.95, 0.3}");
    button("poignetButton", "{0.95, 0.4}");
    button("quit", "{0.95, 0.95}");
    for (const char* holder : {"pinceauCouleur", "mancheCouleur", "mainCouleur", "poignetCouleur"})
        for (int i = 0; i < 6; ++i)
            sprite(holder + std::to_string(i));
    for (const char* picture : {"fondInit", "fondWin", "brasCoupe"})
        sprite(picture);
    return values +
           "KaButtonLayout{name = 'PuzzleBras', sizeType = Percent, size = {1, 1},\n"
           "  KaButtonLayout{name = 'fond', sizeType = Percent, size = {1, 1}},\n"
           "  KaLayout{name = 'masque', sizeType = Pixel, size = " + masqueSize +
           ", positionType = Percent, position = {0.5, 0.5}},\n" + widgets +
           "  KaTextLayout{name = 'text', sizeType = Pixel, size = {100, 20}}}\n";
}

std::string texts()
{
    // The table starts at its first "dialog".
    std::string out = "<texts><dialog name=\"d\" text=\"d\"/>";
    for (int i = 1; i <= 11; ++i)
        out += "<text name=\"h" + std::to_string(i) + "\" text=\"help " + std::to_string(i) + "\"/>";
    return out + "</texts>";
}

class PuzzleBrasGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        KaCore::instance()->setTag("platform", "PC");
        katest::writeFile(work + "Puzzles/PuzzleBras/PuzzleBras.lua", armScript());
        katest::writeFile(work + "P/mask.png", maskPng());
        katest::writeFile(work + "P/dot.png", dotPng());
        katest::writeFile(work + "Texts/en.xml", texts());
        quietly([&] { context.texts.load("Texts/en.xml"); });
        arm = make<PuzzleBras>();
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "function PuzzleBrasWin(n) calls = calls .. 'PuzzleBrasWin(' .. tostring(n) .. ');' end\n"
                                "function PuzzleBrasSkip(...) calls = calls .. 'PuzzleBrasSkip' .. select('#', ...) .. ';' end\n"
                                "function PuzzleBrasExit() calls = calls .. 'PuzzleBrasExit;' end\n"),
                  0);
    }
    void TearDown() override
    {
        takeDown();
        KaCore::instance()->setTag("platform", "PC");
        PuzzleGlFixture::TearDown();
    }

    std::string enter()
    {
        return entered([&] { arm->enter(); });
    }
    // Opened with the dervish and the help lines heard: the tools usable.
    void enterPlayable()
    {
        arm->derviche = true;
        enter();
        hear(arm->notify);
    }
    bool clickOn(const char* name)
    {
        bool done = false;
        quietly([&] { done = click(arm->gui, name); });
        return done;
    }
    // The brush in hand, loaded with that colour.
    void brushWith(int colour)
    {
        if (arm->selectedTool() != PuzzleBras::Pinceau) {
            ASSERT_TRUE(clickOn("pinceau"));
        }
        arm->pinceauCouleur = colour;
    }
    // The key of the line heard or shown now and of those waiting.
    std::string lines() const
    {
        std::string out = arm->notify.current.key.c_str();
        for (unsigned int i = 0; i < arm->notify.queue.size(); ++i)
            out += std::string("|") + arm->notify.queue[i].key.c_str();
        return out;
    }
    bool disabled(const char* name)
    {
        KaButtonLayout* b = arm->gui.buttonLayout(name);
        return b && b->state() == KaButtonLayout::Disabled;
    }
    // The holder's sprites that show, as their suffixes.
    std::string holderShows(const std::string& prefix)
    {
        std::string out;
        for (int i = 0; i < 6; ++i)
            if (shows(arm->gui, (prefix + std::to_string(i)).c_str()))
                out += std::to_string(i);
        return out;
    }
    // The window position (input y counts upwards) of the point (x, y)
    // pixels right of and below the top-left corner of "masque", from
    // where the layout puts the window's top-left corner (its local
    // coordinates count y downwards, as the layouts do).
    KaVector2s32 onMask(int x, int y)
    {
        KaLayout* masque = dynamic_cast<KaLayout*>(arm->gui.layout("masque"));
        if (!masque) {
            ADD_FAILURE() << "no masque";
            return KaVector2s32(0, 0);
        }
        const KaVector3f32 corner = masque->mouseToLocal(KaVector2s32(0, 240));
        const KaVector3f32 s = masque->size();
        return KaVector2s32(int(std::lround(float(x) - s.x / 2.0f - corner.x)),
                            240 - int(std::lround(float(y) - s.y / 2.0f - corner.y)));
    }
    // The pointer there, and the move told as the input manager tells it.
    void moveTo(const KaVector2s32& p)
    {
        KaInputMgr::instance()->setPosition(p, 0);
        quietly([&] { KaInputMgr::instance()->onMovePrioritySignal().call(0); });
    }
    void pressFond(const KaVector2s32& p)
    {
        KaInputMgr::instance()->setPosition(p, 0);
        quietly([&] { press(arm->gui, "fond"); });
    }
    void releaseFond()
    {
        quietly([&] { arm->gui.buttonLayout("fond")->onUpSignal.call(); });
    }
    // The zones at their targets: the next enter starts in the cut stage.
    void painted()
    {
        arm->mancheCouleur = PuzzleBras::RedYellow;
        arm->mainCouleur = PuzzleBras::kClean;
        arm->poignetCouleur = PuzzleBras::Blue;
    }
    // A rectangle along the middle of the band, from its lower left, in
    // steps of 5 pixels; back to the start when close is set.
    std::vector<KaVector2s32> loop(bool close)
    {
        std::vector<KaVector2s32> path;
        const int left = 25, right = 175, top = 15, bottom = 85;
        for (int y = bottom; y > top; y -= 5)
            path.push_back(onMask(left, y));
        for (int x = left; x < right; x += 5)
            path.push_back(onMask(x, top));
        for (int y = top; y < bottom; y += 5)
            path.push_back(onMask(right, y));
        for (int x = right; x > left + (close ? 0 : 40); x -= 5)
            path.push_back(onMask(x, bottom));
        if (close)
            path.push_back(onMask(left, bottom));
        return path;
    }
    PuzzleTimeHandler::PuzzleTimeData* record() { return timeHandler.findRecord("PuzzleBras"); }

    PuzzleBras* arm = nullptr;
};

TEST_F(PuzzleBrasGlTest, EveryCellOfTheMixingTable)
{
    const char* const pots[] = {"red", "yellow", "blue", "water"};
    const int potColours[] = {0, 1, 2, 6};
    // Rows: the brush's colour 0 to 6; columns: the pots above. A mixed
    // brush keeps its colour and says why ("help5" for red and blue,
    // "help6" for yellow); water always cleans.
    const int result[7][4] = {
        {0, 4, 5, 6}, {4, 1, 3, 6}, {5, 3, 2, 6}, {3, 3, 3, 6}, {4, 4, 4, 6}, {5, 5, 5, 6}, {0, 1, 2, 6},
    };
    enterPlayable();
    for (int brush = 0; brush <= 6; ++brush)
        for (int pot = 0; pot < 4; ++pot) {
            SCOPED_TRACE(std::to_string(brush) + " + " + pots[pot]);
            quietly([&] { arm->notify.reset(nullptr); arm->notify.current.key.clear(); });
            brushWith(brush);
            ASSERT_TRUE(clickOn(pots[pot]));
            EXPECT_EQ(arm->pinceauCouleur, result[brush][pot]);
            EXPECT_EQ(holderShows("pinceauCouleur"), result[brush][pot] == 6 ? "" : std::to_string(result[brush][pot]));
            const bool refused = brush >= 3 && brush <= 5 && potColours[pot] != 6 && brush != potColours[pot];
            const std::string said = refused ? (pot == 1 ? "[help 6]" : "[help 5]") : "";
            EXPECT_EQ(lines(), said);
            hear(arm->notify);
        }
}

TEST_F(PuzzleBrasGlTest, PotsActOnlyOnTheBrushInHand)
{
    enterPlayable();
    arm->pinceauCouleur = PuzzleBras::Blue;
    for (const char* tool : {"", "chiffon", "scalpel"}) {
        SCOPED_TRACE(tool);
        if (*tool) {
            ASSERT_TRUE(clickOn(tool));
        }
        ASSERT_TRUE(clickOn("red"));
        EXPECT_EQ(arm->pinceauCouleur, PuzzleBras::Blue);
        if (*tool) {
            ASSERT_TRUE(clickOn(tool));
        }
        EXPECT_EQ(arm->selectedTool(), PuzzleBras::NoTool);
    }
    // The brush clicked twice is put down, and its "Up" look shows.
    ASSERT_TRUE(clickOn("pinceau"));
    EXPECT_TRUE(shows(arm->gui, "pinceauOn"));
    ASSERT_TRUE(clickOn("pinceau"));
    EXPECT_FALSE(shows(arm->gui, "pinceauOn"));
    EXPECT_TRUE(shows(arm->gui, "pinceauUp"));
}

TEST_F(PuzzleBrasGlTest, ZonesArePaintedWipedOrLeftByTheToolInHand)
{
    struct Case
    {
        const char* what;
        const char* tool; // "" for none
        int brush;
        int zoneBefore;
        int zoneAfter;
        const char* line;
    };
    const Case cases[] = {
        {"brush paints", "pinceau", PuzzleBras::RedBlue, PuzzleBras::kClean, PuzzleBras::RedBlue, ""},
        {"brush repaints", "pinceau", PuzzleBras::Yellow, PuzzleBras::Red, PuzzleBras::Yellow, ""},
        {"clean brush on bare zone", "pinceau", PuzzleBras::kClean, PuzzleBras::kClean, PuzzleBras::kClean,
         "[help 7]"},
        {"clean brush on painted zone", "pinceau", PuzzleBras::kClean, PuzzleBras::Blue, PuzzleBras::Blue, ""},
        {"cloth wipes", "chiffon", PuzzleBras::Red, PuzzleBras::YellowBlue, PuzzleBras::kClean, ""},
        {"cloth on bare zone", "chiffon", PuzzleBras::Red, PuzzleBras::kClean, PuzzleBras::kClean, ""},
        {"scalpel", "scalpel", PuzzleBras::Red, PuzzleBras::Blue, PuzzleBras::Blue, "[help 10]"},
        {"no tool", "", PuzzleBras::Red, PuzzleBras::Blue, PuzzleBras::Blue, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arm->mancheCouleur = c.zoneBefore;
        enterPlayable();
        quietly([&] { arm->notify.reset(nullptr); arm->notify.current.key.clear(); });
        if (*c.tool) {
            ASSERT_TRUE(clickOn(c.tool));
        }
        arm->pinceauCouleur = c.brush;
        ASSERT_TRUE(clickOn("mancheButton"));
        // The press also reaches the background below the zone.
        pressFond(onMask(-30, -30));
        EXPECT_EQ(arm->mancheCouleur, c.zoneAfter);
        EXPECT_EQ(holderShows("mancheCouleur"), c.zoneAfter == 6 ? "" : std::to_string(c.zoneAfter));
        EXPECT_EQ(lines(), c.line);
        quietly([&] { arm->leave(); });
    }
}

TEST_F(PuzzleBrasGlTest, OnlyTheSleeveMixedTheHandBareAndTheWristBlueStartTheCut)
{
    struct Case
    {
        int manche, main, poignet;
        bool cut;
    };
    const Case cases[] = {
        {4, 6, 2, true}, {4, 6, 5, false}, {4, 4, 2, false}, {2, 6, 4, false}, {5, 6, 2, false},
        {4, 2, 2, false}, {6, 6, 6, false}, {0, 6, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.manche) + std::to_string(c.main) + std::to_string(c.poignet));
        // Reached by painting the last zone, the wrist.
        arm->mancheCouleur = c.manche;
        arm->mainCouleur = c.main;
        arm->poignetCouleur = PuzzleBras::kClean;
        enterPlayable();
        brushWith(c.poignet);
        ASSERT_TRUE(clickOn("poignetButton"));
        EXPECT_EQ(arm->masqueActive, c.cut);
        for (const char* name : {"mancheButton", "mainButton", "poignetButton", "yellow", "blue", "red", "water"})
            EXPECT_EQ(disabled(name), c.cut) << name;
        EXPECT_EQ(arm->notify.hasPendingLine && arm->notify.pendingLine.key == "[help 2]", c.cut);
        if (c.cut) {
            EXPECT_EQ(arm->masqueImage.width(), unsigned(kMaskWidth));
        }
        quietly([&] { arm->leave(); });
        // The next visit starts where the zones say.
        enter();
        EXPECT_EQ(arm->masqueActive, c.cut);
        quietly([&] { arm->leave(); });
    }
}

TEST_F(PuzzleBrasGlTest, VoicedLinesHoldQuitAndTheToolsUntilTheyEnd)
{
    arm->derviche = true;
    enter();
    // The dervish's introduction voiced, then the instruction standing.
    EXPECT_EQ(lines(), "[help 4]");
    EXPECT_EQ(arm->notify.pendingLine.key, "[help 1]");
    for (const char* name : {"quit", "pinceau", "scalpel", "chiffon"})
        EXPECT_TRUE(disabled(name)) << name;
    EXPECT_FALSE(disabled("red"));
    EXPECT_FALSE(disabled("mancheButton"));
    // No voice plays here: the line stays its reading time, 2.48 s.
    run(2400);
    for (const char* name : {"quit", "pinceau", "scalpel", "chiffon"})
        EXPECT_TRUE(disabled(name)) << name;
    run(100);
    for (const char* name : {"quit", "pinceau", "scalpel", "chiffon"})
        EXPECT_FALSE(disabled(name)) << name;
    EXPECT_EQ(arm->notify.current.key, "[help 1]");
    quietly([&] { arm->leave(); });
    // Heard once per game: the next visit only shows the instruction.
    enter();
    EXPECT_EQ(lines(), "[help 1]");
    EXPECT_FALSE(disabled("pinceau"));
    quietly([&] { arm->leave(); });
    quietly([&] { arm->reset(); });
    arm->derviche = true;
    enter();
    EXPECT_EQ(lines(), "[help 4]");
}

TEST_F(PuzzleBrasGlTest, TheBandTestAtItsEdgesAndThePicturesBorders)
{
    painted();
    enterPlayable();
    ASSERT_TRUE(arm->masqueActive);
    struct Case
    {
        const char* what;
        int x, y; // pixels from the top-left corner of "masque"
        bool inside;
    };
    const Case cases[] = {
        {"left edge", 0, 50, true},
        {"left of the picture", -1, 50, false},
        {"right edge", 199, 50, true},
        {"right of the picture", 200, 50, false},
        {"top edge, left", 20, 0, true},
        {"above the picture", 20, -1, false},
        {"bottom edge", 20, 99, true},
        {"below the picture", 20, 100, false},
        {"band's inner edge, left", 39, 50, true},
        {"hole's left edge", 40, 50, false},
        {"hole's right edge", 159, 50, false},
        {"band's inner edge, right", 160, 50, true},
        {"band's inner edge, top", 100, 29, true},
        {"hole's top edge", 100, 30, false},
        {"hole's bottom edge", 100, 69, false},
        {"band's inner edge, bottom", 100, 70, true},
        // The picture's top row, open on its right: read as it is drawn.
        {"top row, open part", 120, 5, false},
        {"bottom row, same column", 120, 95, true},
        {"second row, same column", 120, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(arm->isInMask(onMask(c.x, c.y)), c.inside);
    }
    EXPECT_EQ(arm->mistakes, 0u);
    // Outside while tracing counts one failure.
    arm->tracing = true;
    EXPECT_FALSE(arm->isInMask(onMask(100, 50)));
    EXPECT_EQ(arm->mistakes, 1u);
    EXPECT_TRUE(arm->isInMask(onMask(20, 50)));
    EXPECT_EQ(arm->mistakes, 1u);
    arm->tracing = false;
}

TEST_F(PuzzleBrasGlTest, AMaskOfNoSizeOrNoPictureAndPositionsOfNoNumberAreOutside)
{
    struct Case
    {
        const char* what;
        const char* size;
        const char* maskFile; // "" keeps the good one
    };
    const Case cases[] = {
        {"no width", "{0, 100}", ""},
        {"no height", "{200, 0}", ""},
        {"broken picture", "{200, 100}", "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        katest::writeFile(work + "Puzzles/PuzzleBras/PuzzleBras.lua", armScript(c.size));
        katest::writeFile(work + "P/mask.png", *c.maskFile ? std::string(c.maskFile) : maskPng());
        painted();
        enterPlayable();
        for (int x : {0, 20, 100, 199})
            EXPECT_FALSE(arm->isInMask(onMask(x, 20))) << x;
        // Nothing starts and nothing is counted.
        ASSERT_TRUE(clickOn("scalpel"));
        pressFond(onMask(20, 20));
        EXPECT_FALSE(arm->tracing);
        EXPECT_EQ(arm->mistakes, 0u);
        quietly([&] { arm->leave(); });
    }
    // A "masque" whose transform gives no number.
    katest::writeFile(work + "Puzzles/PuzzleBras/PuzzleBras.lua", armScript());
    katest::writeFile(work + "P/mask.png", maskPng());
    enterPlayable();
    KaLayout* masque = dynamic_cast<KaLayout*>(arm->gui.layout("masque"));
    ASSERT_NE(masque, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    masque->setScale(KaVector3f32(nan, nan, 1.0f));
    EXPECT_FALSE(arm->isInMask(onMask(20, 20)));
}

TEST_F(PuzzleBrasGlTest, ATraceDropsADotEveryTenPixelsAndFailsOutOfTheBandOrWhenReleasedEarly)
{
    painted();
    enterPlayable();
    ASSERT_TRUE(clickOn("scalpel"));
    // A press outside the band starts nothing.
    pressFond(onMask(100, 50));
    EXPECT_FALSE(arm->tracing);
    EXPECT_EQ(arm->mistakes, 0u);
    releaseFond();
    EXPECT_EQ(arm->mistakes, 0u);

    pressFond(onMask(25, 85));
    ASSERT_TRUE(arm->tracing);
    // Closer than ten pixels: no dot, the same starting point.
    moveTo(onMask(25, 80));
    EXPECT_EQ(arm->points.size(), 0u);
    moveTo(onMask(25, 76));
    EXPECT_EQ(arm->points.size(), 0u);
    moveTo(onMask(25, 75));
    ASSERT_EQ(arm->points.size(), 1u);
    EXPECT_EQ(arm->lastPoint, onMask(25, 75));
    // The first dot lies on the press, a child of "masque".
    KaLayout* masque = dynamic_cast<KaLayout*>(arm->gui.layout("masque"));
    EXPECT_EQ(arm->points[0]->parent(), masque);
    const KaVector3f32 at = arm->points[0]->userPosition();
    // Within the half pixel the window's centre lies off the grid.
    EXPECT_NEAR(at.x, 25.0f / 200.0f, 0.6f / 200.0f);
    EXPECT_NEAR(at.y, 85.0f / 100.0f, 0.6f / 100.0f);
    moveTo(onMask(25, 65));
    EXPECT_EQ(arm->points.size(), 2u);
    // Into the hole: every dot goes and one failure counts.
    moveTo(onMask(60, 50));
    EXPECT_FALSE(arm->tracing);
    EXPECT_TRUE(arm->points.isEmpty());
    EXPECT_EQ(masque->childCount(), 0u);
    EXPECT_EQ(arm->mistakes, 1u);
    moveTo(onMask(25, 45));
    EXPECT_EQ(arm->points.size(), 0u);
    releaseFond();
    EXPECT_EQ(arm->mistakes, 1u);

    // Released before the loop closes.
    pressFond(onMask(25, 85));
    for (const KaVector2s32& p : loop(false))
        moveTo(p);
    EXPECT_GT(arm->points.size(), PuzzleBras::kMinDots);
    EXPECT_TRUE(arm->tracing);
    releaseFond();
    EXPECT_EQ(arm->mistakes, 2u);
    EXPECT_TRUE(arm->points.isEmpty());
    EXPECT_FALSE(arm->won);
}

TEST_F(PuzzleBrasGlTest, ALoopClosesWithinTenPixelsOfItsStartOnlyBeyondTwentyFiveDots)
{
    painted();
    enterPlayable();
    ASSERT_TRUE(clickOn("scalpel"));
    // A small loop around the lower left corner: back at its start after
    // few dots, which closes nothing.
    pressFond(onMask(15, 80));
    for (const KaVector2s32& p : {onMask(15, 90), onMask(25, 90), onMask(25, 80), onMask(15, 80), onMask(15, 90)})
        moveTo(p);
    EXPECT_TRUE(arm->tracing);
    EXPECT_FALSE(arm->won);
    releaseFond();

    pressFond(onMask(25, 85));
    std::string log;
    for (const KaVector2s32& p : loop(true))
        log += katest::capturedStdout([&] {
            KaInputMgr::instance()->setPosition(p, 0);
            KaInputMgr::instance()->onMovePrioritySignal().call(0);
        });
    EXPECT_NE(log.find("[PuzzleBras] onMouseMove - GAGNE!!!!\n"), std::string::npos);
    EXPECT_TRUE(arm->won);
    EXPECT_TRUE(arm->points.isEmpty());
    EXPECT_FALSE(arm->tracing);
    EXPECT_EQ(arm->mistakes, 1u);
    // The cut arm shows; the wrist's colour goes with the cut part.
    EXPECT_FALSE(shows(arm->gui, "fondInit"));
    EXPECT_TRUE(shows(arm->gui, "fondWin"));
    EXPECT_TRUE(shows(arm->gui, "brasCoupe"));
    EXPECT_EQ(holderShows("poignetCouleur"), "");
    EXPECT_EQ(holderShows("mancheCouleur"), "4");
    for (const char* name : {"quit", "pinceau", "scalpel", "chiffon"})
        EXPECT_TRUE(disabled(name)) << name;
    EXPECT_EQ(arm->selectedTool(), PuzzleBras::NoTool);
    EXPECT_NE(lines().find("[help 9]"), std::string::npos) << lines();
    // A release after the closure counts nothing.
    releaseFond();
    EXPECT_EQ(arm->mistakes, 1u);
    // The line ends after its reading time (no voice here), the win a
    // second later, with the failures of this visit.
    hear(arm->notify);
    run(900);
    EXPECT_TRUE(arm->isRunning());
    run(200);
    EXPECT_FALSE(arm->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleBrasWin(1);");
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->won);
}

TEST_F(PuzzleBrasGlTest, OnATappingPlatformAScalpelPressOnTheBackgroundCutsAtOnce)
{
    KaCore::instance()->setTag("platform", "iPhone");
    painted();
    enterPlayable();
    // The press's help lines stand as on every platform.
    ASSERT_TRUE(clickOn("pinceau"));
    pressFond(onMask(100, 50));
    EXPECT_EQ(lines(), "[help 11]");
    EXPECT_FALSE(arm->won);
    hear(arm->notify);
    ASSERT_TRUE(clickOn("scalpel"));
    EXPECT_EQ(arm->notify.current.key, "[help 8]");
    pressFond(onMask(100, 50));
    EXPECT_TRUE(arm->won);
    hear(arm->notify);
    run(1200);
    EXPECT_EQ(scriptCalls(), "PuzzleBrasWin(0);");
}

TEST_F(PuzzleBrasGlTest, WithoutTheDervishOneLineThenTheScreenClosesUnwonAndSilent)
{
    context.setInGame(true);
    const std::string log = enter();
    EXPECT_FALSE(context.inGame());
    EXPECT_NE(log.find("[PuzzleBras] setHelp help3\n"), std::string::npos);
    EXPECT_EQ(lines(), "[help 3]") << log;
    for (const char* name : {"quit", "pinceau", "scalpel", "chiffon"})
        EXPECT_TRUE(disabled(name)) << name;
    hear(arm->notify);
    run(900);
    EXPECT_TRUE(arm->isRunning());
    run(200);
    EXPECT_FALSE(arm->isRunning());
    EXPECT_EQ(scriptCalls(), "");
    ASSERT_NE(record(), nullptr);
    EXPECT_FALSE(record()->won);
    EXPECT_TRUE(context.inGame());
}

TEST_F(PuzzleBrasGlTest, AMissingVictoryLineStillWinsASecondAfterTheCut)
{
    katest::writeFile(work + "Puzzles/PuzzleBras/PuzzleBras.lua", armScript("{200, 100}", false));
    KaCore::instance()->setTag("platform", "iPad2");
    painted();
    enterPlayable();
    ASSERT_TRUE(clickOn("scalpel"));
    std::string log;
    log = katest::capturedStdout([&] { press(arm->gui, "fond"); });
    EXPECT_NE(log.find("no victory line"), std::string::npos);
    run(900);
    EXPECT_TRUE(arm->isRunning());
    run(200);
    EXPECT_FALSE(arm->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleBrasWin(0);");
}

TEST_F(PuzzleBrasGlTest, QuitAndSkipLeaveAndAVisitStartsAfresh)
{
    painted();
    enterPlayable();
    ASSERT_TRUE(clickOn("scalpel"));
    pressFond(onMask(25, 85));
    moveTo(onMask(25, 70));
    ASSERT_EQ(arm->points.size(), 1u);
    ASSERT_TRUE(clickOn("quit"));
    EXPECT_FALSE(arm->isRunning());
    EXPECT_TRUE(arm->points.isEmpty());
    EXPECT_EQ(scriptCalls(), "");
    // A move after the leave reaches nothing.
    moveTo(KaVector2s32(100, 100));
    enterPlayable();
    EXPECT_FALSE(arm->tracing);
    EXPECT_EQ(arm->selectedTool(), PuzzleBras::NoTool);
    EXPECT_EQ(arm->mistakes, 0u);
    quietly([&] { arm->onSkip(); });
    EXPECT_FALSE(arm->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleBrasSkip0;");
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->skipped);
    EXPECT_FALSE(record()->won);
}

TEST_F(PuzzleBrasGlTest, TheZonesAndTheDervishAreSavedAndReadBack)
{
    arm->mancheCouleur = 4;
    arm->mainCouleur = 1;
    arm->poignetCouleur = 2;
    arm->pinceauCouleur = 3;
    arm->derviche = true;
    arm->playedTime = 17;
    TiXmlDocument document;
    arm->save(&document);
    EXPECT_EQ(katest::printedXml(document),
              "<PuzzleBras playedTime=\"17\" manche=\"4\" main=\"1\" poignet=\"2\" derviche=\"1\" />");
    PuzzleBras copy(context, timeHandler);
    copy.load(document.FirstChildElement("PuzzleBras"));
    EXPECT_EQ(copy.mancheCouleur, 4);
    EXPECT_EQ(copy.mainCouleur, 1);
    EXPECT_EQ(copy.poignetCouleur, 2);
    EXPECT_TRUE(copy.derviche);
    EXPECT_EQ(copy.playedTime, 17);
    // The brush, the stage and the introduction are not saved.
    EXPECT_EQ(copy.pinceauCouleur, PuzzleBras::kClean);
    EXPECT_FALSE(copy.masqueActive);
    EXPECT_TRUE(copy.dervicheIntro);
}

TEST_F(PuzzleBrasGlTest, ALoadReadsEachAttributeOnItsOwnAndTakesNoColourBeyondItsSprites)
{
    struct Case
    {
        const char* element;
        int manche, main, poignet;
        bool derviche;
        int playedTime;
        const char* logged; // "" for nothing
    };
    // Before each load: sleeve 1, hand 3, wrist 5, no dervish, 9 seconds.
    const Case cases[] = {
        {"<PuzzleBras playedTime=\"4\" manche=\"0\" main=\"6\" poignet=\"2\" derviche=\"1\"/>", 0, 6, 2, true, 4, ""},
        {"<PuzzleBras playedTime=\"4\" manche=\"2\"/>", 2, 3, 5, false, 4, ""},
        {"<PuzzleBras manche=\"4\" poignet=\"0\"/>", 4, 3, 0, false, 0, ""},
        {"<PuzzleBras main=\"2\" derviche=\"1\"/>", 1, 2, 5, true, 0, ""},
        {"<PuzzleBras manche=\"7\" main=\"-1\" poignet=\"2147483647\"/>", 6, 6, 6, false, 0, "is no colour: unpainted"},
        {"<PuzzleBras manche=\"x\" main=\"4\"/>", 1, 4, 5, false, 0, "is no colour: left as it is"},
        {"<PuzzleBras derviche=\"2\"/>", 1, 3, 5, false, 0, ""},
        {"<PuzzleBras derviche=\"yes\"/>", 1, 3, 5, false, 0, "derviche \"yes\" is no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        TiXmlDocument document;
        document.Parse(c.element);
        arm->mancheCouleur = 1;
        arm->mainCouleur = 3;
        arm->poignetCouleur = 5;
        arm->derviche = false;
        arm->playedTime = 9;
        const std::string log = katest::capturedStdout([&] { arm->load(document.FirstChildElement("PuzzleBras")); });
        EXPECT_EQ(arm->mancheCouleur, c.manche);
        EXPECT_EQ(arm->mainCouleur, c.main);
        EXPECT_EQ(arm->poignetCouleur, c.poignet);
        EXPECT_EQ(arm->derviche, c.derviche);
        EXPECT_EQ(arm->playedTime, c.playedTime);
        if (*c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        // The zones show what they hold, and nothing for a colour read as
        // bare.
        arm->derviche = true;
        enter();
        EXPECT_EQ(holderShows("mancheCouleur"), c.manche == 6 ? "" : std::to_string(c.manche));
        EXPECT_EQ(holderShows("poignetCouleur"), c.poignet == 6 ? "" : std::to_string(c.poignet));
        quietly([&] { arm->leave(); });
    }
}

} // namespace
