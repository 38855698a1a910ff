// The WAVE and Ogg Vorbis decoders and the openers that pick them, on files
// made here byte by byte and with libvorbisenc. No output device is needed.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/KaOgg.h"
#include "media/KaSound.h"
#include "KaSoundFixtures.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "media/KaWav.h"

using katest::capturedStdout;
using katest::quietly;
using namespace katest::sound;

namespace {

// Writes generated sound files into the work folder and compares what the decoders return with the
// bytes a WAVE file was built from, or with a separate vorbisfile decode for Ogg. Most checks run
// through decode(), which opens a file by way of KaSound::open and collects format, samples and
// log in a Decoded. Tests of block length and of reopening drive KaWav and KaOgg directly, where a
// block duration has to be set before open. The last part sends damaged copies of small valid
// files down the same decode() path.
class KaSoundDecoder : public katest::FreshUserTest
{
protected:
    std::string put(const std::string& name, const Bytes& bytes)
    {
        const std::string path = work + "/" + name;
        katest::writeFile(path, bytes);
        return path;
    }
};

// A refused file leaves the format fields at zero and both sample lists empty; only log is filled
// then.
struct Decoded
{
    bool opened = false;
    uint32_t channels = 0, bits = 0, rate = 0, sampleCount = 0;
    Bytes all;    // readAll
    Bytes blocks; // readBlock after readBlock
    std::vector<uint32_t> blockSizes;
    std::string log;
};

// Opens the file twice through KaSound::open: once read whole, once block
// by block.
Decoded decode(const std::string& path)
{
    Decoded d;
    // Both passes run inside the capture, so log holds the messages of either. A refused file
    // returns after the first open, which lets tests compare its log as an exact string.
    d.log = capturedStdout([&] {
        KaISound* decoder = nullptr;
        d.opened = KaSound::open(path.c_str(), decoder);
        if (!d.opened) {
            // A failed open leaves a null slot, so there is nothing to delete on this way out.
            EXPECT_EQ(decoder, nullptr);
            return;
        }
        d.channels = decoder->channels();
        d.bits = decoder->bitsPerSample();
        d.rate = decoder->sampleRate();
        d.sampleCount = decoder->sampleCount();
        uint32_t size = 0;
        const unsigned char* all = decoder->readAll(size);
        // readAll can return null with size 0, so the pointer is used only when there are bytes.
        if (size)
            d.all.assign(all, all + size);
        // The samples were copied into d.all before this. The block pass needs a new decoder
        // because readAll uses up the stream: a readBlock after it finds nothing.
        delete decoder;

        decoder = nullptr;
        EXPECT_TRUE(KaSound::open(path.c_str(), decoder));
        unsigned char* block = nullptr;
        // Bounded: a decoder that never ends fails here instead of hanging.
        for (int i = 0; i < 100000 && decoder->readBlock(block, size); ++i) {
            d.blocks.insert(d.blocks.end(), block, block + size);
            d.blockSizes.push_back(size);
        }
        // Asks once more after the end: the answer must stay false and size must be reset to 0. If
        // the loop stopped at its bound instead, this is where it shows.
        EXPECT_FALSE(decoder->readBlock(block, size)) << "the stream never ended";
        EXPECT_EQ(size, 0u);
        delete decoder;
    });
    return d;
}

// ------------------------------------------------------------------- WAVE

struct WavCase
{
    const char* name;
    WavFile file;
    uint32_t frames;
};

// The expected output is file.samples itself, so whatever chunks are put around the data must
// leave no trace in the decoded bytes. frames counts samples per channel, as sampleCount does.
std::vector<WavCase> wavCases()
{
    std::vector<WavCase> cases;
    cases.push_back({"16-bit stereo", makeWav(2, 16, 22050, 3000), 3000});
    cases.push_back({"16-bit mono", makeWav(1, 16, 11025, 2000), 2000});
    cases.push_back({"8-bit stereo", makeWav(2, 8, 8000, 1500), 1500});
    // An odd data size: the pad byte after it is no sample.
    WavFile odd = makeWav(1, 8, 8000, 1001);
    // A reader that took the padded length for the data size would report 1002 samples here
    // instead of 1001.
    odd.afterData.push_back(listChunk());
    cases.push_back({"8-bit mono, odd size, LIST after", odd, 1001});
    WavFile wide = makeWav(2, 16, 22050, 700);
    // Two bytes more than the 16 that hold the PCM fields. The reader has to step over them by the
    // chunk's declared size to land on the next chunk.
    wide.fmtSize = 18;
    cases.push_back({"18-byte format chunk", wide, 700});
    WavFile listed = makeWav(2, 16, 22050, 900);
    listed.beforeFormat.push_back(listChunk("INFOISFTdata"));
    // The text contains "fmt " and "data", so a reader that searched for those names instead of
    // walking from chunk to chunk by size would stop inside this one.
    listed.beforeData.push_back(listChunk("INFOICMTfmt data data"));
    listed.afterData.push_back(listChunk("INFOIART trailing bytes that are no sound"));
    cases.push_back({"LIST chunks around, holding chunk names", listed, 900});
    WavFile junk = makeWav(1, 16, 11025, 500);
    // Five bytes need a pad byte after them. Forgetting it puts the reader one byte off for "fact"
    // and all that follows, and the payload itself starts with the letters of a data chunk.
    junk.beforeData.push_back({"junk", Bytes{'d', 'a', 't', 'a', 7}});
    junk.beforeData.push_back({"fact", Bytes{1, 2, 3, 4}});
    cases.push_back({"odd-sized chunk before the data", junk, 500});
    return cases;
}

TEST_F(KaSoundDecoder, WaveLayoutsDecodeToExactlyTheirSamples)
{
    for (const WavCase& c : wavCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = put("case.wav", c.file.bytes());
        const Decoded d = decode(path);
        ASSERT_TRUE(d.opened) << d.log;
        EXPECT_EQ(d.channels, c.file.channels);
        EXPECT_EQ(d.bits, c.file.bits);
        EXPECT_EQ(d.rate, c.file.rate);
        EXPECT_EQ(d.sampleCount, c.frames);
        EXPECT_TRUE(d.all == c.file.samples) << d.all.size() << " bytes for " << c.file.samples.size();
        EXPECT_TRUE(d.blocks == c.file.samples) << d.blocks.size() << " bytes for " << c.file.samples.size();
        // Quarter-second blocks, the last one shorter.
        const uint32_t block = c.file.channels * (c.file.bits / 8) * c.file.rate / 4;
        for (size_t i = 0; i + 1 < d.blockSizes.size(); ++i)
            EXPECT_EQ(d.blockSizes[i], block);
        EXPECT_EQ(d.log, "");
    }
}

TEST_F(KaSoundDecoder, BrokenWaveHeadersAreRefusedWithTheirReason)
{
    struct Refusal
    {
        const char* name;
        Bytes bytes;
        const char* reason;
        // Whether KaWav puts the path in quotes depends on the reason, so each row says which form
        // its log line has.
        bool quotedPath;
    };
    const WavFile good = makeWav(2, 16, 22050, 100);
    std::vector<Refusal> cases;
    {
        Bytes b = good.bytes();
        // Bytes 0 to 3 hold "RIFF", 4 to 7 the size, 8 to 11 "WAVE". The copy is made anew before
        // the second change, so each row carries one fault only.
        b[3] = 'X';
        cases.push_back({"not RIFF", b, "Only RIFF type reconized.", false});
        b = good.bytes();
        b[8] = 'w';
        cases.push_back({"not WAVE", b, "Only WAVE format reconized.", false});
    }
    // Reset from good before each variation, for the same reason: a leftover fault could trigger
    // an earlier refusal and hide the one being tested.
    WavFile w = good;
    w.dataBeforeFormat = true;
    cases.push_back({"data before fmt", w.bytes(), "File is corrupted or truncated.", false});
    w = good;
    w.audioFormat = 3;
    cases.push_back({"float samples", w.bytes(), "Only PCM format reconized.", false});
    w = good;
    w.fmtSize = 14;
    {
        // A format chunk of 14 bytes: the field list cut short.
        Bytes b;
        putId(b, "RIFF");
        put32(b, 0);
        putId(b, "WAVE");
        putId(b, "fmt ");
        // The declared size matches the bytes that follow, but two of the 16 are gone: the bits
        // per sample, which come last in the format fields.
        put32(b, 14);
        Bytes f = good.formatChunk();
        b.insert(b.end(), f.begin(), f.begin() + 14);
        cases.push_back({"short fmt", b, "File is corrupted or truncated.", false});
    }
    w = good;
    w.writeData = false;
    cases.push_back({"no data chunk", w.bytes(), "File is corrupted or truncated.", true});
    w = good;
    // With no channels a frame would be 0 bytes long, leaving nothing to divide the data size by.
    w.channels = 0;
    cases.push_back({"no channel", w.bytes(), "Unsupported sample format.", false});
    w = good;
    // 4 / 8 is 0 in whole bytes, so this frame would be empty as well.
    w.bits = 4;
    cases.push_back({"4-bit samples", w.bytes(), "Unsupported sample format.", false});
    w = good;
    // A quarter second of this format is 2 x 2 x 2 / 4 = 2 bytes, less than one 4-byte frame.
    w.rate = 2;
    cases.push_back({"no whole block at 2 Hz", w.bytes(), "Unsupported sample format.", false});
    w = good;
    w.beforeData.push_back({"LIST", Bytes(10, 0)});
    {
        Bytes b = w.bytes();
        // The LIST chunk claims more bytes than the file holds.
        const size_t list = 12 + 8 + 16;
        // RIFF header, format chunk header and format fields put the LIST chunk at 36 and its size
        // field at 40. The size is little-endian, so 10 becomes 0x7F0000F0: far past the end of
        // the file, yet still positive as a signed 32-bit number.
        b[list + 4] = 0xF0;
        b[list + 7] = 0x7F;
        cases.push_back({"chunk past the end", b, "File is corrupted or truncated.", true});
    }
    // The first 12 bytes are a valid RIFF/WAVE header with no chunk after it.
    const Bytes whole = good.bytes();
    cases.push_back(
        {"header only", Bytes(whole.begin(), whole.begin() + 12), "File is corrupted or truncated.", true});

    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put("bad.wav", c.bytes);
        const Decoded d = decode(path);
        EXPECT_FALSE(d.opened);
        // Two lines are expected for each refusal: the decoder's with the reason, then the
        // opener's saying that it could not open the file.
        const std::string line = std::string("[KaWav::open(const KaString& filename)] file name : ")
                                 + (c.quotedPath ? "\"" + path + "\"" : path) + " error : " + c.reason + "\n";
        EXPECT_NE(d.log.find(line), std::string::npos) << d.log;
        EXPECT_NE(d.log.find("[KaSound::open(const KaString& filename)] can't open file : " + path
                             + ". File type may not be supported.\n"),
                  std::string::npos);
    }
}

