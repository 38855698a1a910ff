// The dosage page on a fixture GUI under the real main window: its list
// (new entries first, the kit's flagged recipes after the applied ones,
// every rebuild reversing the applied ones), its lines (pictures, signs,
// effect, heights by the screen's definition) and its arrows driven by
// presses through the input manager and a test clock.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CombinationSupport.h"
#include "KaDrivenClock.h"
#include "KaTestEnv.h"
#include "KaTestFiles.h"
#include "KaTestMainWindow.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "foundation/KaObject.h"
#include "inventory/Posology.h"
#include "inventory/PosologyLine.h"
#include "ui/KaInputMgr.h"
#include "ui/KaScrollingLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::combination;

// The window's size. The 300 x 200 clip area sits in its middle, which puts its top left corner at
// ((640 - 300) / 2, (480 - 200) / 2) = (170, 140), the point the pixel checks count from.
const int kWidth = 640;
const int kHeight = 480;

// A picture of one colour.
katest::Bytes solidPng(uint8_t r, uint8_t g, uint8_t b)
{
    const katest::PngLayout layout = {8, 8, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false};
    katest::Bytes rows;
    // One turn per pixel of the 8 x 8 layout, three bytes each for 8-bit RGB: 192 bytes in all.
    // Another picture size needs another count here.
    for (int i = 0; i < 64; ++i) {
        rows.push_back(r);
        rows.push_back(g);
        rows.push_back(b);
    }
    return katest::makePng(layout, rows);
}

// Each test gets its own user folder with copied scripts and pictures, a loaded page in the
// window, and input and time that move only when the test says so. A test usually sets the
// definition, fills the list, calls enter(), and then drives the page with press(), button() and
// tick().
class PosologyGlTest : public katest::MainWindowGlTest
{
protected:
    PosologyGlTest() : MainWindowGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        root = katest::freshDir(katest::testName());
        ASSERT_TRUE(katest::enterFreshUser(root));
        const char* data = std::getenv("KA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        // The contents of the data folder land directly in the working folder, so a test may
        // rewrite a script there without touching the shared data.
        std::filesystem::copy(std::string(data) + "/Posology", root + "/work",
                              std::filesystem::copy_options::recursive);
        // copy_file does not create the folder it copies into.
        std::filesystem::create_directories(root + "/work/Fonts");
        std::filesystem::copy_file(KA_TEST_FONT, root + "/work/Fonts/DejaVuSans.ttf");
        // The file names are the medicine names used in the combinations, so "red" shows a red
        // picture and a pixel's colour tells which medicine was drawn.
        katest::writeFile(root + "/work/FirstAidKit/Objects/red.png", solidPng(255, 0, 0));
        katest::writeFile(root + "/work/FirstAidKit/Objects/green.png", solidPng(0, 255, 0));
        katest::writeFile(root + "/work/FirstAidKit/Objects/blue.png", solidPng(0, 0, 255));
        MainWindowGlTest::SetUp();
        clock.reset(new katest::DrivenClock);
        input = KaInputMgr::instance();
        input->init();
        page = new Posology(context);
        // The page keeps a pointer to this array: recipes a test adds after SetUp are still seen
        // by the next enter().
        page->kitRecipes = &recipes;
        katest::quietly([&] { page->Load(); });
        window->addChild(page);
    }

    void TearDown() override
    {
        // The page leaves the window before it is deleted, and the pending objects are flushed
        // while the input manager, the clock and the window still exist.
        katest::quietly([&] {
            page->unload();
            window->removeChild(page);
            delete page;
            KaObject::deletePendingObjects();
        });
        KaInputMgr::deleteInstance();
        // Taken down in the reverse order of SetUp, where the clock came after the main window.
        clock.reset();
        MainWindowGlTest::TearDown();
    }

    // The definition decides the size of the lines when they are built, so it is set before
    // enter() or before an addition that rebuilds.
    void setDefinition(const char* definition)
    {
        katest::quietly([&] { KaCore::instance()->setTag("definition", definition); });
    }

