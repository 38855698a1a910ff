/*
 * Reads and writes files from two kinds of source. KaBaseFile resolves a name, then holds either a
 * C stream or, for reads while the global package is open, an entry stream of that package; reads
 * and position calls test m_entry first and use m_file otherwise. Native opens are reported to the
 * core's activity record, whether they succeed or not. KaBufferedFile wraps a KaBaseFile and
 * serves reads and seeks from a block in memory, working out its own position from the inner
 * file's position and the unread rest of the block.
 */
#include "KaFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "KaCore.h"
#include "KaPackage.h"
#include "platform/KaPlatformDir.h"
#include "KaPathResolver.h"

namespace {

const char* nativeMode(uint32_t mode)
{
    switch (mode) {
    case KaBaseFile::Read: return "rb";
    case KaBaseFile::Write: return "wb";
    case KaBaseFile::Append: return "ab";
    default: return nullptr;
    }
}

// The word the file-activity record gives the mode; empty for no mode.
const char* modeWord(uint32_t mode)
{
    switch (mode) {
    case KaBaseFile::Read: return "binary read";
    case KaBaseFile::Write: return "binary write";
    case KaBaseFile::Append: return "binary append";
    default: return "";
    }
}

// Size of an open C stream from its current position, restoring it; false
// when the stream cannot seek or the size does not fit in 32 bits.
bool streamSize(FILE* file, uint32_t& out)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    // A successful fseek also clears the end-of-file flag, so on a native file isEOF is false
    // after size() until a read hits the end again.
    const bool moved = std::fseek(file, here, SEEK_SET) == 0;
    // Where long is wide enough, 4294967295 bytes still pass and one more is refused, because
    // sizes are uint32_t here.
    if (end < 0 || !moved || std::ferror(file) || static_cast<unsigned long>(end) > 0xFFFFFFFFul)
        return false;
    out = static_cast<uint32_t>(end);
    return true;
}

} // namespace

// ---------------------------------------------------------------- KaBaseFile

KaBaseFile::KaBaseFile() : m_mode(Closed), m_file(nullptr), m_entry(nullptr)
{
}

KaBaseFile::~KaBaseFile()
{
    close();
}

KaPath KaBaseFile::resolvePath(const KaString& name, const KaString& base)
{
    return KaResolvePath(name, base);
}

KaPath KaBaseFile::findVariantPath(const KaPath& path)
{
    return KaFindVariantPath(path);
}

bool KaBaseFile::open(const KaString& name, uint32_t mode)
{
    m_mode = mode;
    // While the global package is open, reads come from it alone.
    if (mode == Read) {
        if (KaPackage* package = KaPackage::activeGlobal()) {
            // A name the package cannot open fails in this branch without a try on disk. close()
            // resets m_mode, so the mode is set again after it.
            close();
            m_path = resolvePath(name, "");
            m_entry = package->openEntry(m_path);
            m_mode = m_entry ? Read : Closed;
            return m_entry != nullptr;
        }
    }
    return nativeOpen(resolvePath(name, ""), mode);
}

bool KaBaseFile::nativeOpen(const KaPath& path, uint32_t mode)
{
    close();
    m_path = path;
    const char* how = nativeMode(mode);
    // Covers the cases where fopen is not called: an empty path gives ENOENT, a bad mode EINVAL.
    int err = how ? ENOENT : EINVAL;
    if (how && path.length() != 0) {
        m_file = std::fopen(path.c_str(), how);
        // Copied at once, since the calls that follow may change errno.
        err = errno;
        // A folder is not a file, although fopen lets one be opened here.
        if (m_file && kaPlatformIsDirectory(path.c_str())) {
            std::fclose(m_file);
            m_file = nullptr;
            err = EISDIR;
        }
    }
    if (!m_file) {
        KaLog("KaBaseFile::nativeOpen: Can't open \"%s\", %s\n", path.c_str(), std::strerror(err));
        // instance() creates the core if none exists yet. Failed attempts are recorded too, with
        // opened "0".
        KaCore::instance()->recordFileActivity(path, path, modeWord(mode), false);
        m_mode = Closed;
        return false;
    }
    KaCore::instance()->recordFileActivity(path, path, modeWord(mode), true);
    m_mode = mode;
    return true;
}

KaStream* KaBaseFile::liveEntry() const
{
    // The package may have deleted the stream already, so m_entry must not be dereferenced until
    // isOpenEntry has confirmed it. A stale entry behaves as a closed file, yet m_entry stays set
    // until close().
    return m_entry && KaPackage::instance()->isOpenEntry(m_entry) ? m_entry : nullptr;
}

