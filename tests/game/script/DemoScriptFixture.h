#pragma once
// A new game on the demo data with the game's interface installed, and a
// way to run script code in it as the warp script's callbacks run: in a
// coroutine of the warp script state, a script error logged and the game
// going on.
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <SDL.h>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "KaTestSupport.h"
#include "KaTestText.h"
#include "PlayerGestures.h"
#include "ScreenReadable.h"
#include "app/Application.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"
#include "puzzlekit/Puzzle.h"
#include "script/GameScriptApi.h"
#include "ui/KaITextLayout.h"
#include "ui/KaMainWindow.h"
#include "warp/KaMarker3.h"

namespace katest {

class DemoScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installGameScriptApi();
        game.reset(new GameHarness(KA_DEMO_DIR, freshDir(testName())));
        writeFile(game->saveFolder() + "/options.xml", "<?xml version=\"1.0\" ?>\n<ActiveProfile value=\"1\" />\n");
        writeProfileFiles();
        ASSERT_TRUE(game->startNewGame());
        ASSERT_TRUE(warp().inGame);
    }

    void TearDown() override { game.reset(); }

    // Files of the active profile a test wants there before the game starts.
    virtual void writeProfileFiles() {}

    static Application& app() { return *Application::instance(); }
    static GameWarp& warp() { return app().gameWarp(); }
    static InventoryMenu& bar() { return warp().inventoryMenu; }
    static Inventory& bag() { return bar().inventory; }
    // The line the dialog box shows, as read; "(none)" without the box.
    static std::string dialogText()
    {
        KaITextLayout* box = warp().dialog.gui.loaded ? warp().dialog.gui.textLayout("text") : nullptr;
        return box ? katest::plainText(box->text().c_str()) : "(none)";
    }

    // A line said in the room, as a player without sound meets it: the
    // dialog box comes up with the text, which reads whole on the window;
    // then the line is heard out and the room takes clicks again.
    void hearLine(const std::string& text)
    {
        Dialog2& dialog = warp().dialog;
        ASSERT_TRUE(game->until([&] { return dialog.isLockButtonVisible() && dialog.isBoxUp(); }, 10000000)) << text;
        // The pointer, wherever the last click left it, out of the way.
        game->moveMouse(2, 2);
        ASSERT_TRUE(game->step());
        EXPECT_TRUE(game->shows("dialog")) << text;
        EXPECT_EQ(dialogText(), text);
        saveShot("line");
        EXPECT_TRUE(readsAndClicks([&](int x, int y) { return game->pixel(x, y); },
                                   dynamic_cast<KaLayout*>(dialog.gui.layout("text"))));
        ASSERT_TRUE(game->until([&] { return !dialog.isLockButtonVisible(); }, 30000000)) << text;
    }

    // $KA_SCREENSHOTS names a folder that gets the frame, to be looked at.
    void saveShot(const char* what)
    {
        static int shots = 0;
        if (const char* folder = std::getenv("KA_SCREENSHOTS")) {
            EXPECT_TRUE(game->saveFrame(std::string(folder) + "/" + testName() + "-" + what + "-" +
                                        std::to_string(++shots) + ".png"));
        }
    }

    // The objectives page's lines, a done one marked "-".
    static std::string objectives()
    {
        std::string out;
        const KaArray<ObjectifData> lines = warp().inventoryMenu.objectivesBrowser.root.collectLines(0);
        for (unsigned int i = 0; i < lines.size(); ++i)
            out += std::string(lines[i].visible ? "" : "-") + lines[i].id.c_str() + "\n";
        return out;
    }

    // The corner notification on screen, as read; "(none)" when none shows.
    static std::string notificationText()
    {
        const KaLuaGUI& gui = warp().notify.gui;
        for (const char* area : {"Left", "Right", "Score"}) {
            KaILayout* shown = gui.loaded ? gui.layout((std::string("notify") + area).c_str()) : nullptr;
            KaITextLayout* text = gui.loaded ? gui.textLayout((std::string("text") + area).c_str()) : nullptr;
            if (shown && shown->worldVisible() && text)
                return katest::plainText(text->text().c_str());
        }
        return "(none)";
    }
    // A corner notification with that text comes within the time (after
    // those queued before it), and reads whole on the window, over what
    // is on screen.
    void seeNotification(const std::string& text, int64_t within = 15000000)
    {
        ASSERT_TRUE(game->until([&] { return notificationText() == text; }, within))
            << text << " / shown: " << notificationText();
        // Faded in.
        ASSERT_TRUE(game->run(500000));
        EXPECT_EQ(notificationText(), text);
        saveShot("notification");
        for (const char* area : {"notifyLeft", "notifyRight", "notifyScore"}) {
            KaLayout* layout = dynamic_cast<KaLayout*>(warp().notify.gui.layout(area));
            if (layout && layout->worldVisible()) {
                EXPECT_TRUE(readsAndClicks([&](int x, int y) { return game->pixel(x, y); }, layout)) << area;
            }
        }
    }

    // The game again, in a wide window of the player's shape, 16:9 (the
    // profile's debug resolution, within what the offscreen display
    // offers), rather than the harness's own 4:3.
    void restartInPlayersWindow()
    {
        ASSERT_EQ(game->shutDown(), 0);
        const std::string options = game->saveFile("Profile1/options.xml");
        const std::string comment = "<!-- <DebugResolution x=\"1024\" y=\"768\"/> -->";
        const size_t at = options.find(comment);
        ASSERT_NE(at, std::string::npos) << options;
        katest::writeFile(game->saveFolder() + "/Profile1/options.xml",
                          options.substr(0, at) + "<DebugResolution x=\"1024\" y=\"576\" />" +
                              options.substr(at + comment.size()));
        ASSERT_TRUE(game->startNewGame());
        const KaVector3f32 window = KaMainWindow::instance()->size();
        ASSERT_EQ(int(window.x), 1024);
        ASSERT_EQ(int(window.y), 576);
    }

    // Runs the code; returns the log lines it wrote.
    std::string script(const std::string& code)
    {
        const size_t before = game->log().size();
        lua_State* state = warp().scriptContext.luaState();
        EXPECT_EQ(luaL_loadbuffer(state, code.data(), code.size(), "=step"), LUA_OK);
        lua_setglobal(state, "TestStep");
        warp().warpScript.execute("TestStep");
        const std::string log = game->log();
        return log.size() > before ? log.substr(before) : std::string();
    }
    // The same, for code that must run without a script error.
    void play(const std::string& code)
    {
        const std::string log = script(code);
        EXPECT_EQ(log.find("KaLuaThread::_resume"), std::string::npos) << code << "\n" << log;
    }
    // The error a failed argument test logs, as a step at line 1 raises it.
    static std::string argumentError(const char* function, int position, const char* given, const char* expected)
    {
        return std::string("step:1: error in function '") + function + "'.\n     argument #" +
               std::to_string(position) + " is '" + given + "'; '" + expected + "' expected.\n";
    }

    // The marker's button, the view turned as the player drags it to the
    // first side where it shows; then clicked.
    void clickMarker(const char* name)
    {
        for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
            warp().setPitch(0.0f);
            warp().setYaw(yaw);
            ASSERT_TRUE(game->step());
            KaMarker3* marker = warp().globalWarp.markerByName(name);
            if (!marker || !marker->button || !marker->button->worldVisible())
                continue;
            const KaVector2s32 at = game->centre(marker->button);
            const KaVector3f32 size = KaMainWindow::instance()->size();
            if (at.x > 0 && at.y > 0 && at.x < int(size.x) && at.y < int(size.y)) {
                ASSERT_TRUE(game->click(marker->button));
                return;
            }
        }
        // Off the middle of every side (a door near a corner): the view
        // dragged round to it.
        PlayerGestures turning(*game);
        if (turning.clickMarker(name))
            return;
        FAIL() << "no marker " << name << " on screen";
    }

    // A call that fails an argument test, and the error it raises.
    struct ArgumentErrorCase
    {
        const char* code;
        const char* function;
        int position;
        const char* given;
        // "(null)": the test that nothing follows the declared arguments.
        const char* expected;
    };
    // Each call logs its error through the Lua host.
    void expectArgumentErrors(std::initializer_list<ArgumentErrorCase> cases)
    {
        for (const ArgumentErrorCase& c : cases) {
            SCOPED_TRACE(c.code);
            const std::string log = script(c.code);
            EXPECT_NE(log.find("KaLuaThread::_resume: " + argumentError(c.function, c.position, c.given, c.expected)),
                      std::string::npos)
                << log;
        }
    }

    // A boolean global of the warp script that is true.
    bool global(const char* name)
    {
        bool value = false;
        return warp().scriptContext.getGlobalBool(name, value) && value;
    }

    // The element of that name in the saved game "0.xml", written now;
    // "(none)" without one.
    std::string savedElement(const std::string& name)
    {
        warp().saveAs("0.xml");
        const std::string save = game->saveFile("Profile1/0.xml");
        const size_t at = save.find("<" + name + " ");
        if (at == std::string::npos)
            return "(none)";
        // An empty element ends with its tag, another with its closing tag.
        const size_t tagEnd = save.find('>', at);
        if (tagEnd == std::string::npos)
            return save.substr(at);
        if (save[tagEnd - 1] == '/')
            return save.substr(at, tagEnd + 1 - at);
        const std::string closing = "</" + name + ">";
        const size_t close = save.find(closing, tagEnd);
        return save.substr(at, close == std::string::npos ? std::string::npos : close + closing.size() - at);
    }

    // The warp of that name entered and its fade over; with inGame, the
    // view back in play too.
    bool arrivedIn(const char* name, bool inGame = true)
    {
        return game->until(
            [&] {
                return warp().currentWarpName() == name && warp().fadeColorAnim.timer.stopped &&
                       (warp().inGame || !inGame);
            },
            60000000);
    }

    // A set-up, not a player's walk: the game moved to the room as a
    // script's ChangeWarp moves it, and the room's fade waited for.
    bool jumpTo(const std::string& room, bool inGame = true)
    {
        play("ChangeWarp('3D/" + room + ".wp')");
        return arrivedIn(("3D/" + room + ".wp").c_str(), inGame);
    }
    // Through the current room's door marker into the room of that name,
    // its fade over.
    bool walkInto(const std::string& room, bool inGame = true)
    {
        return clickDoor(("3D\\" + room).c_str()) && arrivedIn(("3D/" + room + ".wp").c_str(), inGame);
    }
    // The marker seen at some turn of the view.
    bool markerSeen(const char* name)
    {
        for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
            warp().setPitch(0.0f);
            warp().setYaw(yaw);
            if (!game->step())
                return false;
            KaMarker3* marker = warp().globalWarp.markerByName(name);
            if (marker && marker->button && marker->button->worldVisible())
                return true;
        }
        return false;
    }
    // The program quit by its window and started again at the main menu,
    // with the profile's save written meanwhile when one is given.
    void restartAtMainMenu(const std::string& save = std::string())
    {
        game->closeWindow();
        EXPECT_FALSE(game->step());
        ASSERT_EQ(game->shutDown(), 0);
        if (!save.empty())
            writeFile(game->saveFolder() + "/Profile1/save.xml", save);
        ASSERT_TRUE(game->startAtMainMenu());
    }

    // Where several of the bag's slots hold the object: the first or the
    // last of them.
    enum class Among { First, Last };
    // The bag's slot, on its page or its stack, holding an object of that
    // id; null when none does.
    static KaLayout* slotHolding(const std::string& id, Among among = Among::First)
    {
        KaArray<InventorySlot*> slots = bag().pageSlots();
        if (bag().stackSlot)
            slots.pushBack(bag().stackSlot);
        KaLayout* found = nullptr;
        for (unsigned int i = 0; i < slots.size(); ++i)
            for (unsigned int j = 0; j < slots[i]->objects.size(); ++j)
                if (slots[i]->objects[j]->effectiveId() == id.c_str()) {
                    if (among == Among::First)
                        return slots[i]->layout;
                    found = slots[i]->layout;
                }
        return found;
    }

    // Casual play, as the profile's options say: the skip button may show.
    void writeCasualOptions()
    {
        writeFile(game->saveFolder() + "/Profile1/options.xml", "<?xml version=\"1.0\" ?>\n<Difficulty value=\"0\" />\n");
    }

    // A puzzle whose skip button shows after 30 s skipped as a player does:
    // the button waited for, clicked, the question answered yes.
    bool skipPuzzle()
    {
        return game->run(31000000, 100000) && game->shows("skip") && game->run(600000) && game->click("skip") &&
               game->click("yes") && game->step();
    }

    std::unique_ptr<GameHarness> game;

