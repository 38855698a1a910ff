#pragma once
// How long a line stays up when its voice cannot play (no sound device, a
// missing file): long enough to read it, two seconds and a little per
// character read (markup tags aside), never more than ten seconds.
#include <cstdint>

#include "foundation/KaString.h"

// In microseconds.
uint64_t readingTime(const KaString& text);
