/*
 * Clamps volumes, and puts those read from attributes through the same clamp.
 */
#include "Volumes.h"

#include <cmath>

#include "warp/KaWarpAttributes.h"

float usableVolume(float volume)
{
    // NaN fails both comparisons, so it needs its own test here.
    if (std::isnan(volume) || volume < 0.0f)
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

float volumeAttribute(const TiXmlElement& element, const char* name, float missing)
{
    // Text that is not a number leaves the 0.
    float volume = 0.0f;
    if (kaReadFloatAttribute(element, name, volume) == KaAttributeRead::Absent)
        return missing;
    return usableVolume(volume);
}