private:
    // A door marker clicked, the view turned to it as clickMarker turns it.
    virtual bool clickDoor(const char* marker)
    {
        clickMarker(marker);
        return !HasFatalFailure();
    }
};

// The same game with a player's gestures at hand.
class DemoPlayerTest : public DemoScriptTest
{
protected:
    void SetUp() override
    {
        DemoScriptTest::SetUp();
        if (!HasFatalFailure())
            player.reset(new PlayerGestures(*game));
    }
    void TearDown() override
    {
        player.reset();
        DemoScriptTest::TearDown();
    }

    // The program quit, the save written, the program started again and
    // the game continued from the main menu into the room it names.
    void continueFrom(const std::string& save, const char* warpName)
    {
        ASSERT_NO_FATAL_FAILURE(restartAtMainMenu(save));
        ASSERT_TRUE(player->click("continueGameButton"));
        ASSERT_TRUE(arrivedIn(warpName));
    }

    // The thing's marker clicked: one of the object of that id in the bag.
    void pickUp(const char* marker, const char* id)
    {
        ASSERT_TRUE(player->clickMarker(marker));
        ASSERT_TRUE(game->step());
        ASSERT_EQ(bag().objectCount(id), 1);
    }
    // What a player clicks to open a puzzle: its marker, or the object
    // itself.
    enum class Through { Marker, Object };
    // The puzzle opened by a click: it runs and shows that widget.
    void openPuzzle(const Puzzle& puzzle, Through through, const char* name, const char* shown)
    {
        ASSERT_TRUE(through == Through::Marker ? player->clickMarker(name) : player->clickObject(name));
        ASSERT_TRUE(game->step());
        ASSERT_TRUE(puzzle.isRunning());
        ASSERT_TRUE(game->shows(shown));
    }

