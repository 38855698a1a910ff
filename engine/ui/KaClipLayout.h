#pragma once
// A layout that draws its children clipped to its own rectangle on the
// window, through the renderer's scissor rectangle.
#include "KaLayout.h"

class KaClipLayout : public KaLayout
{
public:
    KaClipLayout();
    ~KaClipLayout() override;

    // Sets the scissor rectangle around the drawing of the children and puts
    // the previous one back afterwards. Inside another clip layout the
    // rectangle is the intersection with the outer one, so nothing escapes
    // the outer clip.
    void draw() override;
    // Never: the rectangle may cut off what is inside.
    bool coversWindow(int levels) override;

    // The rectangle of this layout in window pixels (x, y from the window's
    // bottom-left corner, width, height), before any intersection.
    void clipRectangle(int& x, int& y, int& width, int& height);
};
