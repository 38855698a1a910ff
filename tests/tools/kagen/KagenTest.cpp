// kagen run as the build runs it, on descriptions written here and on the
// sample folder; what it wrote is read back with the engine's readers.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"
#include "codec/KaImage.h"
#include "codec/KaImagesSequence.h"
#include "codec/KaTheora.h"
#include "codec/KaTheoraWithAlpha.h"
#include "core/KaPackage.h"
#include "katools/PngWriter.h"
#include "media/KaSound.h"

namespace fs = std::filesystem;

namespace {

// Small source folders are written, kagen turns them into output folders in a child process, and
// the results are decoded and compared with numbers worked out from the descriptions. The fixture
// supplies the two folders: generate writes the files and demands exit code 0 with an empty
// stderr, while run hands both back for the tests that expect a failure. Pixels, samples and
// package entries are read through the helpers at the top. Lossy formats are compared within
// tolerances, PNG pixels exactly. Two tests also read the sample folder made by the build, which
// must exist before they start.
typedef std::vector<uint8_t> Bytes;
// Path relative to the source folder, then the file's text; generate and the table of mistakes
// both take their input in this form.
typedef std::map<std::string, std::string> Files;

// What one run left behind: its exit code, and what it wrote to stderr. The code stays -1 when the
// command did not end by a normal exit.
struct Outcome
{
    int code = -1;
    std::string err;
};

// Single quotes make the shell take spaces and other special characters literally, so the text
// must hold no single quote of its own. An empty text becomes '', which still counts as an
// argument; the command line test relies on that.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// A file that cannot be read gives an empty vector, as readFile gives an empty string for it.
Bytes bytesOf(const std::string& path)
{
    const std::string text = katest::readFile(path);
    return Bytes(text.begin(), text.end());
}

// Every file under the folder, by relative path.
std::map<std::string, Bytes> tree(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    // The folder must exist, or the iterator throws. The keys use forward slashes, so they compare
    // directly between two folders, whatever their roots are.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().lexically_relative(folder).generic_string()] = bytesOf(e.path().string());
    return files;
}

// A pixel counted from the top-left corner (the engine keeps the bottom row
// first).
KaColor at(const KaImage& image, int x, int y)
{
    // Row y from the top is row height - 1 - y in the engine: in a picture 48 high, row 5 is read
    // from row 42. The cast keeps the subtraction signed.
    return image.getPixel(KaVector2s32(x, int(image.height()) - 1 - y));
}

// The tolerance is inclusive, and 0 demands equality. Colour bytes are widened to int on the way
// in, so the difference can go below zero before abs.
bool near(int a, int b, int tolerance)
{
    return std::abs(a - b) <= tolerance;
}

// The defaults are what a failed open leaves, so a test must check opened before it trusts the
// rest. For a file decoded to its end, samples holds one entry per frame, whatever the number of
// channels.
struct Sound
{
    bool opened = false;
    uint32_t channels = 0, rate = 0, frames = 0;
    // The first channel.
    std::vector<int16_t> samples;
};

// Decodes the whole file with the engine's own reader, its output kept out of the test's. The
// decoder belongs to this function once open succeeds; the samples are copied before it is
// deleted, so the result holds no pointer into it.
Sound decodeSound(const std::string& path)
{
    Sound s;
    katest::quietly([&] {
        KaISound* decoder = nullptr;
        if (!KaSound::open(path.c_str(), decoder))
            return;
        s.opened = true;
        s.channels = decoder->channels();
        s.rate = decoder->sampleRate();
        s.frames = decoder->sampleCount();
        uint32_t size = 0;
        const unsigned char* all = decoder->readAll(size);
        // The bytes are 16-bit little-endian samples with the channels interleaved: in stereo i
        // moves by 4 and takes bytes 0-1, 4-5 and so on. Bytes 0xFF 0xFF make 65535, which becomes
        // -1 as int16_t. Without the test of channels a count of 0 would give a step of 0 and an
        // endless loop; i + 1 < size leaves out an odd last byte.
        for (uint32_t i = 0; s.channels && i + 1 < size; i += 2 * s.channels)
            s.samples.push_back(int16_t(all[i] | (all[i + 1] << 8)));
        delete decoder;
    });
    return s;
}

// Sign changes between samples beyond a small threshold, per second: twice
// the frequency of a tone.
double crossingRate(const std::vector<int16_t>& samples, size_t from, size_t to, uint32_t rate)
{
    // side remembers the last sample that was clearly positive or negative, 0 until there is one.
    int side = 0, crossings = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        // Samples from -200 to 200 belong to neither side and leave side as it was, so coding
        // noise around zero adds no crossings: 300, 50, -300 counts one, 300, 50, 300 counts none.
        const int now = samples[i] > 200 ? 1 : samples[i] < -200 ? -1 : 0;
        if (now != 0 && side != 0 && now != side)
            ++crossings;
        if (now != 0)
            side = now;
    }
    // The range must not be empty and should lie within the samples, since the division uses its
    // full length. One crossing in 882 samples at 44100 Hz counts as 50 a second; a 440 Hz tone
    // comes to about 880.
    return crossings * double(rate) / double(to - from);
}

