#pragma once
// The per-user save folder and the documents saved in it. Names carry the
// prefix "Backup/" in code; the file layer maps such names into the save
// folder everywhere (KaResolvePath).
#include "foundation/KaPath.h"
#include "KaPathResolver.h"

class TiXmlDocument;

// Saves, loads, tests and deletes documents in the save folder. Every name
// loses its "Backup/" occurrences first, so names with or without the prefix
// address the same file.
class KaBackup
{
public:
    // Get-or-create accessor of the one service (never deleted).
    static KaBackup* instance();

    KaBackup() {}
    virtual ~KaBackup() {}

    // Writes the whole document to a new file beside the old one, then puts
    // it in the old one's place: an interrupted or failed write leaves the
    // previous save as it was. False, with a log line, when anything failed.
    bool save(TiXmlDocument& document, KaString name);
    // Reads and parses the file; false (the loader logs why) on failure.
    bool load(TiXmlDocument& document, KaString name);
    bool exists(KaString name);
    bool remove(KaString name);

private:
    static KaPath pathOf(KaString& name);
};
