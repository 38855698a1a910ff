#pragma once
// The road of a subtitle track: loaded from a file, then played on a driven
// game clock with a frame at each line's start and end and just after, so
// that every line is shown and hidden.
#include <algorithm>
#include <vector>

#include "KaDrivenClock.h"
#include "media/KaSubtitles.h"

namespace kafuzz {

inline void playSubtitles(const std::string& path, const KaString& nameSource = KaString())
{
    // Times beyond this (about three hours) are all played at this time.
    const double latest = 1.0e10;
    const unsigned maxLines = 64;

    KaSubtitles track;
    track.textFormat = "<i>%s</i> 100%";
    track.load(KaString(path.c_str()), nameSource);
    std::vector<int64_t> times;
    for (unsigned i = 0; i < track.lines.size() && i < maxLines; ++i)
        for (double t : {track.lines[i].startTime, track.lines[i].endTime}) {
            const double clamped = t > 0.0 ? std::min(t, latest) : 0.0; // NaN too
            times.push_back(int64_t(clamped));
            times.push_back(int64_t(clamped) + 1);
        }
    std::sort(times.begin(), times.end());

    katest::DrivenClock clock;
    clock.frame(0);
    track.start();
    clock.frame(0);
    for (int64_t t : times) {
        clock.frame(t);
        track.timeToNextLine();
    }
    track.stop();
}

} // namespace kafuzz
