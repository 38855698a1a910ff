#pragma once
// The sounds kagen makes, as samples from -1 to 1 (one channel).
#include <cstdint>
#include <vector>

namespace kagen {

struct SoundShape
{
    float seconds = 1.0f;
    uint32_t rate = 44100;
    // Largest amplitude.
    float volume = 0.5f;
    // Length of the fade in at the start and the fade out at the end.
    float fadeMs = 10.0f;
};

// The notes played together, each a sine with (when 'harmonics' is set) its
// second and third harmonics a little below it, which keep two zero
// crossings a period. Faded in and out.
std::vector<float> notes(const std::vector<float>& frequencies, bool harmonics, const SoundShape& shape);

// Speech-like syllables: a glottal pulse train at about the pitch, with a
// slow vibrato, through three formant resonators tuned to a vowel per
// syllable, and short gaps between syllables. The same seed gives the same
// samples.
std::vector<float> voice(float pitch, uint32_t seed, const SoundShape& shape);

// White noise through two one-pole low-pass filters at the cutoff, its
// level dying away by e every 'decay' seconds (steady when 0): a rumble of
// thunder, a swish. Scaled to the volume, faded in and out; the same seed
// gives the same samples.
std::vector<float> noise(float cutoff, float decay, uint32_t seed, const SoundShape& shape);

// The samples repeated on every channel, interleaved.
std::vector<float> interleave(const std::vector<float>& mono, int channels);

} // namespace kagen
