// The painting on a window of its own: the four tool rules against every
// hand, the magnifier's arithmetic on known sizes (and on layouts of no
// size), the clue list read from its values, the victory after the closing
// line, the nails and the frame, the state shown again on entry, and the
// saved element.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "PuzzleGlFixture.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleTurner.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"
#include "ui/KaTextLayout.h"

namespace {

using katest::quietly;

// Sizes the magnifier test counts with: "Front" 200 x 100 in the middle of
// the 320 x 240 window, zoom windows 40 x 40, "loupeFront" 40 high (the
// examined point lies 20 above the pointer), the enlarged front 400 x 200.
struct Sizes
{
    // Each size is a Lua table pasted into the script without quotes, so a replacement must be
    // valid Lua as it stands. This one is given to both the "Big" layout inside the zoom window
    // and the "BigFake" layout beside it.
    const char* fake = "{400, 200}";
    const char* zoom = "{40, 40}";
    const char* front = "{200, 100}";
};

// Returns one entry of a Lua table with its comma, so pieces can be joined in any number; Lua
// accepts the comma left after the last one. What is given as "inside" becomes further entries of
// the same button.
std::string button(const std::string& name, const std::string& inside = "")
{
    return "KaButtonLayout{name = '" + name + "', sizeType = Pixel, size = {10, 10}" +
           (inside.empty() ? "" : ", " + inside) + "},\n";
}
std::string sprite(const std::string& name)
{
    return "KaSpriteLayout{name = '" + name + "', sizeType = Pixel, size = {4, 4}},\n";
}

// Builds one face of the painting. Only "front" gives the "Front" names, and any other value gives
// "Back". The enlarged picture lies inside the zoom window, the window inside the "Resize" layout,
// and the plain spots directly in the view. Both spot strings must be empty or end with a comma,
// since further Lua follows them. Only the front gets "loupeFront", and only the back the "Fusain"
// sprite.
std::string side(const std::string& side, const Sizes& s, const std::string& spots,
                 const std::string& bigSpots)
{
    const std::string upper = side == "front" ? "Front" : "Back";
    return "KaButtonLayout{name = '" + upper + "', sizeType = Pixel, size = " + s.front +
           ", positionType = Percent, position = {0.5, 0.5},\n"
           "  KaLayout{name = '" + side + "Resize', sizeType = Percent, size = {1, 1},\n"
           "    KaLayout{name = 'zoomLayout" + upper + "', sizeType = Pixel, size = " + s.zoom +
           ", positionType = Percent, position = {0.5, 0.5}, visible = false,\n"
           "      KaLayout{name = '" + side + "Big', sizeType = Pixel, size = " + s.fake +
           ", positionType = Percent, position = {0.5, 0.5},\n"
           "        KaSpriteLayout{name = 'painting" + upper + "Big'},\n" +
           (side == "back" ? sprite("paintingBackFusainBig") : "") +
           "        KaLayout{name = 'buttons" + upper + "BigLayer', sizeType = Percent, size = {1, 1},\n"
           "          KaLayout{name = 'buttons" + upper + "Big', sizeType = Percent, size = {1, 1},\n" + bigSpots +
           "          }}},\n" +
           (side == "front" ? "      KaLayout{name = 'loupeFront', sizeType = Pixel, size = {40, 40}},\n" : "") +
           "    }},\n"
           "  KaLayout{name = '" + side + "BigFake', sizeType = Pixel, size = " + s.fake + ", visible = false},\n" +
           sprite("painting" + upper + "Cadre") + spots + button("buttonCache" + upper) + "},\n";
}

// Each nail is a button and four sprites, an on and an off picture for the plain view and for the
// enlarged one. The count of four is the one the nail flags are printed with in the saving test.
std::string nails()
{
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const std::string n = "nail" + std::to_string(i);
        out += button(n) + sprite(n + "On") + sprite(n + "Off") + sprite(n + "BigOn") + sprite(n + "BigOff");
    }
    return out;
}

