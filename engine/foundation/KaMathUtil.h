#pragma once
// Small numeric helpers shared by the math types and their callers.
#include <cmath>
#include <cstdint>

// Square root of a float, rounded to a float.
inline float KaSqrt(float x)
{
    return std::sqrt(x);
}

// min + trunc(r * max / (min + 32767.0)) for one draw r of kaRand (0..32767),
// taken modulo 2^32. With min 0 the result is 0..max (max only for r = 32767);
// with min 1 each of 1..max is about equally likely.
int32_t KaRandomInt(uint32_t min, uint32_t max);

inline uint32_t KaMin(uint32_t a, uint32_t b)
{
    return b < a ? b : a;
}

inline int32_t KaMin(int32_t a, int32_t b)
{
    return b < a ? b : a;
}

// b unless b > a: equal values and a NaN b give b.
inline float KaMin(float a, float b)
{
    return b > a ? a : b;
}

// a when b < a, else b: KaMax(NaN, 1) is 1 and KaMax(1, NaN) is NaN.
inline float KaMax(float a, float b)
{
    return b < a ? a : b;
}

// A NaN is returned unchanged.
inline float KaAbs(float x)
{
    return x < 0.0f ? -x : x;
}

// The most negative value stays as it is (wrapping negation).
inline int32_t KaAbs(int32_t x)
{
    return x < 0 ? int32_t(0u - uint32_t(x)) : x;
}

// Truncation toward zero; a value an int cannot hold (NaN, a huge or broken
// scale) gives 0 instead of an undefined conversion.
inline int KaTruncate(float v)
{
    if (!(std::fabs(v) < 2147483648.0f))
        return 0;
    return static_cast<int>(v);
}

// Floor computed in double precision, rounded to a float.
inline float KaFloor(float x)
{
    return float(std::floor(double(x)));
}

// Intersection of [a, b] and [c, d]; low > high when they do not meet.
inline void KaIntersect(float a, float b, float c, float d, float& low, float& high)
{
    low = KaMax(a, c);
    high = KaMin(b, d);
}