// Root mean square, a measure of loudness. Unlike crossingRate it does not stop at the end of the
// samples, so callers check the length first; an empty range would divide by zero. The sum is a
// double because squares of 16-bit samples soon outgrow an int.
double rms(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// What kagen makes of the sample folder.
const char* const g_sampleFiles[] = {
    "GUI/ok.png",          "GUI/cursor.png",          "Fonts/DejaVuSans.ttf",
    "3D/Faces/front.png",  "3D/Faces/back.jpg",       "3D/Faces/lamp0.png",
    "3D/Faces/lamp1.png",  "3D/Room.xml",             "3D/Room/background.wpa",
    "3D/Room/lamp.wpa",    "Sounds/click.ogg",        "Sounds/loop.ogg",
    "Sounds/beep.wav",     "Sounds/Dialogs/hello.ogg", "Sounds/Dialogs/silence1s.ogg",
    "Videos/ball.ogv",     "Videos/ball.alpha.ogv",   "Texts/readme.txt",
    "Packages/notes.txt",  "Packages/sample.pak"};

class KagenTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        // The base comes first because root, on which both paths build, is its member. The output
        // folder is not created here: that is left to kagen.
        katest::FreshUserTest::SetUp();
        source = root + "/src";
        output = root + "/out";
        fs::create_directories(source);
    }

    Outcome run(const std::string& from, const std::string& to)
    {
        // The file lies beside the source and output folders, not in them, so kagen does not take
        // it for input and tree does not count it as output. Each run overwrites it.
        const std::string err = root + "/stderr.txt";
        const std::string command =
            quoted(KAGEN_PROGRAM) + " " + quoted(from) + " " + quoted(to) + " >/dev/null 2>" + quoted(err);
        const int status = std::system(command.c_str());
        Outcome r;
        // std::system returns a wait status, not the exit code, so the code has to be unpacked. -1
        // cannot be mistaken for an exit code, which lies between 0 and 255.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = katest::readFile(err);
        return r;
    }

    // Writes the files under the source folder and runs kagen on it; the
    // run must succeed.
    void generate(const Files& files)
    {
        // Files are added to what the source folder already holds, so a test may put binary files
        // there beforehand. The assertions below leave just this function, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        for (const auto& f : files)
            katest::writeFile(source + "/" + f.first, f.second);
        const Outcome r = run(source, output);
        ASSERT_EQ(r.code, 0) << r.err;
        // A run that succeeds but prints a warning fails the test too.
        ASSERT_EQ(r.err, "");
    }

    // Path of an output file, given relative to the output folder; whether it exists is left to
    // the caller.
    std::string out(const std::string& relative) const { return output + "/" + relative; }

    std::string source, output;
};

// ------------------------------------------------------------ pictures

