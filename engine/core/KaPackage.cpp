#include "KaPackage.h"

#include <string>

#include "foundation/KaLog.h"
#include "KaPathResolver.h"

namespace {

KaPackage* g_package = nullptr;

// True on the thread that reads a package's source right now.
thread_local bool t_readingForPackage = false;

// Smallest index record: name length, offset and size.
const uint32_t minRecordBytes = 12;

bool startsWith(const KaPath& text, const KaString& prefix)
{
    return std::strncmp(text.c_str(), prefix.c_str(), prefix.length()) == 0;
}

// What the path resolution asks of the global package.
int globalEntryLookup(const KaPath& path)
{
    KaPackage* package = KaPackage::activeGlobal();
    return package ? (package->hasEntry(path) ? 1 : 0) : -1;
}

} // namespace

// ------------------------------------------------------------ KaPackage

KaPackage* KaPackage::instance()
{
    if (!g_package) {
        g_package = new KaPackage();
        KaSetEntryLookup(&globalEntryLookup);
    }
    return g_package;
}

KaPackage* KaPackage::activeGlobal()
{
    if (g_package && g_package->opened && !t_readingForPackage)
        return g_package;
    return nullptr;
}

KaPackage::KaPackage() : source(nullptr), busy(false), opened(false)
{
}

void KaPackage::setBusy(bool on)
{
    busy = on;
    if (this == g_package)
        t_readingForPackage = on;
}

KaPackage::~KaPackage()
{
    close();
    // Ignored by the file layer while it goes.
    busy = true;
}

bool KaPackage::open(KaStream* from)
{
    setBusy(true);
    source = from;

    uint8_t version = 0;
    if (!source || source->read(&version, 1) != 1)
        version = 0;
    if (version != 1) {
        KaLog("KaPackage::open: Can't load file, this implementation doesn't support version %d, the only supported version is %d\n",
              int(version), 1);
        setBusy(false);
        return false;
    }

    // Built apart and merged only once the whole index has been read, so a
    // damaged file adds nothing.
    Index added;
    if (!readIndex(added)) {
        setBusy(false);
        return false;
    }
    // A name already held keeps its first record.
    for (Index::iterator it = added.begin(); it != added.end(); ++it)
        m_index.emplace(it->first, it->second);

    setBusy(false);
    opened = true;
    return true;
}

bool KaPackage::readIndex(Index& added)
{
    // Every number here comes from the file: nothing is believed beyond what
    // the source can still hold, and the first short read ends the index.
    uint32_t count = 0;
    if (!source->readCount(count, minRecordBytes)) {
        KaLog("KaPackage::open: Can't load file, the index is truncated\n");
        return false;
    }
    const uint64_t total = source->size();
    std::string bytes;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0;
        if (source->readUInt32(nameLength) != 4 || !source->canRead(uint64_t(nameLength) + 8)) {
            KaLog("KaPackage::open: Can't load file, the index is truncated\n");
            return false;
        }
        bytes.resize(nameLength);
        if (nameLength && source->read(&bytes[0], nameLength) != nameLength) {
            KaLog("KaPackage::open: Can't load file, the index is truncated\n");
            return false;
        }
        Entry entry;
        if (source->readUInt32(entry.offset) != 4 || source->readUInt32(entry.size) != 4) {
            KaLog("KaPackage::open: Can't load file, the index is truncated\n");
            return false;
        }
        // The name is kept exactly as stored (the key is not normalised).
        if (nameLength)
            static_cast<KaString&>(entry.name) = KaString(bytes.data(), nameLength);
        const uint64_t last = uint64_t(entry.offset) + entry.size;
        // A source of unknown size (0) can still not reach beyond 32 bits.
        if ((total != 0 && last > total) || last > 0xFFFFFFFFull) {
            KaLog("KaPackage::open: Can't load file, entry \"%s\" lies outside the file\n", entry.name.c_str());
            return false;
        }
        added.emplace(entry.name, entry);
    }
    return true;
}

void KaPackage::close()
{
    setBusy(true);
    KaBaseFile::close();
    source = nullptr;
    m_mutex.lock();
    while (!m_openEntries.isEmpty()) {
        OpenedFile* file = static_cast<const KaArray<OpenedFile*>&>(m_openEntries)[0];
        m_openEntries.removeFirst();
        file->m_package = nullptr;
        delete file;
    }
    m_openEntries.clear();
    m_mutex.unlock();
    m_index.clear();
    setBusy(false);
    opened = false;
}

KaPackage::OpenedFile* KaPackage::openEntry(const KaPath& name)
{
    Index::iterator it = m_index.find(name);
    if (it == m_index.end())
        return nullptr;
    OpenedFile* file = new OpenedFile(this, &it->second);
    m_mutex.lock();
    m_openEntries.pushBack(file);
    m_mutex.unlock();
    return file;
}

