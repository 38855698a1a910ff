#include "GameScriptApi.h"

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

namespace {

// Every row of the interface, in its order.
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
    {74, "PuzzleTableEcouteStart", PuzzleTableEcouteStartBinding},
    {75, "PuzzleTurnerStart", PuzzleTurnerStartBinding},
    {76, "AddToFirstAidKit", AddToFirstAidKitBinding},
    {77, "AddToFirstAidKitWithoutNotification", AddToFirstAidKitWithoutNotificationBinding},
    {78, "RemoveFromFirstAidKit", RemoveFromFirstAidKitBinding},
    {79, "FirstAidKitObjectCount", FirstAidKitObjectCountBinding},
    {80, "PuzzlePhotoStart", PuzzlePhotoStartBinding},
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
    {91, "PuzzleBibliothequeStart", PuzzleBibliothequeStartBinding},
    {92, "PuzzleEngrenageStart", PuzzleEngrenageStartBinding},
    {93, "PuzzleCircuitStart", PuzzleCircuitStartBinding},
    {94, "PuzzlePorteStart", PuzzlePorteStartBinding},
    {95, "PuzzlePorteAddStone", PuzzlePorteAddStoneBinding},
    {96, "PuzzlePorteGetStone", PuzzlePorteGetStoneBinding},
    {97, "PuzzleChambreForteStart", PuzzleChambreForteStartBinding},
    {98, "PuzzleChambreForteAddMedal", PuzzleChambreForteAddMedalBinding},
    {99, "PuzzleDiapoStart", PuzzleDiapoStartBinding},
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
    {114, "PuzzleSerrureCoffreStart", PuzzleSerrureCoffreStartBinding},
    {115, "LockClicks", LockClicksBinding},
    {116, "UnlockClicks", UnlockClicksBinding},
    {117, "PuzzleCaisseStart", PuzzleCaisseStartBinding},
    {118, "PuzzleCrochetageStart", PuzzleCrochetageStartBinding},
    {119, "PuzzleGueridonStart", PuzzleGueridonStartBinding},
    {120, "PuzzleKaragozStart", PuzzleKaragozStartBinding},
    {121, "PuzzleKaragozRepaired", PuzzleKaragozRepairedBinding},
    {122, "PuzzleBrasStart", PuzzleBrasStartBinding},
    {123, "PuzzleBasReliefStart", PuzzleBasReliefStartBinding},
    {124, "PulverisateurStart", PulverisateurStartBinding},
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
    {164, "BoussoleStart", BoussoleStartBinding},
    {165, "BoussoleStop", BoussoleStopBinding},
    {166, "PuzzleColonneStart", PuzzleColonneStartBinding},
    {167, "PuzzleDataBaseStart", PuzzleDataBaseStartBinding},
    {168, "PuzzlePentacleStart", PuzzlePentacleStartBinding},
    {169, "PuzzleSangStart", PuzzleSangStartBinding},
    {170, "PuzzleGeigerStart", PuzzleGeigerStartBinding},
    {171, "PuzzleGeigerAddAngleValue", PuzzleGeigerAddAngleValueBinding},
    {172, "PuzzleGeigerAddBattery", PuzzleGeigerAddBatteryBinding},
    {173, "PuzzleGeigerStop", PuzzleGeigerStopBinding},
    {174, "PuzzleDallesStart", PuzzleDallesStartBinding},
    {175, "PuzzleDallesOpened", PuzzleDallesOpenedBinding},
    {176, "PuzzleMonteChargeStart", PuzzleMonteChargeStartBinding},
    {177, "PuzzleCadenasStart", PuzzleCadenasStartBinding},
    {178, "PuzzlePistonsSangStart", PuzzlePistonsSangStartBinding},
    {179, "PuzzlePasseurStart", PuzzlePasseurStartBinding},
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