// Writes the values first and the layout tree after them. The clue lines become clue0, clue1 and
// so on without a gap, in the order given, and the tests index the puzzle's clues by that order.
std::string turnerScript(const std::vector<std::string>& clueLines, const Sizes& s = Sizes())
{
    // The brackets in "helpTextFormat" mark a hint in the notify queue. For example help2 names
    // the text h2, which reads "wrong", so the tests look for the key "[wrong]". In the same way
    // help1 gives "[nails]" and the victory line "[done]".
    std::string values = "textFormat = '<color r=\"9\"/>- %s'\nhelpTextFormat = '[%s]'\nhelp0 = 'h0'\nhelp1 = 'h1'\n"
                         "help2 = 'h2'\nvictory = 'hv'\nsoundFound = 'Sounds/found.wav'\nskipDelay = '5'\n"
                         "tableau = 'P/front.png'\ntableauCadre = 'P/frontFramed.png'\n"
                         "envers = 'P/back.png'\nenversCadre = 'P/backFramed.png'\n";
    for (size_t i = 0; i < clueLines.size(); ++i)
        values += "clue" + std::to_string(i) + " = '" + clueLines[i] + "'\n";
    std::string tools;
    for (const char* tool : {"Loupe", "Scalpel", "Coton"})
        tools += button(tool) + sprite(std::string(tool) + "On") + sprite(std::string(tool) + "Up");
    const std::string frontSpots = button("ligneBlancheVerticale") + button("dechirureL") + button("femmeProfil") +
                                   button("hommePantalonOrange") + button("tonneau") + button("lanterne") +
                                   button("esquisseBateau") + button("clouRecent") + button("clouManquant");
    // Every plain spot on the front has a "Big" partner here. The last three, "microDechirureBig",
    // "tacheClaireBig" and "microEclaboussureBig", exist in the enlarged picture only.
    const std::string frontBig = button("ligneBlancheVerticaleBig") + button("dechirureLBig") +
                                 button("femmeProfilBig") + button("hommePantalonOrangeBig") + button("tonneauBig") +
                                 button("lanterneBig") + button("esquisseBateauBig") + button("clouRecentBig") +
                                 button("clouManquantBig") + button("microDechirureBig") +
                                 button("tacheClaireBig") + button("microEclaboussureBig");
    return values + "KaButtonLayout{name = 'PuzzleTurner', sizeType = Percent, size = {1, 1},\n" +
           side("front", s, frontSpots, frontBig) + side("back", s, button("fusain"), "") +
           tools + button("Retourner") + button("quit") + nails() +
           "KaTextLayout{name = 'text', sizeType = Pixel, size = {100, 20}},\n"
           "KaListLayout{name = 'clueListContent', sizeType = Pixel, size = {100, 100}, direction = {0, 1, 0}}}\n";
}

// The text layout must stay the first child of the line's root, since the tests reach it as
// children()[0].
const char* const kClueScript =
    "KaButtonLayout{name = 'Clue', sizeType = Pixel, size = {100, 20},\n"
    "  KaTextLayout{name = 'text', sizeType = Percent, size = {1, 1}}}\n";

// The id 9999 is absent on purpose, as the list test uses it for a line without a text. The words
// here are what the formatted clue lines and hints are compared with.
const char* const kTexts = "<texts><dialog name=\"d\" text=\"d\"/><text name=\"1138\" text=\"white line\"/><text name=\"1139\" text=\"tear\"/>"
                           "<text name=\"1142\" text=\"barrel\"/><text name=\"1152\" text=\"charcoal\"/>"
                           "<text name=\"1144\" text=\"micro tear\"/><text name=\"t\" text=\"Clues\"/>"
                           "<text name=\"h0\" text=\"look\"/><text name=\"h1\" text=\"nails\"/>"
                           "<text name=\"h2\" text=\"wrong\"/><text name=\"hv\" text=\"done\"/></texts>";

const char* const kParticles = "<Particles><Group name=\"sparks\"><Particle file=\"P/s.png\"/></Group>"
                               "<Group name=\"blue-small\"><Particle file=\"P/b.png\"/></Group></Particles>";

// Records the closing line's end.
struct LineEnds
{
    // Kept as a list and not as a flag, so the test can check both which line ended and that it
    // ended once.
    std::vector<std::string> names;
    bool onEnd(KaString name)
    {
        names.push_back(name.c_str());
        return false;
    }
};

