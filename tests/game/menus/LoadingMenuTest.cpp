// The load-game page on its own, over a recording context: the strip built
// from the profile's numbered saves and sorted by the time played in them,
// what it makes of saves it cannot use, the moves by the buttons and by a
// drag, and the confirmed load with a game that starts or does not.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaPathResolver.h"
#include "menus/GlobalMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuTransition.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"

namespace {

using katest::quietly;
using katest::RecordingContext;
typedef std::vector<std::string> Calls;

// The strip is 600 pixels wide: a tenth is 60.
std::string pageScript(int buttons, int stripWidth = 600)
{
    std::string gui = "slideTranslation = 0.25\n";
    for (int i = 0; i < buttons; ++i)
        gui += "KaButtonLayout{name = \"" + std::to_string(i) + "\"}\n";
    gui += "KaLayout{name = \"menu\",\n"
           "  KaButtonLayout{name = \"quitButton\"},\n"
           "  KaLayout{name = \"slots\", size = {" +
           std::to_string(stripWidth) +
           ", 100}, KaLayout{name = \"slot0\"}, KaLayout{name = \"slot1\"}, KaLayout{name = \"slot2\"}},\n"
           "  KaButtonLayout{name = \"slideButton\"},\n"
           "  KaTextLayout{name = \"text\"},\n"
           "  KaButtonLayout{name = \"leftButton\"}, KaButtonLayout{name = \"rightButton\"}}\n"
           "KaLayoutPositionLinearAnimation{name = \"slideAnimation\", duration = 300, startValue = {0, 0},\n"
           "  endValue = {0, 0}, curve = {0, 1}}\n";
    return gui;
}

// The played time goes in as it is, so a case can pass "abc", "nan" or nothing and get an
// otherwise ordinary save.
std::string save(const std::string& playedTime)
{
    return "<?xml version=\"1.0\" ?>\n<WarpName name=\"3D/Hall.wp\" />\n<PlayedTime value=\"" + playedTime +
           "\" />\n";
}

// Each test gets a page built but not yet entered. The saves and any script of its own must be
// written before enter(), which reads them.
class LoadingMenuTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        katest::writeFile(work + "/GUI/LoadingMenu.lua", pageScript(3));
        katest::writeFile(work + "/GUI/ConfirmLoadGame.lua",
                          "KaButtonLayout{name = \"confirm\",\n"
                          "  KaButtonLayout{name = \"yes\"}, KaButtonLayout{name = \"no\"}}\n");
        // Titles are markup: a text needs its font.
        const std::string font = "&lt;font file=&quot;" KA_TEST_FONT "&quot; size=&quot;12&quot;/&gt;";
        // Only slots 0 and 1 have a title here. The drag test, which also writes a save for slot
        // 2, checks no titles.
        katest::writeFile(work + "/Texts/en.xml",
                          "<texts><dialog name=\"d\" text=\"d\"/><GUI name=\"Save0\" text=\"" + font +
                              "Title 0\"/><GUI name=\"Save1\" text=\"" + font + "Title 1\"/></texts>\n");
        quietly([this] { context.texts.load("Texts/en.xml"); });
        // The same number as in the Profile0 folder that writeSave() fills; with another one the
        // page would not find these saves.
        context.profile = 0;
        // Each object is handed the one made before it, so they are built in this order and
        // dropped in the reverse one in TearDown.
        transition.reset(new MenuTransition(context));
        background.reset(new GlobalMenu(context, *transition));
        page.reset(new LoadingMenu(context, *background));
    }

    void TearDown() override
    {
        page.reset();
        background.reset();
        transition.reset();
        // Objects that the page left for later deletion go now, while the base fixture is still
        // set up.
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    static void writeSave(const std::string& name, const std::string& text)
    {
        // The name is resolved through KaGetBackupPath. The played time test reads the same files
        // back as "Backup/Profile0/...".
        katest::writeFile(KaGetBackupPath(KaString(("Profile0/" + name).c_str())).c_str(), text);
    }

    // The slot names along the strip.
    std::vector<std::string> strip() const
    {
        // Names in the order of saveButtons, which is the sorted order and not the slot number:
        // with slot 1 played least, the result starts with "1".
        std::vector<std::string> names;
        for (unsigned i = 0; i < page->saveButtons.size(); ++i)
            names.push_back(page->saveButtons[i]->name.c_str());
        return names;
    }

    std::string title() const { return page->gui.textLayout("text")->text().c_str(); }
    KaButtonLayout* button(const char* name) const { return page->gui.buttonLayout(name); }
    // No frames run in these tests, so a slide would never end by itself, and a click during a
    // slide is ignored. Stopping it does not put the strip at its end position; a test that needs
    // that sets it by hand.
    void stopSlide() const { page->gui.layoutPositionLinearAnimation("slideAnimation")->stop(); }
    float stripX() const { return page->gui.layout("slots")->userPosition().x; }

    RecordingContext context;
    std::unique_ptr<MenuTransition> transition;
    std::unique_ptr<GlobalMenu> background;
    std::unique_ptr<LoadingMenu> page;
};

