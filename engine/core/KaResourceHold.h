#pragma once
// Resources kept alive past their last user. The registry shares a resource
// only while something holds it; a page that builds its items afresh at
// each entry keeps the pictures of the items it takes down, so that its
// next build finds them registered instead of reading them again. What it
// keeps goes when it lets go (at its next take-down, or its unload).
#include <unordered_set>
#include <vector>

#include "foundation/KaIntrusivePtr.h"
#include "KaResource.h"

class KaResourceHold
{
public:
    KaResourceHold() {}

    // Holds the resource (each once); nothing for null.
    void keep(KaResource* resource);
    // Lets go of every resource held: those nobody else holds go.
    void release();

    unsigned int size() const { return unsigned(m_held.size()); }
    bool holds(const KaResource* resource) const { return m_index.count(resource) != 0; }

private:
    KaResourceHold(const KaResourceHold&) = delete;
    KaResourceHold& operator=(const KaResourceHold&) = delete;

    std::vector<KaIntrusivePtr<KaResource>> m_held;
    std::unordered_set<const KaResource*> m_index;
};
