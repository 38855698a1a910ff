#pragma once
// The orientation plank overlay: two planks that close over the screen and
// open again while a handheld display turns, a centre piece turning between
// them. Nothing starts it on a desktop; it stays the last child of the
// application's orientation layout, so the screens inserted before it lie
// beneath it. Its widgets, animations and sounds come from
// "GUI/RotationAnim.lua"; without that script every operation does nothing.
#include "foundation/KaSignal.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class RotationAnim : public KaLayout
{
public:
    RotationAnim();
    ~RotationAnim() override;

    // The start-up step: the script's root "rotationAnim" becomes the
    // overlay's child, the overlay hidden until the planks close. Nothing
    // when the script does not exist; false when it cannot be loaded.
    bool create();

    void stayLandscapeOpen();
    void stayLandscapeRotate();
    void portraitOpen();
    void portraitRotate();
    void landscapeOpen();
    void landscapeRotate();
    void portraitClose();
    void unload();

    KaLuaGUI gui;
    // Each emitted by its open operation, before the planks move.
    KaSignal0Param onLandscapeOpened;
    KaSignal0Param onPortraitOpened;
    KaSignal0Param onStayLandscapeOpened;

private:
    RotationAnim(const RotationAnim&) = delete;
    RotationAnim& operator=(const RotationAnim&) = delete;

    // The planks' (and for a turn the centre's) animations of the
    // operation, played, and its sound.
    void move(const char* operation, bool rotate);
};
