#include "ProfileFiles.h"

#include <cstring>
#include <string>

#include "core/KaPathResolver.h"
#include "foundation/KaLog.h"
#include "platform/KaPlatformDir.h"

namespace {

const char* const kSaveNames[] = {"options.xml",    "save.xml",       "prologue_save.xml",
                                  "trophies.xml",   "best_score.xml", "prologue_best_score.xml"};
// The numbered saves run from "0.xml" to this one less.
const int kNumberedSaves = 30;

bool isSaveName(const std::string& name)
{
    for (const char* saved : kSaveNames)
        if (name == saved)
            return true;
    for (int n = 0; n < kNumberedSaves; ++n)
        if (name == std::to_string(n) + ".xml")
            return true;
    return false;
}

// What the temporary file of a save is called: the save's name, a dot and
// six letters or digits.
bool isUnfinishedSave(const char* entry)
{
    const size_t length = std::strlen(entry);
    const size_t suffix = 7;
    if (length <= suffix || entry[length - suffix] != '.')
        return false;
    for (size_t i = length - suffix + 1; i < length; ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return isSaveName(std::string(entry, length - suffix));
}

} // namespace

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

void removeUnfinishedSaves(int profile)
{
    const KaPath folder = KaGetBackupPath(profileFileName(profile, KaString()));
    if (folder.length() == 0)
        return;
    KaPlatformFindData found;
    KaPlatformSearch* search = kaPlatformFindFirst(folder.c_str(), &found);
    for (bool more = search != nullptr; more; more = kaPlatformFindNext(search, &found)) {
        if (!(found.attributes & KA_ATTRIBUTE_ARCHIVE) || !isUnfinishedSave(found.name))
            continue;
        KaPath path(folder);
        path.append(found.name);
        if (kaPlatformRemove(path.c_str()))
            KaLog("[Profile] %s removed: a save cut short left it\n", path.c_str());
        else
            KaLog("[Profile] %s, left by a save cut short, could not be removed\n", path.c_str());
    }
    kaPlatformFindClose(search);
}
