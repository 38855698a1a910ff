#include "KaString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "KaLog.h"
#include "KaStream.h"

namespace {

// What c_str() gives for a string without buffer.
const char emptyText[1] = {0};

// First byte of an array, or null when it holds none. Reading access: never
// detaches.
const unsigned char* rawBytes(const KaBytesArray& array)
{
    return array.size() != 0 ? &array[0] : nullptr;
}

// True when p lies inside the 'count' bytes from 'begin'.
bool pointsInto(const void* p, const unsigned char* begin, unsigned count)
{
    if (p == nullptr || begin == nullptr)
        return false;
    const std::less_equal<const void*> le;
    const std::less<const void*> lt;
    return le(begin, p) && lt(p, begin + count);
}

} // namespace

KaString::KaString()
    : m_length(0)
{
}

KaString::KaString(const KaString& other)
    : KaBytesArray(), KaObject(), m_length(other.m_length)
{
    KaBytesArray::operator=(other);
}

KaString::KaString(const char* text)
    : m_length(0)
{
    KaString::setData(text, text != nullptr ? unsigned(strlen(text)) : 0u);
}

KaString::KaString(const char* data, unsigned count)
    : m_length(0)
{
    KaString::setData(data, count);
}

KaString::KaString(int value)
    : m_length(0)
{
    format("%d", value);
}

KaString& KaString::operator=(const KaString& other)
{
    if (this != &other) {
        KaBytesArray::operator=(other);
        m_length = other.m_length;
    }
    return *this;
}

KaString::~KaString()
{
}

unsigned KaString::byteCount() const
{
    return KaBytesArray::size();
}

unsigned char* KaString::bytes()
{
    return &KaBytesArray::operator[](0);
}

void KaString::insertBytes(unsigned index, const unsigned char* source, unsigned count)
{
    KaBytesArray::insert(index, source, count);
}

void KaString::setData(const KaBytesArray& array)
{
    // setData copies bytes that lie in this buffer before rebuilding it, so
    // the array may be this very string.
    setData(reinterpret_cast<const char*>(rawBytes(array)), array.size());
}

void KaString::setData(const char* data, unsigned count)
{
    // No bytes to copy from null: the empty text.
    if (data == nullptr)
        count = 0;
    // Data taken from this buffer must survive its reallocation.
    std::vector<char> copy;
    if (count != 0 && pointsInto(data, rawBytes(*this), byteCount())) {
        copy.assign(data, data + count);
        data = copy.data();
    }
    detach();
    KaBytesArray::resize(count + 1);
    unsigned char* b = bytes();
    if (count != 0)
        memcpy(b, data, count);
    b[count] = 0;
    m_length = count;
}

KaString& KaString::toLowerCase()
{
    const unsigned n = byteCount();
    if (n == 0)
        return *this;
    unsigned char* b = bytes();
    for (unsigned i = 0; i < n; ++i)
        if (b[i] >= 'A' && b[i] <= 'Z')
            b[i] = static_cast<unsigned char>(b[i] + 0x20);
    return *this;
}

KaString KaString::lowerCased() const
{
    KaString result(*this);
    result.toLowerCase();
    return result;
}

KaString& KaString::toUpperCase()
{
    const unsigned n = byteCount();
    if (n == 0)
        return *this;
    unsigned char* b = bytes();
    for (unsigned i = 0; i < n; ++i)
        if (b[i] >= 'a' && b[i] <= 'z')
            b[i] = static_cast<unsigned char>(b[i] - 0x20);
    return *this;
}

KaString KaString::upperCased() const
{
    KaString result(*this);
    result.toUpperCase();
    return result;
}

const char* KaString::c_str() const
{
    const unsigned char* b = rawBytes(*this);
    return b != nullptr ? reinterpret_cast<const char*>(b) : emptyText;
}

unsigned KaString::size() const
{
    return m_length;
}

unsigned KaString::length() const
{
    return m_length;
}

void KaString::clear()
{
    KaBytesArray::clear();
    m_length = 0;
}

KaString& KaString::operator=(const char* text)
{
    setData(text, text != nullptr ? unsigned(strlen(text)) : 0u);
    return *this;
}

KaString& KaString::append(char c)
{
    return appendBytes(&c, 1);
}

KaString& KaString::append(const char* text)
{
    if (text == nullptr)
        return *this;
    return appendBytes(text, unsigned(strlen(text)));
}