// Holds a painting that is built but not yet entered, so a test can write another script or add
// the Lua functions before it calls enter().
class PuzzleTurnerGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a fixture that is half set up.
        if (HasFatalFailure())
            return;
        // The default list has a title and five clues, one for each of the four tool rules and one
        // more. A test that needs an early victory writes a shorter list.
        writeScript({"title:t", "1138", "front:1139", "1142", "back:hidden:1152", "1144"});
        katest::writeFile(work + "Puzzles/PuzzleTurner/PuzzleTurnerClue.lua", kClueScript);
        katest::writeFile(work + "Texts/en.xml", kTexts);
        katest::writeFile(work + "GUI/ParticleEffect.xml", kParticles);
        quietly([&] { context.texts.load("Texts/en.xml"); });
        turner = make<PuzzleTurner>();
        quietly([&] { turner->particles.loadGroups("GUI/ParticleEffect.xml"); });
    }

    // The new script counts from the next enter(), so it has to be written before the painting is
    // opened.
    void writeScript(const std::vector<std::string>& lines, const Sizes& s = Sizes())
    {
        katest::writeFile(work + "Puzzles/PuzzleTurner/PuzzleTurner.lua", turnerScript(lines, s));
    }
    void enter()
    {
        quietly([&] { turner->enter(); });
    }
    // The outcomes' script with the painting's own three.
    void startTurnerScript()
    {
        // Goes first because the functions below append their names to the global "calls". Lua
        // gives each turn of the loop its own "o", so each function keeps its own name.
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(), "for _, o in ipairs({'Win', 'Skip', 'CadreOut'}) do\n"
                                                "  _G['PuzzleTurner' .. o] = function() calls = calls .. 'PuzzleTurner' .. o .. ';' end\n"
                                                "end\n"),
                  0);
    }
    std::string clickLogged(const char* name)
    {
        return katest::capturedStdout([&] { EXPECT_TRUE(click(turner->gui, name)) << name; });
    }
    // selectTool() works as a toggle: choosing the tool already in hand puts it down. NoTool is
    // therefore skipped here and means "leave the hand as it is", which is empty just after
    // enter().
    void tool(int t)
    {
        if (t != CluePuzzle::NoTool)
            quietly([&] { turner->selectTool(t); });
    }
    // Also false when the list has no line with that id, so a wrong id in a test looks like a clue
    // not found.
    bool found(const char* id)
    {
        const Clue* clue = turner->findClue(id);
        return clue && clue->found;
    }
    // The manager's list may hold sounds from earlier steps, so compare two counts instead of
    // relying on one.
    int sounds() { return int(KaSoundManager::instance()->sounds().size()); }
    // Looks at the line being shown as well as those waiting, because a hint may already have left
    // the queue when the test asks. The key is the formatted text, such as "[wrong]".
    bool queued(const std::string& key)
    {
        if (std::string(turner->notify.current.key.c_str()) == key)
            return true;
        for (unsigned int i = 0; i < turner->notify.queue.size(); ++i)
            if (std::string(turner->notify.queue[i].key.c_str()) == key)
                return true;
        return false;
    }
    // The button is used without a null check, so the name must be one the script defines as a
    // button.
    KaButtonLayout::State state(const char* name) { return turner->gui.buttonLayout(name)->state(); }
    KaLayout* node(const char* name) { return dynamic_cast<KaLayout*>(turner->gui.layout(name)); }
    void moveTo(int x, int y)
    {
        // The position is set before the signal is called, because the handlers take the pointer
        // from the input manager. Calling the signal directly makes the move take effect at once,
        // without a frame.
        KaInputMgr::instance()->setPosition(KaVector2s32(x, y), 0);
        KaInputMgr::instance()->onMovePrioritySignal().call(0);
    }
    void pullAllNails()
    {
        tool(CluePuzzle::Scalpel);
        for (const char* nail : {"nail0", "nail1", "nail2", "nail3"})
            ASSERT_TRUE(click(turner->gui, nail));
    }
    // Fires the release signal directly; together with press() it lets a test check what happens
    // between the two.
    void releaseView(const char* name) { turner->gui.buttonLayout(name)->onUpSignal.call(); }

    PuzzleTurner* turner = nullptr;
};

