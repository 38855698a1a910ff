/*
 * Checks how LocFile turns an XML file into a table of names, texts and avatars, and what it
 * prints on the way. Each test loads fixtures, captures standard output around the loads whose
 * messages matter, and then compares the entries in file order or the lookups by name. The fixture
 * class creates the KaCore singleton before a test and deletes it afterwards, so nothing
 * registered with it carries over to the next test.
 */
#include "core/KaCore.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"
#include "core/KaXml.h"
#include "core/LocFile.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

std::string fixture(const char* name)
{
    // Without KA_TEST_DATA the path is relative to the working directory: "en.xml" becomes
    // "./loc/en.xml".
    const char* data = std::getenv("KA_TEST_DATA");
    return std::string(data ? data : ".") + "/loc/" + name;
}

std::string textOf(const LocFile& loc, const char* name)
{
    // A null result becomes the text "<null>", so an unknown name stays distinct from an entry
    // whose text is empty, and std::string is not built from a null pointer.
    const KaString* t = loc.text(name);
    return t ? t->c_str() : "<null>";
}

std::string avatarOf(const LocFile& loc, const char* name)
{
    const KaString* a = loc.avatar(name);
    return a ? a->c_str() : "<null>";
}

class LocFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This runs before the test body starts capturing, so output from creating the core cannot
        // end up in a captured log.
        katest::quietly([] { KaCore::instance(); });
    }
    void TearDown() override { KaCore::deleteInstance(); }
};

TEST_F(LocFileTest, ReadsEntriesFromTheFirstDialogOn)
{
    LocFile loc;
    CaptureStdout();
    loc.load(fixture("en.xml").c_str());
    EXPECT_EQ(GetCapturedStdout(), "");
    // The loader's buffer is given back at once.
    EXPECT_EQ(KaXmlBuffer(), nullptr);

    // Both "hello" entries are expected, because the table keeps duplicates in file order and only
    // the lookup settles on one of them.
    struct Row {
        const char* name;
        const char* text;
        const char* avatar;
    } rows[] = {
        {"hello", "Hello there", "doctor"},
        {"menu.play", "Play", ""},
        {"menu.quit", "Quit [b]now[/b]", ""},
        {"hello", "Second hello", "nurse"},
        {"", "No name", ""},
        {"noText", "", "ghost"},
        {"accent", "Caf\xE9 cr\xE8me", ""},
        {"raw", "D\xE9j\xE0 vu", ""},
    };
    // A wrong count must end the test here, since the loop below indexes rows by the number of
    // loaded entries.
    ASSERT_EQ(loc.entries.size(), sizeof(rows) / sizeof(rows[0]));
    for (unsigned i = 0; i < loc.entries.size(); ++i) {
        EXPECT_STREQ(loc.entries[i].name.c_str(), rows[i].name) << i;
        EXPECT_STREQ(loc.entries[i].text.c_str(), rows[i].text) << i;
        EXPECT_STREQ(loc.entries[i].avatar.c_str(), rows[i].avatar) << i;
    }

    struct Lookup {
        const char* name;
        const char* text;
        const char* avatar;
    } lookups[] = {
        {"hello", "Hello there", "doctor"}, // the first of equal names
        {"menu.play", "Play", ""},          // no avatar: empty, not null
        {"", "No name", ""},
        {"noText", "", "ghost"},
        {"early", "<null>", "<null>"},      // before the first dialog
        {"earlyText", "<null>", "<null>"},
        {"skipped", "<null>", "<null>"},    // another element name
        {"Hello", "<null>", "<null>"},      // case matters
    };
    for (const Lookup& l : lookups) {
        EXPECT_EQ(textOf(loc, l.name), l.text) << l.name;
        EXPECT_EQ(avatarOf(loc, l.name), l.avatar) << l.name;
    }

    // The table registers with the core.
    KaCore::instance()->addLoc(&loc);
    EXPECT_EQ(KaCore::instance()->loc(), &loc);
}

TEST_F(LocFileTest, FilesWithoutEntriesGiveAnEmptyTable)
{
    LocFile loc;
    loc.load(fixture("en.xml").c_str());
    // The table has to be filled first, or the zero sizes below would prove nothing about
    // replacement.
    ASSERT_GT(loc.entries.size(), 0u);

    // Loading again replaces everything.
    CaptureStdout();
    loc.load(fixture("nodialog.xml").c_str());
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(loc.entries.size(), 0u);
    EXPECT_EQ(loc.text("a"), nullptr);

    const std::string noTexts = fixture("notexts.xml");
    CaptureStdout();
    loc.load(noTexts.c_str());
    EXPECT_EQ(GetCapturedStdout(), "LocFile::load: texts element is missing in " + noTexts + "\n");
    EXPECT_EQ(loc.entries.size(), 0u);

    // A missing file: the loader's line first, then the table's.
    CaptureStdout();
    loc.load("no/such/Texts.xml");
    const std::string log = GetCapturedStdout();
    const std::string loader = "[LocFile::Load] file :no/such/Texts.xml error : could not open file\n";
    const std::string table = "LocFile::load: texts element is missing in no/such/Texts.xml\n";
    EXPECT_NE(log.find(loader), std::string::npos) << log;
    // Comparing the tail shows that the table's message is the last output, while the search for
    // the loader's line allows other text around it.
    EXPECT_EQ(log.substr(log.size() - table.size()), table) << log;
    EXPECT_LT(log.find(loader), log.find(table));
    EXPECT_EQ(loc.text("hello"), nullptr);

    CaptureStdout();
    loc.load("");
    EXPECT_NE(GetCapturedStdout().find("LocFile::load: texts element is missing in \n"),
              std::string::npos);
}

} // namespace
