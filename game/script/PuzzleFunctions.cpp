/*
 * Carries out what the warp scripts ask of the puzzles and of their countdown. A script call
 * enters a binding, which checks its Lua arguments, turns them into C++ values with their defaults
 * and then runs the matching free function; that function finds its puzzle in the game controller
 * and passes the request on. Most requests end in one call or one flag on the puzzle. The starts
 * of covering puzzles do more: they also clear the controller's inGame flag, once the puzzle
 * reports that it runs.
 */
#include "PuzzleFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"
#include "puzzlekit/PuzzleEntry.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTorche.h"

namespace {

// A puzzle that covers the panorama: once it is up the panorama stays
// frozen under it; one that could not open leaves the game as it was. The
// arguments go to its enter.
template <class P, class... Arguments>
void startCoveringPuzzle(P& puzzle, Arguments... arguments)
{
    // The running test has to come after enter, since it is the only sign read here that the
    // puzzle really opened. Clearing inGame without it would freeze the panorama with nothing on
    // top of it.
    puzzle.enter(arguments...);
    if (puzzle.isRunning())
        Application::instance()->gameWarp().inGame = false;
}

} // namespace

// No puzzle class is named here: the controller's table gives the screen that belongs to the
// entry, and the entry's own enter and isRunning work on that screen.
void startPuzzle(const PuzzleEntry& entry)
{
    GameWarp& warp = Application::instance()->gameWarp();
    // The looked-up pointer is dereferenced at once, so an entry must have its screen in the table
    // before a script can start it.
    KaLayout& screen = *warp.puzzleTable.screen(entry);
    entry.enter(screen);
    // An entry with another kind of start leaves inGame as it was, even when its puzzle runs.
    if (entry.start == PuzzleEntry::Covering && entry.isRunning(screen))
        warp.inGame = false;
}

int puzzleStartBinding(lua_State* state)
{
    // The closure must be registered with its PuzzleEntry as a userdata upvalue. lua_touserdata
    // gives null for a value that is no userdata, and the cast cannot tell one kind of userdata
    // from another.
    const PuzzleEntry& entry = *static_cast<const PuzzleEntry*>(lua_touserdata(state, lua_upvalueindex(1)));
    // One C function stands behind many script names, so the name for the argument check comes
    // from the entry and not from a literal.
    ScriptArguments a(state, entry.startName);
    if (!a.check({}))
        return a.raiseError();
    return a.call([&] { startPuzzle(entry); });
}

// Unlike the crate and the shadow theatre, this start does not go through startCoveringPuzzle, so
// inGame is not touched here.
void PuzzleTorcheStart(bool torch)
{
    Application::instance()->gameWarp().puzzle<PuzzleTorche>().enter(torch);
}

int PuzzleTorcheStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleTorcheStart");
    if (!a.check({kOptionalBoolean}))
        return a.raiseError();
    // A call without an argument counts as true and opens the torch picture.
    const bool torch = a.toBoolean(1, true);
    return a.call([=] { PuzzleTorcheStart(torch); });
}

void PuzzleTorcheStop(bool restart)
{
    PuzzleTorche& torch = Application::instance()->gameWarp().puzzle<PuzzleTorche>();
    if (restart)
        torch.restartStep();
    else
        torch.stop();
}

int PuzzleTorcheStopBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleTorcheStop");
    if (!a.check({kOptionalBoolean}))
        return a.raiseError();
    // The default is the closing: only a script that passes true gets the current step again.
    const bool restart = a.toBoolean(1, false);
    return a.call([=] { PuzzleTorcheStop(restart); });
}

void PulverisateurStop()
{
    Application::instance()->gameWarp().puzzle<PuzzlePulverisateur>().stop();
}

int PulverisateurStopBinding(lua_State* state)
{
    ScriptArguments a(state, "PulverisateurStop");
    if (!a.check({}))
        return a.raiseError();
    return a.call([] { PulverisateurStop(); });
}

