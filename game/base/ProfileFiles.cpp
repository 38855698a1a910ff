#include "ProfileFiles.h"

#include "foundation/KaLog.h"
#include "platform/KaPlatformDir.h"

KaPath profileFileName(int profile, const KaString& fileName)
{
    KaString name;
    name.format("Profile%d/", profile);
    name.append(fileName);
    return KaPath(name);
}

bool isOversizedFile(const KaPath& path, unsigned long long limit, const char* tag)
{
    unsigned long long size = 0;
    if (!kaPlatformFileSize(path.c_str(), size) || size <= limit)
        return false;
    KaLog("%s %s is too large (%llu bytes): ignored\n", tag, path.c_str(), size);
    return true;
}
