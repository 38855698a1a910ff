/*
 * Reads CLOCK_MONOTONIC and scales its seconds and nanoseconds to one integer, dropping the
 * fraction.
 */
#include "KaPlatformTime.h"

#include <ctime>

bool kaPlatformMonotonicMicroseconds(uint64_t& out)
{
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return false;
    out = static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
    return true;
}

uint32_t kaPlatformTickCount()
{
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0;
    // Summed in 64 bits so that the cast alone wraps: 4294967297 ms returns 1.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}
