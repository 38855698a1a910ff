// The puzzles' time records in the saved game, and finding one by name.
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestCapture.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "puzzlekit/PuzzleTimeHandler.h"

namespace {

using katest::printedXml;

// The records need no context; the handler holds one.
katest::RecordingContext& context()
{
    // One context shared by the tests, built at the first call. Being static, it outlives the
    // handlers that hold it.
    static katest::RecordingContext c;
    return c;
}

PuzzleTimeHandler::PuzzleTimeData record(const char* name, int played, int tries, bool skipped, bool won)
{
    PuzzleTimeHandler::PuzzleTimeData r;
    r.name = name;
    r.played = played;
    r.tries = tries;
    r.skipped = skipped;
    r.won = won;
    return r;
}

TEST(PuzzleTimeHandlerSaveTest, RecordsAreSavedInOrderAndReplaceThoseHeldWhenRead)
{
    PuzzleTimeHandler handler(context());
    handler.records.pushBack(record("PuzzleTurner", 75, 2, false, true));
    handler.records.pushBack(record("PuzzleCircuit", 12, 1, true, false));
    TiXmlDocument document;
    // save adds its own PuzzleTimeHandler element to the node it is given, while load below takes
    // that element itself, not the document.
    handler.save(&document);
    // This text is the saved format: the attribute for tries is "try", flags are written as 0 or
    // 1, and the records keep their order. Changing a name here would leave older saves unread.
    EXPECT_EQ(printedXml(document), "<PuzzleTimeHandler>"
                                 "<Puzzle name=\"PuzzleTurner\" played=\"75\" try=\"2\" skip=\"0\" win=\"1\" />"
                                 "<Puzzle name=\"PuzzleCircuit\" played=\"12\" try=\"1\" skip=\"1\" win=\"0\" />"
                                 "</PuzzleTimeHandler>");

    PuzzleTimeHandler again(context());
    // A record that is not in the document, to show that load drops what was held and does not
    // merge.
    again.records.pushBack(record("PuzzleOld", 1, 1, false, false));
    again.load(document.FirstChildElement("PuzzleTimeHandler"));
    TiXmlDocument resaved;
    again.save(&resaved);
    // Comparing the two texts checks the fields and the order of both records at once.
    EXPECT_EQ(printedXml(resaved), printedXml(document));
    EXPECT_EQ(again.findRecord("PuzzleOld"), nullptr);
}

TEST(PuzzleTimeHandlerSaveTest, MissingOrBrokenAttributesKeepANewRecordsValues)
{
    TiXmlDocument document;
    ASSERT_TRUE(KaXmlParse(document, "<PuzzleTimeHandler>"
                                     "<Puzzle name=\"A\" played=\"x\" try=\"3\" win=\"7\"/>"
                                     "<Puzzle played=\"9\"/>"
                                     "<Other name=\"B\"/>"
                                     "<Puzzle name=\"C\" played=\"12s\" try=\"2x\" skip=\" 1 \" win=\"1x\"/>"
                                     "</PuzzleTimeHandler>"));
    PuzzleTimeHandler handler(context());
    handler.load(document.RootElement());
    // Three records from four elements: the Puzzle without a name still makes one, the element
    // called Other does not.
    ASSERT_EQ(handler.records.size(), 3u);
    const PuzzleTimeHandler::PuzzleTimeData& a = handler.records[0];
    EXPECT_EQ(a.name, "A");
    // "x" is no number, so the value of a new record stays. The broken attribute does not spoil
    // the others: try is still read as 3.
    EXPECT_EQ(a.played, 0);
    EXPECT_EQ(a.tries, 3);
    // A flag is true for a number other than 0, not just for 1: here win is 7.
    EXPECT_TRUE(a.won);
    EXPECT_FALSE(a.skipped);
    EXPECT_EQ(handler.records[1].name, "");
    EXPECT_EQ(handler.records[1].played, 9);
    EXPECT_EQ(handler.records[1].tries, 0);
    // A number with a tail is no number; blanks around one are.
    const PuzzleTimeHandler::PuzzleTimeData& c = handler.records[2];
    EXPECT_EQ(c.played, 0);
    EXPECT_EQ(c.tries, 0);
    EXPECT_TRUE(c.skipped);
    // "1x" is not read as 1, so the flag keeps its starting value, false.
    EXPECT_FALSE(c.won);
}

TEST(PuzzleTimeHandlerSaveTest, ACountBelowZeroIsLoggedAndReadAsZero)
{
    struct Case
    {
        const char* played;
        const char* tries;
        int seconds;
        int count;
        const char* logged; // the attributes logged, in order
    };
    // The two attributes are judged separately: in the second case played becomes 0 while try
    // keeps its 2. A number far below the range of an int also ends at 0, and a plain 0 is valid
    // and logs nothing.
    const Case cases[] = {{"-5", "-1", 0, 0, "played try"},
                          {"-2147483648", "2", 0, 2, "played"},
                          {"-99999999999", "-99999999999", 0, 0, "played try"},
                          {"0", "0", 0, 0, ""},
                          {"12", "3", 12, 3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.played) + " " + c.tries);
        TiXmlDocument document;
        const std::string text = std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzleTurner\" played=\"") + c.played +
                                 "\" try=\"" + c.tries + "\"/></PuzzleTimeHandler>";
        ASSERT_TRUE(KaXmlParse(document, text.c_str()));
        PuzzleTimeHandler handler(context());
        const std::string log = katest::capturedStdout([&] { handler.load(document.RootElement()); });
        ASSERT_EQ(handler.records.size(), 1u);
        EXPECT_EQ(handler.records[0].played, c.seconds);
        EXPECT_EQ(handler.records[0].tries, c.count);
        std::string logged;
        // Searches in this fixed order, so the result tells which attributes were logged, not
        // which line came first.
        for (const char* name : {"played", "try"})
            if (log.find(std::string("\"PuzzleTurner\" ") + name + " -") != std::string::npos)
                logged += logged.empty() ? name : std::string(" ") + name;
        EXPECT_EQ(logged, c.logged) << log;
        // The message about a value below zero has to appear exactly when the case expects an
        // attribute to be logged, so valid counts stay silent.
        EXPECT_EQ(log.find("is below zero: 0") != std::string::npos, *c.logged != '\0') << log;
    }
}

