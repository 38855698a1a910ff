// The floor slabs on a window of their own: five presses that change only
// the faces, the sixth that tells the script its grid and raises every
// slab within the same click, the order of the sequence tests, the hints
// once per visit, the grid closing heard once after the script opened one,
// a quit that forgets the attempt, and the entries let go after the click
// that closes the floor.
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "PuzzleGlFixture.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleDalles.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::quietly;

// Script globals by name. Names are unique, so a case's change replaces the default instead of
// adding a second assignment.
typedef std::map<std::string, std::string> Values;

// The four sequences differ from one another, so by default the side and the hints tell which one
// matched. help0 and help1 are the lines queued for leftVictoryHelp.
Values defaultValues()
{
    return {{"leftVictoryHelp", "1-2-3-4-5-6"}, {"leftVictory0", "6-5-4-3-2-1"}, {"leftVictory1", "1-3-5-7-9-2"},
            {"rightVictory", "9-8-7-6-5-4"},    {"help0", "HINT_A"},             {"help1", "HINT_B"},
            {"soundGridOpen", "Slabs/open.ogg"}, {"soundGridClose", "Slabs/close.ogg"}};
}

std::string floorScript(const Values& values)
{
    std::string script;
    for (const auto& v : values)
        script += v.first + " = '" + v.second + "'\n";
    // table.unpack has to stay last in the constructor, because Lua keeps only the first value of
    // a call placed earlier in a list. Slabs 1 to 9 start with the Up face shown and the Down face
    // hidden; xdalle0 has no faces at all.
    script += "local slabs = {}\n"
              "for i = 1, 9 do\n"
              "  slabs[#slabs + 1] = KaButtonLayout{name = 'dalle' .. i, sizeType = Percent, size = {0.1, 0.1},\n"
              "    positionType = Percent, position = {0.1 * i, 0.5},\n"
              "    KaSpriteLayout{name = 'dalle' .. i .. 'Up'},\n"
              "    KaSpriteLayout{name = 'dalle' .. i .. 'Down', visible = false}}\n"
              "end\n"
              "slabs[#slabs + 1] = KaButtonLayout{name = 'xdalle0', sizeType = Percent, size = {0.1, 0.1}}\n"
              "slabs[#slabs + 1] = KaButtonLayout{name = 'quit', sizeType = Percent, size = {0.1, 0.1}}\n"
              "KaButtonLayout{name = 'PuzzleDalles', sizeType = Percent, size = {1, 1}, table.unpack(slabs)}\n";
    return script;
}

// The callbacks record their argument; "PuzzleDallesExit" also what the
// screen looked like while it ran (probe).
const char* const kFloorCalls = "calls = ''\n"
                                "function PuzzleDallesOpen(side) calls = calls .. 'Open(' .. side .. ');' end\n"
                                "function PuzzleDallesExit() calls = calls .. 'Exit' .. probe() .. ';' end\n";

// lua_register takes a bare function with no data of its own, so probe() reaches the floor and the
// context through these two. SetUp points them at the current test's objects.
PuzzleDalles* g_floor = nullptr;
katest::RecordingContext* g_context = nullptr;

// Gives "(open,frozen)" or a like pair, read at the moment the script calls it. The 1 returned is
// the number of results left on the Lua stack.
int probe(lua_State* state)
{
    std::string seen = "(";
    seen += g_floor->isRunning() ? "open" : "closed";
    seen += g_context->inGame() ? ",inGame)" : ",frozen)";
    lua_pushstring(state, seen.c_str());
    return 1;
}

