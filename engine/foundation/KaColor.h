#pragma once
// RGBA colour of four bytes. Arithmetic wraps modulo 256 on every channel,
// alpha included; nothing saturates.
#include <cstdint>

class KaStream;

class KaColor
{
public:
    // Opaque black.
    KaColor() : r(0), g(0), b(0), a(255) {}
    KaColor(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Each channel times f, truncated toward zero, low 8 bits kept.
    KaColor operator*(float f) const;
    // Channel-wise modulation: 255 * 255 gives 255, 0 with anything 0.
    KaColor operator*(const KaColor& c) const;
    // Channel-wise sum modulo 256.
    KaColor operator+(const KaColor& c) const
    {
        return KaColor(uint8_t(r + c.r), uint8_t(g + c.g), uint8_t(b + c.b), uint8_t(a + c.a));
    }

    bool operator==(const KaColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const KaColor& c) const { return !(*this == c); }

    // 16-bit pixel packings of images: blue in the high bits, red in the low bits.
    static uint16_t toRGB565(uint8_t r, uint8_t g, uint8_t b)
    {
        return uint16_t(((b >> 3) << 11) | ((g >> 2) << 5) | (r >> 3));
    }
    static uint16_t toRGB555(uint8_t r, uint8_t g, uint8_t b)
    {
        return uint16_t(((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3));
    }

    // Reads r, g, b, a as 4 raw bytes; returns the stream's count.
    uint32_t deserialize(KaStream& stream);

    uint8_t r, g, b, a;
};
