/*
 * Prints messages to standard output and, while keeping is on, appends the same text to a buffer
 * for a second writing. KaLogKeepEarlyLines starts with an empty buffer, KaLog fills it, and
 * KaLogEndEarlyLines takes it away. One mutex guards the flag, buffer and overflow count.
 */
#include "KaLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Any thread may log while start-up keeps its lines.
std::mutex g_earlyMutex;
bool g_keepingEarly = false;
std::string g_early;
size_t g_earlyLeftOut = 0;

} // namespace

int KaLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vprintf uses up args, so formatting a second time needs its own copy.
    va_list again;
    va_copy(again, args);
    const int n = vprintf(format, args);
    va_end(args);
    fflush(stdout);
    {
        std::lock_guard<std::mutex> lock(g_earlyMutex);
        if (g_keepingEarly && n > 0) {
            const size_t room = kaLogEarlyLimit - g_early.size();
            const size_t kept = size_t(n) < room ? size_t(n) : room;
            if (kept > 0) {
                const size_t at = g_early.size();
                // Sized for the whole message plus vsnprintf's terminator, then cut back: with 10
                // bytes free, a 25-byte message keeps 10 and adds 15 to the left-out count.
                g_early.resize(at + size_t(n) + 1);
                vsnprintf(&g_early[at], size_t(n) + 1, format, again);
                g_early.resize(at + kept);
            }
            g_earlyLeftOut += size_t(n) - kept;
        }
    }
    va_end(again);
    return n;
}

void KaLogKeepEarlyLines()
{
    std::lock_guard<std::mutex> lock(g_earlyMutex);
    g_keepingEarly = true;
    g_early.clear();
    g_earlyLeftOut = 0;
}

void KaLogEndEarlyLines(bool writeAgain)
{
    std::string early;
    size_t leftOut = 0;
    {
        std::lock_guard<std::mutex> lock(g_earlyMutex);
        if (!g_keepingEarly)
            return;
        g_keepingEarly = false;
        // Swapped out under the lock, so the writing below does not hold up other threads.
        early.swap(g_early);
        leftOut = g_earlyLeftOut;
        g_earlyLeftOut = 0;
    }
    if (!writeAgain)
        return;
    // Kept bytes, not a format: a "%" in them is text.
    fwrite(early.data(), 1, early.size(), stdout);
    if (leftOut > 0)
        printf("[KaLog] %zu more bytes of start-up lines left out\n", leftOut);
    fflush(stdout);
}
