// The controller's small services in a game on the demo's data: trophies
// and objectives with their notifications and sounds, the score's bounds,
// the document viewer's place, the ill fade's image, the inventory button,
// and the application's dialog lines and tutorial texts.
#include <algorithm>
#include <string>

#include "InGameHarness.h"
#include "core/LocFile.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

// Compared whole with each sound's resourcePath() in pickUpSounds(), so it has to match the path
// the game loads, letter for letter.
const char* const kPickUpSound = "Sounds/SFX/N_prendre.wav";

// Shared helpers for the tests below. They read and change the running game's own state (log,
// sound list, notification queue, text table) through the accessors of InGameTest, so a test that
// needs a known start clears that state itself.
class GameWarpServicesTest : public katest::InGameTest
{
protected:
    // What the log gained while f ran.
    template <class F>
    std::string logged(F f)
    {
        // Output still buffered from earlier steps must reach the log before its length is taken,
        // or it would be counted as written by f. The second flush does the same for what f itself
        // printed.
        std::fflush(stdout);
        const size_t before = game->log().size();
        f();
        std::fflush(stdout);
        return game->log().substr(before);
    }

    // Counts the entries in the manager's list that carry the pick-up sound's path. Other actions
    // may have left some there, so callers compare the count before and after instead of expecting
    // a fixed number.
    static int pickUpSounds()
    {
        int count = 0;
        const KaLinkedList<KaSFX*>& sounds = KaSoundManager::instance()->sounds();
        for (KaLinkedList<KaSFX*>::Iterator it = sounds.begin(); it != sounds.end(); ++it)
            if ((*it)->resourcePath() == kPickUpSound)
                ++count;
        return count;
    }

    // The notifications queued, as "id kind".
    static std::vector<std::string> notifications()
    {
        std::vector<std::string> queued;
        const KaArray<Notify::NotifyData>& queue = warp().notify.queue;
        for (unsigned int i = 0; i < queue.size(); ++i)
            queued.push_back(std::string(queue[i].id.c_str()) + " " + queue[i].kind.c_str());
        return queued;
    }

    // Appends without looking for an entry of the same name, so a test that may add a name twice
    // calls removeText() first.
    static void addText(const char* name, const char* text)
    {
        KaILocData entry;
        entry.name = name;
        entry.text = text;
        app().locFile().entries.pushBack(entry);
    }

    static void removeText(const char* name)
    {
        KaArray<KaILocData>& entries = app().locFile().entries;
        // Walking backwards lets every entry of that name go: a removal shifts only entries
        // already visited. The test happens before the decrement, so an empty table runs no pass
        // and the unsigned index does not wrap inside the loop. With three entries it visits 2, 1,
        // 0.
        for (unsigned int i = entries.size(); i-- > 0;)
            if (entries[i].name == name)
                entries.remove(i);
    }

    // Gives null when the named layout is not a KaLayout.
    static KaLayout* node(const char* name) { return dynamic_cast<KaLayout*>(warp().inGameGui.layout(name)); }
    // Turns a KaString into a std::string, so that the expectations compare contents and not
    // pointers, and print readable values on failure.
    static std::string text(const KaString& s) { return s.c_str(); }
};

TEST_F(GameWarpServicesTest, ATrophyWonTwiceIsAnnouncedOnceButSoundsEachTime)
{
    // Without their GUI the notifications only wait in the queue.
    warp().notify.unload();
    // Cleared after the unload, so that the queue holds just what the wins below add.
    warp().notify.queue.clear();
    const int before = pickUpSounds();
    // The third win repeats the first. It adds no notification, leaving two in the queue, but
    // plays a third sound and moves I_trophy_001 behind I_trophy_002 in the won list.
    warp().winTrophy("I_trophy_001");
    warp().winTrophy("I_trophy_002");
    warp().winTrophy("I_trophy_001");
    EXPECT_EQ(notifications(), (std::vector<std::string>{"I_trophy_001 trophy", "I_trophy_002 trophy"}));
    EXPECT_EQ(pickUpSounds() - before, 3);
    // Listed once, last won last.
    const KaArray<KaString>& won = warp().inventoryMenu.trophiesBrowser.mWonTrophies;
    ASSERT_EQ(won.size(), 2u);
    EXPECT_EQ(text(won[0]), "I_trophy_002");
    EXPECT_EQ(text(won[1]), "I_trophy_001");
}

