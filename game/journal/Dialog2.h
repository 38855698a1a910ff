#pragma once
// The dialog presenter: voiced dialog lines in a text box that slides up
// over the game, with the speaker's portrait, a talking-head video and a
// background picture. The game controller loads it with the in-game screen
// into "dialogLayout", steps it every frame while it is visible and hears
// of every line that ends.
//
// Here: loading the presenter, its voice, its line-finished signal and the
// frame step's test of the voice. Queueing and presenting lines come with
// the presenter itself.
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class GameContext;

class Dialog2 : public KaLayout
{
public:
    explicit Dialog2(GameContext& context);
    ~Dialog2() override;

    // Builds the presenter from "GUI/dialog.lua", closed: only its lock
    // button is attached, hidden.
    void Load();
    // The frame step: nothing while the voice is silent.
    void update();
    // The lock button that covers the game while the presenter is up is shown.
    bool isLockButtonVisible() const;

    KaLuaGUI gui;
    // The sprite the talking and idle loops drive ("video" of the GUI),
    // not owned; null when there is none.
    KaSpriteLayout* mediaSprite;
    // The voice of the current line, on the channel "dialog".
    KaMusic voice;
    // The id of each line the presenter has finished with.
    KaSignal1Param<const KaString&> dialogFinished;
    // Stays open with its "quit" button when the queue runs dry.
    bool keepOpen;
    // The id of the question line whose voice ended last; empty otherwise.
    KaString mQCMText;

private:
    Dialog2(const Dialog2&) = delete;
    Dialog2& operator=(const Dialog2&) = delete;

    GameContext& m_context;
};
