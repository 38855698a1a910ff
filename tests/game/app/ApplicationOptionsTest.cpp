// The options file of a profile and the active-profile record: what is
// read from them (missing keys, repeated keys, values out of range, broken
// files) and exactly what is written.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "ApplicationTest.h"
#include "core/KaCore.h"
#include "media/KaSoundManager.h"
#include "platform/KaPlatformWindow.h"
#include "ui/KaMainWindow.h"
#include "ui/KaScreen.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

// The whole file is compared with this text, so the order, the spacing and the six decimals of the
// volumes all count. A debug key that is not set shows up as a commented sample line;
// ActivityTracking, when not set, leaves no line at all.
const char* const kFreshOptions =
    "<?xml version=\"1.0\" ?>\n"
    "<GameVersion major=\"1\" minor=\"0\" />\n"
    "<!-- <DebugResolution x=\"1024\" y=\"768\"/> -->\n"
    "<!-- <DebugFullScreen value=\"0\"/> -->\n"
    "<Difficulty value=\"1\" />\n"
    "<Subtitles value=\"1\" />\n"
    "<DragMouse value=\"0\" />\n"
    "<ContextualCursor value=\"0\" />\n"
    "<PermanentHelp value=\"1\" />\n"
    "<InverseLook value=\"0\" />\n"
    "<compassLook value=\"0\" />\n"
    "<SFXVolume value=\"1.000000\" />\n"
    "<MusicVolume value=\"1.000000\" />\n"
    "<DialogVolume value=\"1.000000\" />\n"
    "<VideoVolume value=\"1.000000\" />\n"
    "<!--<DebugLanguage value=\"en\"/> (example values: en, fr, it, es, de, ru, pl ...) -->\n"
    "<!--<DebugPlatform value=\"iPad\"/> (example values: iPad, iPhone, PC, MacOSX ...) -->\n"
    "<!--<DebugPart value=\"Part1\"/> (example values: Part1, Part2, Part3, Full ...) -->\n";

// Puts the declaration in front, the same first line that the game writes. A test that needs bytes
// read without a declared encoding builds its text without this helper.
std::string xml(const std::string& body)
{
    return "<?xml version=\"1.0\" ?>\n" + body;
}

class ApplicationOptionsTest : public katest::ApplicationTest
{
protected:
    // Profile p's options file, then a read of it as the active profile's.
    std::string readProfile(int profile, const std::string& text)
    {
        // The file must be in place before the read below. It replaces the one that an earlier
        // case left in the same folder, so a loop can reuse one profile.
        folders.writeSave("Profile" + std::to_string(profile) + "/options.xml", text);
        // The index chooses the ProfileN folder in which the bare name "options.xml" is then
        // looked up.
        app->setCurrentProfileIndex(profile);
        // Just the read is captured, so a log line found in the result was printed by readOptions
        // itself and not by the change of index.
        return capturedStdout([this] { app->readOptions("options.xml"); });
    }

    // The write goes to the active profile, while the argument merely names the folder to read
    // back. The two must agree: pass the index last made active, or the text comes from another
    // profile's file.
    std::string written(int profile)
    {
        quietly([this] { app->writeOptions("options.xml"); });
        return folders.readSave("Profile" + std::to_string(profile) + "/options.xml");
    }

    // Asks the sound manager and not the options, so a volume test shows that the value has
    // reached the channel.
    float volume(const char* channel) { return KaSoundManager::instance()->channelVolume(channel); }
};

