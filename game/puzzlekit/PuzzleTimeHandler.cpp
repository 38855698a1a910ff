#include "PuzzleTimeHandler.h"

#include "base/GuiLookup.h"

PuzzleTimeHandler::PuzzleTimeHandler()
{
}

PuzzleTimeHandler::~PuzzleTimeHandler()
{
}

void PuzzleTimeHandler::leave()
{
    if (gui.loaded) {
        const char* const slides[] = {"skipDownFull", "skipDown", "skipUp"};
        for (const char* name : slides)
            if (KaLuaGUI::PositionAnimation* slide = guiPositionAnimation(gui, name))
                slide->stop();
    }
    setVisible(false);
    skipTimer.clearAlarm();
    popupTimer.clearAlarm();
    skipTimer.stop();
    popupTimer.stop();
    gui.unload();
}