KaString& KaString::appendBytes(const char* data, unsigned count)
{
    if (count == 0)
        return *this;
    std::vector<char> copy;
    if (pointsInto(data, rawBytes(*this), byteCount())) {
        copy.assign(data, data + count);
        data = copy.data();
    }
    detach();
    // Give an empty buffer its terminator so that the bytes land in front of it.
    if (byteCount() < m_length + 1)
        KaBytesArray::resize(m_length + 1);
    insertBytes(m_length, reinterpret_cast<const unsigned char*>(data), count);
    m_length += count;
    return *this;
}

KaString& KaString::append(const KaString& other)
{
    const unsigned n = other.byteCount();
    if (n == 0)
        return *this;
    const unsigned char* source = rawBytes(other);
    // The other may be this string, or share its buffer: its bytes must
    // survive the detach and the reallocation below.
    std::vector<unsigned char> copy;
    if (pointsInto(source, rawBytes(*this), byteCount())) {
        copy.assign(source, source + n);
        source = copy.data();
    }
    const unsigned otherLength = other.m_length;
    detach();
    if (byteCount() < m_length)
        KaBytesArray::resize(m_length);
    insertBytes(m_length, source, n);
    m_length += otherLength;
    return *this;
}

KaString KaString::slice(unsigned first, unsigned last) const
{
    const char* text = c_str();
    const size_t textLength = strlen(text);
    if (first >= textLength || last < first)
        return KaString("");
    const size_t end = std::min<size_t>(last, textLength - 1);
    return KaString(text + first, unsigned(end - first + 1));
}

KaString KaString::substr(unsigned position, unsigned count) const
{
    if (position > m_length)
        position = m_length;
    if (count > m_length - position)
        count = m_length - position;
    KaString result;
    result.setData(c_str() + position, count);
    return result;
}

bool KaString::beginsWith(const KaString& other) const
{
    if (other.m_length == 0)
        return true;
    if (other.m_length > m_length)
        return false;
    return memcmp(c_str(), other.c_str(), other.m_length) == 0;
}

bool KaString::endsWith(const KaString& other) const
{
    if (other.m_length > m_length)
        return false;
    if (other.m_length == 0)
        return true;
    return memcmp(c_str() + (m_length - other.m_length), other.c_str(), other.m_length) == 0;
}

char& KaString::operator[](unsigned index)
{
    detach();
    // A string without buffer (default or cleared) has no byte to give; an
    // index past the buffer would reach freed or foreign memory. Both get a
    // scratch NUL instead, so "s[0] == 0" stays a safe test and a stray write
    // lands nowhere.
    if (index >= byteCount()) {
        static thread_local char scratch;
        scratch = 0;
        return scratch;
    }
    return reinterpret_cast<char&>(KaBytesArray::operator[](index));
}

const char& KaString::operator[](unsigned index) const
{
    if (index >= byteCount())
        return emptyText[0];
    return reinterpret_cast<const char&>(KaBytesArray::operator[](index));
}

bool KaString::operator==(const char* text) const
{
    return strcmp(c_str(), text != nullptr ? text : emptyText) == 0;
}

bool KaString::equals(const char* text) const
{
    return *this == text;
}

bool KaString::operator!=(const char* text) const
{
    return !(*this == text);
}

bool KaString::operator==(const KaString& other) const
{
    return strcmp(c_str(), other.c_str()) == 0;
}

bool KaString::operator!=(const KaString& other) const
{
    return !(*this == other);
}

bool KaString::operator<(const KaString& other) const
{
    return strcmp(c_str(), other.c_str()) < 0;
}

int KaString::compare(const KaString& other, unsigned n) const
{
    return strncmp(other.c_str(), c_str(), n);
}

bool KaString::find(const KaString& what, unsigned start, unsigned* position) const
{
    if (start >= m_length)
        return false;
    // Byte m_length is always a NUL, so the search stays inside the buffer.
    const char* text = c_str();
    const char* match = strstr(text + start, what.c_str());
    if (match == nullptr)
        return false;
    if (position != nullptr)
        *position = unsigned(match - text);
    return true;
}

bool KaString::find(const KaString& what, unsigned* position) const
{
    const char* text = c_str();
    const char* match = strstr(text, what.c_str());
    if (match == nullptr)
        return false;
    if (position != nullptr)
        *position = unsigned(match - text);
    return true;
}

