/*
 * Lets the warp scripts read and change the score, win trophies and ask how the puzzles went. The
 * bindings check the Lua arguments and run the free functions, which work on the game controller;
 * those that answer a question push one value for the script. Answers about a single puzzle come
 * from its record in the puzzle time handler, and a puzzle without a record counts as not won and
 * not tried.
 */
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

// The score changes in either case; only the notice is left out while the inventory menu is open.
void AddScore(int points)
{
    GameWarp& g = game();
    g.addScore(points);
    // The points added, not the new score.
    if (!g.inventoryMenu.isOpened())
        g.notify.push(KaString().format("%d", points), "score");
}

void WinTrophy(const KaString& trophy)
{
    game().winTrophy(trophy);
}

bool IsTrophyWon(const KaString& trophy)
{
    return game().inventoryMenu.trophiesBrowser.isTrophyWon(trophy);
}

bool IsPuzzleWon(const KaString& puzzle, int limit)
{
    const PuzzleTimeHandler::PuzzleTimeData* record = game().puzzleTimeHandler.findRecord(puzzle);
    if (!record)
        return false;
    // No limit has to be sorted out first: compared as a number, -1 would turn down any time of
    // zero or more.
    if (limit == kNoLimit)
        return record->won;
    // The limit is inclusive: a puzzle won with 60 played passes a limit of 60 and fails one of
    // 59. A limit of 0 is a real limit.
    return record->won && record->played <= limit;
}

uint32_t NbPuzzleTries(const KaString& puzzle)
{
    const PuzzleTimeHandler::PuzzleTimeData* record = game().puzzleTimeHandler.findRecord(puzzle);
    return record ? uint32_t(record->tries) : 0u;
}

uint32_t NbPuzzleWon(int limit)
{
    return uint32_t(game().puzzleTimeHandler.nbPuzzleWon(limit));
}

uint32_t NbPuzzleWonInTime(int limit)
{
    return uint32_t(game().puzzleTimeHandler.nbPuzzleWonInTime(limit));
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
    // The lambda leaves one number on the Lua stack, and the 1 after it has to match. With Lua's
    // usual double, a 32-bit score is exact.
    return a.call([&] { lua_pushnumber(state, lua_Number(GetScore())); }, 1);
}

int AddScoreBinding(lua_State* state)
{
    return intBinding(state, "AddScore", AddScore);
}

int WinTrophyBinding(lua_State* state)
{
    return stringBinding(state, "WinTrophy", WinTrophy);
}

int IsTrophyWonBinding(lua_State* state)
{
    return stringToBooleanBinding(state, "IsTrophyWon", IsTrophyWon);
}

int IsPuzzleWonBinding(lua_State* state)
{
    ScriptArguments a(state, "IsPuzzleWon");
    if (!a.check({kString, kOptionalNumber}))
        return a.raiseError();
    const KaString puzzle = a.toString(1);
    const int limit = a.toInt(2, kNoLimit);
    // The script gets false both for a puzzle lost or too slow and for a name with no record.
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

int NbPuzzleWonBinding(lua_State* state)
{
    ScriptArguments a(state, "NbPuzzleWon");
    if (!a.check({kOptionalNumber}))
        return a.raiseError();
    // Without an argument, -1 goes to the handler as the limit.
    const int limit = a.toInt(1, kNoLimit);
    return a.call([&] { lua_pushnumber(state, lua_Number(NbPuzzleWon(limit))); }, 1);
}

int NbPuzzleWonInTimeBinding(lua_State* state)
{
    ScriptArguments a(state, "NbPuzzleWonInTime");
    // Here the limit is required, unlike in NbPuzzleWon.
    if (!a.check({kNumber}))
        return a.raiseError();
    const int limit = a.toInt(1);
    return a.call([&] { lua_pushnumber(state, lua_Number(NbPuzzleWonInTime(limit))); }, 1);
}
