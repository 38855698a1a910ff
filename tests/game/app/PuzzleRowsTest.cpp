// The tests' row of each puzzle against the game's catalogue, the demo's
// room scripts and the puzzles' table of the docs (docs/puzzles.md).
#include <string>
#include <gtest/gtest.h>

#include "KaTestSupport.h"
#include "PuzzleRowsFixture.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

TEST(PuzzleRowsTest, EachEntryOfTheCatalogueHasItsRowInTheCatalogueOrder)
{
    EXPECT_EQ(katest::puzzleRowsAgainstCatalogue(), "");
}

// The room's script calls the function that opens the puzzle or, for one
// opened by another, answers it by name.
TEST(PuzzleRowsTest, EachRoomsScriptOpensItsPuzzle)
{
    size_t count = 0;
    const katest::PuzzleRow* rows = katest::puzzleRows(count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].className);
        const std::string script = katest::readFile(std::string(KA_DEMO_SOURCE) + "/3D/" + rows[i].room + ".lua");
        ASSERT_FALSE(script.empty()) << rows[i].room;
        const std::string start = katest::startFunction(rows[i]);
        if (start.empty())
            EXPECT_NE(script.find(std::string("function ") + rows[i].className), std::string::npos);
        else
            EXPECT_NE(script.find(start + "("), std::string::npos) << start;
    }
}

// What the saved game keeps of the entry.
std::string savedElement(const PuzzleEntry& entry)
{
    if (entry.keeps == PuzzleEntry::KeepsNothing)
        return "none";
    std::string names;
    for (const char* name : entry.elements)
        if (name)
            names += (names.empty() ? "`" : ", `") + std::string(name) + "`";
    return names + (entry.keeps == PuzzleEntry::KeepsAlways ? " always" : " once tried");
}

TEST(PuzzleRowsTest, TheDocsTableListsEachPuzzleAsTheCatalogueHasIt)
{
    size_t count = 0;
    const katest::PuzzleRow* rows = katest::puzzleRows(count);
    std::string table = "| class | player's name | room | start function | saved element |\n"
                        "|---|---|---|---|---|\n";
    for (size_t i = 0; i < count; ++i) {
        const std::string start = katest::startFunction(rows[i]);
        table += std::string("| `") + rows[i].className + "` | " + rows[i].playerName + " | " + rows[i].room + " | " +
                 (start.empty() ? std::string("none (another puzzle opens it)") : "`" + start + "`") + " | " +
                 savedElement(*rows[i].entry) + " |\n";
    }
    const std::string doc = katest::readFile(KA_PUZZLES_DOC);
    EXPECT_NE(doc.find(table), std::string::npos) << "docs/puzzles.md lacks this table:\n" << table;
}

} // namespace
