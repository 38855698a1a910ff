// What the game asks of the controller besides the view and the sounds:
// the mouse cursor so far.
#include "GameWarp.h"

#include "Application.h"
#include "ui/KaSpriteLayout.h"

void GameWarp::setCursor(const KaString& path)
{
    cursorImageName = path;
    KaSpriteLayout& cursor = m_application.mouseCursor();
    const KaPath file(path);
    // Every frame asks for the cursor: an unchanged one loads nothing.
    if (file == cursor.surface->path())
        return;
    cursor.load(file);
    // Animated cursors loop.
    KaFrameAnim& frames = cursor.surface->frameAnimation;
    if (!(cursor.surface->path() == "2D/arrow6.png") && frames.timer.stopped) {
        frames.repeatCount = -1;
        cursor.play();
    }
}
