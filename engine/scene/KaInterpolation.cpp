#include "KaInterpolation.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "foundation/KaLog.h"
#include "foundation/KaStream.h"

namespace {

// Beyond this a short stream is not padded with zeros.
const uint32_t kMaxPaddedSamples = 1u << 20;

} // namespace

double KaInterpolation::interpole(double time, double duration) const
{
    const KaArray<double>& s = samples;
    const unsigned n = s.size();
    if (n == 0)
        return 0.0;
    if (time >= duration)
        return s[n - 1];

    const double pos = time * static_cast<double>(n - 1) / duration;
    if (pos != pos)
        return s[0];
    // Beyond either end both neighbours are the end sample, so the blend is
    // that sample; answering it directly keeps infinite or huge positions
    // (a zero or tiny duration) from turning into inf - inf.
    if (pos + 1.0 < 0.0)
        return s[0];
    if (pos >= static_cast<double>(n - 1))
        return s[n - 1];
    // Now -1 <= pos < n - 1: the index is in range once truncated.
    const long long i = static_cast<long long>(pos);

    const double a = pos < 0.0 ? s[0] : s[static_cast<unsigned>(i)];
    const double b = s[static_cast<unsigned>(i + 1)];

    const double fi = static_cast<double>(i);
    return a * (fi + 1.0 - pos) + b * (pos - fi);
}

void KaInterpolation::load(KaStream& stream)
{
    samples.clear();
    // Curves are always binary, whatever mode the stream was left in.
    const bool wasText = stream.textMode;
    stream.setTextMode(false);

    uint32_t count = 0;
    stream.readUInt32(count);
    if (count <= kMaxPaddedSamples) {
        // Samples the stream does not deliver stay at 0.0.
        samples.resize(count);
        for (uint32_t k = 0; k < count && !stream.isEnd(); ++k) {
            double value = 0.0;
            // A double cut by the stream's end is no sample: it stays 0.0.
            if (stream.readDouble(value) == 8)
                samples[k] = value;
        }
    } else {
        // A count this large is only believed as far as the data goes.
        while (samples.size() < count && !stream.isEnd()) {
            double value = 0.0;
            if (stream.readDouble(value) != 8)
                break;
            samples.pushBack(value);
        }
        if (samples.size() < count)
            KaLog("KaInterpolation::load: %u samples announced, %u read\n", count, samples.size());
    }

    stream.setTextMode(wasText);
}

void KaInterpolation::loadFromArray(const KaArray<float>& values)
{
    samples.clear();
    samples.resize(values.size());
    for (unsigned k = 0; k < values.size(); ++k)
        samples[k] = static_cast<double>(values[k]);
}

void KaInterpolation::loadFromXmlText(const TiXmlElement* element)
{
    std::string text;
    if (element) {
        const TiXmlNode* first = element->FirstChild();
        if (first && first->ToText())
            text = first->Value();
    }

    const char* p = text.c_str();
    const size_t length = text.size();
    size_t at = 0;
    while (at < length) {
        while (at < length && (p[at] == ',' || p[at] == ' '))
            ++at;
        samples.pushBack(std::atof(p + at));
        while (at < length && p[at] != ',')
            ++at;
        ++at;
    }
}
