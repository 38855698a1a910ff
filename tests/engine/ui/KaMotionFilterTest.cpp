// The motion filter keeps the mean of its last eight samples, turned by the
// stored orientation; the singleton is made on first use.
#include <cmath>
#include <gtest/gtest.h>

#include "ui/KaMotionFilter.h"

namespace {

TEST(KaMotionFilterTest, TheMeanOfTheLastSamplesTurnedByTheOrientation)
{
    KaMotionFilter::deleteInstance();
    KaMotionFilter* filter = KaMotionFilter::instance();
    EXPECT_EQ(KaMotionFilter::instance(), filter);
    EXPECT_EQ(filter->orientation(), KaQuaternion());
    const KaVector3f32 none = filter->value();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);

    // Two far-off samples first: the eight after them push them out.
    filter->addSample(KaVector3f32(100.0f, 100.0f, 100.0f));
    filter->addSample(KaVector3f32(-50.0f, 0.0f, 0.0f));
    for (int i = 0; i < 8; ++i)
        filter->addSample(KaVector3f32(float(i), 1.0f, 0.0f));
    EXPECT_EQ(filter->sampleCount(), KaMotionFilter::kSampleCount);
    const KaVector3f32 mean = filter->value();
    EXPECT_FLOAT_EQ(mean.x, 3.5f);
    EXPECT_FLOAT_EQ(mean.y, 1.0f);
    EXPECT_NEAR(mean.z, 0.0f, 1e-6);

    // A quarter turn about z takes x to y.
    const float half = float(M_PI / 4.0);
    filter->setOrientation(KaQuaternion(0.0f, 0.0f, std::sin(half), std::cos(half)));
    const KaVector3f32 turned = filter->value();
    EXPECT_NEAR(std::fabs(turned.x), 1.0f, 1e-5);
    EXPECT_NEAR(std::fabs(turned.y), 3.5f, 1e-5);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5);

    KaMotionFilter::deleteInstance();
    EXPECT_EQ(KaMotionFilter::instance()->sampleCount(), 0u);
    KaMotionFilter::deleteInstance();
}

} // namespace
