#pragma once
// The files a profile keeps in the per-user save folder: their names, and
// the size guard its readers put before the parser. Those files are the
// user's, so anyone can write them; none is read whole beyond its limit.
#include "foundation/KaPath.h"
#include "foundation/KaString.h"

// The largest game save read (the game's own and the load page's); larger
// ones are refused whole.
inline constexpr unsigned long long kMaxGameSaveSize = 4u << 20;

// "Profile<index>/<file name>": a profile's file, relative to the save
// folder.
KaPath profileFileName(int profile, const KaString& fileName);

// Whether the file at the full path is larger than limit bytes; logged as
// "<tag> <path> is too large (<size> bytes): ignored".
bool isOversizedFile(const KaPath& path, unsigned long long limit, const char* tag);

// Removes from the profile's folder what a save cut short left there: the
// temporary files, "<name>.xml.XXXXXX", of the XML documents the game saves
// under "<name>.xml" (its own files and the saves scripts name). A save
// becomes its file only by a rename, so such a file is never a save; each
// removal is logged. Other files are left alone.
void removeUnfinishedSaves(int profile);

// The same for the save folder itself, whose one file the game writes is
// "options.xml" (the active profile).
void removeUnfinishedRootSaves();
