/*
 * Keeps one counted pointer per resource; the set turns away repeated ones.
 */
#include "KaResourceHold.h"

void KaResourceHold::keep(KaResource* resource)
{
    if (resource && m_index.insert(resource).second)
        m_held.push_back(KaIntrusivePtr<KaResource>(resource));
}

void KaResourceHold::release()
{
    m_index.clear();
    m_held.clear();
}