TEST_F(GameWarpServicesTest, ObjectiveNotificationsNameTheirTextOnlyWhenTheTableHasIt)
{
    // A reference to the live tree, which is not reset between the two passes. The second pass
    // therefore finds its objective behind the first one's.
    const Objectif& root = warp().inventoryMenu.objectivesBrowser.root;
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        // Both names go first in each pass, so the second pass does not see the texts the first
        // one added.
        removeText("NotifyAddObjective");
        removeText("NotifyCompleteObjective");
        if (present) {
            addText("NotifyAddObjective", "New objective");
            addText("NotifyCompleteObjective", "Objective completed");
        }
        warp().notify.unload();
        warp().notify.queue.clear();
        // A different id per pass keeps the second objective from being mistaken for the one
        // already in the tree.
        const KaString id = present ? "door" : "key";
        warp().addObjective(id, "");
        // The second argument names the parent, so "lock" becomes the only child of this pass's
        // objective. Being added silently, it leaves just one add and one completion to expect in
        // the queue.
        warp().addObjectiveWithoutNotification("lock", id);
        // Completing the only child also completes the parent, yet a single completion
        // notification is expected for both. Completion shows in the tree as visible turning
        // false; the nodes stay in place.
        warp().completeObjective("lock", id);
        if (present) {
            EXPECT_EQ(notifications(), (std::vector<std::string>{"NotifyAddObjective diary",
                                                                 "NotifyCompleteObjective diary"}));
        } else {
            EXPECT_TRUE(notifications().empty());
        }
        // The tree changes either way: the last open sub-objective done
        // completes its objective.
        const Objectif* objective = root.children[root.children.size() - 1];
        EXPECT_EQ(text(objective->id), text(id));
        ASSERT_EQ(objective->children.size(), 1u);
        EXPECT_FALSE(objective->children[0]->visible);
        EXPECT_FALSE(objective->visible);
    }
    // One objective from each pass, both still listed though completed. The count also shows that
    // the tree had no objectives at the start.
    EXPECT_EQ(root.children.size(), 2u);
}

TEST_F(GameWarpServicesTest, TheScoreStaysWithinItsBoundsOnlyWhenPointsAreAdded)
{
    struct Case
    {
        int start;
        int delta;
        uint32_t after;
    };
    // The bounds are 0 and 999. 995 + 10 = 1005 is cut to 999, and 5 - 10 = -5 is raised to 0
    // without wrapping round. 1200 is above the limit before the addition, so adding 1 brings it
    // down to 999.
    const Case cases[] = {{995, 10, 999}, {5, -10, 0}, {998, 5, 999}, {3, -5, 0}, {1200, 1, 999}, {0, 0, 0},
                          {40, -1, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.delta);
        warp().setScore(c.start);
        // setScore() stores the value as given, even 1200; the bounds come in with addScore().
        EXPECT_EQ(warp().score, uint32_t(c.start));
        warp().addScore(c.delta);
        EXPECT_EQ(warp().score, c.after);
    }
    // The score is unsigned, so -1 is stored as 2^32 - 1 = 4294967295 and not raised to 0.
    warp().setScore(-1);
    EXPECT_EQ(warp().score, 4294967295u);
}

TEST_F(GameWarpServicesTest, TheDocumentViewerLiesInTheLayoutOfItsAccessAndTellsTheScript)
{
    // The callback appends each name to a global table, which keeps both the number of calls and
    // their order for the later chunk to read.
    ASSERT_TRUE(runLua("opened = {}\nfunction OnDocumentOpened(name) opened[#opened + 1] = name end"));
    warp().showDocument(true, "letter");
    EXPECT_EQ(warp().documentsViewer.parent(), node("documentViewerWithInventoryAccess"));
    EXPECT_TRUE(warp().documentsViewer.visible());
    // The same viewer is moved to the other layout, not duplicated: its parent changes and the
    // first layout is left with no children.
    warp().showDocument(false, "map");
    EXPECT_EQ(warp().documentsViewer.parent(), node("documentViewerWithoutInventoryAccess"));
    EXPECT_EQ(node("documentViewerWithInventoryAccess")->childCount(), 0);
    EXPECT_EQ(text(warp().documentsViewer.name), "map");
    // The table is joined into one global string, which the test can read back with toString().
    ASSERT_TRUE(runLua("openedList = table.concat(opened, ',')"));
    EXPECT_EQ(text(warp().scriptContext.global("openedList").toString()), "letter,map");
}

