#include "KaXml.h"

#include <cstdlib>

#include "KaLog.h"
#include "KaFile.h"
#include "KaString.h"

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
    // n + 1 must not wrap; size() never reports more than fits in memory
    // sizes, but an allocation can still fail.
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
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
    block[n] = '\0';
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