KaString& KaString::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vformat(fmt, args);
    va_end(args);
    return *this;
}

KaString& KaString::vformat(const char* fmt, va_list args)
{
    if (fmt == nullptr) {
        clear();
        return *this;
    }
    // Formatted into scratch space first: the arguments may point into this
    // string's own buffer.
    char small[1024];
    va_list pass;
    va_copy(pass, args);
    const int n = vsnprintf(small, sizeof small, fmt, pass);
    va_end(pass);
    if (n < 0) {
        KaLog("KaString::format: cannot format \"%s\"\n", fmt);
        clear();
        return *this;
    }
    if (size_t(n) < sizeof small) {
        setData(small, unsigned(n));
        return *this;
    }
    std::vector<char> large(size_t(n) + 1);
    va_copy(pass, args);
    vsnprintf(large.data(), large.size(), fmt, pass);
    va_end(pass);
    setData(large.data(), unsigned(n));
    return *this;
}

bool KaString::replace(const KaString& what, const KaString& with, int count)
{
    // Either argument may be this string, whose handle changes below: work
    // on private handles then. Otherwise nothing is copied, so a search that
    // finds nothing costs no allocation.
    if (&what == this || &with == this) {
        const KaString whatCopy(what);
        const KaString withCopy(with);
        return replace(whatCopy, withCopy, count);
    }
    const KaString& needle = what;
    const KaString& insert = with;
    const char* needleText = needle.c_str();
    const unsigned needleLength = unsigned(strlen(needleText));
    if (needleLength == 0)
        return false;
    // A replacement that contains the searched text would be found again
    // forever; the search then goes on behind what was inserted.
    const bool skipInserted = strstr(insert.c_str(), needleText) != nullptr;

    bool replaced = false;
    unsigned from = 0;
    while (m_length != 0) {
        const char* text = c_str();
        if (from > strlen(text))
            break;
        const char* match = strstr(text + from, needleText);
        if (match == nullptr)
            break;
        const unsigned position = unsigned(match - text);
        const unsigned restStart = std::min(m_length, position + needleLength);
        const KaString rebuilt =
            substr(0, position) + insert + substr(restStart, m_length - restStart);
        KaString::operator=(rebuilt);
        replaced = true;
        from = skipInserted ? position + insert.m_length : 0;
        if (count > 0 && --count == 0)
            break;
    }
    return replaced;
}

KaArray<KaString> KaString::split(const KaString& separator) const
{
    KaArray<KaString> pieces;
    if (byteCount() == 0)
        return pieces;
    const char* p = c_str();
    const char* sep = separator.c_str();
    const size_t sepLength = strlen(sep);
    if (sepLength != 0) {
        for (const char* m = strstr(p, sep); m != nullptr; m = strstr(p, sep)) {
            KaString piece;
            piece.setData(p, unsigned(m - p));
            pieces.pushBack(piece);
            p = m + sepLength;
        }
    }
    KaString last;
    last.setData(p, unsigned(strlen(p)));
    pieces.pushBack(last);
    return pieces;
}

int KaString::scanf(const char* fmt, ...) const
{
    if (fmt == nullptr)
        return 0;
    va_list args;
    va_start(args, fmt);
    const int fields = vsscanf(c_str(), fmt, args);
    va_end(args);
    return fields;
}

bool KaString::deserialize(KaStream& stream)
{
    uint32_t count = 0;
    if (!stream.readCount(count, 1) || count == 0)
        return false;
    detach();
    KaBytesArray::resize(count + 1);
    unsigned char* b = bytes();
    const uint32_t got = stream.read(b, count);
    // Bytes the stream did not deliver are zero, never left-overs of the
    // previous text.
    if (got < count)
        memset(b + got, 0, count - got);
    b[count] = 0;
    m_length = count;
    return got == count;
}

unsigned KaString::serialize(KaStream& stream) const
{
    unsigned written = stream.writeUInt32(m_length);
    if (m_length != 0)
        written += stream.write(c_str(), m_length);
    return written;
}

KaString operator+(const KaString& a, const KaString& b)
{
    KaString result;
    result.append(a);
    result.append(b);
    return result;
}

bool operator==(const char* text, const KaString& s)
{
    return s == text;
}

bool operator!=(const char* text, const KaString& s)
{
    return s != text;
}
