/*
 * Builds the list of functions the scripts can call and registers it in a Lua state. The fixed
 * table is merged once with the start functions of the puzzle catalogue and sorted by position;
 * the result is kept for the rest of the program and shared by later registrations.
 * openGameScriptApi walks that list and sets one global per row, so order decides which of two
 * rows with the same name remains. installGameScriptApi must run before the engine builds a script
 * state, because it only hands over the opener and registers nothing itself.
 */
#include "GameScriptApi.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/KaLua.h"
#include "DialogFunctions.h"
#include "EffectFunctions.h"
#include "InventoryFunctions.h"
#include "JournalFunctions.h"
#include "ParticleFunctions.h"
#include "PuzzleFunctions.h"
#include "SceneFunctions.h"
#include "ScoreFunctions.h"
#include "ScriptArguments.h"
#include "SoundFunctions.h"
#include "SystemFunctions.h"
#include "TutorialFunctions.h"
#include "app/PuzzleCatalogue.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

// New rows go in at their position. The puzzles' start functions are not
// here: each entry of the catalogue that has one gives its row.
const GameScriptFunction kFunctions[] = {
    {1, "Selected", SelectedBinding},
    {2, "TestObjectLimit", TestObjectLimitBinding},
    {3, "ObjectCount", ObjectCountBinding},
    {4, "PrintDebugMessage", PrintDebugMessageBinding},
    {5, "SetCondition", SetConditionBinding},
    {6, "UnsetCondition", UnsetConditionBinding},
    {7, "TakeObject", TakeObjectBinding},
    {8, "PutObject", PutObjectBinding},
    {9, "RemoveObject", RemoveObjectBinding},
    {10, "StartAnimationPart", StartAnimationPartBinding},
    {11, "StartAnimation", StartAnimationBinding},
    {12, "AnimationSetToEnd", AnimationSetToEndBinding},
    {13, "AnimationSetToStart", AnimationSetToStartBinding},
    {14, "DrawText", DrawTextBinding},
    {15, "ForceDrawText", ForceDrawTextBinding},
    {16, "DrawInventoryText", DrawInventoryTextBinding},
    {17, "PlayTutorial", PlayTutorialBinding},
    {18, "DrawTutorialText", DrawTutorialTextBinding},
    {19, "HideTutorial", HideTutorialBinding},
    {20, "SetQCMText", SetQCMTextBinding},
    {21, "ChangeWarp", ChangeWarpBinding},
    {22, "AddToBag", AddToBagBinding},
    {23, "AddToBagWithoutNotification", AddToBagWithoutNotificationBinding},
    {24, "RemoveFromBag", RemoveFromBagBinding},
    {25, "RemoveFromBag", RemoveFromBagBinding2},
    {26, "SaveGame", SaveGameBinding},
    {27, "EnableSaves", EnableSavesBinding},
    {28, "SetMarker", SetMarkerBinding},
    {29, "LookAt", LookAtBinding},
    {30, "Wait", WaitBinding},
    {31, "StopWait", StopWaitBinding},
    {32, "PlaySound", PlaySoundBinding},
    {33, "StopSound", StopSoundBinding},
    {34, "PlayMusic", PlayMusicBinding},
    {35, "PlayMovie", PlayMovieBinding},
    {36, "SetFOV", SetFOVBinding},
    {37, "LoadSprite", LoadSpriteBinding},
    {38, "UnloadSprite", UnloadSpriteBinding},
    {39, "PushAnswer", PushAnswerBinding},
    {40, "FinishGame", FinishGameBinding},
    {41, "ShowDocument", ShowDocumentBinding},
    {42, "HideDocument", HideDocumentBinding},
    {43, "SetDocumentLayoutPosition", SetDocumentLayoutPositionBinding},
    {44, "SetDocumentLayoutVisible", SetDocumentLayoutVisibleBinding},
    {45, "SetDocumentLayoutEnable", SetDocumentLayoutEnableBinding},
    {46, "SetDocumentSpriteImage", SetDocumentSpriteImageBinding},
    {47, "SetDocumentSpritePlay", SetDocumentSpritePlayBinding},
    {48, "SetDocumentSpriteFade", SetDocumentSpriteFadeBinding},
    {49, "AddDocument", AddDocumentBinding},
    {50, "ClearImportantDocuments", ClearImportantDocumentsBinding},
    {51, "SetImportantDocument", SetImportantDocumentBinding},
    {52, "SetViewAngleXLimits", SetViewAngleXLimitsBinding},
    {53, "SetViewAngleYLimits", SetViewAngleYLimitsBinding},
    {54, "AddRandomSound", AddRandomSoundBinding},
    {55, "PlayRandomSound", PlayRandomSoundBinding},
    {56, "StopRandomSound", StopRandomSoundBinding},
    {57, "OpenURL", OpenURLBinding},
    {58, "AddDiaryPage", AddDiaryPageBinding},
    {59, "AddDiaryPageWithoutNotification", AddDiaryPageWithoutNotificationBinding},
    {60, "ShowDiaryPage", ShowDiaryPageBinding},
    {61, "SetDiaryPage", SetDiaryPageBinding},
    {62, "SetDiaryPageLayoutVisible", SetDiaryPageLayoutVisibleBinding},
    {63, "NotifyDiary", NotifyDiaryBinding},
    {64, "SetInventoryAvatar", SetInventoryAvatarBinding},
    {65, "PuzzleTimerSetDifficulty", PuzzleTimerSetDifficultyBinding},
    {66, "PuzzleTimerExit", PuzzleTimerExitBinding},
    {67, "SetDrunkFactor", SetDrunkFactorBinding},
    {68, "InitDialog", InitDialogBinding},
    {69, "HideDialog", HideDialogBinding},
    {70, "HideQuitDialog", HideQuitDialogBinding},
    {71, "PushAnswer", PushAnswerBinding2},
    {72, "SetAnswerCalled", SetAnswerCalledBinding},
    {73, "HideAnswers", HideAnswersBinding},
    {76, "AddToFirstAidKit", AddToFirstAidKitBinding},
    {77, "AddToFirstAidKitWithoutNotification", AddToFirstAidKitWithoutNotificationBinding},
    {78, "RemoveFromFirstAidKit", RemoveFromFirstAidKitBinding},
    {79, "FirstAidKitObjectCount", FirstAidKitObjectCountBinding},
    {81, "PuzzlePhotoQuit", PuzzlePhotoQuitBinding},
    {82, "AddObjective", AddObjectiveBinding},
    {83, "AddObjectiveWithoutNotification", AddObjectiveWithoutNotificationBinding},
    {84, "CompleteObjective", CompleteObjectiveBinding},
    {85, "InitCall", InitCallBinding},
    {86, "HideCall", HideCallBinding},
    {87, "PushContact", PushContactBinding},
    {88, "SetContactCalled", SetContactCalledBinding},
    {89, "FadeToBlack", FadeToBlackBinding},
    {90, "FadeFromBlack", FadeFromBlackBinding},
    {95, "PuzzlePorteAddStone", PuzzlePorteAddStoneBinding},
    {96, "PuzzlePorteGetStone", PuzzlePorteGetStoneBinding},
    {98, "PuzzleChambreForteAddMedal", PuzzleChambreForteAddMedalBinding},
    {100, "PuzzleDiapoDigicodeVisited", PuzzleDiapoDigicodeVisitedBinding},
    {101, "PuzzleTorcheStart", PuzzleTorcheStartBinding},
    {102, "PuzzleTorcheStop", PuzzleTorcheStopBinding},
    {103, "SetHiptPoints", SetHiptPointsBinding},
    {104, "GetHiptPoints", GetHiptPointsBinding},
    {105, "AddHiptPoints", AddHiptPointsBinding},
    {106, "GoodHealthCare", GoodHealthCareBinding},
    {107, "StartSickness", StartSicknessBinding},
    {108, "StopSickness", StopSicknessBinding},
    {109, "SetScore", SetScoreBinding},
    {110, "GetScore", GetScoreBinding},
    {111, "AddScore", AddScoreBinding},
    {112, "ShowMarkers", ShowMarkersBinding},
    {113, "HideMarkers", HideMarkersBinding},
    {115, "LockClicks", LockClicksBinding},
    {116, "UnlockClicks", UnlockClicksBinding},
    {117, "PuzzleCaisseStart", PuzzleCaisseStartBinding},
    {120, "PuzzleKaragozStart", PuzzleKaragozStartBinding},
    {121, "PuzzleKaragozRepaired", PuzzleKaragozRepairedBinding},
    {125, "PulverisateurStop", PulverisateurStopBinding},
    {126, "SetIllFactor", SetIllFactorBinding},
    {127, "SetIllFade", SetIllFadeBinding},
    {128, "SetIllFadeSprite", SetIllFadeSpriteBinding},
    {129, "UnselectObject", UnselectObjectBinding},
    {130, "WinTrophy", WinTrophyBinding},
    {131, "IsTrophyWon", IsTrophyWonBinding},
    {132, "IsPuzzleWon", IsPuzzleWonBinding},
    {133, "NbPuzzleTries", NbPuzzleTriesBinding},
    {134, "NbPuzzleWon", NbPuzzleWonBinding},
    {135, "NbPuzzleWonInTime", NbPuzzleWonInTimeBinding},
    {136, "IsPrologue", IsPrologueBinding},
    {137, "IsCasual", IsCasualBinding},
    {138, "SetInventoryButtonVisible", SetInventoryButtonVisibleBinding},
    {139, "GetPrologueSaveVariable", GetPrologueSaveVariableBinding},
    {140, "SetNbParticles", SetNbParticlesBinding},
    {141, "AddParticleEffect", AddParticleEffectBinding},
    {142, "AddParticleTrajectoryPoint", AddParticleTrajectoryPointBinding},
    {143, "AddParticleTrajectoryCircle", AddParticleTrajectoryCircleBinding},
    {144, "PlayParticleTrajectory", PlayParticleTrajectoryBinding},
    {145, "SetParticleEffectFixed", SetParticleEffectFixedBinding},
    {146, "SetParticleEffectCentered", SetParticleEffectCenteredBinding},
    {147, "AddParticleExplosionEffect", AddParticleExplosionEffectBinding},
    {148, "AddParticleEffectInWarp", AddParticleEffectInWarpBinding},
    {149, "AddParticleTrajectoryPointInWarp", AddParticleTrajectoryPointInWarpBinding},
    {150, "AddParticleTrajectoryCircleInWarp", AddParticleTrajectoryCircleInWarpBinding},
    {151, "AddParticleExplosionEffectInWarp", AddParticleExplosionEffectInWarpBinding},
    {152, "StartTutorial", StartTutorialBinding},
    {153, "StopTutorial", StopTutorialBinding},
    {154, "CurrentTutorial", CurrentTutorialBinding},
    {155, "SetInventoryTutorial", SetInventoryTutorialBinding},
    {156, "SetInventoryTutorialText", SetInventoryTutorialTextBinding},
    {157, "UnlockInventoryButton", UnlockInventoryButtonBinding},
    {158, "SetInventoryParticles", SetInventoryParticlesBinding},
    {159, "TestFileFlagSystemFlag", TestFileFlagSystemFlagBinding},
    {160, "IsContinueFromEndPrologue", IsContinueFromEndPrologueBinding},
    {161, "LockInventoryAccess", LockInventoryAccessBinding},
    {162, "UnlockInventoryAccess", UnlockInventoryAccessBinding},
    {163, "SkipWarp", SkipWarpBinding},
    {165, "BoussoleStop", BoussoleStopBinding},
    {171, "PuzzleGeigerAddAngleValue", PuzzleGeigerAddAngleValueBinding},
    {172, "PuzzleGeigerAddBattery", PuzzleGeigerAddBatteryBinding},
    {173, "PuzzleGeigerStop", PuzzleGeigerStopBinding},
    {175, "PuzzleDallesOpened", PuzzleDallesOpenedBinding},
};

