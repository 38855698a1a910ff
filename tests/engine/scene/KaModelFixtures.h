#pragma once
// The broken copies the robustness tests make of the sample model,
// animation and vertex-animation files.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaModelSamples.h"

namespace katest {

struct FuzzReport
{
    unsigned runs = 0;
    unsigned loaded = 0;
};

// Every truncation of the valid bytes and single and double bit flips of
// them (every bit of the first headerBytes, then random ones, some of them
// also cut short) handed to run, which loads them its own way and tells
// whether that succeeded. The valid bytes must load; no strict prefix may.
// What the loaders log is swallowed.
inline FuzzReport fuzzBytes(const Bytes& valid, const std::function<bool(const Bytes&)>& run,
                            unsigned randomFlips = 1500, unsigned headerBytes = 64, uint32_t seed = 12345)
{
    FuzzReport report;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(run(valid)) << "the valid file itself does not load";

    for (size_t n = 0; n < valid.size(); ++n) {
        const Bytes prefix(valid.begin(), valid.begin() + long(n));
        const bool loaded = run(prefix);
        ++report.runs;
        report.loaded += loaded ? 1 : 0;
        EXPECT_FALSE(loaded) << "a copy cut to " << n << " of " << valid.size() << " bytes loaded";
    }

    const size_t header = std::min<size_t>(headerBytes, valid.size());
    for (size_t bit = 0; bit < header * 8; ++bit) {
        Bytes broken = valid;
        broken[bit / 8] ^= uint8_t(1u << (bit % 8));
        report.loaded += run(broken) ? 1 : 0;
        ++report.runs;
    }

    // A small fixed generator: the same broken files on every run.
    uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (unsigned i = 0; i < randomFlips && !valid.empty(); ++i) {
        Bytes broken = valid;
        const unsigned flips = 1 + next() % 2;
        for (unsigned f = 0; f < flips; ++f) {
            const size_t at = next() % broken.size();
            broken[at] ^= uint8_t(1u << (next() % 8));
        }
        if (next() % 4 == 0)
            broken.resize(next() % broken.size());
        report.loaded += run(broken) ? 1 : 0;
        ++report.runs;
    }
    testing::internal::GetCapturedStdout();
    return report;
}

} // namespace katest
