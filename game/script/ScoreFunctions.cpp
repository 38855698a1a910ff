#include "ScoreFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

namespace {

GameWarp& game()
{
    return Application::instance()->gameWarp();
}

// Without a limit.
const int kNoLimit = -1;

} // namespace

void SetScore(int score)
{
    game().setScore(score);
}

uint32_t GetScore()
{
    return game().score;
}

bool IsPuzzleWon(const KaString& puzzle, int limit)
{
    const PuzzleTimeHandler::PuzzleTimeData* record = game().puzzleTimeHandler.findRecord(puzzle);
    if (!record)
        return false;
    if (limit == kNoLimit)
        return record->won;
    return record->won && record->played <= limit;
}

uint32_t NbPuzzleTries(const KaString& puzzle)
{
    const PuzzleTimeHandler::PuzzleTimeData* record = game().puzzleTimeHandler.findRecord(puzzle);
    return record ? uint32_t(record->tries) : 0u;
}

// ------------------------------------------------------------- bindings

int SetScoreBinding(lua_State* state)
{
    return intBinding(state, "SetScore", SetScore);
}

int GetScoreBinding(lua_State* state)
{
    ScriptArguments a(state, "GetScore");
    if (!a.check({}))
        return a.raiseError();
    return a.call([&] { lua_pushnumber(state, lua_Number(GetScore())); }, 1);
}

int IsPuzzleWonBinding(lua_State* state)
{
    ScriptArguments a(state, "IsPuzzleWon");
    if (!a.check({kString, kOptionalNumber}))
        return a.raiseError();
    const KaString puzzle = a.toString(1);
    const int limit = a.toInt(2, kNoLimit);
    return a.call([&] { lua_pushboolean(state, IsPuzzleWon(puzzle, limit)); }, 1);
}

int NbPuzzleTriesBinding(lua_State* state)
{
    ScriptArguments a(state, "NbPuzzleTries");
    if (!a.check({kString}))
        return a.raiseError();
    const KaString puzzle = a.toString(1);
    return a.call([&] { lua_pushnumber(state, lua_Number(NbPuzzleTries(puzzle))); }, 1);
}
