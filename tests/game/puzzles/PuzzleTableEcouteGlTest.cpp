// The listening table: its mixing model alone (levels moved by the effects'
// rows at the potards, the frames chosen from the levels with their float
// rounding, the victory rule), then its screen on a window of its own (the
// effects, potards and play clicked, the slider dragged, the text box, the
// victory with a clear voice that cannot play, quit, the game music ducked
// and given back) and its saved potards, broken ones among them.
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

// The slider's track spans x 80 to 240 of the 320 x 240 window, at y 200.
std::string tableScript(const std::string& values)
{
    // The values go in front as plain global assignments, so a test can append lines of its own to
    // them: where a name is assigned twice, Lua keeps the later value.
    std::string script = values;
    script += "KaButtonLayout{name = 'PuzzleTableEcoute', sizeType = Percent, size = {1, 1},\n";
    // The sprites carry the family with a capital ('courbeVoix1'), while the sound values and the
    // animations below use it in lower case ('voix', 'voix1').
    for (const char* family : {"Bruit", "Musique", "Voix"})
        for (int i = 0; i < 3; ++i)
            script += std::string("  KaSpriteLayout{name = 'courbe") + family + std::to_string(i) +
                      "', sizeType = Percent, size = {0.1, 0.1}},\n";
    // Potard 1 has no button, and further down no position sprites either. On the screen it can't
    // be turned, so the tests reach it through its field or a saved text.
    for (const char* name : {"play", "stop", "pause", "effet0", "effet1", "effet2", "potard0", "potard2", "potard3",
                             "potard4", "potard5", "tool0Help", "tool1Help", "tool2Help", "quit"})
        script += std::string("  KaButtonLayout{name = '") + name + "', sizeType = Percent, size = {0.05, 0.05}},\n";
    for (int e = 0; e < 3; ++e)
        for (const char* state : {"Up", "On"})
            script += "  KaSpriteLayout{name = 'effet" + std::to_string(e) + state + "'},\n";
    // One sprite for each of the three positions a potard can hold. A visit shows the one that
    // matches the value and hides the other two.
    for (int i : {0, 2, 3, 4, 5})
        for (int j = 0; j < 3; ++j)
            script += "  KaSpriteLayout{name = 'potard" + std::to_string(i) + "pos" + std::to_string(j) + "'},\n";
    // The zone is half of 320 wide, 160 pixels, centred at x 160, hence 80 to 240; its centre lies
    // at 0.833 of 240, about y 200. The slider tests work out their expected master levels from
    // these numbers, so a change here changes them too.
    script += "  KaSpriteLayout{name = 'playUp'}, KaSpriteLayout{name = 'playOn'},\n"
              "  KaButtonLayout{name = 'curseurZone', sizeType = Percent, size = {0.5, 0.1}, positionType = Percent,\n"
              "    position = {0.5, 0.833},\n"
              "    KaSpriteLayout{name = 'curseur', sizeType = Percent, size = {0.05, 1}, positionType = Percent,\n"
              "      position = {0.5, 0.5}}},\n"
              "  KaTextLayout{name = 'text', sizeType = Percent, size = {1, 0.2}}}\n";
    // The duration of 500 matters to the first screen test, which runs for 700 so that a move
    // played only once would have ended.
    for (const char* family : {"bruit", "musique", "voix"})
        for (int i = 0; i < 3; ++i)
            script += std::string("KaLayoutPositionLinearAnimation{name = '") + family + std::to_string(i) +
                      "', duration = 500, startValue = {0, 0.2}, endValue = {1, 0.2}, curve = {0, 1}}\n";
    return script;
}

// The brackets in the format show in the text box, so a test can tell a formatted text from an
// empty box; the colour tag doesn't come back in the text read. 'c0+c1' names two texts to be
// joined.
const char* const kValues = "bruit = 'S/none.ogg'\nmusique = 'S/none.ogg'\nvoix = 'S/none.ogg'\n"
                            "voixClaire = 'S/clear.ogg'\nconsigne = 'c0+c1'\ntool0 = 't0'\ntool1 = 't1'\n"
                            "tool2 = 't2'\nvictoire = 'v0'\n"
                            "textFormat = '<color r=\"0\" g=\"0\" b=\"0\"/>[%s]'\nskipDelay = ''\n";

