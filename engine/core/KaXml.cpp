#include "KaXml.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/KaLog.h"
#include "KaFile.h"
#include "platform/KaPlatformDir.h"
#include "foundation/KaString.h"

namespace {
// Main thread only: loads are not reentrant.
char* g_buffer = nullptr;
}

void KaXmlReleaseBuffer()
{
    std::free(g_buffer);
    g_buffer = nullptr;
}

const char* KaXmlBuffer()
{
    return g_buffer;
}

namespace {

bool startsWith(const char* text, size_t length, size_t at, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return at + n <= length && std::memcmp(text + at, prefix, n) == 0;
}

// The position just after the first 'end' at or after 'from'; the length
// when there is none.
size_t skipPast(const char* text, size_t length, size_t from, const char* end)
{
    const size_t n = std::strlen(end);
    for (size_t i = from; i + n <= length; ++i)
        if (std::memcmp(text + i, end, n) == 0)
            return i + n;
    return length;
}

// A parse refused before it starts, as TinyXML reports a bad element.
void refuseTooDeep(TiXmlDocument& document, TiXmlEncoding encoding)
{
    document.ClearError();
    document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
}

} // namespace

size_t KaXmlNestingDepth(const char* text, size_t length, size_t limit)
{
    if (!text)
        return 0;
    length = strnlen(text, length);
    size_t depth = 0;
    size_t deepest = 0;
    size_t i = 0;
    while (i < length) {
        if (text[i] != '<') {
            ++i;
        } else if (startsWith(text, length, i, "<!--")) {
            i = skipPast(text, length, i + 4, "-->");
        } else if (startsWith(text, length, i, "<![CDATA[")) {
            i = skipPast(text, length, i + 9, "]]>");
        } else if (startsWith(text, length, i, "</")) {
            if (depth)
                --depth;
            i = skipPast(text, length, i + 2, ">");
        } else if (startsWith(text, length, i, "<?") || startsWith(text, length, i, "<!")) {
            i = skipPast(text, length, i + 2, ">");
        } else {
            // A start tag runs to its first '>' outside quotes; one that
            // ends in "/>" opens no level.
            char quote = 0;
            size_t j = i + 1;
            for (; j < length; ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool empty = j < length && text[j - 1] == '/';
            if (!empty && ++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
            i = j < length ? j + 1 : length;
        }
    }
    return deepest;
}

bool KaXmlParse(TiXmlDocument& document, const char* text, size_t length, TiXmlEncoding encoding)
{
    if (!text)
        length = 0;
    if (KaXmlNestingDepth(text, length) > kaXmlMaxDepth) {
        refuseTooDeep(document, encoding);
        return false;
    }
    if (length > SIZE_MAX - kaXmlPadding)
        return false;
    char* padded = static_cast<char*>(std::malloc(length + kaXmlPadding));
    if (!padded)
        return false;
    if (length)
        std::memcpy(padded, text, length);
    std::memset(padded + length, 0, kaXmlPadding);
    document.Parse(padded, nullptr, encoding);
    std::free(padded);
    return !document.Error();
}

bool KaXmlParse(TiXmlDocument& document, const char* text, TiXmlEncoding encoding)
{
    return KaXmlParse(document, text, text ? std::strlen(text) : 0, encoding);
}

bool KaXmlLoadFile(TiXmlDocument& document, const KaString& path, const char* tag)
{
    if (!tag)
        tag = "";
    KaFile file;
    KaXmlReleaseBuffer();

    if (!file.open(path, KaBaseFile::Read)) {
        KaLog("%s file :%s error : could not open file\n", tag, path.c_str());
        file.close();
        return false;
    }

    const uint32_t n = file.size();
    // The padding keeps TinyXML inside the block (see kaXmlPadding); n plus
    // it cannot wrap a size_t, but an allocation can still fail.
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(n) + kaXmlPadding));
    if (!block) {
        KaLog("%s file :%s error : out of memory (%u bytes)\n", tag, path.c_str(), n);
        file.close();
        return false;
    }
    const uint32_t got = n ? file.read(block, n) : 0;
    file.close();
    if (got != n) {
        // The parser must never see bytes that were not read.
        KaLog("%s file :%s error : could not read file (%u of %u bytes)\n", tag, path.c_str(),
              got, n);
        std::free(block);
        return false;
    }
    std::memset(block + n, 0, kaXmlPadding);
    g_buffer = block;

    if (KaXmlNestingDepth(g_buffer, n) > kaXmlMaxDepth) {
        KaLog("%s file :%s error : elements nested deeper than %u levels\n", tag, path.c_str(),
              unsigned(kaXmlMaxDepth));
        refuseTooDeep(document, TIXML_DEFAULT_ENCODING);
        KaXmlReleaseBuffer();
        return false;
    }
    document.Parse(g_buffer, nullptr, TIXML_DEFAULT_ENCODING);
    if (!document.Error())
        return true;

    // ErrorRow and ErrorCol already count from 1.
    KaLog("%s file :%s error : %s ligne : %d colonne : %d\n", tag, path.c_str(),
          document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
    KaXmlReleaseBuffer();
    return false;
}

namespace {

// Whether the file at path holds exactly these bytes.
bool fileHolds(const char* path, const char* data, size_t size)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    bool same = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == long(size) && std::fseek(f, 0, SEEK_SET) == 0;
    char chunk[16384];
    for (size_t at = 0; same && at < size;) {
        const size_t want = size - at < sizeof chunk ? size - at : sizeof chunk;
        same = std::fread(chunk, 1, want, f) == want && std::memcmp(chunk, data + at, want) == 0;
        at += want;
    }
    std::fclose(f);
    return same;
}

} // namespace

bool KaXmlWriteFile(TiXmlDocument& document, const char* path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    // The document is printed as the file would hold it; a file that holds
    // it already is left alone, with no write and no sync.
    char* text = nullptr;
    size_t length = 0;
    FILE* memory = kaPlatformOpenMemoryStream(&text, &length);
    if (!memory)
        return false;
    bool printed = document.SaveFile(memory);
    int err = errno;
    if (std::fclose(memory) != 0 && printed) {
        printed = false;
        err = errno;
    }
    if (!printed || fileHolds(path, text, length)) {
        std::free(text);
        errno = err;
        return printed;
    }

    char temp[4096 + 16];
    FILE* f = kaPlatformCreateTempFile(path, temp, sizeof(temp));
    if (!f) {
        err = errno;
        std::free(text);
        errno = err;
        return false;
    }
    bool ok = std::fwrite(text, 1, length, f) == length;
    err = errno;
    std::free(text);
    if (ok && !kaPlatformFlushToDisk(f)) {
        ok = false;
        err = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !kaPlatformRename(temp, path)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        kaPlatformRemove(temp);
        errno = err;
        return false;
    }
    // The rename is only an entry of the folder until the folder itself
    // reaches the disk. Should that fail, a crash leaves the old file or the
    // new one, both whole.
    const char* slash = std::strrchr(path, '/');
    const std::string folder = slash ? std::string(path, size_t(slash - path) + 1) : std::string(".");
    kaPlatformSyncFolder(folder.c_str());
    return true;
}

bool KaXmlIsElement(const TiXmlNode* node, const char* name)
{
    return node && node->Type() == TiXmlNode::TINYXML_ELEMENT && std::strcmp(node->Value(), name) == 0;
}
