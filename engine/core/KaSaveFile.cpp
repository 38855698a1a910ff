#include "KaSaveFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "KaCore.h"
#include "KaDirectory.h"
#include "KaFile.h"
#include "KaPlatformDir.h"
#include "KaPlatformSystem.h"
#include "KaXml.h"

namespace {

KaBackup* g_backup = nullptr;

// Set while the save folder is being created: a template that itself starts
// with "Backup/" would otherwise map into itself without end.
bool g_inBackupPath = false;

bool contains(const KaString& text, const char* what)
{
    return std::strstr(text.c_str(), what) != nullptr;
}

void replaceFolder(KaString& t, const char* placeholder, bool (*query)(std::string&),
                   const char* failure)
{
    if (!contains(t, placeholder))
        return;
    std::string folder;
    if (!query(folder)) {
        KaLog("%s", failure);
        return;
    }
    t.replace(placeholder, KaString(folder.c_str()), 100000);
}

} // namespace

KaPath KaGetBackupPath(const KaString& name)
{
    KaCore* core = KaCore::instance();
    KaString t = KaPath(core->backupPathTemplate());
    if (t.length() == 0)
        t = KaString("$(CSIDL_PERSONAL)/$(APPNAME)");

    replaceFolder(t, "$(CSIDL_PERSONAL)", kaPlatformDocumentsFolder,
                  "KaGetBackupPath: can't get CSIDL_PERSONAL path\n");
    replaceFolder(t, "$(CSIDL_APPDATA)", kaPlatformAppDataFolder,
                  "KaGetBackupPath: can't get CSIDL_APPDATA path\n");

    const KaString app = core->appName();
    if (app.length() == 0) {
        KaLog("KaGetBackupPath: no appName set\n");
        return KaPath();
    }
    t.replace("$(APPNAME)", app, 100000);

    if (g_inBackupPath) {
        KaLog("KaGetBackupPath: the save folder template %s maps into itself\n", t.c_str());
        return KaPath();
    }
    g_inBackupPath = true;
    KaDirectory::makeDirectories(t);
    g_inBackupPath = false;

    KaPath p(t);
    p.append("/");
    p.append(name);
    return p;
}

KaBackup* KaBackup::instance()
{
    if (!g_backup)
        g_backup = new KaBackup;
    return g_backup;
}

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
    if (p.length() == 0) {
        KaLog("[KaBackup::save] error no save folder for %s\n", name.c_str());
        return false;
    }

    char temp[4096 + 16];
    FILE* f = kaPlatformCreateTempFile(p.c_str(), temp, sizeof(temp));
    if (!f) {
        KaLog("[KaBackup::save] error can't write %s: %s\n", p.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = document.SaveFile(f);
    int err = errno;
    if (ok && !kaPlatformFlushToDisk(f)) {
        ok = false;
        err = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !kaPlatformRename(temp, p.c_str())) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        kaPlatformRemove(temp);
        KaLog("[KaBackup::save] error can't write %s: %s\n", p.c_str(), std::strerror(err));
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
