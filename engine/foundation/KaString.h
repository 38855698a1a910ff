#pragma once
// KaString: the engine's byte string. The bytes live in a copy-on-write byte
// array (copies share it until one of them changes) and the length is kept
// beside them. It knows no encoding: case conversion touches ASCII letters
// only and comparisons are those of the C library on bytes.
//
// Buffer shapes: empty (default and cleared strings), or the characters
// followed by a NUL. Appending a string also inserts its terminator, so a
// string built by appending may carry extra NULs behind its text; c_str()
// and length() stay right in every case.
//
// Most changing operations are virtual so that KaPath can normalise after
// each of them.
#include <cstdarg>

#include "KaArray.h"
#include "KaObject.h"

class KaStream;

class KaString : public KaBytesArray, public KaObject
{
public:
    KaString();
    // Shares the other's buffer; no byte is copied.
    KaString(const KaString& other);
    // A null pointer gives the empty text (a one-byte buffer).
    KaString(const char* text);
    // 'count' bytes taken as they are, NULs included.
    KaString(const char* data, unsigned count);
    // Decimal text of the value.
    explicit KaString(int value);

    // Shares the other's buffer.
    KaString& operator=(const KaString& other);

    virtual ~KaString();

    // Replaces the contents by all the bytes of the array. Given a string,
    // its terminator is one of those bytes: the new length counts it.
    virtual void setData(const KaBytesArray& bytes);
    // Replaces the contents by 'count' bytes; null data gives the empty text.
    // The data may lie in this string's own buffer.
    virtual void setData(const char* data, unsigned count);

    virtual KaString& toLowerCase();
    virtual KaString lowerCased() const;
    virtual KaString& toUpperCase();
    virtual KaString upperCased() const;

    // Never null: an empty buffer gives a shared static "".
    virtual const char* c_str() const;
    virtual unsigned size() const;
    virtual unsigned length() const;
    // True when the text has no character (the byte array's own test would
    // call "" non-empty, since it holds a terminator).
    bool isEmpty() const { return m_length == 0; }

    // Empties the buffer (a shared one is left to its other holders).
    virtual void clear();
    // A null pointer gives the empty text.
    virtual KaString& operator=(const char* text);

    virtual KaString& append(char c);
    // A null pointer appends nothing.
    virtual KaString& append(const char* text);
    // The other may be this string itself.
    virtual KaString& append(const KaString& other);

    // Characters first to last inclusive (fewer when the text ends earlier,
    // none when last < first or first lies beyond the text).
    virtual KaString slice(unsigned first, unsigned last) const;
    // 'count' bytes from 'position', clamped to the end of the string.
    virtual KaString substr(unsigned position, unsigned count) const;

    virtual bool beginsWith(const KaString& other) const;
    virtual bool endsWith(const KaString& other) const;

    // Byte access. The changing form makes the buffer private first. An
    // index at or past the buffer's byte count (any index of a string without
    // buffer) gives a NUL that belongs to no string.
    char& operator[](unsigned index);
    const char& operator[](unsigned index) const;

    // Text comparisons (strcmp: the texts end at their first NUL).
    bool operator==(const char* text) const;
    bool equals(const char* text) const;
    bool operator!=(const char* text) const;
    bool operator==(const KaString& other) const;
    bool operator!=(const KaString& other) const;
    bool operator<(const KaString& other) const;
    // strncmp of the other's text against this one over at most n bytes;
    // 0 when they agree.
    int compare(const KaString& other, unsigned n) const;

    // Searches 'what' from byte 'start'; false when start >= length(). The
    // position written (when the pointer is not null) counts from byte 0.
    bool find(const KaString& what, unsigned start, unsigned* position) const;
    bool find(const KaString& what, unsigned* position = nullptr) const;

    // printf-style formatting replacing the contents; any length. The
    // arguments may point into this string's own text.
    KaString& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    KaString& vformat(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

    // Replaces occurrences of 'what' by 'with', searching again from the
    // start after each replacement (so "//" -> "/" folds any run of slashes);
    // when 'with' itself contains 'what' the search goes on behind the
    // inserted text instead. count > 0 limits the replacements, 0 or less
    // sets no limit. False when nothing was replaced (also for an empty
    // 'what').
    bool replace(const KaString& what, const KaString& with, int count = -1);

    // The pieces between separators, empty pieces kept: n separators give
    // n + 1 pieces. A string without buffer gives no piece; an empty
    // separator gives the whole text as one piece.
    KaArray<KaString> split(const KaString& separator) const;

    // vsscanf over the text; the number of fields stored.
    int scanf(const char* fmt, ...) const __attribute__((format(scanf, 2, 3)));

    // Reads a u32 byte count and that many bytes. A count of 0, or one that
    // could not be read or announces more than the stream can hold, leaves
    // the string as it was and gives false. Does not normalise a KaPath.
    bool deserialize(KaStream& stream);
    // Writes the same form; returns the bytes written.
    unsigned serialize(KaStream& stream) const;

    friend KaString operator+(const KaString& a, const KaString& b);

protected:
    // Makes the buffer private and gives its first byte; the buffer must not
    // be empty.
    unsigned char* bytes();
    // Byte count of the buffer (not the text length).
    unsigned byteCount() const;
    // Inserts raw bytes at byte 'index' of the buffer (which must hold at
    // least 'index' bytes).
    void insertBytes(unsigned index, const unsigned char* source, unsigned count);
    // Inserts 'count' bytes in front of the terminator (giving an empty
    // buffer one first). The data may lie in this buffer.
    KaString& appendBytes(const char* data, unsigned count);

    // Number of characters; may differ from strlen(c_str()) with embedded NULs.
    unsigned m_length;
};

bool operator==(const char* text, const KaString& s);
bool operator!=(const char* text, const KaString& s);
