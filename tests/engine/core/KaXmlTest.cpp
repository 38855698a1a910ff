#include "core/KaFile.h"
#include "KaTestEnv.h"
#include "KaTestXml.h"
#include "core/KaXml.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using katest::writeFile;

namespace {

class KaXmlTest : public katest::FreshUserTest
{
protected:
    void TearDown() override
    {
        KaXmlReleaseBuffer();
        FreshUserTest::TearDown();
    }
};

TEST_F(KaXmlTest, MissingFileLogsCouldNotOpen)
{
    TiXmlDocument doc;
    CaptureStdout();
    EXPECT_FALSE(KaXmlLoadFile(doc, "missing.xml", "[Tag::load]"));
    const std::string log = GetCapturedStdout();
    const std::string line = "[Tag::load] file :missing.xml error : could not open file\n";
    ASSERT_GE(log.size(), line.size());
    EXPECT_EQ(log.substr(log.size() - line.size()), line) << log;
    EXPECT_EQ(KaXmlBuffer(), nullptr);
    EXPECT_EQ(doc.FirstChild(), nullptr);
    EXPECT_FALSE(doc.Error());
}

TEST_F(KaXmlTest, MalformedFilesLogTheParserErrorCountedFromOne)
{
    struct Case {
        const char* text;
        const char* log;
    } cases[] = {
        // The attribute quote of line 3 never closes; the parser stops at the attribute.
        {"<root>\n  <a>\n  <b x=\"1>\n</root>\n",
         "[T] file :bad.xml error : Error parsing Element. ligne : 3 colonne : 6\n"},
        // The element of line 4 is never closed; the parser notices at line 5.
        {"<?xml version=\"1.0\"?>\n<texts>\n<dialog name='a'/>\n  <c>\n</texts>\n",
         "[T] file :bad.xml error : Error reading end tag. ligne : 5 colonne : 1\n"},
        // An empty file has no position.
        {"", "[T] file :bad.xml error : Error document empty. ligne : 0 colonne : 0\n"},
    };
    for (const Case& c : cases) {
        writeFile("bad.xml", c.text);
        // A buffer from an earlier good load is freed by the failed one.
        writeFile("good.xml", "<a/>");
        TiXmlDocument good;
        ASSERT_TRUE(KaXmlLoadFile(good, "good.xml", "[T]"));
        ASSERT_NE(KaXmlBuffer(), nullptr);

        TiXmlDocument doc;
        CaptureStdout();
        EXPECT_FALSE(KaXmlLoadFile(doc, "bad.xml", "[T]"));
        EXPECT_EQ(GetCapturedStdout(), c.log);
        EXPECT_TRUE(doc.Error());
        EXPECT_EQ(KaXmlBuffer(), nullptr);
    }
}

TEST_F(KaXmlTest, LoadedDocumentOutlivesTheBuffer)
{
    const std::string first = "<?xml version=\"1.0\"?>\n<list><item name=\"one\"/><item name=\"two\"/></list>\n";
    writeFile("one.xml", first);
    writeFile("two.xml", "<other value=\"2\"/>");

    TiXmlDocument doc;
    CaptureStdout();
    ASSERT_TRUE(KaXmlLoadFile(doc, "./one.xml", "[T]"));
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_NE(KaXmlBuffer(), nullptr);
    EXPECT_EQ(std::string(KaXmlBuffer()), first);

    // A second load replaces the buffer; the first document is unaffected.
    TiXmlDocument doc2;
    ASSERT_TRUE(KaXmlLoadFile(doc2, "two.xml", "[T]"));
    EXPECT_EQ(std::string(KaXmlBuffer()), "<other value=\"2\"/>");
    KaXmlReleaseBuffer();
    EXPECT_EQ(KaXmlBuffer(), nullptr);
    KaXmlReleaseBuffer(); // harmless when nothing is held

    TiXmlElement* list = doc.FirstChildElement("list");
    ASSERT_NE(list, nullptr);
    TiXmlElement* item = list->FirstChildElement("item");
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->Attribute("name"), "one");
    EXPECT_STREQ(item->NextSiblingElement("item")->Attribute("name"), "two");
    EXPECT_STREQ(doc2.FirstChildElement("other")->Attribute("value"), "2");
}

