// The video player's own file handling with leak checks on (no drawing):
// every header state and broken copy opened, played and closed again must
// give back all it took.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../codec/KaTheoraEncoder.h"
#include "KaDrivenAnimationClock.h"
#include "KaTestEnv.h"
#include "xmlgui/KaVideo.h"
#include "KaXmlGuiTestSupport.h"

namespace {

class KaVideoTest : public katest::FreshUserTest
{
protected:
    // Opens the bytes, plays a second of them and closes; the frames shown.
    uint32_t playBytes(const katest::Bytes& bytes)
    {
        katest::writeFile("video.ogv", bytes);
        KaVideo video;
        uint32_t most = 0;
        katest::quietly([&] {
            if (!video.Open("video.ogv"))
                return;
            at += 2000;
            clock.frame(at * 1000);
            video.play();
            clock.frame((at + 16) * 1000);
            for (int64_t ms = 40; ms <= 1000 && video.playing; ms += 40) {
                clock.frame((at + 16 + ms) * 1000);
                KaVideo::updateAll();
                most = std::max(most, video.frameCounter);
            }
        });
        return most;
    }

    katest::DrivenAnimationClock clock;
    int64_t at = 0;
};

} // namespace

TEST_F(KaVideoTest, OpeningAndClosingGivesEverythingBack)
{
    katest::TheoraVideo v;
    v.frames = 6;
    v.comments = {"TITLE=clip", "ARTIST=test"};
    v.foreignStream = true;
    v.foreignTailBytes = 3000;
    const katest::Bytes valid = katest::encodeTheora(v);
    EXPECT_EQ(playBytes(valid), 6u);

    // Opened twice on the same player, and reopened after a failure.
    katest::writeFile("twice.ogv", valid);
    katest::writeFile("empty.ogv", std::string());
    KaVideo video;
    katest::quietly([&] {
        EXPECT_TRUE(video.Open("twice.ogv"));
        EXPECT_TRUE(video.Open("twice.ogv"));
        EXPECT_FALSE(video.Open("empty.ogv"));
        EXPECT_TRUE(video.Open("twice.ogv"));
    });
}

TEST_F(KaVideoTest, TruncatedAndFlippedCopiesFailCleanly)
{
    katest::TheoraVideo v;
    v.width = 32;
    v.height = 32;
    v.frames = 8;
    v.keyframeInterval = 3;
    const katest::Bytes valid = katest::encodeTheora(v);
    const std::vector<katest::PageSpan> pages = katest::theoraPages(valid);
    ASSERT_EQ(playBytes(valid), 8u);
    for (size_t cut = 0; cut < valid.size(); cut += 131)
        EXPECT_LE(playBytes(katest::Bytes(valid.begin(), valid.begin() + long(cut))), 8u);

    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 120; ++i) {
        katest::Bytes broken = valid;
        const katest::PageSpan& p = pages[next() % pages.size()];
        const size_t at = p.offset + p.headerLength + next() % p.bodyLength;
        broken[at] ^= uint8_t(1u << (next() % 8));
        katest::rechecksum(broken, p);
        playBytes(broken);
    }
}
