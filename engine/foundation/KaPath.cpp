#include "KaPath.h"

#include <cstring>

namespace {

// Built on first use rather than as globals, so that paths made by other
// static objects never meet them unconstructed.
const KaString& backslashText()
{
    static const KaString text("\\");
    return text;
}

const KaString& slashText()
{
    static const KaString text("/");
    return text;
}

const KaString& doubleSlashText()
{
    static const KaString text("//");
    return text;
}

} // namespace

KaPath::KaPath()
{
}

KaPath::KaPath(const KaPath& other)
    : KaString(other)
{
}

KaPath::KaPath(const char* text)
    : KaString(text)
{
    normalize();
}

KaPath::KaPath(const KaString& text)
    : KaString(text)
{
    normalize();
}

KaPath& KaPath::operator=(const KaString& text)
{
    // A copy of the text, never a shared buffer.
    setData(text.c_str(), text.length());
    return *this;
}

KaPath& KaPath::operator=(const KaPath& other)
{
    KaString::operator=(other);
    return *this;
}

KaPath& KaPath::operator=(const char* text)
{
    KaString::operator=(text);
    return *this;
}

void KaPath::setData(const KaBytesArray& bytes)
{
    KaString::setData(bytes);
    normalize();
}

void KaPath::setData(const char* data, unsigned count)
{
    KaString::setData(data, count);
    normalize();
}

KaPath& KaPath::append(char c)
{
    KaString::append(c);
    normalize();
    return *this;
}

KaPath& KaPath::append(const char* text)
{
    KaString::append(text);
    normalize();
    return *this;
}

KaPath& KaPath::append(const KaString& other)
{
    KaString::append(other);
    normalize();
    return *this;
}

KaPath& KaPath::normalize()
{
    replace(backslashText(), slashText(), -1);
    // replace searches again from the start after each change, so one call
    // already folds every run; the loop only confirms it.
    while (replace(doubleSlashText(), slashText(), -1)) {
    }
    return *this;
}

KaPath KaPath::fileName() const
{
    const char* text = c_str();
    const char* slash = strrchr(text, '/');
    if (slash == nullptr)
        return *this;
    const unsigned i = unsigned(slash - text);
    return KaPath(substr(i + 1, length() - i - 1));
}

KaPath KaPath::directory() const
{
    const char* text = c_str();
    const char* slash = strrchr(text, '/');
    if (slash == nullptr)
        return KaPath();
    return KaPath(substr(0, unsigned(slash - text)));
}

namespace {

// Where the file name starts: after the last "/".
unsigned nameStart(const char* text, unsigned length)
{
    for (unsigned i = length; i > 0; --i)
        if (text[i - 1] == '/')
            return i;
    return 0;
}

// Index of the first or last "." of the file name; -1 when it has none. A
// dot in a folder name ("./", "../", ".cache/", "v1.2/") is not an extension.
int dotInName(const char* text, unsigned length, bool last)
{
    const unsigned start = nameStart(text, length);
    int found = -1;
    for (unsigned i = start; i < length; ++i) {
        if (text[i] == '.') {
            found = int(i);
            if (!last)
                break;
        }
    }
    return found;
}

} // namespace

KaString KaPath::extension() const
{
    const int dot = dotInName(c_str(), length(), true);
    if (dot < 0)
        return KaString();
    return substr(unsigned(dot) + 1, length() - unsigned(dot) - 1);
}

KaString KaPath::fullExtension() const
{
    const int dot = dotInName(c_str(), length(), false);
    if (dot < 0)
        return KaString();
    return substr(unsigned(dot) + 1, length() - unsigned(dot) - 1);
}

KaPath& KaPath::removeExtension()
{
    const int dot = dotInName(c_str(), length(), true);
    if (dot < 0)
        return *this;
    // The cut bytes stay behind the new terminator.
    bytes()[dot] = 0;
    m_length = unsigned(dot);
    return *this;
}

KaPath& KaPath::setExtension(const KaString& extension)
{
    removeExtension();
    append(KaString(".") + extension);
    return *this;
}
