/*
 * Turns text into numbers leniently: the end pointer of strtod or strtol decides what is logged,
 * and only KaXmlReadReal also refuses text with no number.
 */
#include "KaXmlValue.h"

#include <cctype>
#include <cstdlib>

#include "foundation/KaLog.h"

namespace {

// Whether only blanks follow the number.
bool endsCleanly(const char* end)
{
    // Where char is signed, a byte above 127 would reach isspace as a negative value, which is
    // undefined.
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '\0';
}

void complain(const char* text, const char* what)
{
    KaLog("[KaXMLGUI] %s: \"%s\" is not a number\n", what ? what : "value", text);
}

} // namespace

double KaXmlReal(const char* text, const char* what)
{
    if (!text)
        return 0.0;
    char* end = nullptr;
    std::strtod(text, &end);
    // Blank text needs the first test: no number is found, yet endsCleanly alone would accept it.
    if (end == text || !endsCleanly(end))
        complain(text, what);
    return std::atof(text);
}

int KaXmlInteger(const char* text, const char* what)
{
    if (!text)
        return 0;
    char* end = nullptr;
    std::strtol(text, &end, 10);
    // "1.5" stops at the point, so it is logged and still gives 1.
    if (end == text || !endsCleanly(end))
        complain(text, what);
    return std::atoi(text);
}

bool KaXmlReadReal(const char* text, const char* what, float& value)
{
    if (!text)
        return false;
    char* end = nullptr;
    const double d = std::strtod(text, &end);
    if (end == text) {
        complain(text, what);
        return false;
    }
    if (!endsCleanly(end))
        complain(text, what);
    value = float(d);
    return true;
}
