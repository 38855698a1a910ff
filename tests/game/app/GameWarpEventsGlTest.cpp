// What the warp scripts hear of, on fixture warps in test time: the
// callbacks of the panorama, the dialogs and the effects, the named waits,
// the keys with their debug keys, Escape back to the main menu when nothing
// holds the screen, the contextual cursor, the bag, the sprite GUIs over the
// warp, and movies on the video screen.
#include <functional>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>

#include "PuzzleRowsFixture.h"
#include "WarpGameFixture.h"
#include "app/GameSound.h"
#include "base/ProgramObjects.h"
#include "foundation/KaObject.h"
#include "inventory/InventoryObject.h"
#include "katools/SoundWriter.h"
#include "katools/TheoraWriter.h"
#include "scene/KaCamera.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzlePorte.h"

namespace {

using katest::scriptNotes;
// Compared whole against the notes, so order and count matter as well as text. A list of two or
// more needs parentheses round it inside an EXPECT_EQ, because the preprocessor would split the
// macro's arguments at the comma in the braces.
typedef std::vector<std::string> Notes;

// The harness counts time in microseconds while the game's waits and looks take milliseconds, so
// 150 * kMs runs 150 ms of game time.
const int64_t kMs = 1000;

// The screens the events reach, beyond the warp tests' own data: a
// presenter and an answer popup with their lock buttons, the main menu, the
// video screen, a sprite GUI and the button sounds.
const char* const kDialogGui = "KaButtonLayout{name = \"dialogLockButton\", sizeType = Percent, size = {1, 1}}\n";
// The name matters: the Escape test fetches "lockButton" here and "dialogLockButton" in the
// dialog's GUI by name, and shows or hides them to hold and free the screen.
const char* const kQuestionsGui = "KaButtonLayout{name = \"lockButton\", sizeType = Percent, size = {1, 1}}\n";
const char* const kMainMenuGui = "KaLayout{name = \"menu\", sizeType = Percent, size = {1, 1}}\n";
const char* const kSpriteGui =
    "KaLayout{name = \"inGameSprite\", sizeType = Percent, size = {1, 1},\n"
    "    KaSpriteLayout{name = \"star\", sizeType = Percent, size = {0.1, 0.1}}}\n";
// The skip button is a Lua local because three places need the same layout: the background button
// has it as its last child, and both slides name it as their target. Each slide lasts 300 ms and
// moves only the vertical anchor, between 1 and 0.
const char* const kVideoPlayerGui =
    "local skip = KaButtonLayout{name = \"skipVideoButton\", sizeType = Percent, size = {0.2, 0.1},\n"
    "    positionType = Percent, position = {0.8, 0.2}, anchor = {0.5, 1}}\n"
    "KaButtonLayout{name = \"videoBackgroundButton\", sizeType = Percent, size = {1, 1},\n"
    "    KaSpriteLayout{name = \"background\", sizeType = Percent, size = {1, 1}},\n"
    "    KaSpriteLayout{name = \"video\", sizeType = Percent, size = {1, 1}},\n"
    "    KaLayout{name = \"subtitlesBackground\", sizeType = Percent, size = {0.8, 0.1}, visible = false},\n"
    "    skip}\n"
    "KaLayoutAnchorLinearAnimation{name = \"skipDown\", duration = 300, startValue = {0.5, 1},\n"
    "    endValue = {0.5, 0}, curve = {0, 1}, layout = skip}\n"
    "KaLayoutAnchorLinearAnimation{name = \"skipUp\", duration = 300, startValue = {0.5, 0},\n"
    "    endValue = {0.5, 1}, curve = {0, 1}, layout = skip}\n";

// These paths serve twice: SetUp writes a tone to each of them under the data folder, and the
// tests ask the harness whether the same path was started. A changed path here must still be the
// one the game plays.
const char* const kPickUpSound = "Sounds/SFX/N_prendre.wav";
const char* const kInventorySound = "Sounds/SFX/ChoixMenu.wav";
const char* const kHelpSound = "Sounds/SFX/Clic_prec-suiv.wav";

// Half a second of sound: 4000 samples at 8000 a second.
std::vector<uint8_t> shortTone()
{
    std::vector<int16_t> samples(4000, 0);
    // A square wave that changes sign after ten samples: 0 to 9 are -6000, 10 to 19 are 6000, and
    // so on. The period of 20 samples makes 400 Hz at this rate.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((i / 10) % 2 ? 6000 : -6000);
    return katools::pcmWave(1, 8000, samples);
}

// The last path each video signal carried.
struct VideoRecorder
{
    // Grows by one entry a call and is not cleared here, so a test can tell no signal, one signal
    // and a repeated one apart.
    std::vector<std::string> finished;
    // The text is copied into a std::string, so it stays readable in the test after the call has
    // returned and its parameter is gone.
    bool onFinished(KaString path)
    {
        finished.push_back(path.c_str());
        return false;
    }
};

// Adds GUIs, sounds and a clip to the warp tests' data and enters the game before each test. The
// tests then act through the harness, as keyboard and mouse would, or straight on the game's
// objects, and read the result from the script's notes, the log and the profile files.
class GameWarpEventsGlTest : public katest::WarpGameTest
{
protected:
    // The files are written ahead of the base class's SetUp and of startGame, so they are on disk
    // by the time either could look for them. That order has to stay when a file is added.
    void SetUp() override
    {
        folders.writeData("GUI/dialog.lua", kDialogGui);
        folders.writeData("GUI/questions.lua", kQuestionsGui);
        folders.writeData("GUI/MainMenu.lua", kMainMenuGui);
        folders.writeData("GUI/Star.lua", kSpriteGui);
        folders.writeData("VideoPlayer/VideoPlayer.lua", kVideoPlayerGui);
        for (const char* sound : {kPickUpSound, kInventorySound, kHelpSound})
            katest::writeFile(folders.data + "/" + sound, shortTone());
        katools::TheoraVideo clip;
        // At 25 frames a second the clip lasts 400 ms, so the movie test's run of 600 ms passes
        // its end.
        clip.frames = 10;
        katest::writeFile(folders.data + "/Videos/clip.ogv", katools::encodeTheora(clip));
        WarpGameTest::SetUp();
        // A failed ASSERT in the base class returns from that function alone, not from this one.
        // Without this check the game would be started on a fixture that is only half set up.
        if (HasFatalFailure())
            return;
        startGame();
        // Whatever the start itself noted is dropped, since the tests compare the complete list.
        scriptNotes().clear();
    }