TEST_F(KaSoundDecoder, WaveDataIsCutToTheWholeFramesTheFileHolds)
{
    WavFile w = makeWav(2, 16, 22050, 100);
    w.declaredDataSize = 4000; // ten times what follows
    Bytes b = w.bytes();
    b.resize(b.size() - 3); // the last frame cut short
    const std::string path = put("short.wav", b);

    const Decoded d = decode(path);
    ASSERT_TRUE(d.opened);
    // 100 frames of 4 bytes less 3 leave 397 bytes, which is 99 whole frames or 396 bytes; the odd
    // byte is dropped. Neither the declared 4000 nor the broken frame may reach the count.
    EXPECT_EQ(d.sampleCount, 99u);
    ASSERT_EQ(d.all.size(), 396u);
    EXPECT_TRUE(std::equal(d.all.begin(), d.all.end(), w.samples.begin()));
    EXPECT_TRUE(d.blocks == d.all);
    // A short data chunk is no refusal: the file opens with what it has, and the log tells that
    // something was lost.
    EXPECT_NE(d.log.find("error : Data chunk truncated."), std::string::npos);
}

TEST_F(KaSoundDecoder, BlockDurationOutsideOneToThousandMillisecondsIsRefused)
{
    const std::string wav = put("tone.wav", makeWav(1, 16, 44100, 4410).bytes());
    const std::string ogg = put("tone.ogg", encodeOgg(1, 44100, 4410));
    for (uint32_t duration : {0u, 1001u, 5000u}) {
        SCOPED_TRACE(duration);
        KaWav w;
        // The setter takes any value without complaint in this test; it is open that checks the
        // range and returns false.
        w.setBufferDuration(duration);
        std::string log = capturedStdout([&] { EXPECT_FALSE(w.open(wav.c_str())); });
        EXPECT_NE(log.find("out of range"), std::string::npos) << log;
        KaOgg o;
        o.setBufferDuration(duration);
        log = capturedStdout([&] { EXPECT_FALSE(o.open(ogg.c_str())); });
        EXPECT_NE(log.find("out of range"), std::string::npos) << log;
    }
    // One second is the longest block: a whole second of samples.
    KaWav w;
    w.setBufferDuration(1000);
    ASSERT_TRUE(w.open(wav.c_str()));
    // 44100 frames x 2 bytes. The file holds only 4410 frames, so the block size follows from
    // format and duration, not from the length of the sound.
    EXPECT_EQ(w.blockSize(), 88200u);
}

