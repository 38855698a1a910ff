/*
 * Drives KaPackage over memory streams and disk files: opening an index, finding and reading
 * entries, listing folders, closing, and serving file requests through the global instance. The
 * tests expect a byte of entry data to hold the low eight bits of its own position in the package,
 * so a value read tells where it came from. An entry stream or listing belongs to the caller, but
 * closing the package deletes the entry streams still open. A source has to outlive the package's
 * use of it, so it is declared before a local package. The global package is shared by the whole
 * process, so a test that opens it also closes it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/KaFile.h"
#include "core/KaPackage.h"
#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestFiles.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"

using katest::fill;

namespace {

typedef std::vector<unsigned char> Bytes;

typedef katest::PackageRecord Record;
using katest::packageIndexBytes;

// Gives the index alone, without entry data behind it, so that a test can cut it at a chosen
// length or overwrite its fields.
Bytes indexBytes(const std::vector<Record>& records, uint8_t version = 1)
{
    return packageIndexBytes(records, version);
}

Bytes packageBytes(const std::vector<Record>& records, uint32_t total, uint8_t version = 1)
{
    // An index longer than the total would run into the entry data the tests count on. EXPECT is
    // used because ASSERT cannot return from a function that gives back a value.
    EXPECT_LE(indexBytes(records, version).size(), total);
    return katest::packageBytes(records, total, version);
}

// The capture helper returns the printed text, so the result of open comes out through a captured
// variable. The log is replaced on each call and can be reused.
bool openLogged(KaPackage& p, KaStream& source, std::string& log)
{
    bool ok = false;
    log = katest::capturedStdout([&] { ok = p.open(&source); });
    return ok;
}

// A memory stream that claims not to know its size, can be told to fail its
// seeks and to deliver fewer bytes than it holds, and records whether the
// global package was busy during each of its reads.
class ProbeStream : public KaStream
{
public:
    // A size of 0 stands for "unknown", which leaves the package nothing to compare entry offsets
    // with when it opens.
    uint32_t size() override { return unknownSize ? 0 : KaStream::size(); }
    bool seek(uint32_t p) override { return failSeeks ? false : KaStream::seek(p); }
    uint32_t read(void* d, uint32_t n) override
    {
        // Counted before the base read, so short reads count too. The busy flag asked is that of
        // the global package, so busyReads says nothing about a source opened by a local one.
        ++reads;
        if (KaPackage::instance()->busy)
            ++busyReads;
        // Zero means no limit. With a limit of 3 a request for 8 bytes becomes 3, while one for 2
        // passes unchanged.
        if (readLimit && n > readLimit)
            n = readLimit;
        return KaStream::read(d, n);
    }
    bool unknownSize = false;
    bool failSeeks = false;
    uint32_t readLimit = 0;
    int reads = 0;
    int busyReads = 0;
};

} // namespace

// Ten bytes at 100, read in fours, come as 4, 4 and 2, starting at 100, 104 and 108. The last
// request has to be cut to what the entry has left, since the source itself goes on to 200.
TEST(KaPackageTest, EntryReadFourBytesAtATime)
{
    KaStream source;
    fill(source, packageBytes({{"anims/tile.jpg", 100, 10}}, 200));
    KaPackage p;
    ASSERT_TRUE(p.open(&source));
    EXPECT_TRUE(p.opened);
    EXPECT_FALSE(p.busy);

    KaPackage::OpenedFile* f = p.openEntry("anims/tile.jpg");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(10u, f->size());
    unsigned char b[4] = {};
    EXPECT_EQ(4u, f->read(b, 4));
    EXPECT_EQ(100, b[0]);
    EXPECT_FALSE(f->isEnd());
    EXPECT_EQ(4u, f->read(b, 4));
    EXPECT_EQ(104, b[0]);
    EXPECT_FALSE(f->isEnd());
    EXPECT_EQ(2u, f->read(b, 4));
    EXPECT_EQ(108, b[0]);
    EXPECT_EQ(109, b[1]);  // the entry's last byte; nothing after it
    // The end shows as soon as the position reaches the size; no read has to come back empty
    // first.
    EXPECT_TRUE(f->isEnd());
    EXPECT_EQ(10u, f->tell());
    EXPECT_EQ(0u, f->read(b, 4));
    // Entries are read-only: a write takes no bytes.
    EXPECT_EQ(0u, f->write(b, 4));

    // Offset 10 equals the size and is refused just like 50. A refused seek changes neither the
    // position nor the end flag, while the seek to 9 below clears the flag.
    EXPECT_FALSE(f->seek(10));
    EXPECT_EQ(10u, f->tell());
    EXPECT_TRUE(f->isEnd());
    EXPECT_FALSE(f->seek(50));
    EXPECT_EQ(10u, f->tell());
    EXPECT_TRUE(f->seek(9));
    EXPECT_FALSE(f->isEnd());
    EXPECT_EQ(1u, f->read(b, 1));
    EXPECT_EQ(109, b[0]);
    delete f;
    EXPECT_EQ(0u, p.openEntryCount());
}

TEST(KaPackageTest, LookupsAndDuplicateNames)
{
    KaStream source;
    fill(source, packageBytes({{"a.txt", 120, 3}, {"b/c.txt", 130, 5}, {"a.txt", 150, 7}, {"empty", 0, 0}}, 200));
    KaPackage p;
    ASSERT_TRUE(p.open(&source));

    // Four records but three names: the second "a.txt" is dropped, not added or merged.
    EXPECT_EQ(3u, p.index().size());
    const KaPackage::Entry* e = p.findEntry("a.txt");
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(120u, e->offset);  // the first record wins
    EXPECT_EQ(3u, e->size);
    EXPECT_STREQ("a.txt", e->name.c_str());
    EXPECT_EQ(3u, p.entrySize("a.txt"));
    EXPECT_EQ(5u, p.entrySize("b/c.txt"));
    // A missing name gives size 0, so a caller needs hasEntry to tell it from an entry that is
    // empty.
    EXPECT_EQ(0u, p.entrySize("nothing"));
    EXPECT_TRUE(p.hasEntry("empty"));
    // Names are compared with their case, and a folder is no entry: "b" occurs only as the front
    // part of "b/c.txt".
    EXPECT_FALSE(p.hasEntry("A.TXT"));
    EXPECT_FALSE(p.hasEntry("b"));

    // A miss is an ordinary answer: null, with nothing printed.
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, p.openEntry("nothing"));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    // An entry without bytes still opens, so null means "not there" and not "empty".
    KaPackage::OpenedFile* empty = p.openEntry("empty");
    ASSERT_NE(nullptr, empty);
    unsigned char c;
    EXPECT_EQ(0u, empty->read(&c, 1));
    EXPECT_TRUE(empty->isEnd());
    delete empty;

    // Opening a second file without closing adds its names; held names stay.
    KaStream more;
    fill(more, packageBytes({{"a.txt", 60, 1}, {"d.txt", 61, 2}}, 100));
    ASSERT_TRUE(p.open(&more));
    // The offset 60 of the second file is not taken over: the first name wins across files as it
    // does within one index.
    EXPECT_EQ(120u, p.findEntry("a.txt")->offset);
    EXPECT_EQ(61u, p.findEntry("d.txt")->offset);

    p.close();
    EXPECT_FALSE(p.opened);
    // The package forgets its source but does not delete it; both sources here are stack objects.
    EXPECT_EQ(nullptr, p.source);
    EXPECT_TRUE(p.index().empty());
}

TEST(KaPackageTest, WrongVersionIsRefused)
{
    KaStream source;
    // The records are valid, so the version byte is the one reason left for refusing the file.
    fill(source, packageBytes({{"a.txt", 50, 3}}, 100, 2));
    KaPackage p;
    std::string log;
    EXPECT_FALSE(openLogged(p, source, log));
    EXPECT_EQ("KaPackage::open: Can't load file, this implementation doesn't support version 2, the only "
              "supported version is 1\n",
              log);
    EXPECT_FALSE(p.opened);
    EXPECT_FALSE(p.busy);
    EXPECT_EQ(nullptr, p.openEntry("a.txt"));

    // An empty source is reported as version 0, so it fails at the version check and not as a
    // truncated index.
    KaStream empty;
    EXPECT_FALSE(openLogged(p, empty, log));
    EXPECT_NE(std::string::npos, log.find("doesn't support version 0"));
}

TEST(KaPackageTest, TruncatedIndexFailsAtEveryCut)
{
    // Both entries have size 0 at offset 0, so the index alone is a complete package and a failure
    // below can come from nothing but the cut.
    const Bytes full = indexBytes({{"first.bin", 0, 0}, {"second/entry.bin", 0, 0}});
    // Starts at 1 because a source without bytes fails with the version message instead, and stops
    // one byte short of the whole index, which has to open.
    for (size_t cut = 1; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        KaStream source;
        fill(source, Bytes(full.begin(), full.begin() + cut));
        KaPackage p;
        std::string log;
        EXPECT_FALSE(openLogged(p, source, log));
        EXPECT_EQ("KaPackage::open: Can't load file, the index is truncated\n", log);
        EXPECT_FALSE(p.opened);
        EXPECT_FALSE(p.busy);
        EXPECT_TRUE(p.index().empty());  // nothing of a damaged index is kept
    }
    KaStream whole;
    fill(whole, full);
    KaPackage p;
    EXPECT_TRUE(p.open(&whole));
    EXPECT_EQ(2u, p.index().size());
}

TEST(KaPackageTest, CountsAndSizesBeyondTheFileAreRefused)
{
    // Byte 0 is the version, bytes 1 to 4 are the record count and bytes 5 to 8 the length of the
    // first name. Overwriting them promises far more than the file holds.
    Bytes hugeCount = indexBytes({{"a", 0, 1}});
    hugeCount[1] = hugeCount[2] = hugeCount[3] = hugeCount[4] = 0xFF;
    Bytes hugeName = indexBytes({{"a", 0, 1}});
    hugeName[5] = hugeName[6] = hugeName[7] = 0xFF;
    hugeName[8] = 0x7F;

    // Damaged counts and lengths have to fail with and without a known size, so the check cannot
    // rest on size() alone. "late" ends at 95 + 6 = 101 in a file of 100 bytes. "wrap" ends at
    // 0xFFFFFFF0 + 0x20, which is 0x10 when cut to 32 bits, so a sum made in 32 bits would let it
    // pass; its source hides its size, which leaves the overflow as the reason for refusal.
    struct Case {
        const char* what;
        Bytes file;
        bool unknownSize;
        const char* log;
    } cases[] = {
        {"count", hugeCount, false, "KaPackage::open: Can't load file, the index is truncated\n"},
        {"count, size unknown", hugeCount, true, "KaPackage::open: Can't load file, the index is truncated\n"},
        {"name length", hugeName, false, "KaPackage::open: Can't load file, the index is truncated\n"},
        {"name length, size unknown", hugeName, true, "KaPackage::open: Can't load file, the index is truncated\n"},
        {"entry past the end", packageBytes({{"ok", 40, 10}, {"late", 95, 6}}, 100), false,
         "KaPackage::open: Can't load file, entry \"late\" lies outside the file\n"},
        {"entry past 32 bits", packageBytes({{"wrap", 0xFFFFFFF0u, 0x20}}, 100), true,
         "KaPackage::open: Can't load file, entry \"wrap\" lies outside the file\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeStream source;
        source.unknownSize = c.unknownSize;
        fill(source, c.file);
        KaPackage p;
        std::string log;
        EXPECT_FALSE(openLogged(p, source, log));
        EXPECT_EQ(c.log, log);
        EXPECT_TRUE(p.index().empty());
        EXPECT_FALSE(p.opened);
    }
}

TEST(KaPackageTest, ShortSourceReadsAdvanceByWhatArrived)
{
    // The index promises 20 bytes at 90; the source (of unknown size) ends
    // at 100.
    ProbeStream source;
    source.unknownSize = true;
    fill(source, packageBytes({{"cut", 90, 20}}, 100));
    KaPackage p;
    // Opening succeeds because there is no size to hold 90 + 20 = 110 against. The missing bytes
    // show only when the entry is read.
    ASSERT_TRUE(p.open(&source));
    KaPackage::OpenedFile* f = p.openEntry("cut");
    ASSERT_NE(nullptr, f);
    unsigned char b[8];
    EXPECT_EQ(8u, f->read(b, 8));
    EXPECT_EQ(90, b[0]);
    EXPECT_FALSE(f->isEnd());
    // The entry still promises 12 bytes, but the source has 2. The position moves by those 2, to
    // 10, and the end flag is set although the entry's size is 20.
    EXPECT_EQ(2u, f->read(b, 8));
    EXPECT_EQ(98, b[0]);
    EXPECT_EQ(10u, f->tell());
    EXPECT_TRUE(f->isEnd());  // a reader looping until the end stops

    // A source delivering less than asked, although it holds more.
    source.readLimit = 3;
    // Seeking also clears an end flag that was set by a source running out early.
    ASSERT_TRUE(f->seek(0));
    EXPECT_EQ(3u, f->read(b, 8));
    EXPECT_EQ(3u, f->tell());
    source.readLimit = 0;
    // Reading goes on at 90 + 3 = 93. Had the position moved by the 8 bytes asked for, this read
    // would begin at 98.
    EXPECT_EQ(2u, f->read(b, 2));
    EXPECT_EQ(93, b[0]);
    delete f;
}

TEST(KaPackageTest, FailingSeekReadsNothing)
{
    ProbeStream source;
    fill(source, packageBytes({{"e", 50, 10}}, 100));
    KaPackage p;
    ASSERT_TRUE(p.open(&source));
    KaPackage::OpenedFile* f = p.openEntry("e");
    ASSERT_TRUE(f->seek(4));
    // An entry read first moves the shared source to the entry's place. If that fails, nothing may
    // be read, or the bytes would come from wherever the source happens to stand.
    source.failSeeks = true;
    unsigned char b[4];
    EXPECT_EQ(0u, f->read(b, 4));
    EXPECT_EQ(4u, f->tell());
    // The position stays at 4, but the end flag is set, so a loop that reads until the end does
    // not spin on a source that keeps failing.
    EXPECT_TRUE(f->isEnd());
    // The failing path has to clear the flag as well: a global package left busy would go on being
    // passed over.
    EXPECT_FALSE(p.busy);
    source.failSeeks = false;
    // A new seek makes the entry readable again, from 50 + 4 = 54.
    ASSERT_TRUE(f->seek(4));
    EXPECT_EQ(4u, f->read(b, 4));
    EXPECT_EQ(54, b[0]);
    delete f;
}

TEST(KaPackageTest, CloseDeletesTheLiveEntryStreams)
{
    KaStream source;
    fill(source, packageBytes({{"one", 50, 5}, {"two", 60, 5}}, 100));
    KaPackage p;
    ASSERT_TRUE(p.open(&source));
    KaPackage::OpenedFile* one = p.openEntry("one");
    KaPackage::OpenedFile* two = p.openEntry("two");
    // Opening a name twice gives two independent streams, each counted and deleted on its own.
    KaPackage::OpenedFile* again = p.openEntry("one");
    ASSERT_TRUE(one && two && again);
    EXPECT_EQ(3u, p.openEntryCount());
    EXPECT_TRUE(p.isOpenEntry(again));
    delete again;
    EXPECT_EQ(2u, p.openEntryCount());
    EXPECT_FALSE(p.isOpenEntry(again));
    EXPECT_TRUE(p.isOpenEntry(one));
    // Other streams may be asked about too; the answer tells whether the pointer is one of the
    // package's live entry streams.
    EXPECT_FALSE(p.isOpenEntry(&source));
    p.close();  // deletes one and two (the leak checker would tell otherwise)
    EXPECT_EQ(0u, p.openEntryCount());
    // Both pointers dangle by now, so isOpenEntry may compare their addresses but must not look
    // into the objects.
    EXPECT_FALSE(p.isOpenEntry(one));
    EXPECT_FALSE(p.isOpenEntry(two));
    EXPECT_FALSE(p.opened);

    // The destructor closes as well.
    std::unique_ptr<KaPackage> q(new KaPackage());
    // The first package has moved the source by reading it, so it is put back to the version byte
    // before the second open.
    source.seek(0);
    ASSERT_TRUE(q->open(&source));
    // The entry stream is left undeleted on purpose: the reset below has to free it.
    EXPECT_NE(nullptr, q->openEntry("two"));
    q.reset();
}

TEST(KaPackageTest, ListingsGiveEachNameUnderAFolderOnce)
{
    KaStream source;
    // By character code '-' comes before '/', and '/' before '0', so "a-x.txt" and "a0.txt" sort
    // right around the entries of folder "a". A listing that compared only the prefix "a" would
    // take them in.
    fill(source, packageBytes({{"a/b.txt", 0, 0},
                               {"a/c/d.txt", 0, 0},
                               {"a/c/e.txt", 0, 0},
                               {"a/f.txt", 0, 0},
                               {"a-x.txt", 0, 0},
                               {"a0.txt", 0, 0},
                               {"b.txt", 0, 0}},
                              200));
    KaPackage p;
    ASSERT_TRUE(p.open(&source));

    // A trailing slash makes no difference, and "c" comes once although two entries lie below it.
    // In the root, "a" stands between "a-x.txt" and "a0.txt" because the order is that of the full
    // paths; sorted as bare names it would come first.
    struct Case {
        const char* folder;
        std::vector<std::string> names;
    } cases[] = {
        {"a", {"b.txt", "c", "f.txt"}},
        {"a/", {"b.txt", "c", "f.txt"}},
        {"a/c", {"d.txt", "e.txt"}},
        {"", {"a-x.txt", "a", "a0.txt", "b.txt"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.folder);
        KaPackage::Listing* l = p.openListing(c.folder);
        ASSERT_NE(nullptr, l);
        std::vector<std::string> names;
        while (const KaString* n = p.nextEntryName(l))
            names.push_back(n->c_str());
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(nullptr, p.nextEntryName(l));
        delete l;
    }
    // A folder exists only through entries below it. A missing name, a file's own name and
    // "a/c/d", the mere beginning of "a/c/d.txt", all give null.
    for (const char* none : {"zz", "b.txt", "a/b.txt", "a/c/d"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(nullptr, p.openListing(none));
    }
    EXPECT_EQ(nullptr, p.nextEntryName(nullptr));

    // A listing outlives the package's index harmlessly.
    KaPackage::Listing* l = p.openListing("a");
    ASSERT_NE(nullptr, l);
    ASSERT_NE(nullptr, p.nextEntryName(l));
    p.close();
    // Two of the three names were still to come, but with the index gone the listing just ends. It
    // stays the caller's to delete, unlike an entry stream.
    EXPECT_EQ(nullptr, p.nextEntryName(l));
    delete l;
}

TEST(KaPackageTest, EntriesOfOneSourceReadFromTwoThreads)
{
    // Two entries of one source read at once; the lock keeps each read's
    // seek and read together.
    KaStream source;
    // The entries start with the byte values 1000 & 0xFF = 232 and 5000 & 0xFF = 136, so a read
    // that lands in the other entry at the same progress shows up as a wrong value.
    fill(source, packageBytes({{"low", 1000, 3000}, {"high", 5000, 3000}}, 9000));
    KaPackage p;
    ASSERT_TRUE(p.open(&source));

    // Runs on both threads, so opening and deleting entry streams is exercised at the same time as
    // reading. Each thread reports through its own flag, which is looked at after the join.
    auto reader = [&p](const char* name, uint32_t offset, bool* good) {
        KaPackage::OpenedFile* f = p.openEntry(name);
        *good = f != nullptr;
        for (int round = 0; round < 20 && *good; ++round) {
            f->seek(0);
            // A small buffer makes the threads alternate often: 3000 bytes are 428 reads of 7 and
            // one of 4, then a read of 0 ends the loop.
            unsigned char b[7];
            uint32_t at = 0;
            while (uint32_t n = f->read(b, sizeof b)) {
                for (uint32_t i = 0; i < n; ++i)
                    *good = *good && b[i] == ((offset + at + i) & 0xFF);
                at += n;
            }
            *good = *good && at == 3000;
        }
        delete f;
    };
    bool lowGood = false, highGood = false;
    std::thread t1(reader, "low", 1000u, &lowGood);
    std::thread t2(reader, "high", 5000u, &highGood);
    t1.join();
    t2.join();
    EXPECT_TRUE(lowGood);
    EXPECT_TRUE(highGood);
    EXPECT_EQ(0u, p.openEntryCount());
}

TEST(KaPackageTest, PackageFileReadThroughBufferedFile)
{
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = dir + "/scene.wpa";
    const Bytes bytes = packageBytes({{"frames/0001.jpg", 300, 40}, {"frames/0002.jpg", 340, 40}}, 400);
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    KaBufferedFile file;
    ASSERT_TRUE(file.open(path.c_str(), KaBaseFile::Read));
    KaPackage p;
    ASSERT_TRUE(p.open(&file));
    KaPackage::OpenedFile* f = p.openEntry("frames/0002.jpg");
    ASSERT_NE(nullptr, f);
    unsigned char b[40];
    EXPECT_EQ(40u, f->read(b, 40));
    // The entries touch, 300 to 339 and 340 to 379, so a read off by one byte at either edge fails
    // here: the expected values are 84 and 123.
    EXPECT_EQ(340 & 0xFF, b[0]);
    EXPECT_EQ(379 & 0xFF, b[39]);
    // Deletes f too, so the test must not do so itself.
    p.close();
}

TEST(KaPackageTest, GlobalPackageStaysClosedAndIsIgnoredWhileBusy)
{
    KaPackage* global = KaPackage::instance();
    ASSERT_NE(nullptr, global);
    EXPECT_EQ(global, KaPackage::instance());
    // Holds only as long as tests that ran earlier in the process closed the global package again.
    EXPECT_FALSE(global->opened);
    EXPECT_EQ(nullptr, KaPackage::activeGlobal());

    ProbeStream source;
    fill(source, packageBytes({{"x", 50, 4}}, 60));
    ASSERT_TRUE(global->open(&source));
    // Every read of the index was made with the package busy.
    EXPECT_GT(source.reads, 0);
    // Equal counts mean that the flag was up before the first byte of the index was asked for.
    // When the global package reads its own source through the file layer, that request must not
    // be answered by the package itself.
    EXPECT_EQ(source.reads, source.busyReads);
    EXPECT_EQ(global, KaPackage::activeGlobal());

    KaPackage::OpenedFile* f = global->openEntry("x");
    ASSERT_NE(nullptr, f);
    // Drops the counts of the index reads, so that the next checks see the entry read alone: one
    // request to the entry is one read of the source.
    source.reads = source.busyReads = 0;
    unsigned char b[4];
    EXPECT_EQ(4u, f->read(b, 4));
    EXPECT_EQ(1, source.reads);
    EXPECT_EQ(1, source.busyReads);
    EXPECT_EQ(global, KaPackage::activeGlobal());

    // Has to come before the source goes out of scope, because the global package outlives this
    // test. It deletes f as well.
    global->close();
    EXPECT_EQ(nullptr, KaPackage::activeGlobal());
    EXPECT_EQ(0u, global->openEntryCount());
}

namespace {

// A memory stream whose reads can be held at a gate.
class GateStream : public KaStream
{
public:
    uint32_t read(void* d, uint32_t n) override
    {
        // Raised before the wait and lowered after it, so a thread that sees inRead while the gate
        // is shut knows the reader is held inside the package's read.
        inRead = true;
        while (!gateOpen)
            std::this_thread::yield();
        inRead = false;
        return KaStream::read(d, n);
    }
    // Atomic because one thread sets what the other polls. The gate starts open so that the index
    // can be read on the main thread.
    std::atomic<bool> gateOpen{true};
    std::atomic<bool> inRead{false};
};

} // namespace

TEST(KaPackageTest, OtherThreadsAreServedWhileTheGlobalPackageReadsForOne)
{
    GateStream source;
    fill(source, packageBytes({{"x", 50, 4}}, 60));
    KaPackage* global = KaPackage::instance();
    ASSERT_TRUE(global->open(&source));
    KaPackage::OpenedFile* f = global->openEntry("x");
    ASSERT_NE(nullptr, f);

    // One thread reads an entry and is held inside the package's own read.
    source.gateOpen = false;
    std::thread reader([&] {
        unsigned char b[4];
        EXPECT_EQ(4u, f->read(b, 4));
    });
    while (!source.inRead)
        std::this_thread::yield();
    EXPECT_TRUE(global->busy);
    // Meanwhile this thread still finds the package's files in the package,
    // not on the disk.
    EXPECT_EQ(global, KaPackage::activeGlobal());
    // The gate is still shut, so this has to be answered from the index, without a source read or
    // a wait for the reader to finish; otherwise the test would hang. EXPECT matters here too:
    // returning early with the thread not joined would end the process.
    EXPECT_TRUE(KaBaseFile::fileExists("x"));
    source.gateOpen = true;
    reader.join();

    delete f;
    global->close();
    EXPECT_EQ(nullptr, KaPackage::activeGlobal());
}

#include "core/KaDirectory.h"

TEST(KaPackageTest, OpenGlobalPackageServesFilesAndFolders)
{
    // The package file itself is read from the disk (the package is busy
    // during its own reads); every other read then comes from it alone.
    const std::string dir = katest::freshDir(katest::testName());
    const std::string path = dir + "/all.pak";
    const Bytes bytes = packageBytes({{"data/a.txt", 200, 5}, {"data/sub/b.txt", 205, 3}}, 300);
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    // The package reads entries from this file on demand, so it has to stay open until the global
    // package is closed.
    KaFile source;
    ASSERT_TRUE(source.open(path.c_str(), KaBaseFile::Read));
    KaPackage* global = KaPackage::instance();
    ASSERT_TRUE(global->open(&source));

    EXPECT_TRUE(KaBaseFile::fileExists("data/a.txt"));
    EXPECT_FALSE(KaBaseFile::fileExists(path.c_str()));  // the disk is not asked
    EXPECT_EQ(3u, KaBaseFile::getFileSize("data/sub/b.txt"));

    KaFile f;
    // A leading "./" is ignored when the name is looked up; the index holds "data/a.txt".
    ASSERT_TRUE(f.open("./data/a.txt", KaBaseFile::Read));
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(5u, f.size());
    unsigned char b[8];
    EXPECT_EQ(5u, f.read(b, 8));
    EXPECT_EQ(200, b[0]);
    EXPECT_TRUE(f.isEnd());
    EXPECT_TRUE(f.seek(1));
    EXPECT_EQ(1u, f.tell());
    KaFile missing;
    // A file missing from the package makes open fail without a message.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(missing.open("data/none.txt", KaBaseFile::Read));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    KaDirectory d;
    ASSERT_TRUE(d.open("data"));
    std::vector<std::string> names;
    KaString name;
    while (d.next(name))
        names.push_back(name.c_str());
    EXPECT_EQ((std::vector<std::string>{"a.txt", "sub"}), names);

    // Left open across the close below, while f is closed by hand first, so both ways of losing
    // the entry are covered.
    KaFile kept;
    ASSERT_TRUE(kept.open("data/sub/b.txt", KaBaseFile::Read));
    f.close();
    EXPECT_FALSE(f.isOpen());
    global->close();  // deletes kept's entry: the file is then simply closed
    EXPECT_FALSE(kept.isOpen());
    EXPECT_EQ(0u, kept.read(b, 1));
    // With the package closed, the same path that was denied above is looked up on the disk again.
    EXPECT_TRUE(KaBaseFile::fileExists(path.c_str()));
    EXPECT_FALSE(d.next(name));
}
