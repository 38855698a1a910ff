#pragma once
// The device's motion, smoothed: the mean of the last samples of a sensor,
// turned by a stored orientation (the way the screen is held). Nothing on a
// desktop feeds it samples; the orientation is still kept, for the screens
// that set it when the display turns.
#include "foundation/KaArray.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaVector.h"

class KaMotionFilter
{
public:
    // How many samples the mean is taken over.
    static constexpr unsigned kSampleCount = 8;

    // Get-or-create accessor.
    static KaMotionFilter* instance();
    // Deletes the filter; the next instance() makes a new one.
    static void deleteInstance();

    KaMotionFilter();

    // Keeps the sample, dropping the oldest beyond kSampleCount.
    void addSample(const KaVector3f32& sample);
    // The mean of the kept samples turned by the orientation; zero without
    // samples.
    KaVector3f32 value() const;
    unsigned sampleCount() const { return m_samples.size(); }

    void setOrientation(const KaQuaternion& orientation) { m_orientation = orientation; }
    const KaQuaternion& orientation() const { return m_orientation; }

private:
    KaMotionFilter(const KaMotionFilter&) = delete;
    KaMotionFilter& operator=(const KaMotionFilter&) = delete;

    KaArray<KaVector3f32> m_samples;
    KaQuaternion m_orientation;
};
