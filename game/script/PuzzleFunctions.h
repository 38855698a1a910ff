#pragma once
// The puzzle functions of the warp scripts, and their bindings: each start
// function opens its puzzle on the game controller; the countdown's two
// change its duration or stop it. Each free function
// reaches the game only through Application::instance.
#include <lua.hpp>

#include "foundation/KaString.h"

void PuzzleCadenasStart();
// The torch picture when torch is true, else the nightmare picture.
void PuzzleTorcheStart(bool torch);
// restart: the current step again, the mask up; else the sequence closes.
void PuzzleTorcheStop(bool restart);
void PulverisateurStart();
void PulverisateurStop();
void PuzzleColonneStart();
// Opens the safe's lock over the panorama, which stays drawn.
void PuzzleSerrureCoffreStart();
// Opens the crate in that variant; the panorama then stays frozen under
// it.
void PuzzleCaisseStart(int variant);
// Opens the floor slabs.
void PuzzleGeigerStart();
void PuzzleGeigerAddAngleValue(int angle, float value, bool clear);
void PuzzleGeigerAddBattery();
void PuzzleGeigerStop();
void PuzzleDallesStart();
// A grid of the floor opened: the floor's next start closes it.
void PuzzleDallesOpened();
// Opens the gear train; the panorama stays frozen under it.
void PuzzleEngrenageStart();
void PuzzleCircuitStart();
// Opens the wheel door with the bag at hand; the panorama then stays
// frozen under it.
void PuzzlePorteStart();
// One stone more in the door, up to three, whether it is up or not.
void PuzzlePorteAddStone();
// Asks nothing and answers nothing: the scripts read no count.
void PuzzlePorteGetStone();
// Opens the strong room with the bag at hand; the panorama then stays
// frozen under it.
void PuzzleChambreForteStart();
// The medal in the strong room's socket, whether it is up or not.
void PuzzleChambreForteAddMedal();
// Opens the slide viewer; the panorama then stays frozen under it.
void PuzzleDiapoStart();
// The player has seen the digicode: the slide viewer's victory says so.
void PuzzleDiapoDigicodeVisited();
// Opens the bas-relief; the panorama then stays frozen under it.
void PuzzleBasReliefStart();
// Opens the lock to pick; the panorama then stays frozen under it.
void PuzzleCrochetageStart();
// Opens the pedestal table; the panorama goes on behind it.
void PuzzleGueridonStart();
// Opens the pistons and blood; the panorama goes on behind them, without
// its markers.
void PuzzlePistonsSangStart();
// Opens the database terminal (which freezes the panorama itself).
void PuzzleDataBaseStart();
// Opens the pentacle (which freezes the panorama itself).
void PuzzlePentacleStart();
// Opens the painting; the panorama then stays frozen under it.
void PuzzleTurnerStart();
// Opens the listening table; the panorama then stays frozen under it.
void PuzzleTableEcouteStart();
// Opens the library document; the panorama then stays frozen under it.
void PuzzleBibliothequeStart();
// Opens the freight lift's machinery; the panorama then stays frozen
// under it.
void PuzzleMonteChargeStart();
void PuzzlePasseurStart();
// Opens the blood analysis board; the panorama then stays frozen under it.
void PuzzleSangStart();
// Opens the shadow theatre, the repaired machine when repaired is; the
// panorama then stays frozen under it.
void PuzzleKaragozStart(bool repaired);
// The machine's dervish is fixed from now on, open or not.
void PuzzleKaragozRepaired();
// Opens the painted arm; the panorama then stays frozen under it.
void PuzzleBrasStart();
// The countdown counts that many seconds from the next second on, when it
// runs; a count below one second is refused (logged).
void PuzzleTimerSetDifficulty(int seconds);
// The countdown stops and its overlay goes, without "PuzzleTimerEnd".
void PuzzleTimerExit();
// The compass opens (or, open, reads its north again), or closes.
void BoussoleStart();
void BoussoleStop();
// The viewfinder opens; the quit request closes it after its next shot.
void PuzzlePhotoStart();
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

int PuzzleCadenasStartBinding(lua_State* state);
int PuzzleColonneStartBinding(lua_State* state);
int PuzzleSerrureCoffreStartBinding(lua_State* state);
int PuzzleCaisseStartBinding(lua_State* state);
int PuzzleGeigerStartBinding(lua_State* state);
int PuzzleGeigerAddAngleValueBinding(lua_State* state);
int PuzzleGeigerAddBatteryBinding(lua_State* state);
int PuzzleGeigerStopBinding(lua_State* state);
int PuzzleDallesStartBinding(lua_State* state);
int PuzzleDallesOpenedBinding(lua_State* state);
int PuzzleEngrenageStartBinding(lua_State* state);
int PuzzleCircuitStartBinding(lua_State* state);
int PuzzlePorteStartBinding(lua_State* state);
int PuzzlePorteAddStoneBinding(lua_State* state);
int PuzzlePorteGetStoneBinding(lua_State* state);
int PuzzleChambreForteStartBinding(lua_State* state);
int PuzzleChambreForteAddMedalBinding(lua_State* state);
int PuzzleDiapoStartBinding(lua_State* state);
int PuzzleDiapoDigicodeVisitedBinding(lua_State* state);
int PuzzleBasReliefStartBinding(lua_State* state);
int PuzzleCrochetageStartBinding(lua_State* state);
int PuzzleGueridonStartBinding(lua_State* state);
int PuzzlePistonsSangStartBinding(lua_State* state);
int PuzzleDataBaseStartBinding(lua_State* state);
int PuzzlePentacleStartBinding(lua_State* state);
int PuzzleTurnerStartBinding(lua_State* state);
int PuzzleTableEcouteStartBinding(lua_State* state);
int PuzzleBibliothequeStartBinding(lua_State* state);
int PuzzleMonteChargeStartBinding(lua_State* state);
int PuzzlePasseurStartBinding(lua_State* state);
int PuzzleSangStartBinding(lua_State* state);
int PuzzleKaragozStartBinding(lua_State* state);
int PuzzleKaragozRepairedBinding(lua_State* state);
int PuzzleBrasStartBinding(lua_State* state);
int PuzzleTimerSetDifficultyBinding(lua_State* state);
int PuzzleTimerExitBinding(lua_State* state);
int PuzzleTorcheStartBinding(lua_State* state);
int PuzzleTorcheStopBinding(lua_State* state);
int PulverisateurStartBinding(lua_State* state);
int PulverisateurStopBinding(lua_State* state);
int BoussoleStartBinding(lua_State* state);
int BoussoleStopBinding(lua_State* state);
int PuzzlePhotoStartBinding(lua_State* state);
int PuzzlePhotoQuitBinding(lua_State* state);
int InitCallBinding(lua_State* state);
int HideCallBinding(lua_State* state);
int PushContactBinding(lua_State* state);
int SetContactCalledBinding(lua_State* state);
