// The telephone overlay as the dialog presenter drives it: the contact of a
// line's speaker talks and idles in its clip, within its frame ranges.
#include <gtest/gtest.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestEnv.h"
#include "puzzles/PuzzleTelephone.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

// Drives the telephone directly with a hand-built contact list, so no script, GUI or clip file is
// involved. SetUp links one contact to a sprite and a background owned by the fixture; the tests
// then pass avatar keys to the telephone and read the effect from the sprite's frame animation and
// the two visibilities.
class PuzzleTelephoneTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        katest::FreshUserTest::SetUp();
        PuzzleTelephone::Contact keeper;
        keeper.avatar = "speaker.keeper";
        keeper.clip = &clip;
        keeper.background = &background;
        keeper.talkStart = 31;
        keeper.talkLength = 29;
        keeper.idleStart = 0;
        keeper.idleLength = 30;
        // Left with its default avatar and pushed first, so the lookup by null has an entry to
        // find at index 0 and the keeper sits at index 1.
        PuzzleTelephone::Contact nameless;
        telephone.contacts.pushBack(nameless);
        telephone.contacts.pushBack(keeper);
        // Both start hidden so that seeing them visible later proves startSpeaking showed them.
        clip.setVisible(false);
        background.setVisible(false);
    }

    KaFrameAnim& frames() { return clip.surface->frameAnimation; }

    katest::DrivenAnimationClock clock;
    // Declared before the telephone, whose contact points at both, so they are destroyed after it.
    KaSpriteLayout clip;
    KaLayout background;
    PuzzleTelephone telephone;
};

TEST_F(PuzzleTelephoneTest, ItStartsHiddenAndFindsContactsByAvatarANullOneBeingEmpty)
{
    EXPECT_FALSE(telephone.visible());
    const KaString keeper("speaker.keeper"), stranger("speaker.stranger");
    EXPECT_EQ(telephone.contact(&keeper), &telephone.contacts[1]);
    EXPECT_EQ(telephone.contact(&stranger), nullptr);
    EXPECT_EQ(telephone.contact(nullptr), &telephone.contacts[0]);
}

TEST_F(PuzzleTelephoneTest, TheSpeakerTalksThenIdlesInItsClipAndLeavesWithHidePerso)
{
    const KaString keeper("speaker.keeper");
    telephone.startSpeaking(&keeper);
    EXPECT_TRUE(telephone.contacts[1].speaking);
    EXPECT_TRUE(clip.visible());
    EXPECT_TRUE(background.visible());
    EXPECT_EQ(frames().firstFrame, 31u);
    EXPECT_EQ(frames().frameLimit, 29);

    telephone.stopSpeaking(&keeper);
    EXPECT_FALSE(telephone.contacts[1].speaking);
    EXPECT_EQ(frames().firstFrame, 0u);
    EXPECT_EQ(frames().frameLimit, 30);

    telephone.hidePerso();
    EXPECT_FALSE(background.visible());
    EXPECT_TRUE(frames().timer.stopped);
}

TEST_F(PuzzleTelephoneTest, APlayingClipIsKeptWithinTheRangeOfTheLoudnessAndUnknownAvatarsChangeNothing)
{
    const KaString keeper("speaker.keeper"), stranger("speaker.stranger");
    // 64 frames cover both ranges: talking is 31 to 59 (31 + 29 frames), idling 0 to 29.
    frames().frameCount = 64;
    frames().play();
    struct Case
    {
        int frame;
        bool speaking;
        uint32_t first;
        int limit;
    };
    // Inside its range a clip goes on; outside it the range is set.
    const Case cases[] = {{40, true, 7u, 3}, {5, true, 31u, 29}, {5, false, 7u, 3}, {40, false, 0u, 30}, {-1, false, 0u, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        frames().firstFrame = 7;
        frames().frameLimit = 3;
        frames().currentFrame = c.frame;
        if (c.speaking)
            telephone.showSpeakingFrames(&keeper);
        else
            telephone.showIdleFrames(&keeper);
        EXPECT_EQ(frames().firstFrame, c.first);
        EXPECT_EQ(frames().frameLimit, c.limit);
        // An avatar without a contact must leave the range the keeper's call just produced.
        telephone.showSpeakingFrames(&stranger);
        telephone.startSpeaking(&stranger);
        EXPECT_EQ(frames().firstFrame, c.first);
    }
}

} // namespace
