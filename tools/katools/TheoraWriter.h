#pragma once
// Ogg Theora videos made in memory with libtheora's encoder and libogg, from
// a function that gives the samples of each frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <theora/codec.h>

#include "katools/ByteWriter.h"

namespace katools {

struct YCbCr
{
    uint8_t y;
    uint8_t cb;
    uint8_t cr;
};

struct Rgb
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

inline uint8_t roundClamp(double v)
{
    return uint8_t(v < 0.0 ? 0 : (v > 255.0 ? 255 : int(v + 0.5)));
}

// BT.601, video range: the inverse of the matrix the decoder applies.
inline YCbCr toYCbCr(const Rgb& c)
{
    const double r = c.r, g = c.g, b = c.b;
    return {roundClamp(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0),
            roundClamp(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0),
            roundClamp(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0)};
}

// The flat colour of frame k of a video without a sample function:
// neighbours always differ.
inline Rgb frameColour(uint32_t k)
{
    return {uint8_t(40 + (k * 37) % 176), uint8_t(40 + (k * 71) % 176), uint8_t(40 + (k * 113) % 176)};
}

struct TheoraVideo
{
    // Picture size and its place in the coded frame (the frame is the
    // picture and its offset rounded up to 16).
    uint32_t width = 64;
    uint32_t height = 48;
    uint32_t picX = 0;
    uint32_t picY = 0;
    th_pixel_fmt pixelFormat = TH_PF_420;
    uint32_t fpsNumerator = 25;
    uint32_t fpsDenominator = 1;
    int quality = 63;
    // Largest distance between keyframes.
    uint32_t keyframeInterval = 64;
    uint32_t frames = 10;
    std::vector<std::string> comments;
    int serial = 0x4B61;
    // One page per frame, as muxers that flush at every frame write them;
    // else pages fill up to libogg's size.
    bool pagePerFrame = true;
    // The samples of frame k at (x, y), counted from the picture's top-left
    // corner (negative or beyond the picture in the frame's margins). By
    // default the frame's flat colour.
    std::function<YCbCr(uint32_t k, int x, int y)> sample;
    // A second logical stream that is not Theora: its first page before the
    // video's, and pages of that many bytes of its data after the video.
    bool foreignStream = false;
    uint32_t foreignTailBytes = 0;
};

// The whole Ogg file; empty when the encoder refuses the settings.
Bytes encodeTheora(const TheoraVideo& v);

} // namespace katools