// Four buttons, one for each rule, are clicked with four hands, which gives sixteen rows. The
// first accepts everything but the scalpel and the second everything. The third needs the
// magnifier but still gives feedback to the bare hand and to "Coton". The last needs "Coton" and
// stays silent for the bare hand and the magnifier. Where the scalpel is refused, it brings the
// wrong tool hint.
TEST_F(PuzzleTurnerGlTest, EachRuleAgainstEveryHand)
{
    using IP = CluePuzzle;
    struct Case
    {
        const char* button;
        const char* id;
        int tool;
        bool found;
        // Feedback means one new sound and a running "found" effect. It is separate from "found",
        // since "dechirureL" gives it to the bare hand without the clue being found.
        bool feedback;
        bool wrongTool;
    };
    // A "tonneau", B "microDechirureBig", C "dechirureL", D "fusain".
    const Case cases[] = {
        {"tonneau", "1142", IP::NoTool, true, true, false},
        {"tonneau", "1142", IP::Loupe, true, true, false},
        {"tonneau", "1142", IP::Scalpel, false, false, true},
        {"tonneau", "1142", IP::Coton, true, true, false},
        {"microDechirureBig", "1144", IP::NoTool, true, true, false},
        {"microDechirureBig", "1144", IP::Loupe, true, true, false},
        {"microDechirureBig", "1144", IP::Scalpel, true, true, false},
        {"microDechirureBig", "1144", IP::Coton, true, true, false},
        {"dechirureL", "1139", IP::NoTool, false, true, false},
        {"dechirureL", "1139", IP::Loupe, true, true, false},
        {"dechirureL", "1139", IP::Scalpel, false, false, true},
        {"dechirureL", "1139", IP::Coton, false, true, false},
        {"fusain", "1152", IP::NoTool, false, false, false},
        {"fusain", "1152", IP::Loupe, false, false, false},
        {"fusain", "1152", IP::Scalpel, false, false, true},
        {"fusain", "1152", IP::Coton, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " tool " + std::to_string(c.tool));
        enter();
        ASSERT_TRUE(turner->isRunning());
        tool(c.tool);
        // Counted once the tool is in hand, so that only the click can add to the difference.
        const int before = sounds();
        const std::string log = clickLogged(c.button);
        EXPECT_EQ(found(c.id), c.found);
        EXPECT_EQ(sounds() - before, c.feedback ? 1 : 0);
        EXPECT_EQ(turner->particles.runningEffect("found") != nullptr, c.feedback);
        EXPECT_EQ(queued("[wrong]"), c.wrongTool) << log;
        // Found: the row's buttons are disabled, the line underlined.
        EXPECT_EQ(state(c.button) == KaButtonLayout::Disabled, c.found && c.id != std::string("1152"));
        if (c.found) {
            ASSERT_NE(turner->findClue(c.id), nullptr);
            auto* text = dynamic_cast<KaTextLayout*>(turner->findClue(c.id)->rootLayout()->children()[0]);
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->underline());
        }
        // This button is left out of the check for the disabled state above; its mark of being
        // found is that it is hidden.
        if (std::string(c.id) == "1152") {
            EXPECT_EQ(turner->gui.layout("fusain")->visible(), !c.found);
        }
        quietly([&] { turner->leave(); });
        run(1000);
        // The found ids outlive leave(), so without this the next row would open with its clue
        // found already. The leave and the second of frames before it matter too, since a row may
        // expect that no "found" effect is running.
        turner->foundIds.clear();
    }
}

