#pragma once
// KaPath: a string that keeps one form of every file and resource path:
// forward slashes only, never two in a row. Every construction from text and
// every change through the virtual setters normalises at once, so paths can
// be compared as plain strings and used as keys.
//
// KaString operations that are not virtual (sharing assignment from a
// KaString held as such, replace, deserialize, byte access) do not normalise.
#include "KaString.h"

class KaPath : public KaString
{
public:
    // The empty path.
    KaPath();
    KaPath(const KaPath& other);
    // Null gives the empty path.
    KaPath(const char* text);
    // Shares the string's buffer when its text needs no change.
    KaPath(const KaString& text);

    // Copies the string's text (its length() bytes), then normalises.
    KaPath& operator=(const KaString& text);
    KaPath& operator=(const KaPath& other);
    KaPath& operator=(const char* text) override;

    // The KaString setters followed by normalize().
    void setData(const KaBytesArray& bytes) override;
    void setData(const char* data, unsigned count) override;
    KaPath& append(char c) override;
    KaPath& append(const char* text) override;
    KaPath& append(const KaString& other) override;

    // Backslashes become slashes, runs of slashes become one. A leading and
    // a trailing slash are kept.
    KaPath& normalize();

    // Text after the last "/"; the whole path when there is none.
    KaPath fileName() const;
    // Text before the last "/"; empty when there is none.
    KaPath directory() const;
    // Text after the last "." of the file name; empty when there is none.
    // Dots in folder names ("../x", "v1.2/x") are not looked at.
    KaString extension() const;
    // Text after the first "." of the file name; empty when there is none.
    KaString fullExtension() const;

    // Cuts the file name at its last "."; unchanged when there is none.
    KaPath& removeExtension();
    // removeExtension(), then "." and the new extension.
    KaPath& setExtension(const KaString& extension);
};