TEST_F(ApplicationOptionsTest, FreshProfileHasTheDefaultsAndWritesEveryComment)
{
    readProfile(0, "");
    // This test writes no options file for profile 3, so what follows are the values that hold
    // without one.
    app->setCurrentProfileIndex(3);
    quietly([this] { app->readOptions("options.xml"); });
    const GameOptions& o = app->options();
    EXPECT_TRUE(o.markers);
    EXPECT_TRUE(o.difficulty);
    EXPECT_TRUE(o.subtitles);
    EXPECT_TRUE(o.musicSwitch);
    // One check for four flags: it fails if any of them is on, but does not tell which.
    EXPECT_FALSE(o.contextualCursor || o.inverseLook || o.compassLook || o.dragMouse);
    KaMainWindow* window = KaMainWindow::instance();
    EXPECT_TRUE(window->isFullscreen());
    const KaVector2s32 desktop = KaMainWindow::desktopSize();
    EXPECT_EQ(window->size().x, float(desktop.x));
    EXPECT_EQ(window->size().y, float(desktop.y));
    // Writing creates the file for a profile that had none, with each default spelled out.
    EXPECT_EQ(written(3), kFreshOptions);
}

TEST_F(ApplicationOptionsTest, FlagsAreSetByValuesAboveZero)
{
    struct Case
    {
        const char* element;
        bool expected;
    };
    // A value that is missing or is no number counts as zero, so the flag goes off. Element names
    // are case-sensitive: "subtitles" matches nothing and the default, true, stands. The case
    // before it leaves the flag off, so that last one also shows that each read starts again from
    // the defaults.
    const Case cases[] = {{"<Subtitles value=\"2\"/>", true},   {"<Subtitles value=\"1\"/>", true},
                          {"<Subtitles value=\"0\"/>", false},  {"<Subtitles value=\"-1\"/>", false},
                          {"<Subtitles/>", false},              {"<Subtitles value=\"yes\"/>", false},
                          {"<Subtitles value=\"\"/>", false},   {"<subtitles value=\"0\"/>", true}};
    for (const Case& c : cases) {
        readProfile(1, xml(c.element));
        EXPECT_EQ(app->options().subtitles, c.expected) << c.element;
    }
    // Each value here is the opposite of its default, so a key that was skipped would show.
    // PermanentHelp is the element behind the markers flag.
    readProfile(1, xml("<Difficulty value=\"0\"/><DragMouse value=\"1\"/><ContextualCursor value=\"1\"/>"
                       "<PermanentHelp value=\"0\"/><InverseLook value=\"1\"/><compassLook value=\"1\"/>"));
    const GameOptions& o = app->options();
    EXPECT_FALSE(o.difficulty);
    EXPECT_FALSE(o.markers);
    EXPECT_TRUE(o.dragMouse && o.contextualCursor && o.inverseLook && o.compassLook);
}

TEST_F(ApplicationOptionsTest, VolumesTakeTheLastValueWithinZeroToOne)
{
    struct Case
    {
        const char* value;
        float expected;
    };
    // Values are clamped, not refused: 5 and inf become 1, -1 and -inf become 0. Text that is no
    // number gives 0, and so does nan, which a plain pair of comparisons would let through.
    // Exponents are read, so 1e-3 is 0.001.
    const Case cases[] = {{"0.25", 0.25f}, {"5", 1.0f},   {"-1", 0.0f},     {"abc", 0.0f}, {"nan", 0.0f},
                          {"inf", 1.0f},   {"-inf", 0.0f}, {"1e-3", 0.001f}, {"", 0.0f}};
    for (const Case& c : cases) {
        readProfile(0, xml(std::string("<MusicVolume value=\"") + c.value + "\"/>"));
        EXPECT_FLOAT_EQ(volume("music"), c.expected) << c.value;
    }
    // SFXVolume comes twice with other elements in between: 0.2 first, then 0.6, and the later one
    // holds.
    readProfile(0, xml("<SFXVolume value=\"0.2\"/><DialogVolume value=\"0.3\"/>"
                       "<VideoVolume value=\"0.4\"/><SFXVolume value=\"0.6\"/>"));
    EXPECT_FLOAT_EQ(volume("sfx"), 0.6f);
    EXPECT_FLOAT_EQ(volume("dialog"), 0.3f);
    EXPECT_FLOAT_EQ(volume("video"), 0.4f);
    // The values in force are written, so the repeated SFXVolume comes back as the single value
    // 0.6.
    const std::string text = written(0);
    EXPECT_NE(text.find("<SFXVolume value=\"0.600000\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("<VideoVolume value=\"0.400000\" />"), std::string::npos) << text;
}

