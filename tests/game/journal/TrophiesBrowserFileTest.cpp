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
using katest::quietly;

// Runs the browser's backup calls against a real file for profile 3 and compares both the bytes on
// disk and the list in memory. A load always replaces the list and opens the way for a later save;
// a save made before any load, or after an unload, leaves the file as it was. That is why most
// tests load first even when no file exists yet. The profile is taken from the shared context, so
// changing it there redirects the next load or save.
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

    // Must stay declared before the browser, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    katest::RecordingContext context;
    TrophiesBrowser browser{context};
};

TEST_F(TrophiesBrowserFileTest, TheWonListIsWrittenWholeAndReadBackWhole)
{
    std::filesystem::create_directories(docs + "/KaTest/Profile3");
    // There is no file yet, but without this load the save below would be refused.
    browser.loadFromBackup("trophies.xml");
    browser.mWonTrophies.pushBack("I_trophy_003");
    browser.mWonTrophies.pushBack("I_trophy_001");
    browser.saveToBackup("trophies.xml");
    // The whole text is compared, so the header, the indentation and the order of winning (003
    // before 001) are all part of the format.
    EXPECT_EQ(katest::readFile(file()), "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                                        "<TrophiesBrowser>\n    <Trophy id=\"I_trophy_003\" />\n"
                                        "    <Trophy id=\"I_trophy_001\" />\n</TrophiesBrowser>\n");

    TrophiesBrowser other(context);
    // Must be gone after the load: with an appending load the size would be 3, not 2.
    other.mWonTrophies.pushBack("stale");
    other.loadFromBackup("trophies.xml");
    ASSERT_EQ(other.mWonTrophies.size(), 2u);
    EXPECT_EQ(other.mWonTrophies[0], "I_trophy_003");
    EXPECT_EQ(other.mWonTrophies[1], "I_trophy_001");
}

TEST_F(TrophiesBrowserFileTest, AnEmptyListAndEmptyIdsAreWrittenAndReadAsTheyStand)
{
    std::filesystem::create_directories(docs + "/KaTest/Profile3");
    browser.loadFromBackup("trophies.xml");
    browser.saveToBackup("trophies.xml");
    EXPECT_EQ(katest::readFile(file()),
              "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n<TrophiesBrowser />\n");
    browser.mWonTrophies.pushBack("x");
    browser.loadFromBackup("trophies.xml");
    EXPECT_EQ(browser.mWonTrophies.size(), 0u);

    // An empty id is still an id and counts, while a missing one drops the element: three elements
    // give two entries, "" and "b".
    katest::writeFile(file(), "<TrophiesBrowser><Trophy id=\"\"/><Trophy/><Trophy id=\"b\"/></TrophiesBrowser>");
    browser.loadFromBackup("trophies.xml");
    ASSERT_EQ(browser.mWonTrophies.size(), 2u);
    EXPECT_EQ(browser.mWonTrophies[0], "");
    EXPECT_EQ(browser.mWonTrophies[1], "b");
}

TEST_F(TrophiesBrowserFileTest, AProfileWithoutAFolderGetsOneForItsTrophies)
{
    // A profile that never saved a game.
    ASSERT_FALSE(std::filesystem::exists(docs + "/KaTest/Profile3"));
    // Finding neither folder nor file still counts as having read the list, so the save below may
    // write and has to create the folder itself.
    browser.loadFromBackup("trophies.xml");
    browser.winTrophy("I_trophy_018");
    browser.saveToBackup("trophies.xml");
    EXPECT_NE(katest::readFile(file()).find("<Trophy id=\"I_trophy_018\" />"), std::string::npos);
}

TEST_F(TrophiesBrowserFileTest, EachProfileHasItsOwnFile)
{
    for (int profile : {1, 3})
        std::filesystem::create_directories(docs + "/KaTest/Profile" + std::to_string(profile));
    context.profile = 1;
    browser.loadFromBackup("trophies.xml");
    browser.mWonTrophies.pushBack("one");
    browser.saveToBackup("trophies.xml");
    // The same browser goes on with another profile; its list still holds "one" until the next
    // load, which finds no file for profile 3 and empties it.
    context.profile = 3;
    browser.loadFromBackup("trophies.xml");
    EXPECT_EQ(browser.mWonTrophies.size(), 0u);
    context.profile = 1;
    browser.loadFromBackup("trophies.xml");
    ASSERT_EQ(browser.mWonTrophies.size(), 1u);
    EXPECT_EQ(browser.mWonTrophies[0], "one");
}

