#pragma once
// What a player does with the mouse and the keyboard, as gestures on a
// running game (GameHarness): clicks where a button, a layout, a marker or
// an object of the panorama is drawn, drags, the view turned by dragging
// until something is in sight, keys. Each gesture goes through the
// window's event queue and the game's own loop turns; none calls into the
// game's scripts or sets its state. The game is read only to know where
// things are drawn (layouts and the panorama's camera) and what the pointer
// shows.
#include <cstdint>
#include <string>

#include "foundation/KaVector.h"
#include "warp/KaWarp3.h"

class KaLayout;

namespace katest {

class GameHarness;

class PlayerGestures
{
public:
    explicit PlayerGestures(GameHarness& game);

    // --------------------------------------------------------- the mouse
    // The pointer moved there, then held still a moment (what the pointer
    // is over has time to show it).
    void pointAt(const KaVector2s32& at);
    // Pointed at, pressed and released without moving. False when the loop
    // ended.
    bool clickAt(const KaVector2s32& at);
    // The centre of the first visible layout of that name, or of that
    // layout; false when it is not on screen.
    bool click(const std::string& name);
    bool click(KaLayout* layout);
    // A point of the layout at shares of its width and height from its
    // top-left corner; false when the layout is not on screen.
    bool clickIn(KaLayout* layout, float x, float y);
    // The window point at shares of the layout from its top-left corner.
    KaVector2s32 pointIn(KaLayout* layout, float x, float y) const;
    // Two clicks in quick succession at the same point.
    bool doubleClickAt(const KaVector2s32& at);
    // Pressed on the layout's centre, held that many microseconds, released
    // there; false when it is not on screen.
    bool hold(KaLayout* layout, int64_t duration);
    // Pressed at from, moved to to in that many steps, held still, then
    // released there.
    void drag(const KaVector2s32& from, const KaVector2s32& to, int moves = 8);
    // The same from the centre of one layout to the centre of another.
    bool drag(KaLayout* from, KaLayout* to);

    // ------------------------------------------------------ the keyboard
    // Pressed, then released (SDL key codes).
    void typeKey(int key);

    // ----------------------------------------------------- the panorama
    // The window point where a point of the panorama's cube is drawn;
    // (-1, -1) when it lies behind the view or off the window.
    KaVector2s32 projected(const KaVector3f32& point) const;
    // The view dragged, half a window at most at a time, until the point
    // is drawn within that share of the window's size from its centre;
    // false when it never is.
    bool lookAt(const KaVector3f32& point, float reach = 0.3f);
    // The marker of that name looked at, then clicked.
    bool clickMarker(const std::string& name);
    // The object's clickable area in the cube, as its current frame has it;
    // null when the current panorama has no such object to click.
    const KaWarp3::AnimPickCoords* objectArea(const std::string& name) const;
    // The middle of the object's clickable area in the cube; false (and
    // the origin) when the current panorama has no such object to click.
    bool objectPoint(const std::string& name, KaVector3f32& point) const;
    // A window point on the object itself, off its marker, the object
    // looked at first; (-1, -1) when none is found.
    KaVector2s32 pointOnObject(const std::string& name);
    // The pointer over the object itself, then a click there.
    bool clickObject(const std::string& name);

    // ------------------------------------------------------ what is seen
    // The picture the pointer shows.
    std::string cursor() const;
    // The layout's centre lies on the window.
    bool onScreen(KaLayout* layout) const;

    GameHarness& game() { return m_game; }

private:
    // One drag of the view by that many window pixels; false when the view
    // did not turn.
    bool turnBy(int dx, int dy);

    GameHarness& m_game;
};

} // namespace katest