TEST_F(KaSoundDecoder, QuarterSecondBlocks)
{
    struct Case
    {
        uint16_t channels;
        // Without a call to setBufferDuration a block lasts 250 ms: 44100 / 4 = 11025 frames, or
        // 22050 bytes in mono and 44100 in stereo.
        uint32_t block;
    } cases[] = {{1, 22050}, {2, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        KaWav w;
        ASSERT_TRUE(w.open(put("b.wav", makeWav(c.channels, 16, 44100, 100).bytes()).c_str()));
        EXPECT_EQ(w.blockSize(), c.block);
        KaOgg o;
        // 30000 frames are more than two blocks, so the first readBlock below has enough to fill a
        // whole one.
        ASSERT_TRUE(o.open(put("b.ogg", encodeOgg(c.channels, 44100, 30000)).c_str()));
        EXPECT_EQ(o.blockSize(), c.block);
        unsigned char* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE(o.readBlock(data, size));
        EXPECT_EQ(size, c.block);
    }
}

// -------------------------------------------------------------- Ogg Vorbis

TEST_F(KaSoundDecoder, OggDecodesAsBareVorbisfileDoes)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const Bytes file = encodeOgg(channels, 22050, 15000);
        const ReferenceDecode ref = decodeOggReference(file);
        // Guards the comparisons below, which two empty results would also pass.
        ASSERT_FALSE(ref.samples.empty());
        const Decoded d = decode(put("music.ogg", file));
        ASSERT_TRUE(d.opened) << d.log;
        EXPECT_EQ(d.channels, uint32_t(channels));
        EXPECT_EQ(d.bits, 16u);
        EXPECT_EQ(d.rate, 22050u);
        EXPECT_EQ(d.sampleCount, uint32_t(ref.totalFrames));
        // Checks the reference too: encoder and vorbisfile kept every frame, so the equal counts
        // above are not just two decoders sharing one mistake.
        EXPECT_EQ(ref.totalFrames, 15000);
        EXPECT_TRUE(d.all == ref.samples);
        EXPECT_TRUE(d.blocks == ref.samples);
        EXPECT_EQ(d.log, "");
    }
}

