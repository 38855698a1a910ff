#pragma once
// The answer popup: up to four answers offered during a dialog, above the
// game's screens. The game controller loads it with the in-game screen,
// hears of the answer chosen and unloads its GUI when the game is left.
//
// Here: loading the popup, its answer signal and its GUI. The answers come
// with the popup itself.
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "ui/KaLuaGUI.h"

class GameContext;

class Question2
{
public:
    explicit Question2(GameContext& context);
    ~Question2();

    // Builds the popup from "GUI/questions.lua", hidden, just below the
    // orientation planks.
    void Load();
    // The lock button that covers the game while the popup is up is shown.
    bool isLockButtonVisible() const;

    KaLuaGUI gui;
    // The id of the answer the player picked.
    KaSignal1Param<const KaString&> answered;

private:
    Question2(const Question2&) = delete;
    Question2& operator=(const Question2&) = delete;

    GameContext& m_context;
};
