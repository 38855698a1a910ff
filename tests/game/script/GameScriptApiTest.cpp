// The frame of the warp scripts' interface on a bare Lua state: the
// registration table, the argument tests with their exact errors, the
// conversions, and no C++ exception let through. Calls that fail a test
// never reach the game, so no game is needed here.
#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "core/KaLua.h"
#include "script/GameScriptApi.h"
#include "script/ScriptArguments.h"

namespace {

// Each test gets a Lua state of its own, opened before it and closed after it, so globals and
// bindings registered by one test do not reach the next.
class GameScriptApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        // The cases themselves need the standard libraries: print and io.stdout as arguments of a
        // wrong type, assert, tostring and table.concat to check results.
        luaL_openlibs(state);
    }
    void TearDown() override { lua_close(state); }

    // Runs the code as the chunk "case"; the error text, empty when none.
    std::string run(const std::string& code)
    {
        std::string error;
        // The equals sign makes Lua use the rest of the name as it stands, so messages begin with
        // "case:1:". A chunk that does not load and one that fails while running both leave one
        // message on the stack and take the same path.
        if (luaL_loadbuffer(state, code.data(), code.size(), "=case") != LUA_OK ||
            lua_pcall(state, 0, 0, 0) != LUA_OK) {
            // The text is null when the error value is neither a string nor a number. The
            // substitute keeps such a failure from looking like the empty string that means
            // success.
            const char* text = lua_tostring(state, -1);
            error = text ? text : "(no text)";
            // The message was copied first, since Lua may free its string once it is off the
            // stack. The pop leaves the stack as it was before the call; a successful run leaves
            // no results on it.
            lua_pop(state, 1);
        }
        return error;
    }

    lua_State* state = nullptr;
};

// The error of a failed argument test, as a script at line 1 of "case"
// sees it.
std::string argumentError(const char* function, int position, const char* given, const char* expected)
{
    // The prefix names the place of the call, so the code of a case has to stand on one line. For
    // SaveGame(true) the rest reads: error in function 'SaveGame', then on a new indented line
    // argument #1 is 'boolean'; 'string' expected, with a closing newline.
    return std::string("case:1: error in function '") + function + "'.\n     argument #" +
           std::to_string(position) + " is '" + given + "'; '" + expected + "' expected.\n";
}