// Bytes that end right where readable memory ends: the next page is
// inaccessible, so a reader stepping past them faults even inside a library
// the sanitizers do not watch.
class GuardedText
{
public:
    explicit GuardedText(const std::string& bytes)
    {
        m_page = size_t(sysconf(_SC_PAGESIZE));
        void* block = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_block = static_cast<char*>(block == MAP_FAILED ? nullptr : block);
        if (!m_block || bytes.size() > m_page || mprotect(m_block + m_page, m_page, PROT_NONE) != 0)
            return;
        m_text = m_block + m_page - bytes.size();
        std::memcpy(m_text, bytes.data(), bytes.size());
    }
    ~GuardedText()
    {
        if (m_block)
            munmap(m_block, 2 * m_page);
    }
    const char* text() const { return m_text; }

private:
    size_t m_page = 0;
    char* m_block = nullptr;
    char* m_text = nullptr;
};

// A byte-order mark makes TinyXML read UTF-8; 0xE9 announces a 3-byte
// character where the text ends.
const std::string kLeadByteAtTheEnd("\xef\xbb\xbf<a>\xe9", 7);

TEST(KaXmlDeathTest, TinyXmlStepsOverTheTerminatingNul)
{
    // Why every text gets padding: with only its NUL, TinyXML reads on.
    GuardedText guarded(kLeadByteAtTheEnd + std::string(1, '\0'));
    ASSERT_NE(guarded.text(), nullptr);
    EXPECT_DEATH(
        {
            TiXmlDocument doc;
            doc.Parse(guarded.text(), nullptr, TIXML_DEFAULT_ENCODING);
        },
        "");
}

TEST_F(KaXmlTest, LeadByteAtTheEndNeverTakesTheParserPastTheText)
{
    // Parsed from memory, the text itself (every cut of it) is never handed
    // to TinyXML, and nothing past its length is read.
    for (size_t n = 0; n <= kLeadByteAtTheEnd.size(); ++n) {
        GuardedText guarded(kLeadByteAtTheEnd.substr(0, n));
        ASSERT_NE(guarded.text(), nullptr);
        TiXmlDocument direct;
        const bool parsed = KaXmlParse(direct, guarded.text(), n);
        if (n == kLeadByteAtTheEnd.size()) {
            EXPECT_FALSE(parsed);
        }
    }
    TiXmlDocument good;
    ASSERT_TRUE(KaXmlParse(good, "<a b=\"\xc3\xa9\"/>", TIXML_ENCODING_UTF8));
    EXPECT_STREQ(good.RootElement()->Attribute("b"), "\xc3\xa9");

    // From a file, the text is followed by the same padding.
    writeFile("lead.xml", kLeadByteAtTheEnd);
    TiXmlDocument doc;
    CaptureStdout();
    EXPECT_FALSE(KaXmlLoadFile(doc, "lead.xml", "[T]"));
    GetCapturedStdout();
    writeFile("short.xml", "<a/>");
    ASSERT_TRUE(KaXmlLoadFile(doc, "short.xml", "[T]"));
    const char* buffer = KaXmlBuffer();
    ASSERT_NE(buffer, nullptr);
    for (size_t i = 4; i < 4 + kaXmlPadding; ++i)
        EXPECT_EQ(buffer[i], '\0') << i;
}

TEST_F(KaXmlTest, BackupNamesAreReadFromTheSaveFolder)
{
    writeFile(docs + "/KaTest/opt.xml", "<options volume=\"7\"/>");
    TiXmlDocument doc;
    ASSERT_TRUE(KaXmlLoadFile(doc, "Backup/opt.xml", "[T]"));
    EXPECT_STREQ(doc.FirstChildElement("options")->Attribute("volume"), "7");
}