    // Entered, then one frame: the timer counts from its first frame.
    std::string enter()
    {
        // Only the output of enter() itself is returned; what the following frame prints is
        // dropped.
        const std::string log = katest::capturedStdout([&] { page->enter(); });
        tick();
        return log;
    }

    // The list as "names=value" entries, and the lines the same way.
    static std::string listed(const KaArray<Combination>& list)
    {
        std::string text;
        for (unsigned int i = 0; i < list.size(); ++i) {
            // An entry is never empty text, since "=" and the value are written even without
            // names. An empty text therefore means the first entry, which takes no space before
            // it.
            text += text.empty() ? "" : " ";
            for (unsigned int k = 0; k < list[i].names.size(); ++k)
                text += std::string(k ? "+" : "") + list[i].names[k].c_str();
            text += "=" + std::to_string(list[i].value);
        }
        return text;
    }
    // Reads the names and values the line objects hold, not the page's list, so comparing it with
    // listed(page->combinations) shows whether the lines are up to date. The posology flag is not
    // compared.
    std::string shownLines() const
    {
        KaArray<Combination> list;
        for (unsigned int i = 0; i < page->lines.size(); ++i) {
            Combination c;
            c.names = page->lines[i]->names;
            c.value = page->lines[i]->value;
            list.pushBack(c);
        }
        return listed(list);
    }

    KaLayout* node(const char* name) const { return dynamic_cast<KaLayout*>(page->gui.layout(name)); }
    KaScrollingLayout* scroll() const { return page->gui.scrollingLayout("scrollLayoutPosology"); }
    KaButtonLayout* arrow(const char* name) const { return page->gui.buttonLayout(name); }

    static KaVector2s32 centreOf(KaLayout* layout)
    {
        // The layout's own origin taken to world coordinates, which count from the middle of the
        // window: world (0, 0) becomes pixel (320, 240). Rounding to the nearest pixel also holds
        // for negative coordinates, where a plain cast would go towards zero.
        const KaVector3f32 world = layout->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
        return KaVector2s32(int(std::lround(world.x)) + kWidth / 2, int(std::lround(world.y)) + kHeight / 2);
    }
    void pointerAt(const KaVector2s32& at)
    {
        katest::quietly([&] { input->setWindowPosition(at, 0); });
    }
    void button(bool down)
    {
        katest::quietly([&] { input->setButtonState(down, 0); });
    }
    // The pointer moves first, so that the button goes down over the arrow. It stays down until
    // the test calls button(false), which is what makes the arrow a held one.
    void press(const char* name)
    {
        pointerAt(centreOf(arrow(name)));
        button(true);
    }
    // One frame of the clock, a tick's delay after the last one.
    void tick()
    {
        // The time is kept across calls and grows by exactly one scroll delay, so one tick gives
        // the timer one scroll step.
        now += int64_t(Posology::scrollDelay);
        katest::quietly([&] { clock->frame(now); });
    }
    // Lines enough for twice the clip area's height (lines of 40).
    void fillList(int count)
    {
        // The rising value keeps the entries apart: with the same name and the same value the
        // second one would be refused as already listed. False leaves the building of the lines to
        // enter().
        for (int i = 0; i < count; ++i)
            page->addCombination(combination({"red"}, i), false);
    }

    std::string root;
    katest::RecordingContext context;
    // Read by the page through its pointer, so it has to outlive the page, which TearDown deletes
    // before the members go.
    KaArray<Combination> recipes;
    std::unique_ptr<katest::DrivenClock> clock;
    int64_t now = 0;
    KaInputMgr* input = nullptr;
    // Created in SetUp and deleted in TearDown; the window only has it as a child in between.
    Posology* page = nullptr;
};

