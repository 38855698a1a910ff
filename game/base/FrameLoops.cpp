/*
 * Steers a running frame animation into a range by resetting its first frame and its limit.
 */
#include "FrameLoops.h"

#include "ui/KaSpriteLayout.h"

void keepFramesWithin(KaSpriteLayout* sprite, int start, int length)
{
    if (!sprite || length == 0)
        return;
    KaFrameAnim& frames = sprite->surface->frameAnimation;
    if (frames.timer.stopped)
        return;
    const uint32_t frame = uint32_t(frames.currentFrame);
    // The end counts as inside: start 10 and length 5 accept frames 10 to 15.
    if (frame >= uint32_t(start) && frame <= uint32_t(start) + uint32_t(length))
        return;
    frames.firstFrame = uint32_t(start);
    frames.frameLimit = length;
}