TEST_F(KaXmlTest, FolderIsNotReadAsAFile)
{
    fs::create_directories("dir.xml");
    TiXmlDocument doc;
    CaptureStdout();
    EXPECT_FALSE(KaXmlLoadFile(doc, "dir.xml", "[T]"));
    const std::string log = GetCapturedStdout();
    EXPECT_NE(log.find("[T] file :dir.xml error : could not open file\n"), std::string::npos) << log;
    EXPECT_EQ(KaXmlBuffer(), nullptr);
}

TEST_F(KaXmlTest, ShortReadFailsTheLoad)
{
    // Kernel attribute files announce a page but hold a few bytes: the read
    // comes back short without any read error.
    const char* candidates[] = {"/sys/devices/system/cpu/online", "/sys/devices/system/cpu/possible",
                                "/sys/kernel/mm/transparent_hugepage/enabled"};
    const char* path = nullptr;
    for (const char* c : candidates) {
        KaFile f;
        CaptureStdout();
        const bool opened = f.open(c, KaBaseFile::Read);
        GetCapturedStdout();
        if (!opened)
            continue;
        char probe[64];
        const uint32_t announced = f.size();
        if (announced > f.read(probe, sizeof(probe))) {
            path = c;
            break;
        }
    }
    if (!path)
        GTEST_SKIP() << "no file here reports more bytes than it holds";

    TiXmlDocument doc;
    CaptureStdout();
    EXPECT_FALSE(KaXmlLoadFile(doc, path, "[T]"));
    const std::string log = GetCapturedStdout();
    const std::string start = std::string("[T] file :") + path + " error : could not read file (";
    EXPECT_EQ(log.compare(0, start.size(), start), 0) << log;
    EXPECT_EQ(KaXmlBuffer(), nullptr);
    // The parser never ran.
    EXPECT_FALSE(doc.Error());
    EXPECT_EQ(doc.FirstChild(), nullptr);
}

} // namespace

using katest::nestedXml;

TEST(KaXmlNestingTest, DepthIsCountedAsTheParserReadsTags)
{
    struct Case {
        std::string text;
        size_t depth;
    } cases[] = {
        {"", 0},
        {"<a/><b/>", 0},
        {"<a><b/><c><d></d></c></a><e></e>", 3},
        // Tags inside comments, CDATA, declarations and quoted values are text.
        {"<?xml version=\"1.0\"?><!-- <a><a><a> --><r x=\"<a><a>\" y='/>'><![CDATA[<a><a>]]></r>", 1},
        {"<!DOCTYPE x><r a=\">\"><s></s></r>", 2},
        // A NUL ends the text, as it ends TinyXML's.
        {std::string("<a><b>\0<c><d>", 13), 2},
        {nestedXml(40), 40},
        {nestedXml(40, "<a x='1' >", "</a >"), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(KaXmlNestingDepth(c.text.data(), c.text.size(), 1000), c.depth);
    }
    // Counting stops just past the limit.
    const std::string deep = nestedXml(100000);
    EXPECT_EQ(KaXmlNestingDepth(deep.data(), deep.size(), 10), 11u);
}

TEST_F(KaXmlTest, DeeplyNestedTextsAreRefusedBeforeTheParserRecursesIntoThem)
{
    const std::string deepest = nestedXml(kaXmlMaxDepth);
    TiXmlDocument accepted;
    EXPECT_TRUE(KaXmlParse(accepted, deepest.c_str()));

    // Far too deep for the stack, were it parsed.
    const std::string hostile = nestedXml(200000);
    TiXmlDocument refused;
    EXPECT_FALSE(KaXmlParse(refused, hostile.c_str()));
    EXPECT_TRUE(refused.Error());
    EXPECT_EQ(refused.ErrorId(), TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);

    writeFile("deep.xml", nestedXml(kaXmlMaxDepth + 1));
    TiXmlDocument doc;
    CaptureStdout();
    EXPECT_FALSE(KaXmlLoadFile(doc, "deep.xml", "[T]"));
    EXPECT_EQ(GetCapturedStdout(), "[T] file :deep.xml error : elements nested deeper than 256 levels\n");
    EXPECT_TRUE(doc.Error());
    EXPECT_EQ(doc.FirstChild(), nullptr);
    EXPECT_EQ(KaXmlBuffer(), nullptr);
}