TEST_F(PosologyGlTest, ACombinationIsListedOnceFirstAndFlagged)
{
    setDefinition("HD");
    // Flagged once listed, whatever it says.
    Combination first = combination({"red", "green"}, 3, false);
    bool added = false;
    katest::quietly([&] { added = page->addCombination(first, true); });
    EXPECT_TRUE(added);
    ASSERT_EQ(page->combinations.size(), 1u);
    EXPECT_TRUE(page->combinations[0].posology);
    // Rebuilt at once, though the page is hidden.
    EXPECT_EQ(shownLines(), "red+green=3");
    EXPECT_FALSE(page->visible());
    // Kept to compare addresses: a rebuild would replace the line object, so the same pointer
    // after the refused addition shows that nothing was rebuilt.
    PosologyLine* line = page->lines[0];
    katest::quietly([&] { added = page->addCombination(first, true); });
    EXPECT_FALSE(added);
    EXPECT_EQ(page->lines[0], line) << "no rebuild";
    // Another order, another value, fewer names: listed apart, each first.
    const Combination others[] = {combination({"green", "red"}, 3), combination({"red", "green"}, -3),
                                  combination({"red"}, 3), combination({"red", "green", ""}, 3)};
    for (const Combination& other : others) {
        katest::quietly([&] { added = page->addCombination(other, false); });
        EXPECT_TRUE(added) << listed(page->combinations);
    }
    // Each addition went to the front, so the list reads backwards from the last one.
    // "red+green+=3" ends in an empty third name, which is enough to make it differ from
    // "red+green=3".
    EXPECT_EQ(listed(page->combinations), "red+green+=3 red=3 red+green=-3 green+red=3 red+green=3");
    // Leaving a hidden page keeps its lines; the list stays whatever leaves.
    page->leave();
    // The four later additions passed false and built nothing, so the single line of the first one
    // is still there beside a list of five. The next enter() builds all five.
    EXPECT_EQ(page->lines.size(), 1u);
    enter();
    EXPECT_EQ(page->lines.size(), 5u);
    page->leave();
    EXPECT_EQ(page->lines.size(), 0u);
    EXPECT_EQ(page->combinations.size(), 5u);
}

TEST_F(PosologyGlTest, EveryRebuildReversesTheAppliedOnesBeforeTheKitsRecipes)
{
    setDefinition("HD");
    recipes.pushBack(combination({"red"}, 1, true));
    recipes.pushBack(combination({"blue"}, 9, false));
    recipes.pushBack(combination({"green"}, 2, true));
    enter();
    // The recipe with value 9 is not flagged and stays out. The two flagged ones come out in the
    // reverse of the kit's order.
    EXPECT_EQ(listed(page->combinations), "green=2 red=1");
    EXPECT_EQ(shownLines(), "green=2 red=1");
    katest::quietly([&] { page->addCombination(combination({"blue", "red"}, 5), true); });
    EXPECT_EQ(shownLines(), "blue+red=5 green=2 red=1");
    katest::quietly([&] { page->addCombination(combination({"blue", "green"}, 6), true); });
    // The new entry goes in front, giving 6, 5, 2, 1, and the rebuild then reverses the applied
    // pair: 5, 6, 2, 1. The kit's recipes keep their places at the end.
    EXPECT_EQ(shownLines(), "blue+red=5 blue+green=6 green=2 red=1");
    page->leave();
    enter();
    // Entering again is one more rebuild, so the applied pair turns round once more, from 5, 6 to
    // 6, 5.
    EXPECT_EQ(listed(page->combinations), "blue+green=6 blue+red=5 green=2 red=1");
    EXPECT_EQ(shownLines(), listed(page->combinations));
    // An applied recipe of the kit stays among the recipes, once.
    bool added = true;
    katest::quietly([&] { added = page->addCombination(combination({"red"}, 1), true); });
    EXPECT_FALSE(added);
}

