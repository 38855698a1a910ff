#pragma once
// KaMarker3: a clickable 2D button hanging on a 3D point of a panorama. The
// panorama projects the point through its camera every frame and moves the
// button there, hiding it behind the viewer. The type chooses the pictures
// ("2D/Menus/InGame/Marker_<type>.anim" up, "..._over.png" down and
// disabled); -1 is no marker. A click is reported with the marker's name;
// presses and releases go on to the panorama behind, so a drag from a
// marker turns the view.
#include "foundation/KaColor.h"
#include "foundation/KaObject.h"
#include "foundation/KaPath.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

class KaButtonLayout;
class KaCamera;
class KaLayout;
class KaSpriteLayout;

class KaMarker3 : public KaObject
{
public:
    KaMarker3();
    // The button leaves its parent; the button and its pictures go.
    ~KaMarker3() override;

    // Makes the button (under parent) when any path is given, then loads
    // each given path into its state picture; the up picture plays endlessly
    // and gives the button its size. Empty paths change nothing.
    void setVisuals(const KaString& upPath, const KaString& downPath, const KaString& disabledPath);
    // Places the button on the projection of the position, or hides it
    // when the point lies behind the viewer. Nothing while the marker is not
    // visible or has no button.
    void updateButton(KaCamera& camera);
    // The button's click: emits onClicked with the name; never consumes.
    bool onButtonClicked();
    // The picture file of the up state; empty without one.
    KaPath visualPath() const;

    // Each stores its flag; the button shows when both are set.
    void setVisible(bool value);
    void setShown(bool value);
    // Through to the button, when there is one.
    void setColor(const KaColor& color);
    KaColor color() const;
    // Up state, without a state signal.
    void releaseButton();
    // Shows or hides the button, when there is one.
    void showButton(bool value);

    bool visible;
    // The panorama-wide show state last applied to this marker.
    bool shown;
    // In the panorama's cube space.
    KaVector3f32 position;
    KaButtonLayout* button;
    KaSpriteLayout* upSprite;
    KaSpriteLayout* downSprite;
    KaSpriteLayout* disabledSprite;
    KaString name;
    int type;
    KaSignal1Param<KaString> onClicked;
    // Receives the button as a child; not owned.
    KaLayout* parent;

private:
    KaMarker3(const KaMarker3&) = delete;
    KaMarker3& operator=(const KaMarker3&) = delete;

    // The sprite of one state, made and handed to the button when missing.
    KaSpriteLayout* stateSprite(KaSpriteLayout*& sprite, void (KaButtonLayout::*setter)(KaLayout*));
};
