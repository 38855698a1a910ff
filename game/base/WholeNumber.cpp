/*
 * One strict parser decides whether a text is a whole number; the other two functions wrap it and
 * reduce its three results to their own.
 */
#include "WholeNumber.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <tinyxml.h>

WholeNumber readWholeNumber(const char* text, int& value)
{
    if (!text)
        return WholeNumber::Bad;
    const char* start = text;
    while (std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    // strtoll alone would take "0x1f", blanks after the sign and so on.
    const char* digits = start + (*start == '-' || *start == '+' ? 1 : 0);
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return WholeNumber::Bad;
    char* end = nullptr;
    // A successful strtoll leaves errno alone, so an older ERANGE would make a good number look
    // out of range.
    errno = 0;
    const long long number = std::strtoll(start, &end, 10);
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0')
        return WholeNumber::Bad;
    // 3000000000 fits a long long and is caught by INT_MAX; beyond long long, ERANGE tells, and
    // the sign of the clamped result picks the end.
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN) {
        value = number < 0 ? INT_MIN : INT_MAX;
        return WholeNumber::OutOfRange;
    }
    value = int(number);
    return WholeNumber::Read;
}

bool scanWholeNumber(const char* text, int& value)
{
    int read = 0;
    if (readWholeNumber(text, read) == WholeNumber::Bad)
        return false;
    value = read;
    return true;
}

KaAttributeRead readWholeAttribute(const TiXmlElement& element, const char* name, int& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return KaAttributeRead::Absent;
    return scanWholeNumber(text, value) ? KaAttributeRead::Read : KaAttributeRead::Bad;
}
