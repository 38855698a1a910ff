#include "KaXml.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool KaXmlParse(TiXmlDocument& document, const char* text, size_t length, TiXmlEncoding encoding)
{
    if (!text)
        length = 0;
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

    document.Parse(g_buffer, nullptr, TIXML_DEFAULT_ENCODING);
    if (!document.Error())
        return true;

    // ErrorRow and ErrorCol already count from 1.
    KaLog("%s file :%s error : %s ligne : %d colonne : %d\n", tag, path.c_str(),
          document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
    KaXmlReleaseBuffer();
    return false;
}

bool KaXmlWriteFile(TiXmlDocument& document, const char* path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    char temp[4096 + 16];
    FILE* f = kaPlatformCreateTempFile(path, temp, sizeof(temp));
    if (!f)
        return false;
    bool ok = document.SaveFile(f);
    int err = errno;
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
    }
    return ok;
}
