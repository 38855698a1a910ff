#pragma once
// KaPackage: a package file, many files grouped into one. The index (u8
// version 1, u32 count, then per entry a u32-counted name, u32 offset and
// u32 size) is read from a source stream; entries are then served as
// streams that all read from that one source under the package's lock.
//
// The engine has one global package (instance) that the native files and
// folder listings consult before the disk while it is open.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>

#include "foundation/KaArray.h"
#include "KaFile.h"
#include "foundation/KaPath.h"
#include "foundation/KaStream.h"
#include "KaThread.h"

class KaPackage;

// Cursor of a package folder listing (KaPackage::Listing). It holds no
// position into the index, only the key it stands on, so it stays safe to
// use (and gives nothing more) once the package has closed.
struct KaPackageListing {
    KaPackageListing() : package(nullptr), atEnd(true) {}
    KaPackage* package;
    KaPath prefix;
    KaPath node;
    bool atEnd;
    KaPath name;
};

class KaPackage : public KaFile
{
public:
    struct Entry {
        Entry() : offset(0), size(0) {}
        KaPath name;
        uint32_t offset;
        uint32_t size;
    };

    // Byte order of the texts up to their first NUL.
    struct NameLess {
        bool operator()(const KaPath& a, const KaPath& b) const
        {
            return std::strcmp(a.c_str(), b.c_str()) < 0;
        }
    };
    typedef std::map<KaPath, Entry, NameLess> Index;

    // A read-only stream over one entry. The package deletes the ones still
    // alive when it closes, so none outlives it.
    class OpenedFile : public KaStream
    {
    public:
        OpenedFile(KaPackage* package, const Entry* entry);
        ~OpenedFile() override;
        OpenedFile(const OpenedFile&) = delete;
        OpenedFile& operator=(const OpenedFile&) = delete;

        // Writes nothing.
        uint32_t write(const void* data, uint32_t count) override;
        // Never reads past the entry's last byte.
        uint32_t read(void* destination, uint32_t count) override;
        // False (position at the end) when p is at or past the end.
        bool seek(uint32_t p) override;
        uint32_t tell() override;
        bool isEnd() override;
        uint32_t size() override;

        const Entry* entry() const { return m_entry; }

    private:
        friend class KaPackage;

        KaPackage* m_package;
        const Entry* m_entry;
        uint32_t m_position;
        bool m_end;
    };

    // Cursor of a folder listing (see openListing); owned by the caller.
    typedef KaPackageListing Listing;

    KaPackage();
    ~KaPackage() override;

    // The global package: built on first use, never deleted, never opened
    // by the engine itself.
    static KaPackage* instance();
    // The global package when it exists, is open and is not reading for
    // itself; null otherwise. What the file layer asks before each operation.
    static KaPackage* activeGlobal();

    // Reads the index from the source (not owned, must stay alive while the
    // package is open). Entries are added to those already held: close
    // before reading another file. False, with nothing added, on a wrong
    // version or an index the source cannot hold.
    bool open(KaStream* source);
    // Opening the package's own file stays reachable beside the overload.
    using KaFile::open;
    // Deletes the entry streams still alive and empties the index.
    void close() override;

    // A new stream over the entry stored under exactly this name, owned by
    // the caller; null (silently) when there is none.
    OpenedFile* openEntry(const KaPath& name);
    const Entry* findEntry(const KaPath& name) const;
    // True while the stream is one of this package's live entry streams
    // (the package deletes them when it closes).
    bool isOpenEntry(const KaStream* stream);
    uint32_t entrySize(const KaPath& name) const;
    bool hasEntry(const KaPath& name) const;

    // Lists the names directly under a folder of the index: each file and
    // each sub-folder once, in key order. Null when nothing lies under it.
    Listing* openListing(const KaPath& folder);
    // The next name of the listing (valid until the next call), or null.
    const KaString* nextEntryName(Listing* listing);

    const Index& index() const { return m_index; }
    unsigned int openEntryCount() const { return m_openEntries.size(); }

    // The stream the index and the entries are read from; null when closed.
    KaStream* source;
    // Set while the package reads its source. The file layer then ignores
    // the global package on the thread doing that read, so the package's own
    // file reads reach the disk; other threads keep being served by it.
    std::atomic<bool> busy;
    bool opened;

private:
    // Sets busy, and marks the calling thread as the one reading.
    void setBusy(bool on);

    friend class OpenedFile;

    bool readIndex(Index& added);
    void forget(OpenedFile* file);

    Index m_index;
    KaArray<OpenedFile*> m_openEntries;
    KaMutex m_mutex;
};
