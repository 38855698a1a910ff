// The localisation table: LocFile::load on a file, then lookups.
#include "KaFuzz.h"
#include "core/LocFile.h"

// Loads the bytes as a table and requires both lookups, text and avatar, to answer for the names
// the table itself lists.
KA_FUZZ_TARGET(data, size)
{
    LocFile table;
    table.load(KaString(kafuzz::scratchFile(data, size, "xml").c_str()));
    // The cap bounds the work per input: of 500 entries the first 8 are looked up, and an empty
    // table skips the loop.
    for (unsigned i = 0; i < table.entries.size() && i < 8; ++i) {
        const KaString name = table.entries[i].name;
        if (!table.text(name) || !table.avatar(name))
            std::abort(); // every entry is found under its name
    }
    // The result is not checked, because an input may define an entry with this very name.
    table.text("missing");
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("texts.xml",
              std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<texts>\n"
                          "  <dialog name=\"hello\" text=\"Bonjour \xe0 tous\" avatar=\"guide\"/>\n"
                          "  <GUI name=\"menu.play\" text=\"Jouer\"/>\n"
                          "  <other name=\"skipped\"/>\n"
                          "  <text name=\"note\" text=\"line&#10;two\"/>\n</texts>\n"));
    seeds.add("empty.xml", std::string("<texts/>"));
}