// One page is entered and left nine times. Slots 0 and 1 are written again for each case, and slot
// 2 never has a save, so it comes last throughout.
TEST_F(LoadingMenuTest, TheStripHoldsTheSlotsByPlayedTimeAndSavesItCannotUseLast)
{
    struct Case
    {
        const char* what;
        // Picks what is written for slot 0: null the broken text, an empty string a save without
        // PlayedTime, anything else a save with that value.
        const char* slot0;
        const char* slot1;
        std::vector<std::string> strip;
        // Whether the button "0" was hung under its save button. This is false only for the save
        // that does not parse.
        bool adopted0;
        // Null means that the log is not looked at.
        const char* logged;
    };
    // The last element is never closed, so the parse fails although a value of 5 can be read in
    // it. Taken as 5 it would sort before the 100 of slot 1.
    const std::string broken = "<?xml version=\"1.0\" ?>\n<PlayedTime value=\"5\"";
    // Smaller times come first: 100 before 300 gives 1, 0, 2. A value that is not a finite number
    // counts as no time and goes after the 100, so "-inf" does not come first. "50xyz" is read as
    // 50 and does come before 100. Slot 0 without a time still stands before the empty slot 2.
    const Case cases[] = {
        {"by played time", "300", "100", {"1", "0", "2"}, true, nullptr},
        {"equal times keep slot order", "100", "100", {"0", "1", "2"}, true, nullptr},
        {"a save that does not parse", nullptr, "100", {"1", "0", "2"}, false,
         "LoadingMenu::SaveButton::SaveButton: Failed to load file \""},
        {"no PlayedTime", "", "100", {"1", "0", "2"}, true, nullptr},
        {"not a number", "abc", "100", {"1", "0", "2"}, true, nullptr},
        {"nan", "nan", "100", {"1", "0", "2"}, true, nullptr},
        {"inf", "inf", "100", {"1", "0", "2"}, true, nullptr},
        {"-inf", "-inf", "100", {"1", "0", "2"}, true, nullptr},
        {"a number with more after it", "50xyz", "100", {"0", "1", "2"}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.slot0)
            writeSave("0.xml", broken);
        else if (!*c.slot0)
            writeSave("0.xml", "<?xml version=\"1.0\" ?>\n<WarpName name=\"3D/Hall.wp\" />\n");
        else
            writeSave("0.xml", save(c.slot0));
        writeSave("1.xml", save(c.slot1));
        // The output is kept for every case, but compared only where the case names a message.
        const std::string log = katest::capturedStdout([&] { page->enter(); });
        EXPECT_EQ(strip(), c.strip);
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            // The closing quote and the line end pin the file name to the end of the message, so a
            // log that names another save does not pass.
            EXPECT_NE(log.find("Profile0/0.xml\"\n"), std::string::npos) << log;
        }
        // An unreadable save's button stays where the GUI put it.
        EXPECT_EQ(button("0")->parent() == page->saveButtons[c.strip[0] == "0" ? 0 : 1], c.adopted0);
        // The slot without a save cannot be chosen; the strip fills the
        // places in its order.
        EXPECT_EQ(button("2")->state(), KaButtonLayout::Disabled);
        // Three levels are checked here: layout slotN holds the Nth save button of the sorted
        // strip, and that one holds the button from the GUI. In the first case, slot0 therefore
        // holds the save button of slot 1.
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_EQ(page->saveButtons[j]->parent(), dynamic_cast<KaLayout*>(page->gui.layout(("slot" + std::to_string(j)).c_str())));
        EXPECT_EQ(page->currentIndex, 0u);
        // The focused slot's title, when its save exists.
        EXPECT_EQ(title(), "Title " + c.strip[0]);
        // Leaving empties saveButtons, so the next case builds its strip from the files it wrote
        // itself.
        page->leave();
        EXPECT_TRUE(page->saveButtons.size() == 0);
    }
}

