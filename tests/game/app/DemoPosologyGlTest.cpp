// The dosage page in the demo, as a player meets it: its tab lists the
// kit's flagged recipes from the first game on, a held arrow scrolls the
// list to its end, and a saved game brings the list back in its order, as
// far as a broken save allows.
#include <fstream>
#include <string>
#include <gtest/gtest.h>

#include "DemoGameTest.h"
#include "KaTestSupport.h"
#include "inventory/PosologyLine.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaScrollingLayout.h"

namespace {

class DemoPosologyTest : public katest::DemoGameTest
{
protected:
    static Posology& page() { return bar().posology; }

    bool openDosage() { return game->click("inventoryButton") && clickBar("posologyButton"); }

    // The lines on display as "names=effect".
    static std::string shownLines()
    {
        std::string text;
        for (unsigned int i = 0; i < page().lines.size(); ++i) {
            PosologyLine* line = page().lines[i];
            text += text.empty() ? "" : " ";
            for (unsigned int k = 0; k < line->names.size(); ++k)
                text += std::string(k ? "+" : "") + line->names[k].c_str();
            text += std::string("=") + line->gui.textLayout("effect")->text().c_str();
        }
        return text;
    }
    static std::string listed()
    {
        std::string text;
        for (unsigned int i = 0; i < page().combinations.size(); ++i) {
            const Combination& c = page().combinations[i];
            text += text.empty() ? "" : " ";
            for (unsigned int k = 0; k < c.names.size(); ++k)
                text += std::string(k ? "+" : "") + c.names[k].c_str();
            text += "=" + std::to_string(c.value);
        }
        return text;
    }

    static Combination applied(std::initializer_list<const char*> names, int value)
    {
        Combination c;
        for (const char* name : names)
            c.names.pushBack(name);
        c.value = value;
        return c;
    }
};

TEST_F(DemoPosologyTest, TheTabShowsTheFlaggedRecipesAndTheArrowsScrollThem)
{
    ASSERT_TRUE(openDosage());
    ASSERT_TRUE(page().visible());
    // The kit's two flagged recipes, the later one first.
    EXPECT_EQ(shownLines(), "aspirin+syrup+bandage=-3 aspirin+water=4");
    ASSERT_EQ(page().lines.size(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        EXPECT_TRUE(page().lines[i]->worldVisible());
        EXPECT_GT(page().lines[i]->size().y, 10.0f);
    }
    EXPECT_TRUE(page().lines[0]->gui.layout("plus1")->visible());
    EXPECT_FALSE(page().lines[1]->gui.layout("plus1")->visible());

    // Two lines are more than the list's window holds: the down arrow,
    // held, takes it to the end and stops there.
    KaScrollingLayout* scroll = page().gui.scrollingLayout("scrollLayoutPosology");
    ASSERT_NE(scroll, nullptr);
    KaButtonLayout* down = page().gui.buttonLayout("flecheDown");
    KaButtonLayout* up = page().gui.buttonLayout("flecheUp");
    EXPECT_EQ(up->state(), KaButtonLayout::Disabled);
    const KaVector2s32 at = game->centre(static_cast<KaLayout*>(down));
    game->moveMouse(at.x, at.y);
    game->pressMouse(at.x, at.y);
    EXPECT_TRUE(page().scrollingDown);
    ASSERT_TRUE(game->run(500000));
    EXPECT_GT(scroll->scrollPosition().y, 0.0f);
    EXPECT_EQ(up->state(), KaButtonLayout::Up);
    ASSERT_TRUE(game->run(2000000));
    EXPECT_NEAR(scroll->scrollPosition().y, 1.0f, 1e-4f);
    game->releaseMouse(at.x, at.y);
    EXPECT_EQ(down->state(), KaButtonLayout::Disabled);
}

TEST_F(DemoPosologyTest, ASavedGameKeepsTheListInItsOrder)
{
    ASSERT_TRUE(openDosage());
    page().addCombination(applied({"water", "aspirin"}, 1), true);
    page().addCombination(applied({"syrup"}, -1), true);
    const std::string before = listed();
    EXPECT_EQ(before, "water+aspirin=1 syrup=-1 aspirin+syrup+bandage=-3 aspirin+water=4");
    // The main menu button saves; continuing reads the save back.
    ASSERT_TRUE(clickBar("mainMenuButton"));
    ASSERT_TRUE(game->run(1500000));
    // In list order (the file is indented).
    std::string saved;
    for (char c : game->saveFile("Profile1/save.xml"))
        if (c != '\n' && c != ' ')
            saved += c;
    EXPECT_NE(saved.find("<Posology><Combinationvalue=\"1\"><inname=\"water\"/><inname=\"aspirin\"/>"
                         "</Combination><Combinationvalue=\"-1\"><inname=\"syrup\"/></Combination>"),
              std::string::npos);
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(game->run(1500000));
    ASSERT_TRUE(warp().inGame);
    EXPECT_EQ(listed(), before);
    // The tab shows them, the applied ones reversed by the new entry.
    ASSERT_TRUE(openDosage());
    EXPECT_EQ(shownLines(), "syrup=-1 water+aspirin=1 aspirin+syrup+bandage=-3 aspirin+water=4");
}

TEST_F(DemoPosologyTest, ABrokenListLoadsWhatItCan)
{
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(clickBar("mainMenuButton"));
    ASSERT_TRUE(game->run(1500000));
    const std::string path = game->saveFolder() + "/Profile1/save.xml";
    std::string saved = katest::readFile(path);
    const size_t at = saved.find("<Posology");
    ASSERT_NE(at, std::string::npos) << saved;
    const size_t end = saved.find("</Posology>", at);
    const size_t empty = saved.find("<Posology />", at);
    const std::string broken =
        "<Posology><Combination value=\"99999999999\"><in name=\"syrup\" /><in /></Combination>"
        "<Other value=\"2\" /><Combination value=\"2x\"><out name=\"a\" /><in name=\"water\" /></Combination>"
        "<Combination /><Combination value=\" 5 \"><in name=\"aspirin\" /></Combination></Posology>";
    if (empty == at)
        saved.replace(at, std::string("<Posology />").size(), broken);
    else
        saved.replace(at, end + std::string("</Posology>").size() - at, broken);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << saved;
    ASSERT_TRUE(game->click("continueGameButton"));
    ASSERT_TRUE(game->run(1500000));
    ASSERT_TRUE(warp().inGame);
    // A value beyond int or with a tail is none.
    EXPECT_EQ(listed(), "syrup+=0 water=0 =0 aspirin=5");
}

} // namespace
