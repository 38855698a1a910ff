/*
 * Turns the names the engine uses into paths that can be opened. KaResolvePath places "./" names
 * under a base and "Backup/" names in the save folder, then may look for a variant in subfolders
 * named after tag values; the language functions try language subfolders on top of that. Existence
 * checks ask the installed entry lookup first and the disk only when it has no answer.
 */
#include "KaPathResolver.h"

#include <cstring>
#include <string>
#include <vector>

#include "KaCore.h"
#include "platform/KaPlatformDir.h"
#include "platform/KaPlatformSystem.h"

namespace {

// Null until KaSetEntryLookup is called; existence is then decided by the disk alone.
KaEntryLookup g_entryLookup = nullptr;

bool beginsWith(const KaString& s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return s.length() >= n && std::strncmp(s.c_str(), prefix, n) == 0;
}

bool contains(const KaString& text, const char* what)
{
    return std::strstr(text.c_str(), what) != nullptr;
}

// Queries the folder only when the placeholder occurs. If the query fails, the placeholder stays
// in the text and the caller carries on.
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

// Creates every folder of the path that does not exist yet.
void makeFolders(const KaString& path)
{
    KaArray<KaString> pieces = KaPath(path).split("/");
    KaString prefix;
    for (unsigned i = 0; i < pieces.size(); ++i) {
        prefix.append(pieces[i].c_str());
        prefix.append('/');
        // Parents come first, since "a/b" makes "a/" and then "a/b/". An empty piece adds only its
        // slash and names no folder to make.
        if (pieces[i].length() != 0 && !kaPlatformIsDirectory(prefix.c_str()))
            kaPlatformMakeDir(prefix.c_str());
    }
}

} // namespace

// One matching piece is enough: "hd-fr" counts when either "hd" or "fr" is a known tag value.
bool KaCarriesTagValue(const KaString& name)
{
    if (name == "." || name == "..")
        return false;
    KaCore* core = KaCore::instance();
    KaArray<KaString> pieces = name.split("-");
    for (unsigned i = 0; i < pieces.size(); ++i) {
        const KaString& piece = pieces[i];
        if (piece.length() != 0 && core->hasTagValue(piece))
            return true;
    }
    return false;
}

KaPath KaJoinPath(const KaString& folder, const KaString& name)
{
    // Joining would put a "/" in front and turn a relative name into an absolute one.
    if (folder.length() == 0)
        return KaPath(name);
    KaPath p(folder);
    p.append("/");
    p.append(name);
    return p;
}

// Fills in the save folder template and appends the name; with the default template and the
// application name "Game", "slot1" ends up as Game/slot1 in the documents folder. An empty path
// means failure.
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

    // The save folder cannot lie inside itself.
    if (beginsWith(KaPath(t), "Backup/")) {
        KaLog("KaGetBackupPath: the save folder template %s maps into itself\n", t.c_str());
        return KaPath();
    }
    // Runs on every call, even for a mere lookup. Folders inside the name itself are not created.
    makeFolders(t);

    KaPath p(t);
    p.append("/");
    p.append(name);
    return p;
}

KaPath KaResolvePath(const KaString& name, const KaString& base)
{
    KaPath r(name);
    if (r.length() == 0)
        return r;

    // This step comes before the "Backup/" test, so "./Backup/x" without a base still reaches the
    // save folder.
    if (beginsWith(r, "./")) {
        KaString rest = r.substr(2, r.length() - 2);
        r = base.length() ? KaJoinPath(base, rest) : KaPath(rest);
    }

    if (beginsWith(r, "Backup/"))
        r = KaGetBackupPath(r.substr(7, r.length() - 7));

    // The path is empty here when the save folder could not be worked out. A failed search keeps
    // the path as it is, so a file yet to be created still has its place.
    if (KaCore::instance()->variantsEnabled && r.length() != 0) {
        KaPath variant = KaFindVariantPath(r);
        if (variant.length() != 0)
            r = variant;
    }
    return r;
}

void KaSetEntryLookup(KaEntryLookup lookup)
{
    g_entryLookup = lookup;
}

bool KaPathExists(const KaPath& path)
{
    if (g_entryLookup) {
        const int answer = g_entryLookup(path);
        // Zero is a firm no and the disk is not asked; only a negative answer falls through to it.
        if (answer >= 0)
            return answer > 0;
    }
    return path.length() != 0
        && kaPlatformFileAttributes(path.c_str()) != KA_INVALID_FILE_ATTRIBUTES;
}

// Depth-first search in which the plain path beats any variant. If "gfx/a.png" is missing and "hd"
// is a tag value, "gfx/hd/a.png" is tried, then tagged folders below it; the first hit in listing
// order wins.
KaPath KaFindVariantPath(const KaPath& path)
{
    if (KaPathExists(path))
        return path;
    KaPath folder = path.directory();
    if (folder.length() == 0 && path.length() > 0 && path[0u] == '/')
        folder = "/";
    const KaPath file = path.fileName();

    // One trailing "/" makes no difference; an empty name is the current folder.
    KaString native = folder;
    // The length test keeps the root "/" from becoming empty, which would mean the current folder.
    if (native.length() > 1 && native.endsWith("/"))
        native = native.substr(0, native.length() - 1);
    // Only subfolders count: listed without looking up every file.
    std::vector<std::string> subfolders;
    if (!kaPlatformListSubfolders(native.c_str(), subfolders))
        return KaPath();
    for (const std::string& name : subfolders) {
        if (!KaCarriesTagValue(name.c_str()))
            continue;
        const KaPath result = KaFindVariantPath(KaJoinPath(KaJoinPath(folder, name.c_str()), file));
        if (result.length() != 0)
            return result;
    }
    return KaPath();
}

// With the language "de", "text/a.xml" is tried as it stands, then as "text/de/a.xml", then as
// "text/en/a.xml". Checks use the resolved path but the unresolved one is returned, so callers
// still have to resolve it. The English path comes back even when nothing exists; only found
// tells.
KaPath KaLanguagePath(const KaPath& path, bool* found)
{
    if (KaPathExists(KaResolvePath(path))) {
        if (found)
            *found = true;
        return path;
    }
    const KaPath folder = path.directory();
    const KaPath name = path.fileName();
    const KaPath local = KaJoinPath(KaJoinPath(folder, KaCore::instance()->language()), name);
    if (KaPathExists(KaResolvePath(local))) {
        if (found)
            *found = true;
        return local;
    }
    const KaPath english = KaJoinPath(KaJoinPath(folder, "en"), name);
    if (found)
        *found = KaPathExists(KaResolvePath(english));
    return english;
}

KaPath KaLocalizedPath(const KaPath& path)
{
    // With variants enabled, KaResolvePath searches the tagged subfolders itself, so the path goes
    // back unchanged.
    return KaCore::instance()->variantsEnabled ? path : KaLanguagePath(path);
}