bool KaBaseFile::isOpen()
{
    if (m_entry)
        return liveEntry() != nullptr;
    return m_file != nullptr;
}

void KaBaseFile::close()
{
    // Only a live entry is deleted here; one the package has already deleted would be freed twice.
    if (KaStream* entry = liveEntry())
        delete entry;
    m_entry = nullptr;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_mode = Closed;
}

uint32_t KaBaseFile::readData(void* destination, uint32_t count)
{
    if (m_entry) {
        KaStream* entry = liveEntry();
        return entry ? entry->read(destination, count) : 0;
    }
    if (!m_file || count == 0)
        return 0;
    const size_t got = std::fread(destination, 1, count, m_file);
    // e is the stream's error flag, not an errno value. A short count without it means the end of
    // the file.
    if (int e = std::ferror(m_file))
        KaLog("KaBaseFile::readData: Read error %d on file %s.\n", e, m_path.c_str());
    return static_cast<uint32_t>(got);
}

uint32_t KaBaseFile::writeData(const void* data, uint32_t count)
{
    // A file opened from the package has no m_file, so writes to it return 0.
    if (!m_file || count == 0)
        return 0;
    const size_t put = std::fwrite(data, 1, count, m_file);
    if (int e = std::ferror(m_file))
        KaLog("KaBaseFile::writeData: Write error %d on file %s.\n", e, m_path.c_str());
    return static_cast<uint32_t>(put);
}

bool KaBaseFile::seek(uint32_t position)
{
    if (m_entry) {
        KaStream* entry = liveEntry();
        return entry && entry->seek(position);
    }
    return m_file && std::fseek(m_file, static_cast<long>(position), SEEK_SET) == 0;
}

uint32_t KaBaseFile::tell()
{
    if (m_entry) {
        KaStream* entry = liveEntry();
        return entry ? entry->tell() : 0;
    }
    if (!m_file)
        return 0;
    const long p = std::ftell(m_file);
    return p < 0 ? 0 : static_cast<uint32_t>(p);
}

bool KaBaseFile::isEOF()
{
    if (m_entry) {
        KaStream* entry = liveEntry();
        return entry && entry->isEnd();
    }
    // Set only by a read that ran into the end: taking exactly 10 bytes of a 10-byte file leaves
    // it false. A closed file gives false, where KaBufferedFile::isEnd gives true.
    return m_file && std::feof(m_file) != 0;
}

uint32_t KaBaseFile::size()
{
    if (m_entry) {
        KaStream* entry = liveEntry();
        return entry ? entry->size() : 0;
    }
    uint32_t n = 0;
    if (!m_file || !streamSize(m_file, n))
        return 0;
    return n;
}

KaString KaBaseFile::readLine()
{
    if (m_entry) {
        KaStream* entry = liveEntry();
        return entry ? entry->readLine() : KaString();
    }
    if (!m_file)
        return KaString();
    char* line = nullptr;
    size_t room = 0;
    // getdelim allocates and grows the buffer itself, which is why it is freed below. For "ab"
    // plus a line feed it returns 3 and count ends as 2; at the end of the file it returns -1 and
    // count is 0.
    const ssize_t got = getdelim(&line, &room, '\n', m_file);
    if (int e = std::ferror(m_file))
        KaLog("KaBaseFile::readData: Read error %d on file %s.\n", e, m_path.c_str());
    size_t count = got > 0 ? size_t(got) : 0;
    if (count > 0 && line[count - 1] == '\n')
        --count;
    const KaString text = lineOf(line, count);
    std::free(line);
    return text;
}

bool KaBaseFile::fileExists(const KaString& name)
{
    return nativeFileExists(resolvePath(name, ""));
}

bool KaBaseFile::nativeFileExists(const KaPath& path)
{
    return KaPathExists(path);
}

bool KaBaseFile::deleteFile(const KaString& name)
{
    KaPath p = resolvePath(name, "");
    if (!kaPlatformRemove(p.c_str())) {
        KaLog("KaBaseFile::deleteFile: Deletion of file : %s failed.\n", p.c_str());
        return false;
    }
    return true;
}

