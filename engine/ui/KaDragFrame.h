#pragma once
// Where a dragging pointer stands in a layout's frame, beside KaDrag (which
// measures turns round a frame's origin): from the frame's top-left corner,
// in shares of its size, over a child placed in those shares, and which of
// the discs round the origin it is on.
#include "foundation/KaVector.h"
#include "KaILayout.h"

namespace KaDragFrame {

// A window position in the frame's pixels from its top-left corner (z 0),
// with the frame's size; false for a frame without area.
bool fromCorner(KaILayout& frame, const KaVector2s32& windowPosition, KaVector3f32& point, KaVector3f32& frameSize);
// The same point in shares of the frame's size (z 0).
bool sharesIn(KaILayout& frame, const KaVector2s32& windowPosition, KaVector3f32& shares);
// Whether a child placed in shares of a frame of that size, its own size
// in pixels, holds a point from the frame's corner strictly.
bool holds(KaILayout& child, const KaVector3f32& frameSize, const KaVector3f32& point);

// Of discs round the frame's origin, ring(0) the outermost and each next
// one inside it (null when missing), the innermost whose half width
// reaches the window position; -1 when none does.
template <class Ring>
int discAt(KaILayout& frame, const KaVector2s32& windowPosition, int count, Ring ring)
{
    const KaVector3f32 at = frame.mouseToLocal(windowPosition);
    const float d2 = at.x * at.x + at.y * at.y;
    for (int i = count - 1; i >= 0; --i) {
        KaILayout* disc = ring(i);
        if (!disc)
            continue;
        const float r = disc->size().x * 0.5f;
        if (d2 <= r * r)
            return i;
    }
    return -1;
}

} // namespace KaDragFrame
