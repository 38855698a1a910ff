// What the application takes from the data folder before the window
// exists: the edition, the text settings (broken ones included) and the
// save folder they name; and the rendering definition it picks for a
// screen.
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "ApplicationTest.h"
#include "core/KaCore.h"

namespace {

using katest::capturedStdout;

// Checks how the application reads its start-up settings by writing small files into a test data
// folder, building a new application and reading the result back from it and from the core. The
// files must be in place before make(), because an application already built keeps what it read.
// Each make() also replaces the core, so nothing carries over from one case to the next except the
// files on disk. The rendering definition is checked through a static function instead, which
// needs the marker files but no new application.
class ApplicationSettingsTest : public katest::ApplicationTest
{
protected:
    // Makes the named markers the only ones on disk, for both kinds: markers("Parts", {"Part1"})
    // leaves just Versions/Parts/Part1/Part.lua, and an empty list leaves no Versions folder at
    // all.
    void markers(const char* kind, const std::vector<std::string>& names)
    {
        // Without this, the Part1 marker of one case would still win in the next, where Part2 is
        // expected. A folder that does not exist is no error here.
        std::filesystem::remove_all(folders.data + "/Versions");
        for (const std::string& name : names)
            folders.writeData(std::string("Versions/") + kind + "/" + name + "/" +
                                  (std::string(kind) == "Parts" ? "Part.lua" : "Definition.lua"),
                              "-- marker\n");
    }
};

TEST_F(ApplicationSettingsTest, TheEditionIsTheFirstPartWhoseMarkerExists)
{
    struct Case
    {
        std::vector<std::string> parts;
        const char* edition;
    };
    // With several markers the lowest part wins, and no marker at all gives the same edition as
    // the Full one.
    const std::vector<Case> cases = {{{}, "Full"},
                                     {{"Part3"}, "Part3"},
                                     {{"Part1", "Part2"}, "Part1"},
                                     {{"Part2", "Part3"}, "Part2"},
                                     {{"Full"}, "Full"}};
    for (const Case& c : cases) {
        markers("Parts", c.parts);
        make();
        EXPECT_EQ(KaCore::instance()->getTag("part"), c.edition) << c.parts.size();
        EXPECT_EQ(KaCore::instance()->getTag("platform"), "PC");
        EXPECT_TRUE(KaCore::instance()->variantsEnabled);
    }
}

TEST_F(ApplicationSettingsTest, TextSettingsFillTheStringsAndTheProloguePathNeedsItsEdition)
{
    folders.writeData("Texts/Version.lua", "versionString = \"2.5\"\n");
    folders.writeData("Texts/FirstWarpPath.lua", "firstWarpPath = \"3D/Start.wp\"\n");
    folders.writeData("Texts/PrologueFirstWarpPath.lua", "prologueFirstWarpPath = \"3D/Before.wp\"\n");
    markers("Parts", {"Part1"});
    const std::string log = make();
    EXPECT_EQ(app->applicationTitle(), "GameTest");
    EXPECT_EQ(KaCore::instance()->appName(), "GameTest");
    EXPECT_EQ(app->versionString(), "2.5");
    EXPECT_EQ(app->firstWarpPath(), "3D/Start.wp");
    EXPECT_EQ(app->prologueFirstWarpPath(), "3D/Before.wp");
    EXPECT_NE(log.find("Loading Texts/ApplicationTitle.lua\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Loading Texts/Version.lua\n"), std::string::npos) << log;

    // A profile's DebugPart comes before the prologue path is read.
    folders.writeSave("options.xml", "<ActiveProfile value=\"0\"/>");
    // Profile 0 is the active one, so its options are read, and their Part2 overrides the Part1
    // marker that is still on disk.
    folders.writeSave("Profile0/options.xml", "<DebugPart value=\"Part2\"/>");
    make();
    EXPECT_EQ(KaCore::instance()->getTag("part"), "Part2");
    // The prologue file is still there, but it counts for Part1 and not for Part2; the ordinary
    // first path is read for both.
    EXPECT_EQ(app->prologueFirstWarpPath(), "");
    EXPECT_EQ(app->firstWarpPath(), "3D/Start.wp");
}

TEST_F(ApplicationSettingsTest, BrokenTextSettingsGiveEmptyStrings)
{
    // In turn: two values of the wrong type, a syntax error, a run-time error, two endless loops,
    // the second also filling memory, and an empty file. The loops have to be cut short while
    // loading, or make() would never return.
    const char* const broken[] = {
        "versionString = 12\n",
        "versionString = {}\n",
        "this is not Lua\n",
        "error(\"refused\")\n",
        "while true do end\n",
        "local t = {} while true do t[#t + 1] = string.rep(\"x\", 1000) end\n",
        "",
    };
    for (const char* text : broken) {
        folders.writeData("Texts/Version.lua", text);
        make();
        EXPECT_EQ(app->versionString(), "") << text;
    }
    // A missing file is a separate case from the empty one above.
    std::filesystem::remove(folders.data + "/Texts/Version.lua");
    make();
    EXPECT_EQ(app->versionString(), "");
}

TEST_F(ApplicationSettingsTest, TheSaveFolderTemplateIsReadFromTexts)
{
    folders.writeData("Texts/BackupPathTemplate.lua",
                      "backupPathTemplate = \"$(CSIDL_PERSONAL)/Saves/$(APPNAME)\"\n");
    const std::string saves = folders.root + "/documents/Saves/GameTest";
    // Index 3 can only come from this file, so reading it back proves that both variables of the
    // template were expanded to this folder.
    katest::writeFile(saves + "/options.xml", "<ActiveProfile value=\"3\"/>");
    make();
    EXPECT_EQ(KaCore::instance()->backupPathTemplate(), "$(CSIDL_PERSONAL)/Saves/$(APPNAME)");
    EXPECT_EQ(app->currentProfileIndex(), 3);
    // The lower-case folder is another one on this file system.
    std::filesystem::remove(folders.data + "/Texts/BackupPathTemplate.lua");
    folders.writeData("texts/BackupPathTemplate.lua",
                      "backupPathTemplate = \"$(CSIDL_PERSONAL)/Saves/$(APPNAME)\"\n");
    make();
    EXPECT_EQ(KaCore::instance()->backupPathTemplate(), "");
    // The options file with index 3 still exists, but without a template the application does not
    // look there.
    EXPECT_EQ(app->currentProfileIndex(), -1);
}

TEST_F(ApplicationSettingsTest, TheDefinitionFollowsTheDiagonalAndTheMarkers)
{
    struct Case
    {
        std::vector<std::string> definitions;
        float width;
        float height;
        const char* current;
        // The size asks for HD or SD, and the markers decide whether it can be had. At 400 x 300
        // with only the HD marker, SD is wanted but absent: a current "XL" is kept, while an empty
        // current gives way to HD. A screen of 0 x 0 counts as small.
        const char* expected;
    };
    // At 96 pixels per inch, 1024 x 768 is a diagonal of 13.3 inches (177.8
    // squared); 400 x 300 is 5.2 inches (27.1 squared), under the 7 of HD.
    const std::vector<Case> cases = {
        {{"SD", "HD"}, 1024, 768, "", "HD"},
        {{"SD"}, 1024, 768, "", "SD"},
        {{"HD"}, 1024, 768, "", "HD"},
        {{}, 1024, 768, "", ""},
        {{}, 1024, 768, "HD", "HD"},
        {{"SD", "HD"}, 400, 300, "", "SD"},
        {{"HD"}, 400, 300, "", "HD"},
        {{"SD", "HD"}, 400, 300, "XL", "SD"},
        {{"HD"}, 400, 300, "XL", "XL"},
        {{"SD", "HD"}, 0, 0, "", "SD"},
    };
    for (const Case& c : cases) {
        markers("Definitions", c.definitions);
        EXPECT_EQ(Application::chooseDefinition(c.width, c.height, 96.0f, c.current), c.expected)
            << c.definitions.size() << " " << c.width << " " << c.current;
    }
}

} // namespace