TEST_F(KaSoundDecoder, SixChannelOggComesOutInOpenAlOrder)
{
    const Bytes file = encodeOgg(6, 22050, 12000);
    const ReferenceDecode ref = decodeOggReference(file);
    ASSERT_EQ(ref.channels, 6);
    const Decoded d = decode(put("surround.ogg", file));
    ASSERT_TRUE(d.opened) << d.log;
    EXPECT_EQ(d.channels, 6u);
    // ASSERT, because the loop below indexes ref.samples by the frame count of d.all.
    ASSERT_EQ(d.all.size(), ref.samples.size());
    ASSERT_TRUE(d.blocks == d.all);

    // Each frame (FL, C, FR, RL, RR, LFE) becomes (FL, FR, C, LFE, RL, RR).
    const int from[6] = {0, 2, 1, 5, 3, 4};
    // A frame is 6 channels x 2 bytes = 12.
    const size_t frames = d.all.size() / 12;
    size_t mismatches = 0;
    std::vector<double> power(6, 0.0);
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 6; ++c) {
            const uint8_t* got = &d.all[f * 12 + c * 2];
            // Output slot c is filled from Vorbis channel from[c]: slot 3, the LFE, comes from
            // channel 5, so its bytes sit at offset 10 of the reference frame.
            const uint8_t* want = &ref.samples[f * 12 + from[c] * 2];
            // Counted rather than checked one by one, so that a wrong order gives one failure and
            // not thousands.
            mismatches += got[0] != want[0] || got[1] != want[1];
            const double s = int16_t(got[0] | (got[1] << 8)) / 32768.0;
            // The mean square of a sine of level A is A x A / 2, so the root of twice the mean
            // gives A back. Output channel 1 comes from Vorbis channel 2 and should measure 0.15 +
            // 0.2 = 0.35.
            power[c] += s * s;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    // The same seen from the signal: Vorbis channel k carries a tone of
    // level 0.15 + 0.1 k.
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(std::sqrt(2.0 * power[c] / frames), 0.15 + 0.1 * from[c], 0.02) << "channel " << c;
}