TEST_F(PosologyGlTest, ALineShowsItsPicturesSignsAndEffect)
{
    setDefinition("HD");
    struct Case
    {
        const char* what;
        Combination combination;
        bool plus0;
        bool plus1;
        // The picture holding the equals sign; null: hidden.
        const char* equalsOn;
        const char* effect;
    };
    // A plus sign shows between two pictures that are both there, and the equals sign hangs on the
    // last one shown: two names give plus0 and element1. The lowest value is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"one medicine", combination({"red"}, 4), false, false, "element0", "(4)"},
        {"two", combination({"red", "green"}, 0), true, false, "element1", "(0)"},
        {"three", combination({"red", "green", "blue"}, -3), true, true, "element2", "(-3)"},
        {"more than three show three", combination({"red", "green", "blue", "red"}, 7), true, true, "element2",
         "(7)"},
        {"none", combination({}, -2147483647 - 1), false, false, nullptr, "(-2147483648)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list outlives leave(), so the entry of the previous case has to be cleared for a
        // single line to be built.
        page->combinations.clear();
        page->combinations.pushBack(c.combination);
        std::string log = enter();
        ASSERT_EQ(page->lines.size(), 1u);
        PosologyLine* line = page->lines[0];
        EXPECT_EQ(line->gui.layout("plus0")->visible(), c.plus0);
        EXPECT_EQ(line->gui.layout("plus1")->visible(), c.plus1);
        KaSpriteLayout* equals = line->gui.spriteLayout("egal");
        EXPECT_EQ(equals->visible(), c.equalsOn != nullptr);
        if (c.equalsOn) {
            // The cast brings both sides to the same pointer type, so that the comparison is
            // between the same base objects.
            EXPECT_EQ(equals->parent(), static_cast<KaI3DObject2*>(line->gui.spriteLayout(c.equalsOn)));
        }
        EXPECT_STREQ(line->gui.textLayout("effect")->text().c_str(), c.effect);
        // No picture is looked for beyond the three.
        EXPECT_EQ(log.find("element3"), std::string::npos) << log;
        // Without names, the last picture's index would be -1; no such name may be looked up.
        EXPECT_EQ(log.find("element-"), std::string::npos) << log;
        frame();
        // Lines of 300 x 40 in the clip area's top left corner (170, 140).
        const uint32_t colours[] = {0xff0000u, 0x00ff00u, 0x0000ffu};
        for (unsigned int i = 0; i < 3; ++i) {
            // The pictures stand 90 pixels apart and each is sampled at its middle: x = 215, 305
            // and 395, at y = 160, half way down the 40-pixel line.
            const KaColor seen = at(170 + 45 + 90 * int(i), 140 + 20);
            const bool shown = i < c.combination.names.size();
            const uint32_t rgb = (uint32_t(seen.r) << 16) | (uint32_t(seen.g) << 8) | uint32_t(seen.b);
            // Checked both ways: a picture that belongs to the line must show its colour, and a
            // place beyond the last name must not.
            EXPECT_EQ(rgb == colours[i], shown) << "picture " << i << " " << std::hex << rgb;
        }
        page->leave();
    }
}

TEST_F(PosologyGlTest, AMissingPictureIsSkipped)
{
    setDefinition("HD");
    // A line script without the middle picture.
    std::string script = katest::readFile("Posology/PosologyLine.lua");
    const std::string middle = "    picture(1),\n";
    // Stops here if the script no longer has this exact text, since erase() throws when given npos
    // as a position.
    ASSERT_NE(script.find(middle), std::string::npos);
    script.erase(script.find(middle), middle.size());
    katest::writeFile("Posology/PosologyLine.lua", script);
    page->combinations.pushBack(combination({"red", "green", "blue"}, 1));
    page->combinations.pushBack(combination({"red", "green"}, 2));
    const std::string log = enter();
    ASSERT_EQ(page->lines.size(), 2u);
    EXPECT_EQ(page->lines[0]->gui.spriteLayout("egal")->parent(),
              static_cast<KaI3DObject2*>(page->lines[0]->gui.spriteLayout("element2")));
    // Ending on the missing picture, the sign stays where it hangs.
    EXPECT_TRUE(page->lines[1]->gui.spriteLayout("egal")->visible());
    EXPECT_NE(log.find("element1"), std::string::npos) << log;
}

