#pragma once
// Folder listings and folder creation. Entries come in name order (byte
// order), "." and ".." included, with the attribute bits of the platform
// layer (KaPlatformDir.h): 0x01 read-only, 0x02 hidden, 0x04 neither file
// nor folder, 0x10 folder, 0x20 file.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaLinkedList.h"
#include "foundation/KaPath.h"
#include "KaPathResolver.h"
#include "platform/KaPlatformDir.h"

class KaFileList;
struct KaPackageListing;

class KaDirectory
{
public:
    struct Record {
        Record() : attributes(0) {}
        KaPath fullPath;
        uint32_t attributes;
    };

    KaDirectory();
    ~KaDirectory();
    KaDirectory(const KaDirectory&) = delete;
    KaDirectory& operator=(const KaDirectory&) = delete;

    // Lists a folder taken as already resolved; an empty name is the
    // current folder. False when it cannot be read.
    bool open(const KaPath& folder);
    // open() of the resolved name.
    bool openPath(const KaString& name);
    void close();

    // The next entry name.
    bool next(KaString& out);
    // The next entry as folder + "/" + name and its attribute bits.
    bool readEntry(Record& out);
    // The next entry name of the folder, then of its sub-folders whose names
    // carry a core tag value (breadth first). The tagged folders themselves
    // are not returned.
    bool nextTagged(KaString& out);

    // Creates one folder (resolved name). False when it failed or existed.
    static bool makeDirectory(const KaString& name);
    // Creates every level of the path in turn; the result of the deepest.
    static bool makeDirectories(const KaString& path);
    // Appends the files of the folder to the list ('name' relative to the
    // folder, behind the prefix), descending into sub-folders when asked.
    static void getFilesList(const KaString& folder, KaFileList& list, bool recursive,
                             const KaString& prefix = KaString());

    // Tagged sub-folders still to be listed by nextTagged, oldest first.
    KaArray<KaString> pending;

private:
    bool advance();

    // Listing of the global package while it is open; owned.
    KaPackageListing* m_listing;
    KaPlatformSearch* m_search;
    bool m_firstPending;
    KaPlatformFindData m_found;
    KaPath m_path;
    Record m_record;
};

struct KaFileListEntry {
    KaFileListEntry() : attributes(0) {}
    KaPath name;
    KaPath fullPath;
    uint32_t attributes;
};

class KaFileList : public KaLinkedList<KaFileListEntry>
{
public:
    typedef KaFileListEntry Entry;
};

