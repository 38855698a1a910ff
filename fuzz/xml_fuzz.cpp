// XML files through KaXmlLoadFile, and the same text through KaXmlParse.
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "foundation/KaString.h"
#include "core/KaXml.h"

namespace {

// Visits the tree under the node and returns its child nodes plus their attributes with a
// non-empty value. The callers drop the number; reading each value is what makes a bad pointer or
// length show.
int walk(const TiXmlNode* node, int depth)
{
    int count = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        ++count;
        if (const TiXmlElement* element = child->ToElement())
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                count += int(a->ValueStr().size() > 0);
        // Bounds the recursion on deeply nested input: a call at depth 64 still counts its
        // children but enters none of them.
        if (depth < 64)
            count += walk(child, depth + 1);
    }
    return count;
}

// The input copied so that it ends where readable memory ends: reading one
// byte past it faults, even inside TinyXML, which the sanitizers do not see.
const char* guarded(const uint8_t* data, size_t size)
{
    // One mebibyte of text room, mapped on the first call with one page behind it and then reused,
    // so the text returned is valid only until the next call.
    static const size_t room = 1 << 20;
    static char* block = nullptr;
    if (!block) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        void* p = mmap(nullptr, room + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mprotect needs a page-aligned address: mmap returns one, and the room is a whole number
        // of pages.
        if (p == MAP_FAILED || mprotect(static_cast<char*>(p) + room, page, PROT_NONE) != 0)
            std::abort();
        block = static_cast<char*>(p);
    }
    // Null means too large for the room; the caller then skips the parse from memory.
    if (size > room)
        return nullptr;
    // Ten bytes start at offset 1048566 and end at 1048575, just before the unreadable page. An
    // empty input gives the address of that page itself, which is not null, so it is still parsed
    // with size 0.
    char* text = block + room - size;
    if (size)
        std::memcpy(text, data, size);
    return text;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    {
        TiXmlDocument document;
        const std::string path = kafuzz::scratchFile(data, size, "xml");
        if (KaXmlLoadFile(document, KaString(path.c_str()), "[fuzz]"))
            walk(&document, 0);
        KaXmlReleaseBuffer();
    }
    const char* text = guarded(data, size);
    TiXmlDocument document;
    if (text && KaXmlParse(document, text, size)) {
        walk(&document, 0);
        TiXmlPrinter printer;
        document.Accept(&printer);
        // The printed form is parsed again, this time without a size, up to its terminating zero.
        // The result is not compared with the first document.
        TiXmlDocument again;
        KaXmlParse(again, printer.CStr());
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    TiXmlDocument document;
    // LinkEndChild hands the node to its parent, so the document on the stack frees the whole
    // tree.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement("game");
    root->SetAttribute("name", "demo \xc3\xa9t\xc3\xa9");
    TiXmlElement* child = new TiXmlElement("item");
    child->SetAttribute("value", 3);
    child->LinkEndChild(new TiXmlText("text & <more>"));
    root->LinkEndChild(child);
    root->LinkEndChild(new TiXmlComment(" a comment "));
    document.LinkEndChild(root);
    TiXmlPrinter printer;
    document.Accept(&printer);
    seeds.add("written.xml", std::string(printer.CStr()));
    seeds.add("bom.xml", std::string("\xef\xbb\xbf<a b='1'>x<![CDATA[raw]]></a>"));
    // The single byte E9 is a letter in Latin-1 but not valid UTF-8 on its own, so the declared
    // encoding matters here.
    seeds.add("latin1.xml", std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t v=\"caf\xe9\"/>"));
}