TEST_F(KagenTest, PicturesHoldTheirShapesWhereDescribed)
{
    // One description file holds several statements, indented lines adding to the one above. The
    // frames are numbered from 0, and move shifts the drawing by that much per frame, so frame 0
    // shows it where it was described.
    ASSERT_NO_FATAL_FAILURE(generate({{"p.gen",
                                       "picture shapes.png 64 48\n"
                                       "  rect 4 4 10 8 255 0 0\n"
                                       "  circle 40 20 6 0 255 0\n"
                                       "  frame 20 30 20 10 2 0 0 255 128\n"
                                       "  arrow 50 30 16 255 255 255\n"
                                       "  line 2 44 30 16 3 255 255 0\n"
                                       "picture flat.png 8 8 color 10 20 30\n"
                                       "picture photo.jpg 32 32 color 0 0 255 quality 95\n"
                                       "  rect 8 8 16 16 255 255 0\n"
                                       "picture fade.png 4 65\n"
                                       "  gradient 0 0 0 255 255 255\n"
                                       "frames a/f%02d.png 3 16 8\n"
                                       "  move 4 0\n"
                                       "  rect 0 0 4 8 255 255 255\n"
                                       "frames b.anim/%04d.png 3 4 4 color 9 9 9 rate 12\n"
                                       "frames c/%d.png 2 4 4\n"
                                       "  move 2 0\n"
                                       "  rect 0 0 4 4 255 255 255\n"}}));
    // Coordinates count from the top-left corner. The tolerance covers red, green and blue; alpha
    // is compared exactly.
    struct Pixel
    {
        const char* file;
        int x, y;
        int r, g, b, a;
        int tolerance;
    };
    // The points sit at edges worked out from the description. The rectangle at 4, 4 of 10 by 8
    // ends at pixel 13, 11. The line from 2, 44 to 30, 16 passes through the centre of pixel 16,
    // 29, since 16.5 + 29.5 = 46; pixel 20, 30 lies about 3.5 pixels off it, beyond half its width
    // of 3. Row 32 of the 65 in fade.png is 255 * 32 / 64 = 127.5, rounded to 128. By frame 2 the
    // bar has moved 8 pixels and covers columns 8 to 11. Tolerance 8 allows for JPEG loss.
    const Pixel pixels[] = {
        {"shapes.png", 5, 5, 255, 0, 0, 255, 0},       // inside the rectangle
        {"shapes.png", 13, 11, 255, 0, 0, 255, 0},     // its last pixel
        {"shapes.png", 14, 11, 0, 0, 0, 0, 0},         // just beyond: transparent
        {"shapes.png", 40, 20, 0, 255, 0, 255, 0},     // the disc's centre
        {"shapes.png", 40, 27, 0, 0, 0, 0, 0},         // beyond its radius
        {"shapes.png", 20, 30, 0, 0, 255, 128, 0},     // the outline, half opaque
        {"shapes.png", 30, 35, 0, 0, 0, 0, 0},         // inside the outline
        {"shapes.png", 51, 34, 255, 255, 255, 255, 0}, // the pointer's body
        {"shapes.png", 49, 29, 0, 0, 0, 0, 0},         // above and left of its tip
        {"shapes.png", 16, 29, 255, 255, 0, 255, 0},   // on the line, half way
        {"shapes.png", 20, 30, 0, 0, 255, 128, 0},     // beside it, untouched
        {"shapes.png", 8, 32, 0, 0, 0, 0, 0},          // off the line
        {"flat.png", 3, 3, 10, 20, 30, 255, 0},
        {"photo.jpg", 16, 16, 255, 255, 0, 255, 8},
        {"photo.jpg", 2, 2, 0, 0, 255, 255, 8},
        {"fade.png", 0, 0, 0, 0, 0, 255, 0},
        {"fade.png", 0, 32, 128, 128, 128, 255, 0},
        {"fade.png", 0, 64, 255, 255, 255, 255, 0},
        {"a/f00.png", 1, 4, 255, 255, 255, 255, 0},
        {"a/f02.png", 1, 4, 0, 0, 0, 0, 0}, // moved away by frame 2
        {"a/f02.png", 9, 4, 255, 255, 255, 255, 0},
        // With a rate, the first picture carries it in its name.
        {"b.anim/0000-12.png", 1, 1, 9, 9, 9, 255, 0},
        {"b.anim/0002.png", 1, 1, 9, 9, 9, 255, 0},
    };
    for (const Pixel& p : pixels) {
        // Names the file and the point in a failure, as the assertions below print just the value
        // found.
        SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        KaImage image;
        ASSERT_TRUE(image.load(out(p.file).c_str()));
        const KaColor c = at(image, p.x, p.y);
        EXPECT_TRUE(near(c.r, p.r, p.tolerance)) << int(c.r);
        EXPECT_TRUE(near(c.g, p.g, p.tolerance)) << int(c.g);
        EXPECT_TRUE(near(c.b, p.b, p.tolerance)) << int(c.b);
        EXPECT_EQ(c.a, p.a);
    }
    // The engine plays such a folder at that rate.
    KaImagesSequence sequence;
    ASSERT_TRUE(sequence.load(KaPath(out("b.anim").c_str())));
    EXPECT_EQ(sequence.frameCount(), 3);
    EXPECT_EQ(sequence.frameRate(), 12.0f);
    // A picture with transparent pixels keeps its alpha; an opaque one does
    // without. A series has one format: its opaque first picture keeps the
    // alpha of the second.
    const std::pair<const char*, int> formats[] = {
        {"shapes.png", KaImage::RGBA}, {"flat.png", KaImage::RGB},   {"photo.jpg", KaImage::RGB},
        {"b.anim/0002.png", KaImage::RGB}, {"c/0.png", KaImage::RGBA}, {"c/1.png", KaImage::RGBA}};
    // In the c series the square fills the 4 by 4 picture in frame 0; frame 1 moves it 2 pixels
    // right and uncovers two transparent columns, so both files must be RGBA.
    for (const auto& f : formats) {
        KaImage image;
        ASSERT_TRUE(image.load(out(f.first).c_str()));
        EXPECT_EQ(image.format(), f.second) << f.first;
    }
}

TEST_F(KagenTest, LabelsLieInTheirBoxWhateverTheAlignment)
{
    struct Label
    {
        const char* align;
        int x;
    };
    // x is the text's left edge, its middle or its right edge, depending on the alignment. The
    // empty word checks that left is the default.
    const Label labels[] = {{"", 10}, {"left", 10}, {"center", 100}, {"right", 190}};
    const int top = 20, size = 24;
    Files files;
    // Each label gets a description file and a picture of its own, so the bounds measured below
    // come from one text alone.
    for (size_t i = 0; i < sizeof labels / sizeof labels[0]; ++i)
        files["l" + std::to_string(i) + ".gen"] = "picture label" + std::to_string(i) + ".png 200 60\n  text " +
                                                 std::to_string(labels[i].x) + " " + std::to_string(top) + " " +
                                                 std::to_string(size) + " 255 255 255 \"Hag\" " + labels[i].align +
                                                 "\n";
    ASSERT_NO_FATAL_FAILURE(generate(files));
    for (size_t i = 0; i < sizeof labels / sizeof labels[0]; ++i) {
        SCOPED_TRACE(labels[i].align);
        KaImage image;
        ASSERT_TRUE(image.load(out("label" + std::to_string(i) + ".png").c_str()));
        // The start values lie outside the 200 by 60 picture, so the first inked pixel replaces
        // all four bounds.
        int left = 1000, right = -1, upper = 1000, lower = -1, inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (at(image, x, y).a > 0) {
                    ++inked;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    upper = std::min(upper, y);
                    lower = std::max(lower, y);
                }
        // Fatal, because without ink the bounds would still hold their start values and the checks
        // below would measure nothing.
        ASSERT_GT(inked, 50);
        // The box: its top at y, the font's line high (DejaVu Sans: 1.17 x
        // the size); "H" and "g" reach near its top and bottom.
        EXPECT_GE(upper, top);
        // With a top of 20 and a size of 24 the ink must begin in rows 20 to 28 and end in rows 44
        // to 49: int(1.17 * 24) is 28, and one more row is allowed for rounding.
        EXPECT_LE(upper, top + size / 3);
        EXPECT_LE(lower, top + int(1.17 * size) + 1);
        EXPECT_GE(lower, top + size);
        // Both end columns are inked, hence the + 1. Three letters at size 24 must come out wider
        // than 24 and narrower than 72 pixels.
        const int width = right - left + 1;
        EXPECT_GT(width, size);
        EXPECT_LT(width, 3 * size);
        const std::string align = labels[i].align;
        const int x = labels[i].x;
        // A few pixels are allowed because glyphs keep a little empty space at their sides: the
        // ink may start up to 4 pixels inside the edge, or have its middle up to 3 from x.
        if (align == "center")
            EXPECT_LE(std::abs((left + right) / 2 - x), 3) << left << " " << right;
        else if (align == "right")
            EXPECT_TRUE(right <= x && right >= x - 4) << right;
        else
            EXPECT_TRUE(left >= x && left <= x + 4) << left;
    }
}