// Short texts, each different, so the box content alone tells which id was shown. The id
// "missing", used by a later test, must stay out of this list.
const char* const kTexts = "<texts><dialog name=\"c0\" text=\"Listen\"/><dialog name=\"c1\" text=\"closely\"/>"
                           "<dialog name=\"t0\" text=\"Filter\"/><dialog name=\"t1\" text=\"Boost\"/>"
                           "<dialog name=\"t2\" text=\"Cut\"/><dialog name=\"v0\" text=\"Clear\"/></texts>";

int count(const std::string& text, const std::string& what)
{
    // The search starts again one character after each match, so overlapping matches count
    // separately. The strings looked for here don't overlap themselves.
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// ----------------------------------------------------------------- model

class PuzzleTableEcouteModelTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        // This table is built directly on the fixture's context and time handler, with no script
        // written for it: these tests call its methods and set its fields without entering the
        // screen.
        PuzzleGlFixture::SetUp();
        table.reset(new PuzzleTableEcoute(context, timeHandler));
    }
    void TearDown() override
    {
        // The table was given references to the fixture's members, so it goes before the base
        // class tears down.
        table.reset();
        PuzzleGlFixture::TearDown();
    }
    void potards(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f)
    {
        // The values are written straight to the fields. No level moves and nothing is logged,
        // unlike a turn by onToolCommon, so the levels fit the potards only after prepareEntry and
        // the effects that follow it.
        const uint32_t values[] = {a, b, c, d, e, f};
        for (int i = 0; i < 6; ++i)
            table->potardValues[i] = values[i];
    }
    std::unique_ptr<PuzzleTableEcoute> table;
};

