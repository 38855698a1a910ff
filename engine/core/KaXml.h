#pragma once
// The one reader of XML files: the whole file through the engine's file
// layer (so "Backup/" names and the other path rules apply) into one shared
// text buffer, parsed with TinyXML into the caller's document. Failures are
// logged with the caller's tag as the first field.
//
// Every TinyXML parse of the engine goes through KaXmlParse or
// KaXmlLoadFile: TinyXML's UTF-8 reader takes a lead byte near the end of
// the text as a whole multi-byte character and steps over the terminating
// NUL, so the text it reads is always followed by enough NUL bytes that no
// such step leaves the block.
#include <cstddef>

#include <tinyxml.h>

class KaString;

// NUL bytes behind every text handed to TinyXML (a character step is at
// most 4 bytes; the rest is margin).
const size_t kaXmlPadding = 16;

// The deepest nesting of elements a text may have. TinyXML reads (and
// frees) one level of elements per call, so a few hundred kilobytes of
// nested tags would overflow the stack: deeper texts are refused before
// they are parsed, the document then holding an element parse error.
const size_t kaXmlMaxDepth = 256;

// The deepest nesting of elements in the text (NUL bytes end it), counted
// as TinyXML reads it; counting stops once it passes 'limit'. Comments,
// CDATA sections, declarations and quoted attribute values hide no tags.
size_t KaXmlNestingDepth(const char* text, size_t length, size_t limit = kaXmlMaxDepth);

// Parses 'length' bytes of text (NUL bytes inside end it, as for TinyXML)
// into the document from a padded copy. False when the text is nested too
// deeply or does not parse (the document then holds the error) or no copy
// could be made.
bool KaXmlParse(TiXmlDocument& document, const char* text, size_t length,
                TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
// The same for a NUL-terminated text.
bool KaXmlParse(TiXmlDocument& document, const char* text,
                TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// True when node is an element with exactly this name.
bool KaXmlIsElement(const TiXmlNode* node, const char* name);

// Reads and parses the file into document. False, with a log line, when the
// file cannot be opened, cannot be read whole, nests elements too deeply, or
// does not parse. On
// success the text buffer stays held until KaXmlReleaseBuffer or the next
// load; the document never refers to it.
bool KaXmlLoadFile(TiXmlDocument& document, const KaString& path, const char* tag);

// Writes the whole document to a new file beside 'path', then puts it in
// the place of 'path' and syncs the folder: an interrupted or failed write
// leaves the previous file as it was. A file that already holds exactly
// what the document prints is left as it is (true, nothing written). False, with errno telling why, when
// anything failed; nothing is logged. The path is used as it is (no name
// resolution).
bool KaXmlWriteFile(TiXmlDocument& document, const char* path);

// Frees the shared text buffer; harmless when none is held.
void KaXmlReleaseBuffer();

// The shared text buffer (the file's bytes and NUL padding), null when none
// is held.
const char* KaXmlBuffer();
