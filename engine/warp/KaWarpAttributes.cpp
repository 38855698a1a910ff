/*
 * Turns XML attribute text into int or float fields and reports whether a number was found. The
 * int readers share parseInt, which clamps; the float reader narrows a double by hand. Except in
 * kaReadAtoiAttribute, a result other than Read leaves the field as the caller set it.
 */
#include "KaWarpAttributes.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <tinyxml.h>

namespace {

bool parseInt(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    // strtol saturates where "%d" would be undefined.
    const long long number = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    // Clamped before the cast, so "3000000000" gives 2147483647, while "12px" gives 12.
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : int(number);
    return true;
}

} // namespace

KaAttributeRead kaReadIntAttribute(const TiXmlElement& element, const char* name, int& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return KaAttributeRead::Absent;
    return parseInt(text, value) ? KaAttributeRead::Read : KaAttributeRead::Bad;
}

KaAttributeRead kaReadFloatAttribute(const TiXmlElement& element, const char* name, float& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return KaAttributeRead::Absent;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text)
        return KaAttributeRead::Bad;
    // The range is tested before narrowing, since converting a double beyond the float range is
    // undefined; "1e39" becomes infinity.
    if (std::isnan(number))
        value = std::numeric_limits<float>::quiet_NaN();
    else if (number > double(FLT_MAX))
        value = std::numeric_limits<float>::infinity();
    else if (number < -double(FLT_MAX))
        value = -std::numeric_limits<float>::infinity();
    else
        value = float(number);
    return KaAttributeRead::Read;
}

KaAttributeRead kaReadAtoiAttribute(const TiXmlElement& element, const char* name, int& value)
{
    // Zeroed first, so both Absent and Bad leave 0 behind.
    value = 0;
    const char* text = element.Attribute(name);
    if (!text)
        return KaAttributeRead::Absent;
    return parseInt(text, value) ? KaAttributeRead::Read : KaAttributeRead::Bad;
}
