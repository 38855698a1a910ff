#pragma once
// The in-game help panel: a tutorial text slides up over the game with a
// short voice line, and the warp script hears when the voice has ended.
// The game controller loads it with the in-game screen into "dialogLayout"
// and stops its voice and unloads its GUI when the game is left.
//
// Here: loading the panel, its voice and its finished signal. Queueing, showing and hiding texts come with the panel itself.
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class WarpTutorial : public KaLayout
{
public:
    WarpTutorial();
    ~WarpTutorial() override;

    // Builds the panel from "GUI/warpTutorial.lua": its lock button, hidden
    // and letting clicks through, is its one child.
    void load();

    KaLuaGUI gui;
    // The voice of the text on screen, on the channel "dialog".
    KaMusic voiceLine;
    // The id of each text whose voice has ended.
    KaSignal1Param<const KaString&> onTutorialFinishedSignal;

private:
    WarpTutorial(const WarpTutorial&) = delete;
    WarpTutorial& operator=(const WarpTutorial&) = delete;
};
