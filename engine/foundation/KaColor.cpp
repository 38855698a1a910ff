/*
 * Multiplies colours channel by channel, through one helper for a float factor and one for a
 * second colour, and reads a colour from a stream straight into its bytes.
 */
#include "KaColor.h"

#include <cmath>
#include <type_traits>

#include "KaStream.h"

// deserialize() overwrites the object as 4 raw bytes, so padding or a virtual table would break
// it.
static_assert(sizeof(KaColor) == 4 && std::is_standard_layout<KaColor>::value, "raw form of a colour");

namespace {
// Integer part of channel * f, low 8 bits kept: products wrap, no clamping.
uint8_t scaled(uint8_t channel, float f)
{
    double t = std::trunc(double(float(channel) * f));
    if (!std::isfinite(t))
        return 0;
    double low = std::fmod(t, 256.0);
    // fmod keeps the sign: 100 * -0.5 gives -50, which becomes 206.
    if (low < 0.0)
        low += 256.0;
    return uint8_t(low);
}

uint8_t modulated(uint8_t c1, uint8_t c2)
{
    return uint8_t(((c1 / 255.0) * c2) / 255.0 * 255.0);
}
}

KaColor KaColor::operator*(float f) const
{
    return KaColor(scaled(r, f), scaled(g, f), scaled(b, f), scaled(a, f));
}

KaColor KaColor::operator*(const KaColor& c) const
{
    return KaColor(modulated(r, c.r), modulated(g, c.g), modulated(b, c.b), modulated(a, c.a));
}

uint32_t KaColor::deserialize(KaStream& stream)
{
    return stream.read(reinterpret_cast<unsigned char*>(this), 4);
}
