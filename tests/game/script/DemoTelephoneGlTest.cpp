// The telephone played on the demo as a player plays it: from the hall
// through the low door on its left to the side room, a click on the wall
// telephone opens it over the room, its markers hidden. The doctor's line
// is busy: six tones and the list back, the script never told. The keeper
// rings one to four times, picks up and the script hears the call; the
// conversation plays through the dialog presenter while the keeper's clip
// talks in "perso", the list disabled, and when no line is left the clip
// stops and its background goes. The aunt answers at once. "quit" closes
// the telephone, the script hears it and the markers come back. The saved
// game keeps the people called, in call order. The first opening gives
// the goal as an objective; once the keeper and the aunt have talked, a
// line says everyone was called, with points, the objective done.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "DemoObjectClick.h"
#include "DemoScriptFixture.h"
#include "KaTestText.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleTelephone.h"

namespace {

class DemoTelephoneGlTest : public katest::DemoScriptTest
{
protected:
    static PuzzleTelephone& telephone() { return warp().puzzle<PuzzleTelephone>(); }

    // Through the hall's low left door into the side room.
    bool enterPhoneRoom()
    {
        return walkInto("PhoneRoom", false);
    }
    // A click on the wall telephone, the view turned to it first.
    bool openTelephone()
    {
        return katest::clickWarpObject(*game, "phone", {0.0f, 20.0f, -20.0f}, {0.0f, -10.0f, 10.0f}) &&
               game->until([&] { return telephone().visible() && telephone().contacts.size() == 4; });
    }
    // The contact's line clicked where the player sees it.
    bool call(const char* key)
    {
        Correspondant* contact = telephone().findCorrespondantByKey(key);
        return contact && contact->button.isEnabled() && game->click(&contact->button);
    }
    bool listEnabled()
    {
        KaButtonLayout* quit = telephone().gui.buttonLayout("quit");
        for (unsigned int i = 0; i < telephone().contacts.size(); ++i)
            if (!telephone().contacts[i]->button.isEnabled())
                return false;
        return quit && quit->isEnabled();
    }
    KaSpriteLayout& perso() { return *telephone().gui.spriteLayout("perso"); }
    bool persoRunning() { return !perso().surface->frameAnimation.timer.stopped; }
    bool shows(const char* name)
    {
        KaILayout* layout = telephone().gui.layout(name);
        return layout && layout->visible();
    }
    size_t logCount(const std::string& text)
    {
        const std::string log = game->log();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

TEST_F(DemoTelephoneGlTest, BusyRingingAndAtOnceCallsPlayTheirTonesConversationsAndTheSaveKeepsThem)
{
    ASSERT_TRUE(enterPhoneRoom());
    const uint32_t score = warp().score;
    ASSERT_TRUE(openTelephone());
    EXPECT_FALSE(markerSeen("3D\\Hall"));
    EXPECT_TRUE(game->shows("CadreList"));
    EXPECT_EQ(objectives(), "objective.phone\n");
    // Three people and a blank line, which is not drawn.
    EXPECT_EQ(telephone().contacts[3]->key, KaString("fake0"));
    EXPECT_EQ(telephone().contacts[3]->parent(), nullptr);

    // Busy: six tones, the list back, no call for the script.
    ASSERT_TRUE(call("phone.doctor"));
    EXPECT_FALSE(listEnabled());
    // What the tones say shows under the person's frame while they sound.
    EXPECT_TRUE(game->shows("callText"));
    EXPECT_EQ(katest::plainText(telephone().gui.textLayout("callText")->text().c_str()), "(The line is busy.)");
    std::vector<int> counts;
    ASSERT_TRUE(game->until([&] {
        if (counts.empty() || counts.back() != telephone().ringCount)
            counts.push_back(telephone().ringCount);
        return listEnabled();
    }, 20000000));
    EXPECT_EQ(counts, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(game->shows("callText"));
    EXPECT_EQ(logCount("[PuzzleTelephone] call phone.doctor, call kind 1\n"), 1u);
    EXPECT_EQ(logCount("[PhoneRoom] call "), 0u);

    // The keeper: one to four rings, the pick-up, then the call.
    ASSERT_TRUE(call("phone.keeper"));
    const int rings = telephone().ringCount;
    EXPECT_GE(rings, 1);
    EXPECT_LE(rings, 4);
    ASSERT_TRUE(game->until([&] { return logCount("[PhoneRoom] call phone.keeper 0") == 1; }, 20000000));
    EXPECT_FALSE(listEnabled());
    // The conversation: the keeper's clip talks in "perso" over its
    // background, the list disabled all along.
    ASSERT_TRUE(game->until([&] { return persoRunning() && shows("perso") && shows("fondPerso"); }, 5000000));
    // The line's box covers no way out.
    ASSERT_TRUE(game->run(400000));
    const katest::ScreenRect box =
        katest::screenRect(dynamic_cast<KaLayout*>(warp().dialog.gui.layout("dialog")));
    ASSERT_FALSE(box.empty());
    const katest::ScreenRect quit = katest::screenRect(telephone().gui.buttonLayout("quit"));
    EXPECT_FALSE(box.overlaps(quit)) << quit << " under " << box;
    EXPECT_EQ(perso().surface->frameAnimation.frameCount, 64u);
    bool disabledThroughout = true;
    bool talked = false;
    ASSERT_TRUE(game->until([&] {
        disabledThroughout = disabledThroughout && (listEnabled() == false || !persoRunning());
        talked = talked || perso().surface->frameAnimation.firstFrame == 31u;
        return logCount("[PhoneRoom] line phone.keeper.2 over") == 1;
    }, 30000000));
    EXPECT_TRUE(talked);
    EXPECT_TRUE(disabledThroughout);
    // No line left: the clip stops, its background goes; the list is back.
    ASSERT_TRUE(game->until([&] { return !persoRunning() && !shows("fondPerso") && listEnabled(); }, 5000000));
    // The person goes with it: no face stays on screen, stopped.
    EXPECT_FALSE(perso().worldVisible());
    EXPECT_EQ(telephone().findCorrespondantByKey("phone.keeper")->displayText.find("150"), true);

    // The aunt answers at once.
    ASSERT_TRUE(call("phone.aunt"));
    EXPECT_EQ(logCount("[PhoneRoom] call phone.aunt 3"), 1u);
    // Her line starts inside the answer: the list stays off until it ends.
    bool auntDisabledThroughout = true;
    ASSERT_TRUE(game->until([&] {
        if (logCount("[PhoneRoom] line phone.aunt.1 over") == 1)
            return true;
        auntDisabledThroughout = auntDisabledThroughout && !listEnabled();
        return false;
    }, 30000000));
    EXPECT_TRUE(auntDisabledThroughout);
    // Both who answer have talked: it is said, the objective is done.
    hearLine("Everyone who could answer has been called. The doctor's line stays busy.");
    EXPECT_EQ(objectives(), "-objective.phone\n");
    EXPECT_EQ(warp().score, score + 10);
    ASSERT_TRUE(game->until([&] { return listEnabled(); }, 5000000));
    // Called again, nobody says it twice.
    ASSERT_TRUE(call("phone.aunt"));
    ASSERT_TRUE(game->until([&] { return logCount("[PhoneRoom] line phone.aunt.1 over") == 2; }, 30000000));
    ASSERT_TRUE(game->until([&] { return listEnabled(); }, 5000000));
    EXPECT_EQ(logCount("[PhoneRoom] everyone called"), 1u);

    // "quit": the script hears it, the markers come back.
    ASSERT_TRUE(game->click(telephone().gui.buttonLayout("quit")));
    ASSERT_TRUE(game->until([&] { return !telephone().visible(); }));
    EXPECT_TRUE(global("telephoneLeft"));
    EXPECT_TRUE(markerSeen("3D\\Hall"));

    warp().saveAs("0.xml");
    EXPECT_NE(game->saveFile("Profile1/0.xml")
                  .find("<Telephone>\n    <Called value=\"phone.doctor:phone.keeper:phone.aunt:\" />\n</Telephone>"),
              std::string::npos)
        << game->saveFile("Profile1/0.xml");
}

// What to do stands under the list's frame, readable, with nothing over it.
TEST_F(DemoTelephoneGlTest, ALineUnderTheListSaysToClickANameClearOfTheFrameAndQuit)
{
    ASSERT_TRUE(enterPhoneRoom());
    ASSERT_TRUE(openTelephone());
    ASSERT_TRUE(game->step());
    KaLayout* howto = dynamic_cast<KaLayout*>(telephone().gui.layout("howto"));
    ASSERT_NE(howto, nullptr);
    EXPECT_TRUE(howto->worldVisible());
    EXPECT_EQ(katest::plainText(telephone().gui.textLayout("howto")->text().c_str()), "Click a name to call.");
    const katest::ScreenRect text = katest::textRect(howto);
    ASSERT_FALSE(text.empty());
    EXPECT_GE(text.bottom - text.top, 12.0f);
    // The frame's picture ends at three quarters of the screen's height.
    const katest::ScreenRect screen = katest::screenRect(dynamic_cast<KaLayout*>(telephone().gui.layout("telephoneBack")));
    EXPECT_GT(text.top, screen.top + 0.75f * (screen.bottom - screen.top)) << text;
    EXPECT_TRUE(screen.contains(text)) << text;
    EXPECT_FALSE(text.overlaps(katest::screenRect(telephone().gui.buttonLayout("quit"))));
    EXPECT_TRUE(katest::drawnOver(howto, text).empty());
}

} // namespace