    // The bag opened from the bar, by its button or by its key; from
    // another page of the bar, the bar's bag button brings the bag's up.
    void openBag(bool byKey = false)
    {
        if (byKey)
            player->typeKey(SDLK_i);
        else
            ASSERT_TRUE(player->click("inventoryButton"));
        ASSERT_TRUE(bar().isOpened());
        if (!game->shows("inventory")) {
            ASSERT_TRUE(player->click(static_cast<KaLayout*>(bar().gui.buttonLayout("inventoryButton"))));
        }
    }
    // How the open bag is left: by the bar's own "quitButton", or by the
    // first one on screen.
    enum class LeaveBy { BarQuit, QuitShown };
    // The object taken in hand from the open bag, then the bag left.
    void takeFromOpenBag(const std::string& id, Among among, LeaveBy leave)
    {
        KaLayout* slot = slotHolding(id, among);
        ASSERT_NE(slot, nullptr) << id;
        ASSERT_TRUE(player->click(slot)) << id;
        ASSERT_EQ(std::string(bag().selectedObject().c_str()), id);
        if (leave == LeaveBy::BarQuit)
            ASSERT_TRUE(player->click(static_cast<KaLayout*>(bar().gui.buttonLayout("quitButton"))));
        else
            ASSERT_TRUE(player->click("quitButton"));
        ASSERT_FALSE(bar().isOpened());
    }
    // Through the bag: the object taken in hand, the bag left.
    void takeInHand(const std::string& id, Among among = Among::First, LeaveBy leave = LeaveBy::QuitShown)
    {
        ASSERT_NO_FATAL_FAILURE(openBag());
        ASSERT_NO_FATAL_FAILURE(takeFromOpenBag(id, among, leave));
    }

    std::unique_ptr<PlayerGestures> player;

private:
    // The player looks for the door and clicks it.
    bool clickDoor(const char* marker) override { return player->clickMarker(marker); }
};

} // namespace katest
