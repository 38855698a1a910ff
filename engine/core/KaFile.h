#pragma once
// The engine's files. Every name goes through one resolution before it is
// opened, tested, sized or deleted (see KaBaseFile::resolvePath), so "./"
// prefixes, "Backup/" names and variant folders work the same everywhere.
#include <cstdint>
#include <cstdio>

#include "foundation/KaPath.h"
#include "foundation/KaStream.h"

// What a file system object does, whatever holds the bytes.
class KaFileSystem
{
public:
    virtual ~KaFileSystem() {}
    // Resolves the name and opens it.
    virtual bool open(const KaString& name, uint32_t mode) = 0;
    // Opens a path that is already resolved.
    virtual bool nativeOpen(const KaPath& path, uint32_t mode) = 0;
    virtual bool isOpen() = 0;
    virtual void close() = 0;
};

class KaBaseFile : public KaFileSystem, public KaStream
{
public:
    // Open modes ("rb", "wb", "ab"); Closed is the state only.
    enum Mode : uint32_t { Read = 1, Write = 2, Append = 3, Closed = 4 };

    KaBaseFile();
    virtual ~KaBaseFile();
    KaBaseFile(const KaBaseFile&) = delete;
    KaBaseFile& operator=(const KaBaseFile&) = delete;

    bool open(const KaString& name, uint32_t mode) override;
    bool nativeOpen(const KaPath& path, uint32_t mode) override;
    bool isOpen() override;
    // Closing a closed file only resets the state.
    void close() override;

    // Stream slots; 0 or false while the file is closed.
    uint32_t write(const void* data, uint32_t count) override { return writeData(data, count); }
    uint32_t read(void* destination, uint32_t count) override { return readData(destination, count); }
    bool seek(uint32_t position) override;
    uint32_t tell() override;
    // True once a read has hit the end of the file.
    bool isEnd() override { return isEOF(); }
    // Size in bytes; 0 when closed, on error, or when it does not fit in 32 bits.
    uint32_t size() override;
    // A native file's line comes through the C library's buffer, which
    // stops just behind the line feed; an entry reads its own.
    KaString readLine() override;

    // Logs read and write errors with the file's path.
    uint32_t readData(void* destination, uint32_t count);
    uint32_t writeData(const void* data, uint32_t count);
    bool isEOF();

    // The resolved path of the last open (for messages) and the open mode
    // (Closed when not open).
    const KaPath& path() const { return m_path; }
    uint32_t mode() const { return m_mode; }

    // The one name resolution: a leading "./" is replaced by the base folder
    // (dropped when it is empty), a leading "Backup/" is mapped into the
    // per-user save folder, and while the core's variant switch is on a
    // missing file is looked for in tag-named sub-folders. An empty name
    // stays empty.
    static KaPath resolvePath(const KaString& name, const KaString& base = KaString());
    // Existence of the resolved name; folders count as existing.
    static bool fileExists(const KaString& name);
    static bool nativeFileExists(const KaPath& path);
    // Deletes the resolved name; logs and returns false on failure.
    static bool deleteFile(const KaString& name);
    // Size of the resolved name; logs and returns 0 when it cannot be opened.
    static uint32_t getFileSize(const KaString& name);
    // Looks for a missing path in the sub-folders of its folder whose names
    // carry a core tag value (pieces between "-"), depth first, in name
    // order. Empty when no variant exists; the path itself when it exists.
    static KaPath findVariantPath(const KaPath& path);

private:
    // The entry stream of the global package while the file was opened
    // from it (owned; the package deletes it if it closes first).
    KaStream* liveEntry() const;

    KaPath m_path;
    uint32_t m_mode;
    FILE* m_file;
    KaStream* m_entry;
};

// The file type every reader of the engine and the game instantiates.
class KaFile : public KaBaseFile
{
public:
    KaFile() {}
    ~KaFile() override {}
};

// A stream that reads a native file through a memory buffer: the whole file
// is taken in by the first read, later reads and seeks inside it are served
// from memory.
class KaBufferedFile : public KaStream
{
public:
    KaBufferedFile();
    ~KaBufferedFile() override;
    KaBufferedFile(const KaBufferedFile&) = delete;
    KaBufferedFile& operator=(const KaBufferedFile&) = delete;

    // Writes go straight to the file; the buffer is not updated.
    uint32_t write(const void* data, uint32_t count) override;
    uint32_t read(void* destination, uint32_t count) override;
    bool seek(uint32_t position) override;
    uint32_t tell() override;
    // True once every byte of the file has been consumed.
    bool isEnd() override;
    // The file's size taken at open; 0 when closed.
    uint32_t size() override;

    virtual bool open(const KaString& name, uint32_t mode);
    virtual bool isOpen();
    virtual void close();

private:
    static const uint32_t noData = 0xFFFFFFFFu;

    bool holdsData() const { return m_readIndex != noData; }
    bool holdsUnread() const { return holdsData() && m_readIndex < m_filled; }

    KaBaseFile m_inner;
    unsigned char* m_buffer;
    uint32_t m_readIndex;
    uint32_t m_capacity;
    uint32_t m_filled;
    uint32_t m_fileSize;
};
