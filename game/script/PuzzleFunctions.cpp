#include "PuzzleFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleCadenas.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleCrochetage.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzlePasseur.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleSang.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTorche.h"
#include "puzzles/PuzzleTurner.h"

namespace {

// A puzzle that covers the panorama: once it is up the panorama stays
// frozen under it; one that could not open leaves the game as it was. The
// arguments go to its enter.
template <class P, class... Arguments>
void startCoveringPuzzle(P& puzzle, Arguments... arguments)
{
    puzzle.enter(arguments...);
    if (puzzle.isRunning())
        Application::instance()->gameWarp().inGame = false;
}

} // namespace

void PuzzleCadenasStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleCadenas>().enter();
}

int PuzzleCadenasStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleCadenasStart");
    if (!a.check({}))
        return a.raiseError();
    return a.call([] { PuzzleCadenasStart(); });
}

void PuzzleTorcheStart(bool torch)
{
    Application::instance()->gameWarp().puzzle<PuzzleTorche>().enter(torch);
}

int PuzzleTorcheStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleTorcheStart");
    if (!a.check({kOptionalBoolean}))
        return a.raiseError();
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
    const bool restart = a.toBoolean(1, false);
    return a.call([=] { PuzzleTorcheStop(restart); });
}

void PulverisateurStart()
{
    Application::instance()->gameWarp().puzzle<PuzzlePulverisateur>().enter();
}

int PulverisateurStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PulverisateurStart");
    if (!a.check({}))
        return a.raiseError();
    return a.call([] { PulverisateurStart(); });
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

void PuzzleColonneStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleColonne>().enter();
}

int PuzzleColonneStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleColonneStart", PuzzleColonneStart);
}

void PuzzleDataBaseStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleDataBase>().enter();
}

int PuzzleDataBaseStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDataBaseStart", PuzzleDataBaseStart);
}

void PuzzlePentacleStart()
{
    Application::instance()->gameWarp().puzzle<PuzzlePentacle>().enter();
}

int PuzzlePentacleStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePentacleStart", PuzzlePentacleStart);
}

void PuzzleSerrureCoffreStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleSerrureCoffre>().enter();
}

int PuzzleSerrureCoffreStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleSerrureCoffreStart", PuzzleSerrureCoffreStart);
}

void PuzzleEngrenageStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleEngrenage>());
}

int PuzzleEngrenageStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleEngrenageStart", PuzzleEngrenageStart);
}

void PuzzleCircuitStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleCircuit>());
}

int PuzzleCircuitStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleCircuitStart", PuzzleCircuitStart);
}

void PuzzlePorteStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzlePorte>());
}

int PuzzlePorteStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePorteStart", PuzzlePorteStart);
}

void PuzzlePorteAddStone()
{
    Application::instance()->gameWarp().puzzle<PuzzlePorte>().addStone();
}

int PuzzlePorteAddStoneBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePorteAddStone", PuzzlePorteAddStone);
}

void PuzzlePorteGetStone()
{
}

int PuzzlePorteGetStoneBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePorteGetStone", PuzzlePorteGetStone);
}

void PuzzleChambreForteStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleChambreForte>());
}

int PuzzleChambreForteStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleChambreForteStart", PuzzleChambreForteStart);
}

void PuzzleChambreForteAddMedal()
{
    Application::instance()->gameWarp().puzzle<PuzzleChambreForte>().addMedal();
}

int PuzzleChambreForteAddMedalBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleChambreForteAddMedal", PuzzleChambreForteAddMedal);
}

void PuzzleDiapoStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleDiapo>());
}

int PuzzleDiapoStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDiapoStart", PuzzleDiapoStart);
}

void PuzzleDiapoDigicodeVisited()
{
    Application::instance()->gameWarp().puzzle<PuzzleDiapo>().digicode = true;
}

int PuzzleDiapoDigicodeVisitedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDiapoDigicodeVisited", PuzzleDiapoDigicodeVisited);
}

void PuzzleBasReliefStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleBasRelief>());
}

int PuzzleBasReliefStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleBasReliefStart", PuzzleBasReliefStart);
}

void PuzzleMonteChargeStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleMonteCharge>().enter();
}

int PuzzleMonteChargeStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleMonteChargeStart", PuzzleMonteChargeStart);
}

void PuzzlePasseurStart()
{
    Application::instance()->gameWarp().puzzle<PuzzlePasseur>().enter();
}

int PuzzlePasseurStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePasseurStart", PuzzlePasseurStart);
}

void PuzzleCaisseStart(int variant)
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleCaisse>(), variant);
}

int PuzzleCaisseStartBinding(lua_State* state)
{
    ScriptArguments a(state, "PuzzleCaisseStart");
    if (!a.check({kOptionalNumber}))
        return a.raiseError();
    const int variant = a.toInt(1, 0);
    return a.call([=] { PuzzleCaisseStart(variant); });
}

void PuzzleGeigerStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleGeiger>().enter();
}

int PuzzleGeigerStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGeigerStart", PuzzleGeigerStart);
}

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
    Application::instance()->gameWarp().puzzle<PuzzleGeiger>().battery = true;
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

void PuzzleDallesStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleDalles>().enter();
}

int PuzzleDallesStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDallesStart", PuzzleDallesStart);
}

void PuzzleDallesOpened()
{
    Application::instance()->gameWarp().puzzle<PuzzleDalles>().gridOpened = true;
}

int PuzzleDallesOpenedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDallesOpened", PuzzleDallesOpened);
}

void PuzzleSangStart()
{
    // The board clears the in-game flag itself.
    Application::instance()->gameWarp().puzzle<PuzzleSang>().enter();
}

int PuzzleSangStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleSangStart", PuzzleSangStart);
}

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

void PuzzleBrasStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleBras>());
}

int PuzzleBrasStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleBrasStart", PuzzleBrasStart);
}

void PuzzleCrochetageStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleCrochetage>());
}

int PuzzleCrochetageStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleCrochetageStart", PuzzleCrochetageStart);
}

void PuzzleTimerSetDifficulty(int seconds)
{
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

void PuzzleTableEcouteStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleTableEcoute>());
}

int PuzzleTableEcouteStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleTableEcouteStart", PuzzleTableEcouteStart);
}

void PuzzleTurnerStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleTurner>());
}

int PuzzleTurnerStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleTurnerStart", PuzzleTurnerStart);
}

void PuzzleBibliothequeStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzle<PuzzleBibliotheque>());
}

int PuzzleBibliothequeStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleBibliothequeStart", PuzzleBibliothequeStart);
}

void BoussoleStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleBoussole>().enter();
}

int BoussoleStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "BoussoleStart", BoussoleStart);
}

void BoussoleStop()
{
    Application::instance()->gameWarp().puzzle<PuzzleBoussole>().stop();
}

int BoussoleStopBinding(lua_State* state)
{
    return noArgumentBinding(state, "BoussoleStop", BoussoleStop);
}

void PuzzlePhotoStart()
{
    Application::instance()->gameWarp().puzzle<PuzzlePhoto>().enter();
}

int PuzzlePhotoStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePhotoStart", PuzzlePhotoStart);
}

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
    const KaString name = a.toString(1);
    const KaString avatar = a.toString(2);
    const int callKind = a.toInt(3);
    const KaString clip = a.toString(4);
    const KaString frames = a.toString(5, "31-60:0-30");
    return a.call([&] { PushContact(name, avatar, callKind, clip, frames); });
}

int SetContactCalledBinding(lua_State* state)
{
    ScriptArguments a(state, "SetContactCalled");
    if (!a.check({kString, kOptionalBoolean, kOptionalBoolean}))
        return a.raiseError();
    const KaString name = a.toString(1);
    const bool called = a.toBoolean(2, true);
    const bool remember = a.toBoolean(3, false);
    return a.call([&] { SetContactCalled(name, called, remember); });
}

void PuzzleGueridonStart()
{
    Application::instance()->gameWarp().puzzle<PuzzleGueridon>().enter();
}

int PuzzleGueridonStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGueridonStart", PuzzleGueridonStart);
}

void PuzzlePistonsSangStart()
{
    Application::instance()->gameWarp().puzzle<PuzzlePistonsSang>().enter();
}

int PuzzlePistonsSangStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePistonsSangStart", PuzzlePistonsSangStart);
}
