#pragma once
// Where a name the engine uses lives on disk: the one resolution that files,
// folders and saves share. It looks at the disk through the platform layer
// only, never through the file services that call it.
#include "foundation/KaPath.h"

// "folder/name"; the name alone when the folder is empty.
KaPath KaJoinPath(const KaString& folder, const KaString& name);

// The path of a name inside the save folder, built from the core's template
// ("$(CSIDL_PERSONAL)/$(APPNAME)" when it is empty) and application name.
// The save folder itself is created on the way. Empty, with a log line,
// while the core has no application name.
KaPath KaGetBackupPath(const KaString& name);

// A leading "./" is replaced by base (dropped when base is empty), a leading
// "Backup/" maps into the save folder, and while the core's variant search
// is on, a missing file is looked for in the tagged variant folders.
KaPath KaResolvePath(const KaString& name, const KaString& base = KaString());

// The path itself when it exists; else the same file name inside a folder
// beside it whose name carries a current tag value ("-"-separated pieces),
// searched depth first in name order; empty when there is none.
KaPath KaFindVariantPath(const KaPath& path);

// True when a piece of the name between "-" is a current tag value of the
// core: the name of a variant folder. "." and ".." never are.
bool KaCarriesTagValue(const KaString& name);

// Loaders' language fallback while the variant search is off: the path when
// its file exists, else "<folder>/<language>/<name>" when that exists, else
// "<folder>/en/<name>" (tested only when found is given). found tells whether
// the returned path exists.
KaPath KaLanguagePath(const KaPath& path, bool* found = nullptr);

// What loaders open for a path: the path itself while the variant search is
// on (the file layer resolves variants), else KaLanguagePath.
KaPath KaLocalizedPath(const KaPath& path);

// Existence of the resolved path; folders count. A source of files other
// than the disk (the global package while it is open) is asked first.
bool KaPathExists(const KaPath& path);

// That source: answers 1 (the file exists), 0 (it does not) or -1 (the
// source serves no files right now: ask the disk). Set by the package.
typedef int (*KaEntryLookup)(const KaPath& path);
void KaSetEntryLookup(KaEntryLookup lookup);