// ------------------------------------------------------------ sounds

TEST_F(KagenTest, SoundsDecodeWithTheirLengthAndPitch)
{
    // One statement and what the decoded file must show. Where the statement names no rate or
    // channels, the expected values pin the defaults: 44100 Hz and one channel.
    struct Case
    {
        const char* statement;
        const char* file;
        uint32_t channels, rate;
        double seconds;
        double frequency; // 0: not checked
    };
    const Case cases[] = {
        {"tone a.ogg 1 440", "a.ogg", 1, 44100, 1.0, 440},
        {"tone b.ogg 0.5 1000 volume 0.8 rate 22050 channels 2 fade 50", "b.ogg", 2, 22050, 0.5, 1000},
        {"chord c.ogg 2 220 330 440 channels 2", "c.ogg", 2, 44100, 2.0, 0},
        {"wav d.wav 0.25 300 rate 11025", "d.wav", 1, 11025, 0.25, 300},
        {"silence e.ogg 0.75 rate 22050", "e.ogg", 1, 22050, 0.75, 0},
    };
    // The statements go into one description, so a single run makes the five files.
    std::string text;
    for (const Case& c : cases)
        text += std::string(c.statement) + "\n";
    ASSERT_NO_FATAL_FAILURE(generate({{"s.gen", text}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Sound s = decodeSound(out(c.file));
        ASSERT_TRUE(s.opened);
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_EQ(s.rate, c.rate);
        // Rounded to the nearest frame, halves up: 0.25 s at 11025 Hz is 2756.25, so 2756 frames;
        // 0.75 s at 22050 Hz is 16537.5, so 16538.
        EXPECT_EQ(s.frames, uint32_t(std::lround(c.seconds * c.rate)));
        // Compares the samples really decoded with the length the decoder reports; the two can
        // differ when decoding stops early.
        ASSERT_EQ(s.samples.size(), s.frames);
        const int16_t peak = *std::max_element(s.samples.begin(), s.samples.end());
        if (std::string(c.file) == "e.ogg") {
            // Not compared with 0, since Vorbis is lossy and may decode silence to small values. A
            // pitch check would make no sense here, hence the continue.
            EXPECT_LT(peak, 30);
            continue;
        }
        EXPECT_GT(peak, 5000);
        if (c.frequency > 0) {
            // Away from the fades.
            const size_t edge = s.frames / 10;
            // A tone crosses zero twice per cycle, hence the division by 2. The 2% allows 440 Hz
            // to be off by 8.8.
            EXPECT_NEAR(crossingRate(s.samples, edge, s.frames - edge, s.rate) / 2.0, c.frequency,
                        c.frequency * 0.02);
        }
    }
}

TEST_F(KagenTest, VoicesAreSyllablesAndNoTone)
{
    // v1 and v3 differ in nothing but their name, v2 in its seed, so the comparisons at the end
    // show what the seed alone does.
    ASSERT_NO_FATAL_FAILURE(generate({{"v.gen",
                                       "voice v1.ogg 2 pitch 110 seed 3\n"
                                       "voice v2.ogg 2 pitch 110 seed 4\n"
                                       "voice v3.ogg 2 pitch 110 seed 3\n"}}));
    const Sound s = decodeSound(out("v1.ogg"));
    ASSERT_TRUE(s.opened);
    // Two seconds at the default rate of 44100.
    EXPECT_EQ(s.frames, 88200u);
    ASSERT_EQ(s.samples.size(), s.frames);
    // 20 ms windows: loud ones (syllables), quiet ones (gaps between them),
    // and a pitch that moves from one syllable to the next.
    const size_t window = 882;
    std::vector<double> levels, rates;
    // Only whole windows are taken, 100 of them here, because rms reads its full range without a
    // bounds check. levels and rates stay in step: entry i of both describes the same window.
    for (size_t at = 0; at + window <= s.samples.size(); at += window) {
        levels.push_back(rms(s.samples, at, at + window));
        rates.push_back(crossingRate(s.samples, at, at + window, s.rate));
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    EXPECT_GT(loudest, 2000.0);
    int quiet = 0, loud = 0;
    double lowRate = 1e9, highRate = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Both limits are relative to the loudest window, so the volume of the voice does not
        // matter. Windows between 5% and 40% count as neither quiet nor loud.
        if (levels[i] < loudest * 0.05)
            ++quiet;
        if (levels[i] > loudest * 0.4) {
            ++loud;
            // Rates are compared among loud windows alone; in a near-silent one the samples hardly
            // leave the dead zone of crossingRate, and its rate near 0 would pass for a low pitch.
            lowRate = std::min(lowRate, rates[i]);
            highRate = std::max(highRate, rates[i]);
        }
    }
    EXPECT_GE(quiet, 5);
    EXPECT_GE(loud, 10);
    // A steady tone would give nearly the same rate in each window, so a spread of 30% tells a
    // voice from a tone.
    EXPECT_GT(highRate, lowRate * 1.3);
    // The seed chooses the syllables.
    EXPECT_EQ(katest::readFile(out("v1.ogg")), katest::readFile(out("v3.ogg")));
    EXPECT_NE(katest::readFile(out("v1.ogg")), katest::readFile(out("v2.ogg")));
}

TEST_F(KagenTest, NoiseIsDullOrBrightByItsCutoffAndDiesAway)
{
    ASSERT_NO_FATAL_FAILURE(generate({{"n.gen",
                                       "noise low.ogg 2 cutoff 150 decay 0.5 volume 0.8\n"
                                       "noise high.ogg 2 cutoff 4000 seed 2\n"}}));
    const Sound low = decodeSound(out("low.ogg"));
    const Sound high = decodeSound(out("high.ogg"));
    ASSERT_TRUE(low.opened && high.opened);
    // The windows used below reach up to sample 16 * 4410 = 70560 and rms checks no bounds, so a
    // short file has to stop the test here.
    ASSERT_EQ(low.samples.size(), 88200u);
    ASSERT_EQ(high.samples.size(), 88200u);
    // 100 ms at 44100 Hz, which makes window n start at n tenths of a second. The first window is
    // skipped so that the start of the sound does not weigh in.
    const size_t window = 4410;
    // The rumble: few crossings, loud at first, a fraction of that a second
    // later; the swish: many crossings, as loud at the end as at the start.
    EXPECT_LT(crossingRate(low.samples, window, 4 * window, low.rate), 800.0);
    EXPECT_GT(crossingRate(high.samples, window, 4 * window, high.rate), 2000.0);
    EXPECT_GT(rms(low.samples, window, 2 * window), 1500.0);
    // Compares 1.2 s with 0.1 s. high.ogg is given no decay, so its level at 1.5 s has to stay
    // within 30% of the early one.
    EXPECT_LT(rms(low.samples, 12 * window, 13 * window), rms(low.samples, window, 2 * window) * 0.25);
    EXPECT_NEAR(rms(high.samples, 15 * window, 16 * window), rms(high.samples, window, 2 * window),
                rms(high.samples, window, 2 * window) * 0.3);
}

// ------------------------------------------------------------ videos

TEST_F(KagenTest, VideosPlayTheirFramesAndTheirAlphaCompanion)
{
    // Both videos come from one run, one with the word alpha and one without, so the missing
    // companion of plain.ogv shows that the second file is written on request.
    ASSERT_NO_FATAL_FAILURE(generate({{"v.gen",
                                       "video clips/ball.ogv 64 48 10 12 alpha quality 60\n"
                                       "  counter 40 2 12 255 255 255\n"
                                       "  move 4 0\n"
                                       "  rect 0 16 8 16 255 0 0\n"
                                       "video clips/plain.ogv 32 32 25 3\n"
                                       "  rect 0 0 16 32 0 0 255\n"}}));
    const std::string path = out("clips/ball.ogv");
    EXPECT_EQ(std::string(KaTheoraWithAlpha::alphaPath(KaPath(path.c_str())).c_str()), out("clips/ball.alpha.ogv"));
    EXPECT_TRUE(fs::exists(out("clips/ball.alpha.ogv")));
    EXPECT_FALSE(fs::exists(out("clips/plain.alpha.ogv")));

    KaTheora colour;
    // Opening must also print nothing to stdout. The inner check is an EXPECT because a fatal
    // assertion would leave the lambda and not the test.
    ASSERT_TRUE(katest::capturedStdout([&] { EXPECT_TRUE(colour.open(KaPath(path.c_str()))); }).empty());
    EXPECT_EQ(colour.width(), 64u);
    EXPECT_EQ(colour.height(), 48u);
    EXPECT_EQ(colour.frameCount(), 12);
    EXPECT_FLOAT_EQ(colour.frameRate(), 10.0f);

    KaTheoraWithAlpha pair;
    ASSERT_TRUE(pair.open(KaPath(path.c_str())));
    EXPECT_EQ(pair.frameCount(), 12);
    // The red bar moves 4 pixels a frame; the counter changes too.
    std::vector<Bytes> frames;
    // The first frame, then two consecutive ones from the middle, which must differ from each
    // other as well.
    for (uint32_t k : {0u, 5u, 6u}) {
        SCOPED_TRACE(k);
        KaImage image;
        ASSERT_TRUE(image.create(KaImage::RGBA, 64, 48));
        ASSERT_TRUE(pair.update(k, image));
        // The engine's video frames are top row first.
        const uint8_t* bar = image.pixelAddress(4 * k + 3, 24);
        EXPECT_GT(bar[0], 200);
        EXPECT_LT(bar[1], 60);
        EXPECT_GT(bar[3], 230);
        // Twelve pixels further right is 8 past the bar's last column, where the alpha must be
        // near 0. For k = 6 that is column 39, still left of the counter at 40, and row 24 lies
        // below its text.
        const uint8_t* before = image.pixelAddress(4 * k + 3 + 12, 24);
        EXPECT_LT(before[3], 25);
        // A copy, because the image is gone at the end of each round: 64 * 48 pixels of 4 bytes.
        frames.push_back(Bytes(image.pixels(), image.pixels() + 64 * 48 * 4));
    }
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);

    KaTheora plain;
    ASSERT_TRUE(plain.open(KaPath(out("clips/plain.ogv").c_str())));
    EXPECT_EQ(plain.frameCount(), 3);
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 32, 32));
    ASSERT_TRUE(plain.update(2, image));
    // In RGB the third byte is blue. Column 4 lies in the blue half, column 28 in the undrawn one;
    // frame 2 is the last of the three.
    EXPECT_GT(image.pixelAddress(4, 10)[2], 200);
    EXPECT_LT(image.pixelAddress(28, 10)[2], 30);
}