TEST_F(KaSoundDecoder, AChainedStreamEndsWhereItsFormatChanges)
{
    // Two streams one after the other: mono, then stereo. Whichever link
    // vorbisfile starts with, nothing of the other format comes out as if
    // it were the first one's.
    const Bytes mono = encodeOgg(1, 22050, 8000);
    // Same rate and length as the mono stream, so the channel count is the only change of format
    // at the joint.
    const Bytes stereo = encodeOgg(2, 22050, 8000);
    Bytes chained = mono;
    chained.insert(chained.end(), stereo.begin(), stereo.end());
    const Decoded d = decode(put("chained.ogg", chained));
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.channels, 1u);
    const Bytes first = decodeOggReference(mono).samples;
    // The result may stop short of the mono stream but must not run past it. This also keeps
    // std::equal inside first on the next line.
    ASSERT_LE(d.all.size(), first.size());
    EXPECT_TRUE(std::equal(d.all.begin(), d.all.end(), first.begin()));
    EXPECT_TRUE(d.blocks == d.all);
    EXPECT_NE(d.log.find("the stream changes format in " + work + "/chained.ogg; it ends there.\n"),
              std::string::npos)
        << d.log;
}

TEST_F(KaSoundDecoder, ExtensionPicksTheDecoderWhateverItsCase)
{
    const Bytes ogg = encodeOgg(1, 22050, 3000);
    const Bytes wav = makeWav(1, 16, 22050, 300).bytes();

    EXPECT_TRUE(decode(put("LOUD.OGG", ogg)).opened);
    EXPECT_TRUE(decode(put("Mixed.WaV", wav)).opened);

    // "oga" is neither: both decoders stay silent, the opener says why.
    const std::string oga = put("song.oga", ogg);
    std::string log;
    KaISound* decoder = new KaWav(); // whatever the slot held goes
    log = capturedStdout([&] { EXPECT_FALSE(KaSoundStreamed::open(oga.c_str(), decoder)); });
    EXPECT_EQ(decoder, nullptr);
    // The whole log is compared, so a line from either decoder would fail the test.
    EXPECT_EQ(log, "[KaSoundStreamed::open(const KaString& filename)] can't open file : " + oga
                       + ". File type may not be supported.\n");

    // WAVE bytes under an Ogg name reach vorbisfile only.
    const std::string fake = put("fake.ogg", wav);
    const Decoded d = decode(fake);
    EXPECT_FALSE(d.opened);
    // Exact again: a KaWav line here would mean that the opener went on to try the other decoder.
    EXPECT_EQ(d.log, "[KaOggImplementation::open(const KaString& filename)] ov_open_callbacks error.\n"
                     "[KaSound::open(const KaString& filename)] can't open file : "
                         + fake + ". File type may not be supported.\n");
}