// The expected values follow from the sizes in the script. The front is centred in the 320 x 240
// window, so it covers x from 60 to 260 and y from 70 to 170. Positions are shares of the parent's
// size, and the tests turn pixels into such shares before comparing.
TEST_F(PuzzleTurnerGlTest, TheMagnifierFollowsThePointerWithinItsWindow)
{
    enter();
    tool(CluePuzzle::Loupe);
    EXPECT_TRUE(shows(turner->gui, "zoomLayoutFront"));
    EXPECT_TRUE(shows(turner->gui, "LoupeOn"));
    EXPECT_FALSE(shows(turner->gui, "LoupeUp"));

    // About 50 px into the 200 px wide front, the examined point 20 px
    // above the pointer, about the middle height.
    moveTo(110, 120 - 20);
    EXPECT_EQ(turner->magnifierOffset.x, 0);
    // Half the height of "loupeFront", 40 / 2, is added to the pointer's y with its sign turned: a
    // pointer at 100 examines 120.
    EXPECT_EQ(turner->magnifierOffset.y, -20);
    const KaVector3f32 local = node("frontResize")->mouseToLocal(KaVector2s32(110, 120));
    // The local origin is the middle of the front, so half its size is added before dividing. The
    // pointer's x of 110 lies 50 px from the left edge, and 50 / 200 gives 0.25.
    const float share[2] = {(local.x + 100.0f) / 200.0f, (local.y + 50.0f) / 100.0f};
    EXPECT_NEAR(share[0], 0.25f, 0.01f);
    EXPECT_NEAR(share[1], 0.5f, 0.01f);
    KaVector3f32 z = node("zoomLayoutFront")->userPosition();
    EXPECT_FLOAT_EQ(z.x, share[0]);
    EXPECT_FLOAT_EQ(z.y, share[1]);
    // The enlarged picture brings the examined point to the window's centre.
    KaVector3f32 big = node("frontBig")->userPosition();
    // Worked out, 0.5 - 0.25 * 400 / 40 is -2: the enlarged picture is ten windows wide, and its
    // quarter lies 2.5 windows from its edge. For y, 0.5 - 0.5 * 200 / 40 gives -2 as well.
    EXPECT_FLOAT_EQ(big.x, 0.5f - share[0] * 400 / 40);
    EXPECT_FLOAT_EQ(big.y, 0.5f - share[1] * 200 / 40);
    KaVector3f32 anchor = node("buttonsFrontBig")->anchor();
    EXPECT_FLOAT_EQ(anchor.x, 0.5f);
    // The shift of 20 px is taken as a share of the enlarged picture's height, 200, which gives
    // 0.4.
    EXPECT_FLOAT_EQ(anchor.y, 0.5f - 20.0f / 200);

    // Far to the left: x held at 0, y still following (25 px of 100).
    moveTo(0, 120 - 20 + 25);
    z = node("zoomLayoutFront")->userPosition();
    // The pointer is 60 px left of the front's edge, so the share would be -60 / 200 = -0.3
    // without the limit.
    EXPECT_FLOAT_EQ(z.x, 0.0f);
    EXPECT_FLOAT_EQ(z.y, (node("frontResize")->mouseToLocal(KaVector2s32(0, 145)).y + 50.0f) / 100.0f);
    // The examined point is 25 px off the middle of a height of 100. The absolute value leaves
    // open to which side y grows.
    EXPECT_NEAR(std::abs(z.y - 0.5f), 0.25f, 0.01f);
    // Far off above and below: y held within 0 and 1.
    moveTo(1000, 1000);
    z = node("zoomLayoutFront")->userPosition();
    // Without the limit the share would be (1000 - 60) / 200 = 4.7.
    EXPECT_FLOAT_EQ(z.x, 1.0f);
    EXPECT_TRUE(z.y == 0.0f || z.y == 1.0f) << z.y;

    // The sparks start at the examined point: (x, y + h).
    moveTo(150, 100);
    clickLogged("tonneau");
    ParticleList* sparks = turner->particles.runningEffect("found");
    ASSERT_NE(sparks, nullptr);
    // The pointer at y 100 examines y 120. shareOf() brings that pixel position into the unit of
    // relativePoint, so the two can be compared.
    const KaVector3f32 expected = sparks->shareOf(KaVector3f32(150.0f, 120.0f, 0.0f));
    EXPECT_FLOAT_EQ(sparks->relativePoint.x, expected.x);
    EXPECT_FLOAT_EQ(sparks->relativePoint.y, expected.y);

    // A second click on the magnifier puts it down.
    tool(CluePuzzle::Loupe);
    EXPECT_FALSE(shows(turner->gui, "zoomLayoutFront"));
    EXPECT_TRUE(shows(turner->gui, "LoupeUp"));
    EXPECT_EQ(turner->selectedTool(), int(CluePuzzle::NoTool));
}

// With every size at zero the shares, the enlarged position and the anchor would each divide by
// zero. The values must stay finite and fall back to fixed ones.
TEST_F(PuzzleTurnerGlTest, LayoutsOfNoSizeLeaveOutTheStepsThatDivideByThem)
{
    Sizes s;
    s.fake = "{0, 0}";
    s.zoom = "{0, 0}";
    s.front = "{0, 0}";
    writeScript({"1138"}, s);
    enter();
    tool(CluePuzzle::Loupe);
    moveTo(110, 100);
    for (const char* name : {"zoomLayoutFront", "frontBig", "zoomLayoutBack", "backBig"}) {
        const KaVector3f32 p = node(name)->userPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name;
    }
    // Still the middle, as the script placed it, although the pointer was moved to one side.
    EXPECT_FLOAT_EQ(node("zoomLayoutFront")->userPosition().x, 0.5f);
    // No enlarged picture: parked outside the window.
    EXPECT_FLOAT_EQ(node("frontBig")->userPosition().x, -0.5f);
    const KaVector3f32 anchor = node("buttonsFrontBig")->anchor();
    // The plain middle, without the shift that would be 20 divided by a height of 0.
    EXPECT_FLOAT_EQ(anchor.y, 0.5f);
}