// The result and the time are separate answers. The result says whether the file could be parsed,
// and the time stays kNoPlayedTime when the file parses but holds no usable number.
TEST_F(LoadingMenuTest, ThePlayedTimeReaderTakesOnlyFiniteNumbers)
{
    struct Case
    {
        std::string text;
        bool read;
        double time;
    };
    // "1e400" is beyond the range of a double and would become infinity, so it counts as no time.
    // Leading blanks are skipped, and an element before PlayedTime does no harm. The sixth text is
    // refused as a whole although its value 3 comes before the broken part.
    const Case cases[] = {
        {save("12.5"), true, 12.5},
        {save("  7"), true, 7.0},
        {save("nan"), true, LoadingMenu::kNoPlayedTime},
        {save("1e400"), true, LoadingMenu::kNoPlayedTime},
        {save(""), true, LoadingMenu::kNoPlayedTime},
        {"<?xml version=\"1.0\" ?>\n<Other/><PlayedTime value=\"3\"/>", true, 3.0},
        {"<PlayedTime value=\"3\"><", false, LoadingMenu::kNoPlayedTime},
        {"", false, LoadingMenu::kNoPlayedTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeSave("4.xml", c.text);
        // Starts as kNoPlayedTime, so the check below holds whether the reader leaves the time
        // alone or writes that value itself.
        double time = LoadingMenu::kNoPlayedTime;
        bool read = false;
        quietly([&] { read = LoadingMenu::readPlayedTime("Backup/Profile0/4.xml", time); });
        EXPECT_EQ(read, c.read);
        // An exact comparison is enough: 12.5, 7 and 3 have exact double values, and kNoPlayedTime
        // has to be a value that equals itself, so not a NaN.
        EXPECT_EQ(time, c.time);
    }
    // A save too large is refused before the parser.
    writeSave("4.xml", save("1") + std::string(5u << 20, ' '));
    // The file just written is a readable save followed by 5 x 1048576 spaces, so its size is the
    // one thing that can get it refused.
    double time = LoadingMenu::kNoPlayedTime;
    std::string log = katest::capturedStdout([&] { EXPECT_FALSE(LoadingMenu::readPlayedTime("Backup/Profile0/4.xml", time)); });
    EXPECT_NE(log.find("is too large"), std::string::npos) << log;
}

// With no buttons there is no last index to stop at and no focused save to ask for a title, so
// every way of moving has to cope with an empty strip.
TEST_F(LoadingMenuTest, AGuiWithoutSaveButtonsShowsNoTitleAndNeverMoves)
{
    // Replaces the script from SetUp. This works although the page exists already, because the
    // script is read on enter().
    katest::writeFile(work + "/GUI/LoadingMenu.lua", pageScript(0));
    writeSave("0.xml", save("3"));
    quietly([&] { page->enter(); });
    EXPECT_TRUE(page->saveButtons.size() == 0);
    EXPECT_EQ(title(), "");
    page->onRightButton();
    page->onLeftButton();
    EXPECT_EQ(page->currentIndex, 0u);
    // 0.5 is where the strip starts. One step to the right would head for 0.25.
    EXPECT_EQ(stripX(), 0.5f);
    KaInputMgr* input = KaInputMgr::instance();
    // The pointer is placed before the button goes down, so that the drag is measured from x =
    // 300.
    input->setPosition(KaVector2s32(300, 50), 0);
    button("slideButton")->setState(KaButtonLayout::Down);
    // Both moves are 200 pixels, one to each side, far past the 60 that move a strip with buttons.
    for (int x : {100, 500}) {
        input->setPosition(KaVector2s32(x, 50), 0);
        page->onPointerMoved(0);
    }
    EXPECT_EQ(page->currentIndex, 0u);
    page->leave();
}

TEST_F(LoadingMenuTest, TheButtonsMoveTheStripOneSlotAtATimeWithinItsEnds)
{
    writeSave("0.xml", save("300"));
    writeSave("1.xml", save("100"));
    quietly([&] { page->enter(); });
    // Slot 1 was played less, 100 against 300, so it has the focus first.
    ASSERT_EQ(title(), "Title 1");
    // Not past the first slot.
    button("leftButton")->onValidatedSignal.call();
    EXPECT_EQ(page->currentIndex, 0u);
    // Two quick clicks: the second comes while the strip slides.
    button("rightButton")->onValidatedSignal.call();
    // Ignored because the slide of the first click still runs: the index ends at 1, not 2.
    button("rightButton")->onValidatedSignal.call();
    EXPECT_EQ(page->currentIndex, 1u);
    EXPECT_EQ(title(), "Title 0");
    stopSlide();
    // One step moves the strip by slideTranslation: 0.5 - 0.25 = 0.25.
    EXPECT_FLOAT_EQ(page->gui.layoutPositionLinearAnimation("slideAnimation")->endValue.x, 0.25f);
    // Puts the strip where the finished slide would have left it. The next step then ends at 0.25
    // - 0.25 = 0.
    dynamic_cast<KaLayout*>(page->gui.layout("slots"))->setPosition(KaVector3f32(0.25f, 0.5f, 0.5f));
    button("rightButton")->onValidatedSignal.call();
    EXPECT_EQ(page->currentIndex, 2u);
    // The empty slot: no title.
    EXPECT_EQ(title(), "");
    EXPECT_FLOAT_EQ(page->gui.layoutPositionLinearAnimation("slideAnimation")->endValue.x, 0.0f);
    stopSlide();
    // Not past the last slot.
    button("rightButton")->onValidatedSignal.call();
    EXPECT_EQ(page->currentIndex, 2u);
    button("leftButton")->onValidatedSignal.call();
    EXPECT_EQ(page->currentIndex, 1u);
    EXPECT_EQ(title(), "Title 0");
    page->leave();
}

TEST_F(LoadingMenuTest, ADragMovesTheStripOnceItPassesATenthOfItsWidth)
{
    struct Case
    {
        // Goes into the script of the case, so each case has its own threshold: a tenth of 600, or
        // of 0.
        int stripWidth;
        std::vector<int> moves;
        // The index expected after the move at the same place in moves.
        std::vector<unsigned> indices;
    };
    // From x = 300 with the focus on the middle slot.
    const Case cases[] = {
        {600, {360, 361, 420}, {1, 0, 0}},
        {600, {240, 239, 100}, {1, 2, 2}},
        // Without width nothing can be dragged.
        {0, {100, 500}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stripWidth);
        katest::writeFile(work + "/GUI/LoadingMenu.lua", pageScript(3, c.stripWidth));
        for (const char* name : {"0.xml", "1.xml", "2.xml"})
            writeSave(name, save("1"));
        quietly([&] { page->enter(); });
        // Brings the focus to the middle slot, so that a drag has room on both sides. The slide
        // this starts is stopped before the drag begins.
        button("rightButton")->onValidatedSignal.call();
        stopSlide();
        ASSERT_EQ(page->currentIndex, 1u);
        KaInputMgr* input = KaInputMgr::instance();
        input->setPosition(KaVector2s32(300, 50), 0);
        KaButtonLayout* slide = button("slideButton");
        slide->setState(KaButtonLayout::Down);
        // Pressed but not yet dragged, the slide button still lets the click through, so a plain
        // tap can reach the slot under it.
        EXPECT_TRUE(slide->clickPassThrough);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            input->setPosition(KaVector2s32(c.moves[i], 50), 0);
            page->onPointerMoved(0);
            // Other pointers do not drag.
            page->onPointerMoved(1);
            EXPECT_EQ(page->currentIndex, c.indices[i]) << c.moves[i];
        }
        // A drag that moved keeps its release from the slot beneath.
        EXPECT_EQ(slide->clickPassThrough, c.indices.back() == 1);
        // The move left the slide button up: the drag is over.
        if (c.indices.back() != 1) {
            EXPECT_EQ(slide->state(), KaButtonLayout::Up);
        }
        page->leave();
    }
}