// The rows above with the catalogue's start functions, by position.
std::vector<GameScriptFunction> allFunctions()
{
    // The fixed table is constant, so the merge works on a copy. Its rows name no entry and keep
    // the null default, which later marks them as plain functions.
    std::vector<GameScriptFunction> rows(std::begin(kFunctions), std::end(kFunctions));
    size_t count = 0;
    // The call fills in count as well as returning the array; with a count of 0 the loop adds
    // nothing and the fixed rows stand alone.
    const PuzzleEntry* const* entries = puzzleCatalogue(count);
    for (size_t i = 0; i < count; ++i) {
        const PuzzleEntry& entry = *entries[i];
        // A puzzle without a start function gives no row. Those with one all share
        // puzzleStartBinding, so the entry pointer stored in the row is what tells one puzzle from
        // another.
        if (entry.start != PuzzleEntry::NoStart)
            rows.push_back({entry.startPosition, entry.startName, puzzleStartBinding, &entry});
    }
    // Catalogue rows were appended at the end and have to move to their places: one with position
    // 74 lands between HideAnswers (73) and AddToFirstAidKit (76). The order matters for repeated
    // names: PushAnswer stands at 39 and 71, and the row at 71 has to be registered last to be the
    // one scripts reach.
    std::stable_sort(rows.begin(), rows.end(), [](const GameScriptFunction& a, const GameScriptFunction& b) {
        // Equal positions are not an error. The stable sort then keeps a fixed row ahead of a
        // catalogue row, and catalogue rows in catalogue order, so with equal names too the
        // outcome stays predictable.
        return a.position < b.position;
    });
    return rows;
}

} // namespace

