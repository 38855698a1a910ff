#include "DataNames.h"

#include <cstring>

bool isPlainDataName(const KaString& name)
{
    const char* text = name.c_str();
    return !std::strchr(text, '/') && !std::strchr(text, '\\') && !std::strchr(text, ':') && !std::strstr(text, "..");
}
