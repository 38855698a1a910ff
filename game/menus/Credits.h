#pragma once
// The credits, reached from the options by a cross-fade: the text scrolls by
// itself, and at its end the player wins the credits' trophy; once its
// notification has gone (at once when it was won before) the page
// cross-fades back to the options. Its quit button goes back at any time,
// without the trophy.
#include "base/GameContext.h"
#include "ui/KaLuaGUI.h"

class OptionsMenu;

class Credits
{
public:
    // The trophy the end of the scroll awards.
    static const char* const kTrophy;

    Credits(GameContext& context, OptionsMenu& options);
    ~Credits();

    // Between the options' screen capture and its fade.
    void enter();
    // Cross-fades from a picture of the page, which goes beneath it.
    void leave();

    bool onQuit();
    bool onScrollFinished();
    bool onTrophyPopupClosed();

    KaLuaGUI gui;

private:
    Credits(const Credits&) = delete;
    Credits& operator=(const Credits&) = delete;

    // The notifications taken down and the won trophies written back.
    void endAward();

    GameContext& m_context;
    OptionsMenu& m_options;
    // The notifications and the trophies are up for the award.
    bool m_awarding;
};
