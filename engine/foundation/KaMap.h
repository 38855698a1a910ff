#pragma once
// Small name-to-object table: entries in insertion order, looked up by a
// linear walk. Keys are compared as C strings; adding a key that is already
// present adds a second entry, and lookups find the earlier one.
// Raw pointer values are not owned: clearing the map leaves their objects alone.

#include "KaLinkedList.h"
#include "KaString.h"

#include <cstring>

template <class K, class V>
class KaMap
{
public:
    struct Entry
    {
        Entry() : key(), value() {}
        Entry(const K& k, const V& v) : key(k), value(v) {}
        K key;
        V value;
    };

    typedef KaLinkedList<Entry> List;

    // A list iterator over the entries, with the key and value at hand.
    class Iterator : public List::Iterator
    {
    public:
        Iterator() {}
        Iterator(const typename List::Iterator& it) : List::Iterator(it) {}

        K key() const { return List::Iterator::value().key; }
        V& value() const { return List::Iterator::value().value; }
    };

    KaMap() {}
    virtual ~KaMap() { m_entries.clear(); }

    void pushBack(const K& key, const V& value) { m_entries.pushBack(Entry(key, value)); }

    // The first entry with this key, or end.
    Iterator find(const K& key) const
    {
        const char* wanted = key.c_str();
        typename List::Iterator it = m_entries.begin();
        const typename List::Iterator stop = m_entries.end();
        for (; it != stop; ++it)
        {
            if (std::strcmp(it->key.c_str(), wanted) == 0)
                return it;
        }
        return stop;
    }

    Iterator begin() const { return m_entries.begin(); }
    Iterator end() const { return m_entries.end(); }
    Iterator last() const { return m_entries.last(); }

    void erase(const Iterator& it) { m_entries.erase(it); }
    void clear() { m_entries.clear(); }
    unsigned size() const { return m_entries.size(); }

private:
    List m_entries;
};
