// The first pages a player meets: the profile page and the main menu, each
// driven through the context the application gives it, over the menu
// background.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaDrivenClock.h"
#include "KaTestEnv.h"
#include "base/GameContext.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "core/KaLua.h"
#include "menus/GlobalMenu.h"
#include "menus/MainMenu.h"
#include "menus/MenuTransition.h"
#include "menus/ProfileMenu.h"
#include "menus/RotationAnim.h"
#include "ui/KaInputMgr.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaGlobalWarp3.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

class MenuPagesTest : public katest::FreshUserTest
{
protected:
    void TearDown() override
    {
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        FreshUserTest::TearDown();
    }

    // The index of the layout among the orientation layout's children, -1
    // when it is not one of them.
    int childIndex(KaLayout* layout)
    {
        for (int i = 0; i < context.orientation.childCount(); ++i)
            if (context.orientation.child(i) == static_cast<KaI3DObject2*>(layout))
                return i;
        return -1;
    }

    RecordingContext context;
    MenuTransition transition{context};
    GlobalMenu background{context, transition};
};

class ProfileMenuTest : public MenuPagesTest
{
protected:
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        std::string gui = "KaLayout{name = \"profileMenu\",\n";
        for (int i = 0; i < 5; ++i) {
            gui += "  KaButtonLayout{name = \"profile" + std::to_string(i) + "Button\"},\n";
            gui += "  KaLayout{name = \"avatar" + std::to_string(i) + "\"},\n";
        }
        gui += "  KaButtonLayout{name = \"selectionButton\"}, KaButtonLayout{name = \"validationButton\"},\n"
               "  KaButtonLayout{name = \"quitButton\"}, KaLayout{name = \"text\"},\n"
               "  KaLayout{name = \"profilButton\"}}\n";
        katest::writeFile(work + "/GUI/ProfileMenu.lua", gui);
    }

    void TearDown() override
    {
        page.reset();
        MenuPagesTest::TearDown();
    }

    KaButtonLayout* button(const char* name) { return page->gui.buttonLayout(name); }
    bool visible(const char* name) { return page->gui.layout(name)->visible(); }

    void enter(int active)
    {
        context.profile = active;
        page.reset(new ProfileMenu(context, transition, background));
        quietly([this] { page->enter(); });
    }

    std::unique_ptr<ProfileMenu> page;
};

