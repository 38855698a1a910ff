/*
 * Counts the characters outside tags and turns them into a bounded time.
 */
#include "ReadingTime.h"

uint64_t readingTime(const KaString& text)
{
    // Only what is read counts: the markup's tags are skipped.
    uint64_t characters = 0;
    bool inTag = false;
    const char* c = text.c_str();
    for (unsigned int i = 0; i < text.length(); ++i) {
        if (c[i] == '<')
            inTag = true;
        else if (c[i] == '>' && inTag)
            inTag = false;
        else if (!inTag)
            ++characters;
    }
    const uint64_t base = 2000000, perCharacter = 60000, most = 10000000;
    // Twenty characters give 2000000 + 1200000 = 3200000; from 134 characters on, the cap applies.
    const uint64_t time = base + perCharacter * characters;
    return time < most ? time : most;
}
