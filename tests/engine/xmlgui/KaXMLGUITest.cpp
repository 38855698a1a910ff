// The XML GUI loader without drawing: dotted names, the platform filter,
// every modifier after the element it acts on, the maps, clearing, and the
// files it cannot read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "xmlgui/KaButton.h"
#include "xmlgui/KaCheckBox.h"
#include "xmlgui/KaMovement.h"
#include "media/KaMusic.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "xmlgui/KaSoundPlayer.h"
#include "xmlgui/KaSprite.h"
#include "xmlgui/KaSpriteButton.h"
#include "KaTestEnv.h"
#include "xmlgui/KaVideoPlayer.h"
#include "xmlgui/KaXMLGUI.h"
#include "KaXmlGuiTestSupport.h"

namespace {

class KaXMLGUITest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        // Musics and effects play nowhere.
        setenv("ALSOFT_DRIVERS", "null", 1);
        FreshUserTest::SetUp();
    }
    void TearDown() override
    {
        gui.clear();
        KaObject::deletePendingObjects();
        KaSoundManager::deleteInstance();
        FreshUserTest::TearDown();
    }

    // The committed fixture copied to the working folder (or a folder in it).
    static void copyFixture(const std::string& name, const std::string& to)
    {
        katest::writeFile(to, katest::fixture(name));
    }

    bool load(const char* path)
    {
        bool ok = false;
        log = katest::capturedStdout([&] { ok = gui.Load(path); });
        return ok;
    }

    std::string valueOf(const char* name)
    {
        KaString* v = gui.value(name);
        return v ? v->c_str() : "(null)";
    }

    template <class T>
    static T* entry(const KaMap<KaString, T*>& map, const char* name)
    {
        typename KaMap<KaString, T*>::Iterator it = map.find(name);
        return it != map.end() ? it.value() : nullptr;
    }

    KaXMLGUI gui;
    std::string log;
};

const float kRadiansPerDegree = 3.1415927f / 180.0f;

} // namespace

TEST_F(KaXMLGUITest, DottedNamesAndLookups)
{
    copyFixture("names.xml", "names.xml");
    ASSERT_TRUE(load("names.xml"));

    EXPECT_EQ(valueOf("a.b"), "x"); // the first of two
    EXPECT_EQ(valueOf("b"), "(null)");
    EXPECT_EQ(valueOf("top"), "t");
    EXPECT_EQ(valueOf("a..c"), "inside a nameless platform");
    EXPECT_EQ(valueOf("g.h.v"), "joined"); // every "name" in any case is joined
    EXPECT_EQ(valueOf("nameless"), "under a nameless group");
    EXPECT_EQ(valueOf("u.w"), "under an unknown element");
    EXPECT_EQ(valueOf("novalue"), "");
    EXPECT_EQ(gui.values.size(), 11u);

    // Nameless sprites: "a." in group a, the empty name at the top.
    ASSERT_EQ(gui.sprites.size(), 3u);
    KaMap<KaString, KaSprite*>::Iterator it = gui.sprites.begin();
    EXPECT_STREQ(it.key().c_str(), "a.");
    ++it;
    EXPECT_STREQ(it.key().c_str(), "");
    ++it;
    EXPECT_STREQ(it.key().c_str(), "loud"); // tags in any case
    EXPECT_EQ(it.value()->parent(), &gui);

    // A check box takes only the attribute spelled "name".
    ASSERT_EQ(gui.checkBoxes.size(), 2u);
    EXPECT_NE(entry(gui.checkBoxes, "boxes.named"), nullptr);
    EXPECT_NE(entry(gui.checkBoxes, "boxes"), nullptr);
}

TEST_F(KaXMLGUITest, ThePlatformFilter)
{
    copyFixture("names.xml", "names.xml");
    ASSERT_TRUE(load("names.xml"));
    EXPECT_EQ(valueOf("absent"), "no type");
    EXPECT_EQ(valueOf("empty"), "empty type");
    EXPECT_EQ(valueOf("phone"), "for iPhone");
    EXPECT_EQ(valueOf("pc"), "(null)");
    EXPECT_EQ(valueOf("mac"), "(null)");
    // A skipped platform takes its whole subtree with it.
    EXPECT_EQ(valueOf("deep..hidden"), "(null)");
}

