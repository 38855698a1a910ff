#include "GameScriptApi.h"

#include "core/KaLua.h"
#include "DialogFunctions.h"
#include "JournalFunctions.h"
#include "PuzzleFunctions.h"
#include "SceneFunctions.h"
#include "ScoreFunctions.h"
#include "ScriptArguments.h"
#include "SoundFunctions.h"
#include "SystemFunctions.h"
#include "TutorialFunctions.h"

namespace {

// New rows go in at their position.
const GameScriptFunction kFunctions[] = {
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
    {17, "PlayTutorial", PlayTutorialBinding},
    {18, "DrawTutorialText", DrawTutorialTextBinding},
    {19, "HideTutorial", HideTutorialBinding},
    {20, "SetQCMText", SetQCMTextBinding},
    {21, "ChangeWarp", ChangeWarpBinding},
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
    {65, "PuzzleTimerSetDifficulty", PuzzleTimerSetDifficultyBinding},
    {66, "PuzzleTimerExit", PuzzleTimerExitBinding},
    {68, "InitDialog", InitDialogBinding},
    {69, "HideDialog", HideDialogBinding},
    {70, "HideQuitDialog", HideQuitDialogBinding},
    {71, "PushAnswer", PushAnswerBinding2},
    {72, "SetAnswerCalled", SetAnswerCalledBinding},
    {73, "HideAnswers", HideAnswersBinding},
    {82, "AddObjective", AddObjectiveBinding},
    {83, "AddObjectiveWithoutNotification", AddObjectiveWithoutNotificationBinding},
    {84, "CompleteObjective", CompleteObjectiveBinding},
    {109, "SetScore", SetScoreBinding},
    {110, "GetScore", GetScoreBinding},
    {111, "AddScore", AddScoreBinding},
    {112, "ShowMarkers", ShowMarkersBinding},
    {113, "HideMarkers", HideMarkersBinding},
    {115, "LockClicks", LockClicksBinding},
    {116, "UnlockClicks", UnlockClicksBinding},
    {130, "WinTrophy", WinTrophyBinding},
    {131, "IsTrophyWon", IsTrophyWonBinding},
    {132, "IsPuzzleWon", IsPuzzleWonBinding},
    {133, "NbPuzzleTries", NbPuzzleTriesBinding},
    {134, "NbPuzzleWon", NbPuzzleWonBinding},
    {135, "NbPuzzleWonInTime", NbPuzzleWonInTimeBinding},
    {136, "IsPrologue", IsPrologueBinding},
    {137, "IsCasual", IsCasualBinding},
    {139, "GetPrologueSaveVariable", GetPrologueSaveVariableBinding},
    {152, "StartTutorial", StartTutorialBinding},
    {153, "StopTutorial", StopTutorialBinding},
    {154, "CurrentTutorial", CurrentTutorialBinding},
    {159, "TestFileFlagSystemFlag", TestFileFlagSystemFlagBinding},
    {160, "IsContinueFromEndPrologue", IsContinueFromEndPrologueBinding},
    {163, "SkipWarp", SkipWarpBinding},
    {166, "PuzzleColonneStart", PuzzleColonneStartBinding},
    {177, "PuzzleCadenasStart", PuzzleCadenasStartBinding},
};

} // namespace

const GameScriptFunction* gameScriptFunctions(size_t& count)
{
    count = sizeof kFunctions / sizeof kFunctions[0];
    return kFunctions;
}

int openGameScriptApi(lua_State* state)
{
    // The user type of the engine's string, for the functions that take one.
    luaL_newmetatable(state, ScriptArguments::kConstKaString);
    luaL_newmetatable(state, ScriptArguments::kKaString);
    lua_pop(state, 2);
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const GameScriptFunction& f : kFunctions) {
        lua_pushstring(state, f.name);
        lua_pushcfunction(state, f.binding);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
    return 1;
}

// The engine core's name for the opener.
void luaopenGameScriptApi(lua_State* state)
{
    openGameScriptApi(state);
}

void installGameScriptApi()
{
    KaLuaContext::setGameApiOpener(&luaopenGameScriptApi);
}
