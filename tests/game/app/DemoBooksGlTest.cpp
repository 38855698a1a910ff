// The dialogs book and the objectives book in the demo, as a player meets
// them: the story's objectives, opened and completed through the game
// controller, listed on the objectives tab with the completed ones
// underlined; a recorded dialogs book turned by its buttons and saved.
#include <string>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "DemoGameTest.h"
#include "KaTestText.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaTextLayout.h"

namespace {

class DemoBooksTest : public katest::DemoGameTest
{
protected:
    // A button, clicked where the player sees it.
    bool clickButton(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        return button && button->worldVisible() && game->click(static_cast<KaLayout*>(button));
    }

    static std::string plain(const KaString& markup) { return katest::plainText(markup.c_str()); }
};

TEST_F(DemoBooksTest, TheObjectivesTabListsTheStorysTreeWithCompletedLinesUnderlined)
{
    warp().addObjective("objective.light", "");
    warp().addObjective("objective.battery", "objective.light");
    warp().addObjective("objective.exit", "");
    warp().completeObjective("objective.battery", "objective.light");
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(clickButton(bar().gui, "objectivesButton"));
    ASSERT_TRUE(game->run(100000));
    ObjectivesBrowser& book = bar().objectivesBrowser;
    ASSERT_TRUE(book.worldVisible());
    ASSERT_EQ(book.leftLayouts.size(), 4u);
    const char* const texts[] = {"\xA0", "-\xA0"
                                         "Find a light",
                                 "\xA0\xA0\xA0-\xA0"
                                 "Find a battery for the lamp",
                                 "-\xA0"};
    // The battery was the light's last open objective: both are done.
    const bool underlined[] = {false, true, true, false};
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain(book.leftLayouts[i]->text()), texts[i]);
        EXPECT_EQ(book.leftLayouts[i]->underline(), underlined[i]);
        EXPECT_TRUE(book.leftLayouts[i]->worldVisible());
    }
    EXPECT_TRUE(book.rightLayouts.isEmpty());
    // Turning finds no further page.
    ASSERT_TRUE(game->run(100000));
    EXPECT_FALSE(bar().objectivesBrowser.gui.buttonLayout("nextPage")->visible());
}

TEST_F(DemoBooksTest, ASavedDialogsBookTurnsItsPagesAndSavesWhereItStands)
{
    TiXmlDocument document;
    document.Parse("<DialogsBrowser currentPage=\"0\"><Page><Played id=\"one\" first=\"1\" show=\"1\"/></Page>"
                   "<Page><Played id=\"two\" first=\"1\" show=\"1\"/></Page>"
                   "<Page><Played id=\"three\" first=\"1\" show=\"1\"/></Page></DialogsBrowser>");
    ASSERT_NE(document.RootElement(), nullptr);
    DialogsBrowser& book = bar().dialogsBrowser;
    book.loadState(document.RootElement());
    ASSERT_TRUE(game->click("inventoryButton"));
    ASSERT_TRUE(clickButton(bar().gui, "dialogsButton"));
    ASSERT_TRUE(game->run(100000));
    ASSERT_TRUE(book.worldVisible());
    EXPECT_EQ(book.leftLayouts.size(), 2u);
    EXPECT_EQ(book.rightLayouts.size(), 2u);
    // The number's leading blank is the markup's, which the text drops.
    EXPECT_EQ(plain(book.gui.textLayout("leftPageNumber")->text()), "-1 -");
    ASSERT_TRUE(clickButton(book.gui, "nextPage"));
    ASSERT_TRUE(game->run(100000));
    EXPECT_EQ(book.currentPage, 2u);
    EXPECT_EQ(plain(book.gui.textLayout("leftPageNumber")->text()), "-3 -");
    EXPECT_EQ(plain(book.gui.textLayout("rightPageNumber")->text()), "-4 -");
    EXPECT_EQ(book.leftLayouts.size(), 2u);
    EXPECT_TRUE(book.rightLayouts.isEmpty());
    EXPECT_FALSE(book.gui.buttonLayout("nextPage")->visible());

    warp().saveAs("books.xml");
    ASSERT_TRUE(game->hasSaveFile("Profile1/books.xml"));
    const std::string saved = game->saveFile("Profile1/books.xml");
    EXPECT_NE(saved.find("<DialogsBrowser currentPage=\"2\">"), std::string::npos);
    EXPECT_NE(saved.find("<Played id=\"three\" first=\"1\" show=\"1\" />"), std::string::npos);
}

} // namespace