TEST_F(KaSoundDecoder, MissingFilesAreLoggedByTheirDecoder)
{
    for (const char* name : {"absent.ogg", "absent.wav"}) {
        SCOPED_TRACE(name);
        const std::string path = work + "/" + name;
        const Decoded d = decode(path);
        EXPECT_FALSE(d.opened);
        // The extension alone decides which decoder is tried, and with it whose tag starts the
        // line; there is no file to look into.
        const std::string who = std::string(name).find("ogg") != std::string::npos
                                    ? "[KaOggImplementation::open(const KaString& filename)]"
                                    : "[KaWav::open(const KaString& filename)]";
        EXPECT_NE(d.log.find(who + " File " + path + " exist but can't be opened.\n"), std::string::npos)
            << d.log;
    }
}

TEST_F(KaSoundDecoder, DecodersCanBeClosedAndOpenedAgain)
{
    const std::string path = put("again.ogg", encodeOgg(2, 22050, 20000));
    KaOgg o;
    uint32_t size = 0;
    EXPECT_EQ(o.readAll(size), nullptr); // never opened
    EXPECT_EQ(size, 0u);
    ASSERT_TRUE(o.open(path.c_str()));
    unsigned char* data = nullptr;
    ASSERT_TRUE(o.readBlock(data, size));
    // Copied, so that the comparison further down does not depend on the decoder's memory after
    // close.
    const Bytes first(data, data + size);
    o.close();
    EXPECT_FALSE(o.isOpen());
    EXPECT_EQ(o.channels(), 0);
    ASSERT_TRUE(o.open(path.c_str()));
    const unsigned char* all = o.readAll(size);
    ASSERT_GT(size, first.size());
    // Opening again starts from the beginning: the whole sound begins with the same bytes as the
    // block read before close.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all));
    // readAll has consumed the stream, so no block is left.
    EXPECT_FALSE(o.readBlock(data, size));

    KaWav w;
    ASSERT_TRUE(w.open(put("again.wav", makeWav(2, 16, 22050, 10).bytes()).c_str()));
    w.readAll(size);
    EXPECT_EQ(size, 40u);
    // Opened over the first file with no close in between. Had the 40 bytes of that file stayed in
    // force, the readBlock below could not return a full block.
    ASSERT_TRUE(w.open(put("again.wav", makeWav(2, 16, 22050, 20000).bytes()).c_str()));
    ASSERT_TRUE(w.readBlock(data, size));
    EXPECT_EQ(size, w.blockSize());
    w.close();
    // close restores the format defaults; the sizes stay.
    EXPECT_EQ(w.channels(), 2);
    EXPECT_EQ(w.bitsPerSample(), 16u);
    // The rate is what proves the reset, since the file was 16-bit stereo as well but ran at 22050
    // Hz.
    EXPECT_EQ(w.sampleRate(), 44100u);
    // Still the size of the closed file: 20000 frames x 4 bytes.
    EXPECT_EQ(w.dataSize(), 80000u);
}

// ------------------------------------------------------------ broken files

struct BrokenCase
{
    const char* name;
    bool ogg;
    // A function rather than the bytes, so the file is built when its test runs and not while the
    // suite is being registered.
    Bytes (*make)();
};

