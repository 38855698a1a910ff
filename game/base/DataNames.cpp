/*
 * Names are screened by plain substring search, so even "a..b" is refused; acceptDataName adds a
 * log line that says where and what was skipped.
 */
#include "DataNames.h"

#include <cstring>

#include "foundation/KaLog.h"

bool isPlainDataName(const KaString& name)
{
    const char* text = name.c_str();
    return !std::strchr(text, '/') && !std::strchr(text, '\\') && !std::strchr(text, ':') && !std::strstr(text, "..");
}

bool acceptDataName(const KaString& name, const char* where, const char* what)
{
    if (isPlainDataName(name))
        return true;
    KaLog("%s - skipping %s \"%s\"\n", where, what, name.c_str());
    return false;
}