    // A key as the window gets it from the keyboard, down then up, a frame
    // each.
    void typeKey(SDL_Keycode key) { harness->typeKey(key); }

    // Finds a wait by name in the game's own list and gives null when none has it. The timer stays
    // the game's: once it is stopped, the pointer is good for comparing addresses but must not be
    // followed after the next frame.
    GameWarp::WaitTimer* waitNamed(const char* name)
    {
        for (unsigned int i = 0; i < game().waits.size(); ++i)
            if (game().waits[i]->name == name)
                return game().waits[i];
        return nullptr;
    }

    // A sound effect of that file was started since the last frame.
    // A window point on the lamp, which lies behind the start's view,
    // beside its marker; the view turns to it. (-1, -1) when none is found.
    KaVector2s32 pointOnLamp()
    {
        game().globalWarp.putObject("lamp", true, 0);
        game().globalWarp.setMarker("lamp", 0, 0, true);
        KaMarker3* marker = game().globalWarp.markerByName("lamp");
        // The search keeps to one row of the window, at half its height, and varies only x and the
        // yaw.
        const KaVector3f32 size = KaMainWindow::instance()->size();
        const int y = int(size.y / 2);
        // Three directions are tried in turn. The look has no duration, and the frame after it
        // lets the new view take effect before anything is picked.
        for (float yaw : {180.0f, 90.0f, -90.0f}) {
            game().lookAt(yaw, 0.0f, 0);
            harness->step();
            // Goes across in steps of 8 pixels, leaving out x = 0. The mouse really moves to each
            // point because the picked object is read from the game afterwards; a point on the
            // marker's own button is passed over, as a press there would hit the button and not
            // the lamp.
            for (int x = 8; x < int(size.x); x += 8) {
                harness->moveMouse(x, y);
                const KaVector2s32 p(x, y);
                if (game().globalWarp.pickedObjectName() != "lamp" ||
                    (marker && marker->button && marker->button->isMouseIn(p)))
                    continue;
                // Held still, so that a press drags nothing.
                harness->run(100 * kMs);
                // The view stays turned to the lamp and the mouse stays on it, so a caller can
                // press at this point at once.
                return p;
            }
        }
        // Callers must check that x is not negative before they use the point.
        return KaVector2s32(-1, -1);
    }
};

// ------------------------------------------------------------- callbacks

TEST_F(GameWarpEventsGlTest, EachSourceRunsItsScriptFunctionWithItsArguments)
{
    // Each name becomes a script function that notes its own name followed by its argument, which
    // is where "OnAnswered a2" comes from. All seven are defined before the first signal, so one
    // that reached the wrong function would show up in the notes.
    defineCallbacks({"OnAnimationFinished", "OnAnswered", "OnDialogFinished", "OnWarpTutorialFinished",
                     "OnSkipWarp", "OnDrunkEffectFinished", "OnIllFadeFinished"});
    struct Case
    {
        // Sends the signal by hand, with no animation, dialog or movie having to run to its end.
        std::function<void()> emit;
        const char* note;
    };
    // The two effect rows differ from the others: there the signal's argument is itself the name
    // of the script function to run, and the function gets no argument, so the note is the bare
    // name.
    const Case cases[] = {
        {[&] { game().globalWarp.onAnimationFinished.call("lamp"); }, "OnAnimationFinished lamp"},
        {[&] { game().question.answered.call("a2"); }, "OnAnswered a2"},
        {[&] { game().dialog.dialogFinished.call("line7"); }, "OnDialogFinished line7"},
        {[&] { game().warpTutorial.onTutorialFinishedSignal.call("t1"); }, "OnWarpTutorialFinished t1"},
        {[&] { app().videoPlayer().onSkipWarpSignal.call(); }, "OnSkipWarp"},
        {[&] { game().warpEffect.onEffectFinishedSignal.call("OnDrunkEffectFinished"); }, "OnDrunkEffectFinished"},
        {[&] { game().warpEffect.onEffectFinishedSignal.call("OnIllFadeFinished"); }, "OnIllFadeFinished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Cleared for each row, so that the comparison below sees this signal's call and nothing
        // of the row before.
        scriptNotes().clear();
        c.emit();
        EXPECT_EQ(scriptNotes(), Notes{c.note});
    }

    // The field-of-view effect leaves the panorama at its present angle.
    defineCallbacks({"OnFovEffectFinished"});
    scriptNotes().clear();
    // Set by hand to stand for the angle an effect has reached. It is in degrees, while the camera
    // keeps radians: 30 degrees must come out as about 0.5236.
    game().warpEffect.fovValue = 30.0f;
    game().warpEffect.onEffectFinishedSignal.call("OnFovEffectFinished");
    EXPECT_EQ(scriptNotes(), Notes{"OnFovEffectFinished"});
    EXPECT_NEAR(game().globalWarp.currentWarp()->camera->fov, 30.0f * 3.1415927f / 180.0f, 1e-5f);

    // A scripted look that ends.
    defineCallbacks({"OnLookAtFinished"});
    scriptNotes().clear();
    // The look takes 200 ms. After 150 ms nothing may be noted yet; another 100 ms brings the
    // total to 250 ms, past the end, and the callback must have run exactly once.
    game().lookAt(90.0f, 10.0f, 200);
    ASSERT_TRUE(harness->run(150 * kMs));
    EXPECT_TRUE(scriptNotes().empty());
    ASSERT_TRUE(harness->run(100 * kMs));
    EXPECT_EQ(scriptNotes(), Notes{"OnLookAtFinished"});

    // Out of the game the controller hears nothing more.
    leaveGame();
    scriptNotes().clear();
    // The same seven signals are sent again. The objects that own them outlive the game, so the
    // calls themselves are still valid and only the script must stay silent.
    for (const Case& c : cases)
        c.emit();
    EXPECT_TRUE(scriptNotes().empty());
}

// Goes the whole way from a mouse press through picking to the script, where the test before it
// sends the signals directly.
TEST_F(GameWarpEventsGlTest, AnObjectHitIsRememberedAndReachesTheScript)
{
    defineCallbacks({"OnWarpObjectHit"});
    const KaVector2s32 lamp = pointOnLamp();
    ASSERT_GE(lamp.x, 0);
    // Emptied first, so the check at the end cannot pass on a name left by an earlier hit.
    lastHitObjectName = KaString();
    scriptNotes().clear();
    // Press and release share one point, so this counts as a click and not as dragging the view.
    harness->pressMouse(lamp.x, lamp.y);
    harness->releaseMouse(lamp.x, lamp.y);
    EXPECT_EQ(scriptNotes(), Notes{"OnWarpObjectHit lamp"});
    EXPECT_EQ(lastHitObjectName, "lamp");
}

// ------------------------------------------------------------------ waits

TEST_F(GameWarpEventsGlTest, AWaitStartedAgainFiresOnceAfterItsNewDelay)
{
    defineCallbacks({"OnWait", "OnWait2"});
    // Due at 1000 ms, but started again at 500 ms, which moves the due time to 1500 ms. The checks
    // below would catch both a wait that kept its first time and one that fired twice.
    game().wait(1000, "a");
    ASSERT_TRUE(harness->run(500 * kMs));
    game().wait(1000, "a");
    // The second start under the same name takes the place of the first and adds no entry.
    EXPECT_EQ(game().waits.size(), 1u);
    // Not at 1500 ms less a frame; by 1500 ms and a frame (a timer counts
    // from the first frame after its start).
    ASSERT_TRUE(harness->run(1000 * kMs - katest::GameHarness::kFrame));
    EXPECT_TRUE(scriptNotes().empty());
    ASSERT_TRUE(harness->run(2 * katest::GameHarness::kFrame));
    EXPECT_EQ(scriptNotes(), (Notes{"OnWait a", "OnWait2 a"}));
    EXPECT_EQ(game().waits.size(), 0u);
    // Runs well past any time at which a leftover timer could still fire; the two notes must
    // remain the only ones.
    ASSERT_TRUE(harness->run(2000 * kMs));
    EXPECT_EQ(scriptNotes().size(), 2u);
}

// One wait calls two script functions, OnWait and then OnWait2. Each row leaves out one of them
// and expects the other to run, so a failed first call must not keep the second from being made.
TEST_F(GameWarpEventsGlTest, BothWaitFunctionsAreCalledEvenWhenOneIsMissing)
{
    struct Case
    {
        std::vector<std::string> defined;
        Notes notes;
        const char* missing;
    };
    const Case cases[] = {{{"OnWait"}, {"OnWait b"}, "OnWait2"}, {{"OnWait2"}, {"OnWait2 b"}, "OnWait"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Lua globals last between rows, so both functions are removed before the row defines its
        // own. Otherwise the second row would still find OnWait from the first.
        ASSERT_TRUE(runLua("OnWait = nil OnWait2 = nil"));
        defineCallbacks(c.defined);
        scriptNotes().clear();
        const size_t before = harness->log().size();
        // A wait of 0 does not call the script from within wait(); it fires in the frame that
        // follows.
        game().wait(0, "b");
        ASSERT_TRUE(harness->step());
        EXPECT_EQ(scriptNotes(), c.notes);
        // The missing function leaves a trace in the log, and the row looks for that message with
        // the exact name in it.
        const std::string missing =
            std::string("[KaLuaThread::Execute] La fonction : \"") + c.missing + "\" n'existe pas.";
        EXPECT_NE(logSince(before).find(missing), std::string::npos) << logSince(before);
    }
}

TEST_F(GameWarpEventsGlTest, AStoppedWaitNeverFiresAndAnUnknownNameChangesNothing)
{
    defineCallbacks({"OnWait", "OnWait2"});
    game().wait(100, "a");
    game().wait(100, "b");
    game().stopWait("nothing");
    EXPECT_EQ(game().waits.size(), 2u);
    // Fetched before the stop, because afterwards the list no longer leads to it.
    GameWarp::WaitTimer* a = waitNamed("a");
    game().stopWait("a");
    ASSERT_EQ(game().waits.size(), 1u);
    EXPECT_EQ(game().waits[0]->name, "b");
    // Deleted after the frame.
    bool queued = false;
    // Compares addresses only and never reads through the pointer. It shows that stopping a wait
    // queues the timer for deletion and does not delete it on the spot.
    for (unsigned int i = 0; i < KaObject::pendingObjects().size(); ++i)
        queued = queued || KaObject::pendingObjects()[i] == a;
    EXPECT_TRUE(queued);
    // Three times the delay of either wait, so "a" would have been heard if stopping had only
    // taken it off the list.
    ASSERT_TRUE(harness->run(300 * kMs));
    EXPECT_EQ(scriptNotes(), (Notes{"OnWait b", "OnWait2 b"}));

    // Leaving the game deletes the waits left.
    game().wait(100, "c");
    // The wait "c" has not fired yet, so the empty list below is the work of leaving and not of
    // time passing.
    leaveGame();
    EXPECT_EQ(game().waits.size(), 0u);
}

// Reads the armed alarm directly, as the longest of these delays run to weeks.
TEST_F(GameWarpEventsGlTest, AWaitsDelayIsCountedInSixtyFourBitsAndNeverWraps)
{
    defineCallbacks({"OnWait"});
    struct Case
    {
        int milliseconds;
        // The expected alarm in microseconds. A negative delay is taken as an unsigned 32-bit
        // number of milliseconds: -1 becomes 4294967295 ms and -1000 becomes 4294966296 ms, each
        // then multiplied by 1000 in 64 bits.
        int64_t alarm;
    };
    // -1 is the longest wait; 4294968 ms is past what 32 bits of
    // microseconds hold and would fire at once if it wrapped.
    const Case cases[] = {{0, 0},
                          {1000, 1000000},
                          {4294967, 4294967000LL},
                          {4294968, 4294968000LL},
                          {-1, 4294967295000LL},
                          {-1000, 4294966296000LL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        // The same name is used for each row, so every start replaces the wait before it and
        // waitNamed finds the current one.
        game().wait(c.milliseconds, "w");
        ASSERT_NE(waitNamed("w"), nullptr);
        EXPECT_TRUE(waitNamed("w")->timer.alarmArmed);
        EXPECT_EQ(waitNamed("w")->timer.alarmTime, c.alarm);
    }
    scriptNotes().clear();
    // In 32 bits 4294968000 microseconds would wrap to 704, less than a millisecond, and the run
    // below would hear it. Neither wait may fire within the half second.
    game().wait(4294968, "long");
    game().wait(-1, "longest");
    ASSERT_TRUE(harness->run(500 * kMs));
    EXPECT_TRUE(scriptNotes().empty());
}

// ------------------------------------------------------------------- keys

TEST_F(GameWarpEventsGlTest, AKeyIsLoggedAndReachesTheScriptBeforeItsDebugKey)
{
    // The script's global is saved by the suspend that the key asks for.
    ASSERT_TRUE(runLua("function OnKeyPressed(k) Note('key ' .. k) pressedKey = k end"));
    defineCallbacks({"OnWait"});
    // Still pending when the game is suspended, so it can show whether game time goes on.
    game().wait(100, "w");
    const size_t before = harness->log().size();
    typeKey(SDLK_s);
    EXPECT_EQ(scriptNotes(), Notes{"key S"});
    const std::string log = logSince(before);
    // The code logged is that of the capital letter, 83 for S, although SDL's own value for the
    // key is 115.
    const size_t key = log.find("[GameWarp] onKeyPressed - 83 - S\n");
    const size_t suspend = log.find("SUSPEND\n");
    ASSERT_NE(key, std::string::npos) << log;
    ASSERT_NE(suspend, std::string::npos) << log;
    // The place in the log gives the order: the key is logged first, and the suspend it asks for
    // comes later.
    EXPECT_LT(key, suspend);
    // The global is assigned in OnKeyPressed, so finding it in the saved file proves that the
    // script ran before the suspend wrote the save.
    EXPECT_NE(readProfileFile("save.xml").find("<String name=\"pressedKey\" value=\"S\" />"), std::string::npos);
    EXPECT_TRUE(hasProfileFile("options.xml"));

    // Suspended, time stands still for the game; resumed, it goes on.
    ASSERT_TRUE(harness->run(500 * kMs));
    // Five times the wait's 100 ms has passed and OnWait is still not noted.
    EXPECT_EQ(scriptNotes(), Notes{"key S"});
    // Keys reach the script even while suspended, which is why "key R" is expected between "key S"
    // and the wait.
    typeKey(SDLK_r);
    EXPECT_NE(harness->log().find("RESUME\n"), std::string::npos);
    ASSERT_TRUE(harness->run(300 * kMs));
    EXPECT_EQ(scriptNotes(), (Notes{"key S", "key R", "OnWait w"}));
}

TEST_F(GameWarpEventsGlTest, TheDebugKeysDumpTheScreenAndTheAngles)
{
    // Gives the angle dump known numbers. It prints the yaw twice, as 150.00 with 30.00 in
    // brackets, where 150 is 180 - 30; the pitch appears once, as 5.00.
    game().lookAt(30.0f, 5.0f, 0);
    struct Case
    {
        SDL_Keycode key;
        const char* line;
    };
    // Each row looks for one telling line of its output and not the full dump. The tab in the
    // second row is the indent of a layout one level down in the tree. Q has only the ordinary key
    // line to show.
    const Case cases[] = {{SDLK_l, "[GameWarp] treeLayout - [ orientationLayout ] - Layout"},
                          {SDLK_v, "[GameWarp] treeLayout - \t[ inGame ] - Layout"},
                          {SDLK_w, "Z sorted, indented by parent number\n"},
                          {SDLK_x, "Z sorted, indented by parent number\n"},
                          {SDLK_a, "Warp angles: X = 150.00(30.00) / Y = 5.00\n"},
                          {SDLK_q, "[GameWarp] onKeyPressed - 81 - Q\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = harness->log().size();
        typeKey(c.key);
        EXPECT_NE(logSince(before).find(c.line), std::string::npos) << logSince(before);
    }
}

// Puts up one thing at a time that holds the screen, tries both keys against it, takes it down and
// checks that the screen is free again. The end of the test then shows what the two keys do when
// nothing holds them.
TEST_F(GameWarpEventsGlTest, EscapeAndTheBagKeyWaitUntilNothingHoldsTheScreen)
{
    defineCallbacks({"OnTutorialEvent"});
    // With a tutorial running, the bag's key is heard by the script.
    game().currentTutorialId = "intro";
    auto& warpFade = game().fadeColorAnim;
    auto& colourFade = app().fadeTransition().colorAnimation;
    // A hold and its exact undoing. release must leave nothing behind, as the next row starts from
    // a screen that is free.
    struct Condition
    {
        const char* name;
        std::function<void()> hold;
        std::function<void()> release;
    };
    // Used by the lambdas of the document row, which run only in the loop further down, after the
    // check that this is not null.
    KaLayout* withoutBag = dynamic_cast<KaLayout*>(game().inGameGui.layout("documentViewerWithoutInventoryAccess"));
    // A vector and not an array, because the puzzles' rows are added to it below.
    std::vector<Condition> conditions = {
        {"bag button disabled",
         [&] { game().inGameGui.buttonLayout("inventoryButton")->setState(KaButtonLayout::Disabled); },
         [&] { game().inGameGui.buttonLayout("inventoryButton")->setState(KaButtonLayout::Up); }},
        {"menu bar open", [&] { game().inventoryMenu.open(); }, [&] { game().inventoryMenu.close(); }},
        {"warp change fade", [&] { warpFade.play(); }, [&] { warpFade.stop(); }},
        {"colour fade", [&] { colourFade.play(); }, [&] { colourFade.stop(); }},
        {"scripted look", [&] { game().lookAt(90.0f, 0.0f, 60000); },
         [&] {
             game().lookAtYawAnimation.stop();
             game().lookAtPitchAnimation.stop();
         }},
        {"dialog", [&] { game().dialog.gui.buttonLayout("dialogLockButton")->setVisible(true); },
         [&] { game().dialog.gui.buttonLayout("dialogLockButton")->setVisible(false); }},
        {"answers", [&] { game().question.gui.buttonLayout("lockButton")->setVisible(true); },
         [&] { game().question.gui.buttonLayout("lockButton")->setVisible(false); }},
        {"movie sound",
         [&] {
             app().videoPlayer().soundTrack.load(KaPath("Sounds/hum.wav"));
             app().videoPlayer().soundTrack.play();
         },
         [&] { app().videoPlayer().soundTrack.stop(); }},
        {"document without the bag",
         [&] {
             game().documentsViewer.name = "letter";
             withoutBag->addChild(&game().documentsViewer);
         },
         [&] {
             withoutBag->removeChild(&game().documentsViewer);
             game().documentsViewer.name = KaString();
         }},
        {"clicks locked", [&] { game().setClicksLocked(true); }, [&] { game().setClicksLocked(false); }},
        {"countdown", [&] { game().puzzleTimer.running = 1; }, [&] { game().puzzleTimer.running = 0; }},
    };
    // Each puzzle that keeps both keys, its screen up without the time
    // records' overlay; the compass, a tool over the panorama, without its
    // own.
    size_t count = 0;
    const katest::PuzzleRow* rows = katest::puzzleRows(count);
    for (size_t i = 0; i < count; ++i) {
        const katest::PuzzleRow& row = rows[i];
        // The loop below expects both keys to be held, so a puzzle that leaves either of them free
        // has no place in it. The next test covers those.
        if (row.escapeFree || row.bagKeyFree)
            continue;
        KaLayout& screen = katest::screenOf(game(), row);
        // The lambdas outlive this pass of the loop. They refer to the table's row and to the
        // game's screen, not to anything that ends with the pass, so they can be called later.
        conditions.push_back({row.playerName, [&row, &screen] { row.putUp(screen, "Puzzles/Column.lua"); },
                              [&row, &screen] { row.takeDown(screen); }});
    }
    katest::writeFile(folders.data + "/Puzzles/Column.lua", "KaLayout{name = 'PuzzleColonne'}\n");
    // Both fades are made far longer than the frames a row takes, so neither can end by itself
    // while its row is being checked.
    warpFade.duration = 60000.0f;
    colourFade.duration = 60000.0f;
    ASSERT_NE(withoutBag, nullptr);
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        c.hold();
        ASSERT_TRUE(harness->step());
        EXPECT_FALSE(game().isScreenFree(false));
        scriptNotes().clear();
        // With a tutorial running, opening the bar would note "OnTutorialEvent Inventory-Enter";
        // an empty list therefore means that the key was ignored.
        typeKey(SDLK_i);
        // The bag's key did nothing.
        EXPECT_TRUE(scriptNotes().empty());
        typeKey(SDLK_ESCAPE);
        // Leaving for the main menu would have unloaded this GUI.
        EXPECT_TRUE(game().inGameGui.loaded);
        c.release();
        ASSERT_TRUE(harness->step());
        EXPECT_TRUE(game().isScreenFree(false));
    }
    // A document the bag stays open with holds nothing.
    game().documentsViewer.name = "letter";
    // The same viewer with the same document, under another parent: which layout it hangs in
    // decides whether it holds the screen.
    dynamic_cast<KaLayout*>(game().inGameGui.layout("documentViewerWithInventoryAccess"))
        ->addChild(&game().documentsViewer);
    EXPECT_TRUE(game().isScreenFree(false));

    // Free: the bag's key opens the bar, with its sound and the tutorial's
    // event.
    scriptNotes().clear();
    // Pressed and released in two steps, so that the bar, its sound and the note are looked at
    // right after the press, before the key comes up.
    harness->pressKey(SDLK_i);
    EXPECT_TRUE(game().inventoryMenu.isOpened());
    EXPECT_TRUE(harness->soundStarted(kInventorySound));
    EXPECT_EQ(scriptNotes(), Notes{"OnTutorialEvent Inventory-Enter"});
    harness->releaseKey(SDLK_i);
    // An open bar would hold Escape, as its row above shows.
    game().inventoryMenu.close();

    // And Escape saves, leaves the game and enters the main menu.
    typeKey(SDLK_ESCAPE);
    EXPECT_FALSE(game().inGameGui.loaded);
    EXPECT_FALSE(game().inGame);
    EXPECT_TRUE(app().mainMenu().gui.loaded);
    // The save names the warp the player stood in, which shows that it was written from the
    // running game.
    EXPECT_NE(readProfileFile("save.xml").find("\"3D/Hall.wp\""), std::string::npos);
}

// Takes each puzzle's two flags from the table of rows and checks them separately:
// isScreenFree(false) answers for Escape and isScreenFree(true) for the bag's key.
TEST_F(GameWarpEventsGlTest, EachPuzzleUpHoldsItsOwnKeys)
{
    // Each screen up without the time records' overlay, which holds both.
    size_t count = 0;
    const katest::PuzzleRow* rows = katest::puzzleRows(count);
    // Checked before the loop, so that a table that has fallen out of step with the catalogue
    // fails here and a puzzle is not passed over in silence.
    ASSERT_EQ(katest::puzzleRowsAgainstCatalogue(), "");
    katest::writeFile(folders.data + "/Puzzles/Column.lua", "KaLayout{name = 'PuzzleColonne'}\n");
    for (size_t i = 0; i < count; ++i) {
        const katest::PuzzleRow& row = rows[i];
        SCOPED_TRACE(row.playerName);
        KaLayout& screen = katest::screenOf(game(), row);
        ASSERT_TRUE(row.putUp(screen, "Puzzles/Column.lua"));
        EXPECT_EQ(game().isScreenFree(false), row.escapeFree);
        EXPECT_EQ(game().isScreenFree(true), row.bagKeyFree);
        // Taken down before the next row goes up; two puzzles up together would hide which of them
        // holds a key.
        row.takeDown(screen);
        EXPECT_TRUE(game().isScreenFree(false));
        EXPECT_TRUE(game().isScreenFree(true));
    }
}

TEST_F(GameWarpEventsGlTest, TheWheelDoorAndTheStrongRoomLeaveBothKeysEvenUnderTheTimeRecordsOverlay)
{
    katest::writeFile(folders.data + "/Puzzles/Column.lua", "KaLayout{name = 'PuzzleColonne'}\n");
    // Both puzzles go through the same steps: the overlay alone holds both keys, the puzzle's
    // loaded GUI frees them again, and a second puzzle that holds the screen takes them back.
    for (KaLuaGUI* withBag : {&game().puzzle<PuzzlePorte>().gui, &game().puzzle<PuzzleChambreForte>().gui}) {
        game().puzzleTimeHandler.overlayShown = true;
        EXPECT_FALSE(game().isScreenFree(false));
        EXPECT_FALSE(game().isScreenFree(true));
        ASSERT_TRUE(withBag->load("Puzzles/Column.lua"));
        EXPECT_TRUE(game().isScreenFree(false));
        EXPECT_TRUE(game().isScreenFree(true));
        // A puzzle that holds the screen still holds it beside it.
        ASSERT_TRUE(game().puzzle<PuzzleColonne>().gui.load("Puzzles/Column.lua"));
        EXPECT_FALSE(game().isScreenFree(false));
        EXPECT_FALSE(game().isScreenFree(true));
        game().puzzle<PuzzleColonne>().gui.unload();
        // With its GUI gone the puzzle no longer lifts the overlay's hold, although the overlay
        // itself has not changed in between.
        withBag->unload();
        EXPECT_FALSE(game().isScreenFree(true));
        // Reset for the second pass, which expects to begin with a free screen.
        game().puzzleTimeHandler.overlayShown = false;
        EXPECT_TRUE(game().isScreenFree(true));
    }
}

// ------------------------------------------------------ buttons and bag

TEST_F(GameWarpEventsGlTest, TheBagButtonOpensTheBarAndTellsARunningTutorial)
{
    defineCallbacks({"OnTutorialEvent"});
    struct Case
    {
        const char* tutorial;
        Notes notes;
    };
    // Without a tutorial id the bar opens just the same, with its sound, but no event goes to the
    // script.
    const Case cases[] = {{"", {}}, {"intro", {"OnTutorialEvent Inventory-Enter"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        game().currentTutorialId = c.tutorial;
        scriptNotes().clear();
        // Sent as the button itself would send it, so no mouse is needed and the result can be
        // read at once.
        game().inGameGui.buttonLayout("inventoryButton")->onValidatedSignal.call();
        EXPECT_EQ(scriptNotes(), c.notes);
        EXPECT_TRUE(harness->soundStarted(kInventorySound));
        EXPECT_TRUE(game().inventoryMenu.isOpened());
        // The game behind the bar stands still.
        EXPECT_FALSE(game().inGame);
        game().inventoryMenu.close();
        EXPECT_TRUE(game().inGame);
        // A frame between the rows, so that the second row's sound check does not find the sound
        // of the first.
        ASSERT_TRUE(harness->step());
    }
    game().inGameGui.buttonLayout("helpButton")->onValidatedSignal.call();
    EXPECT_TRUE(harness->soundStarted(kHelpSound));
}

TEST_F(GameWarpEventsGlTest, AnObjectPutInTheBagIsAnnouncedWithItsSound)
{
    // Without their GUI the notifications only wait in the queue.
    game().notify.unload();
    // One call does three things that are checked below: it puts the object in the bag, queues a
    // notification and starts the pick-up sound.
    game().addToBag("key");
    game().addToBag("lamp");
    // Both arrive in the stack slot, in that order.
    const KaArray<InventoryObject*> bag = game().inventoryMenu.inventory.bagObjects();
    // An ASSERT, since the lines below index the array and must not run on a shorter one.
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_EQ(bag[0]->id, "key");
    EXPECT_EQ(bag[1]->id, "lamp");
    EXPECT_EQ(bag[1]->slot, game().inventoryMenu.inventory.stackSlot);
    EXPECT_TRUE(bag[0]->contentId.isEmpty());
    ASSERT_EQ(game().notify.queue.size(), 2u);
    EXPECT_EQ(game().notify.queue[1].id, "lamp");
    EXPECT_EQ(game().notify.queue[1].kind, "inventory");
    EXPECT_EQ(game().notify.queue[1].area, "Right");
    EXPECT_TRUE(harness->soundStarted(kPickUpSound));

    // Each kind has its corner.
    struct Case
    {
        const char* kind;
        const char* area;
    };
    // Kinds are told apart by exact spelling: "trophy" goes to the left, while "Trophy" with a
    // capital matches none and gets an empty area.
    const Case cases[] = {{"firstAidKit", "Right"}, {"trophy", "Left"}, {"diary", "Left"},
                          {"score", "Score"},      {"Trophy", ""}};
    for (const Case& c : cases) {
        game().notify.push("x", c.kind);
        // A new notification joins at the end of the queue, behind the two from the bag, so the
        // last entry is the one just pushed.
        EXPECT_EQ(game().notify.queue[game().notify.queue.size() - 1].area, c.area) << c.kind;
    }

    // The bag is empty again in the next game.
    leaveGame();
    EXPECT_EQ(game().inventoryMenu.inventory.bagObjects().size(), 0u);
}

// The counterpart of the bag's test: when there is no slot, the refusal is logged and neither the
// notification nor the sound may follow.
TEST_F(GameWarpEventsGlTest, AMedicineTheKitRefusesIsNeitherAnnouncedNorHeard)
{
    // The fixture's kit has no slot at all: it takes nothing.
    const size_t before = harness->log().size();
    game().addToFirstAidKit("aspirin");
    // Searched from the length the log had before the call, so that an older message cannot
    // satisfy it.
    EXPECT_NE(harness->log().find("[FirstAidKit] no slot for the medicine \"aspirin\"", before), std::string::npos);
    EXPECT_EQ(game().inventoryMenu.firstAidKit.bagObjects().size(), 0u);
    EXPECT_EQ(game().notify.queue.size(), 0u);
    EXPECT_FALSE(game().notify.isShowing());
    EXPECT_FALSE(harness->soundStarted(kPickUpSound));
}

// --------------------------------------------------------------- the cursor

TEST_F(GameWarpEventsGlTest, OverAMarkedObjectTheCursorShowsItsMarker)
{
    const KaVector2s32 lamp = pointOnLamp();
    ASSERT_GE(lamp.x, 0);
    KaMarker3* marker = game().globalWarp.markerByName("lamp");
    ASSERT_NE(marker, nullptr);
    const KaString picture = marker->visualPath();
    ASSERT_FALSE(picture.isEmpty());
    // If the marker's picture were the plain arrow, the rows below could not tell whether the
    // cursor had changed.
    ASSERT_FALSE(picture == "2D/arrow6.png");

    struct Case
    {
        bool contextual;
        bool locked;
        bool marker;
    };
    // The marker shows with the option on and clicks free. Turning the option off or locking the
    // clicks is enough, each by itself, to keep the arrow.
    const Case cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contextual << c.locked);
        app().options().contextualCursor = c.contextual;
        game().setClicksLocked(c.locked);
        // Put back to the arrow for each row, so a marker left by the row before cannot pass for
        // this one's.
        game().cursorImageName = "2D/arrow6.png";
        // One pixel off and back again. The mouse may already be on the point, and a move to the
        // same place might change nothing.
        harness->moveMouse(lamp.x, lamp.y + 1);
        harness->moveMouse(lamp.x, lamp.y);
        EXPECT_EQ(game().cursorImageName, c.marker ? picture : KaString("2D/arrow6.png"));
        // The frame shows it.
        EXPECT_EQ(app().mouseCursor().surface->path(), game().cursorImageName);
    }

    // Left by Escape over the lamp: the menus get the arrow back.
    app().options().contextualCursor = true;
    game().setClicksLocked(false);
    harness->moveMouse(lamp.x, lamp.y + 1);
    harness->moveMouse(lamp.x, lamp.y);
    // Makes sure that the marker is on screen before Escape; otherwise the arrow at the end would
    // prove nothing.
    ASSERT_EQ(app().mouseCursor().surface->path(), picture);
    harness->typeKey(SDLK_ESCAPE);
    ASSERT_FALSE(game().inGameGui.loaded);
    EXPECT_EQ(app().mouseCursor().surface->path(), "2D/arrow6.png");
}

// ------------------------------------------------------------ sprite GUIs

TEST_F(GameWarpEventsGlTest, SpriteGuisLieOverTheWarpUntilTheirPathIsUnloaded)
{
    KaLayout* sprites = dynamic_cast<KaLayout*>(game().inGameGui.layout("inGameSprites"));
    ASSERT_NE(sprites, nullptr);
    // Three loads leave two entries: the same path may lie over the warp twice, while the game's
    // own GUI is refused as a sprite. That both entries are the star shows below, where unloading
    // its path empties the list.
    game().loadSprite("GUI/Star.lua");
    game().loadSprite("GUI/Star.lua");
    game().loadSprite("GUI/InGame.lua");
    EXPECT_EQ(game().inGameSprites.size(), 2u);
    EXPECT_EQ(sprites->childCount(), 2);
    game().unloadSprite("GUI/Star.lua");
    EXPECT_EQ(game().inGameSprites.size(), 0u);
    // The entries leave the list at once, but their layouts are only queued for deletion. Emptying
    // that queue here takes them out of the parent without waiting for a frame.
    KaObject::deletePendingObjects();
    EXPECT_EQ(sprites->childCount(), 0);

    game().loadSprite("GUI/Star.lua");
    leaveGame();
    EXPECT_EQ(game().inGameSprites.size(), 0u);
    // Outside the game a load is ignored, so no sprite is left over for the next start.
    game().loadSprite("GUI/Star.lua");
    EXPECT_EQ(game().inGameSprites.size(), 0u);
}

// ----------------------------------------------------------------- movies

TEST_F(GameWarpEventsGlTest, AMovieThatEndsGivesTheSoundsTheirVolumeAndTellsTheScript)
{
    defineCallbacks({"OnMovieFinished"});
    VideoPlayer& player = app().videoPlayer();
    VideoRecorder recorder;
    // The recorder lives on this function's stack and the player does not, so the test removes it
    // at the end with the same arguments.
    player.onVideoFinishedSignal.add(&recorder, &VideoRecorder::onFinished, 0.0f);
    // The hall plays the drip; the movie finds it silenced.
    game().playSound("Sounds/drip.wav", -1, 0.8f);
    GameSound* drip = nullptr;
    for (unsigned int i = 0; i < game().gameSounds.size(); ++i)
        if (game().gameSounds[i]->filePath() == "Sounds/drip.wav")
            drip = game().gameSounds[i];
    ASSERT_NE(drip, nullptr);
    // Silenced by hand, as a sound is found at a movie's start. The 0.8 expected at the end is the
    // volume given to playSound above, so it has to come from the sound's own memory of it.
    drip->volume(0.0f);

    player.playMovie("Videos/clip.ogv", "Sounds/bell.wav", "", "");
    ASSERT_TRUE(harness->step());
    EXPECT_TRUE(player.visible());
    EXPECT_TRUE(player.gui.spriteLayout("video")->visible());
    EXPECT_TRUE(player.isPlaying());
    // A playing movie holds Escape as well, like the other conditions of the Escape test.
    EXPECT_FALSE(game().isScreenFree(false));
    EXPECT_TRUE(scriptNotes().empty());

    // Ten frames at 25 a second.
    ASSERT_TRUE(harness->run(600 * kMs));
    EXPECT_EQ(scriptNotes(), Notes{"OnMovieFinished Videos/clip.ogv"});
    EXPECT_EQ(recorder.finished, std::vector<std::string>{"Videos/clip.ogv"});
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.visible());
    EXPECT_FLOAT_EQ(drip->currentVolume(), 0.8f);
    player.onVideoFinishedSignal.remove(&recorder, &VideoRecorder::onFinished, 0.0f);
}

// One button ends two different things. Skipping a movie calls OnMovieFinished with its path, and
// skipping a sequence shown over the warp calls OnSkipWarp without an argument.
TEST_F(GameWarpEventsGlTest, ASkippedMovieOrSequenceEndsThroughTheSkipButton)
{
    defineCallbacks({"OnMovieFinished", "OnSkipWarp"});
    VideoPlayer& player = app().videoPlayer();
    VideoRecorder recorder;
    player.onVideoFinishedSignal.add(&recorder, &VideoRecorder::onFinished, 0.0f);
    struct Case
    {
        bool movie;
        Notes notes;
    };
    const Case cases[] = {{true, {"OnMovieFinished Videos/clip.ogv"}}, {false, {"OnSkipWarp"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        scriptNotes().clear();
        if (c.movie)
            player.playMovie("Videos/clip.ogv", "Sounds/bell.wav", "", "");
        else
            player.showSkipWarp(true);
        ASSERT_TRUE(harness->step());
        // The background belongs to the movie; with showSkipWarp it must stay hidden.
        EXPECT_EQ(player.gui.spriteLayout("background")->visible(), c.movie);
        // A click on the screen slides the skip button in.
        EXPECT_FALSE(harness->shows("skipVideoButton"));
        // The first click only brings the button in and ends nothing, as the empty notes show. The
        // slide takes 300 ms, so after 100 ms the button is clicked while still on its way, and
        // must already react.
        ASSERT_TRUE(harness->click("videoBackgroundButton"));
        ASSERT_TRUE(harness->run(100 * kMs));
        EXPECT_TRUE(scriptNotes().empty());
        ASSERT_TRUE(harness->click("skipVideoButton"));
        EXPECT_EQ(scriptNotes(), c.notes);
        EXPECT_FALSE(player.visible());
        EXPECT_FALSE(player.isPlaying());
    }
    // Only a movie played to its end is finished.
    EXPECT_TRUE(recorder.finished.empty());
    player.onVideoFinishedSignal.remove(&recorder, &VideoRecorder::onFinished, 0.0f);
}

TEST_F(GameWarpEventsGlTest, ANewMovieEndsTheOneThatPlaysAndAClipThatCannotPlayEndsAtOnce)
{
    defineCallbacks({"OnMovieFinished"});
    VideoPlayer& player = app().videoPlayer();
    player.playMovie("Videos/clip.ogv", "Sounds/bell.wav", "", "");
    ASSERT_TRUE(harness->step());
    const size_t before = harness->log().size();
    // No frame passes between this call and the check, so both callbacks come from within
    // playMovie: first the end of the running clip, then that of the one that cannot be opened.
    player.playMovie("Videos/missing.ogv", "", "", "");
    EXPECT_EQ(scriptNotes(), (Notes{"OnMovieFinished Videos/clip.ogv", "OnMovieFinished Videos/missing.ogv"}));
    EXPECT_NE(logSince(before).find("[VideoPlayer] playMovie - can't play Videos/missing.ogv\n"), std::string::npos);
    EXPECT_FALSE(player.visible());
    EXPECT_FALSE(player.isPlaying());
    // A movie that failed to start must not go on holding the screen.
    EXPECT_TRUE(game().isScreenFree(false));

    // The program may end with a movie on screen.
    player.playMovie("Videos/clip.ogv", "Sounds/bell.wav", "", "");
    ASSERT_TRUE(harness->step());
    // The test ends here on purpose without stopping the clip, so the fixture is taken down while
    // it plays.
    EXPECT_TRUE(player.isPlaying());
}

} // namespace