TEST_F(PuzzleTurnerGlTest, TheListIsBuiltFromItsValuesInOrder)
{
    // The lines cover each form of a value: a title, a side, a side with "hidden", two ids joined
    // by a colon, and an id without a text. In every one the part after the last colon is the
    // clue's id, so "1142:1139" becomes 1139.
    writeScript({"title:t", "front:1138", "back:hidden:1142", "1142:1139", "9999"});
    std::string log = katest::capturedStdout([&] { turner->enter(); });
    ASSERT_EQ(turner->clues.size(), 5u);
    const char* ids[] = {"t", "1138", "1142", "1139", "9999"};
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_EQ(std::string(turner->clues[i]->id().c_str()), ids[i]) << i;
    EXPECT_TRUE(turner->clues[0]->isTitle);
    EXPECT_TRUE(turner->clues[1]->onFront);
    EXPECT_FALSE(turner->clues[2]->onFront);
    EXPECT_TRUE(turner->clues[2]->hidden);
    EXPECT_FALSE(turner->clues[1]->hidden);
    // The text through "textFormat"; an id without a text gives an empty
    // one, logged once.
    auto text = [&](int i) {
        return std::string(
            dynamic_cast<KaTextLayout*>(turner->clues[i]->rootLayout()->children()[0])->text().c_str());
    };
    EXPECT_EQ(text(1), "- white line");
    // The format "- %s" with an empty text leaves only the dash; the blank after it does not show
    // up in text().
    EXPECT_EQ(text(4), "-");
    EXPECT_NE(log.find("no text for the id \"9999\""), std::string::npos) << log;
    // The lines lie in the list in that order.
    KaLayout* list = node("clueListContent");
    ASSERT_EQ(list->children().size(), 5u);
    EXPECT_EQ(list->children()[3], turner->clues[3]->rootLayout());
}

TEST_F(PuzzleTurnerGlTest, TheLastLineFoundClosesThePuzzleAndItIsWonASecondAfterTheClosingLine)
{
    // Two clues beside the title, so the second find has to end the puzzle.
    writeScript({"title:t", "1138", "1142"});
    startTurnerScript();
    enter();
    LineEnds ends;
    // Added after enter() and before the clicks, so the end of the closing line cannot be missed.
    turner->notify.onStopLineFinished.add(&ends, &LineEnds::onEnd);
    run(100);
    clickLogged("tonneau");
    EXPECT_TRUE(turner->isRunning());
    // One clue is still open, so the buttons must not be locked yet.
    EXPECT_EQ(state("quit"), KaButtonLayout::Up);
    tool(CluePuzzle::Loupe);
    // The enlarged spot counts for the same clue, 1138, as the plain one.
    clickLogged("ligneBlancheVerticaleBig");
    // The title never counted: the victory now.
    for (const char* name : {"quit", "Loupe", "Scalpel", "Coton", "Retourner", "fusain", "nail0", "nail3", "Front",
                             "Back", "lanterne", "microEclaboussureBig"})
        EXPECT_EQ(state(name), KaButtonLayout::Disabled) << name;
    EXPECT_EQ(timeHandler.gui.buttonLayout("skip")->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(turner->selectedTool(), int(CluePuzzle::NoTool));
    EXPECT_FALSE(shows(turner->gui, "zoomLayoutFront"));
    EXPECT_TRUE(queued("[done]"));
    // The length of the closing line is not fixed here, so frames run until it ends. The limit on
    // the clock keeps the loop from running forever; the check after it then fails.
    while (ends.names.empty() && now < 10000000)
        run(10);
    ASSERT_EQ(ends.names, std::vector<std::string>{"victory"});
    // 980 ms and then 40 ms put the second between them: nothing may be called at 980, and the win
    // must have come by 1020.
    run(980);
    EXPECT_EQ(scriptCalls(), "");
    run(40);
    EXPECT_EQ(scriptCalls(), "PuzzleTurnerWin;");
    EXPECT_FALSE(turner->isRunning());
    ASSERT_NE(timeHandler.findRecord("PuzzleTurner"), nullptr);
    EXPECT_TRUE(timeHandler.findRecord("PuzzleTurner")->won);
    // The ids found stay.
    // The lines found are kept in the list's order.
    EXPECT_EQ(std::string(turner->foundIdsText().c_str()), "1138:1142:");
}

TEST_F(PuzzleTurnerGlTest, QuitStoresTheTimeWithoutAScriptCallAndSkipCallsSkip)
{
    startTurnerScript();
    enter();
    // The time played is kept in whole seconds, so 2100 ms are stored as 2.
    run(2100);
    clickLogged("tonneau");
    clickLogged("quit");
    EXPECT_FALSE(turner->isRunning());
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_EQ(turner->playedTime, 2);
    EXPECT_EQ(std::string(turner->foundIdsText().c_str()), "1142:");
    EXPECT_TRUE(turner->clues.size() == 0);
    // The hint's text layout went with the screen.
    EXPECT_EQ(turner->notify.listener, nullptr);
    // The move signal is left with the screen.
    quietly([&] { moveTo(10, 10); });

    enter();
    // The list was emptied on leaving and is built anew here; the clue is marked as found from the
    // ids that were kept.
    EXPECT_TRUE(found("1142"));
    // Its buttons come enabled again; a second finding adds no second id.
    EXPECT_EQ(state("tonneau"), KaButtonLayout::Up);
    clickLogged("tonneau");
    EXPECT_EQ(std::string(turner->foundIdsText().c_str()), "1142:");
    quietly([&] { turner->onSkip(); });
    EXPECT_EQ(scriptCalls(), "PuzzleTurnerSkip;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleTurner")->skipped);
}

