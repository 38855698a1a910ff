// Every line the demo speaks has its words in both languages, so that a
// player with no sound reads it: the lines the scripts say by id, the
// puzzles' lines (each voiced by a file named after its id) and the
// tutorial's texts. None says two things at once: the battery is charged,
// the first-aid kit speaks as the heroine. Read from the data's sources.
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Every first group of the pattern in the files of the data ending so.
std::set<std::string> found(const std::string& extension, const std::regex& pattern)
{
    std::set<std::string> all;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(KA_DEMO_SOURCE))
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            const std::string text = katest::readFile(entry.path().string());
            for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m)
                all.insert((*m)[1].str());
        }
    return all;
}

// The texts of a language's table, by entry name.
std::map<std::string, std::string> texts(const std::string& language)
{
    std::map<std::string, std::string> table;
    TiXmlDocument document;
    const std::string xml = katest::readFile((fs::path(KA_DEMO_SOURCE) / "Texts" / (language + ".xml")).string());
    document.Parse(xml.c_str());
    const TiXmlElement* root = document.FirstChildElement("texts");
    for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        if (const char* name = e->Attribute("name"))
            table[name] = e->Attribute("text") ? e->Attribute("text") : "";
    return table;
}

TEST(DemoLinesTest, EveryLineSpokenHasItsTextInEnglishAndFrench)
{
    std::set<std::string> ids = found(".lua", std::regex("DrawText\\(\\s*\"([^\"]+)\""));
    EXPECT_GE(ids.size(), 5u) << "the scripts' lines were not found";
    // A puzzle says a line with the voice named after its id.
    const std::set<std::string> voiced =
        found(".gen", std::regex("(?:^|\\n)voice Sounds/Dialogs/([^ /]+\\.[^ /]+)\\.ogg"));
    EXPECT_GE(voiced.size(), 20u) << "the puzzles' voices were not found";
    ids.insert(voiced.begin(), voiced.end());
    // The tutorial's texts, several joined by "+".
    for (const std::string& joined :
         found(".lua", std::regex("(?:DrawTutorialText|StartTutorial|SetInventoryTutorialText)\\(\\s*\"([^\"]+)\""))) {
        std::stringstream pieces(joined);
        for (std::string id; std::getline(pieces, id, '+');)
            ids.insert(id);
    }
    for (const char* language : {"en", "fr"}) {
        const std::map<std::string, std::string> table = texts(language);
        ASSERT_FALSE(table.empty()) << language;
        for (const std::string& id : ids) {
            const auto text = table.find(id);
            EXPECT_TRUE(text != table.end() && !text->second.empty()) << language << " has no text for " << id;
        }
    }
}

// The bag's objects' descriptions by id, as the demo's catalogue gives them.
std::map<std::string, std::string> bagDescriptions()
{
    std::map<std::string, std::string> descriptions;
    TiXmlDocument document;
    const std::string xml =
        katest::readFile((fs::path(KA_DEMO_SOURCE) / "Inventory" / "Objects" / "Objects.xml").string());
    document.Parse(xml.c_str());
    const TiXmlElement* root = document.FirstChildElement("Objects");
    for (const TiXmlElement* e = root ? root->FirstChildElement("Object") : nullptr; e;
         e = e->NextSiblingElement("Object"))
        if (e->Attribute("id"))
            descriptions[e->Attribute("id")] = e->Attribute("description") ? e->Attribute("description") : "";
    return descriptions;
}

// The candle is drawn lit and the pentacle waits for its flame: its
// description says it is alight (it said its wick was black).
TEST(DemoLinesTest, TheCandleIsToldAlightAsItIsDrawn)
{
    const std::string candle = bagDescriptions()["candle"];
    EXPECT_NE(candle.find("alight"), std::string::npos) << candle;
    EXPECT_EQ(candle.find("black"), std::string::npos) << candle;
}

// The battery works (it lights the lamp): its description says it is
// charged, and not flat as well; the lamp it lights is told as electric,
// with no battery (no wick to trim), and the keeper, who sends the player
// to it, does not call its battery flat.
TEST(DemoLinesTest, TheLampAndItsBatteryAreToldAsTheyWork)
{
    std::map<std::string, std::string> descriptions = bagDescriptions();
    ASSERT_FALSE(descriptions.empty());
    EXPECT_NE(descriptions["battery"].find("charged"), std::string::npos) << descriptions["battery"];
    EXPECT_EQ(descriptions["battery"].find("flat"), std::string::npos) << descriptions["battery"];
    EXPECT_NE(descriptions["lamp"].find("battery"), std::string::npos) << descriptions["lamp"];
    EXPECT_EQ(descriptions["lamp"].find("wick"), std::string::npos) << descriptions["lamp"];
    const std::map<std::string, const char*> flat = {{"en", "flat"}, {"fr", "vide"}};
    for (const auto& language : flat) {
        const std::string line = texts(language.first)["dialog.keeper.light"];
        EXPECT_FALSE(line.empty()) << language.first;
        EXPECT_EQ(line.find(language.second), std::string::npos) << line;
    }
}

// The first-aid kit's page speaks as the heroine, the one hurt ("I feel
// fine", "would kill me"): none of its lines names her in the third person.
TEST(DemoLinesTest, TheFirstAidKitsLinesSpeakAsTheHeroine)
{
    for (const char* language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        int lines = 0;
        for (const auto& entry : texts(language))
            if (entry.first.rfind("page.firstAidKit.", 0) == 0) {
                ++lines;
                EXPECT_EQ(entry.second.find("Nora"), std::string::npos) << entry.first << ": " << entry.second;
            }
        EXPECT_GE(lines, 4);
    }
}

// The keeper is a woman: in French, where a text speaks of her, it says
// so ("la gardienne", "celle"), as her name on the dialog box does.
TEST(DemoLinesTest, TheFrenchTextsSpeakOfTheKeeperAsAWoman)
{
    std::map<std::string, std::string> french = texts("fr");
    EXPECT_EQ(french["speaker.keeper"], "Gardienne");
    for (const char* about : {"objective.keeper", "phone.keeper"})
        EXPECT_NE(french[about].find("gardienne"), std::string::npos) << about << ": " << french[about];
    const std::string record = french["db.record.keeperText"];
    EXPECT_NE(record.find("Celle d'aujourd'hui"), std::string::npos) << record;
}

} // namespace