uint32_t KaBaseFile::getFileSize(const KaString& name)
{
    if (KaPackage* package = KaPackage::activeGlobal())
        return package->entrySize(name);
    KaPath p = resolvePath(name, "");
    // Opened directly rather than through nativeOpen, so a size query leaves no trace in the
    // activity record.
    FILE* f = p.length() ? std::fopen(p.c_str(), "rb") : nullptr;
    if (!f) {
        KaLog("KaBaseFile::getFileSize: File %s doesn't exist or too many files are opened at "
              "the same time.\n",
              p.c_str());
        return 0;
    }
    uint32_t n = 0;
    if (!streamSize(f, n))
        n = 0;
    std::fclose(f);
    return n;
}

// ------------------------------------------------------------ KaBufferedFile

KaBufferedFile::KaBufferedFile()
    : m_buffer(nullptr), m_readIndex(noData), m_capacity(0), m_filled(0), m_fileSize(noData)
{
}

KaBufferedFile::~KaBufferedFile()
{
    close();
}

bool KaBufferedFile::open(const KaString& name, uint32_t mode)
{
    close();
    m_fileSize = KaBaseFile::getFileSize(name);
    // Size 0 covers empty files and sizes that could not be read: no buffer is made, read stops at
    // the capacity test, and m_inner.open alone decides the result.
    if (m_fileSize) {
        m_buffer = static_cast<unsigned char*>(std::malloc(m_fileSize));
        if (!m_buffer) {
            KaLog("KaBufferedFile::open: no memory for the %u bytes of %s\n", m_fileSize,
                  name.c_str());
            m_fileSize = noData;
            return false;
        }
    }
    m_capacity = m_fileSize;
    m_readIndex = noData;
    m_filled = 0;
    return m_inner.open(name, mode);
}

bool KaBufferedFile::isOpen()
{
    return m_inner.isOpen();
}

void KaBufferedFile::close()
{
    m_inner.close();
    std::free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_readIndex = noData;
    m_filled = 0;
    m_fileSize = noData;
}

uint32_t KaBufferedFile::write(const void* data, uint32_t count)
{
    return m_inner.writeData(data, count);
}

uint32_t KaBufferedFile::read(void* destination, uint32_t count)
{
    if (!m_inner.isOpen())
        return 0;
    unsigned char* out = static_cast<unsigned char*>(destination);
    uint32_t done = 0;
    while (done < count) {
        // With a 10-byte file, read(4) loads all 10 bytes and copies 4; a following read(8) copies
        // the remaining 6, finds the inner position at 10 and returns 6.
        if (!holdsUnread()) {
            if (m_inner.tell() >= m_fileSize || m_capacity == 0)
                break;
            const uint32_t got = m_inner.readData(m_buffer, m_capacity);
            if (got == 0)
                break;
            m_filled = got;
            m_readIndex = 0;
        }
        uint32_t k = m_filled - m_readIndex;
        if (k > count - done)
            k = count - done;
        std::memcpy(out + done, m_buffer + m_readIndex, k);
        m_readIndex += k;
        done += k;
    }
    return done;
}

bool KaBufferedFile::seek(uint32_t position)
{
    if (!m_inner.isOpen())
        return false;
    const uint32_t innerPos = m_inner.tell();
    // The block covers the offsets from innerPos - m_filled up to, but not including, innerPos;
    // the second test keeps that subtraction from wrapping. With 6 bytes loaded from offset 4,
    // innerPos is 10, so position 7 becomes index 3, while 2 or 10 misses.
    if (holdsData() && innerPos >= m_filled) {
        const uint32_t start = innerPos - m_filled;
        if (position >= start && position < innerPos) {
            m_readIndex = position - start;
            return true;
        }
    }
    // Drops the block, so the next read refills from the new position.
    m_readIndex = noData;
    m_filled = 0;
    return m_inner.seek(position);
}

uint32_t KaBufferedFile::tell()
{
    const uint32_t innerPos = m_inner.tell();
    // The inner file stands at the end of the block, so unread bytes are subtracted: 10 - (10 - 4)
    // gives 4.
    if (holdsData())
        return innerPos - (m_filled - m_readIndex);
    return innerPos;
}

bool KaBufferedFile::isEnd()
{
    if (!m_inner.isOpen())
        return true;
    if (holdsUnread())
        return false;
    // The buffer may hold the whole file without any read having gone past
    // its end, so the position counts as well as the end-of-file flag.
    return m_inner.isEOF() || m_inner.tell() >= m_fileSize;
}

uint32_t KaBufferedFile::size()
{
    return m_inner.isOpen() ? m_fileSize : 0;
}