// The caller gets a pointer into a shared list and must not free it. It stays valid until the
// program's static objects are destroyed, since the list is not changed after it is built.
const GameScriptFunction* gameScriptFunctions(size_t& count)
{
    // Built on the first call only; the catalogue is not read again, so an entry added to it after
    // that gets no function.
    static const std::vector<GameScriptFunction> rows = allFunctions();
    count = rows.size();
    return rows.data();
}

int openGameScriptApi(lua_State* state)
{
    // The user type of the engine's string, for the functions that take one.
    luaL_newmetatable(state, ScriptArguments::kConstKaString);
    // luaL_newmetatable pushes one table whether it creates it or finds the name already
    // registered, so opening the same state twice is harmless to the stack count.
    luaL_newmetatable(state, ScriptArguments::kKaString);
    // Both tables stay in the registry under their names; only the two stack references go.
    lua_pop(state, 2);
    // The global table is taken from the registry and stays on the stack during the loop, as the
    // target of each set.
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    size_t count = 0;
    const GameScriptFunction* rows = gameScriptFunctions(count);
    for (size_t i = 0; i < count; ++i) {
        const GameScriptFunction& f = rows[i];
        // Lua makes its own copy of the name. The key goes first because lua_rawset expects it
        // just below the value.
        lua_pushstring(state, f.name);
        // A start function of the catalogue finds its entry in its upvalue.
        if (f.entry) {
            // The pointer is stored as light userdata, which Lua neither copies nor frees, so the
            // catalogue entry has to outlive the script state. The cast only removes const,
            // because Lua takes a plain void pointer.
            lua_pushlightuserdata(state, const_cast<PuzzleEntry*>(f.entry));
            // This takes the pointer off the stack and leaves the closure in its place, so both
            // branches end with just the name and a function above the global table.
            lua_pushcclosure(state, f.binding, 1);
        } else {
            // Plain functions carry no upvalue; their bindings work from the call's arguments
            // alone.
            lua_pushcfunction(state, f.binding);
        }
        // With the value at -1 and the name at -2, the global table is at -3. The set removes name
        // and value, so the next round finds the table on top again. Being raw, it runs no
        // metamethod of the global table, and a repeated name simply overwrites the earlier
        // function.
        lua_rawset(state, -3);
    }
    // Removes the global table, which leaves the stack at the height it had on entry.
    lua_pop(state, 1);
    return 1;
}

// The engine core's name for the opener.
void luaopenGameScriptApi(lua_State* state)
{
    // The opener handed to the engine returns nothing, while openGameScriptApi returns an int as a
    // Lua C function does; this wrapper joins the two and drops the result.
    openGameScriptApi(state);
}

// Needs no Lua state and touches none: it only passes on a function pointer. Calling it again
// hands over the same opener.
void installGameScriptApi()
{
    KaLuaContext::setGameApiOpener(&luaopenGameScriptApi);
}
