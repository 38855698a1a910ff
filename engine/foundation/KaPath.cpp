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

KaString KaPath::extension() const
{
    const char* text = c_str();
    const char* dot = strrchr(text, '.');
    if (dot == nullptr)
        return KaString();
    const unsigned i = unsigned(dot - text);
    return substr(i + 1, length() - i - 1);
}

KaString KaPath::fullExtension() const
{
    const char* text = c_str();
    const char* dot = strchr(text, '.');
    if (dot == nullptr)
        return KaString();
    const unsigned i = unsigned(dot - text);
    return substr(i + 1, length() - i - 1);
}

KaPath& KaPath::removeExtension()
{
    const char* text = c_str();
    const char* dot = strrchr(text, '.');
    if (dot == nullptr)
        return *this;
    const unsigned i = unsigned(dot - text);
    // The cut bytes stay behind the new terminator.
    bytes()[i] = 0;
    m_length = i;
    return *this;
}

KaPath& KaPath::setExtension(const KaString& extension)
{
    removeExtension();
    append(KaString(".") + extension);
    return *this;
}