// ------------------------------------------------------------ packages, copies, panoramas

TEST_F(KagenTest, PackagesHoldTheFilesOfTheOutputAndOfTheirFolder)
{
    // An entry with one word uses it both as the name in the package and as the file to find; with
    // two, the name comes first. pictures/dot.png differs from its file in case, which shows that
    // the name is stored as written. The three files are a copied one, a generated one and one
    // beside pack.gen, named relative to its folder.
    ASSERT_NO_FATAL_FAILURE(generate({{"Scripts/start.lua", "print('start')\n"},
                                      {"Data/made.gen", "picture Pictures/dot.png 2 2 color 1 2 3\n"},
                                      {"Data/local.txt", "beside the description\n"},
                                      {"Data/pack.gen",
                                       "package game.pak\n"
                                       "  entry Scripts/start.lua\n"
                                       "  entry pictures/dot.png Pictures/dot.png\n"
                                       "  entry notes.txt local.txt\n"}}));
    // A statement of a .gen file sorted before; the copy; the file beside.
    EXPECT_TRUE(fs::exists(out("Data/local.txt")));
    // Declared before the package, which reads through a pointer to it, so that it is destroyed
    // after the package.
    KaStream stream;
    katest::fill(stream, bytesOf(out("game.pak")));
    KaPackage package;
    ASSERT_TRUE(package.open(&stream));
    // The name of an entry and the file whose bytes it must hold.
    const std::pair<const char*, std::string> entries[] = {
        {"Scripts/start.lua", source + "/Scripts/start.lua"},
        {"pictures/dot.png", out("Pictures/dot.png")},
        {"notes.txt", source + "/Data/local.txt"},
    };
    // Together with the loop this proves that the package holds the three entries and nothing
    // else.
    EXPECT_EQ(package.index().size(), 3u);
    for (const auto& e : entries) {
        SCOPED_TRACE(e.first);
        // The opened entry is owned here and goes at the end of each round, before the package is
        // closed.
        std::unique_ptr<KaPackage::OpenedFile> file(package.openEntry(KaPath(e.first)));
        ASSERT_TRUE(file);
        Bytes bytes(file->size());
        EXPECT_EQ(file->read(bytes.data(), uint32_t(bytes.size())), bytes.size());
        EXPECT_EQ(bytes, bytesOf(e.second));
    }
    package.close();
}

