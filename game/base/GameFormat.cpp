/*
 * Turns formats and ids from data into the text a screen shows, without handing such a format to
 * printf. fillTwoIntegers first has isTwoIntegerFormat check the shape, and its replacing loop
 * relies on that check. localisedText looks ids up and remembers which misses it has logged.
 */
#include "GameFormat.h"

#include <set>
#include <string>

#include "core/LocFile.h"
#include "foundation/KaLog.h"

bool isTwoIntegerFormat(const KaString& format)
{
    const char* text = format.c_str();
    const unsigned int n = format.length();
    int integers = 0;
    for (unsigned int i = 0; i < n; ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 >= n)
            return false;
        const char next = text[i + 1];
        if (next == 'd')
            ++integers;
        else if (next != '%')
            return false;
        // Steps over the character just read, so "%%d" counts as an escaped percent and a plain d,
        // not as a "%d".
        ++i;
    }
    return integers == 2;
}

KaString fillTwoIntegers(const KaString& format, int first, int second)
{
    const KaString values[2] = {KaString(std::to_string(first).c_str()), KaString(std::to_string(second).c_str())};
    if (!isTwoIntegerFormat(format)) {
        KaLog("[GameFormat] format \"%s\" is not two %%d; the numbers are shown plainly\n", format.c_str());
        KaString plain(values[0]);
        plain.append(" ");
        plain.append(values[1]);
        return plain;
    }
    KaString out;
    const char* text = format.c_str();
    const unsigned int n = format.length();
    int filled = 0;
    unsigned int start = 0;
    // With "%d/%d", 3 and 7, start goes from 0 to 2 to 5 while out grows to "3", then "3/7".
    for (unsigned int i = 0; i + 1 < n; ++i) {
        if (text[i] != '%')
            continue;
        out.append(format.substr(start, i - start));
        // The check above leaves only "d" or "%" here, and exactly two "d", so filled stays within
        // values.
        if (text[i + 1] == 'd')
            out.append(values[filled++]);
        else
            out.append("%");
        start = i + 2;
        ++i;
    }
    if (start < n)
        out.append(format.substr(start, n - start));
    return out;
}

KaString localisedText(const LocFile& texts, const KaString& id, const char* who)
{
    if (const KaString* text = texts.text(id))
        return *text;
    // Shared by all callers for the whole run; the line break keeps who and id apart in the key.
    static std::set<std::string> reported;
    if (reported.insert(std::string(who) + '\n' + id.c_str()).second)
        KaLog("[%s] no text for the id \"%s\"\n", who, id.c_str());
    return KaString();
}