TEST_F(GameWarpServicesTest, TheIllFadeImageIsAnExistingFileOrTheScreensOwn)
{
    const std::string own = "2D/InGame/illFade.png";
    const std::string other = "2D/InGame/helpButton.png";
    EXPECT_EQ(text(warp().illFadeImageName), own);
    warp().setIllFadeSprite(other.c_str());
    EXPECT_EQ(text(warp().illFadeImageName), other);
    // A file that does not exist is ignored: the image set before stays, and the screen does not
    // fall back to its own.
    warp().setIllFadeSprite("2D/InGame/none.png");
    EXPECT_EQ(text(warp().illFadeImageName), other);
    warp().setIllFadeSprite("");
    EXPECT_EQ(text(warp().illFadeImageName), own);
}

TEST_F(GameWarpServicesTest, TheInventoryButtonShowsHidesLocksAndUnlocks)
{
    KaButtonLayout* button = warp().inGameGui.buttonLayout("inventoryButton");
    ASSERT_TRUE(button);
    // Lock and visibility are independent. The button is locked before it is hidden, to show that
    // making it visible again leaves it Disabled until the access is unlocked.
    warp().setInventoryAccessUnlocked(false);
    EXPECT_EQ(button->state(), KaButtonLayout::Disabled);
    warp().setInventoryButtonVisible(false);
    EXPECT_FALSE(button->visible());
    warp().setInventoryButtonVisible(true);
    EXPECT_TRUE(button->visible());
    EXPECT_EQ(button->state(), KaButtonLayout::Disabled);
    warp().setInventoryAccessUnlocked(true);
    EXPECT_EQ(button->state(), KaButtonLayout::Up);
}

TEST_F(GameWarpServicesTest, ADialogLineNeedsItsTextBeforeItClosesTheMenuBar)
{
    // The menu has to be open first, or the test could not tell a line that closes it from one
    // that leaves it alone.
    warp().inventoryMenu.open();
    // An id with no text is turned down before anything changes: the menu stays open, nothing is
    // logged as pushed, and neither a queued nor a current line appears.
    std::string log = logged([] { app().launchDialog("no.such.line", "v.ogg", 1, "", "", "", false); });
    EXPECT_TRUE(warp().inventoryMenu.isOpened());
    EXPECT_EQ(log.find("[Dialog2] pushDialog"), std::string::npos) << log;
    // Both terms are unsigned, so a sum of zero means that each is zero.
    EXPECT_EQ(warp().dialog.queue.size() + warp().dialog.current.id.length(), 0u);

    // The timing string holds two start-end ranges, kept as start and length: "3-7" gives
    // talkStart 3 and talkLength 7 - 3 = 4, and "8-10" gives idleStart 8 and idleLength 2. The
    // final true marks the line as forced, and the lock button is then visible.
    log = logged([] { app().launchDialog("demo.title", "none.ogg", 2, "", "", "3-7:8-10", true); });
    EXPECT_FALSE(warp().inventoryMenu.isOpened());
    EXPECT_NE(log.find("[Dialog2] pushDialog - id: demo.title\n"), std::string::npos) << log;
    // No line was running, so the new one is already the current line and is not looked for in the
    // queue.
    const Dialog2::DialogLine& line = warp().dialog.current;
    EXPECT_EQ(text(line.id), "demo.title");
    EXPECT_EQ(text(line.text), "KaGame");
    // A voice that does not exist is the silent one.
    EXPECT_EQ(text(line.voice), "Sounds/Dialogs/silence5s.ogg");
    EXPECT_EQ(line.character, 2);
    EXPECT_EQ(line.talkStart, 3);
    EXPECT_EQ(line.talkLength, 4);
    EXPECT_EQ(line.idleStart, 8);
    EXPECT_EQ(line.idleLength, 2);
    EXPECT_TRUE(line.forced);
    EXPECT_TRUE(warp().dialog.isLockButtonVisible());
}

