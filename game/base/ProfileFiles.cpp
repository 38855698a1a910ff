#include "ProfileFiles.h"

#include <cstring>
#include <string>

#include "core/KaPathResolver.h"
#include "foundation/KaLog.h"
#include "platform/KaPlatformDir.h"

namespace {

// What a save's temporary file is called: the save's name, a dot and six
// letters or digits. The name is returned empty for any other file.
std::string savedNameOf(const char* entry)
{
    const size_t length = std::strlen(entry);
    const size_t suffix = 7;
    if (length <= suffix || entry[length - suffix] != '.')
        return std::string();
    for (size_t i = length - suffix + 1; i < length; ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return std::string();
    }
    return std::string(entry, length - suffix);
}

bool endsWith(const std::string& text, const char* end)
{
    const size_t size = std::strlen(end);
    return text.size() >= size && text.compare(text.size() - size, size, end) == 0;
}

// The game writes XML documents into a profile's folder, each named
// "<name>.xml": its own files and the saves scripts name.
bool isProfileSave(const std::string& name)
{
    return name.size() > 4 && endsWith(name, ".xml");
}

// The save folder itself holds one file the game writes: the record of the
// active profile.
bool isRootSave(const std::string& name)
{
    return name == "options.xml";
}

void removeUnfinished(const KaPath& folder, bool (*isSave)(const std::string&))
{
    if (folder.length() == 0)
        return;
    KaPlatformFindData found;
    KaPlatformSearch* search = kaPlatformFindFirst(folder.c_str(), &found);
    for (bool more = search != nullptr; more; more = kaPlatformFindNext(search, &found)) {
        if (!(found.attributes & KA_ATTRIBUTE_ARCHIVE) || !isSave(savedNameOf(found.name)))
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
    removeUnfinished(KaGetBackupPath(profileFileName(profile, KaString())), isProfileSave);
}

void removeUnfinishedRootSaves()
{
    removeUnfinished(KaGetBackupPath(KaPath()), isRootSave);
}