TEST_F(PosologyGlTest, TheFirstLinesHeightFollowsTheDefinition)
{
    struct Case
    {
        const char* definition; // null: the tag is never set
        float width;
        float height;
    };
    // The order matters: once set, the tag stays for the cases after it, so the case without a tag
    // can only come first. "hd" shows that the case of the letters counts; like an empty or absent
    // tag it gives lines of 1 x 1.
    const Case cases[] = {
        // First: a fresh core has no tag.
        {nullptr, 1.0f, 1.0f}, {"HD", 300.0f, 40.0f}, {"SD", 300.0f, 75.0f}, {"", 1.0f, 1.0f}, {"hd", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition ? c.definition : "no tag");
        if (c.definition)
            setDefinition(c.definition);
        page->combinations.clear();
        page->combinations.pushBack(combination({"red"}, 1));
        page->combinations.pushBack(combination({"green"}, 2));
        page->combinations.pushBack(combination({"blue"}, 3));
        enter();
        ASSERT_EQ(page->lines.size(), 3u);
        for (unsigned int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(page->lines[i]->size().x, c.width) << i;
            EXPECT_FLOAT_EQ(page->lines[i]->size().y, c.height) << i;
        }
        // Each line right after the one before.
        EXPECT_FLOAT_EQ(page->lines[2]->worldPosition().y - page->lines[1]->worldPosition().y,
                        page->lines[1]->worldPosition().y - page->lines[0]->worldPosition().y);
        // "Cadre" holds them all, in heights of the clip area (200).
        EXPECT_FLOAT_EQ(node("Cadre")->userSize().y, 3.0f * c.height / 200.0f);
        // For HD the frame is 3 * 40 / 200 = 0.6 clip heights, or 120 pixels; for SD it is 3 * 75
        // / 200 = 1.125, or 225 pixels, more than the clip area shows.
        EXPECT_FLOAT_EQ(node("Cadre")->size().y, 3.0f * c.height);
        page->leave();
    }
}

TEST_F(PosologyGlTest, NoLineOrNoClipHeightGivesAnEmptyFrame)
{
    setDefinition("HD");
    enter();
    EXPECT_EQ(page->lines.size(), 0u);
    EXPECT_FLOAT_EQ(node("Cadre")->userSize().y, 0.0f);
    page->leave();
    page->combinations.pushBack(combination({"red"}, 1));
    // Set before enter(), which works out the frame's height from the clip area's while building
    // the lines.
    node("clipLayout")->setSize(KaVector3f32(300.0f, 0.0f, 0.0f));
    enter();
    EXPECT_EQ(page->lines.size(), 1u);
    // An exact comparison with zero: the infinity or NaN of a division by a zero height would fail
    // it.
    EXPECT_EQ(node("Cadre")->userSize().y, 0.0f);
}

