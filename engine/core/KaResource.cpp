#include "KaResource.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Run-wide, never reset: generated names stay unique for the whole run.
uint64_t g_nameCounter = 0;

KaResourceManager* g_manager = nullptr;

// "folder/sub/name", or "sub/name" for a bare name: a name without folder
// is relative and must not turn into a path from the root. An empty sub
// folder gives the name in the folder itself.
KaPath besideFolder(const KaPath& folder, const char* sub, const KaPath& name)
{
    KaPath p;
    if (folder.length() != 0) {
        p = folder;
        p.append("/");
    }
    if (*sub) {
        p.append(sub);
        p.append("/");
    }
    p.append(name);
    return p;
}

} // namespace

// ---------------------------------------------------------------- KaResource

KaResource::KaResource()
{
    generateName();
}

KaResource::~KaResource()
{
    // Once the registry is gone (shutdown) there is nothing to leave, and
    // asking for it must not build a new one.
    if (KaResourceManager* manager = KaResourceManager::existingInstance())
        manager->removeResource(this);
}

void KaResource::setPath(const KaString& path)
{
    m_path = path;
}

void KaResource::generateName()
{
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIX64, g_nameCounter);
    m_path = text;
    ++g_nameCounter;
}

KaPath KaResource::localizedPath(const KaPath& path)
{
    KaCore* core = KaCore::instance();
    if (core->variantsEnabled || KaBaseFile::fileExists(path))
        return path;
    const KaPath folder = path.directory();
    const KaPath name = path.fileName();
    const KaString language = core->language();
    const KaPath inLanguage = besideFolder(folder, language.c_str(), name);
    if (KaBaseFile::fileExists(inLanguage))
        return inLanguage;
    return besideFolder(folder, "en", name);
}

// ---------------------------------------------------------- KaResourceManager

KaResourceManager* KaResourceManager::instance()
{
    if (!g_manager)
        g_manager = new KaResourceManager();
    return g_manager;
}

KaResourceManager* KaResourceManager::existingInstance()
{
    return g_manager;
}

void KaResourceManager::deleteInstance()
{
    delete g_manager;
    g_manager = nullptr;
}

KaResourceManager::KaResourceManager()
{
}

KaResourceManager::~KaResourceManager()
{
    // Still the registry while resources go, so that the ones a deleted
    // resource releases in turn unregister themselves from this array.
    while (!m_resources.isEmpty()) {
        KaResource* r = static_cast<const KaArray<KaResource*>&>(m_resources)[0];
        m_resources.removeFirst();
        // Holders of counted pointers (the sound manager, deleted later, keeps
        // its sounds) delete theirs with their last pointer; an object queued
        // for deferred deletion belongs to the queue.
        if (r->referenceCount() != 0 || KaObject::pendingObjects().find(r))
            continue;
        delete r;
    }
    if (g_manager == this)
        g_manager = nullptr;
}

void KaResourceManager::addResource(KaResource* resource)
{
    m_resources.insert(0u, resource);
}

void KaResourceManager::removeResource(KaResource* resource)
{
    unsigned int index = 0;
    if (m_resources.find(resource, &index))
        m_resources.remove(index);
}

KaResource* KaResourceManager::find(const KaString& path) const
{
    const char* wanted = path.c_str();
    for (unsigned int i = 0; i < m_resources.size(); ++i) {
        KaResource* r = m_resources[i];
        if (std::strcmp(r->resourcePath().c_str(), wanted) == 0)
            return r;
    }
    return nullptr;
}

bool KaResourceManager::exists(const KaString& path) const
{
    return find(path) != nullptr;
}

bool KaResourceManager::resourceFileExists(const KaPath& path)
{
    if (KaBaseFile::fileExists(path))
        return true;
    const KaPath folder = path.directory();
    const KaPath name = path.fileName();
    const KaString language = KaCore::instance()->getTag("language");
    if (KaBaseFile::fileExists(besideFolder(folder, language.c_str(), name)))
        return true;
    return KaBaseFile::fileExists(besideFolder(folder, "en", name));
}
