/*
 * Smooths sensor readings: addSample keeps a sliding window of them in arrival order, and value
 * averages and rotates it on demand.
 */
#include "KaMotionFilter.h"

namespace {

KaMotionFilter* g_filter = nullptr;

} // namespace

KaMotionFilter* KaMotionFilter::instance()
{
    if (!g_filter)
        g_filter = new KaMotionFilter();
    return g_filter;
}

void KaMotionFilter::deleteInstance()
{
    delete g_filter;
    g_filter = nullptr;
}

KaMotionFilter::KaMotionFilter()
{
}

void KaMotionFilter::addSample(const KaVector3f32& sample)
{
    // Index 0 is the oldest: a ninth sample leaves the second to the ninth.
    if (m_samples.size() >= kSampleCount)
        m_samples.remove(0);
    m_samples.pushBack(sample);
}

KaVector3f32 KaMotionFilter::value() const
{
    const unsigned n = m_samples.size();
    if (n == 0)
        return KaVector3f32(0.0f, 0.0f, 0.0f);
    KaVector3f32 sum(0.0f, 0.0f, 0.0f);
    for (unsigned i = 0; i < n; ++i) {
        sum.x += m_samples[i].x;
        sum.y += m_samples[i].y;
        sum.z += m_samples[i].z;
    }
    // Divides by the samples present, so three early ones are not diluted as if eight.
    const float scale = 1.0f / float(n);
    return m_orientation * KaVector3f32(sum.x * scale, sum.y * scale, sum.z * scale);
}