TEST_F(ApplicationOptionsTest, DebugResolutionSizesTheWindowAndIsWrittenBack)
{
    const KaVector2s32 desktop = KaMainWindow::desktopSize();
    // What the display offers bounds each side.
    int largestWidth = 0;
    int largestHeight = 0;
    // The expected sizes depend on the machine, so they are asked for here instead of being fixed.
    // Without an answer the cases below mean nothing, hence the assertion that ends the test.
    ASSERT_TRUE(kaPlatformLargestDisplaySize(largestWidth, largestHeight));
    ASSERT_GE(largestWidth, desktop.x);
    ASSERT_GE(largestHeight, desktop.y);
    // The last case asks for 16384 and expects a log line saying that this is too much. On a
    // display that offered as much, that line would not come, so the test stops here first.
    ASSERT_LT(largestWidth, 16384);
    struct Case
    {
        const char* element;
        int width;
        int height;
        const char* logged;
    };
    // Each side is settled by itself. A side that is missing, negative or no number takes the
    // desktop's; one that is too large takes the display's largest. For x=-5 and y=100000 that
    // gives desktop.x by largestHeight, and the expected log text runs across both messages, so x
    // must be reported directly before y.
    const Case cases[] = {
        {"<DebugResolution x=\"800\"/>", 800, desktop.y, ""},
        {"<DebugResolution x=\"800\" y=\"600\"/>", 800, 600, ""},
        {"<DebugResolution y=\"480\"/>", desktop.x, 480, ""},
        {"<DebugResolution x=\"-5\" y=\"100000\"/>", desktop.x, largestHeight,
         "DebugResolution x=-5 ignored\n[Application::readOptions] DebugResolution y=100000 is more than the display "
         "offers: "},
        {"<DebugResolution x=\"wide\"/>", desktop.x, desktop.y, ""},
        {"<DebugResolution x=\"16384\" y=\"16384\"/>", largestWidth, largestHeight,
         "[Application::readOptions] DebugResolution x=16384 is more than the display offers: "},
    };
    KaMainWindow* window = KaMainWindow::instance();
    for (const Case& c : cases) {
        // The size does not carry over from case to case: after 800 by 600, the case with y=480
        // alone goes back to desktop.x and does not keep 800.
        const std::string log = readProfile(2, xml(c.element));
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(window->size().x, float(c.width)) << c.element;
        EXPECT_EQ(window->size().y, float(c.height)) << c.element;
        // The element's presence is enough to set this, even with x="wide". DebugFullScreen
        // differs: it needs a number.
        EXPECT_TRUE(app->options().debugResolutionSet);
        // What is written is the size in force, not the text that was read: y=100000 comes back as
        // largestHeight.
        const std::string expected = "<DebugResolution x=\"" + std::to_string(c.width) + "\" y=\"" +
                                     std::to_string(c.height) + "\" />";
        const std::string text = written(2);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        // The real element replaces its commented sample. The space after the comment's opening is
        // part of the searched text, as in kFreshOptions.
        EXPECT_EQ(text.find("<!-- <DebugResolution"), std::string::npos) << text;
    }
    // The screen object must follow the window's width; this looks at the state after the last
    // case.
    EXPECT_EQ(KaScreen::instance()->size.x, window->size().x);
}