TEST(PuzzleTimeHandlerSaveTest, ARecordIsFoundByItsExactName)
{
    PuzzleTimeHandler handler(context());
    handler.records.pushBack(record("PuzzleTurner", 1, 1, false, false));
    handler.records.pushBack(record("PuzzleKaragozFull", 2, 1, false, false));
    struct Case
    {
        const char* name;
        int index;
    };
    // The third name is only the beginning of a stored one and the fourth differs in case. Neither
    // matches, and nor does the empty name, so there is no search by prefix.
    const Case cases[] = {{"PuzzleTurner", 0}, {"PuzzleKaragozFull", 1}, {"PuzzleKaragoz", -1},
                          {"puzzleturner", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleTimeHandler::PuzzleTimeData* found = handler.findRecord(c.name);
        // Compares addresses: the caller gets the held record itself, not a copy, so a change made
        // through the pointer reaches the saved data. No match gives nullptr.
        EXPECT_EQ(found, c.index < 0 ? nullptr : &handler.records[unsigned(c.index)]);
    }
}

} // namespace

namespace {

TEST(PuzzleTimeHandlerCountTest, WonPuzzlesAreCountedWithinALimitAndShortestFirstWithinATotal)
{
    PuzzleTimeHandler handler(context());
    // Won in 300, 40, 100 and 0 seconds; one lost, one skipped.
    handler.records.pushBack(record("a", 300, 1, false, true));
    handler.records.pushBack(record("b", 40, 2, false, true));
    // The lost 5 s and the skipped 20 s are short on purpose: if either were counted, the limit of
    // 39 would give more than 1.
    handler.records.pushBack(record("c", 5, 3, false, false));
    handler.records.pushBack(record("d", 100, 1, false, true));
    handler.records.pushBack(record("e", 20, 1, true, false));
    // A win in 0 seconds is still a win, which is why a limit of 0 gives 1 in both counts.
    handler.records.pushBack(record("f", 0, 1, false, true));
    struct Case
    {
        int limit;
        int won;
        int inTime;
    };
    // In time: 0, 40, 100, 300 summed shortest first.
    const Case cases[] = {{-1, 4, 0},   {0, 1, 1},     {39, 1, 1},   {40, 2, 2},    {139, 3, 2},
                          {140, 3, 3},  {299, 3, 3},   {300, 4, 3},  {439, 4, 3},   {440, 4, 4},
                          {-2, 0, 0},   {100000, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(handler.nbPuzzleWon(c.limit), c.won);
        EXPECT_EQ(handler.nbPuzzleWonInTime(c.limit), c.inTime);
    }
    // With no records both counts are 0, even without a limit.
    handler.records.clear();
    EXPECT_EQ(handler.nbPuzzleWon(-1), 0);
    EXPECT_EQ(handler.nbPuzzleWonInTime(10), 0);
}

} // namespace
