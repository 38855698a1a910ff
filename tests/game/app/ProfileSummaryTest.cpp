// What the profile page shows of a profile, from the profile's own files:
// its trophies, the score of its save plus its prologue best, its best
// score plus its prologue best, put into the page's template.
#include <string>
#include <gtest/gtest.h>

#include "ApplicationTest.h"
#include "menus/ProfileMenu.h"

namespace {

using katest::quietly;

class ProfileSummaryTest : public katest::ApplicationTest
{
protected:
    ProfileSummary summary(int profile)
    {
        ProfileSummary s;
        quietly([&] { s = app->profileSummary(profile); });
        return s;
    }
};

TEST_F(ProfileSummaryTest, TheTemplateGetsTheProfilesFiles)
{
    folders.writeSave("Profile2/save.xml", "<?xml version=\"1.0\" ?>\n<Score value=\"120\" />\n");
    folders.writeSave("Profile2/prologue_best_score.xml", "<BestScore value=\"40\" />\n");
    folders.writeSave("Profile2/best_score.xml", "<BestScore value=\"200\" />\n");
    folders.writeSave("Profile2/trophies.xml", "<TrophiesBrowser><GameVersion major=\"1\" minor=\"0\" />"
                                               "<Trophy name=\"a\" /><Trophy name=\"b\" /><!-- won -->"
                                               "<Trophy name=\"c\" /></TrophiesBrowser>\n");
    const ProfileSummary two = summary(2);
    EXPECT_EQ(two.trophies, 3);
    EXPECT_EQ(two.score, 120);
    EXPECT_EQ(two.bestScore, 200);
    EXPECT_EQ(two.prologueBestScore, 40);
    EXPECT_STREQ(ProfileMenu::profileText("$(Trophies) $(CurrentScore) $(BestScore)", two).c_str(), "3 160 240");
    EXPECT_STREQ(ProfileMenu::profileText("$(Trophies)/$(Trophies)", two).c_str(), "3/3");

    // A profile with the prologue best alone, and one without any file.
    folders.writeSave("Profile3/prologue_best_score.xml", "<BestScore value=\"15\" />\n");
    EXPECT_STREQ(ProfileMenu::profileText("$(Trophies) $(CurrentScore) $(BestScore)", summary(3)).c_str(),
                 "0 15 15");
    EXPECT_STREQ(ProfileMenu::profileText("$(Trophies) $(CurrentScore) $(BestScore)", summary(0)).c_str(),
                 "0 0 0");
}

} // namespace