TEST_F(GameScriptApiTest, TheRegistrationTableHoldsItsRowsInOrder)
{
    struct Row
    {
        int position;
        const char* name;
    };
    // The whole table in registration order: a function that is built
    // adds its row here at its position.
    const Row expected[] = {
        {1, "Selected"},
        {2, "TestObjectLimit"},
        {3, "ObjectCount"},
        {4, "PrintDebugMessage"},
        {5, "SetCondition"},
        {6, "UnsetCondition"},
        {7, "TakeObject"},
        {8, "PutObject"},
        {9, "RemoveObject"},
        {10, "StartAnimationPart"},
        {11, "StartAnimation"},
        {12, "AnimationSetToEnd"},
        {13, "AnimationSetToStart"},
        {14, "DrawText"},
        {15, "ForceDrawText"},
        {16, "DrawInventoryText"},
        {17, "PlayTutorial"},
        {18, "DrawTutorialText"},
        {19, "HideTutorial"},
        {20, "SetQCMText"},
        {21, "ChangeWarp"},
        {22, "AddToBag"},
        {23, "AddToBagWithoutNotification"},
        {24, "RemoveFromBag"},
        {25, "RemoveFromBag"},
        {26, "SaveGame"},
        {27, "EnableSaves"},
        {28, "SetMarker"},
        {29, "LookAt"},
        {30, "Wait"},
        {31, "StopWait"},
        {32, "PlaySound"},
        {33, "StopSound"},
        {34, "PlayMusic"},
        {35, "PlayMovie"},
        {36, "SetFOV"},
        {37, "LoadSprite"},
        {38, "UnloadSprite"},
        {39, "PushAnswer"},
        {40, "FinishGame"},
        {41, "ShowDocument"},
        {42, "HideDocument"},
        {43, "SetDocumentLayoutPosition"},
        {44, "SetDocumentLayoutVisible"},
        {45, "SetDocumentLayoutEnable"},
        {46, "SetDocumentSpriteImage"},
        {47, "SetDocumentSpritePlay"},
        {48, "SetDocumentSpriteFade"},
        {49, "AddDocument"},
        {50, "ClearImportantDocuments"},
        {51, "SetImportantDocument"},
        {52, "SetViewAngleXLimits"},
        {53, "SetViewAngleYLimits"},
        {54, "AddRandomSound"},
        {55, "PlayRandomSound"},
        {56, "StopRandomSound"},
        {57, "OpenURL"},
        {58, "AddDiaryPage"},
        {59, "AddDiaryPageWithoutNotification"},
        {60, "ShowDiaryPage"},
        {61, "SetDiaryPage"},
        {62, "SetDiaryPageLayoutVisible"},
        {63, "NotifyDiary"},
        {64, "SetInventoryAvatar"},
        {65, "PuzzleTimerSetDifficulty"},
        {66, "PuzzleTimerExit"},
        {67, "SetDrunkFactor"},
        {68, "InitDialog"},
        {69, "HideDialog"},
        {70, "HideQuitDialog"},
        {71, "PushAnswer"},
        {72, "SetAnswerCalled"},
        {73, "HideAnswers"},
        {74, "PuzzleTableEcouteStart"},
        {75, "PuzzleTurnerStart"},
        {76, "AddToFirstAidKit"},
        {77, "AddToFirstAidKitWithoutNotification"},
        {78, "RemoveFromFirstAidKit"},
        {79, "FirstAidKitObjectCount"},
        {80, "PuzzlePhotoStart"},
        {81, "PuzzlePhotoQuit"},
        {82, "AddObjective"},
        {83, "AddObjectiveWithoutNotification"},
        {84, "CompleteObjective"},
        {85, "InitCall"},
        {86, "HideCall"},
        {87, "PushContact"},
        {88, "SetContactCalled"},
        {89, "FadeToBlack"},
        {90, "FadeFromBlack"},
        {91, "PuzzleBibliothequeStart"},
        {92, "PuzzleEngrenageStart"},
        {93, "PuzzleCircuitStart"},
        {94, "PuzzlePorteStart"},
        {95, "PuzzlePorteAddStone"},
        {96, "PuzzlePorteGetStone"},
        {97, "PuzzleChambreForteStart"},
        {98, "PuzzleChambreForteAddMedal"},
        {99, "PuzzleDiapoStart"},
        {100, "PuzzleDiapoDigicodeVisited"},
        {101, "PuzzleTorcheStart"},
        {102, "PuzzleTorcheStop"},
        {103, "SetHiptPoints"},
        {104, "GetHiptPoints"},
        {105, "AddHiptPoints"},
        {106, "GoodHealthCare"},
        {107, "StartSickness"},
        {108, "StopSickness"},
        {109, "SetScore"},
        {110, "GetScore"},
        {111, "AddScore"},
        {112, "ShowMarkers"},
        {113, "HideMarkers"},
        {114, "PuzzleSerrureCoffreStart"},
        {115, "LockClicks"},
        {116, "UnlockClicks"},
        {117, "PuzzleCaisseStart"},
        {118, "PuzzleCrochetageStart"},
        {119, "PuzzleGueridonStart"},
        {120, "PuzzleKaragozStart"},
        {121, "PuzzleKaragozRepaired"},
        {122, "PuzzleBrasStart"},
        {123, "PuzzleBasReliefStart"},
        {124, "PulverisateurStart"},
        {125, "PulverisateurStop"},
        {126, "SetIllFactor"},
        {127, "SetIllFade"},
        {128, "SetIllFadeSprite"},
        {129, "UnselectObject"},
        {130, "WinTrophy"},
        {131, "IsTrophyWon"},
        {132, "IsPuzzleWon"},
        {133, "NbPuzzleTries"},
        {134, "NbPuzzleWon"},
        {135, "NbPuzzleWonInTime"},
        {136, "IsPrologue"},
        {137, "IsCasual"},
        {138, "SetInventoryButtonVisible"},
        {139, "GetPrologueSaveVariable"},
        {140, "SetNbParticles"},
        {141, "AddParticleEffect"},
        {142, "AddParticleTrajectoryPoint"},
        {143, "AddParticleTrajectoryCircle"},
        {144, "PlayParticleTrajectory"},
        {145, "SetParticleEffectFixed"},
        {146, "SetParticleEffectCentered"},
        {147, "AddParticleExplosionEffect"},
        {148, "AddParticleEffectInWarp"},
        {149, "AddParticleTrajectoryPointInWarp"},
        {150, "AddParticleTrajectoryCircleInWarp"},
        {151, "AddParticleExplosionEffectInWarp"},
        {152, "StartTutorial"},
        {153, "StopTutorial"},
        {154, "CurrentTutorial"},
        {155, "SetInventoryTutorial"},
        {156, "SetInventoryTutorialText"},
        {157, "UnlockInventoryButton"},
        {158, "SetInventoryParticles"},
        {159, "TestFileFlagSystemFlag"},
        {160, "IsContinueFromEndPrologue"},
        {161, "LockInventoryAccess"},
        {162, "UnlockInventoryAccess"},
        {163, "SkipWarp"},
        {164, "BoussoleStart"},
        {165, "BoussoleStop"},
        {166, "PuzzleColonneStart"},
        {167, "PuzzleDataBaseStart"},
        {168, "PuzzlePentacleStart"},
        {169, "PuzzleSangStart"},
        {170, "PuzzleGeigerStart"},
        {171, "PuzzleGeigerAddAngleValue"},
        {172, "PuzzleGeigerAddBattery"},
        {173, "PuzzleGeigerStop"},
        {174, "PuzzleDallesStart"},
        {175, "PuzzleDallesOpened"},
        {176, "PuzzleMonteChargeStart"},
        {177, "PuzzleCadenasStart"},
        {178, "PuzzlePistonsSangStart"},
        {179, "PuzzlePasseurStart"},
    };
    size_t count = 0;
    // The call returns the first row and writes the number of rows into count.
    const GameScriptFunction* rows = gameScriptFunctions(count);
    // This has to stop the test on a mismatch, because the loop below indexes both tables with the
    // same i.
    ASSERT_EQ(count, sizeof expected / sizeof expected[0]);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].position, expected[i].position);
        EXPECT_STREQ(rows[i].name, expected[i].name);
        EXPECT_NE(rows[i].binding, nullptr);
        if (i > 0) {
            // This checks the expected table itself: a row written in at the wrong place or with a
            // repeated position fails here.
            EXPECT_GT(expected[i].position, expected[i - 1].position);
        }
        // The set keeps a repeated name once, which is what the count after the loop relies on:
        // 179 rows leave 177 names.
        names.insert(rows[i].name);
    }
    // Two names only stand twice: RemoveFromBag and PushAnswer.
    EXPECT_EQ(names.size(), count - 2);

    // Each global is its row's binding; nothing else of the state changes
    // but the engine string's type.
    lua_getglobal(state, "ChangeWarp");
    // The function must be absent before the opener runs, or finding it afterwards would prove
    // nothing.
    EXPECT_TRUE(lua_isnil(state, -1));
    lua_pop(state, 1);
    // The opener is called as a plain C++ function, not through Lua, so its result is just a
    // number here. It must leave the stack at the height it found, which is 0 after the pop above.
    EXPECT_EQ(openGameScriptApi(state), 1);
    EXPECT_EQ(lua_gettop(state), 0);
    // A name set twice holds its later row's binding.
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].name);
        // The search starts with the row's own binding and lets every later row of the same name
        // replace it. For RemoveFromBag, rows 24 and 25 both expect the binding of row 25; a name
        // that stands once expects its own.
        lua_CFunction winner = rows[i].binding;
        for (size_t j = i + 1; j < count; ++j)
            if (std::string(rows[j].name) == rows[i].name)
                winner = rows[j].binding;
        lua_getglobal(state, rows[i].name);
        // lua_tocfunction gives null for anything that is not a C function, and the bindings were
        // found not to be null above, so a missing global fails this too.
        EXPECT_EQ(lua_tocfunction(state, -1), winner);
        // Each value is popped in its own pass, so the stack does not grow with the number of
        // rows.
        lua_pop(state, 1);
    }
    // The opener creates this metatable; the tests further down attach it to values of their own
    // and must therefore run the opener first.
    luaL_getmetatable(state, "const KaString");
    EXPECT_TRUE(lua_istable(state, -1));
    lua_pop(state, 1);
}

TEST_F(GameScriptApiTest, AStateOutsideAGameHoldsNoneOfTheFunctions)
{
    // This only installs the opener for later use; no state receives a function from it.
    installGameScriptApi();
    size_t count = 0;
    const GameScriptFunction* rows = gameScriptFunctions(count);
    // A bare state, and one of the engine's as the GUI scripts get it: the
    // opener is installed, but only a game load runs it.
    KaLuaContext context;
    context.create();
    ASSERT_TRUE(context.isValid());
    // Both states are checked for every name, so a function that slipped into GUI scripts would be
    // reported by its name.
    for (lua_State* s : {state, context.luaState()})
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(rows[i].name);
            lua_getglobal(s, rows[i].name);
            EXPECT_TRUE(lua_isnil(s, -1));
            lua_pop(s, 1);
        }
    // The game's road registers every row in that same state.
    context.registerGameApi();
    // The same context is searched again after the registration, so the difference lies in that
    // one call and not in how the state was created.
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].name);
        lua_getglobal(context.luaState(), rows[i].name);
        EXPECT_TRUE(lua_iscfunction(context.luaState(), -1));
        lua_pop(context.luaState(), 1);
    }
    // The context is closed here by hand; the fixture's own state is closed in TearDown.
    context.close();
}

