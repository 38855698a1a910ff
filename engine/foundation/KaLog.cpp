#include "KaLog.h"

#include <cstdarg>
#include <cstdio>

int KaLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vprintf(format, args);
    va_end(args);
    fflush(stdout);
    return n;
}