TEST_F(GameWarpServicesTest, TutorialTextsJoinTheTextsTheTableHasAndTheScriptHearsTheirEnd)
{
    addText("t1", "first");
    addText("t2", "second");
    ASSERT_TRUE(runLua("ended = ''\nfunction OnWarpTutorialFinished(id) ended = ended .. id .. ';' end"));
    WarpTutorial& panel = warp().warpTutorial;

    struct Case
    {
        const char* ids;
        const char* shown; // null: nothing queued
    };
    // Ids are joined by "+", and those without a text are skipped together with their break, so
    // "nothing+t2" gives "second" with no "<br/>" in front. The order matters: the last case that
    // shows a text decides which id is reported at the end.
    const Case cases[] = {{"t1+t2", "first<br/>second"},
                          {"t1+nothing+t2", "first<br/>second"},
                          {"nothing+t2", "second"},
                          {"nothing+none", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        // Kept because a request with no known text must leave the running tutorial as it was, not
        // clear the panel.
        const std::string before = text(panel.currentTutorial.id);
        const std::string log = logged([&] { app().drawTutorialText(c.ids); });
        if (!c.shown) {
            EXPECT_EQ(log.find("[WarpTutorial] pushTutorial"), std::string::npos) << log;
            EXPECT_EQ(text(panel.currentTutorial.id), before);
            continue;
        }
        EXPECT_NE(log.find(std::string("[WarpTutorial] pushTutorial - id: ") + c.ids + "\n"), std::string::npos)
            << log;
        // The id stays as it was passed, including the parts that had no text.
        EXPECT_EQ(text(panel.currentTutorial.id), c.ids);
        EXPECT_EQ(text(panel.currentTutorial.text), c.shown);
        KaITextLayout* shown = panel.gui.loaded ? dynamic_cast<KaITextLayout*>(panel.gui.layout("text")) : nullptr;
        ASSERT_TRUE(shown);
        // The panel shows the words; the break is markup.
        std::string words = c.shown;
        // The joined texts here hold at most one break, so one erase of its five characters is
        // enough: "first<br/>second" becomes "firstsecond".
        const size_t br = words.find("<br/>");
        if (br != std::string::npos)
            words.erase(br, 5);
        std::string shownText = text(shown->text());
        // The layout's text can contain line breaks, so they are dropped before the comparison,
        // which then covers the words alone.
        shownText.erase(std::remove(shownText.begin(), shownText.end(), '\n'), shownText.end());
        EXPECT_EQ(shownText, words);
    }
    // Hiding the panel ends the text on it; a text replaced by the next
    // one ends with it, under the last id only.
    EXPECT_EQ(text(warp().scriptContext.global("ended").toString()), "");
    // Three texts were shown, but the script hears one end, "nothing+t2;". The id is the whole
    // request, not just the part that had a text.
    warp().warpTutorial.hideTutorial();
    EXPECT_EQ(text(warp().scriptContext.global("ended").toString()), "nothing+t2;");
}

} // namespace

namespace {

TEST_F(GameWarpServicesTest, TheMenuBarIsLockedWhileATutorialRunsAndTheCurrentObjectShowsOverTheWarp)
{
    KaButtonLayout* quit = warp().inventoryMenu.gui.buttonLayout("quitButton");
    KaButtonLayout* mainMenu = warp().inventoryMenu.gui.buttonLayout("mainMenuButton");
    ASSERT_TRUE(quit && mainMenu);
    warp().startTutorial("map");
    EXPECT_EQ(text(warp().currentTutorialId), "map");
    // Called directly, so the buttons' states are up to date when they are checked on the next
    // lines.
    warp().inventoryMenu.updateTutorialLocks();
    EXPECT_EQ(quit->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(mainMenu->state(), KaButtonLayout::Disabled);
    // This call unlocks both buttons by itself: they are Up again with no further
    // updateTutorialLocks().
    warp().startTutorial("");
    EXPECT_EQ(quit->state(), KaButtonLayout::Up);
    EXPECT_EQ(mainMenu->state(), KaButtonLayout::Up);

    KaSpriteLayout* object = warp().inGameGui.spriteLayout("currentObjectSprite");
    ASSERT_TRUE(object);
    warp().setCurrentObjectSprite("2D/InGame/helpButton.png");
    EXPECT_EQ(text(object->surface->path()), "2D/InGame/helpButton.png");
    // The path alone would only show that the name was stored; the texture shows that the surface
    // has an image to draw. Clearing the sprite takes the texture away again.
    EXPECT_TRUE(object->surface->tiledTexture());
    warp().setCurrentObjectSprite("");
    EXPECT_FALSE(object->surface->tiledTexture());
}

} // namespace