TEST_F(ApplicationOptionsTest, DebugFullScreenNeedsANumber)
{
    KaMainWindow* window = KaMainWindow::instance();
    readProfile(0, xml("<DebugFullScreen/>"));
    EXPECT_TRUE(window->isFullscreen());
    // Without a number the element counts as absent: the window stays fullscreen by default, and
    // the file keeps the commented sample.
    EXPECT_FALSE(app->options().debugFullScreenSet);
    EXPECT_NE(written(0).find("<!-- <DebugFullScreen value=\"0\"/> -->"), std::string::npos);

    readProfile(0, xml("<DebugFullScreen value=\"0\"/>"));
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_NE(written(0).find("<DebugFullScreen value=\"0\" />"), std::string::npos);

    // Any number above zero means fullscreen. The value is written back as 1, so the 3 is not
    // preserved.
    readProfile(0, xml("<DebugFullScreen value=\"3\"/>"));
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_NE(written(0).find("<DebugFullScreen value=\"1\" />"), std::string::npos);
}

TEST_F(ApplicationOptionsTest, DebugKeysSetTheTagsAndStayWithTheirProfile)
{
    KaCore* core = KaCore::instance();
    readProfile(1, xml("<DebugLanguage value=\"de\"/><DebugPlatform value=\"iPad\"/>"
                       "<DebugPart value=\"Part2\"/>"));
    EXPECT_EQ(core->language(), "de");
    EXPECT_EQ(core->getTag("platform"), "iPad");
    EXPECT_EQ(core->getTag("part"), "Part2");
    const std::string one = written(1);
    // Unlike the resolution, the language keeps its commented sample, directly after the real
    // element. The searched text spans the line break to pin down that order.
    EXPECT_NE(one.find("<DebugLanguage value=\"de\" />\n<!--<DebugLanguage"), std::string::npos) << one;
    EXPECT_NE(one.find("<DebugPlatform value=\"iPad\" />"), std::string::npos) << one;
    EXPECT_NE(one.find("<DebugPart value=\"Part2\" />"), std::string::npos) << one;

    // Another profile without the keys: the tags keep their values, but
    // the keys do not travel into that profile's file.
    readProfile(4, xml("<Subtitles value=\"1\"/>"));
    EXPECT_EQ(app->debugLanguage(), "");
    EXPECT_EQ(app->debugPlatform(), "");
    EXPECT_EQ(app->debugPart(), "");
    EXPECT_EQ(core->getTag("platform"), "iPad");
    // The whole text is compared, so a debug key carried over from profile 1 would show, whichever
    // it was.
    EXPECT_EQ(written(4), kFreshOptions);
}

TEST_F(ApplicationOptionsTest, ActivityTrackingRecordsIntoAFolderNamedByThePart)
{
    KaCore* core = KaCore::instance();
    struct Case
    {
        const char* element;
        const char* folder;
        bool recording;
        const char* writtenPath;
    };
    // The folder is the path with the part's tag, "Full", added, or the part alone when there is
    // no usable path. An absolute path and one that climbs with ".." are dropped, yet tracking
    // still starts; "a/b" may nest. A value of 0 keeps the path without recording.
    const Case cases[] = {
        {"<ActivityTracking value=\"1\" path=\"tracks\"/>", "tracks/Full", true, "tracks"},
        {"<ActivityTracking value=\"0\" path=\"tracks\"/>", "tracks/Full", false, "tracks"},
        {"<ActivityTracking value=\"1\"/>", "Full", true, ""},
        {"<ActivityTracking value=\"1\" path=\"\"/>", "Full", true, ""},
        {"<ActivityTracking value=\"1\" path=\"/etc\"/>", "Full", true, ""},
        {"<ActivityTracking value=\"1\" path=\"a/../../b\"/>", "Full", true, ""},
        {"<ActivityTracking value=\"1\" path=\"a/b\"/>", "a/b/Full", true, "a/b"}};
    for (const Case& c : cases) {
        readProfile(0, xml(c.element));
        EXPECT_TRUE(app->options().activityTrackingSet) << c.element;
        EXPECT_EQ(core->activityPath, c.folder) << c.element;
        EXPECT_EQ(core->activityRecording, c.recording) << c.element;
        // The path is written without the part. Were "tracks/Full" written, the next read would
        // add the part again and give "tracks/Full/Full".
        const std::string expected = std::string("<ActivityTracking value=\"") + (c.recording ? "1" : "0") +
                                     "\" path=\"" + c.writtenPath + "\" />";
        EXPECT_NE(written(0).find(expected), std::string::npos) << c.element;
        // Recording is a state of the shared KaCore, not of the profile, so it is switched off
        // before the next case reads its file.
        core->setActivityRecording(false);
    }
    // Without a value the element counts as not set, whereas a missing path alone does not prevent
    // it.
    readProfile(0, xml("<ActivityTracking/>"));
    EXPECT_FALSE(app->options().activityTrackingSet);
}

