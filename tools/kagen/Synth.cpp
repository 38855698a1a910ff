/*
 * Generates short sounds as float samples: chords of sines, vowel-like syllables and filtered
 * noise. Each generator sizes its buffer with frameCount, fills it in one pass and fades the ends.
 * The chord bounds its level beforehand through its gain, while voice and noise work in doubles at
 * any level and leave it to scaled to bring the peak to the volume. Random values come from a
 * local generator seeded by the caller, so the order and number of draws are part of the result.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace kagen {

namespace {

const double pi = 3.14159265358979323846;

// Rounds to the nearest frame and gives at least one, even for a duration of 0, so the buffers are
// not empty.
size_t frameCount(const SoundShape& shape)
{
    return std::max<size_t>(1, size_t(std::llround(double(shape.seconds) * shape.rate)));
}

// Raised-cosine ramps at both ends, so that the sound starts and stops
// without a click.
void fade(std::vector<float>& samples, const SoundShape& shape)
{
    // At most half the samples, so the two ramps never overlap; 10 ms at 44100 Hz is 441 frames at
    // each end. A single sample gives n = 0 and stays as it is.
    const size_t n = std::min(samples.size() / 2, size_t(std::llround(shape.fadeMs / 1000.0 * shape.rate)));
    for (size_t i = 0; i < n; ++i) {
        const float g = float(0.5 - 0.5 * std::cos(pi * (i + 0.5) / n));
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

// The samples with their peak at the shape's volume, faded in and out.
std::vector<float> scaled(const std::vector<double>& s, const SoundShape& shape)
{
    double peak = 0.0;
    for (double x : s)
        peak = std::max(peak, std::fabs(x));
    std::vector<float> out(s.size());
    // Silence has no peak to divide by and stays at zero. The fade comes after the scaling, so a
    // peak inside a ramp ends up below the volume.
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = peak > 0.0 ? float(s[i] / peak * shape.volume) : 0.0f;
    fade(out, shape);
    return out;
}

// A small deterministic generator (values 0 to 1).
struct Random
{
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, so only the upper 24 are used; the
        // result can be 0 but never 1.
        return (state >> 8) / 16777216.0;
    }
    double between(double low, double high) { return low + (high - low) * next(); }
};

// A two-pole resonator with unit gain at zero frequency.
struct Resonator
{
    double a = 1.0, b = 0.0, c = 0.0;
    double y1 = 0.0, y2 = 0.0;

    void tune(double frequency, double bandwidth, double rate)
    {
        const double t = 1.0 / rate;
        c = -std::exp(-2.0 * pi * bandwidth * t);
        b = 2.0 * std::exp(-pi * bandwidth * t) * std::cos(2.0 * pi * frequency * t);
        // For a constant input the output settles where y = a * x + (b + c) * y, and this a makes
        // that y equal to x. The past outputs y1 and y2 are kept, so a retuned resonator goes on
        // ringing.
        a = 1.0 - b - c;
    }
    double run(double x)
    {
        const double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct Vowel
{
    double f1, f2, f3;
};

} // namespace

std::vector<float> notes(const std::vector<float>& frequencies, bool harmonics, const SoundShape& shape)
{
    std::vector<float> out(frameCount(shape));
    const double weights[3] = {1.0, 0.25, 0.1};
    const int partials = harmonics ? 3 : 1;
    double total = 0.0;
    for (int h = 0; h < partials; ++h)
        total += weights[h];
    // Even with every sine at its crest the sum cannot pass the volume: two notes with harmonics
    // at volume 0.5 get a gain of 0.5 / (1.35 * 2), about 0.185.
    const double gain = shape.volume / (total * double(frequencies.size()));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / shape.rate;
        double s = 0.0;
        for (float f : frequencies)
            for (int h = 0; h < partials; ++h)
                s += weights[h] * std::sin(2.0 * pi * f * (h + 1) * t);
        out[i] = float(s * gain);
    }
    fade(out, shape);
    return out;
}

std::vector<float> voice(float pitch, uint32_t seed, const SoundShape& shape)
{
    // The first three formants of a, e, i, o, u and ae.
    static const Vowel vowels[] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                                   {570, 840, 2410},  {300, 870, 2240},  {660, 1720, 2410}};
    const size_t vowelCount = sizeof vowels / sizeof vowels[0];
    const double rate = shape.rate;
    std::vector<double> s(frameCount(shape), 0.0);
    Random random(seed);
    Resonator formants[3];
    const double bandwidths[3] = {80.0, 100.0, 140.0};
    double phase = 0.0, previousPulse = 0.0;
    size_t at = size_t(random.between(0.02, 0.06) * rate);
    while (at < s.size()) {
        const size_t length = size_t(random.between(0.10, 0.28) * rate);
        const Vowel& v = vowels[size_t(random.next() * vowelCount) % vowelCount];
        const double shift = random.between(0.95, 1.05);
        const double f[3] = {v.f1 * shift, v.f2 * shift, v.f3 * shift};
        // Keeps the resonance under half the rate: at 6000 Hz a formant of 3010 is held at 2700.
        for (int k = 0; k < 3; ++k)
            formants[k].tune(std::min(f[k], rate * 0.45), bandwidths[k], rate);
        // Each syllable glides from one pitch to another around the voice's.
        const double from = pitch * random.between(0.9, 1.12);
        const double to = pitch * random.between(0.85, 1.08);
        const double attack = 0.02 * rate, release = 0.04 * rate;
        for (size_t i = 0; i < length && at + i < s.size(); ++i) {
            const double u = double(i) / length;
            const double t = double(at + i) / rate;
            const double f0 = (from + (to - from) * u) * (1.0 + 0.015 * std::sin(2.0 * pi * 5.5 * t));
            // Phase counts periods from 0 to 1. Summing it step by step, also across syllables,
            // lets f0 change without a jump in the pulse.
            phase += f0 / rate;
            phase -= std::floor(phase);
            // Rosenberg's glottal pulse: opening, closing, then shut.
            double pulse = 0.0;
            if (phase < 0.4)
                pulse = 0.5 * (1.0 - std::cos(pi * phase / 0.4));
            else if (phase < 0.56)
                pulse = std::cos(pi / 2.0 * (phase - 0.4) / 0.16);
            // The resonators get the change of the pulse, not its height, so the quick closing
            // excites them most; a little noise is added.
            double x = (pulse - previousPulse) + 0.01 * (random.next() - 0.5);
            previousPulse = pulse;
            double envelope = 1.0;
            if (i < attack)
                envelope = 0.5 - 0.5 * std::cos(pi * i / attack);
            else if (length - i < release)
                envelope = 0.5 - 0.5 * std::cos(pi * (length - i) / release);
            // Shaping the input rather than the output lets the resonators die away naturally
            // after the syllable.
            x *= envelope;
            for (Resonator& r : formants)
                x = r.run(x);
            s[at + i] = x;
        }
        // This may step past the end when the syllable was cut short; the gap loop then does
        // nothing and the outer loop stops.
        at += length;
        // The resonators ring out in the gap.
        const size_t gap = size_t(random.between(0.04, 0.12) * rate);
        for (size_t i = 0; i < gap && at < s.size(); ++i, ++at) {
            double x = 0.0;
            for (Resonator& r : formants)
                x = r.run(x);
            s[at] = x;
        }
    }
    return scaled(s, shape);
}

std::vector<float> noise(float cutoff, float decay, uint32_t seed, const SoundShape& shape)
{
    std::vector<double> s(frameCount(shape), 0.0);
    Random random(seed);
    // The share of the distance to the input covered in one sample: 1000 Hz at 44100 gives about
    // 0.133.
    const double k = 1.0 - std::exp(-2.0 * pi * cutoff / shape.rate);
    double low1 = 0.0, low2 = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        low1 += k * (random.between(-1.0, 1.0) - low1);
        low2 += k * (low1 - low2);
        const double t = double(i) / shape.rate;
        s[i] = low2 * (decay > 0.0f ? std::exp(-t / decay) : 1.0);
    }
    return scaled(s, shape);
}

std::vector<float> interleave(const std::vector<float>& mono, int channels)
{
    std::vector<float> out;
    out.reserve(mono.size() * size_t(channels));
    // Samples a, b on two channels become a, a, b, b.
    for (float s : mono)
        for (int c = 0; c < channels; ++c)
            out.push_back(s);
    return out;
}

} // namespace kagen