bool KaPackage::isOpenEntry(const KaStream* stream)
{
    if (!stream)
        return false;
    m_mutex.lock();
    bool found = false;
    const KaArray<OpenedFile*>& live = m_openEntries;
    for (unsigned int i = 0; i < live.size() && !found; ++i)
        found = static_cast<const KaStream*>(live[i]) == stream;
    m_mutex.unlock();
    return found;
}

void KaPackage::forget(OpenedFile* file)
{
    m_mutex.lock();
    m_openEntries.remove(file);
    m_mutex.unlock();
}

const KaPackage::Entry* KaPackage::findEntry(const KaPath& name) const
{
    Index::const_iterator it = m_index.find(name);
    return it == m_index.end() ? nullptr : &it->second;
}

uint32_t KaPackage::entrySize(const KaPath& name) const
{
    const Entry* entry = findEntry(name);
    return entry ? entry->size : 0;
}

bool KaPackage::hasEntry(const KaPath& name) const
{
    return findEntry(name) != nullptr;
}

// A listing covers the keys that begin with the folder and a "/" (all keys
// for the root, named ""); they are contiguous in key order.
KaPackage::Listing* KaPackage::openListing(const KaPath& folder)
{
    KaPath prefix = folder;
    if (prefix.endsWith("/"))
        prefix = KaPath(prefix.substr(0, prefix.length() - 1));

    Index::iterator it = m_index.begin();
    KaString block;
    if (prefix.length() != 0) {
        block = prefix;
        block.append("/");
        it = m_index.lower_bound(KaPath(block));
    }
    if (it == m_index.end() || !startsWith(it->first, block))
        return nullptr;

    Listing* listing = new Listing();
    listing->package = this;
    listing->prefix = prefix;
    listing->node = it->first;
    listing->atEnd = false;
    return listing;
}

const KaString* KaPackage::nextEntryName(Listing* listing)
{
    if (!listing || listing->atEnd)
        return nullptr;
    KaString block = listing->prefix;
    if (block.length() != 0)
        block.append("/");

    Index::iterator it = m_index.lower_bound(listing->node);
    while (it != m_index.end()) {
        const KaPath& key = it->first;
        if (!startsWith(key, block))
            break;
        // The first path component under the folder.
        const char* rest = key.c_str() + block.length();
        if (block.length() == 0 && *rest == '/')
            ++rest;
        const char* stop = std::strchr(rest, '/');
        KaPath component(KaString(rest, unsigned(stop ? stop - rest : std::strlen(rest))));

        ++it;
        if (it != m_index.end())
            listing->node = it->first;
        else
            listing->atEnd = true;
        // Every entry of a sub-folder gives the sub-folder's name: report
        // it once.
        if (component.length() != 0 && component != listing->name) {
            listing->name = component;
            return &listing->name;
        }
    }
    listing->atEnd = true;
    return nullptr;
}

// ----------------------------------------------------- KaPackage::OpenedFile

KaPackage::OpenedFile::OpenedFile(KaPackage* package, const Entry* entry)
    : m_package(package), m_entry(entry), m_position(0), m_end(false)
{
}

KaPackage::OpenedFile::~OpenedFile()
{
    if (m_package)
        m_package->forget(this);
}

uint32_t KaPackage::OpenedFile::write(const void*, uint32_t)
{
    return 0;
}

uint32_t KaPackage::OpenedFile::read(void* destination, uint32_t count)
{
    if (!m_package || !destination)
        return 0;
    m_package->m_mutex.lock();
    const uint32_t size = m_entry->size;
    if (m_position >= size) {
        m_end = true;
        m_package->m_mutex.unlock();
        return 0;
    }
    bool clamped = false;
    if (count > size - m_position) {
        count = size - m_position;
        clamped = true;
    }

    m_package->setBusy(true);
    KaStream* source = m_package->source;
    if (!source || !source->seek(m_entry->offset + m_position)) {
        // Nothing more can come out of this entry; readers looping until the
        // end must stop.
        m_end = true;
        m_package->setBusy(false);
        m_package->m_mutex.unlock();
        return 0;
    }
    const uint32_t got = source->read(destination, count);
    // Only what arrived counts: a source that ran short leaves the entry
    // where the bytes stopped, at its end.
    m_position += got;
    if (clamped || got < count)
        m_end = true;
    m_package->setBusy(false);
    m_package->m_mutex.unlock();
    return got;
}

bool KaPackage::OpenedFile::seek(uint32_t p)
{
    const uint32_t size = m_entry->size;
    if (p >= size) {
        m_position = size;
        return false;
    }
    m_position = p;
    m_end = false;
    return true;
}

uint32_t KaPackage::OpenedFile::tell()
{
    return m_position;
}

bool KaPackage::OpenedFile::isEnd()
{
    return m_end;
}

uint32_t KaPackage::OpenedFile::size()
{
    return m_entry->size;
}