TEST_F(GameScriptApiTest, ArgumentsThatFailTheirTestsRaiseTheFunctionsError)
{
    // The registration is called for its effect on the state; its result was checked in the test
    // above.
    openGameScriptApi(state);
    // The first is the whole text; the others differ only in the parts
    // the table gives.
    EXPECT_EQ(run("ChangeWarp()"), "case:1: error in function 'ChangeWarp'.\n"
                                   "     argument #1 is '[no object]'; 'string' expected.\n");

    struct Case
    {
        const char* code;
        const char* function;
        int position;
        // The type Lua gives the value, or "[no object]" when the call has no argument there. An
        // explicit nil is not the same as a missing one: FinishGame() passes, FinishGame(nil)
        // fails with "nil" as one argument too many.
        const char* given;
        // "(null)": the test that nothing follows the declared arguments.
        const char* expected;
    };
    // The tests are stricter than Lua itself in places. A boolean must be a boolean or nil, so 1
    // and 'true' are refused. A number may be a string Lua can convert, so 'x10' and '0x10z' are
    // refused. Nil passes for an optional boolean but not for an optional number, which can be
    // left out only at the end of the call.
    const Case cases[] = {
        {"ChangeWarp({})", "ChangeWarp", 1, "table", "string"},
        {"ChangeWarp('a', 1)", "ChangeWarp", 2, "number", "boolean"},
        {"ChangeWarp('a', 'true')", "ChangeWarp", 2, "string", "boolean"},
        {"ChangeWarp('a', true, {})", "ChangeWarp", 3, "table", "boolean"},
        {"ChangeWarp('a', true, false, 1)", "ChangeWarp", 4, "number", "(null)"},
        {"ChangeWarp('a', nil, nil, nil)", "ChangeWarp", 4, "nil", "(null)"},
        {"SaveGame()", "SaveGame", 1, "[no object]", "string"},
        {"SaveGame(true)", "SaveGame", 1, "boolean", "string"},
        {"SaveGame('a', 'b')", "SaveGame", 2, "string", "(null)"},
        {"EnableSaves()", "EnableSaves", 1, "[no object]", "boolean"},
        {"EnableSaves(1)", "EnableSaves", 1, "number", "boolean"},
        {"EnableSaves('true')", "EnableSaves", 1, "string", "boolean"},
        {"EnableSaves(true, false)", "EnableSaves", 2, "boolean", "(null)"},
        {"FinishGame(1)", "FinishGame", 1, "number", "(null)"},
        {"FinishGame(nil)", "FinishGame", 1, "nil", "(null)"},
        {"PutObject()", "PutObject", 1, "[no object]", "string"},
        {"PutObject(print)", "PutObject", 1, "function", "string"},
        {"PutObject('a', 1)", "PutObject", 2, "number", "boolean"},
        {"PutObject('a', true, nil)", "PutObject", 3, "nil", "number"},
        {"PutObject('a', true, 'x10')", "PutObject", 3, "string", "number"},
        {"PutObject('a', true, 1, 2)", "PutObject", 4, "number", "(null)"},
        {"AnimationSetToStart()", "AnimationSetToStart", 1, "[no object]", "string"},
        {"AnimationSetToStart('a', false, nil)", "AnimationSetToStart", 3, "nil", "number"},
        {"AnimationSetToStart('a', false, 1, 2)", "AnimationSetToStart", 4, "number", "(null)"},
        {"AnimationSetToEnd()", "AnimationSetToEnd", 1, "[no object]", "string"},
        {"AnimationSetToEnd('a', 'no')", "AnimationSetToEnd", 2, "string", "boolean"},
        {"AnimationSetToEnd('a', false, 1, 2)", "AnimationSetToEnd", 4, "number", "(null)"},
        {"StartAnimation()", "StartAnimation", 1, "[no object]", "string"},
        {"StartAnimation('a', nil)", "StartAnimation", 2, "nil", "number"},
        {"StartAnimation('a', 'once')", "StartAnimation", 2, "string", "number"},
        {"StartAnimation('a', 1, 1)", "StartAnimation", 3, "number", "boolean"},
        {"StartAnimation('a', -1, true, 128, 1)", "StartAnimation", 5, "number", "(null)"},
        {"StartAnimationPart('a')", "StartAnimationPart", 2, "[no object]", "number"},
        {"StartAnimationPart('a', 5)", "StartAnimationPart", 3, "[no object]", "number"},
        {"StartAnimationPart('a', 'five', 10)", "StartAnimationPart", 2, "string", "number"},
        {"StartAnimationPart('a', 5, nil)", "StartAnimationPart", 3, "nil", "number"},
        {"StartAnimationPart('a', 5, 10, -1, false, 128, 0)", "StartAnimationPart", 7, "number", "(null)"},
        {"RemoveObject()", "RemoveObject", 1, "[no object]", "string"},
        {"RemoveObject('a', 'b')", "RemoveObject", 2, "string", "(null)"},
        {"SetMarker('a')", "SetMarker", 2, "[no object]", "number"},
        {"SetMarker('a', nil)", "SetMarker", 2, "nil", "number"},
        {"SetMarker('a', 0, 'first')", "SetMarker", 3, "string", "number"},
        {"SetMarker('a', 0, 1, 2)", "SetMarker", 4, "number", "(null)"},
        {"ShowMarkers(1)", "ShowMarkers", 1, "number", "(null)"},
        {"ShowMarkers(nil)", "ShowMarkers", 1, "nil", "(null)"},
        {"HideMarkers('a')", "HideMarkers", 1, "string", "(null)"},
        {"LookAt()", "LookAt", 1, "[no object]", "number"},
        {"LookAt(1)", "LookAt", 2, "[no object]", "number"},
        {"LookAt('0x10z', 1)", "LookAt", 1, "string", "number"},
        {"LookAt(1, 2, nil)", "LookAt", 3, "nil", "number"},
        {"LookAt(1, 2, 3, 4)", "LookAt", 4, "number", "(null)"},
        {"SetFOV()", "SetFOV", 1, "[no object]", "number"},
        {"SetFOV(nil)", "SetFOV", 1, "nil", "number"},
        {"SetFOV(45, 1)", "SetFOV", 2, "number", "(null)"},
        {"SetViewAngleXLimits(1)", "SetViewAngleXLimits", 2, "[no object]", "number"},
        {"SetViewAngleXLimits(true, 1)", "SetViewAngleXLimits", 1, "boolean", "number"},
        {"SetViewAngleXLimits(1, 2, 3)", "SetViewAngleXLimits", 3, "number", "(null)"},
        {"SetViewAngleYLimits(1)", "SetViewAngleYLimits", 2, "[no object]", "number"},
        {"SetViewAngleYLimits(1, 'up')", "SetViewAngleYLimits", 2, "string", "number"},
        {"SetViewAngleYLimits(1, 2, 3)", "SetViewAngleYLimits", 3, "number", "(null)"},
        // The loop count of a sound is required; the music's is not.
        {"PlaySound('a.ogg')", "PlaySound", 2, "[no object]", "number"},
        {"PlayMusic('a.ogg', nil)", "PlayMusic", 2, "nil", "number"},
        {"PlayTutorial()", "PlayTutorial", 1, "[no object]", "boolean"},
        {"OpenURL('http://a', 1)", "OpenURL", 2, "number", "(null)"},
        {"TakeObject()", "TakeObject", 1, "[no object]", "string"},
        {"TakeObject({})", "TakeObject", 1, "table", "string"},
        {"TakeObject('key', 'key')", "TakeObject", 2, "string", "(null)"},
        {"LockClicks(true)", "LockClicks", 1, "boolean", "(null)"},
        {"UnlockClicks(nil)", "UnlockClicks", 1, "nil", "(null)"},
        {"Wait()", "Wait", 1, "[no object]", "number"},
        {"Wait(nil)", "Wait", 1, "nil", "number"},
        {"Wait('soon')", "Wait", 1, "string", "number"},
        {"Wait(1, true)", "Wait", 2, "boolean", "string"},
        {"Wait(1, 'a', 2)", "Wait", 3, "number", "(null)"},
        {"StopWait(false)", "StopWait", 1, "boolean", "string"},
        {"StopWait('a', nil)", "StopWait", 2, "nil", "(null)"},
        {"PlayMovie()", "PlayMovie", 1, "[no object]", "string"},
        {"PlayMovie('v.ogv')", "PlayMovie", 2, "[no object]", "string"},
        {"PlayMovie('v.ogv', {})", "PlayMovie", 2, "table", "string"},
        {"PlayMovie('v.ogv', 's.ogg', true)", "PlayMovie", 3, "boolean", "string"},
        {"PlayMovie('v.ogv', 's.ogg', '', print)", "PlayMovie", 4, "function", "string"},
        {"PlayMovie('v.ogv', 's.ogg', '', '', '')", "PlayMovie", 5, "string", "(null)"},
        {"SkipWarp(1)", "SkipWarp", 1, "number", "boolean"},
        {"SkipWarp(true, true)", "SkipWarp", 2, "boolean", "(null)"},
        {"LoadSprite()", "LoadSprite", 1, "[no object]", "string"},
        {"LoadSprite('a', 'b')", "LoadSprite", 2, "string", "(null)"},
        {"UnloadSprite()", "UnloadSprite", 1, "[no object]", "string"},
        {"UnloadSprite(false)", "UnloadSprite", 1, "boolean", "string"},
        // A line names its voice; the character is a number.
        {"DrawText('dialog.hello')", "DrawText", 2, "[no object]", "string"},
        {"DrawText('dialog.hello', 'hello.ogg', 'first')", "DrawText", 3, "string", "number"},
        {"ForceDrawText('dialog.hello', 'hello.ogg', 1, '', '', '', 1)", "ForceDrawText", 7, "number", "(null)"},
        {"InitDialog()", "InitDialog", 1, "[no object]", "string"},
        {"SetAnswerCalled('a', 1)", "SetAnswerCalled", 2, "number", "boolean"},
        {"HideQuitDialog(1)", "HideQuitDialog", 1, "number", "boolean"},
        {"HideQuitDialog(true, false)", "HideQuitDialog", 2, "boolean", "(null)"},
        // Tested though it does nothing.
        {"SetImportantDocument()", "SetImportantDocument", 1, "[no object]", "string"},
        {"ClearImportantDocuments('a')", "ClearImportantDocuments", 1, "string", "(null)"},
        {"SetDocumentSpriteFade('s', 255, 0)", "SetDocumentSpriteFade", 4, "[no object]", "number"},
        {"SetDocumentSpriteFade('s', 255, nil, 500)", "SetDocumentSpriteFade", 3, "nil", "number"},
        {"ShowDocument('letter', 1)", "ShowDocument", 2, "number", "boolean"},
        {"CompleteObjective('a', 'b', 'c')", "CompleteObjective", 3, "string", "(null)"},
        {"SetDiaryPageLayoutVisible('notes', 'button0')", "SetDiaryPageLayoutVisible", 3, "[no object]", "boolean"},
        // The effect's interval and the swing's count are required.
        {"SetDrunkFactor(0.5)", "SetDrunkFactor", 2, "[no object]", "number"},
        {"SetIllFactor(2, nil)", "SetIllFactor", 2, "nil", "number"},
        {"SetIllFadeSprite('a.png', 'b.png')", "SetIllFadeSprite", 2, "string", "(null)"},
        {"FadeToBlack()", "FadeToBlack", 1, "[no object]", "number"},
        {"StartSickness(true)", "StartSickness", 1, "boolean", "(null)"},
        {"SetNbParticles(3)", "SetNbParticles", 2, "[no object]", "number"},
        {"AddParticleEffect('sparks', 'a', 1, 2)", "AddParticleEffect", 5, "[no object]", "number"},
        {"AddParticleExplosionEffect('sparks', 'a', 1, 2, 3)", "AddParticleExplosionEffect", 6, "[no object]",
         "number"},
        {"AddParticleTrajectoryCircle('t', 1, 2, 'wide', 4)", "AddParticleTrajectoryCircle", 4, "string", "number"},
        {"PlayParticleTrajectory('sparks', 't')", "PlayParticleTrajectory", 3, "[no object]", "number"},
        {"SetParticleEffectFixed('a', 1)", "SetParticleEffectFixed", 2, "number", "boolean"},
        {"SetParticleEffectCentered('a', true, 1)", "SetParticleEffectCentered", 3, "number", "(null)"},
        {"AddParticleEffectInWarp('sparks', 'w', 90, 10, 500, 1)", "AddParticleEffectInWarp", 6, "number",
         "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The whole message is compared, spaces and newlines included, so a change to its wording
        // shows up in every row.
        EXPECT_EQ(run(c.code), argumentError(c.function, c.position, c.given, c.expected));
    }
}

TEST_F(GameScriptApiTest, EachFunctionTestsItsDeclaredArguments)
{
    // The declared arguments: s string, n number, b boolean; upper case
    // for an optional one.
    struct Function
    {
        const char* name;
        // For SetMarker "snN" stands for a string and a number that are required and a number that
        // may be left out; the empty text is a function without arguments.
        const char* arguments;
    };
    // In each row the optional letters come last, as arguments are told apart by position and one
    // can be left out only together with those after it.
    const Function functions[] = {
        {"ChangeWarp", "sBB"},
        {"SaveGame", "s"},
        {"EnableSaves", "b"},
        {"FinishGame", ""},
        {"PutObject", "sBN"},
        {"AnimationSetToStart", "sBN"},
        {"AnimationSetToEnd", "sBN"},
        {"StartAnimation", "sNBN"},
        {"StartAnimationPart", "snnNBN"},
        {"RemoveObject", "s"},
        {"TakeObject", "s"},
        {"SetMarker", "snN"},
        {"ShowMarkers", ""},
        {"HideMarkers", ""},
        {"LockClicks", ""},
        {"UnlockClicks", ""},
        {"LookAt", "nnN"},
        {"SetFOV", "n"},
        {"SetViewAngleXLimits", "nn"},
        {"SetViewAngleYLimits", "nn"},
        {"Wait", "nS"},
        {"StopWait", "S"},
        {"PlayMovie", "ssSS"},
        {"SkipWarp", "B"},
        {"LoadSprite", "s"},
        {"UnloadSprite", "s"},
        {"PrintDebugMessage", "s"},
        {"SetCondition", "s"},
        {"UnsetCondition", "s"},
        {"OpenURL", "s"},
        {"IsPrologue", ""},
        {"IsContinueFromEndPrologue", ""},
        {"IsCasual", ""},
        {"TestFileFlagSystemFlag", "ss"},
        {"PlaySound", "snN"},
        {"StopSound", "s"},
        {"PlayMusic", "sNN"},
        {"AddRandomSound", "ssnN"},
        {"PlayRandomSound", "s"},
        {"StopRandomSound", "s"},
        {"PlayTutorial", "b"},
        {"CurrentTutorial", ""},
        {"SetScore", "n"},
        {"GetScore", ""},
        {"IsPuzzleWon", "sN"},
        {"NbPuzzleTries", "s"},
        {"DrawTutorialText", "s"},
        {"HideTutorial", ""},
        {"StartTutorial", "s"},
        {"StopTutorial", ""},
        {"AddScore", "n"},
        {"WinTrophy", "s"},
        {"IsTrophyWon", "s"},
        {"NbPuzzleWon", "N"},
        {"NbPuzzleWonInTime", "n"},
        {"GetPrologueSaveVariable", "s"},
        {"DrawText", "ssNSSS"},
        {"ForceDrawText", "ssNSSS"},
        {"SetQCMText", "s"},
        {"InitDialog", "sS"},
        {"HideDialog", ""},
        {"SetAnswerCalled", "sB"},
        {"HideAnswers", ""},
        {"HideQuitDialog", "B"},
        {"ShowDocument", "sB"},
        {"HideDocument", ""},
        {"SetDocumentLayoutPosition", "snn"},
        {"SetDocumentLayoutVisible", "sb"},
        {"SetDocumentLayoutEnable", "sb"},
        {"SetDocumentSpriteImage", "ss"},
        {"SetDocumentSpritePlay", "sb"},
        {"SetDocumentSpriteFade", "snnn"},
        {"AddDocument", "s"},
        {"SetImportantDocument", "s"},
        {"ClearImportantDocuments", ""},
        {"AddDiaryPage", "s"},
        {"AddDiaryPageWithoutNotification", "s"},
        {"ShowDiaryPage", "s"},
        {"SetDiaryPage", "s"},
        {"SetDiaryPageLayoutVisible", "ssb"},
        {"NotifyDiary", "s"},
        {"AddObjective", "sS"},
        {"AddObjectiveWithoutNotification", "sS"},
        {"CompleteObjective", "sS"},
        {"SetDrunkFactor", "nn"},
        {"SetIllFactor", "nn"},
        {"SetIllFade", "n"},
        {"SetIllFadeSprite", "S"},
        {"FadeToBlack", "n"},
        {"FadeFromBlack", "n"},
        {"StartSickness", ""},
        {"StopSickness", ""},
        {"SetNbParticles", "nn"},
        {"AddParticleEffect", "ssnnn"},
        {"AddParticleExplosionEffect", "ssnnnn"},
        {"AddParticleTrajectoryPoint", "snnn"},
        {"AddParticleTrajectoryCircle", "snnnn"},
        {"PlayParticleTrajectory", "ssn"},
        {"SetParticleEffectFixed", "sB"},
        {"SetParticleEffectCentered", "sB"},
        {"AddParticleEffectInWarp", "ssnnn"},
        {"AddParticleExplosionEffectInWarp", "ssnnnn"},
        {"AddParticleTrajectoryPointInWarp", "snnn"},
        {"AddParticleTrajectoryCircleInWarp", "snnnn"},
        {"Selected", "s"},
        {"ObjectCount", "s"},
        {"TestObjectLimit", "sn"},
        {"AddToBag", "s"},
        {"AddToBagWithoutNotification", "s"},
        {"UnselectObject", "s"},
        {"SetInventoryAvatar", "s"},
        {"DrawInventoryText", "sS"},
        {"SetInventoryButtonVisible", "b"},
        {"LockInventoryAccess", ""},
        {"UnlockInventoryAccess", ""},
        {"AddToFirstAidKit", "s"},
        {"AddToFirstAidKitWithoutNotification", "s"},
        {"RemoveFromFirstAidKit", "s"},
        {"FirstAidKitObjectCount", "s"},
        {"GetHiptPoints", ""},
        {"SetHiptPoints", "nB"},
        {"AddHiptPoints", "nB"},
        {"GoodHealthCare", ""},
        {"SetInventoryTutorial", "s"},
        {"SetInventoryTutorialText", "s"},
        {"UnlockInventoryButton", "s"},
        {"SetInventoryParticles", "sN"},
        {"PuzzleTableEcouteStart", ""},
        {"PuzzleTurnerStart", ""},
        {"PuzzlePhotoStart", ""},
        {"PuzzleBibliothequeStart", ""},
        {"PuzzleEngrenageStart", ""},
        {"PuzzleCircuitStart", ""},
        {"PuzzlePorteStart", ""},
        {"PuzzleChambreForteStart", ""},
        {"PuzzleTorcheStart", "B"},
        {"PuzzleSerrureCoffreStart", ""},
        {"PuzzleCaisseStart", "N"},
        {"PuzzleCrochetageStart", ""},
        {"PuzzleGueridonStart", ""},
        {"PuzzleKaragozStart", "B"},
        {"PuzzleBrasStart", ""},
        {"PuzzleBasReliefStart", ""},
        {"PulverisateurStart", ""},
        {"BoussoleStart", ""},
        {"PuzzleColonneStart", ""},
        {"PuzzleDataBaseStart", ""},
        {"PuzzlePentacleStart", ""},
        {"PuzzleSangStart", ""},
        {"PuzzleGeigerStart", ""},
        {"PuzzleDiapoStart", ""},
        {"PuzzleDallesStart", ""},
        {"PuzzleMonteChargeStart", ""},
        {"PuzzleCadenasStart", ""},
        {"PuzzlePistonsSangStart", ""},
        {"PuzzlePasseurStart", ""},
        {"PuzzleTimerSetDifficulty", "n"},
        {"PuzzleTimerExit", ""},
        {"PuzzlePhotoQuit", ""},
        {"PuzzlePorteAddStone", ""},
        {"PuzzlePorteGetStone", ""},
        {"PuzzleChambreForteAddMedal", ""},
        {"PuzzleTorcheStop", "B"},
        {"PuzzleKaragozRepaired", ""},
        {"PulverisateurStop", ""},
        {"BoussoleStop", ""},
        {"PuzzleDallesOpened", ""},
        {"PuzzleDiapoDigicodeVisited", ""},
        {"PuzzleGeigerAddAngleValue", "nnB"},
        {"PuzzleGeigerAddBattery", ""},
        {"PuzzleGeigerStop", ""},
        {"InitCall", "B"},
        {"HideCall", ""},
        {"PushContact", "ssnSS"},
        {"SetContactCalled", "sBB"},
    };
    // Every registered function is declared here, but the two registered
    // twice, whose forms have tests of their own.
    size_t count = 0;
    // A function newly added to the registration table fails this test until it has a row above,
    // so no binding goes without these checks.
    const GameScriptFunction* rows = gameScriptFunctions(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string name = rows[i].name;
        // Their errors come from a different form than the one a caller may have meant, which the
        // general pattern of this test cannot express.
        bool declared = name == "RemoveFromBag" || name == "PushAnswer";
        for (const Function& f : functions)
            declared = declared || name == f.name;
        EXPECT_TRUE(declared) << name;
    }
    // The check of the table needed no registered functions; the calls below do.
    openGameScriptApi(state);
    struct Kind
    {
        // Passes the test: a number for a string, a string Lua converts for
        // a number, nil for a boolean.
        const char* accepted;
        // Fails it, with the type tolua++ names.
        const char* refused;
        // This is what the message prints for the refused value: boolean for true, string for
        // 'x10', number for 0.
        const char* refusedType;
        const char* expected;
    };
    // The accepted and refused values are pieces of Lua source, to be pasted into a call, not C++
    // values.
    auto kindOf = [](char c) {
        // Upper and lower case share one kind, since an optional argument is tested for the same
        // type; the case matters only when the argument is missing.
        switch (std::tolower(c)) {
        case 's':
            return Kind{"12", "true", "boolean", "string"};
        case 'n':
            // Lua reads '0x10' as the hexadecimal number 16, while 'x10' is no numeral.
            return Kind{"'0x10'", "'x10'", "string", "number"};
        default:
            // Lua would treat 0 as true in a condition, yet the boolean test refuses it for its
            // type.
            return Kind{"nil", "0", "number", "boolean"};
        }
    };
    // The result is Lua source: the name SetMarker with the values 12 and '0x10' becomes
    // SetMarker(12, '0x10').
    auto call = [](const char* name, const std::vector<std::string>& arguments) {
        std::string code = std::string(name) + "(";
        for (size_t i = 0; i < arguments.size(); ++i)
            code += (i ? ", " : "") + arguments[i];
        return code + ")";
    };
    for (const Function& f : functions) {
        SCOPED_TRACE(f.name);
        const std::string declared = f.arguments;
        // One passing value for each declared argument; the cases below are copies of this list
        // with one thing changed, so an error has a single possible cause.
        std::vector<std::string> accepted;
        for (char c : declared)
            accepted.push_back(kindOf(c).accepted);
        // Each argument is spoiled in turn while those before it pass, which shows that the
        // reported position is the right one and that the earlier tests let their values through.
        for (size_t i = 0; i < declared.size(); ++i) {
            const Kind kind = kindOf(declared[i]);
            const int position = int(i) + 1;
            // Missing, when required.
            const std::vector<std::string> before(accepted.begin(), accepted.begin() + i);
            // The call stops just before this argument: for SetMarker and its second argument the
            // code is SetMarker(12) and the error names argument #2. An optional argument is
            // skipped, because leaving it out would pass the tests and go on to the game, which is
            // not there.
            if (std::islower(declared[i])) {
                const std::string code = call(f.name, before);
                EXPECT_EQ(run(code), argumentError(f.name, position, "[no object]", kind.expected)) << code;
            }
            // Of another type; nil, only a number refuses it.
            std::vector<std::string> wrong = accepted;
            // The arguments after the spoiled one keep their accepted values, so the call has its
            // full length and fails on the type alone.
            wrong[i] = kind.refused;
            std::string code = call(f.name, wrong);
            EXPECT_EQ(run(code), argumentError(f.name, position, kind.refusedType, kind.expected)) << code;
            // Nil passes for strings and booleans, so such a call would go on to the game; only
            // numbers, optional ones included, can be tested with it.
            if (std::tolower(declared[i]) == 'n') {
                wrong[i] = "nil";
                code = call(f.name, wrong);
                EXPECT_EQ(run(code), argumentError(f.name, position, "nil", "number")) << code;
            }
        }
        // One too many, nil too: every accepted value before it passed.
        const int extra = int(declared.size()) + 1;
        // A trailing nil counts as an argument to a C function, so it is refused like the table.
        for (const char* value : {"{}", "nil"}) {
            std::vector<std::string> more = accepted;
            more.push_back(value);
            const std::string code = call(f.name, more);
            // The first letter of the value tells the two apart: n for nil, otherwise the table.
            // The expected type is "(null)" because nothing at all may stand there.
            EXPECT_EQ(run(code), argumentError(f.name, extra, value[0] == 'n' ? "nil" : "table", "(null)")) << code;
        }
    }
}

TEST_F(GameScriptApiTest, PushAnswerTakesAnIdAndAFileAndFallsBackToTheEngineStringForm)
{
    openGameScriptApi(state);
    size_t count = 0;
    const GameScriptFunction* rows = gameScriptFunctions(count);
    // The two bindings are gathered in table order, so index 1 is the later registration, the one
    // the global must hold.
    std::vector<lua_CFunction> bindings;
    for (size_t i = 0; i < count; ++i)
        if (std::string(rows[i].name) == "PushAnswer")
            bindings.push_back(rows[i].binding);
    ASSERT_EQ(bindings.size(), 2u);
    lua_getglobal(state, "PushAnswer");
    EXPECT_EQ(lua_tocfunction(state, -1), bindings[1]);
    lua_pop(state, 1);

    const KaString id("answer.hello");
    // The value refers to the local id, which stays alive to the end of the test and thus through
    // every case.
    ScriptArguments::pushConstKaString(state, &id);
    lua_setglobal(state, "constId");
    // Whatever fits neither form fails as the engine string form does.
    struct Case
    {
        const char* code;
        int position;
        const char* given;
        const char* expected;
    };
    // Three strings fit neither form, and the message speaks of argument 1 although the third is
    // the surplus one, since the engine string form already refuses the plain string. With constId
    // the first argument fits that form, so the complaint moves on to the second. A nil is
    // answered with "value" instead of the type's name.
    const Case cases[] = {
        {"PushAnswer()", 1, "[no object]", "const KaString"},
        {"PushAnswer({})", 1, "table", "const KaString"},
        {"PushAnswer(true)", 1, "boolean", "const KaString"},
        {"PushAnswer('a', 'b', 'c')", 1, "string", "const KaString"},
        {"PushAnswer('a', {})", 1, "string", "const KaString"},
        {"PushAnswer(nil, nil, nil)", 1, "nil", "value"},
        {"PushAnswer(constId, 'GUI/answer.lua')", 2, "string", "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The function's name is the same for both forms, so the message does not tell which of
        // them wrote it; the position and the expected type do.
        EXPECT_EQ(run(c.code), argumentError("PushAnswer", c.position, c.given, c.expected));
    }
}

TEST_F(GameScriptApiTest, RemoveFromBagTakesAnIdAndFallsBackToTheNoArgumentForm)
{
    openGameScriptApi(state);
    size_t count = 0;
    const GameScriptFunction* rows = gameScriptFunctions(count);
    // Pointers to the rows are kept, not only the bindings, because the positions are checked too.
    std::vector<const GameScriptFunction*> found;
    for (size_t i = 0; i < count; ++i)
        if (std::string(rows[i].name) == "RemoveFromBag")
            found.push_back(&rows[i]);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->position, 24);
    EXPECT_EQ(found[1]->position, 25);
    lua_getglobal(state, "RemoveFromBag");
    // Scripts reach the later row through the global; that binding takes the id and passes other
    // calls on to the form without arguments.
    EXPECT_EQ(lua_tocfunction(state, -1), found[1]->binding);
    lua_pop(state, 1);

    // Whatever is neither the empty call nor one id fails as the
    // no-argument form does: argument #1, no expected type.
    struct Case
    {
        const char* code;
        const char* given;
    };
    // The type given is that of the first argument even where the second is at fault: ('key',
    // 'key') reports a string. The form that writes the error tests only that nothing stands at
    // position 1, hence the fixed position and the "(null)" in the check below.
    const Case cases[] = {
        {"RemoveFromBag({})", "table"},
        {"RemoveFromBag(true)", "boolean"},
        {"RemoveFromBag(print)", "function"},
        {"RemoveFromBag('key', 'key')", "string"},
        {"RemoveFromBag('key', nil)", "string"},
        {"RemoveFromBag(nil, nil)", "nil"},
        {"RemoveFromBag(1, {})", "number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(run(c.code), argumentError("RemoveFromBag", 1, c.given, "(null)"));
    }
}

// A binding of the test's own, through the helper: the tests of its
// arguments, then each converted value pushed back.
int probeBinding(lua_State* state)
{
    // The name given here is the one the helper puts into its error messages; it should match the
    // name the binding is registered under.
    ScriptArguments a(state, "Probe");
    // A binding tests all its arguments before it converts any, and hands back the result of
    // raiseError when one fails.
    if (!a.check({kString, kOptionalNumber, kOptionalBoolean, kOptionalString}))
        return a.raiseError();
    // All converted before the first push moves the top.
    const KaString name = a.toString(1);
    // The same argument is read in four ways, so one row of the test shows how a number comes out
    // as each type. The defaults differ from one another (-7, 7, 128, 0.5) to show that each
    // conversion uses its own.
    const int integer = a.toInt(2, -7);
    const uint32_t positive = a.toUnsigned(2, 7);
    const uint8_t byte = a.toByte(2, 128);
    const float real = a.toFloat(2, 0.5f);
    const bool flag = a.toBoolean(3, true);
    const KaString text = a.toString(4, "default");
    // The path reads the same argument as the text above but has no default, so it is empty when
    // the argument is missing.
    const KaPath path = a.toPath(4);
    lua_pushstring(state, name.c_str());
    // The integers go back as Lua numbers; a double holds every 32-bit value exactly, so nothing
    // is lost on the way out.
    lua_pushnumber(state, integer);
    lua_pushnumber(state, positive);
    lua_pushnumber(state, byte);
    lua_pushnumber(state, real);
    lua_pushboolean(state, flag);
    lua_pushstring(state, text.c_str());
    lua_pushstring(state, path.c_str());
    // The count has to match the pushes above, as Lua takes that many values from the top of the
    // stack as the results.
    return 8;
}

TEST_F(GameScriptApiTest, ArgumentsConvertAsTheBindingsNeedThem)
{
    lua_register(state, "Probe", probeBinding);
    struct Case
    {
        const char* arguments;
        // Name, int, unsigned, byte, float, boolean, string, path.
        const char* expected;
    };
    // Some rows worked out: 300 is 256 + 44, so its byte is 44. 4294967301 is 2^32 + 5, which
    // wraps to 5, while the float, with 24 bits of precision, rounds to 4294967296. 2147483648 is
    // 2^31, the sign bit of an int, and comes out negative there. -2.9 is cut to -2, which is
    // 4294967294 unsigned and 254 as a byte.
    const Case cases[] = {
        // Absent optional arguments take their defaults.
        {"'lamp'", "lamp|-7|7|128|0.5|true|default|"},
        // A number is a name as Lua writes it; nil is the empty name.
        {"12", "12|-7|7|128|0.5|true|default|"},
        {"1.5", "1.5|-7|7|128|0.5|true|default|"},
        {"nil", "|-7|7|128|0.5|true|default|"},
        // Numbers truncate toward zero, then wrap modulo 2^32; a byte is
        // the low 8 bits; a float rounds to single precision.
        {"'a', -1", "a|-1|4294967295|255|-1|true|default|"},
        {"'a', 2.9", "a|2|2|2|2.9000000953674|true|default|"},
        {"'a', -2.9", "a|-2|4294967294|254|-2.9000000953674|true|default|"},
        {"'a', 300", "a|300|300|44|300|true|default|"},
        {"'a', 4294967301", "a|5|5|5|4294967296|true|default|"},
        {"'a', 2147483648", "a|-2147483648|2147483648|0|2147483648|true|default|"},
        {"'a', 1e300", "a|0|0|0|inf|true|default|"},
        // Strings Lua converts are numbers.
        {"'a', '0x10'", "a|16|16|16|16|true|default|"},
        {"'a', ' 3 '", "a|3|3|3|3|true|default|"},
        // An explicit nil is false and the empty string, not the default.
        {"'a', 1, nil", "a|1|1|1|1|false|default|"},
        {"'a', 1, false", "a|1|1|1|1|false|default|"},
        {"'a', 1, true, nil", "a|1|1|1|1|true||"},
        {"'a', 1, true, 5", "a|1|1|1|1|true|5|5"},
        {"'a', 1, true, 'Sub\\\\Dir//x.lua'", "a|1|1|1|1|true|Sub\\Dir//x.lua|Sub/Dir/x.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The results are turned into text one by one because table.concat refuses booleans. The
        // loop runs to 8, the number of results the binding returns.
        const std::string code = std::string("local r = {Probe(") + c.arguments +
                                 ")} for i = 1, 8 do r[i] = tostring(r[i]) end return table.concat(r, '|')";
        // run() would throw the results away, so the chunk is loaded and called here with one
        // result asked for.
        ASSERT_EQ(luaL_loadstring(state, code.c_str()), LUA_OK);
        ASSERT_EQ(lua_pcall(state, 0, 1, 0), LUA_OK) << lua_tostring(state, -1);
        // The string is read while it is still on the stack; the pop follows.
        EXPECT_STREQ(lua_tostring(state, -1), c.expected);
        lua_pop(state, 1);
    }
    // In C++ the cast of NaN, infinity or a number beyond the target's range to an integer is
    // undefined, so these values need a fixed answer, which is 0. The third is -2^64, outside even
    // the 64-bit range.
    EXPECT_EQ(ScriptArguments::truncated(std::nan("")), 0u);
    EXPECT_EQ(ScriptArguments::truncated(-HUGE_VAL), 0u);
    EXPECT_EQ(ScriptArguments::truncated(-9223372036854775808.0 * 2.0), 0u);
}

// Takes one value of the engine's string type.
int takesKaStringBinding(lua_State* state)
{
    ScriptArguments a(state, "TakesKaString");
    // The second test runs only when the first has passed, so the error describes the first
    // argument that does not fit. isNoObject(2) makes sure that the call ends after one value.
    if (!a.isConstKaString(1) || !a.isNoObject(2))
        return a.raiseError();
    return 0;
}

TEST_F(GameScriptApiTest, TheEngineStringTypeIsTestedAsAValue)
{
    // The metatables attached below come from the registry, where this call puts them.
    openGameScriptApi(state);
    lua_register(state, "TakesKaString", takesKaStringBinding);
    // One byte is enough here because the binding tests the type and does not read the content.
    // The first letter of the type's name then picks the global, constText or text.
    for (const char* type : {"const KaString", "KaString"}) {
        lua_newuserdata(state, 1);
        luaL_setmetatable(state, type);
        lua_setglobal(state, type[0] == 'c' ? "constText" : "text");
    }
    struct Case
    {
        const char* code;
        int position;
        const char* given;
        const char* expected;
    };
    // A userdata of another type, such as io.stdout, is named just "userdata", while an engine
    // string in the wrong place is named by its own type. Nil again has "value" as the expected
    // type.
    const Case cases[] = {
        {"TakesKaString()", 1, "[no object]", "const KaString"},
        {"TakesKaString(nil)", 1, "nil", "value"},
        {"TakesKaString('text')", 1, "string", "const KaString"},
        {"TakesKaString({})", 1, "table", "const KaString"},
        {"TakesKaString(io.stdout)", 1, "userdata", "const KaString"},
        {"TakesKaString(text, constText)", 2, "const KaString", "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(run(c.code), argumentError("TakesKaString", c.position, c.given, c.expected));
    }
    // A value passes whether or not its type is the const one, although the messages name only the
    // const type.
    EXPECT_EQ(run("TakesKaString(constText)"), "");
    EXPECT_EQ(run("TakesKaString(text)"), "");
}

// Gives back the text of its engine string value.
int echoKaStringBinding(lua_State* state)
{
    // The same two tests as in the binding above come first, so the conversion below sees only a
    // value of the right type.
    ScriptArguments a(state, "EchoKaString");
    if (!a.isConstKaString(1) || !a.isNoObject(2))
        return a.raiseError();
    // The text is taken into a local string before anything is pushed.
    const KaString text = a.toConstKaString(1);
    lua_pushstring(state, text.c_str());
    return 1;
}

TEST_F(GameScriptApiTest, AnEngineStringValueGivesTheTextItPointsTo)
{
    openGameScriptApi(state);
    lua_register(state, "EchoKaString", echoKaStringBinding);
    const KaString hello("hello");
    // The value leads to the local string and not to a text of its own, so hello must live until
    // the last script has run.
    ScriptArguments::pushConstKaString(state, &hello);
    lua_setglobal(state, "hello");
    // A null pointer is allowed and makes a value of the right type whose text is empty.
    ScriptArguments::pushConstKaString(state, nullptr);
    lua_setglobal(state, "none");
    // A block too small for a pointer.
    lua_newuserdata(state, 1);
    // The metatable makes the block pass the type test, so the conversion itself has to notice
    // that no pointer fits into one byte, and gives the empty text.
    luaL_setmetatable(state, "const KaString");
    lua_setglobal(state, "small");
    // The comparison is made in Lua: a wrong text makes assert fail, and run() then returns its
    // message instead of the empty string.
    EXPECT_EQ(run("assert(EchoKaString(hello) == 'hello')"), "");
    EXPECT_EQ(run("assert(EchoKaString(none) == '')"), "");
    EXPECT_EQ(run("assert(EchoKaString(small) == '')"), "");
}

// Its call throws, as the game's side never does.
int throwsBinding(lua_State* state)
{
    ScriptArguments a(state, "Throws");
    // An empty list declares no arguments, so the call goes straight on to the part that throws.
    if (!a.check({}))
        return a.raiseError();
    // The work of a binding goes through call(), which catches what it throws and raises it as a
    // Lua error. Without that the exception would pass through Lua's own stack frames, for which
    // the library, written in C, makes no provision.
    return a.call([] { throw std::runtime_error("out of memory"); });
}

TEST_F(GameScriptApiTest, AnExceptionOfTheCallBecomesALuaError)
{
    // The game's functions are not registered here, as this binding needs neither them nor the
    // engine string type.
    lua_register(state, "Throws", throwsBinding);
    // This message differs from that of a failed argument test: the function's name is followed by
    // a colon and the exception's own text, with no argument line and no closing newline.
    EXPECT_EQ(run("Throws()"), "case:1: error in function 'Throws': out of memory");
    // The state goes on.
    EXPECT_EQ(run("x = 1"), "");
}

} // namespace
