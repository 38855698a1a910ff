// The end-of-prologue page on its own, over a recording context: where it
// stands, which of new game and continue it offers, the score trophy, and
// where each button leads, with the files it deletes on the way.
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "core/KaPathResolver.h"
#include "menus/EndPrologueMenu.h"
#include "ui/KaButtonLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;
typedef std::vector<std::string> Calls;

// The script written in SetUp gives the page each widget the tests look up, so a hidden button can
// be told from one the script lacks. The page itself is entered and left by each test, as often as
// it needs.
class EndPrologueMenuTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        std::string gui;
        // The five numbered avatar buttons stand at the top level of the script, before the page's
        // own layout, which holds the plain avatarButton as a child.
        for (int i = 0; i < 5; ++i)
            gui += "KaButtonLayout{name = \"avatarButton" + std::to_string(i) + "\"}\n";
        gui += "KaLayout{name = \"endPrologueMenu\",\n";
        for (const char* name : {"profilButton", "avatarButton", "newGameButton", "continueButton", "restartButton",
                                 "quitButton"})
            gui += std::string("  KaButtonLayout{name = \"") + name + "\"},\n";
        katest::writeFile(work + "/GUI/EndPrologueMenu.lua", gui + "}\n");
        // The profile number ties three things together: the Profile1 folder in saveFile,
        // summaries[1] in the trophy test and avatarButton1 as the one avatar on show.
        context.profile = 1;
    }

    void TearDown() override
    {
        // Widgets released by the last leave are still queued here, so they are deleted before the
        // base class tears down.
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    // Returning a std::string copies the characters before the temporary path object is gone.
    static std::string saveFile(const std::string& name)
    {
        return KaGetBackupPath(KaString(("Profile1/" + name).c_str())).c_str();
    }
    static bool has(const std::string& name) { return std::filesystem::exists(saveFile(name)); }

    // A missing widget counts as not shown, so a false result alone does not prove that the widget
    // exists.
    bool shows(const char* name) const { return page.gui.layout(name) && page.gui.layout(name)->visible(); }
    void click(const char* name) { quietly([&] { page.gui.buttonLayout(name)->onValidatedSignal.call(); }); }

    // Declared before the page, which is constructed with a reference to it, so it also outlives
    // the page.
    RecordingContext context;
    EndPrologueMenu page{context};
};

TEST_F(EndPrologueMenuTest, ItComesUpBeneathThePlanksOfferingNewGameOrContinue)
{
    // The unsaved pass has to come first: save.xml is written in the second pass and nothing
    // removes it in between.
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        if (saved)
            katest::writeFile(saveFile("save.xml"), "<Score value=\"1\"/>");
        quietly([&] { page.enter(); });
        // The count is asserted because the next two lines index both children.
        ASSERT_EQ(context.orientation.childCount(), 2);
        EXPECT_EQ(context.orientation.child(0), page.gui.layout("endPrologueMenu"));
        EXPECT_EQ(context.orientation.child(1), &context.planks);
        EXPECT_EQ(shows("newGameButton"), !saved);
        EXPECT_EQ(shows("continueButton"), saved);
        // Only the avatar whose number equals the profile may show, here avatarButton1.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(shows(("avatarButton" + std::to_string(i)).c_str()), i == 1);
        EXPECT_TRUE(page.gui.buttonLayout("profilButton")->clickPassThrough);
        page.leave();
        EXPECT_FALSE(page.gui.loaded);
        // The page's widgets go at the end of the frame.
        KaObject::deletePendingObjects();
    }
}

