/*
 * Expands a format in one left-to-right scan: start marks the first character not yet copied, and
 * text goes out in slices whenever a directive is consumed.
 */
#include "KaFormat.h"

#include <set>
#include <string>

#include "foundation/KaLog.h"

namespace {

// A format with a stray directive is reported once for the whole run.
void reportStrayDirective(const KaString& format)
{
    static std::set<std::string> reported;
    if (reported.insert(format.c_str()).second)
        KaLog("[KaFillFormat] format \"%s\" holds a directive other than one %%s; kept as text\n", format.c_str());
}

} // namespace

KaString KaFillFormat(const KaString& format, const KaString& value)
{
    KaString out;
    const char* text = format.c_str();
    const unsigned int n = format.length();
    bool filled = false;
    bool stray = false;
    unsigned int start = 0;
    for (unsigned int i = 0; i < n; ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 >= n) {
            stray = true;
            continue;
        }
        const char next = text[i + 1];
        if (next == '%') {
            // The slice keeps the first '%' and start skips the second: "5%%" yields "5%" with
            // start at 3.
            out.append(format.substr(start, i + 1 - start));
            start = i + 2;
            ++i;
        } else if (next == 's' && !filled) {
            out.append(format.substr(start, i - start));
            // The scan runs over the format only, so a '%' inside the value is never interpreted.
            out.append(value);
            filled = true;
            start = i + 2;
            ++i;
        } else {
            // A second "%s" also lands here; start stays put, so the text leaves with a later
            // slice.
            stray = true;
        }
    }
    if (start < n)
        out.append(format.substr(start, n - start));
    if (stray)
        reportStrayDirective(format);
    return out;
}