// Writes the floor's script, presses slabs through real clicks and reads the outcome from the
// script's calls, the faces and the sounds.
class PuzzleDallesGlTest : public katest::PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeScript(defaultValues());
        lua.create();
        // PuzzleDallesExit looks probe up when it runs, so it has to be registered before the
        // first exit, in the same Lua state as the callbacks.
        lua_register(lua.luaState(), "probe", probe);
        ASSERT_EQ(luaL_dostring(lua.luaState(), kFloorCalls), 0);
        context.script.attachToContext(&lua);
        // Starts as in the game, so that the flag being false after enter() shows that the floor
        // froze it.
        context.inGameFlag = true;
        slabFloor = attach(new PuzzleDalles(context), &PuzzleDalles::stop);
        g_floor = slabFloor;
        g_context = &context;
    }
    void TearDown() override
    {
        // The floor is taken down while the base fixture still stands, and the base is torn down
        // last, the reverse of SetUp.
        takeDown();
        quietly([] { KaSoundManager::instance()->update(); });
        PuzzleGlFixture::TearDown();
    }

    void writeScript(const Values& values)
    {
        katest::writeFile(work + "Puzzles/PuzzleDalles/PuzzleDalles.lua", floorScript(values));
    }
    std::string enter()
    {
        return entered([&] { slabFloor->enter(); });
    }
    // A player's presses on the slabs of that sequence; false at the first
    // slab that takes no click.
    bool pressAll(const std::string& sequence)
    {
        // Cuts the sequence at its dashes: "1-2" presses dalle1, then dalle2, and from ends past
        // the text. When a slab refuses its click, those before it have already been pressed.
        size_t from = 0;
        while (from <= sequence.size()) {
            size_t to = sequence.find('-', from);
            if (to == std::string::npos)
                to = sequence.size();
            const std::string name = "dalle" + sequence.substr(from, to - from);
            bool taken = false;
            quietly([&] { taken = click(slabFloor->gui, name.c_str()); });
            if (!taken)
                return false;
            from = to + 1;
        }
        return true;
    }
    // All three have to agree: the button takes clicks, the Up face is shown and the Down face
    // hidden. A slab that doesn't exist is not up.
    bool slabUp(int i)
    {
        const std::string stem = "dalle" + std::to_string(i);
        KaButtonLayout* button = slabFloor->gui.buttonLayout(stem.c_str());
        return button && button->state() == KaButtonLayout::Up && shows(slabFloor->gui, (stem + "Up").c_str()) &&
               !shows(slabFloor->gui, (stem + "Down").c_str());
    }
    // Counts the entries for that file in the sound manager's list, so a test sees a new playing
    // as a rise in the count, and an unchanged count as silence.
    static int played(const char* file)
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == file ? 1 : 0;
        return n;
    }
    // Counts all dialogs since context.calls was last cleared, over several visits if need be.
    int hintLines() const
    {
        int n = 0;
        for (const std::string& call : context.calls)
            n += call.rfind("launchDialog", 0) == 0 ? 1 : 0;
        return n;
    }

    PuzzleDalles* slabFloor = nullptr;
};

TEST_F(PuzzleDallesGlTest, FivePressesChangeOnlyTheFacesAndTheSixthOpensAGridAndRaisesEverySlab)
{
    const std::string log = enter();
    EXPECT_NE(log.find("[PuzzleDalles] enter - loading dalle 5\n"), std::string::npos) << log;
    EXPECT_FALSE(context.inGameFlag);
    // The nine numbered slabs and xdalle0; the quit button is not among them.
    ASSERT_EQ(slabFloor->slabs.size(), 10u);
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(slabUp(i)) << i;

    // The first five of the right sequence, so the attempt is on its way to a match and still says
    // nothing.
    ASSERT_TRUE(pressAll("9-8-7-6-5"));
    EXPECT_EQ(scriptCalls(), "");
    EXPECT_EQ(played("Slabs/open.ogg"), 0);
    for (int i : {9, 8, 7, 6, 5}) {
        const std::string stem = "dalle" + std::to_string(i);
        EXPECT_EQ(slabFloor->gui.buttonLayout(stem.c_str())->state(), KaButtonLayout::Disabled);
        EXPECT_FALSE(shows(slabFloor->gui, (stem + "Up").c_str()));
        EXPECT_TRUE(shows(slabFloor->gui, (stem + "Down").c_str()));
    }
    // A pressed slab takes no second press in the attempt.
    EXPECT_FALSE(click(slabFloor->gui, "dalle9"));
    EXPECT_TRUE(slabUp(4));

    ASSERT_TRUE(pressAll("4"));
    EXPECT_EQ(scriptCalls(), "Open(right);");
    EXPECT_EQ(played("Slabs/open.ogg"), 1);
    // Emptied within the sixth click, without any time being run, so the next press begins a new
    // attempt.
    EXPECT_TRUE(slabFloor->pressedSlabs.isEmpty());
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(slabUp(i)) << i;
    EXPECT_EQ(hintLines(), 0);
}

