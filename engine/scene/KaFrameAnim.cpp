#include "KaFrameAnim.h"

#include <cmath>

KaFrameAnim::KaFrameAnim()
    : frameCount(0),
      fps(25.0f),
      firstFrame(0),
      frameLimit(-1),
      currentFrame(-1)
{
}

KaFrameAnim::~KaFrameAnim()
{
}

namespace {

// Whole frames reached after ms milliseconds, modulo 2^32 like the
// unsigned counter it feeds; negative times count as 0.
uint32_t framesAt(float fps, double ms)
{
    double frames = std::trunc(static_cast<double>(fps) * ms / 1000.0);
    if (!(frames > 0.0))
        return 0;
    if (frames >= 18446744073709551616.0)
        return 0xffffffffu;
    return static_cast<uint32_t>(static_cast<uint64_t>(frames));
}

} // namespace

void KaFrameAnim::update(double milliseconds)
{
    uint32_t start = firstFrame < frameCount ? firstFrame : frameCount;
    // Computed wide so that no limit wraps around: a limit of -1, or one
    // that ends at or before the start or at or past the count, plays to
    // the end of the sequence.
    uint32_t end = frameCount;
    if (frameLimit >= 0) {
        uint64_t wanted = static_cast<uint64_t>(start) + static_cast<uint64_t>(frameLimit);
        if (wanted > start && wanted < frameCount)
            end = static_cast<uint32_t>(wanted);
    }
    uint32_t span = end - start;

    // An empty range never finishes and shows frame 0; an empty sequence
    // has no frame 0, so nothing is asked of it.
    int loops = -1;
    int frame = 0;
    bool announce = frameCount > 0;
    if (span > 0) {
        uint32_t frames = framesAt(fps, milliseconds);
        uint32_t r = frames % span;
        uint32_t passes = frames / span;
        loops = passes > 0x7fffffffu ? 0x7fffffff : static_cast<int>(passes);
        frame = static_cast<int>(reverse ? end - r - 1 : start + r);
    }

    if (repeatCount != -1 && loops >= repeatCount) {
        stop();
        onFinished.call();
        return;
    }
    if (announce && frame != currentFrame) {
        currentFrame = frame;
        onFrameChanged.call();
    }
}