TEST_F(TrophiesBrowserFileTest, AListNotReadSinceConstructionOrUnloadIsNeverWritten)
{
    std::filesystem::create_directories(docs + "/KaTest/Profile3");
    // Laid out differently from what a save produces, with no XML header or line breaks, so even a
    // rewrite of the same trophy would show in the comparison.
    const std::string kept = "<TrophiesBrowser><Trophy id=\"kept\"/></TrophiesBrowser>";
    katest::writeFile(file(), kept);
    // Never read: the profile's file stays, with a log line.
    browser.mWonTrophies.pushBack("new");
    EXPECT_NE(capturedStdout([&] { browser.saveToBackup("trophies.xml"); }).find("[TrophiesBrowser] saveToBackup"),
              std::string::npos);
    EXPECT_EQ(katest::readFile(file()), kept);
    // Read, then saved: written.
    browser.loadFromBackup("trophies.xml");
    browser.winTrophy("new");
    browser.saveToBackup("trophies.xml");
    EXPECT_NE(katest::readFile(file()).find("<Trophy id=\"new\" />"), std::string::npos);
    // Unloaded (with a GUI): the empty list is not written over the file.
    const std::string saved = katest::readFile(file());
    // Unloading empties the list and also cancels the earlier load, so the save that follows must
    // not replace the file with an empty list.
    quietly([&] {
        browser.loadGui();
        browser.unload();
    });
    EXPECT_EQ(browser.mWonTrophies.size(), 0u);
    quietly([&] { browser.saveToBackup("trophies.xml"); });
    EXPECT_EQ(katest::readFile(file()), saved);
}

TEST_F(TrophiesBrowserFileTest, OnlyTheTrophyChildrenWithAnIdOfTheFirstListCount)
{
    // Only the two "a" entries count. Left out are the one outside the list, the one without an
    // id, the lower-case tag, the nested one and the whole second list. The repeated id stays
    // twice, as loading does not merge duplicates.
    katest::writeFile(file(), "<GameVersion major=\"9\"/><Trophy id=\"outside\"/>"
                              "<TrophiesBrowser><Trophy id=\"a\"/><Trophy/><trophy id=\"b\"/>text"
                              "<Other><Trophy id=\"deep\"/></Other><Trophy id=\"a\"/></TrophiesBrowser>"
                              "<TrophiesBrowser><Trophy id=\"second\"/></TrophiesBrowser>");
    browser.loadFromBackup("trophies.xml");
    ASSERT_EQ(browser.mWonTrophies.size(), 2u);
    EXPECT_EQ(browser.mWonTrophies[0], "a");
    EXPECT_EQ(browser.mWonTrophies[1], "a");
}

TEST_F(TrophiesBrowserFileTest, AFileThatCannotBeTakenLeavesTheListEmpty)
{
    struct Case
    {
        const char* what;
        std::string text;
        // A piece of text the log must contain; empty for the case that must log nothing.
        const char* logged;
    };
    // The two "broken" rows share one text because each row checks a single piece of the log, and
    // that failure prints two.
    const Case cases[] = {
        {"absent", "", ""},
        {"broken", "<TrophiesBrowser><Trophy id=\"a\"", "[TrophiesBrowser] loadFromBackup - file :"},
        {"broken", "<TrophiesBrowser><Trophy id=\"a\"", "Failed to load file \""},
        {"too large", "<TrophiesBrowser>" + std::string(70000, ' ') + "</TrophiesBrowser>", "is too large"},
        {"too deep", "<TrophiesBrowser>" + katest::nestedXml(3000), "[TrophiesBrowser] loadFromBackup - file :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's file; for the "absent" row nothing is written afterwards.
        // Removing a file that does not exist is not an error.
        std::filesystem::remove(file());
        if (!c.text.empty())
            katest::writeFile(file(), c.text);
        // Added anew for each row, since the load before it left the list empty and a load that
        // did nothing would otherwise pass.
        browser.mWonTrophies.pushBack("stale");
        const std::string log = capturedStdout([&] { browser.loadFromBackup("trophies.xml"); });
        EXPECT_EQ(browser.mWonTrophies.size(), 0u);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Searching for an empty string always succeeds at position 0, so the check above proves
        // nothing for this row and silence needs its own.
        if (c.text.empty()) {
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(TrophiesBrowserFileTest, WithoutAnActiveProfileNothingIsReadOrWritten)
{
    // Profile 3 has a readable list, so a load that fell back to it would show up as one entry
    // "a".
    katest::writeFile(file(), "<TrophiesBrowser><Trophy id=\"a\"/></TrophiesBrowser>");
    context.profile = -1;
    browser.mWonTrophies.pushBack("won");
    browser.saveToBackup("trophies.xml");
    EXPECT_FALSE(std::filesystem::exists(docs + "/KaTest/Profile-1"));
    // Even with no profile to read from, the load drops "won" from the list.
    browser.loadFromBackup("trophies.xml");
    EXPECT_EQ(browser.mWonTrophies.size(), 0u);
}

} // namespace
