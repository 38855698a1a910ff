#include "PuzzleFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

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
    Application::instance()->gameWarp().puzzleCadenas.enter();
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
    Application::instance()->gameWarp().puzzleTorche.enter(torch);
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
    PuzzleTorche& torch = Application::instance()->gameWarp().puzzleTorche;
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
    Application::instance()->gameWarp().puzzlePulverisateur.enter();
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
    Application::instance()->gameWarp().puzzlePulverisateur.stop();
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
    Application::instance()->gameWarp().puzzleColonne.enter();
}

int PuzzleColonneStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleColonneStart", PuzzleColonneStart);
}

void PuzzleDataBaseStart()
{
    Application::instance()->gameWarp().puzzleDataBase.enter();
}

int PuzzleDataBaseStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDataBaseStart", PuzzleDataBaseStart);
}

void PuzzlePentacleStart()
{
    Application::instance()->gameWarp().puzzlePentacle.enter();
}

int PuzzlePentacleStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePentacleStart", PuzzlePentacleStart);
}

void PuzzleSerrureCoffreStart()
{
    Application::instance()->gameWarp().puzzleSerrureCoffre.enter();
}

int PuzzleSerrureCoffreStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleSerrureCoffreStart", PuzzleSerrureCoffreStart);
}

void PuzzleEngrenageStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleEngrenage);
}

int PuzzleEngrenageStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleEngrenageStart", PuzzleEngrenageStart);
}

void PuzzleCircuitStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleCircuit);
}

int PuzzleCircuitStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleCircuitStart", PuzzleCircuitStart);
}

void PuzzlePorteStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzlePorte);
}

int PuzzlePorteStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePorteStart", PuzzlePorteStart);
}

void PuzzlePorteAddStone()
{
    Application::instance()->gameWarp().puzzlePorte.addStone();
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
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleChambreForte);
}

int PuzzleChambreForteStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleChambreForteStart", PuzzleChambreForteStart);
}

void PuzzleChambreForteAddMedal()
{
    Application::instance()->gameWarp().puzzleChambreForte.addMedal();
}

int PuzzleChambreForteAddMedalBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleChambreForteAddMedal", PuzzleChambreForteAddMedal);
}

void PuzzleDiapoStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleDiapo);
}

int PuzzleDiapoStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDiapoStart", PuzzleDiapoStart);
}

void PuzzleDiapoDigicodeVisited()
{
    Application::instance()->gameWarp().puzzleDiapo.digicode = true;
}

int PuzzleDiapoDigicodeVisitedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDiapoDigicodeVisited", PuzzleDiapoDigicodeVisited);
}

void PuzzleBasReliefStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleBasRelief);
}

int PuzzleBasReliefStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleBasReliefStart", PuzzleBasReliefStart);
}

void PuzzleMonteChargeStart()
{
    Application::instance()->gameWarp().puzzleMonteCharge.enter();
}

int PuzzleMonteChargeStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleMonteChargeStart", PuzzleMonteChargeStart);
}

void PuzzlePasseurStart()
{
    Application::instance()->gameWarp().puzzlePasseur.enter();
}

int PuzzlePasseurStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePasseurStart", PuzzlePasseurStart);
}

void PuzzleCaisseStart(int variant)
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleCaisse, variant);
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
    Application::instance()->gameWarp().puzzleGeiger.enter();
}

int PuzzleGeigerStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGeigerStart", PuzzleGeigerStart);
}

void PuzzleGeigerAddAngleValue(int angle, float value, bool clear)
{
    // The script turns the other way round: its angle A is read at -A.
    const int32_t key = int32_t(uint32_t(360) - uint32_t(angle));
    Application::instance()->gameWarp().puzzleGeiger.addAngleValue(key, value, clear);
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
    Application::instance()->gameWarp().puzzleGeiger.battery = true;
}

int PuzzleGeigerAddBatteryBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGeigerAddBattery", PuzzleGeigerAddBattery);
}

void PuzzleGeigerStop()
{
    Application::instance()->gameWarp().puzzleGeiger.stop();
}

int PuzzleGeigerStopBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGeigerStop", PuzzleGeigerStop);
}

void PuzzleDallesStart()
{
    Application::instance()->gameWarp().puzzleDalles.enter();
}

int PuzzleDallesStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDallesStart", PuzzleDallesStart);
}

void PuzzleDallesOpened()
{
    Application::instance()->gameWarp().puzzleDalles.gridOpened = true;
}

int PuzzleDallesOpenedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleDallesOpened", PuzzleDallesOpened);
}

void PuzzleSangStart()
{
    // The board clears the in-game flag itself.
    Application::instance()->gameWarp().puzzleSang.enter();
}

int PuzzleSangStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleSangStart", PuzzleSangStart);
}

void PuzzleKaragozStart(bool repaired)
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleKaragoz, repaired);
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
    Application::instance()->gameWarp().puzzleKaragoz.repaired();
}

int PuzzleKaragozRepairedBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleKaragozRepaired", PuzzleKaragozRepaired);
}

void PuzzleBrasStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleBras);
}

int PuzzleBrasStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleBrasStart", PuzzleBrasStart);
}

void PuzzleCrochetageStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleCrochetage);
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
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleTableEcoute);
}

int PuzzleTableEcouteStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleTableEcouteStart", PuzzleTableEcouteStart);
}

void PuzzleTurnerStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleTurner);
}

int PuzzleTurnerStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleTurnerStart", PuzzleTurnerStart);
}

void PuzzleBibliothequeStart()
{
    startCoveringPuzzle(Application::instance()->gameWarp().puzzleBibliotheque);
}

int PuzzleBibliothequeStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleBibliothequeStart", PuzzleBibliothequeStart);
}

void BoussoleStart()
{
    Application::instance()->gameWarp().puzzleBoussole.enter();
}

int BoussoleStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "BoussoleStart", BoussoleStart);
}

void BoussoleStop()
{
    Application::instance()->gameWarp().puzzleBoussole.stop();
}

int BoussoleStopBinding(lua_State* state)
{
    return noArgumentBinding(state, "BoussoleStop", BoussoleStop);
}

void PuzzlePhotoStart()
{
    Application::instance()->gameWarp().puzzlePhoto.enter();
}

int PuzzlePhotoStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePhotoStart", PuzzlePhotoStart);
}

void PuzzlePhotoQuit()
{
    Application::instance()->gameWarp().puzzlePhoto.quitPending = true;
}

int PuzzlePhotoQuitBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePhotoQuit", PuzzlePhotoQuit);
}

void InitCall(bool showList)
{
    Application::instance()->gameWarp().puzzleTelephone.initCall(showList);
}

void HideCall()
{
    Application::instance()->gameWarp().puzzleTelephone.hideCall();
}

void PushContact(const KaString& name, const KaString& avatar, int callKind, const KaString& clip,
                 const KaString& frames)
{
    Application::instance()->gameWarp().puzzleTelephone.pushContact(name, avatar, callKind, clip, frames);
}

void SetContactCalled(const KaString& name, bool called, bool remember)
{
    Application::instance()->gameWarp().puzzleTelephone.setContactCalled(name, called, remember);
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
    Application::instance()->gameWarp().puzzleGueridon.enter();
}

int PuzzleGueridonStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzleGueridonStart", PuzzleGueridonStart);
}

void PuzzlePistonsSangStart()
{
    Application::instance()->gameWarp().puzzlePistonsSang.enter();
}

int PuzzlePistonsSangStartBinding(lua_State* state)
{
    return noArgumentBinding(state, "PuzzlePistonsSangStart", PuzzlePistonsSangStart);
}