TEST_F(KagenTest, PanoramasTakeTheirPicturesFromTheSourceOrTheOutput)
{
    // A picture beside the .warp file, and one that only a .gen file makes.
    std::vector<uint8_t> blue;
    // 64 pixels of three bytes, red, green and blue, in the layout encodePng is given below.
    for (int i = 0; i < 8 * 8; ++i)
        blue.insert(blue.end(), {0, 0, 255});
    katest::writeFile(source + "/3D/Own/back.png", katools::encodePng(8, 8, blue.data(), false));
    // The .warp file names its pictures relative to its own folder: Own/back.png exists in the
    // source, while Made/front.png appears only in the output, at 3D/Made/front.png. Finding it
    // there requires the .gen statements to have run before the panorama is built.
    ASSERT_NO_FATAL_FAILURE(generate({{"3D/faces.gen", "picture 3D/Made/front.png 16 16 color 255 0 0\n"},
                                      {"3D/Room.warp",
                                       "warp 3D/Room\n"
                                       "face front Made/front.png\n"
                                       "face back Own/back.png\n"
                                       "face left color 0 200 0\n"
                                       "face right color 0 0 0\n"
                                       "face up color 9 9 9\n"
                                       "face down color 1 1 1\n"}}));
    EXPECT_TRUE(fs::exists(out("3D/Room.xml")));
    EXPECT_FALSE(fs::exists(out("3D/Room.warp"))); // no copy of it
    KaStream stream;
    katest::fill(stream, bytesOf(out("3D/Room/background.wpa")));
    KaPackage package;
    ASSERT_TRUE(package.open(&stream));
    EXPECT_TRUE(package.hasEntry(KaPath("background.anim")));
    const std::pair<const char*, KaColor> faces[] = {{"front.jpg", KaColor(255, 0, 0, 255)},
                                                     {"back.jpg", KaColor(0, 0, 255, 255)}};
    for (const auto& f : faces) {
        SCOPED_TRACE(f.first);
        std::unique_ptr<KaPackage::OpenedFile> entry(package.openEntry(KaPath(f.first)));
        ASSERT_TRUE(entry);
        Bytes bytes(entry->size());
        entry->read(bytes.data(), uint32_t(bytes.size()));
        // KaImage is loaded from a path here, so the entry's bytes are first written to a file
        // outside both folders.
        const std::string path = root + "/" + f.first;
        katest::writeFile(path, bytes);
        KaImage image;
        ASSERT_TRUE(image.load(path.c_str()));
        // Each face has a single colour, so one inner point stands for it. The tolerance is there
        // because the faces are stored as JPEG.
        const KaColor c = at(image, 4, 4);
        EXPECT_TRUE(near(c.r, f.second.r, 8) && near(c.g, f.second.g, 8) && near(c.b, f.second.b, 8))
            << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
    }
    package.close();
}