// The frame comes off only when all four nails are out, and only with a press and release of the
// view while the magnifier is not in hand. The test goes through the refusals first, since taking
// the frame off cannot be undone within it.
TEST_F(PuzzleTurnerGlTest, NailsPulledWithTheScalpelLetTheFrameComeOffOnce)
{
    startTurnerScript();
    enter();
    // Another hand moves no nail.
    tool(CluePuzzle::Coton);
    // The click itself lands, as the button is enabled; it is the tool that decides whether the
    // nail moves.
    EXPECT_TRUE(click(turner->gui, "nail0"));
    EXPECT_FALSE(turner->nailPulled[0]);
    tool(CluePuzzle::Scalpel);
    for (const char* nail : {"nail0", "nail1", "nail2"})
        ASSERT_TRUE(click(turner->gui, nail));
    EXPECT_TRUE(turner->nailPulled[2]);
    EXPECT_FALSE(shows(turner->gui, "nail2On"));
    EXPECT_TRUE(shows(turner->gui, "nail2BigOff"));
    EXPECT_EQ(state("nail2"), KaButtonLayout::Disabled);
    // A nail still holds the frame: the press gets the hint, the release
    // changes nothing.
    press(turner->gui, "Front");
    EXPECT_TRUE(queued("[nails]"));
    releaseView("Front");
    EXPECT_FALSE(turner->frameOut);

    ASSERT_TRUE(click(turner->gui, "nail3"));
    // With the magnifier the press only shows its window.
    tool(CluePuzzle::Loupe);
    tool(CluePuzzle::Loupe);
    tool(CluePuzzle::Loupe);
    // Three choices in a row take the magnifier up, down and up again, so it is in hand at the
    // end.
    EXPECT_EQ(turner->selectedTool(), int(CluePuzzle::Loupe));
    // Hidden by hand first, so that only the press can be what shows it again.
    node("zoomLayoutBack")->setVisible(false);
    press(turner->gui, "Back");
    EXPECT_TRUE(shows(turner->gui, "zoomLayoutBack"));
    releaseView("Back");
    EXPECT_FALSE(turner->frameOut);

    tool(CluePuzzle::Scalpel);
    // All nails are out, but the spot stays disabled until the frame itself is off.
    EXPECT_EQ(state("lanterne"), KaButtonLayout::Disabled);
    press(turner->gui, "Front");
    releaseView("Front");
    EXPECT_TRUE(turner->frameOut);
    EXPECT_EQ(scriptCalls(), "PuzzleTurnerCadreOut;");
    run(10);
    for (const char* name : {"lanterne", "lanterneBig", "clouRecent", "clouRecentBig", "clouManquant",
                             "clouManquantBig", "tacheClaireBig"})
        EXPECT_EQ(state(name), KaButtonLayout::Up) << name;
    EXPECT_FALSE(shows(turner->gui, "paintingFrontCadre"));
    EXPECT_FALSE(shows(turner->gui, "nail1Off"));
    // Off once: the next press and release call nothing more.
    press(turner->gui, "Front");
    releaseView("Front");
    EXPECT_EQ(scriptCalls(), "PuzzleTurnerCadreOut;");

    // On the next visit the frame is still off, its nails gone with it.
    clickLogged("quit");
    enter();
    EXPECT_FALSE(shows(turner->gui, "paintingFrontCadre"));
    EXPECT_FALSE(shows(turner->gui, "nail0On"));
    EXPECT_FALSE(shows(turner->gui, "nail0Off"));
    EXPECT_EQ(state("nail0"), KaButtonLayout::Disabled);
    EXPECT_EQ(state("lanterne"), KaButtonLayout::Up);
    // The hint about the nails from the first visit must not be shown again.
    EXPECT_EQ(std::string(turner->gui.textLayout("text")->text().c_str()), "");
}

