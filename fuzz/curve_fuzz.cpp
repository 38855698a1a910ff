// Curves: the stream form of KaInterpolation, then readings along it.
#include <cmath>

#include "KaFuzz.h"
#include "scene/KaInterpolation.h"

KA_FUZZ_TARGET(data, size)
{
    KaStream in;
    kafuzz::fill(in, data, size);
    KaInterpolation curve;
    curve.load(in);
    // Times before, at and past both ends, and NaN, for which every < or > test is false.
    for (double t : {-1.0, 0.0, 0.3, 0.5, 0.99, 1.0, 2.0, std::nan("")})
        curve.interpole(t, 1.0);
    curve.interpole(0.5, 0.0);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    KaStream out;
    const double samples[] = {0.0, 0.5, 0.75, 0.95, 1.0};
    // The count precedes the doubles and must match the length of samples.
    out.writeUInt32(5);
    for (double s : samples)
        out.writeDouble(s);
    seeds.add("five.curve", out);
    KaStream one;
    // A single sample has no neighbour to interpolate towards.
    one.writeUInt32(1);
    one.writeDouble(0.25);
    seeds.add("one.curve", one);
}
