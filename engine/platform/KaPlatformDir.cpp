/*
 * Wraps POSIX folder and file calls for the engine. A search reads a whole folder into memory,
 * sorts it by name and then hands the entries out one at a time, while the subfolder listing
 * returns its sorted names in one go. Both the search and the single-path query derive their
 * attribute bits from stat through the same helper. The temporary file, flush, rename and folder
 * sync functions can be called in that order to replace a file durably.
 */
#include "KaPlatformDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// The finished listing and the index of the next entry to hand out. Later changes to the folder do
// not show in it.
struct KaPlatformSearch {
    std::vector<KaPlatformFindData> entries;
    size_t next = 0;
};

namespace {

// The bits of an entry whose stat gave st, or failed (null).
unsigned attributesOf(const struct stat* st, const char* name)
{
    unsigned bits;
    if (!st) {
        // A dangling link still shows in the folder; it is not a file.
        bits = KA_ATTRIBUTE_SYSTEM;
    } else if (S_ISDIR(st->st_mode)) {
        bits = KA_ATTRIBUTE_SUBDIR;
    } else if (S_ISREG(st->st_mode)) {
        bits = KA_ATTRIBUTE_ARCHIVE;
    } else {
        bits = KA_ATTRIBUTE_SYSTEM;
    }
    // The first test also protects the second: a null st always leaves the system bit, so st is
    // not dereferenced. A regular file ".cfg" with mode 0444 ends as 0x20 + 0x01 + 0x02 = 0x23.
    if (bits != KA_ATTRIBUTE_SYSTEM && (st->st_mode & S_IWUSR) == 0)
        bits |= KA_ATTRIBUTE_READONLY;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        bits |= KA_ATTRIBUTE_HIDDEN;
    return bits;
}

unsigned attributesOf(const std::string& path, const char* name)
{
    struct stat st;
    // stat follows links, so a link gets the bits of its target, and a dangling one fails here and
    // is passed on as null.
    return attributesOf(stat(path.c_str(), &st) == 0 ? &st : nullptr, name);
}

} // namespace

// The caller owns the returned search and frees it with kaPlatformFindClose.
KaPlatformSearch* kaPlatformFindFirst(const char* folder, KaPlatformFindData* found)
{
    std::string dir = (folder && folder[0]) ? folder : ".";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return nullptr;
    std::string prefix = dir;
    if (prefix.back() != '/')
        prefix += '/';

    KaPlatformSearch* search = new KaPlatformSearch;
    while (struct dirent* e = readdir(d)) {
        KaPlatformFindData data;
        size_t n = std::strlen(e->d_name);
        if (n >= sizeof(data.name))
            continue; // cannot be named by the engine's fixed buffers
        std::memcpy(data.name, e->d_name, n + 1);
        // The prefix is needed because d_name is a bare name, which stat would otherwise resolve
        // against the current folder.
        data.attributes = attributesOf(prefix + e->d_name, e->d_name);
        search->entries.push_back(data);
    }
    closedir(d);

    // Sorting must come before the first entry is taken, since readdir gives no particular order.
    std::sort(search->entries.begin(), search->entries.end(),
              [](const KaPlatformFindData& a, const KaPlatformFindData& b) {
                  return std::strcmp(a.name, b.name) < 0;
              });
    // Takes entry 0 through the normal path, which leaves next at 1. An empty listing is freed and
    // reported as null.
    if (!kaPlatformFindNext(search, found)) {
        delete search;
        return nullptr;
    }
    return search;
}

// Clears names first, so the list is empty on failure too.
bool kaPlatformListSubfolders(const char* folder, std::vector<std::string>& names)
{
    names.clear();
    const std::string dir = (folder && folder[0]) ? folder : ".";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    while (struct dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (std::strlen(name) >= KA_PLATFORM_NAME_MAX)
            continue; // as the search: the engine cannot name it
        // d_type saves a stat for each entry. Some file systems leave it unknown, and for a link
        // it describes the link itself, so those two cases are looked up.
        bool isFolder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            // Resolves the name relative to the open folder, so no path has to be built. The flag
            // 0 makes it follow links.
            isFolder = fstatat(dirfd(d), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder)
            names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    return true;
}

bool kaPlatformFindNext(KaPlatformSearch* search, KaPlatformFindData* found)
{
    if (!search || search->next >= search->entries.size())
        return false;
    // A null found skips the entry: the index still advances.
    if (found)
        *found = search->entries[search->next];
    ++search->next;
    return true;
}

void kaPlatformFindClose(KaPlatformSearch* search)
{
    delete search;
}

// An empty path counts as missing here, whereas kaPlatformIsDirectory takes it as the current
// folder.
unsigned kaPlatformFileAttributes(const char* path)
{
    if (!path || !path[0])
        return KA_INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(path, &st) != 0)
        return KA_INVALID_FILE_ATTRIBUTES;
    // The hidden bit depends on the last path component only: "save/.cfg" is judged by ".cfg".
    const char* slash = std::strrchr(path, '/');
    return attributesOf(&st, slash ? slash + 1 : path);
}

bool kaPlatformIsDirectory(const char* path)
{
    struct stat st;
    return path && stat(path[0] ? path : ".", &st) == 0 && S_ISDIR(st.st_mode);
}

bool kaPlatformFileSize(const char* path, unsigned long long& size)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return false;
    size = static_cast<unsigned long long>(st.st_size);
    return true;
}

bool kaPlatformMakeDir(const char* path)
{
    // The process umask is taken off 0777, so 022 gives 0755.
    return path && path[0] && mkdir(path, 0777) == 0;
}

bool kaPlatformRemove(const char* path)
{
    return path && std::remove(path) == 0;
}

bool kaPlatformRename(const char* from, const char* to)
{
    return from && to && std::rename(from, to) == 0;
}

FILE* kaPlatformCreateTempFile(const char* path, char* tempPath, unsigned tempPathSize)
{
    if (!path || !tempPath || tempPathSize == 0)
        return nullptr;
    std::string name = std::string(path) + ".XXXXXX";
    // The suffix adds 7 characters and the terminator one more, so "a.sav" needs a buffer of 13
    // bytes.
    if (name.size() + 1 > tempPathSize) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(tempPath, name.c_str(), name.size() + 1);
    // mkstemp replaces the X characters in place, so tempPath then holds the real name.
    int fd = mkstemp(tempPath);
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private to its owner; give it a plain file's mode.
    mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value is put back at once. A mask of 022
    // gives the file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        // close and unlink may change errno, so the reason fdopen failed is kept across them.
        int err = errno;
        close(fd);
        unlink(tempPath);
        errno = err;
    }
    return file;
}

FILE* kaPlatformOpenMemoryStream(char** data, size_t* size)
{
    if (!data || !size)
        return nullptr;
    return open_memstream(data, size);
}

bool kaPlatformFlushToDisk(FILE* file)
{
    // fflush comes first because fsync only covers what has already left the stdio buffer.
    if (!file || std::fflush(file) != 0)
        return false;
    return fsync(fileno(file)) == 0;
}

bool kaPlatformSyncFolder(const char* folder)
{
    if (!folder) {
        errno = ENOENT;
        return false;
    }
    const int fd = open(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    // Keeps the errno of fsync, which close could overwrite.
    const int err = errno;
    close(fd);
    errno = err;
    return synced;
}
