#pragma once
// Steps an integer frame index at a frame rate: image sequences, videos and
// the tile animations of the panoramas.

#include <cstdint>

#include "KaAnimation.h"

class KaFrameAnim : public KaAnimation
{
public:
    KaFrameAnim();
    ~KaFrameAnim() override;

    void update(double milliseconds) override;

    uint32_t frameCount;
    float fps;
    // Played range: frameLimit frames from firstFrame. A limit of -1, or one
    // that ends at or before the start or past frameCount, plays to the end.
    uint32_t firstFrame;
    int frameLimit;
    // The frame last announced through onFrameChanged.
    int currentFrame;
    KaSignal0Param onFrameChanged;
};