TEST_F(PosologyGlTest, AHeldArrowScrollsTheWholeListInFiftyTicksThenStops)
{
    setDefinition("HD");
    fillList(10);
    enter();
    frame();
    // Ten lines of 40 make 400 pixels under a clip area of 200, so the list can travel 200 pixels.
    ASSERT_FLOAT_EQ(node("Cadre")->size().y, 400.0f);
    EXPECT_EQ(arrow("flecheUp")->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(arrow("flecheDown")->state(), KaButtonLayout::Up);
    press("flecheDown");
    EXPECT_TRUE(page->scrollingDown);
    int ticks = 0;
    // The bound of 100 ends the loop should the scrolling never stop; the count is then checked
    // against 50.
    while (page->scrollingDown && ticks < 100) {
        tick();
        ++ticks;
        if (ticks == 1) {
            // Off the top: the other arrow is back.
            EXPECT_EQ(arrow("flecheUp")->state(), KaButtonLayout::Up);
        }
    }
    // Each tick moves the scroll position by 1/50, or 0.02, which is 4 of the 200 pixels.
    EXPECT_EQ(ticks, 50);
    EXPECT_NEAR(scroll()->scrollPosition().y, 1.0f, 1e-4f);
    // At the end the scrolling stops; the held arrow stays enabled.
    EXPECT_FALSE(page->scrollingDown);
    const KaVector3f32 end = node("Cadre")->userPosition();
    tick();
    tick();
    EXPECT_EQ(node("Cadre")->userPosition().y, end.y);
    EXPECT_NE(arrow("flecheDown")->state(), KaButtonLayout::Disabled);
    // Released over it: disabled, at the end.
    button(false);
    // The arrow is not switched off while it is held, even with the list at its end; the release
    // over it does that.
    EXPECT_EQ(arrow("flecheDown")->state(), KaButtonLayout::Disabled);

    // The other arrow back up, released away from it: enabled still.
    press("flecheUp");
    for (int i = 0; i < 50; ++i)
        tick();
    EXPECT_NEAR(scroll()->scrollPosition().y, 0.0f, 1e-4f);
    EXPECT_FALSE(page->scrollingUp);
    // A point off the arrow. A release there does not switch it off, though the list is at its top
    // end, unlike the release over the down arrow above.
    pointerAt(KaVector2s32(20, 20));
    button(false);
    EXPECT_EQ(arrow("flecheUp")->state(), KaButtonLayout::Up);
}

TEST_F(PosologyGlTest, ReleasedMidwayTheArrowStopsAndStaysEnabled)
{
    setDefinition("HD");
    fillList(10);
    enter();
    frame();
    press("flecheDown");
    for (int i = 0; i < 10; ++i)
        tick();
    button(false);
    EXPECT_FALSE(page->scrollingDown);
    const float y = scroll()->scrollPosition().y;
    // Ten ticks of 0.02 each.
    EXPECT_NEAR(y, 0.2f, 1e-4f);
    tick();
    tick();
    // Compared exactly with the position at the release: not even a part of a step may follow.
    EXPECT_EQ(scroll()->scrollPosition().y, y);
    EXPECT_EQ(arrow("flecheDown")->state(), KaButtonLayout::Up);
    EXPECT_EQ(arrow("flecheUp")->state(), KaButtonLayout::Up);
}

TEST_F(PosologyGlTest, DraggingTheListSetsTheArrows)
{
    setDefinition("HD");
    fillList(10);
    enter();
    frame();
    // To the bottom end: the down arrow goes off.
    katest::quietly([&] { scroll()->setScrollPosition(KaVector3f32(0.0f, 1.0f, 0.0f)); });
    EXPECT_EQ(arrow("flecheDown")->state(), KaButtonLayout::Disabled);
    frame();
    // Dragged down to the middle (the list travels 200 pixels): both
    // arrows on.
    const KaVector2s32 start = centreOf(node("clipLayout"));
    pointerAt(start);
    button(true);
    for (int step = 1; step <= 5; ++step) {
        // A frame passes before each move, so the drag arrives in five steps of 20 pixels, 100 in
        // all, about half of the travel.
        tick();
        pointerAt(KaVector2s32(start.x, start.y + 20 * step));
    }
    const float y = scroll()->scrollPosition().y;
    // Only strictly between the ends is asked for, which is what both arrows depend on, not an
    // exact 0.5.
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, 1.0f);
    EXPECT_EQ(arrow("flecheDown")->state(), KaButtonLayout::Up);
    EXPECT_EQ(arrow("flecheUp")->state(), KaButtonLayout::Up);
    // Ends the drag before the position is set directly below.
    button(false);
    // A drag to the top end disables the up arrow.
    katest::quietly([&] { scroll()->setScrollPosition(KaVector3f32(0.0f, 0.0f, 0.0f)); });
    EXPECT_EQ(arrow("flecheUp")->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(arrow("flecheDown")->state(), KaButtonLayout::Up);
}

} // namespace
