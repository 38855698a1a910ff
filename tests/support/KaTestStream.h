#pragma once
// Memory streams holding test bytes.
#include <cstdint>
#include <vector>

#include "foundation/KaStream.h"

namespace katest {

// The stream holds exactly the bytes, read from the start.
inline void fill(KaStream& s, const std::vector<unsigned char>& b)
{
    s.clear();
    if (!b.empty())
        s.write(b.data(), static_cast<uint32_t>(b.size()));
    s.seek(0);
}

} // namespace katest