TEST_F(ApplicationOptionsTest, TextsThatAreNotUtf8AreIgnoredSoThatWhatIsWrittenReadsBack)
{
    // Without a declaration a file is read byte by byte; the file written
    // back declares itself and is read as UTF-8.
    KaCore* core = KaCore::instance();
    struct Case
    {
        const char* element;
        // The log line, or null when the text is taken.
        const char* log;
    };
    // The refused texts are a four-byte lead followed by a plain character, a two-byte lead at the
    // end, a three-byte sequence cut after two bytes, and a continuation byte on its own. The
    // accepted one has sequences of two, three and four bytes. The slash after \xF0 also ends the
    // escape: a "b" directly behind it would be taken as another hex digit.
    const Case cases[] = {
        {"<DebugLanguage value=\"\xF0/b\"/>", "DebugLanguage is not UTF-8: ignored"},
        {"<DebugPlatform value=\"a\xC3\"/>", "DebugPlatform is not UTF-8: ignored"},
        {"<DebugPart value=\"\xF0/b\"/>", "DebugPart is not UTF-8: ignored"},
        {"<DebugPart value=\"\xE2\x82\"/>", "DebugPart is not UTF-8: ignored"},
        {"<DebugPart value=\"\x80\"/>", "DebugPart is not UTF-8: ignored"},
        {"<ActivityTracking value=\"0\" path=\"\xF0/b\"/>", "ActivityTracking path \xF0/b refused"},
        {"<DebugPart value=\"Teil\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"/>", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Puts the tag back to a known value, so that the accepted case can pass only if this very
        // read sets it.
        core->setTag("part", "Full");
        // The xml() helper is left out on purpose, as its declaration would change how the bytes
        // are read. InverseLook stands in front to show that one refused text does not cost the
        // rest of the file.
        const std::string log = readProfile(0, std::string("<InverseLook value=\"1\"/>") + c.element);
        if (c.log)
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        else
            EXPECT_EQ(core->getTag("part"), "Teil\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
        EXPECT_TRUE(app->options().inverseLook);
        written(0);
        // The round trip: had a broken byte been written, this read would fail and fall back to
        // the defaults, where inverseLook is false.
        quietly([this] { app->readOptions("options.xml"); });
        EXPECT_TRUE(app->options().inverseLook);
        core->setActivityRecording(false);
    }
}

TEST_F(ApplicationOptionsTest, BrokenOrOversizedFilesGiveTheDefaults)
{
    // The text breaks off inside a tag. The zero in front of the break must not be applied: a file
    // that fails to parse counts for nothing, so subtitles stay on.
    std::string log = readProfile(0, "<Subtitles value=\"0\"><Difficulty");
    EXPECT_TRUE(app->options().subtitles);
    EXPECT_NE(log.find("[KaBackup::load] file :"), std::string::npos) << log;
    EXPECT_NE(log.find("ligne : "), std::string::npos) << log;

    std::string big = xml("<Subtitles value=\"0\"/>");
    // The content is well formed, and the padding alone equals the limit, so the total is above
    // it. Size is thus the sole reason for refusing the file.
    big.append(size_t(Application::kMaxProfileFileSize), ' ');
    log = readProfile(0, big);
    EXPECT_TRUE(app->options().subtitles);
    EXPECT_NE(log.find("is too large"), std::string::npos) << log;

    // Deep nesting stays within the size bound.
    std::string deep;
    // This makes 20000 open tags in 60000 bytes, none of them closed. The read must come back from
    // such depth and give the defaults.
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    readProfile(0, deep);
    EXPECT_TRUE(app->options().subtitles);
}

TEST_F(ApplicationOptionsTest, NoActiveProfileWritesNothing)
{
    // With no profile the index is -1. The write must neither build a folder name from that number
    // nor fall back to the save folder itself, where options.xml is the active-profile record.
    app->clearActiveProfile();
    EXPECT_EQ(app->currentProfileIndex(), -1);
    quietly([this] { app->writeOptions("options.xml"); });
    EXPECT_FALSE(folders.hasSave("Profile-1/options.xml"));
    EXPECT_FALSE(folders.hasSave("options.xml"));
}

TEST_F(ApplicationOptionsTest, ActiveProfileOutsideZeroToFourMeansNone)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // A null text means that no file is written. The valid indices are 0 to 4; anything outside
    // them is not clamped but means no profile, and so does a text that breaks off.
    const Case cases[] = {{nullptr, -1},
                          {"<ActiveProfile value=\"3\"/>", 3},
                          {"<ActiveProfile value=\"0\"/>", 0},
                          {"<ActiveProfile value=\"4\"/>", 4},
                          {"<ActiveProfile value=\"5\"/>", -1},
                          {"<ActiveProfile value=\"9\"/>", -1},
                          {"<ActiveProfile value=\"-2\"/>", -1},
                          {"<ActiveProfile value=\"two\"/>", -1},
                          {"<ActiveProfile/>", -1},
                          {"<Other value=\"1\"/>", -1},
                          {"<ActiveProfile value=\"1\"", -1}};
    for (const Case& c : cases) {
        // Clears the record of the case before, so that the case without a file really has none.
        std::filesystem::remove(folders.saveFolder() + "/options.xml");
        if (c.text)
            folders.writeSave("options.xml", c.text);
        // Starts from 2, a valid index that no case expects, so a read that left the index alone
        // would be noticed.
        app->setCurrentProfileIndex(2);
        quietly([this] { app->readActiveProfile("options.xml"); });
        EXPECT_EQ(app->currentProfileIndex(), c.expected) << (c.text ? c.text : "no file");
    }
}

TEST_F(ApplicationOptionsTest, NumbersAreWholeOrLoggedAndTakenAsMissing)
{
    const KaVector2s32 desktop = KaMainWindow::desktopSize();
    int largestWidth = 0;
    int largestHeight = 0;
    ASSERT_TRUE(kaPlatformLargestDisplaySize(largestWidth, largestHeight));
    struct Case
    {
        const char* value;
        bool number;
        int read; // the number, when it is one
    };
    // A number must fill the whole value, apart from spaces around it: "3abc" is not read as 3,
    // but " 3 " is. Digits too large for an int still count as a number and are held at INT_MAX.
    const Case cases[] = {
        {"3abc", false, 0}, {"99999999999", true, INT_MAX}, {"-", false, 0}, {"", false, 0}, {" 3 ", true, 3}};
    KaMainWindow* window = KaMainWindow::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string value = std::string("value=\"") + c.value + "\"";
        std::string log = readProfile(1, xml("<Subtitles " + value + "/><DebugFullScreen " + value +
                                             "/><DebugResolution x=\"" + c.value + "\"/>"));
        // Both numbers among the cases are above zero, so the flag is on exactly when the value is
        // a number.
        EXPECT_EQ(app->options().subtitles, c.number);
        EXPECT_EQ(app->options().debugFullScreenSet, c.number);
        // Three outcomes: no number gives the desktop's width, 3 gives a window 3 wide, and
        // INT_MAX is cut to the largest width.
        EXPECT_EQ(window->size().x, float(!c.number ? desktop.x : std::min(c.read, largestWidth)));
        // Each element must log its own line. The comparison works both ways, so a number that was
        // logged as none fails too.
        for (const char* line : {"Subtitles value", "DebugFullScreen value", "DebugResolution x"})
            EXPECT_EQ(log.find(std::string(line) + " \"" + c.value + "\" is no number") != std::string::npos,
                      !c.number)
                << log;

        // Same file name, other file: this one lies in the save folder itself and holds the
        // active-profile record, not a profile's options.
        folders.writeSave("options.xml", xml("<ActiveProfile " + value + "/>"));
        log = capturedStdout([this] { app->readActiveProfile("options.xml"); });
        // INT_MAX is a number but no valid index, so it gives -1 without the log line that the
        // next check looks for.
        EXPECT_EQ(app->currentProfileIndex(), c.read == 3 ? 3 : -1);
        EXPECT_EQ(log.find("is no number: none is active") != std::string::npos, !c.number) << log;
    }
}

