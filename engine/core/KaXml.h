#pragma once
// The one reader of XML files: the whole file through the engine's file
// layer (so "Backup/" names and the other path rules apply) into one shared
// text buffer, parsed with TinyXML into the caller's document. Failures are
// logged with the caller's tag as the first field.
#include <tinyxml.h>

class KaString;

// Reads and parses the file into document. False, with a log line, when the
// file cannot be opened, cannot be read whole, or does not parse. On
// success the text buffer stays held until KaXmlReleaseBuffer or the next
// load; the document never refers to it.
bool KaXmlLoadFile(TiXmlDocument& document, const KaString& path, const char* tag);

// Frees the shared text buffer; harmless when none is held.
void KaXmlReleaseBuffer();

// The shared text buffer (the file's bytes and a NUL), null when none is held.
const char* KaXmlBuffer();
