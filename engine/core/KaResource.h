#pragma once
// Shared resources (images, textures, fonts, models, sounds...) and the
// registry that finds a live one by its path, so that every user of one file
// shares one object. The registry holds no reference: a resource lives as
// long as counted pointers to it exist and unregisters itself when it dies.
#include <cstdint>
#include <cstring>

#include "foundation/KaArray.h"
#include "KaCore.h"
#include "KaFile.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaObject.h"
#include "foundation/KaPath.h"
#include "foundation/KaReferencesCounter.h"
#include "foundation/KaString.h"

class KaResource : public KaReferencesCounter, public virtual KaObject
{
public:
    // Count 0 and a generated unique name; not registered.
    KaResource();
    // Unregisters the resource (only from a registry that still exists).
    ~KaResource() override;

    // Loads the resource from the file at the path.
    virtual bool load(const KaString& path) = 0;

    // The name under which the registry finds the resource.
    void setPath(const KaString& path);
    const KaPath& resourcePath() const { return m_path; }

    // Gives the resource the next name of a run-wide counter: 16 upper-case
    // hexadecimal digits, so names sort in creation order as text.
    void generateName();


private:
    KaResource(const KaResource&) = delete;
    KaResource& operator=(const KaResource&) = delete;

    KaPath m_path;
};

class KaResourceManager
{
public:
    // Get-or-create accessor of the one registry.
    static KaResourceManager* instance();
    // The registry when one exists; never creates one.
    static KaResourceManager* existingInstance();
    // Deletes the registry (see the destructor) and forgets it.
    static void deleteInstance();

    KaResourceManager();
    // Resources nobody holds any more are deleted; those still referenced are
    // only unregistered and go with their last counted pointer.
    virtual ~KaResourceManager();

    // Registers at the front; no duplicate test.
    void addResource(KaResource* resource);
    // Unregisters the first entry equal to the pointer, if any.
    void removeResource(KaResource* resource);
    // True when a registered resource has exactly this path.
    bool exists(const KaString& path) const;
    // The most recently registered resource with this path, or null.
    KaResource* find(const KaString& path) const;

    // The live T registered under the path, or a new T loaded from it and
    // registered. With the core's variant search off, the file must exist
    // as given, in the language folder beside it or in the "en" folder
    // beside it; otherwise the pointer is empty.
    template <class T>
    KaIntrusivePtr<T> getResource(const KaPath& path);

    const KaArray<KaResource*>& resources() const { return m_resources; }

    // Whether the file of a resource request can be found (the registry's
    // own language-folder test, see getResource).
    static bool resourceFileExists(const KaPath& path);

private:
    KaResourceManager(const KaResourceManager&) = delete;
    KaResourceManager& operator=(const KaResourceManager&) = delete;

    // Most recently added first.
    KaArray<KaResource*> m_resources;
};

template <class T>
KaIntrusivePtr<T> KaResourceManager::getResource(const KaPath& path)
{
    const char* wanted = path.c_str();
    const KaArray<KaResource*>& registered = m_resources;
    for (unsigned int i = 0; i < registered.size(); ++i) {
        KaResource* r = registered[i];
        if (std::strcmp(r->resourcePath().c_str(), wanted) != 0)
            continue;
        // A resource of another type under the same path is not a T.
        if (T* found = dynamic_cast<T*>(r))
            return KaIntrusivePtr<T>(found);
    }

    if (!KaCore::instance()->variantsEnabled && !resourceFileExists(path))
        return KaIntrusivePtr<T>();

    T* created = new T();
    // Loaders resolve language folders themselves, so they get the path as
    // asked; a failed load still yields the (empty) resource.
    created->load(path);
    addResource(created);
    return KaIntrusivePtr<T>(created);
}
