/*
 * Walks folders, creates them and collects file lists. open picks one of two sources, the index of
 * the open global package or a platform search, and next and readEntry then draw from whichever is
 * set. nextTagged builds on next and keeps a queue of sub-folders for later, while getFilesList
 * builds on readEntry and recurses with a fresh object per folder. Without a successful open, next
 * and readEntry report the end at once.
 */
#include "KaDirectory.h"

#include <cstring>

#include "foundation/KaLog.h"
#include "KaPathResolver.h"
#include "KaPackage.h"

namespace {

bool isDotEntry(const KaString& name)
{
    return name == "." || name == "..";
}

} // namespace

KaDirectory::KaDirectory() : m_listing(nullptr), m_search(nullptr), m_firstPending(false)
{
    m_found.attributes = 0;
    m_found.name[0] = '\0';
}

KaDirectory::~KaDirectory()
{
    close();
}

void KaDirectory::close()
{
    // pending and m_path are left alone: nextTagged reopens this object for each queued folder,
    // and open closes it first.
    delete m_listing;
    m_listing = nullptr;
    kaPlatformFindClose(m_search);
    m_search = nullptr;
    m_firstPending = false;
}

bool KaDirectory::open(const KaPath& folder)
{
    close();
    m_path = folder;
    // While the global package is open, folders are those of its index.
    if (KaPackage* package = KaPackage::activeGlobal()) {
        // There is no second try through the platform search when the package yields no listing.
        m_listing = package->openListing(folder);
        return m_listing != nullptr;
    }
    // One trailing "/" makes no difference; "/" alone is the root, and an
    // empty name the current folder.
    KaString native = folder;
    // "data/" becomes "data" for the search only; m_path keeps the name as given.
    if (native.length() > 1 && native.endsWith("/"))
        native = native.substr(0, native.length() - 1);
    m_search = kaPlatformFindFirst(native.c_str(), &m_found);
    if (!m_search)
        return false;
    m_firstPending = true;
    return true;
}

bool KaDirectory::openPath(const KaString& name)
{
    return open(KaResolvePath(name));
}

bool KaDirectory::advance()
{
    if (!m_search)
        return false;
    // The find-first call in open already filled m_found, so the first step hands that entry out
    // without moving on.
    if (m_firstPending) {
        m_firstPending = false;
        return true;
    }
    return kaPlatformFindNext(m_search, &m_found);
}

// The next name of the package listing, if one is open.
static const KaString* nextListed(KaPackageListing* listing)
{
    return KaPackage::instance()->nextEntryName(listing);
}

bool KaDirectory::next(KaString& out)
{
    if (m_listing) {
        const KaString* name = nextListed(m_listing);
        if (!name)
            return false;
        out = *name;
        return true;
    }
    if (!advance())
        return false;
    out = KaString(m_found.name);
    return true;
}

bool KaDirectory::readEntry(Record& out)
{
    if (m_listing) {
        const KaString* name = nextListed(m_listing);
        if (!name)
            return false;
        // Package entries list as plain files: the lister's bits stay.
        out.fullPath = KaJoinPath(m_path, *name);
        m_record = out;
        return true;
    }
    if (!advance())
        return false;
    out.fullPath = KaJoinPath(m_path, m_found.name);
    out.attributes = m_found.attributes;
    m_record = out;
    return true;
}

bool KaDirectory::nextTagged(KaString& out)
{
    for (;;) {
        KaString name;
        while (next(name)) {
            if (KaCarriesTagValue(name)) {
                pending.pushBack(KaJoinPath(m_path, name));
                continue;
            }
            out = name;
            return true;
        }
        if (pending.size() == 0)
            return false;
        // Copied before the removal. The oldest folder is taken first, so siblings are listed
        // ahead of deeper levels.
        KaString folder = pending[0];
        pending.removeFirst();
        if (!openPath(folder))
            return false;
    }
}

bool KaDirectory::makeDirectory(const KaString& name)
{
    KaPath p = KaResolvePath(name);
    return kaPlatformMakeDir(p.c_str());
}

bool KaDirectory::makeDirectories(const KaString& path)
{
    KaPath normal(path);
    KaArray<KaString> pieces = normal.split("/");
    unsigned count = pieces.size();
    if (count > 0 && pieces[count - 1].length() == 0)
        --count;
    bool result = true;
    KaString prefix;
    for (unsigned i = 0; i < count; ++i) {
        prefix.append(pieces[i].c_str());
        prefix.append('/');
        // For "a/b/" this makes "a/" and then "a/b/". An upper level that already exists returns
        // false without stopping the loop, and only the last result survives, so false also covers
        // a path that was there before.
        result = makeDirectory(prefix);
    }
    return result;
}

void KaDirectory::getFilesList(const KaString& folder, KaFileList& list, bool recursive,
                               const KaString& prefix)
{
    KaPath resolved = KaResolvePath(folder);
    KaDirectory dir;
    if (!dir.openPath(folder))
        return;

    // Attributes start at 0 and package listings leave them so; those entries therefore take the
    // plain-file case below.
    Record record;
    while (dir.readEntry(record)) {
        KaPath name = record.fullPath.fileName();
        const uint32_t bits = record.attributes;
        if (bits & KA_ATTRIBUTE_SUBDIR) {
            // Entering "." or ".." would recurse without end.
            if (recursive && !isDotEntry(name)) {
                KaFileList sub;
                KaString subPrefix(prefix);
                // File "a.xml" in sub-folder "maps" is listed as "maps/a.xml"; fullPath carries
                // the resolved folder instead.
                subPrefix.append(name);
                subPrefix.append('/');
                getFilesList(KaJoinPath(folder, name), sub, true, subPrefix);
                list.append(sub);
            }
        } else if (bits == 0 || (bits & (KA_ATTRIBUTE_READONLY | KA_ATTRIBUTE_ARCHIVE))) {
            if (isDotEntry(name))
                continue;
            KaFileList::Entry entry;
            entry.fullPath = KaJoinPath(resolved, name);
            entry.name = KaJoinPath(prefix, name);
            entry.attributes = bits;
            list.pushBack(entry);
        } else {
            // Reached when bits are set but none of them is the folder, read-only or archive bit;
            // the entry is left out.
            KaLog("[KaDirectory::getFilesList] File : %s Unrecognized attributs : %d\n",
                  name.c_str(), static_cast<int>(bits));
        }
    }
}
