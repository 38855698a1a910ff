#pragma once
// The puzzle functions of the warp scripts, and their bindings: the start
// functions of the catalogue's entries share one binding; the starts with
// arguments of their own, the feeders and the stoppers are written here;
// the countdown's two change its duration or stop it. Each free function
// reaches the game only through Application::instance.
#include <lua.hpp>

#include "foundation/KaString.h"

struct PuzzleEntry;

// The start function of an entry of the catalogue: the puzzle opens, as
// its entry says (covering: once up, the panorama stays frozen under it).
void startPuzzle(const PuzzleEntry& entry);
// Its binding: no argument; the entry is the closure's first upvalue.
int puzzleStartBinding(lua_State* state);

// The torch picture when torch is true, else the nightmare picture.
void PuzzleTorcheStart(bool torch);
// restart: the current step again, the mask up; else the sequence closes.
void PuzzleTorcheStop(bool restart);
void PulverisateurStop();
// Opens the crate in that variant; the panorama then stays frozen under
// it.
void PuzzleCaisseStart(int variant);
void PuzzleGeigerAddAngleValue(int angle, float value, bool clear);
void PuzzleGeigerAddBattery();
void PuzzleGeigerStop();
// A grid of the floor opened: the floor's next start closes it.
void PuzzleDallesOpened();
// One stone more in the door, up to three, whether it is up or not.
void PuzzlePorteAddStone();
// Asks nothing and answers nothing: the scripts read no count.
void PuzzlePorteGetStone();
// The medal in the strong room's socket, whether it is up or not.
void PuzzleChambreForteAddMedal();
// The player has seen the digicode: the slide viewer's victory says so.
void PuzzleDiapoDigicodeVisited();
// Opens the shadow theatre, the repaired machine when repaired is; the
// panorama then stays frozen under it.
void PuzzleKaragozStart(bool repaired);
// The machine's dervish is fixed from now on, open or not.
void PuzzleKaragozRepaired();
// The countdown counts that many seconds from the next second on, when it
// runs; a count below one second is refused (logged).
void PuzzleTimerSetDifficulty(int seconds);
// The countdown stops and its overlay goes, without "PuzzleTimerEnd".
void PuzzleTimerExit();
// The compass closes.
void BoussoleStop();
// The viewfinder's quit request: it closes after its next shot.
void PuzzlePhotoQuit();
// The telephone: opened with its list and "quit" shown or hidden, its
// contacts pushed one by one (the frame ranges default to the talking
// clips' usual ones), a contact's called style and the saved called list,
// and closed.
void InitCall(bool showList);
void HideCall();
void PushContact(const KaString& name, const KaString& avatar, int callKind, const KaString& clip,
                 const KaString& frames);
void SetContactCalled(const KaString& name, bool called, bool remember);

int PuzzleCaisseStartBinding(lua_State* state);
int PuzzleGeigerAddAngleValueBinding(lua_State* state);
int PuzzleGeigerAddBatteryBinding(lua_State* state);
int PuzzleGeigerStopBinding(lua_State* state);
int PuzzleDallesOpenedBinding(lua_State* state);
int PuzzlePorteAddStoneBinding(lua_State* state);
int PuzzlePorteGetStoneBinding(lua_State* state);
int PuzzleChambreForteAddMedalBinding(lua_State* state);
int PuzzleDiapoDigicodeVisitedBinding(lua_State* state);
int PuzzleKaragozStartBinding(lua_State* state);
int PuzzleKaragozRepairedBinding(lua_State* state);
int PuzzleTimerSetDifficultyBinding(lua_State* state);
int PuzzleTimerExitBinding(lua_State* state);
int PuzzleTorcheStartBinding(lua_State* state);
int PuzzleTorcheStopBinding(lua_State* state);
int PulverisateurStopBinding(lua_State* state);
int BoussoleStopBinding(lua_State* state);
int PuzzlePhotoQuitBinding(lua_State* state);
int InitCallBinding(lua_State* state);
int HideCallBinding(lua_State* state);
int PushContactBinding(lua_State* state);
int SetContactCalledBinding(lua_State* state);