TEST_F(KagenTest, UnchangedFilesKeepTheirTimeAndTheSameInputGivesTheSameBytes)
{
    ASSERT_NO_FATAL_FAILURE(generate({{"Texts/a.txt", "a"},
                                      {"Texts/b.txt", "b"},
                                      {"all.gen", "picture p.png 4 4 color 1 1 1\ntone t.ogg 0.1 500\n"}}));
    // A day back, so that a rewritten file cannot end up with the same time, however coarse the
    // file system's clock is.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* file : {"Texts/a.txt", "Texts/b.txt", "p.png", "t.ogg"})
        fs::last_write_time(out(file), old);
    const std::map<std::string, Bytes> first = tree(output);
    // Two copied texts, the picture and the tone; all.gen itself must not reach the output.
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first.at("Texts/a.txt"), Bytes{'a'});

    // One input changes and the others stay, so the second run has to tell file by file what needs
    // writing.
    katest::writeFile(source + "/Texts/b.txt", "changed");
    const Outcome again = run(source, output);
    ASSERT_EQ(again.code, 0) << again.err;
    for (const char* file : {"Texts/a.txt", "p.png", "t.ogg"})
        EXPECT_EQ(fs::last_write_time(out(file)), old) << file;
    EXPECT_NE(fs::last_write_time(out("Texts/b.txt")), old);
    EXPECT_EQ(katest::readFile(out("Texts/b.txt")), "changed");

    // The sample folder, made by the build, comes out the same here.
    const std::string sampleHere = root + "/sample";
    const Outcome sample = run(KAGEN_SAMPLE_SOURCE, sampleHere);
    ASSERT_EQ(sample.code, 0) << sample.err;
    // (The build's folder may keep files of an older sample: nothing is
    // deleted.)
    const std::map<std::string, Bytes> made = tree(KAGEN_SAMPLE_OUTPUT);
    const std::map<std::string, Bytes> here = tree(sampleHere);
    // The count is exact, so a file added to the sample folder must also be added to
    // g_sampleFiles.
    EXPECT_EQ(here.size(), sizeof g_sampleFiles / sizeof g_sampleFiles[0]);
    // Walks the files made here and not those of the build's folder, so leftovers there are not
    // compared.
    for (const auto& f : here) {
        const auto m = made.find(f.first);
        // Fatal because the iterator is used on the next line.
        ASSERT_TRUE(m != made.end()) << f.first;
        // Compared inside EXPECT_TRUE so that a failure prints the file's name and not two dumps
        // of bytes.
        EXPECT_TRUE(m->second == f.second) << f.first;
    }
}

TEST_F(KagenTest, TheSampleFolderHoldsEveryKindOfFile)
{
    const std::string sample = KAGEN_SAMPLE_OUTPUT;
    for (const char* file : g_sampleFiles)
        EXPECT_TRUE(fs::is_regular_file(sample + "/" + file)) << file;
    KaImage ok;
    ASSERT_TRUE(ok.load((sample + "/GUI/ok.png").c_str()));
    EXPECT_EQ(ok.width(), 120u);
    // The label "OK" is drawn in the middle of the button.
    int white = 0;
    // A region of 40 by 22 pixels in the middle third of the 120 wide button; each bright one adds
    // 1. The limit of 20 out of 880 asks for the presence of a label, not for its exact shape.
    for (int y = 10; y < 32; ++y)
        for (int x = 40; x < 80; ++x)
            white += at(ok, x, y).r > 200;
    EXPECT_GT(white, 20);
}

// ------------------------------------------------------------ mistakes