TEST_F(EndPrologueMenuTest, TheTrophyComesWithThreeHundredPointsOverBothBestScores)
{
    struct Case
    {
        int best;
        int prologueBest;
        bool won;
    };
    // The two scores are added: 200 + 100 reaches 300 exactly, 199 + 100 stops one short at 299,
    // and 0 + 300 shows that the prologue's score can do it alone.
    const Case cases[] = {{200, 100, true}, {199, 100, false}, {0, 300, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        context.summaries[1].bestScore = c.best;
        context.summaries[1].prologueBestScore = c.prologueBest;
        // Without this, the releaseTrophies of the previous round would still be in the list
        // compared below.
        context.calls.clear();
        quietly([&] { page.enter(); });
        EXPECT_EQ(context.calls, c.won ? Calls{"winProfileTrophy I_trophy_001"} : Calls{});
        page.leave();
        EXPECT_EQ(context.calls.back(), "releaseTrophies");
    }
}

TEST_F(EndPrologueMenuTest, EachButtonClosesThePageAndLeadsOn)
{
    struct Case
    {
        const char* button;
        bool saved;
        bool starts;
        Calls calls;
        bool up;
    };
    // Every case starts with these two calls, whichever button is clicked; with() appends what is
    // particular to the button.
    const Calls close = {"captureScreen", "releaseTrophies"};
    auto with = [&close](Calls more) {
        Calls calls = close;
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    };
    const Case cases[] = {
        {"quitButton", false, true, with({"showMainMenu", "finishTransition"}), false},
        {"profilButton", false, true, with({"showProfilePage", "finishTransition"}), false},
        {"avatarButton", false, true, with({"showProfilePage", "finishTransition"}), false},
        // The main game keeps the prologue's medicine combinations.
        {"continueButton", true, true, with({"loadInGameGui 01", "load save.xml", "finishTransition"}), false},
        {"newGameButton", false, true, with({"loadInGameGui 01", "load save.xml", "finishTransition"}), false},
        {"restartButton", false, true, with({"loadInGameGui 10", "load prologue_save.xml", "finishTransition"}),
         false},
        // A game that cannot start brings the page back.
        {"restartButton", false, false,
         with({"loadInGameGui 10", "unloadInGameGui", "finishTransition"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // All five files are written anew for each case, since the previous click may have deleted
        // some. 29.xml and 30.xml lie on either side of the boundary: new game deletes up to 29
        // and leaves 30.
        for (const char* name : {"save.xml", "prologue_save.xml", "0.xml", "29.xml", "30.xml"})
            katest::writeFile(saveFile(name), "<Score value=\"1\"/>");
        // Whether save.xml exists decides between new game and continue, so it has to be settled
        // before enter.
        if (!c.saved)
            std::filesystem::remove(saveFile("save.xml"));
        // With false the game fails to start: the GUI loaded for it is unloaded again, no save is
        // loaded and the page is up afterwards.
        context.gameScreen = c.starts;
        quietly([&] { page.enter(); });
        // Entering may record calls of its own; only those caused by the click are compared.
        context.calls.clear();
        const std::string log = katest::capturedStdout([&] { page.gui.buttonLayout(c.button)->onValidatedSignal.call(); });
        EXPECT_EQ(context.calls, c.calls);
        EXPECT_EQ(page.gui.loaded, c.up);
        EXPECT_TRUE(context.cursor.visible());
        const std::string name = c.button;
        // New game takes the main game's saves; restart the prologue's.
        EXPECT_EQ(has("0.xml"), name != "newGameButton");
        EXPECT_EQ(has("29.xml"), name != "newGameButton");
        EXPECT_TRUE(has("30.xml"));
        EXPECT_EQ(has("save.xml"), c.saved);
        EXPECT_EQ(has("prologue_save.xml"), name != "restartButton");
        // New game hands on to the continue handler, which is why both cases expect the same
        // calls. The two names must follow each other directly in the log.
        if (name == "newGameButton") {
            EXPECT_NE(log.find("EndPrologueMenu::onNewGameButton\nEndPrologueMenu::onContinueButton\n"),
                      std::string::npos) << log;
        }
        // Only the failed start leaves the page up, and it must be left before the next case
        // enters it again.
        if (c.up)
            page.leave();
    }
}

} // namespace
