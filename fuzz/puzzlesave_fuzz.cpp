// The puzzles' elements of a saved game: the time records of the
// "PuzzleTimeHandler" element (the puzzles that keep an element of their
// own add theirs here). Any bytes give records that save and read back to
// the same records, and counts that stay within the number of records.
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "puzzlekit/PuzzleTimeHandler.h"

namespace {

std::string saved(PuzzleTimeHandler& handler)
{
    TiXmlDocument document;
    handler.save(&document);
    return katest::printedXml(document);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    static katest::RecordingContext* context = new katest::RecordingContext;
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("PuzzleTimeHandler");
    if (!element)
        return 0;
    PuzzleTimeHandler handler(*context);
    handler.load(element);
    const int count = int(handler.records.size());
    for (int limit : {-1, 0, 60, 2147483647}) {
        const int won = handler.nbPuzzleWon(limit);
        const int inTime = handler.nbPuzzleWonInTime(limit);
        if (won < 0 || won > count || inTime < 0 || inTime > won)
            std::abort(); // a count beyond the records
    }
    const std::string text = saved(handler);
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    PuzzleTimeHandler copy(*context);
    copy.load(again.FirstChildElement("PuzzleTimeHandler"));
    if (saved(copy) != text)
        std::abort(); // the save does not read back
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("records.xml", std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzleCadenas\" played=\"12\" try=\"2\""
                                         " skip=\"0\" win=\"1\"/><Puzzle name=\"PuzzleColonne\" played=\"40\""
                                         " try=\"1\" skip=\"1\" win=\"0\"/></PuzzleTimeHandler>"));
    seeds.add("odd.xml", std::string("<PuzzleTimeHandler><Puzzle played=\"-5\" try=\"99999999999\" win=\"x\"/>"
                                     "<Other name=\"a\"/><Puzzle name=\"a\" played=\"2147483647\" win=\"1\"/>"
                                     "<Puzzle name=\"b\" played=\"2147483647\" win=\"1\"/>text</PuzzleTimeHandler>"));
}