TEST_F(KagenTest, MistakesStopTheRunNamingTheirFileAndLine)
{
    // A source folder with one mistake, the place the message must name and a part of what it must
    // say.
    struct Case
    {
        Files files;
        const char* where; // FILE:LINE, FILE relative to the source folder
        const char* what;
    };
    // Five of the six faces. front is left out so that its own line can carry the mistake.
    const std::string faces = "face back color 1 1 1\nface left color 1 1 1\nface right color 1 1 1\n"
                              "face up color 1 1 1\nface down color 1 1 1\n";
    const Case cases[] = {
        // Numbers.
        {{{"a.gen", "picture a.png 12x 10\n"}}, "a.gen:1", "WIDTH is not a whole number: 12x"},
        {{{"a.gen", "picture a.png 4 4 color 0 0 300\n"}}, "a.gen:1", "B 300 is not from 0 to 255"},
        {{{"a.gen", "# c\n\ntone a.ogg 1 abc\n"}}, "a.gen:3", "FREQUENCY is not a number: abc"},
        {{{"a.gen", "tone a.ogg 1 30000\n"}}, "a.gen:1", "FREQUENCY 30000 is not below half the rate (44100)"},
        {{{"a.gen", "picture a.png 8 8\n  circle 1 2 3 4 5\n"}}, "a.gen:2", "circle needs B"},
        // Statements.
        {{{"a.gen", "\n\nsquare 1 2\n"}}, "a.gen:3", "unknown statement: square"},
        {{{"a.gen", "picture a.png 8 8\n  blob 1\n"}}, "a.gen:2", "unknown drawing statement: blob"},
        {{{"a.gen", "rect 0 0 1 1 0 0 0\n"}}, "a.gen:1", "rect draws in a picture, frames or a video"},
        {{{"a.gen", "  rect 0 0 1 1 0 0 0\n"}}, "a.gen:1", "an indented line belongs to the statement above"},
        {{{"a.gen", "picture a.png 8 8\n  move 1 1\n"}}, "a.gen:2", "move belongs to frames or a video"},
        {{{"a.gen", "tone a.ogg 1 440\n  rect 0 0 1 1 0 0 0\n"}}, "a.gen:2", "rect does not belong to tone"},
        {{{"a.gen", "tone a.ogg 1 440 loud 3\n"}}, "a.gen:1", "unknown option for tone: loud"},
        {{{"a.gen", "picture a.png 8 8 extra\n"}}, "a.gen:1", "unexpected word after picture: extra"},
        {{{"a.gen", "picture \"a.png 8 8\n"}}, "a.gen:1", "a quote is not closed"},
        {{{"a.gen", "picture a.png 60 40\n  text 30 4 12 9 9 9 \"Far too long\" center\n"}}, "a.gen:2",
         "the text \"Far too long\" runs out of the picture"},
        {{{"a.gen", "picture a.png 60 40\n  text 2 30 12 9 9 9 \"ab\"\n"}}, "a.gen:2",
         "the text \"ab\" runs out of the picture"},
        {{{"a.gen", "frames a.png 3 8 8\n"}}, "a.gen:1", "the pattern needs one number field"},
        // Paths and files.
        {{{"a.gen", "picture a.gif 8 8\n"}}, "a.gen:1", "a picture is a .png or a .jpg file: a.gif"},
        {{{"a.gen", "tone a.mp3 1 440\n"}}, "a.gen:1", "a tone is a .ogg file: a.mp3"},
        {{{"a.gen", "picture ../a.png 8 8\n"}}, "a.gen:1", "an output is a relative file path"},
        {{{"a.gen", "package p.pak\n  entry x missing.txt\n"}}, "a.gen:2", "no file missing.txt"},
        {{{"a.gen", "picture a.png 8 8\ntone a.png 1 440\n"}}, "a.gen:2", "a tone is a .ogg file"},
        {{{"a.gen", "picture a.png 8 8\npicture a.png 4 4\n"}}, "a.gen:2", "a.png is written by "},
        {{{"a.png", "x"}, {"b.gen", "picture a.png 8 8\n"}}, "b.gen:1", "a.png is written by "},
        // Panoramas.
        {{{"r.warp", "warp 3D/R\nface front missing.png\n" + faces}}, "r.warp:2", "no file missing.png: neither "},
        {{{"r.warp", "warp 3D/R\nface front color 1 1 1\nface back color 1 1 1\n"}}, "r.warp:3",
         "face up (0) is missing"},
        {{{"r.warp", "warp 3D/R\nface front colour 1\n"}}, "r.warp:2", "no file colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that files of the case before cannot cause or hide a mistake.
        const std::string src = katest::freshDir(katest::testName() + "/src");
        for (const auto& f : c.files)
            katest::writeFile(src + "/" + f.first, f.second);
        const Outcome r = run(src, root + "/out-mistake");
        // 1 stands for a mistake in the input; a wrong command line gives 2, as the next test
        // checks.
        EXPECT_EQ(r.code, 1);
        const std::string prefix = "kagen: " + src + "/" + c.where + ": ";
        EXPECT_EQ(r.err.find(prefix), 0u) << r.err;
        // The search starts behind the prefix, so words in the folder or file name cannot satisfy
        // it.
        EXPECT_NE(r.err.find(c.what, prefix.size()), std::string::npos) << r.err;
        // Exactly one line: the run stops at the first mistake and adds nothing to it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(KagenTest, TheCommandLineIsChecked)
{
    // No folders, a source that is no folder, an output inside the source.
    const Outcome none = run("", "");
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("kagen: : not a folder"), std::string::npos) << none.err;
    // The source folder exists and is empty, so the place of the output is the one thing wrong.
    const Outcome inside = run(source, source + "/out");
    EXPECT_EQ(inside.code, 1);
    EXPECT_NE(inside.err.find("the output folder lies in the source folder"), std::string::npos) << inside.err;
    const int usage = std::system((quoted(KAGEN_PROGRAM) + " only-one >/dev/null 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(usage), 2);
    // Only stdout is redirected to the file, so the words looked for below must be printed there
    // and not on stderr.
    const int help = std::system((quoted(KAGEN_PROGRAM) + " --help >" + quoted(root + "/help.txt")).c_str());
    EXPECT_EQ(WEXITSTATUS(help), 0);
    const std::string text = katest::readFile(root + "/help.txt");
    for (const char* word : {"picture PATH WIDTH HEIGHT", "voice PATH SECONDS", "video PATH WIDTH HEIGHT FPS FRAMES",
                             "package PATH", "warp PATH", ".alpha.ogv"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

} // namespace