TEST_F(KaXMLGUITest, ModifiersActOnTheElementBeforeThem)
{
    copyFixture("modifiers.xml", "gui/modifiers.xml");
    katest::writeFlatPng("picture.png", 4, 2, katest::Rgba{1, 2, 3, 255});
    ASSERT_TRUE(load("gui/modifiers.xml"));
    EXPECT_STREQ(gui.directory.c_str(), "gui");

    KaSprite* s = entry(gui.sprites, "s");
    ASSERT_NE(s, nullptr);
    // The position child, and nothing from the position after the music.
    EXPECT_EQ(s->position(), KaVector3f32(10, 20, 0));
    EXPECT_EQ(s->parent(), &gui);

    KaButton* b = entry(gui.buttons, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->visible);
    EXPECT_FALSE(b->enabled);
    EXPECT_EQ(b->parent(), &gui);
    // A group does not change the current element.
    EXPECT_EQ(b->position(), KaVector3f32(5, 0, 0));
    EXPECT_EQ(b->size(), KaVector3f32(40, 30, 1));
    EXPECT_EQ(b->scale(), KaVector3f32(2, 2, 1));
    EXPECT_FLOAT_EQ(b->rotation(), 45 * kRadiansPerDegree);
    EXPECT_EQ(b->opacity(), 0.5f);

    // "rotate" stores radians: a quarter turn.
    EXPECT_NEAR(entry(gui.sprites, "quarter")->rotation(), 1.5708f, 1e-4f);
    // Only a first attribute named "value" counts.
    EXPECT_EQ(entry(gui.sprites, "firstOnly")->rotation(), 0.0f);

    KaSprite* faded = entry(gui.sprites, "faded");
    // The opacity after the sound effect went nowhere.
    EXPECT_EQ(faded->opacity(), 0.25f);
    EXPECT_EQ(faded->scale(), KaVector3f32(2, 3, 1));
    EXPECT_EQ(faded->size(), KaVector3f32(7, 8, 0));

    KaSpriteButton* sb = entry(gui.spriteButtons, "sb");
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->leftMargin, 10.0f);
    EXPECT_EQ(sb->rightMargin, 10.0f);
    EXPECT_EQ(sb->bottomMargin, 5.0f);
    EXPECT_EQ(sb->topMargin, 5.0f);
    EXPECT_EQ(sb->position(), KaVector3f32(100, 200, 3));
    EXPECT_EQ(sb->button.position(), KaVector3f32(110, 205, 3));
    EXPECT_EQ(sb->upSprite.position(), KaVector3f32(100, 200, 3));
    EXPECT_EQ(sb->scaleCenter(), KaVector3f32(0, 0.25f, 0.5f));
    EXPECT_EQ(sb->button.scaleCenter(), KaVector3f32(0, 0.25f, 0.5f));
    EXPECT_FALSE(sb->button.enabled);
    EXPECT_EQ(sb->upSprite.parent(), &gui);

    KaSpriteButton2* sb2 = entry(gui.spriteButtons2, "sb2");
    ASSERT_NE(sb2, nullptr);
    EXPECT_EQ(sb2->size(), KaVector3f32(100, 50, 0));
    EXPECT_EQ(sb2->button.size(), KaVector3f32(94, 42, 0));

    KaCheckBox* cb = entry(gui.checkBoxes, "cb");
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->mode, KaCheckBox::Radio);
    EXPECT_EQ(cb->leftMargin, 2.0f);
    EXPECT_EQ(cb->bottomMargin, 1.0f);
    EXPECT_EQ(cb->button.position(), KaVector3f32(3, 3, 0));

    // Musics: "repeat" 0 plays once, no attribute loops.
    ASSERT_EQ(gui.musics.size(), 2u);
    EXPECT_FALSE(entry(gui.musics, "m")->isLooping());
    EXPECT_STREQ(entry(gui.musics, "m")->filePath().c_str(), "tune.ogg");
    EXPECT_TRUE(entry(gui.musics, "loop")->isLooping());
    EXPECT_STREQ(entry(gui.musics, "loop")->filePath().c_str(), "loop.ogg");
    EXPECT_NE(entry(gui.sfxs, "fx"), nullptr);
    // Missing files are said at once, whoever opens them later.
    EXPECT_NE(log.find("[KaXMLGUI::Load] music m: no file tune.ogg\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[KaXMLGUI::Load] img none: no image missing.png\n"), std::string::npos);

    // Images: only the one that exists.
    ASSERT_EQ(gui.images.size(), 1u);
    EXPECT_STREQ(gui.images.begin().key().c_str(), "picture");
    EXPECT_EQ(gui.images.begin().value()->width(), 4u);

    EXPECT_EQ(gui.movements2.size(), 1u);
    EXPECT_EQ(gui.movements3.size(), 1u);
    EXPECT_EQ(gui.movements2.begin().value()->target, nullptr);

    KaSoundPlayer* sp = entry(gui.soundPlayers, "sp");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->position(), KaVector3f32(5, 6, 1));
    EXPECT_EQ(sp->playButton.position(), KaVector3f32(5, 6, 1));
}

