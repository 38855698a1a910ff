#pragma once
// Progress curve: samples spread evenly over a duration, read by linear
// interpolation. The duration belongs to the caller.

#include "foundation/KaArray.h"

class KaStream;
class TiXmlElement;

class KaInterpolation
{
public:
    double interpole(double time, double duration) const;

    // u32 count, then count little-endian doubles; replaces the samples.
    void load(KaStream& stream);
    // The float samples as they are; replaces the samples (0 and 1 make
    // the straight line).
    void loadFromArray(const KaArray<float>& values);
    // Appends the comma-separated numbers of the element's text.
    void loadFromXmlText(const TiXmlElement* element);

    KaArray<double> samples;
};
