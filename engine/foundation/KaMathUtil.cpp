#include "KaMathUtil.h"

#include "platform/KaRand.h"

int32_t KaRandomInt(uint32_t min, uint32_t max)
{
    // The product is taken in double: it cannot wrap, and the quotient never
    // exceeds max because the divisor is at least 32767.
    double r = double(kaRand());
    double q = std::trunc(r * double(max) / (double(min) + 32767.0));
    return int32_t(min + uint32_t(q));
}