TEST_F(PuzzleTurnerGlTest, DestroyedOpenItReleasesItsLinesAndLeavesTheMoveSignal)
{
    enter();
    // The title counts as a line too, which makes six with the default script.
    ASSERT_EQ(turner->clues.size(), 6u);
    // Taken while the painting is open, so the difference of one below is its own connection to
    // the signal.
    const unsigned int moves = KaInputMgr::instance()->onMovePrioritySignal().size();
    quietly([&] {
        destroy(turner);
        // The object is gone, so the fixture must not keep a pointer to it.
        turner = nullptr;
    });
    EXPECT_EQ(KaInputMgr::instance()->onMovePrioritySignal().size(), moves - 1);
    // A move now reaches no puzzle.
    moveTo(10, 10);
    run(20);
}

TEST_F(PuzzleTurnerGlTest, TheSavedElementAndItsReading)
{
    enter();
    clickLogged("tonneau");
    // The flags are set directly, with one nail left in, so the order of the saved values can be
    // seen: 1:0:1:1.
    turner->nailPulled[0] = turner->nailPulled[2] = turner->nailPulled[3] = true;
    turner->frontShown = false;
    turner->playedTime = 7;
    TiXmlDocument document;
    turner->save(&document);
    // Saved a second time into the same document, to show that the element's children are not
    // written twice.
    turner->save(&document);
    EXPECT_EQ(katest::printedXml(*document.FirstChildElement()),
              "<PuzzleTurner playedTime=\"7\"><Clues value=\"1142:\" /><CadreOut value=\"0\" />"
              "<Front value=\"0\" /><Nails value=\"1:0:1:1:\" /></PuzzleTurner>");
    quietly([&] { turner->leave(); });

    struct Case
    {
        const char* xml;
        const char* clues;
        bool frameOut;
        bool frontShown;
        const char* nails;
    };
    // The first row repeats 1138, which moves it behind 1142, and gives three nails, so the fourth
    // reads 0. Only "1" takes the frame off: "2" and "yes" do not. An empty "Front" leaves the
    // front shown. In the third row the "x" counts as 0 and the values after the fourth are
    // dropped, giving 0:1:0:1.
    const Case cases[] = {
        {"<Clues value=\"1138:1142:1138:\"/><Nails value=\"1:0:1\"/>", "1142:1138:", false, true, "1:0:1:0:"},
        {"<CadreOut value=\"2\"/><Front value=\"1\"/>", "", false, true, "0:0:0:0:"},
        {"<CadreOut value=\"1\"/><Front value=\"0\"/><Nails value=\"0:1:x:1:1:1\"/>", "", true, false, "0:1:0:1:"},
        {"<CadreOut value=\"yes\"/><Front value=\"\"/><Other value=\"1\"/><Clues/>", "", false, true, "0:0:0:0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Each row starts from the reset state, so nothing read in the row before can pass for its
        // result.
        turner->reset();
        TiXmlDocument in;
        in.Parse((std::string("<PuzzleTurner playedTime=\"3\">") + c.xml + "</PuzzleTurner>").c_str());
        quietly([&] { turner->load(in.FirstChildElement()); });
        EXPECT_EQ(turner->playedTime, 3);
        EXPECT_EQ(std::string(turner->foundIdsText().c_str()), c.clues);
        EXPECT_EQ(turner->frameOut, c.frameOut);
        EXPECT_EQ(turner->frontShown, c.frontShown);
        EXPECT_EQ(std::string(CluePuzzle::flagsText(turner->nailPulled, 4).c_str()), c.nails);
    }
    // A list far longer than any painting's is cut, the ids already listed
    // still moved to the end.
    std::string many;
    // The ids 0 to 299 are more than the 256 that are kept, so 0 to 255 stay. The second "Clues"
    // element then names 0, which is listed and moves to the end, and 999, which finds the list
    // full and is left out.
    for (int i = 0; i < 300; ++i)
        many += std::to_string(i) + ":";
    TiXmlDocument in;
    in.Parse(("<PuzzleTurner><Clues value=\"" + many + "\"/><Clues value=\"0:999\"/></PuzzleTurner>").c_str());
    const std::string log = katest::capturedStdout([&] { turner->load(in.FirstChildElement()); });
    ASSERT_EQ(turner->foundIds.size(), CluePuzzle::kMaxFoundIds);
    EXPECT_EQ(std::string(turner->foundIds[CluePuzzle::kMaxFoundIds - 1].c_str()), "0");
    EXPECT_NE(log.find("more than 256 found ids"), std::string::npos) << log;
}

} // namespace
