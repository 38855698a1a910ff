#pragma once
// Comparing the engine with a reference on a shared, noisy machine: both run
// in turns, round after round (who goes first alternates), and what is
// reported is the median, so one disturbed round decides nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kabench {

struct Comparison
{
    // Runs per second, median over the rounds.
    double ours = 0.0;
    double reference = 0.0;
    // Median over the rounds of our time per run divided by the reference's
    // (1.0 = same speed, 2.0 = we take twice as long).
    double ratio = 0.0;
    bool ok = false;
};

// The machine's load averages over 1, 5 and 15 minutes (/proc/loadavg);
// "unknown" where there is none.
inline std::string machineLoad()
{
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    double a = 0.0, b = 0.0, c = 0.0;
    const bool read = f && std::fscanf(f, "%lf %lf %lf", &a, &b, &c) == 3;
    if (f)
        std::fclose(f);
    if (!read)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
    return text;
}

// Printed beside the figures: on a shared machine they mean little
// without it.
inline void printLoad()
{
    std::printf("machine load (1, 5, 15 min): %s\n", machineLoad().c_str());
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Seconds per run of 'work' over about 'seconds' (at least 'minRuns' runs);
// negative when a run fails.
inline double secondsPerRun(const std::function<bool()>& work, double seconds, unsigned minRuns = 2)
{
    typedef std::chrono::steady_clock Clock;
    unsigned runs = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0.0;
    do {
        if (!work())
            return -1.0;
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds || runs < minRuns);
    return elapsed / runs;
}

// 'rounds' rounds of both, each measured for about 'seconds'. One warm-up
// run of each comes first.
inline Comparison compare(const std::function<bool()>& ours, const std::function<bool()>& reference,
                          unsigned rounds = 7, double seconds = 0.2)
{
    Comparison result;
    if (!ours() || !reference())
        return result;
    std::vector<double> oursTimes, referenceTimes, ratios;
    for (unsigned r = 0; r < rounds; ++r) {
        double a, b;
        if (r % 2 == 0) {
            a = secondsPerRun(ours, seconds);
            b = secondsPerRun(reference, seconds);
        } else {
            b = secondsPerRun(reference, seconds);
            a = secondsPerRun(ours, seconds);
        }
        if (a <= 0.0 || b <= 0.0)
            return result;
        oursTimes.push_back(a);
        referenceTimes.push_back(b);
        ratios.push_back(a / b);
    }
    result.ours = 1.0 / median(oursTimes);
    result.reference = 1.0 / median(referenceTimes);
    result.ratio = median(ratios);
    result.ok = true;
    return result;
}

// Runs f with the standard output (the engine's log, the renderer's start-up
// lines) thrown away: they are not what a benchmark reports.
template <class F>
void withoutOutput(F&& f)
{
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0) {
        if (saved >= 0)
            close(saved);
        if (null >= 0)
            close(null);
        f();
        return;
    }
    dup2(null, 1);
    close(null);
    f();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

} // namespace kabench