TEST_F(ApplicationOptionsTest, ActiveProfileIsWrittenWhateverItIs)
{
    // The -1 for no profile is written like any other index, and a later read takes it as none
    // again.
    for (int index : {2, -1}) {
        app->setCurrentProfileIndex(index);
        quietly([this] { app->writeActiveProfile("options.xml"); });
        EXPECT_EQ(folders.readSave("options.xml"),
                  xml("<ActiveProfile value=\"" + std::to_string(index) + "\" />\n"));
    }
}

TEST_F(ApplicationOptionsTest, ConstructionReadsTheActiveProfileAndItsOptions)
{
    // Both files must exist before make(), since the application reads them while it is being
    // built: first the record, then the options of the profile it names.
    folders.writeSave("options.xml", xml("<ActiveProfile value=\"1\"/>"));
    folders.writeSave("Profile1/options.xml", xml("<InverseLook value=\"1\"/><DialogVolume value=\"0.5\"/>"));
    make();
    EXPECT_EQ(app->currentProfileIndex(), 1);
    EXPECT_TRUE(app->options().inverseLook);
    EXPECT_FLOAT_EQ(volume("dialog"), 0.5f);
}

// A leftover is known by its name: something in front of ".xml.", then exactly six letters or
// digits. Three or seven characters, a dash or a dot among the six, another extension, or nothing
// in front of ".xml" all keep a file in place.
TEST_F(ApplicationOptionsTest, OpeningAProfileRemovesTheTemporaryFilesOfItsCutShortSaves)
{
    // What a kill between a save's temporary file and its rename leaves.
    // The last three are saves a script names.
    const char* const removed[] = {"save.xml.a1B2c3",          "trophies.xml.Zz9Yy8",   "options.xml.000000",
                                   "prologue_save.xml.abcdef", "best_score.xml.ABCDEF", "0.xml.qwerty",
                                   "29.xml.aaaaaa",            "prologue_best_score.xml.q1w2e3",
                                   "mysave.xml.abcdef",        "30.xml.aaaaaa",         "x.xml.Q0q0Q0"};
    // The saves themselves, and whatever else is not one of the game's own
    // temporary files.
    const char* const kept[] = {"save.xml",        "trophies.xml",    "save.xml.abc",     "save.xml.abcdefg",
                                "save.xml.abc-de", "save.xml.ab.cde", "notes.txt.abcdef", "mysave.xml",
                                "mysave.abcdef",   ".xml.abcdef",     "save.xml.",        "save.xmlabcdefg"};
    for (const char* name : removed)
        folders.writeSave(std::string("Profile1/") + name, "<Partial");
    // Each kept file holds its own name, so reading it back shows that it was neither removed nor
    // overwritten by another.
    for (const char* name : kept)
        folders.writeSave(std::string("Profile1/") + name, std::string("<Kept name=\"") + name + "\" />");
    // A folder of that name, and another profile's leftovers.
    std::filesystem::create_directories(folders.saveFolder() + "/Profile1/save.xml.folder");
    folders.writeSave("Profile2/save.xml.a1B2c3", "<Partial");

    // The removal happens within readOptions, whose output this is, and the profile's own options
    // are still read afterwards.
    const std::string log = readProfile(1, xml("<Subtitles value=\"0\"/>"));
    for (const char* name : removed) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(folders.hasSave(std::string("Profile1/") + name));
        EXPECT_NE(log.find("[Profile] " + folders.saveFolder() + "/Profile1/" + name +
                           " removed: a save cut short left it\n"),
                  std::string::npos)
            << log;
    }
    for (const char* name : kept) {
        SCOPED_TRACE(name);
        EXPECT_EQ(folders.readSave(std::string("Profile1/") + name), std::string("<Kept name=\"") + name + "\" />");
    }
    // "folder" has six letters, so the name fits the pattern; it is spared for being a directory.
    EXPECT_TRUE(std::filesystem::is_directory(folders.saveFolder() + "/Profile1/save.xml.folder"));
    EXPECT_TRUE(folders.hasSave("Profile2/save.xml.a1B2c3"));
    EXPECT_FALSE(app->options().subtitles);

    // Opening the other profile tidies its own folder; the application's
    // start-up opens the active one the same way.
    readProfile(2, "");
    EXPECT_FALSE(folders.hasSave("Profile2/save.xml.a1B2c3"));
    folders.writeSave("Profile1/save.xml.b2C3d4", "<Partial");
    // The record must name profile 1, or make() would not open that folder and the leftover would
    // stay.
    folders.writeSave("options.xml", xml("<ActiveProfile value=\"1\"/>"));
    make();
    EXPECT_FALSE(folders.hasSave("Profile1/save.xml.b2C3d4"));
    EXPECT_TRUE(folders.hasSave("Profile1/save.xml"));
}

