// The trophies a profile won, in "trophies.xml" of its folder: written
// whole, read back whole, and an empty list whenever the file cannot be
// taken.
#include <string>
#include <gtest/gtest.h>

#include "KaTestEnv.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "core/KaLua.h"
#include "journal/TrophiesBrowser.h"

namespace {

using katest::capturedStdout;

class TrophiesBrowserFileTest : public katest::FreshUserTest
{
protected:
    std::string file() const { return docs + "/KaTest/Profile3/trophies.xml"; }

    void SetUp() override
    {
        FreshUserTest::SetUp();
        // Only the profile matters here.
        context.profile = 3;
    }

    katest::RecordingContext context;
    TrophiesBrowser browser{context};
};

TEST_F(TrophiesBrowserFileTest, TheWonListIsWrittenWholeAndReadBackWhole)
{
    std::filesystem::create_directories(docs + "/KaTest/Profile3");
    browser.wonTrophies.pushBack("I_trophy_003");
    browser.wonTrophies.pushBack("I_trophy_001");
    browser.saveToBackup("trophies.xml");
    EXPECT_EQ(katest::readFile(file()), "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                                        "<TrophiesBrowser>\n    <Trophy id=\"I_trophy_003\" />\n"
                                        "    <Trophy id=\"I_trophy_001\" />\n</TrophiesBrowser>\n");

    TrophiesBrowser other(context);
    other.wonTrophies.pushBack("stale");
    other.loadFromBackup("trophies.xml");
    ASSERT_EQ(other.wonTrophies.size(), 2u);
    EXPECT_EQ(other.wonTrophies[0], "I_trophy_003");
    EXPECT_EQ(other.wonTrophies[1], "I_trophy_001");
}

TEST_F(TrophiesBrowserFileTest, OnlyTheTrophyChildrenWithAnIdOfTheFirstListCount)
{
    katest::writeFile(file(), "<GameVersion major=\"9\"/><Trophy id=\"outside\"/>"
                              "<TrophiesBrowser><Trophy id=\"a\"/><Trophy/><trophy id=\"b\"/>text"
                              "<Other><Trophy id=\"deep\"/></Other><Trophy id=\"a\"/></TrophiesBrowser>"
                              "<TrophiesBrowser><Trophy id=\"second\"/></TrophiesBrowser>");
    browser.loadFromBackup("trophies.xml");
    ASSERT_EQ(browser.wonTrophies.size(), 2u);
    EXPECT_EQ(browser.wonTrophies[0], "a");
    EXPECT_EQ(browser.wonTrophies[1], "a");
}

TEST_F(TrophiesBrowserFileTest, AFileThatCannotBeTakenLeavesTheListEmpty)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"absent", "", ""},
        {"broken", "<TrophiesBrowser><Trophy id=\"a\"", "[TrophiesBrowser] loadFromBackup - file :"},
        {"too large", "<TrophiesBrowser>" + std::string(70000, ' ') + "</TrophiesBrowser>", "is too large"},
        {"too deep", "<TrophiesBrowser>" + katest::nestedXml(3000), "[TrophiesBrowser] loadFromBackup - file :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file());
        if (!c.text.empty())
            katest::writeFile(file(), c.text);
        browser.wonTrophies.pushBack("stale");
        const std::string log = capturedStdout([&] { browser.loadFromBackup("trophies.xml"); });
        EXPECT_EQ(browser.wonTrophies.size(), 0u);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (c.text.empty()) {
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(TrophiesBrowserFileTest, WithoutAnActiveProfileNothingIsReadOrWritten)
{
    katest::writeFile(file(), "<TrophiesBrowser><Trophy id=\"a\"/></TrophiesBrowser>");
    context.profile = -1;
    browser.wonTrophies.pushBack("won");
    browser.saveToBackup("trophies.xml");
    EXPECT_FALSE(std::filesystem::exists(docs + "/KaTest/Profile-1"));
    browser.loadFromBackup("trophies.xml");
    EXPECT_EQ(browser.wonTrophies.size(), 0u);
}

} // namespace
