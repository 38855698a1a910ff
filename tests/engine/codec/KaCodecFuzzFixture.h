#pragma once
// Robustness checks shared by the codec tests: broken copies of a valid file
// must give a clean false result or a valid picture, never a crash or an
// overrun (the tests run under the address and undefined-behaviour
// sanitizers).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KaTestFiles.h"

class KaImage;
class KaIVideoCodec;

namespace katest {

// Loads the bytes through load(stream) of the codec, makes the image the
// codec asks for and decodes into it. True when a picture came out; checks
// (with gtest expectations) that it has the codec's format, size and pixels.
bool decodeBytes(const Bytes& bytes, KaIVideoCodec& codec, KaImage& image);

struct FuzzReport
{
    unsigned runs = 0;
    unsigned decoded = 0;
};

struct FuzzOptions
{
    // Random single- and double-bit flips anywhere in the file, on top of
    // every bit of the first headerBytes bytes flipped one at a time.
    unsigned randomFlips = 1500;
    unsigned headerBytes = 64;
    uint32_t seed = 12345;
    // Every strict prefix of the file must be refused (files without
    // trailing bytes the decoder may ignore).
    bool truncationMustFail = true;
};

// Runs every truncation and the bit flips; the log output of the codecs is
// swallowed. The codec is made fresh for each run.
FuzzReport fuzzCodec(const Bytes& valid, const std::function<KaIVideoCodec*()>& make,
                     const FuzzOptions& options = FuzzOptions());

// The same broken copies handed to 'run', which decodes them its own way (a
// file among others, say) and tells whether a picture came out; the valid
// bytes themselves must give one.
FuzzReport fuzzBytes(const Bytes& valid, const std::function<bool(const Bytes&)>& run,
                     const FuzzOptions& options = FuzzOptions());

// The 16-bit pixel at (x, y) of an image of a 16-bit format.
uint16_t wordAt(const KaImage& image, uint32_t x, uint32_t y);

} // namespace katest
