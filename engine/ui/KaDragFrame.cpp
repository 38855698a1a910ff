/*
 * Converts window positions to a frame's top-left corner and to shares of its size, and tests
 * children against such points. The area check in fromCorner also guards the divisions in
 * sharesIn.
 */
#include "KaDragFrame.h"

namespace KaDragFrame {

bool fromCorner(KaILayout& frame, const KaVector2s32& windowPosition, KaVector3f32& point, KaVector3f32& frameSize)
{
    frameSize = frame.size();
    if (frameSize.x <= 0.0f || frameSize.y <= 0.0f)
        return false;
    const KaVector3f32 local = frame.mouseToLocal(windowPosition);
    // Local coordinates start at the frame's centre: in a 200 x 100 frame, (-100, -50) becomes (0,
    // 0).
    point = KaVector3f32(local.x + frameSize.x * 0.5f, local.y + frameSize.y * 0.5f, 0.0f);
    return true;
}

bool sharesIn(KaILayout& frame, const KaVector2s32& windowPosition, KaVector3f32& shares)
{
    KaVector3f32 point;
    KaVector3f32 size;
    if (!fromCorner(frame, windowPosition, point, size))
        return false;
    shares = KaVector3f32(point.x / size.x, point.y / size.y, 0.0f);
    return true;
}

bool holds(KaILayout& child, const KaVector3f32& frameSize, const KaVector3f32& point)
{
    const KaVector3f32 at = child.userPosition();
    const KaVector3f32 extent = child.size();
    // At share 0.25 of a 200 pixel frame, a 40 pixel wide child spans 50 to 90.
    const float x = frameSize.x * at.x;
    const float y = frameSize.y * at.y;
    return x < point.x && point.x < x + extent.x && y < point.y && point.y < y + extent.y;
}

} // namespace KaDragFrame