// The rule is narrower here than in a profile's folder: of the temporary names, those of
// options.xml alone are removed. The file save.xml.a1B2c3 would go from Profile1 but stays in the
// save folder.
TEST_F(ApplicationOptionsTest, StartingRemovesTheTemporaryFilesOfACutShortActiveProfileRecord)
{
    folders.writeSave("options.xml", xml("<ActiveProfile value=\"1\"/>"));
    for (const char* name : {"options.xml.a1B2c3", "options.xml.ZZZZZZ"})
        folders.writeSave(name, "<Act");
    // The save folder holds no other file the game writes.
    const char* const kept[] = {"save.xml.a1B2c3", "options.xml.abc", "options.xml.abcdefg", "logs.txt.abcdef"};
    for (const char* name : kept)
        folders.writeSave(name, name);
    std::filesystem::create_directories(folders.saveFolder() + "/options.xml.folder");

    const std::string log = capturedStdout([this] { app->readActiveProfile("options.xml"); });
    // Tidying up must not disturb the record itself, which has the same name up to the suffix.
    EXPECT_EQ(app->currentProfileIndex(), 1);
    for (const char* name : {"options.xml.a1B2c3", "options.xml.ZZZZZZ"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(folders.hasSave(name));
        EXPECT_NE(log.find("[Profile] " + folders.saveFolder() + "/" + name + " removed: a save cut short left it\n"),
                  std::string::npos)
            << log;
    }
    for (const char* name : kept)
        EXPECT_EQ(folders.readSave(name), name);
    EXPECT_TRUE(std::filesystem::is_directory(folders.saveFolder() + "/options.xml.folder"));

    // The application's start-up reads the record the same way.
    folders.writeSave("options.xml.b2C3d4", "<Act");
    // The record written at the start of the test is still there, so this start has both a valid
    // record and a fresh leftover beside it.
    make();
    EXPECT_FALSE(folders.hasSave("options.xml.b2C3d4"));
    EXPECT_TRUE(folders.hasSave("options.xml"));
}

} // namespace