TEST_F(PuzzleDallesGlTest, TheSequencesAreTestedInTheirOrderAndAnyOtherOpensTheCentre)
{
    struct Case
    {
        const char* what;
        Values changes;
        const char* sequence;
        const char* side;
        int hints;
    };
    // The two cases with equal sequences settle the order: the right side is tested after both the
    // hint sequence and left 1, so the left wins. In the first of them the two hints also show
    // which left sequence it was.
    const Case cases[] = {
        {"the hint sequence", {}, "1-2-3-4-5-6", "left", 2},
        {"left 0", {}, "6-5-4-3-2-1", "left", 0},
        {"left 1", {}, "1-3-5-7-9-2", "left", 0},
        {"right", {}, "9-8-7-6-5-4", "right", 0},
        {"none of them", {}, "2-4-6-8-1-3", "center", 0},
        {"hint and right equal", {{"rightVictory", "1-2-3-4-5-6"}}, "1-2-3-4-5-6", "left", 2},
        {"left 1 and right equal", {{"rightVictory", "1-3-5-7-9-2"}}, "1-3-5-7-9-2", "left", 0},
        {"an empty right", {{"rightVictory", ""}}, "9-8-7-6-5-4", "center", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built from the defaults for each case, so that one case's change doesn't reach the next.
        Values values = defaultValues();
        for (const auto& change : c.changes)
            values[change.first] = change.second;
        writeScript(values);
        context.calls.clear();
        ASSERT_EQ(luaL_dostring(lua.luaState(), "calls = ''"), 0);
        enter();
        ASSERT_TRUE(pressAll(c.sequence));
        EXPECT_EQ(scriptCalls(), std::string("Open(") + c.side + ");");
        EXPECT_EQ(hintLines(), c.hints);
        // Ends the visit, so the next case enters afresh with its own script and its hints not yet
        // given.
        quietly([&] { slabFloor->stop(); });
    }
}

TEST_F(PuzzleDallesGlTest, TheHintsAreQueuedOncePerVisit)
{
    enter();
    ASSERT_TRUE(pressAll("1-2-3-4-5-6"));
    const std::vector<std::string> lines = {"launchDialog HINT_A HINT_A.ogg 0 [||] 0",
                                            "launchDialog HINT_B HINT_B.ogg 0 [||] 0"};
    std::vector<std::string> dialogs;
    for (const std::string& call : context.calls)
        if (call.rfind("launchDialog", 0) == 0)
            dialogs.push_back(call);
    EXPECT_EQ(dialogs, lines);
    ASSERT_TRUE(pressAll("1-2-3-4-5-6"));
    EXPECT_EQ(scriptCalls(), "Open(left);Open(left);");
    // The second match opens the left grid again but adds no lines to the two already queued.
    EXPECT_EQ(hintLines(), 2);

    quietly([&] { click(slabFloor->gui, "quit"); });
    enter();
    ASSERT_TRUE(pressAll("1-2-3-4-5-6"));
    // Two from the first visit and two from this one, as context.calls is not cleared in between.
    EXPECT_EQ(hintLines(), 4);
}

TEST_F(PuzzleDallesGlTest, AGridOpenedByTheScriptIsHeardClosingAtTheNextStartOnly)
{
    enter();
    EXPECT_EQ(played("Slabs/close.ogg"), 0);
    quietly([&] { click(slabFloor->gui, "quit"); });
    // Set by hand in the script's place, between two visits, since the flag is looked at on the
    // next entry.
    slabFloor->gridOpened = true;
    enter();
    EXPECT_EQ(played("Slabs/close.ogg"), 1);
    EXPECT_FALSE(slabFloor->gridOpened);
    quietly([&] { click(slabFloor->gui, "quit"); });
    enter();
    // Still the one from the visit before: the flag was used up when its sound was played.
    EXPECT_EQ(played("Slabs/close.ogg"), 1);

    // A new game forgets the grid the last one opened.
    quietly([&] { slabFloor->stop(); });
    // Set after the first stop(), so it is the second one that has to clear it.
    slabFloor->gridOpened = true;
    quietly([&] { slabFloor->stop(); });
    enter();
    EXPECT_EQ(played("Slabs/close.ogg"), 1);
}

TEST_F(PuzzleDallesGlTest, AQuitForgetsTheAttemptAndCallsTheExitBeforeTheFloorCloses)
{
    enter();
    ASSERT_TRUE(pressAll("1-2-3"));
    // The pointers are copied before the quit empties the list. They are compared with the queue
    // afterwards and not followed.
    std::vector<PuzzleDallesTile*> made(slabFloor->slabs.begin(), slabFloor->slabs.end());
    EXPECT_TRUE(click(slabFloor->gui, "quit"));
    // The script ran while the floor was still up and the panorama frozen.
    EXPECT_EQ(scriptCalls(), "Exit(open,frozen);");
    EXPECT_FALSE(slabFloor->isRunning());
    EXPECT_TRUE(context.inGameFlag);
    // Still in the click: the entries are queued, not gone.
    EXPECT_TRUE(slabFloor->slabs.isEmpty());
    // The click comes from a button of the same floor, so its entries wait in this queue instead
    // of being deleted while the click is still being handled.
    const KaArray<KaObject*>& pending = KaObject::pendingObjects();
    for (PuzzleDallesTile* slab : made) {
        bool queued = false;
        for (unsigned int i = 0; i < pending.size(); ++i)
            queued = queued || pending[i] == slab;
        EXPECT_TRUE(queued);
    }
    run(20);

    enter();
    EXPECT_TRUE(slabFloor->pressedSlabs.isEmpty());
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(slabUp(i)) << i;
    // Had the three presses before the quit been kept, the third of these would have been the
    // sixth and opened a grid.
    ASSERT_TRUE(pressAll("4-5-6-7-8"));
    EXPECT_EQ(scriptCalls(), "Exit(open,frozen);");
    ASSERT_TRUE(pressAll("9"));
    EXPECT_EQ(scriptCalls(), "Exit(open,frozen);Open(center);");
}

TEST_F(PuzzleDallesGlTest, ASlabNamedWithAPrefixIsOnlySeenByTheSequence)
{
    enter();
    ASSERT_TRUE(pressAll("1-2-3-4-5"));
    // Counts as the sixth press and so opens a grid, but the five numbers before it don't make the
    // hint sequence with it, hence the centre.
    EXPECT_TRUE(click(slabFloor->gui, "xdalle0"));
    EXPECT_EQ(slabFloor->gui.buttonLayout("xdalle0")->state(), KaButtonLayout::Up);
    EXPECT_EQ(scriptCalls(), "Open(center);");
    // Stopped without a script call.
    quietly([&] { slabFloor->stop(); });
    EXPECT_EQ(scriptCalls(), "Open(center);");
    // stop() gives the panorama back just as a quit does, though the script's exit isn't called.
    EXPECT_TRUE(context.inGameFlag);
}

} // namespace
