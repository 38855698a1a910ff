#pragma once
// Clocks of the host system, both monotonic (they never follow changes of
// the wall-clock time).
#include <cstdint>

// Microseconds since an arbitrary fixed origin (CLOCK_MONOTONIC). False, with
// the output untouched, when the clock cannot be read.
bool kaPlatformMonotonicMicroseconds(uint64_t& out);

// Milliseconds since an arbitrary fixed origin, wrapping after 2^32 ms like
// the tick count that the engine falls back on.
uint32_t kaPlatformTickCount();
