// The dosage page's list in the saved game: written in its order, read back
// in place of what the page held, up to its limit.
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "CombinationSupport.h"
#include "KaTestCapture.h"
#include "KaTestXml.h"
#include "core/KaXml.h"
#include "base/RecordingContext.h"
#include "inventory/Posology.h"

namespace {

using katest::combination;
using katest::printedXml;

TEST(PosologySaveTest, TheListIsSavedInItsOrderAndReadBackTheSame)
{
    katest::RecordingContext context;
    Posology page(context);
    page.combinations.pushBack(combination({"aspirin", "water"}, -2));
    page.combinations.pushBack(combination({"tea"}, 5));
    page.combinations.pushBack(combination({}, 0));
    TiXmlDocument document;
    // An element already in the document shows that saving appends to it and leaves what was
    // there. LinkEndChild takes ownership of the new element.
    document.LinkEndChild(new TiXmlElement("Before"));
    page.saveState(&document);
    EXPECT_EQ(printedXml(document),
              "<Before /><Posology><Combination value=\"-2\"><in name=\"aspirin\" /><in name=\"water\" />"
              "</Combination><Combination value=\"5\"><in name=\"tea\" /></Combination>"
              "<Combination value=\"0\" /></Posology>");

    Posology again(context);
    // This entry must be gone after the load: the size of 3 below would be 4 if reading added to
    // the list.
    again.combinations.pushBack(combination({"old"}, 1));
    again.loadState(document.FirstChildElement("Posology"));
    ASSERT_EQ(again.combinations.size(), 3u);
    TiXmlDocument resaved;
    again.saveState(&resaved);
    // Comparing the second save with the first as text covers the order, the values and the names
    // in one go. The posology flag is not part of the saved text.
    EXPECT_EQ(printedXml(resaved), printedXml(*document.FirstChildElement("Posology")));
}

TEST(PosologySaveTest, ReadingTakesWhatItCanAndListsEveryCombination)
{
    TiXmlDocument document;
    ASSERT_TRUE(KaXmlParse(document, "<Posology>"
                                     "<Combination value=\"12abc\"><in name=\"a\"/><in/><out name=\"x\"/></Combination>"
                                     "<Combination/>"
                                     "<Other value=\"3\"/>"
                                     "<Combination value=\"x\"><in name=\"b\"/></Combination>"
                                     "<Combination value=\"4294967297\"><in name=\"c\"/></Combination>"
                                     "<Combination value=\"-2147483648\"/>"
                                     "</Posology>"));
    katest::RecordingContext context;
    Posology page(context);
    page.loadState(document.RootElement());
    struct Expected
    {
        int value;
        std::vector<std::string> names;
    };
    // A tail after the digits or beyond 32 bits is no number.
    const Expected expected[] = {{0, {"a", ""}}, {0, {}}, {0, {"b"}}, {0, {"c"}}, {-2147483647 - 1, {}}};
    // Six children give five entries, as "Other" is skipped. In the first one "in" without a name
    // still counts, as an empty name, while "out" does not. 4294967297 is 2^32 + 1: cut to 32 bits
    // it would read as 1, but it gives 0.
    ASSERT_EQ(page.combinations.size(), 5u);
    for (unsigned int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Combination& c = page.combinations[i];
        EXPECT_EQ(c.value, expected[i].value);
        // The flag is not in the file, so loading has to set it on each entry.
        EXPECT_TRUE(c.posology);
        ASSERT_EQ(c.names.size(), expected[i].names.size());
        for (unsigned int k = 0; k < c.names.size(); ++k)
            EXPECT_EQ(std::string(c.names[k].c_str()), expected[i].names[k]);
    }
}

TEST(PosologySaveTest, ALongListIsReadUpToTheLimitWithALogLine)
{
    katest::RecordingContext context;
    Posology page(context);
    // Exactly at the limit nothing is logged; one too many and forty too many give the same single
    // line, not one per skipped entry. The same page is loaded three times, so each load also has
    // to replace the full list of the one before.
    for (unsigned int extra : {0u, 1u, 40u}) {
        SCOPED_TRACE(extra);
        std::string text = "<Posology>";
        for (unsigned int i = 0; i < Posology::maxSavedCombinations + extra; ++i)
            text += "<Combination value=\"" + std::to_string(i) + "\"><in name=\"m\"/></Combination>";
        TiXmlDocument document;
        ASSERT_TRUE(KaXmlParse(document, (text + "</Posology>").c_str()));
        const std::string log = katest::capturedStdout([&] { page.loadState(document.RootElement()); });
        ASSERT_EQ(page.combinations.size(), Posology::maxSavedCombinations);
        // The values count up from 0, so the last of 256 kept entries has 255: the first ones are
        // kept and the tail is dropped.
        EXPECT_EQ(page.combinations[Posology::maxSavedCombinations - 1].value, 255);
        EXPECT_EQ(log, extra ? "[Posology::loadState] more than 256 combinations: the rest is skipped\n" : "");
    }
}

} // namespace