TEST_F(LoadingMenuTest, AConfirmedSlotLoadsItsSaveAndAGameThatCannotStartBringsThePageBack)
{
    struct Case
    {
        // Set as context.gameLoads: whether the load of the save succeeds.
        bool starts;
        Calls calls;
        bool up;
    };
    // The two runs part after the load. When it fails, the in-game screen is taken down again
    // before the transition finishes, so that the page and not a half-started game shows under the
    // fading picture.
    const Case cases[] = {
        {true, {"captureScreen", "loadInGameGui 00", "load 1.xml", "finishTransition"}, false},
        {false, {"captureScreen", "loadInGameGui 00", "load 1.xml", "unloadInGameGui", "finishTransition"}, true},
    };
    writeSave("0.xml", save("300"));
    writeSave("1.xml", save("100"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        context.gameLoads = c.starts;
        quietly([&] { page->enter(); });
        // Drops whatever enter() recorded, so the lists hold only what the choice causes.
        context.calls.clear();
        button("1")->onValidatedSignal.call();
        // The file follows the button's name, not its place: button "1" stands first in the strip
        // and still picks 1.xml.
        EXPECT_EQ(page->selectedSave, "1.xml");
        EXPECT_TRUE(page->confirm.gui.layout("confirm")->visible());
        // "No" only closes the pop-up.
        quietly([&] { page->confirm.gui.buttonLayout("no")->onValidatedSignal.call(); });
        EXPECT_FALSE(page->confirm.gui.layout("confirm")->visible());
        EXPECT_TRUE(page->gui.loaded);
        EXPECT_TRUE(context.calls.empty());
        // "No" closed the pop-up, so the slot has to be chosen again before "yes" can be pressed.
        button("1")->onValidatedSignal.call();
        quietly([&] { page->confirm.gui.buttonLayout("yes")->onValidatedSignal.call(); });
        KaObject::deletePendingObjects();
        EXPECT_EQ(context.calls, c.calls);
        EXPECT_EQ(page->gui.loaded, c.up);
        // A page that is up again has its three save buttons; one that gave way to the game has
        // none.
        EXPECT_EQ(page->saveButtons.size(), c.up ? 3u : 0u);
        if (c.up)
            page->leave();
    }
}

TEST_F(LoadingMenuTest, APageNeverLeftLetsGoOfItsSaveButtons)
{
    writeSave("0.xml", save("3"));
    quietly([&] { page->enter(); });
    // A second enter() without a leave() has to replace the first strip: three buttons afterwards,
    // not six.
    quietly([&] { page->enter(); });
    ASSERT_EQ(page->saveButtons.size(), 3u);
    // The leak checker sees any save button this leaves behind.
    page.reset();
    // Fires a pointer signal after the page is gone. A connection that the page had left behind
    // would now call into a destroyed object.
    KaInputMgr::instance()->onMovePrioritySignal().call(0);
}

} // namespace
