/*
 * Plays subtitle tracks against a clock that the tests move by hand and compares each emitted
 * text, with its frame time, to an exact list. A test writes a small file into its working folder,
 * load() picks the parser by extension and fills the track's lines, and start() emits a first
 * empty text. After that, texts are shown and hidden from within clock frames, so the recorder
 * must be told the time before each frame runs. Line times are in microseconds, the unit of the
 * clock, and can be compared with frame times directly.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "KaDrivenClock.h"
#include "media/KaSubtitles.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSubtitles.h"
#include "KaTestSupport.h"

namespace {

// What a track emitted, with the frame time it was emitted at.
struct Recorder
{
    // Listens from construction to destruction, so the track must outlive the recorder; declare
    // the track first.
    explicit Recorder(KaSubtitles& track) : m_track(track)
    {
        m_track.onTextChanged.add(this, &Recorder::onText);
    }
    // Detaching lets one track be recorded several times in turn, as play() does with a new
    // recorder for each run.
    ~Recorder() { m_track.onTextChanged.remove(this, &Recorder::onText); }

    bool onText(KaString text)
    {
        events.emplace_back(now, std::string(text.c_str()));
        return false;
    }

    // Stays -1 until a test sets it, which marks what was emitted before the first timed frame.
    int64_t now = -1;
    std::vector<std::pair<int64_t, std::string>> events;

private:
    KaSubtitles& m_track;
};

typedef std::vector<std::pair<int64_t, std::string>> Events;

class KaSubtitlesTest : public katest::FreshUserTest
{
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = work + "/" + name;
        katest::writeFile(path, text);
        return path;
    }

    // Starts the track at time 0 and runs frames every 'step' microseconds
    // up to 'end', recording each emission with its frame time.
    Events play(KaSubtitles& track, int64_t end, int64_t step = 1000)
    {
        katest::DrivenClock clock;
        Recorder recorder(track);
        clock.frame(0);
        recorder.now = 0;
        track.start();
        // The loop starts at 0 again because a track counts from its first frame after start().
        // Were the first frame here at 'step', each line would come that much late.
        for (int64_t t = 0; t <= end; t += step) {
            recorder.now = t;
            clock.frame(t);
        }
        return recorder.events;
    }
};

} // namespace

TEST_F(KaSubtitlesTest, AnEmptyTrackHidesOnceAndStops)
{
    KaSubtitles track;
    // A new track starts out due to hide, which is why the first emission of each run is an empty
    // text.
    EXPECT_TRUE(track.hideNext);
    EXPECT_EQ(track.nextLine, 0);
    EXPECT_EQ(track.timeToNextLine(), 0.0);
    const Events events = play(track, 100000);
    // 101 frames run, from 0 to 100000, yet nothing follows the emission at time 0.
    EXPECT_EQ(events, (Events{{0, ""}}));
    EXPECT_TRUE(track.timer.stopped);
}

TEST_F(KaSubtitlesTest, LinesAreShownAtTheirStartAndHiddenAtTheirEnd)
{
    const std::string path = write("intro.srt", katest::subtitles::twoBlocksSrt);
    KaSubtitles track;
    track.load(path.c_str());
    ASSERT_EQ(track.lines.size(), 2u);
    track.textFormat = "<i>%s</i>";

    katest::DrivenClock clock;
    Recorder recorder(track);
    clock.frame(0);
    recorder.now = 0;
    track.start();
    // This comes from start() itself; no frame has run since.
    EXPECT_EQ(recorder.events, (Events{{0, ""}}));
    EXPECT_EQ(track.timeToNextLine(), 1000000.0);
    // The timer counts from its first update after the start.
    clock.frame(0);

    struct Check { int64_t time; size_t events; double toNext; };
    // Lines run from 1 to 3 and from 5 to 6 seconds. timeToNextLine() gives the gap between lines,
    // not the time left: still 1000000 at 999000, then 5 - 3 = 2 seconds both while the first line
    // shows and after it, and 0 on the last line although its hiding is a second away.
    const Check checks[] = {
        {999000, 1, 1000000.0},
        {1000000, 2, 2000000.0},  // shown: the gap after it
        {2999000, 2, 2000000.0},
        {3000000, 3, 2000000.0},  // hidden: the gap before the next
        {5000000, 4, 0.0},        // the last line: nothing follows
        {6000000, 5, 0.0},
        {9000000, 5, 0.0},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.time);
        recorder.now = c.time;
        clock.frame(c.time);
        EXPECT_EQ(recorder.events.size(), c.events);
        EXPECT_EQ(track.timeToNextLine(), c.toNext);
    }
    // Each row of a block ends in "<br/>", and the format wraps the joined block once, not each
    // row.
    EXPECT_EQ(recorder.events, (Events{{0, ""},
                                       {1000000, "<i>Hello<br/>World<br/></i>"},
                                       {3000000, ""},
                                       {5000000, "<i>Again<br/></i>"},
                                       {6000000, ""}}));
    // The track stops its own timer after the last line is hidden; nothing here calls stop().
    EXPECT_TRUE(track.timer.stopped);
}

TEST_F(KaSubtitlesTest, TimesCountFromTheFirstFrameAfterTheStart)
{
    const std::string path = write("late.srt", "1\n00:00:00,500 --> 00:00:01,000\nA\n");
    KaSubtitles track;
    track.load(path.c_str());
    track.textFormat = "%s";
    katest::DrivenClock clock;
    Recorder recorder(track);
    clock.frame(0);
    track.start();
    // The first frame after the start comes 40 ms later.
    for (int64_t t = 40000; t <= 2000000; t += 20000) {
        recorder.now = t;
        clock.frame(t);
    }
    // The frame at 40000 is the origin: 40000 + 500000 = 540000 to show and 40000 + 1000000 =
    // 1040000 to hide, both exactly on a 20 ms frame. The first event has -1 because no time was
    // set before start().
    EXPECT_EQ(recorder.events, (Events{{-1, ""}, {540000, "A<br/>"}, {1040000, ""}}));
}

TEST_F(KaSubtitlesTest, OverlappingLinesAndStopping)
{
    // The second line starts before the first ends: it is shown at the
    // first update after the first is hidden.
    const std::string path = write("overlap.srt", katest::subtitles::overlappingSrt);
    KaSubtitles track;
    track.load(path.c_str());
    track.textFormat = "%s";
    const Events events = play(track, 3000000, 100000);
    // One update makes one change at most: A is hidden at 2000000, and B, already due, waits for
    // the next frame 100000 later. B still ends at its own time, 2500000.
    EXPECT_EQ(events, (Events{{0, ""}, {1000000, "A<br/>"}, {2000000, ""}, {2100000, "B<br/>"},
                              {2500000, ""}}));
    track.stop();
    EXPECT_TRUE(track.timer.stopped);
    // A second clock begins at 0 again and passes the time of each line, so a track that was still
    // running would emit something.
    katest::DrivenClock clock;
    Recorder recorder(track);
    for (int64_t t = 0; t < 6000000; t += 500000)
        clock.frame(t);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(KaSubtitlesTest, SrtBlocksWithBlankLinesCrlfAndMissingMilliseconds)
{
    const std::string path = write("blocks.srt", katest::subtitles::untidySrt);
    KaSubtitles track;
    const std::string log = katest::capturedStdout([&] { track.load(path.c_str()); });
    // The faulty line is reported, but reading goes on: the blocks checked below are still kept.
    EXPECT_EQ(log, "KaSubtitles::parseSrt: srt error on file " + path + " on line 23\n");
    EXPECT_EQ(track.extension, "srt");
    EXPECT_EQ(track.name, "blocks");
    EXPECT_EQ(std::string(track.filePath.c_str()), path);

    struct Line { int index; double start; double end; const char* text; };
    // Lines stay in file order and are not sorted by time: 62.5 seconds comes before 10. The index
    // counts that order from 0. A block without an arrow ends when it starts, and a last row
    // without a line end still gets its "<br/>".
    const Line expected[] = {
        {0, 1250000.0, 2000000.0, "One line<br/>"},
        {1, 62500000.0, 64000000.0, "First<br/>Second<br/>"},
        {2, 10000000.0, 11000000.0, "No milliseconds<br/>"},
        {3, 3600000000.0, 3601001000.0, "An hour in<br/>"},
        {4, 7000000.0, 7000000.0, "No arrow<br/>"},
        {5, 9000000.0, 9500000.0, "Last, without a line end<br/>"},
    };
    // An ASSERT, because the loop below indexes six lines and would read past the end of a shorter
    // list.
    ASSERT_EQ(track.lines.size(), 6u);
    for (unsigned i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track.lines[i].index, expected[i].index);
        // Exact comparison of doubles works here because the times are whole microseconds, which a
        // double holds without rounding at this size.
        EXPECT_EQ(track.lines[i].startTime, expected[i].start);
        EXPECT_EQ(track.lines[i].endTime, expected[i].end);
        EXPECT_EQ(std::string(track.lines[i].text.c_str()), expected[i].text);
    }
}

TEST_F(KaSubtitlesTest, ABlockWithoutTextAtTheVeryEndIsDropped)
{
    KaSubtitles track;
    // The second block has its number and times, but the file ends before any text.
    track.load(write("tail.srt", "1\n00:00:01,000 --> 00:00:02,000\nKept\n\n"
                                 "2\n00:00:03,000 --> 00:00:04,000")
                   .c_str());
    ASSERT_EQ(track.lines.size(), 1u);
    EXPECT_EQ(std::string(track.lines[0].text.c_str()), "Kept<br/>");

    // A number alone at the end is no block either.
    track.load(write("number.srt", "1\n00:00:01,000 --> 00:00:02,000\nKept\n\n\n7").c_str());
    // One line and not two: load() drops the lines of the earlier file first.
    EXPECT_EQ(track.lines.size(), 1u);
    // An empty file.
    track.load(write("empty.srt", "").c_str());
    EXPECT_EQ(track.lines.size(), 0u);
}

TEST_F(KaSubtitlesTest, ALargeBlockKeepsEveryLineByteForByte)
{
    // 100,000 lines of one letter, then a block whose line holds a NUL.
    std::string srt = "1\n00:00:01,000 --> 00:00:02,000\n";
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        const char letter = char('a' + i % 26);
        // Line ends alternate between LF and CRLF; both must give the same "<br/>" with no stray
        // carriage return in the text.
        srt += std::string(1, letter) + (i % 2 ? "\r\n" : "\n");
        text += std::string(1, letter) + "<br/>";
    }
    srt += "\n2\n00:00:03,000 --> 00:00:04,000\n";
    // The explicit length keeps the NUL and what follows it; built from the pointer alone, the
    // string would end after "x".
    srt += std::string("x\0y\n", 4);

    KaSubtitles track;
    track.load(write("large.srt", srt).c_str());
    ASSERT_EQ(track.lines.size(), 2u);
    const KaString& first = track.lines[0].text;
    const KaString& second = track.lines[1].text;
    // Compared inside EXPECT_TRUE so that a failure doesn't print both texts of 600000 characters.
    // length() is used because c_str() alone would be cut at a NUL.
    EXPECT_TRUE(std::string(first.c_str(), first.length()) == text);
    EXPECT_EQ(std::string(second.c_str(), second.length()), std::string("x\0y<br/>", 8));
    EXPECT_EQ(track.lines[1].startTime, 3000000.0);
    // The lines take the room they need, no more; another reading adds to
    // them.
    EXPECT_EQ(track.lines.capacity(), 2u);
    // Unlike load(), parseSrt() keeps the existing lines and appends the same file again. The
    // growth can move the elements, so don't use the references 'first' and 'second' after this
    // call.
    track.parseSrt();
    ASSERT_EQ(track.lines.size(), 4u);
    EXPECT_EQ(track.lines.capacity(), 4u);
    EXPECT_TRUE(std::string(track.lines[2].text.c_str(), track.lines[2].text.length()) == text);
}

TEST_F(KaSubtitlesTest, XmlSetsAreChosenByName)
{
    const std::string path = write("intro.xml", katest::subtitles::setsXml);

    KaSubtitles track;
    // Without a second argument the set is chosen by the file's own name, here "intro".
    std::string log = katest::capturedStdout([&] { track.load(path.c_str()); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(track.name, "intro");
    EXPECT_EQ(track.extension, "xml");
    struct Line { double start; double end; const char* text; };
    // An end of 0.0 means that the file gives none, and a line with empty text is kept as a line.
    const Line intro[] = {{2000000.0, 4000000.0, "Welcome"},
                          {5000000.0, 0.0, "No end"},
                          {6000000.0, 7000000.0, ""},
                          {9000000.0, 10000000.0, "From a set of another tag"}};
    ASSERT_EQ(track.lines.size(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track.lines[i].startTime, intro[i].start);
        EXPECT_EQ(track.lines[i].endTime, intro[i].end);
        EXPECT_EQ(std::string(track.lines[i].text.c_str()), intro[i].text);
    }

    // Named after the video: the other set. Times past 2,147 seconds fit.
    track.load(path.c_str(), "Videos/outro.ogv");
    EXPECT_EQ(track.name, "outro");
    ASSERT_EQ(track.lines.size(), 1u);
    // 2148000000 microseconds is just above 2147483647, the largest signed 32-bit value, so a time
    // held in such an integer would fail here.
    EXPECT_EQ(track.lines[0].startTime, 2148000000.0);
    EXPECT_EQ(track.lines[0].endTime, 4000000000.0);
    EXPECT_EQ(std::string(track.lines[0].text.c_str()), "Late");

    // No set of that name.
    track.load(path.c_str(), "credits.ogv");
    EXPECT_EQ(track.lines.size(), 0u);
}

TEST_F(KaSubtitlesTest, BrokenOrForeignFilesLeaveTheTrackEmpty)
{
    KaSubtitles track;
    // Lines are loaded first so that the zero below proves they were cleared.
    track.load(write("good.srt", "1\n00:00:01,000 --> 00:00:02,000\nA\n").c_str());
    ASSERT_EQ(track.lines.size(), 1u);

    // An XML file that does not parse: logged with its place.
    const std::string broken = write("broken.xml", "<KINEMATIC_SUBTITLES_SET>\n  <open>\n");
    std::string log = katest::capturedStdout([&] { track.load(broken.c_str()); });
    EXPECT_EQ(track.lines.size(), 0u);
    EXPECT_NE(log.find("file :" + broken + " error : "), std::string::npos) << log;
    EXPECT_NE(log.find(" ligne : "), std::string::npos) << log;

    // No set element at all.
    track.load(write("other.xml", "<ROOT><KINEMATIC_SUBTITLES name=\"other\"/></ROOT>").c_str());
    // The name matches the file, but a KINEMATIC_SUBTITLES element outside a set doesn't count.
    EXPECT_EQ(track.lines.size(), 0u);

    // Extensions are the three characters after the first dot.
    track.load(write("intro.fr.srt", "1\n00:00:01,000 --> 00:00:02,000\nA\n").c_str());
    // The name ends at the first dot, and the three characters after it are "fr.". No parser takes
    // that extension, so the valid content is never read.
    EXPECT_EQ(track.extension, "fr.");
    EXPECT_EQ(track.name, "intro");
    EXPECT_EQ(track.lines.size(), 0u);
    track.load(write("notes.txt", "1\n00:00:01,000 --> 00:00:02,000\nA\n").c_str());
    EXPECT_EQ(track.extension, "txt");
    EXPECT_EQ(track.lines.size(), 0u);

    // A file that is not there changes nothing but the lines.
    track.load(write("kept.srt", "1\n00:00:01,000 --> 00:00:02,000\nA\n").c_str());
    track.load((work + "/missing.srt").c_str());
    EXPECT_EQ(track.lines.size(), 0u);
    // After a failed load the path and name still describe the previous file although its lines
    // are gone.
    EXPECT_EQ(std::string(track.filePath.c_str()), work + "/kept.srt");
    EXPECT_EQ(track.name, "kept");

    // Binary junk named .srt: some lines or none, never a crash.
    std::string junk;
    // 7919 is odd, so the bytes run through all 256 values, NUL and line ends included, before
    // repeating, and are the same on each run.
    for (int i = 0; i < 4000; ++i)
        junk.push_back(char((i * 7919) % 256));
    katest::quietly([&] { track.load(write("junk.srt", junk).c_str()); });
    const Events events = play(track, 200000, 50000);
    EXPECT_FALSE(events.empty());
}

TEST_F(KaSubtitlesTest, TheFormatOnlyReplacesItsPercentS)
{
    KaSubtitles track;
    struct Case { const char* format; const char* text; const char* shown; };
    // The format is scanned from left to right and the first "%s" takes the text. In "%%s" the
    // pair "%%" is used up first and gives "%", leaving a plain "s", so the text isn't shown. A
    // lone "%" at the end stays as it is.
    const Case cases[] = {
        {"%s", "Hello", "Hello"},
        {"<font size=\"20\">%s</font>", "Hi", "<font size=\"20\">Hi</font>"},
        // Nothing else is a directive: no argument is ever read for them.
        // "%%" is a percent sign, as in a printf format.
        {"%d%% %s %n %x", "50", "%d% 50 %n %x"},
        {"100%% of %s", "it", "100% of it"},
        {"%%s", "x", "%s"},
        {"%s and %s", "one", "one and %s"},
        {"no directive", "lost", "no directive"},
        {"", "empty format", ""},
        {"100%", "x", "100%"},
        // The text is never a format either.
        {"[%s]", "%s %n %p", "[%s %n %p]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        track.textFormat = c.format;
        EXPECT_EQ(std::string(track.formatText(c.text).c_str()), c.shown);
    }

    // As shown by a running track.
    track.load(write("fmt.srt", "1\n00:00:00,010 --> 00:00:00,020\n%n%s\n").c_str());
    track.textFormat = "%d: %s";
    const Events events = play(track, 30000);
    ASSERT_EQ(events.size(), 3u);
    // Event 0 is the empty text of the start and event 2 the hiding. The "%n%s" from the file
    // arrives unchanged, as does the "%d" of the format.
    EXPECT_EQ(events[1].second, "%d: %n%s<br/>");
}
