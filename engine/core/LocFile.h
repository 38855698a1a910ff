#pragma once
// The localisation table: every text the player reads, from one XML file
// per language. Entries are looked up by name; the first of equal names wins.
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

struct KaILocData {
    KaString name;
    KaString text;
    // Portrait shown with a dialogue line; empty for most entries.
    KaString avatar;
};

class LocFile
{
public:
    LocFile();
    ~LocFile();

    // Replaces the table by the entries of the file: the "texts" element's
    // children from its first "dialog" child on, keeping the elements named
    // "dialog", "GUI" and "text". A file that cannot be read or has no
    // "texts" element leaves the table empty (and is logged).
    void load(KaString path);

    // The text (or avatar) of the first entry with that name, null when
    // there is none. Valid until the next load or the table's destruction.
    const KaString* text(const KaString& name) const;
    const KaString* avatar(const KaString& name) const;

    KaArray<KaILocData> entries;

private:
    const KaILocData* find(const KaString& name) const;
};
