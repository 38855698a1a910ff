#pragma once
// Folders and file metadata of the host system. The engine was written
// against a native search that yields "." and ".." and attribute bits; this
// layer gives it the same shape over opendir/readdir/stat. Entries come
// sorted by name (byte order) so that every "first match" of the engine is
// the same on every machine and file system.
#include <cstdio>
#include <string>
#include <vector>

// Attribute bits of a found entry.
enum : unsigned {
    KA_ATTRIBUTE_READONLY = 0x01u, // the owner may not write it
    KA_ATTRIBUTE_HIDDEN = 0x02u,   // name starts with a dot ("." and ".." excepted)
    KA_ATTRIBUTE_SYSTEM = 0x04u,   // neither a regular file nor a folder (fifo, socket, device, dangling link)
    KA_ATTRIBUTE_SUBDIR = 0x10u,   // a folder
    KA_ATTRIBUTE_ARCHIVE = 0x20u   // a regular file
};

// What kaPlatformFileAttributes returns for a name that does not exist.
#define KA_INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Longest entry name kept (bytes, terminator included).
#define KA_PLATFORM_NAME_MAX 260

struct KaPlatformFindData {
    unsigned attributes;
    char name[KA_PLATFORM_NAME_MAX];
};

struct KaPlatformSearch;

// Lists the folder (not a pattern; an empty name is the current folder).
// The whole listing is read at once, so the folder handle is not kept
// open. Null when the folder cannot be read; otherwise the first entry is
// in *found.
KaPlatformSearch* kaPlatformFindFirst(const char* folder, KaPlatformFindData* found);
// Next entry in name order; false when there is none left.
bool kaPlatformFindNext(KaPlatformSearch* search, KaPlatformFindData* found);
// Frees the search; null is accepted.
void kaPlatformFindClose(KaPlatformSearch* search);

// The names of the folder's subfolders ("." and ".." left out), sorted as
// the search sorts them; a link counts as what it leads to. Cheaper than a
// search: the listing tells most entries' kind, so only links and entries
// of unknown kind are looked up. False when the folder cannot be read.
bool kaPlatformListSubfolders(const char* folder, std::vector<std::string>& names);

// Attribute bits of a file or folder, KA_INVALID_FILE_ATTRIBUTES when it
// does not exist.
unsigned kaPlatformFileAttributes(const char* path);
// True when the path names a folder.
bool kaPlatformIsDirectory(const char* path);
// Size in bytes of the file at the path, whatever its size; false when it
// does not exist.
bool kaPlatformFileSize(const char* path, unsigned long long& size);

// Creates one folder (parents must exist). False when it failed, also when
// it already existed; errno tells why.
bool kaPlatformMakeDir(const char* path);
// Deletes a file (or an empty folder). False when it failed.
bool kaPlatformRemove(const char* path);
// Renames from over to, replacing an existing file at once (never a moment
// without one or the other). False when it failed.
bool kaPlatformRename(const char* from, const char* to);

// Creates and opens a new empty file for writing next to the given path
// (same folder, so a later rename over the path stays within one file
// system). Its name is written to tempPath (tempPathSize bytes). Null when
// it failed.
FILE* kaPlatformCreateTempFile(const char* path, char* tempPath, unsigned tempPathSize);

// A stream that writes into memory. Once it is closed, *data holds the bytes
// written (to free with std::free) and *size their count. Null when it
// could not be made.
FILE* kaPlatformOpenMemoryStream(char** data, size_t* size);
// Pushes the stream's buffered bytes to the disk itself. False on error.
bool kaPlatformFlushToDisk(FILE* file);
// Pushes the folder's entries (a rename into it, a new or removed name) to
// the disk itself. False, errno telling why, on error.
bool kaPlatformSyncFolder(const char* folder);