// An odd data size with a pad byte and a chunk behind it, so that cuts and flips also hit what
// comes after the samples. The other WAVE fixture has its extra bytes before the data.
Bytes wav8Mono()
{
    WavFile w = makeWav(1, 8, 8000, 301);
    w.afterData.push_back(listChunk());
    return w.bytes();
}
Bytes wav16Stereo()
{
    WavFile w = makeWav(2, 16, 22050, 200);
    w.fmtSize = 18;
    w.beforeData.push_back(listChunk());
    return w.bytes();
}
Bytes oggMono() { return encodeOgg(1, 11025, 3000, 0.0f); }
Bytes oggStereo() { return encodeOgg(2, 22050, 3000, 0.0f); }
Bytes oggSix() { return encodeOgg(6, 22050, 3000, 0.0f); }

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failing parameter would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class KaSoundBrokenFiles : public KaSoundDecoder, public ::testing::WithParamInterface<BrokenCase>
{
};

// Every truncated and bit-flipped copy either is refused (a false result and
// a log line) or decodes cleanly: whole frames, never more than the valid
// file, and for a truncated copy a prefix of what the valid file gives. The
// sanitizers watch every byte read and written.
TEST_P(KaSoundBrokenFiles, LoadCleanly)
{
    const BrokenCase& c = GetParam();
    const Bytes valid = c.make();
    // The extension has to fit the content, because the opener chooses the decoder by it.
    const std::string name = std::string("broken.") + (c.ogg ? "ogg" : "wav");
    const Decoded reference = decode(put(name, valid));
    // Without a valid, non-empty reference the prefix checks below would have nothing to compare
    // with.
    ASSERT_TRUE(reference.opened);
    ASSERT_FALSE(reference.all.empty());
    const uint32_t frame = reference.channels * reference.bits / 8;

    // Ogg setup headers are a few kilobytes: past the first ones, every
    // seventh length.
    const auto copies = brokenCopies(valid, c.ogg, 64, c.ogg ? 7 : 1, 300);
    unsigned refused = 0, decoded = 0;
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.first);
        const Decoded d = decode(put(name, copy.second));
        if (!d.opened) {
            ++refused;
            EXPECT_NE(d.log.find("can't open file"), std::string::npos);
            continue;
        }
        ++decoded;
        // Taken from the copy's own header, since a flipped bit may change channels or bits and
        // still leave a file that opens.
        const uint32_t f = d.channels * d.bits / 8;
        // Must stop the test here: the next line divides by f.
        ASSERT_GT(f, 0u);
        EXPECT_EQ(d.all.size() % f, 0u);
        EXPECT_TRUE(d.blocks == d.all);
        // WAVE samples are stored as they are, so the output cannot exceed the file. Ogg is
        // compressed and normally does exceed it, hence the fixed limit below.
        if (!c.ogg) {
            EXPECT_LE(d.all.size(), copy.second.size());
        }
        EXPECT_LE(d.all.size(), KaOggImplementation::maxDecodedBytes);
        // The label made with each copy tells the kinds apart. Only a cut copy has its remaining
        // bytes intact, so only there must format and samples agree with the valid file.
        if (copy.first.compare(0, 9, "truncated") == 0) {
            EXPECT_EQ(f, frame);
            EXPECT_LE(d.all.size(), reference.all.size());
            EXPECT_TRUE(std::equal(d.all.begin(), d.all.end(), reference.all.begin()));
        }
    }
    std::printf("%s: %u copies refused, %u decoded\n", c.name, refused, decoded);
    // If no copy were refused, the damage would not have reached anything the decoders check.
    EXPECT_GT(refused, 0u);
}

// The last argument names each test after its case. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, so keep the case names free of spaces.
INSTANTIATE_TEST_SUITE_P(Fixtures, KaSoundBrokenFiles,
                         ::testing::Values(BrokenCase{"Wav8Mono", false, &wav8Mono},
                                           BrokenCase{"Wav16Stereo", false, &wav16Stereo},
                                           BrokenCase{"OggMono", true, &oggMono},
                                           BrokenCase{"OggStereo", true, &oggStereo},
                                           BrokenCase{"OggSixChannels", true, &oggSix}),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

} // namespace