void PuzzlePorteAddStone()
{
    Application::instance()->gameWarp().puzzle<PuzzlePorte>().addStone();
}

int PuzzlePorteAddStoneBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePorteAddStone", PuzzlePorteAddStone);
}

// The body is empty, yet the binding below still has something to run: a script that calls the
// name goes on, with no state changed.
void PuzzlePorteGetStone()
{
}

int PuzzlePorteGetStoneBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePorteGetStone", PuzzlePorteGetStone);
}

void PuzzleChambreForteAddMedal()
{
    Application::instance()->gameWarp().puzzle<PuzzleChambreForte>().addMedal();
}

int PuzzleChambreForteAddMedalBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleChambreForteAddMedal", PuzzleChambreForteAddMedal);
}

// Only a flag is set: the slide viewer is neither opened nor closed by this.
void PuzzleDiapoDigicodeVisited()
{
    Application::instance()->gameWarp().puzzle<PuzzleDiapo>().digicode = true;
}

int PuzzleDiapoDigicodeVisitedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDiapoDigicodeVisited", PuzzleDiapoDigicodeVisited);
}

// The variant travels through the template's argument pack to the puzzle's enter. Its range is not
// checked on the way.
void PuzzleCaisseStart(int variant)
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleCaisse>(), variant);
}

int PuzzleCaisseStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleCaisseStart");
    if (!a.check({kOptionalNumber}))
        return a.raiseError();
    // A script that names no variant gets variant 0.
    const int variant = a.toInt(1, 0);
    return a.call([=] { PuzzleCaisseStart(variant); });
}

// The key is 360 minus the script's angle, without bringing it into one turn: 90 is stored at 270,
// 0 at 360 and 400 at -40. The subtraction is done unsigned because a very negative angle would
// overflow a signed int, which is undefined; unsigned arithmetic wraps instead.
void PuzzleGeigerAddAngleValue(int angle, float value, bool clear)
{
    // The script turns the other way round: its angle A is read at -A.
    const int32_t key = int32_t(uint32_t(360) - uint32_t(angle));
    Application::instance()->gameWarp().puzzle<PuzzleGeiger>().addAngleValue(key, value, clear);
}

int PuzzleGeigerAddAngleValueBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleGeigerAddAngleValue");
    if (!a.check({kNumber, kNumber, kOptionalBoolean}))
        return a.raiseError();
    const int angle = a.toInt(1);
    const float value = a.toFloat(2);
    const bool clear = a.toBoolean(3, false);
    return a.call([=] { PuzzleGeigerAddAngleValue(angle, value, clear); });
}

void PuzzleGeigerAddBattery()
{
    Application::instance()->gameWarp().puzzle<PuzzleGeiger>().addBattery();
}

int PuzzleGeigerAddBatteryBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGeigerAddBattery", PuzzleGeigerAddBattery);
}

void PuzzleGeigerStop()
{
    Application::instance()->gameWarp().puzzle<PuzzleGeiger>().stop();
}

int PuzzleGeigerStopBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGeigerStop", PuzzleGeigerStop);
}

void PuzzleDallesOpened()
{
    Application::instance()->gameWarp().puzzle<PuzzleDalles>().gridOpened = true;
}

int PuzzleDallesOpenedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDallesOpened", PuzzleDallesOpened);
}

// The flag concerns this opening and goes to enter; PuzzleKaragozRepaired tells the puzzle of the
// repair without opening it.
void PuzzleKaragozStart(bool repaired)
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleKaragoz>(), repaired);
}

int PuzzleKaragozStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleKaragozStart");
    if (!a.check({kOptionalBoolean}))
        return a.raiseError();
    const bool repaired = a.toBoolean(1, false);
    return a.call([=] { PuzzleKaragozStart(repaired); });
}

void PuzzleKaragozRepaired()
{
    Application::instance()->gameWarp().puzzle<PuzzleKaragoz>().repaired();
}

int PuzzleKaragozRepairedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleKaragozRepaired", PuzzleKaragozRepaired);
}

void PuzzleTimerSetDifficulty(int seconds)
{
    // The seconds are passed on unchecked, so refusing a count below one is left to setDuration.
    Application::instance()->gameWarp().puzzleTimer.setDuration(seconds);
}

int PuzzleTimerSetDifficultyBinding(lua_State* state)
{
    return intBinding(state, "PuzzleTimerSetDifficulty", PuzzleTimerSetDifficulty);
}

void PuzzleTimerExit()
{
    Application::instance()->gameWarp().puzzleTimer.stop();
}

int PuzzleTimerExitBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleTimerExit", PuzzleTimerExit);
}

void BoussoleStop()
{
    Application::instance()->gameWarp().puzzle<PuzzleBoussole>().stop();
}

int BoussoleStopBinding(lua_State* state)
{
    return noArgumentBinding(state, "BoussoleStop", BoussoleStop);
}

// This is a request and not a stop: the flag is raised and the viewfinder stays up for now,
// whereas BoussoleStop calls its puzzle's stop at once.
void PuzzlePhotoQuit()
{
    Application::instance()->gameWarp().puzzle<PuzzlePhoto>().quitPending = true;
}

int PuzzlePhotoQuitBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePhotoQuit", PuzzlePhotoQuit);
}

void InitCall(bool showList)
{
    Application::instance()->gameWarp().puzzle<PuzzleTelephone>().initCall(showList);
}

void HideCall()
{
    Application::instance()->gameWarp().puzzle<PuzzleTelephone>().hideCall();
}

void PushContact(const KaString& name, const KaString& avatar, int callKind, const KaString& clip,
                 const KaString& frames)
{
    Application::instance()->gameWarp().puzzle<PuzzleTelephone>().pushContact(name, avatar, callKind, clip, frames);
}

void SetContactCalled(const KaString& name, bool called, bool remember)
{
    Application::instance()->gameWarp().puzzle<PuzzleTelephone>().setContactCalled(name, called, remember);
}

int InitCallBinding(lua_State* state)
{
    ScriptArguments a(state, "InitCall");
    if (!a.check({kOptionalBoolean}))
        return a.raiseError();
    const bool showList = a.toBoolean(1, true);
    return a.call([&] { InitCall(showList); });
}

int HideCallBinding(lua_State* state)
{
    ScriptArguments a(state, "HideCall");
    if (!a.check({}))
        return a.raiseError();
    return a.call([] { HideCall(); });
}

int PushContactBinding(lua_State* state)
{
    ScriptArguments a(state, "PushContact");
    if (!a.check({kString, kString, kNumber, kOptionalString, kOptionalString}))
        return a.raiseError();
    // The lambda below holds these strings by reference, so they have to live until call returns,
    // as locals of the binding do.
    const KaString name = a.toString(1);
    const KaString avatar = a.toString(2);
    const int callKind = a.toInt(3);
    const KaString clip = a.toString(4);
    // Two frame ranges with a colon between them, 31 to 60 and 0 to 30, handed on as text that
    // nothing here parses. Arguments are read by position, so a script that gives its own frames
    // must fill the clip's place as well.
    const KaString frames = a.toString(5, "31-60:0-30");
    return a.call([&] { PushContact(name, avatar, callKind, clip, frames); });
}

int SetContactCalledBinding(lua_State* state)
{
    ScriptArguments a(state, "SetContactCalled");
    if (!a.check({kString, kOptionalBoolean, kOptionalBoolean}))
        return a.raiseError();
    const KaString name = a.toString(1);
    // With a name alone, called is true and remember is false.
    const bool called = a.toBoolean(2, true);
    const bool remember = a.toBoolean(3, false);
    return a.call([&] { SetContactCalled(name, called, remember); });
}

