// One rule for a volume read back from a file or stepped on the sound page:
// a number within 0 to 1 as it is, beyond it the nearest bound, and what is
// not a number silence.
#include <cmath>
#include <limits>
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "base/Volumes.h"

namespace {

TEST(VolumesTest, AnAttributeReadsWithinZeroToOneAndWhatIsNoNumberAsSilence)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"0.25", 0.25f}, {"1", 1.0f},     {"0", 0.0f},       {"1e-3", 0.001f}, {"  0.75", 0.75f},
        {"0.5 loud", 0.5f}, {"5", 1.0f},  {"-1", 0.0f},      {"1e400", 1.0f},  {"-1e400", 0.0f},
        {"inf", 1.0f},   {"-inf", 0.0f},  {"nan", 0.0f},     {"-nan", 0.0f},   {"abc", 0.0f},
        {"", 0.0f},      {"  ", 0.0f},
    };
    for (const Case& c : cases) {
        TiXmlElement element("Volume");
        element.SetAttribute("value", c.text);
        // Whatever an absent value would give, a present one gives its own.
        for (float missing : {0.0f, 1.0f})
            EXPECT_FLOAT_EQ(volumeAttribute(element, "value", missing), c.expected) << '"' << c.text << '"';
    }
}

TEST(VolumesTest, AnAbsentAttributeGivesTheReadersOwnDefault)
{
    const TiXmlElement element("Volume");
    EXPECT_EQ(volumeAttribute(element, "value", 0.0f), 0.0f);
    EXPECT_EQ(volumeAttribute(element, "value", 1.0f), 1.0f);
    EXPECT_EQ(volumeAttribute(element, "value", 0.5f), 0.5f);
}

TEST(VolumesTest, AVolumeInMemoryFollowsTheSameRule)
{
    struct Case
    {
        float volume;
        float expected;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0.0f},      {0.3f, 0.3f},      {1.0f, 1.0f},
        {1.5f, 1.0f},      {-0.5f, 0.0f},     {infinity, 1.0f},
        {-infinity, 0.0f}, {std::nanf(""), 0.0f}, {-std::nanf(""), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usableVolume(c.volume), c.expected) << c.volume;
}

} // namespace