TEST_F(KaXMLGUITest, AVideoPlayerButtonNeedsAVideoPlayerBeforeIt)
{
    copyFixture("modifiers.xml", "modifiers.xml");
    ASSERT_TRUE(load("modifiers.xml"));
    // The first one came before any player: skipped, with a line.
    EXPECT_NE(log.find("[KaXMLGUI::Load] videoplayerbutton before any kavideoplayer: skipped\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(gui.spriteButtons.size(), 2u);

    KaVideoPlayer* vp = entry(gui.videoPlayers, "vp");
    ASSERT_NE(vp, nullptr);
    EXPECT_FALSE(vp->video.loaded); // the file is missing: reported by the player
    EXPECT_NE(log.find("[KaVideo::Open] Le fichier missing.ogv ne peux etre ouvert.\n"),
              std::string::npos);
    EXPECT_EQ(vp->position(), KaVector3f32(20, 30, 4));
    EXPECT_EQ(vp->parent(), &gui);

    // The second one: no x means 0; just behind its player.
    KaSpriteButton* exit = entry(gui.spriteButtons, "vp.exitButton");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(vp->exitButton, exit);
    EXPECT_EQ(exit->position(), KaVector3f32(0, 6, 3));
    EXPECT_EQ(exit->parent(), nullptr);
}

TEST_F(KaXMLGUITest, ClearEmptiesEveryMapAndQueuesTheWidgets)
{
    copyFixture("modifiers.xml", "modifiers.xml");
    katest::writeFlatPng("picture.png", 4, 2, katest::Rgba{1, 2, 3, 255});
    ASSERT_TRUE(load("modifiers.xml"));
    KaButton* b = entry(gui.buttons, "b");
    ASSERT_TRUE(b->visible);

    gui.clear();
    EXPECT_FALSE(b->visible); // hidden at once, deleted after the frame
    EXPECT_TRUE(KaObject::pendingObjects().find(b));
    EXPECT_EQ(gui.sprites.size() + gui.buttons.size() + gui.spriteButtons.size()
                  + gui.spriteButtons2.size() + gui.checkBoxes.size() + gui.musics.size()
                  + gui.sfxs.size() + gui.values.size() + gui.images.size()
                  + gui.movements2.size() + gui.movements3.size() + gui.videoPlayers.size()
                  + gui.soundPlayers.size(),
              0u);
    KaObject::deletePendingObjects();

    // Loading twice never accumulates.
    copyFixture("names.xml", "names.xml");
    ASSERT_TRUE(load("names.xml"));
    ASSERT_TRUE(load("names.xml"));
    EXPECT_EQ(gui.values.size(), 11u);
    EXPECT_EQ(valueOf("a.b"), "x");
}

TEST_F(KaXMLGUITest, AFileThatCannotBeReadLeavesTheGuiEmpty)
{
    copyFixture("names.xml", "names.xml");
    ASSERT_TRUE(load("names.xml"));
    ASSERT_NE(gui.values.size(), 0u);

    EXPECT_FALSE(load("nowhere.xml"));
    EXPECT_NE(log.find("[KaXMLGUI::Load] file :en/nowhere.xml error : could not open file\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(gui.values.size(), 0u);
    EXPECT_EQ(gui.sprites.size(), 0u);
    EXPECT_EQ(gui.value("a.b"), nullptr);

    copyFixture("malformed.xml", "malformed.xml");
    EXPECT_FALSE(load("malformed.xml"));
    EXPECT_NE(log.find("[KaXMLGUI::Load] file :malformed.xml error : "), std::string::npos) << log;
    EXPECT_NE(log.find(" ligne : "), std::string::npos);
    EXPECT_EQ(gui.values.size(), 0u);
}

TEST_F(KaXMLGUITest, AMissingFileIsLookedForInTheLanguageFolders)
{
    katest::quietly([this] { core->setLanguage("fr"); });
    copyFixture("lang.xml", "menus/fr/lang.xml");
    ASSERT_TRUE(load("menus/lang.xml"));
    EXPECT_EQ(valueOf("where"), "language folder");
    EXPECT_STREQ(gui.directory.c_str(), "menus/fr");

    katest::quietly([this] { core->setLanguage("de"); });
    copyFixture("lang.xml", "menus/en/other.xml");
    ASSERT_TRUE(load("menus/other.xml"));
    EXPECT_STREQ(gui.directory.c_str(), "menus/en");

    // A file beside the GUI needs no folder at all: no "/" in front.
    copyFixture("lang.xml", "en/top.xml");
    ASSERT_TRUE(load("top.xml"));
    EXPECT_STREQ(gui.directory.c_str(), "en");
}

TEST_F(KaXMLGUITest, MistakesInTheDataAreLoggedAndReadAsZero)
{
    copyFixture("broken.xml", "broken.xml");
    ASSERT_TRUE(load("broken.xml"));
    EXPECT_EQ(valueOf("after"), "still read");

    KaButton* b = entry(gui.buttons, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->visible);
    EXPECT_EQ(b->position(), KaVector3f32(12, 0, 0));
    EXPECT_EQ(entry(gui.sprites, "s")->scaleCenter(), KaVector3f32(0.25f, 0.5f, 0.5f));
    EXPECT_EQ(entry(gui.movements2, "m")->duration, 0.0);

    for (const char* line : {"[KaXMLGUI] visible: \"yes\" is not a number\n",
                             "[KaXMLGUI] x: \"12px\" is not a number\n",
                             "[KaXMLGUI] y: \"abc\" is not a number\n",
                             "[KaXMLGUI] y: \"wide\" is not a number\n",
                             "[KaXMLGUI] Duration: \"soon\" is not a number\n",
                             "[KaXMLGUI::Load] unknown element <mystery> ignored\n",
                             "[KaXMLGUI::Load] unknown element <Mystery2> ignored\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    // The root and what elements read themselves are not strangers.
    EXPECT_EQ(log.find("<gui>"), std::string::npos) << log;
    EXPECT_EQ(log.find("<Whatever>"), std::string::npos) << log;
    EXPECT_EQ(log.find("<scaleCenter>"), std::string::npos) << log;

    // A file without mistakes says nothing of the kind.
    copyFixture("names.xml", "names.xml");
    ASSERT_TRUE(load("names.xml"));
    EXPECT_EQ(log.find("is not a number"), std::string::npos) << log;
    EXPECT_NE(log.find("unknown element <unknown> ignored"), std::string::npos) << log;
    EXPECT_EQ(log.find("<platform>"), std::string::npos) << log;
}
