/*
 * Turns save names into paths in the save folder and passes the XML and file work to shared
 * helpers. Each public operation takes its name by value and sends it through pathOf first, so the
 * caller's string stays unchanged.
 */
#include "KaSaveFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <tinyxml.h>

#include "KaFile.h"
#include "platform/KaPlatformDir.h"
#include "KaXml.h"

namespace {

KaBackup* g_backup = nullptr;

} // namespace

KaBackup* KaBackup::instance()
{
    if (!g_backup)
        g_backup = new KaBackup;
    return g_backup;
}

// Edits the string it is given: "Backup/a.xml" becomes "a.xml", which is also what save then logs.
KaPath KaBackup::pathOf(KaString& name)
{
    name.replace("Backup/", "", 999);
    return KaGetBackupPath(name);
}

bool KaBackup::save(TiXmlDocument& document, KaString name)
{
    const KaPath p = pathOf(name);
    if (document.Error()) {
        // Writing a document that failed to build would replace a good save.
        KaLog("[KaBackup::save] error %s\n", document.ErrorDesc());
        return false;
    }
    // The path is empty while the core has no application name; stopping here keeps the writer
    // from getting an empty file name.
    if (p.length() == 0) {
        KaLog("[KaBackup::save] error no save folder for %s\n", name.c_str());
        return false;
    }

    if (!KaXmlWriteFile(document, p.c_str())) {
        KaLog("[KaBackup::save] error can't write %s: %s\n", p.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool KaBackup::load(TiXmlDocument& document, KaString name)
{
    const KaPath p = pathOf(name);
    KaLog("Loading %s\n", p.c_str());
    const bool ok = KaXmlLoadFile(document, p, "[KaBackup::load]");
    // The document holds its own copy of everything.
    KaXmlReleaseBuffer();
    return ok;
}

bool KaBackup::exists(KaString name)
{
    return KaBaseFile::fileExists(pathOf(name));
}

bool KaBackup::remove(KaString name)
{
    return KaBaseFile::deleteFile(pathOf(name));
}