TEST_F(PuzzleTableEcouteModelTest, EffectsAndPotardsMoveTheLevelsByTheirRows)
{
    // Levels are in the order noise, music, voice. Each row starts from 0.5 on all three, switches
    // its effects in order, then turns its potards, and gives the levels and potards expected at
    // the end.
    struct Case
    {
        const char* what;
        uint32_t start[6];
        std::vector<int> effects;
        // Turned after the effects.
        std::vector<unsigned> turns;
        float levels[3];
        uint32_t end[6];
    };
    // With potard 0 at 0, effect 0 adds (-1, 0, 0), giving (-0.5, 0.5, 0.5). Turning it to 1 takes
    // that row back and adds (-1, -1, -0.5), giving (-0.5, -0.5, 0). Potards 2 and 3 choose the
    // row of effect 1, potards 4 and 5 that of effect 2.
    const Case cases[] = {
        {"nothing on", {2, 2, 2, 2, 2, 2}, {}, {}, {0.5f, 0.5f, 0.5f}, {2, 2, 2, 2, 2, 2}},
        {"potard 0 turned 0 to 1 with effect 0 on", {0, 2, 2, 2, 2, 2}, {0}, {0}, {-0.5f, -0.5f, 0.0f},
         {1, 2, 2, 2, 2, 2}},
        {"potard 0 turned 2 to 0 with effect 0 on", {2, 0, 2, 2, 2, 2}, {0}, {0}, {-0.5f, 0.5f, 0.5f},
         {0, 0, 2, 2, 2, 2}},
        {"a potard turned with its effect off", {0, 0, 0, 0, 0, 0}, {0}, {2, 3, 4}, {-0.5f, 0.5f, 0.5f},
         {0, 0, 1, 1, 1, 0}},
        {"effect 0 the same whatever potard 1 holds", {1, 0, 2, 2, 2, 2}, {0}, {1, 1}, {-0.5f, -0.5f, 0.0f},
         {1, 2, 2, 2, 2, 2}},
        {"an effect on then off", {1, 1, 1, 1, 1, 1}, {1, 1}, {}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1, 1, 1}},
        {"effect 2 at 0, 2 raises the noise", {2, 2, 2, 2, 0, 2}, {2}, {}, {1.5f, 0.4f, 0.5f}, {2, 2, 2, 2, 0, 2}},
        {"the solution", {0, 2, 1, 1, 0, 0}, {0, 1, 2}, {}, {-0.5f, 0.0f, 1.0f}, {0, 2, 1, 1, 0, 0}},
        {"potard 5 cycling back with effect 2 on", {0, 2, 1, 1, 0, 0}, {0, 1, 2}, {5, 5, 5}, {-0.5f, 0.0f, 1.0f},
         {0, 2, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        potards(c.start[0], c.start[1], c.start[2], c.start[3], c.start[4], c.start[5]);
        // prepareEntry puts the levels back to 0.5 and the effects off but keeps the potards. The
        // loop relies on this, since one table serves all the cases and onEffectCommon is a
        // toggle: an effect left on would be switched off by the next case.
        table->prepareEntry();
        quietly([&] {
            for (int e : c.effects)
                table->onEffectCommon(e);
            // A turn goes 0, 1, 2 and back to 0. Three turns of potard 5 therefore pass through
            // two other rows and must end on the starting levels, which shows that each turn
            // removes the old row before or after adding the new one.
            for (unsigned k : c.turns)
                table->onToolCommon(k);
        });
        for (int ch = 0; ch < 3; ++ch) {
            // A tolerance is needed because rows are added and removed in single floats, which can
            // leave a small rounding error.
            EXPECT_NEAR(table->level[ch], c.levels[ch], 1e-6f) << ch;
            EXPECT_EQ(table->channelVolume(ch), table->level[ch] * table->masterLevel) << ch;
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(table->potardValues[i], c.end[i]) << i;
    }
    // The volumes go to the channels as computed, negative ones too.
    EXPECT_FLOAT_EQ(KaSoundManager::instance()->channelVolume("bruit"), -0.25f);
}

TEST_F(PuzzleTableEcouteModelTest, AToggleLogsItsAdditionsThenItsRemovals)
{
    // Potard 0 at 1 gives effect 0 the row (-1, -1, -0.5), with no zero in it, so all three curves
    // change.
    potards(1, 2, 2, 2, 2, 2);
    table->prepareEntry();
    const std::string on = capturedStdout([&] { table->onEffectCommon(0); });
    const std::string off = capturedStdout([&] { table->onEffectCommon(0); });
    // The number after "courbe" is the channel: curve 1, the music, starts at 0.5 and gets -1. The
    // line names onToolCommon although the effect's toggle wrote it.
    EXPECT_NE(on.find("[PuzzleTableEcoute] onToolCommon - modif courbe 1: 0.500000 + -1.000000 \n"),
              std::string::npos)
        << on;
    EXPECT_EQ(count(on, " + "), 3);
    EXPECT_EQ(count(on, " - -"), 0);
    // Switching off subtracts the same row: the voice, brought to 0 by the first toggle, gets 0 -
    // -0.5 and is back at 0.5.
    EXPECT_NE(off.find("[PuzzleTableEcoute] onToolCommon - modif courbe 2: 0.000000 - -0.500000 \n"),
              std::string::npos)
        << off;
    EXPECT_EQ(count(off, "modif courbe"), 3);
    EXPECT_EQ(table->level[2], 0.5f);
}

TEST_F(PuzzleTableEcouteModelTest, FramesFollowTheLevelsWithTheirFloatRounding)
{
    // The frame is ten times the level with the fraction dropped, and 0 for negative levels. The
    // music stops at frame 9 and the voice at 10, which is why a level of 1 gives two different
    // frames.
    struct Case
    {
        float music;
        float voice;
        int musicFrame;
        int voiceFrame;
    };
    const Case cases[] = {
        {0.999f, 0.999f, 9, 9}, {1.0f, 1.0f, 9, 10},   {1.2f, 1.2f, 9, 10},  {0.0f, 0.0f, 0, 0},
        {-0.5f, -0.1f, 0, 0},   {0.5f, 0.5f, 5, 5},     {0.1f, 0.1f, 1, 1},   {0.05f, 0.95f, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        table->level[1] = c.music;
        table->level[2] = c.voice;
        EXPECT_EQ(table->musicFrame(), c.musicFrame);
        EXPECT_EQ(table->voiceFrame(), c.voiceFrame);
    }

    // 0.5 + 0.3 - 0.1 in single floats falls short of 0.7.
    potards(2, 2, 0, 0, 0, 2);
    table->prepareEntry();
    quietly([&] {
        table->onEffectCommon(1);
        table->onEffectCommon(2);
    });
    // The single float nearest 0.7 lies just below it, at about 0.69999999, so the frame is 6. A
    // tenfold product rounded to a single float would become 7, so the order and precision of this
    // arithmetic show on the screen.
    EXPECT_EQ(table->level[1], 0.7f);
    EXPECT_EQ(table->musicFrame(), 6);
    // 0.5 - 0.3 likewise short of 0.2.
    potards(2, 2, 2, 2, 1, 0);
    table->prepareEntry();
    quietly([&] { table->onEffectCommon(2); });
    // 0.5f - 0.3f gives about 0.19999999, while 0.2f itself lies just above 0.2 and would give
    // frame 2.
    EXPECT_EQ(table->voiceFrame(), 1);
}

TEST_F(PuzzleTableEcouteModelTest, TheVictoryNeedsEveryEffectItsPotardsAndTheTracksPlaying)
{
    // Every losing row differs from the solution in one thing only, so a failure points at the
    // condition that was missed.
    struct Case
    {
        const char* what;
        uint32_t values[6];
        bool effects[3];
        bool playing;
        bool won;
    };
    const Case cases[] = {
        {"the solution playing", {0, 2, 1, 1, 0, 0}, {true, true, true}, true, true},
        {"potard 1 unconsulted", {0, 0, 1, 1, 0, 0}, {true, true, true}, true, true},
        {"stopped", {0, 2, 1, 1, 0, 0}, {true, true, true}, false, false},
        {"effect 1 off", {0, 2, 1, 1, 0, 0}, {true, false, true}, true, false},
        {"potard 0 at 1", {1, 2, 1, 1, 0, 0}, {true, true, true}, true, false},
        {"potard 3 at 2", {0, 2, 1, 2, 0, 0}, {true, true, true}, true, false},
        {"potard 5 at 1", {0, 2, 1, 1, 0, 1}, {true, true, true}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        potards(c.values[0], c.values[1], c.values[2], c.values[3], c.values[4], c.values[5]);
        // The effects are set by their fields, not toggled, so the levels don't follow them: the
        // outcome has to come from the potards, the effects and the playing state.
        for (int e = 0; e < 3; ++e)
            table->effectOn[e] = c.effects[e];
        table->playing = c.playing;
        // A silent master must not prevent the win.
        table->masterLevel = 0.0f;
        const std::string log = capturedStdout([&] { EXPECT_EQ(table->onVictory(), c.won); });
        // A win logs this line and nothing else. The comparison is made with the expected result,
        // so a loss that logged the line would fail too.
        EXPECT_EQ(log == "[PuzzleTableEcoute] onVictory - VICTORY!!\n", c.won) << log;
    }
}

// ---------------------------------------------------------------- screen

class PuzzleTableEcouteGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the rest would run on a fixture that isn't ready.
        if (HasFatalFailure())
            return;
        writeScript(kValues);
        const katest::Bytes png = katest::patternPng({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false});
        // Twelve pictures for each stem, 0 to 11. The number is padded to two digits after "100",
        // so frame 5 is "zna10005.png" and frame 11 "zma10011.png".
        for (int n = 0; n < 12; ++n)
            for (const char* stem : {"zna", "zma"})
                katest::writeFile(work + "Puzzles/PuzzleTableEcoute/" + stem +
                                      KaString().format("100%.2d.png", n).c_str(),
                                  std::string(png.begin(), png.end()));
        katest::writeFile(work + "Texts/texts.xml", kTexts);
        quietly([&] { context.texts.load("Texts/texts.xml"); });
        table = make<PuzzleTableEcoute>();
        startScript();
        // The three script functions only append their own name to 'calls', so a test sees which
        // of them the table called, and in what order. Lua makes a new 'o' for each pass, so each
        // function keeps its own name.
        ASSERT_EQ(luaL_dostring(lua.luaState(),
                                "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "  _G['PuzzleTableEcoute' .. o] = function() calls = calls .. 'PuzzleTableEcoute' "
                                ".. o .. ';' end\n"
                                "end\n"),
                  0);
    }
    void writeScript(const std::string& values)
    {
        // A test may write the script again after SetUp: the table reads it on entry, not when it
        // is made.
        katest::writeFile(work + "Puzzles/PuzzleTableEcoute/PuzzleTableEcoute.lua", tableScript(values));
    }
    std::string enter()
    {
        // Only the entry's log is returned; the frame is rendered after the capture has ended.
        const std::string log = capturedStdout([&] { table->enter(); });
        window->render();
        return log;
    }
    std::string clicks(const std::vector<const char*>& names)
    {
        // A name that can't be clicked fails the test but doesn't stop the remaining clicks. The
        // log covers all of them together.
        return capturedStdout([&] {
            for (const char* name : names)
                EXPECT_TRUE(click(table->gui, name)) << name;
        });
    }
    std::string text()
    {
        KaITextLayout* box = table->gui.textLayout("text");
        // A missing box gives "(none)", which can't be mistaken for the empty text that one test
        // expects.
        return box ? std::string(box->text().c_str()) : std::string("(none)");
    }
    std::string picture(const char* name)
    {
        KaSpriteLayout* sprite = table->gui.spriteLayout(name);
        // The path is read whether or not the sprite is shown, so pictures can be checked while
        // the curves are hidden.
        return sprite && sprite->surface ? std::string(sprite->surface->path().c_str()) : std::string("(none)");
    }
    bool disabled(const char* name)
    {
        KaButtonLayout* b = table->gui.buttonLayout(name);
        // A missing button also gives false, so only a true result proves that the button exists.
        return b && b->state() == KaButtonLayout::Disabled;
    }
    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    std::vector<std::string> musicCalls() const
    {
        std::vector<std::string> calls;
        // rfind from position 0 matches only at the start of the call, which leaves out the other
        // calls the context recorded.
        for (const std::string& call : context.calls)
            if (call.rfind("setMusicVolumeFactor", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    // Potards set from their present values by clicks.
    const char* const potardNames[6] = {"potard0", "", "potard2", "potard3", "potard4", "potard5"};
    void turnTo(const uint32_t (&values)[6])
    {
        // The second value is ignored, as potard 1 has no button. The loop ends only when the
        // value is reached, so the targets must be 0 to 2 and the buttons enabled. Going from 2 to
        // 1 takes two clicks, by way of 0.
        for (int k : {0, 2, 3, 4, 5})
            while (table->potardValues[k] != values[k])
                clicks({potardNames[k]});
    }

    PuzzleTableEcoute* table = nullptr;
};

TEST_F(PuzzleTableEcouteGlTest, AVisitStartsAtHalfLevelsWithTheConsigneAndTheMusicDucked)
{
    const std::string log = enter();
    ASSERT_TRUE(table->isRunning());
    EXPECT_EQ(table->name(), "puzzleTableEcoute");
    EXPECT_FALSE(context.inGameFlag);
    EXPECT_EQ(text(), "[Listenclosely]");
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(table->level[c], 0.5f);
    // A level of 0.5 gives frame 5 to both families. The pictures are already set although the
    // curves stay hidden until the tracks play.
    EXPECT_EQ(picture("courbeMusique1"), "Puzzles/PuzzleTableEcoute/zna10005.png");
    EXPECT_EQ(picture("courbeVoix2"), "Puzzles/PuzzleTableEcoute/zma10005.png");
    EXPECT_FALSE(shows(table->gui, "courbeBruit0"));
    EXPECT_FALSE(shows(table->gui, "courbeVoix0"));
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(shows(table->gui, ("potard3pos" + std::to_string(j)).c_str()), j == 2) << j;
    // On entry the game music is taken to a factor of 0; the single call shows that it isn't given
    // back during the visit.
    EXPECT_EQ(musicCalls(), std::vector<std::string>({"setMusicVolumeFactor 0.000000 2000"}));
    // The curves keep moving: each move starts again when it ends.
    run(700);
    const KaLuaGUI::PositionAnimation* move = table->gui.layoutPositionLinearAnimation("voix1");
    ASSERT_TRUE(move);
    // At 700 a single run of 500 would have stopped its timer.
    EXPECT_FALSE(move->timer.stopped);
    (void)log;
}

TEST_F(PuzzleTableEcouteGlTest, ButtonsMoveTheLevelsTheTextBoxAndThePictures)
{
    enter();
    struct Case
    {
        // The cases build on each other: effects, potards and text carry over from one row to the
        // next, so their order can't be changed.
        const char* what;
        std::vector<const char*> clicks;
        const char* text;
        float levels[3];
        const char* voice;
    };
    // The potards start at 2: effect 0 takes (-1, -1, -1).
    const Case cases[] = {
        {"a help text", {"tool1Help"}, "[Boost]", {0.5f, 0.5f, 0.5f}, "zma10005.png"},
        {"an effect on keeps the text", {"effet0"}, "[Boost]", {-0.5f, -0.5f, -0.5f}, "zma10000.png"},
        {"a potard of the effect", {"potard0"}, "[Boost]", {-0.5f, 0.5f, 0.5f}, "zma10005.png"},
        {"an effect off empties it", {"effet0"}, "", {0.5f, 0.5f, 0.5f}, "zma10005.png"},
        {"effect 1 at 2, 2", {"effet1"}, "", {0.5f, 0.5f, 0.8f}, "zma10008.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks(c.clicks);
        EXPECT_EQ(text(), c.text);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(table->level[ch], c.levels[ch], 1e-6f) << ch;
        EXPECT_EQ(picture("courbeVoix0"), std::string("Puzzles/PuzzleTableEcoute/") + c.voice);
    }
    EXPECT_TRUE(shows(table->gui, "effet1On"));
    EXPECT_FALSE(shows(table->gui, "effet1Up"));
    EXPECT_TRUE(shows(table->gui, "effet0Up"));
    EXPECT_TRUE(shows(table->gui, "potard0pos0"));
    EXPECT_FALSE(shows(table->gui, "potard0pos2"));
}

TEST_F(PuzzleTableEcouteGlTest, TheSliderSetsTheMasterWhileHeldOnItsTrack)
{
    enter();
    struct Case
    {
        const char* what;
        int x;
        float master;
        bool dragging;
    };
    // The track spans x 80 to 240; off it the knob rests at the nearer end
    // and the drag goes on.
    const Case cases[] = {
        {"a quarter", 120, 0.25f, true}, {"the right end", 239, 1.0f, true}, {"three quarters", 200, 0.75f, true},
        {"off the track", 300, 1.0f, true}, {"back on it", 100, 0.125f, true}, {"the left end", 81, 0.0f, true},
    };
    // The pointer has to be on the track before the button goes down, as the drag starts from the
    // press.
    moveTo(160, 200);
    KaInputMgr::instance()->setButtonState(true, 0);
    EXPECT_TRUE(table->sliderDragging);
    EXPECT_NEAR(table->masterLevel, 0.5f, 0.01f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moveTo(c.x, 200);
        EXPECT_NEAR(table->masterLevel, c.master, 0.01f);
        EXPECT_GE(table->masterLevel, 0.0f);
        EXPECT_LE(table->masterLevel, 1.0f);
        EXPECT_EQ(table->sliderDragging, c.dragging);
        // The voice's level stays at 0.5 all along, so the channel follows the master alone.
        EXPECT_FLOAT_EQ(KaSoundManager::instance()->channelVolume("voix"), 0.5f * table->masterLevel);
    }
    KaInputMgr::instance()->setButtonState(false, 0);
    EXPECT_FALSE(table->sliderDragging);
    moveTo(120, 200);
    // After the release a move to 120, which would give 0.25 in a drag, leaves the master at the
    // left end.
    EXPECT_NEAR(table->masterLevel, 0.0f, 0.01f);
    // The master never counts for the victory.
    EXPECT_EQ(picture("courbeVoix0"), "Puzzles/PuzzleTableEcoute/zma10005.png");
}

// The player's drag: pressed on the track, taken off it and about the
// screen, the knob still follows the pointer's x until the release,
// wherever that is.
TEST_F(PuzzleTableEcouteGlTest, TheSliderDragLastsUntilTheReleaseWhereverThePointerGoes)
{
    enter();
    moveTo(120, 200);
    KaInputMgr::instance()->setButtonState(true, 0);
    ASSERT_TRUE(table->sliderDragging);
    const struct
    {
        const char* what;
        int x;
        int y;
        float master;
    } moves[] = {
        {"out past the right end", 300, 200, 1.0f},
        {"far above the track", 200, 30, 0.75f},
        {"left of it, below", 10, 235, 0.0f},
        {"above its first quarter", 120, 60, 0.25f},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        moveTo(m.x, m.y);
        EXPECT_TRUE(table->sliderDragging);
        EXPECT_NEAR(table->masterLevel, m.master, 0.01f);
        EXPECT_FLOAT_EQ(KaSoundManager::instance()->channelVolume("voix"), 0.5f * table->masterLevel);
    }
    KaInputMgr::instance()->setButtonState(false, 0);
    EXPECT_FALSE(table->sliderDragging);
    moveTo(200, 200);
    // The master keeps the last dragged value, 0.25, instead of the 0.75 that x 200 stands for.
    EXPECT_NEAR(table->masterLevel, 0.25f, 0.01f);
}

TEST_F(PuzzleTableEcouteGlTest, TheSolutionPlayedShowsFrame11AndWinsASecondAfterAVoiceThatCannotPlay)
{
    enter();
    const uint32_t solution[6] = {0, 2, 1, 1, 0, 0};
    // The setting made while stopped does not win.
    clicks({"effet0", "effet1", "effet2"});
    // The effects are already on, so each click swaps a row and the levels follow. Potard 1 isn't
    // turned and keeps the 2 it started with.
    turnTo(solution);
    // The voice has reached 1.0, hence frame 10. Nothing is won yet because the tracks aren't
    // playing, and quit can still be used.
    EXPECT_EQ(picture("courbeVoix0"), "Puzzles/PuzzleTableEcoute/zma10010.png");
    EXPECT_FALSE(disabled("quit"));
    const std::string log = clicks({"play"});
    EXPECT_TRUE(table->playing);
    EXPECT_EQ(count(log, "[PuzzleTableEcoute] onVictory - VICTORY!!\n"), 1) << log;
    EXPECT_NE(log.find("the clear voice \"S/clear.ogg\" does not play"), std::string::npos) << log;
    // Frame 11 comes from the victory itself: the levels alone take the voice no further than
    // frame 10.
    EXPECT_EQ(picture("courbeVoix1"), "Puzzles/PuzzleTableEcoute/zma10011.png");
    EXPECT_FALSE(shows(table->gui, "courbeBruit0"));
    EXPECT_TRUE(shows(table->gui, "courbeMusique0"));
    EXPECT_EQ(text(), "[Clear]");
    // The controls are locked between the win and the close, so the setting can't change
    // meanwhile; the slider remains usable.
    for (const char* name : {"play", "pause", "stop", "effet0", "tool2Help", "potard0", "potard5", "quit"})
        EXPECT_TRUE(disabled(name)) << name;
    EXPECT_FALSE(disabled("curseurZone"));
    // The win reaches the script between 900 and 1100 after the click, though there is no clear
    // voice whose end could be awaited.
    run(900);
    EXPECT_EQ(scriptCalls(), "");
    run(200);
    EXPECT_EQ(scriptCalls(), "PuzzleTableEcouteWin;");
    EXPECT_FALSE(table->isRunning());
    EXPECT_TRUE(context.inGameFlag);
    EXPECT_EQ(musicCalls(), std::vector<std::string>({"setMusicVolumeFactor 0.000000 2000",
                                                      "setMusicVolumeFactor 1.000000 2000"}));
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleTableEcoute");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->won);
    // The potards stay for the next visit, its levels start again.
    enter();
    // The 2 of potard 1 is still there because this visit follows in the same session; a load
    // would have made it 0.
    EXPECT_EQ(std::string(table->potardsText().c_str()), "0:2:1:1:0:0:");
    EXPECT_FALSE(table->effectOn[0]);
    EXPECT_EQ(table->level[0], 0.5f);
    EXPECT_TRUE(shows(table->gui, "potard2pos1"));
}

TEST_F(PuzzleTableEcouteGlTest, QuitStoresTheTimeCallsNoScriptAndGivesTheMusicBack)
{
    enter();
    run(3000);
    clicks({"quit"});
    run(10);
    EXPECT_FALSE(table->isRunning());
    // The script has an Exit function that would have left its name here, so the empty text proves
    // that quitting calls none of the three.
    EXPECT_EQ(scriptCalls(), "");
    const PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord("PuzzleTableEcoute");
    ASSERT_TRUE(record);
    // The bound is below the 3 seconds run, so the test doesn't depend on how the time is rounded.
    EXPECT_GE(table->playedTime, 2);
    EXPECT_EQ(table->playedTime, record->played);
    EXPECT_FALSE(record->won);
    EXPECT_FALSE(record->skipped);
    EXPECT_TRUE(context.inGameFlag);
    EXPECT_EQ(musicCalls().back(), "setMusicVolumeFactor 1.000000 2000");
}

TEST_F(PuzzleTableEcouteGlTest, ABrokenTextOrFormatGivesALogLineAndATextThatIsOnlyText)
{
    // These assignments come after those of kValues and replace them.
    writeScript(std::string(kValues) +
                "consigne = 'c0+missing'\ntextFormat = '<color r=\"0\" g=\"0\" b=\"0\"/>%s%n%d'\n");
    const std::string log = enter();
    EXPECT_EQ(count(log, "no text for the id \"missing\""), 1) << log;
    // The missing id adds nothing to the text. Only %s is replaced; %n and %d stay as they are
    // written, where a printf would look for arguments that aren't there.
    EXPECT_EQ(text(), "Listen%n%d");
}

// ------------------------------------------------------------------ save

TEST_F(PuzzleTableEcouteGlTest, PotardsSaveAndLoadWithPotard1AtZeroAndBrokenPiecesLeftAlone)
{
    // A piece that can't be used still takes its place in the list: in "9:-1:x:1:1:1:1:1:1:", 9
    // and x leave potards 0 and 2 at 2, the next three pieces go to potards 3 to 5, and the rest
    // is dropped. Potard 1 ends at 0 in every case, whatever its piece holds.
    struct Case
    {
        const char* what;
        const char* element;
        const char* potards;
        int playedTime;
        bool logged;
    };
    const Case cases[] = {
        {"a win's setting",
         "<PuzzleTableEcoute playedTime=\"42\"><Potards value=\"0:2:1:1:0:0:\"/></PuzzleTableEcoute>", "0:0:1:1:0:0:",
         42, false},
        {"no Potards", "<PuzzleTableEcoute playedTime=\"7\"/>", "2:0:2:2:2:2:", 7, false},
        {"no playedTime", "<PuzzleTableEcoute><Potards value=\"1:1:1:\"/></PuzzleTableEcoute>", "1:0:1:2:2:2:", 0,
         false},
        {"out of range, not numbers, too many",
         "<PuzzleTableEcoute><Potards value=\"9:-1:x:1:1:1:1:1:1:\"/></PuzzleTableEcoute>", "2:0:2:1:1:1:", 0,
         true},
        {"a number with a tail", "<PuzzleTableEcoute><Potards value=\"1x:0:\"/></PuzzleTableEcoute>",
         "2:0:2:2:2:2:", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset gives 2 to every potard, so a piece left alone reads as 2 and not as the value
        // of the case before.
        table->reset();
        TiXmlDocument document;
        document.Parse(c.element);
        const std::string log = capturedStdout([&] { table->load(document.FirstChildElement()); });
        EXPECT_EQ(std::string(table->potardsText().c_str()), c.potards);
        EXPECT_EQ(table->playedTime, c.playedTime);
        EXPECT_EQ(log.find("[PuzzleTableEcoute] load") != std::string::npos, c.logged) << log;
        // The values are unsigned, so a stored -1 would be a huge number and fail here too.
        for (uint32_t value : table->potardValues)
            EXPECT_LE(value, 2u);

        TiXmlDocument saved;
        // What is saved is the state after the load, so rejected pieces don't return to the file.
        table->save(&saved);
        const TiXmlElement* element = saved.FirstChildElement("PuzzleTableEcoute");
        ASSERT_TRUE(element);
        ASSERT_TRUE(element->FirstChildElement("Potards"));
        EXPECT_STREQ(element->FirstChildElement("Potards")->Attribute("value"), c.potards);
        EXPECT_EQ(std::string(element->Attribute("playedTime")), std::to_string(c.playedTime));
    }
    // A reset, unlike a load, puts potard 1 at 2 as well.
    table->reset();
    EXPECT_EQ(std::string(table->potardsText().c_str()), "2:2:2:2:2:2:");
    EXPECT_EQ(table->playedTime, 0);
}

} // namespace
