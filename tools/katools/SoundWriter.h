#pragma once
// Sound files from samples: Ogg Vorbis through libvorbisenc, and plain
// 16-bit PCM WAVE files.
#include <cstdint>
#include <vector>

#include "katools/ByteWriter.h"

namespace katools {

// Interleaved samples in -1..1 (frames x channels), encoded at the given
// VBR quality (-0.1 to 1) in one logical stream of that serial number.
// Empty when the encoder refuses the settings.
Bytes encodeVorbis(int channels, long rate, const std::vector<float>& interleaved, float quality = 0.3f,
                   int serial = 0x4B61);

// A RIFF WAVE file of 16-bit interleaved samples.
Bytes pcmWave(int channels, uint32_t rate, const std::vector<int16_t>& interleaved);

} // namespace katools