TEST_F(ProfileMenuTest, FirstStartOffersTheSelectionOnce)
{
    enter(-1);
    // Over the background, which lies under the planks.
    EXPECT_EQ(dynamic_cast<KaLayout*>(page->gui.layout("profileMenu"))->parent(), static_cast<KaI3DObject2*>(&background));
    EXPECT_GE(childIndex(&background), 0);
    EXPECT_LT(childIndex(&background), childIndex(&context.planks));
    EXPECT_TRUE(visible("text"));
    EXPECT_TRUE(visible("selectionButton"));
    EXPECT_EQ(button("selectionButton")->state(), KaButtonLayout::Disabled);
    EXPECT_FALSE(visible("validationButton"));
    EXPECT_FALSE(visible("quitButton"));
    EXPECT_FALSE(visible("profilButton"));

    button("profile2Button")->onDownSignal.call();
    EXPECT_EQ(page->selectedProfile, 2);
    for (int i = 0; i < 5; ++i) {
        const std::string b = "profile" + std::to_string(i) + "Button";
        const std::string a = "avatar" + std::to_string(i);
        EXPECT_EQ(button(b.c_str())->state(), i == 2 ? KaButtonLayout::Disabled : KaButtonLayout::Up) << b;
        EXPECT_EQ(visible(a.c_str()), i == 2) << a;
    }
    EXPECT_EQ(button("selectionButton")->state(), KaButtonLayout::Up);
    EXPECT_TRUE(visible("profilButton"));
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(ProfileMenuTest, ValidatingANewProfileWritesItsPlatformDefaults)
{
    struct Case
    {
        const char* platform;
        bool difficulty;
        bool markers;
        bool contextualCursor;
    };
    const Case cases[] = {{"PC", true, false, true}, {"MacOSX", true, false, true}, {"iPad", false, true, false}};
    for (const Case& c : cases) {
        core->setTag("platform", c.platform);
        context.calls.clear();
        enter(-1);
        button("profile3Button")->onDownSignal.call();
        quietly([this] { button("selectionButton")->onValidatedSignal.call(); });
        EXPECT_EQ(context.profile, 3);
        const std::vector<std::string> expected = {"writeActiveProfile options.xml", "readOptions options.xml",
                                                   "showDifficultyQuestion", "writeOptions options.xml",
                                                   "showMainMenu"};
        EXPECT_EQ(context.calls, expected) << c.platform;
        EXPECT_EQ(context.gameOptions.difficulty, c.difficulty) << c.platform;
        EXPECT_EQ(context.gameOptions.markers, c.markers) << c.platform;
        EXPECT_EQ(context.gameOptions.contextualCursor, c.contextualCursor) << c.platform;
        EXPECT_FALSE(page->gui.loaded);
    }
}

TEST_F(ProfileMenuTest, ValidatingAKnownProfileGoesBackToTheMainMenu)
{
    katest::writeFile(docs + "/KaTest/Profile1/options.xml", "<Subtitles value=\"0\"/>");
    enter(4);
    EXPECT_FALSE(visible("text"));
    EXPECT_TRUE(visible("validationButton"));
    EXPECT_EQ(button("validationButton")->state(), KaButtonLayout::Disabled);
    EXPECT_TRUE(visible("quitButton"));
    button("profile1Button")->onDownSignal.call();
    EXPECT_EQ(button("validationButton")->state(), KaButtonLayout::Up);
    quietly([this] { button("validationButton")->onValidatedSignal.call(); });
    const std::vector<std::string> expected = {"writeActiveProfile options.xml", "readOptions options.xml",
                                               "showMainMenu"};
    EXPECT_EQ(context.calls, expected);
    EXPECT_EQ(context.profile, 1);
}

TEST_F(MenuPagesTest, MainMenuShowsTheVersionStringAndPlaysItsMusic)
{
    katest::writeFile(work + "/GUI/MainMenu.lua",
                      "musicPath = \"Sounds/menu.ogg\"\n"
                      "KaLayout{name = \"menu\", KaTextLayout{name = \"versionNumber\", text = \"\"}}\n");
    MainMenu menu(context, transition, background);
    quietly([&] { menu.enter(); });
    KaLayout* root = dynamic_cast<KaLayout*>(menu.gui.layout("menu"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), static_cast<KaI3DObject2*>(&background));
    EXPECT_EQ(childIndex(&background) + 1, childIndex(&context.planks));
    EXPECT_EQ(menu.gui.textLayout("versionNumber")->text(), "Version 7.3");
    EXPECT_EQ(context.calls, std::vector<std::string>{"playMusic Sounds/menu.ogg -1"});
    menu.leave();
    EXPECT_FALSE(menu.gui.loaded);
}

TEST_F(MenuPagesTest, MissingWidgetsAreNamedOnceAndSkipped)
{
    katest::writeFile(work + "/GUI/MainMenu.lua", "KaLayout{name = \"other\"}\n");
    MainMenu menu(context, transition, background);
    const std::string first = katest::capturedStdout([&] { menu.enter(); });
    EXPECT_NE(first.find("GUI/MainMenu.lua has no layout \"menu\""), std::string::npos) << first;
    EXPECT_NE(first.find("GUI/MainMenu.lua has no text layout \"versionNumber\""), std::string::npos) << first;
    const std::string again = katest::capturedStdout([&] { menu.enter(); });
    EXPECT_EQ(again.find("has no"), std::string::npos) << again;
    // The planks and the (empty) background.
    EXPECT_EQ(context.orientation.childCount(), 2);
}

} // namespace
