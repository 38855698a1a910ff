#include "GameFormat.h"

KaString fillFormat(const KaString& format, const KaString& value)
{
    KaString out;
    const char* text = format.c_str();
    const unsigned int n = format.length();
    bool filled = false;
    unsigned int start = 0;
    for (unsigned int i = 0; i < n; ++i) {
        if (text[i] != '%' || i + 1 >= n)
            continue;
        const char next = text[i + 1];
        if (next == '%') {
            out.append(format.substr(start, i + 1 - start));
            start = i + 2;
            ++i;
        } else if (next == 's' && !filled) {
            out.append(format.substr(start, i - start));
            out.append(value);
            filled = true;
            start = i + 2;
            ++i;
        }
    }
    if (start < n)
        out.append(format.substr(start, n - start));
    return out;
}
