/*
 * Exercises the plain and the buffered file class on real files, from name resolution through
 * opening, reading, writing and seeking to deletion. A name is first resolved (slashes, the save
 * folder, optional tag variants), and the resolved path is what gets opened, measured or deleted.
 * Failures are checked twice, by the returned value and by the exact text on standard output. The
 * buffered tests add what differs when bytes come from memory: the position, the end of file and
 * seeks that leave the buffer.
 */
#include "core/KaFile.h"
#include "KaTestEnv.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using katest::readFile;
using katest::writeFile;

namespace {

// 0, 1, 2, ... 99 as bytes.
std::string hundredBytes()
{
    // Each byte equals its own offset, so a value read back also tells which position it came
    // from.
    std::string s;
    for (int i = 0; i < 100; ++i)
        s.push_back(static_cast<char>(i));
    return s;
}

using KaFileTest = katest::FreshUserTest;

TEST_F(KaFileTest, ResolvePathDropsDotSlashAndMapsBackupIntoTheSaveFolder)
{
    const std::string save = docs + "/KaTest";
    // The leading "./" goes before the other rules apply, so "./Backup/..." still maps to the save
    // folder and "./x.png" joins its base as "data/x.png". "Backup" must be a whole folder name:
    // "Backupx/y" is left alone.
    struct Case {
        const char* name;
        const char* base;
        std::string expected;
    } cases[] = {
        {"", "", ""},
        {"./a/b.txt", "", "a/b.txt"},
        {"./x.png", "data", "data/x.png"},
        {"a\\b//c.txt", "", "a/b/c.txt"},
        {"Backup/options.xml", "", save + "/options.xml"},
        {"./Backup/Profile1/save.xml", "", save + "/Profile1/save.xml"},
        {"Backupx/y", "", "Backupx/y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(KaBaseFile::resolvePath(c.name, c.base).c_str()), c.expected)
            << c.name;
    // The save folder itself is created on the way.
    EXPECT_TRUE(fs::is_directory(save));
}

TEST_F(KaFileTest, VariantFoldersAreFoundByTagValue)
{
    core->setTag("platform", "PC");
    core->setLanguage("en");
    writeFile("img/a.png", "a");
    writeFile("img/hd-PC/b.png", "b");
    writeFile("img/x-en/c.png", "c");
    writeFile("img/PC/e.png", "e");
    writeFile("img/nest-PC/deep-en/d.png", "d");
    writeFile("img/y-fr/f.png", "f");
    // Both hold g: the first in name order wins.
    writeFile("img/a-en/g.png", "g1");
    writeFile("img/b-PC/g.png", "g2");
    // A bare file name is searched in the current folder.
    writeFile("v-PC/top.txt", "t");

    // "img/f.png" exists only under "y-fr", which matches neither tag, so its name comes back
    // unchanged, just like that of a file found nowhere.
    struct Case {
        const char* name;
        const char* withVariants;
    } cases[] = {
        {"img/a.png", "img/a.png"},
        {"img/b.png", "img/hd-PC/b.png"},
        {"img/c.png", "img/x-en/c.png"},
        {"img/e.png", "img/PC/e.png"},
        {"img/d.png", "img/nest-PC/deep-en/d.png"},
        {"img/f.png", "img/f.png"},
        {"img/g.png", "img/a-en/g.png"},
        {"top.txt", "v-PC/top.txt"},
        {"nowhere.txt", "nowhere.txt"},
        {"./img/b.png", "img/hd-PC/b.png"},
    };
    // With the switch off, the tagged folders are ignored and only the "./" is cut, which is what
    // skipping two characters stands for here.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(KaBaseFile::resolvePath(c.name).c_str()), c.name[0] == '.' ? c.name + 2 : c.name)
            << "switch off: " << c.name;
    core->variantsEnabled = true;
    for (const Case& c : cases)
        EXPECT_EQ(std::string(KaBaseFile::resolvePath(c.name).c_str()), c.withVariants) << c.name;

    // Unlike resolvePath, which falls back to the given name, this search reports a miss as an
    // empty string. A file lying directly in the folder counts as a hit.
    EXPECT_EQ(std::string(KaBaseFile::findVariantPath("img/f.png").c_str()), "");
    EXPECT_EQ(std::string(KaBaseFile::findVariantPath("img/a.png").c_str()), "img/a.png");

    // The variant is what a file opens.
    KaFile file;
    // There is no "img/d.png" itself, so the byte 'd' can only come from the copy two tagged
    // folders down.
    ASSERT_TRUE(file.open("img/d.png", KaBaseFile::Read));
    char byte = 0;
    EXPECT_EQ(file.read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'd');
    EXPECT_TRUE(KaBaseFile::fileExists("img/c.png"));
    // Existence follows the same resolution: a file in a folder tagged for another language is not
    // found.
    EXPECT_FALSE(KaBaseFile::fileExists("img/f.png"));

    // Changing the tag changes the search.
    core->setTag("platform", "Mac");
    // "hd-PC" stops matching as soon as the value is "Mac", so an earlier answer must not be
    // reused after a tag changes.
    EXPECT_EQ(std::string(KaBaseFile::resolvePath("img/b.png").c_str()), "img/b.png");
}

TEST_F(KaFileTest, WritesReadsSeeksAndAppends)
{
    const std::string bytes = hundredBytes();
    KaFile out;
    ASSERT_TRUE(out.open("f.bin", KaBaseFile::Write));
    // The cast turns the enumerator into the unsigned type that mode() is compared as.
    EXPECT_EQ(out.mode(), uint32_t(KaBaseFile::Write));
    EXPECT_EQ(out.write(bytes.data(), 100), 100u);
    EXPECT_EQ(out.tell(), 100u);
    out.close();
    EXPECT_FALSE(out.isOpen());
    // Read back only after close, since a C stream may hold written bytes in its buffer until
    // then.
    EXPECT_EQ(readFile("f.bin"), bytes);

    KaFile in;
    ASSERT_TRUE(in.open("./f.bin", KaBaseFile::Read));
    // path() gives the resolved name, without the "./" used to open it.
    EXPECT_EQ(std::string(in.path().c_str()), "f.bin");
    EXPECT_EQ(in.size(), 100u);
    unsigned char buf[200] = {};
    EXPECT_EQ(in.read(buf, 10), 10u);
    EXPECT_EQ(in.tell(), 10u);
    EXPECT_EQ(in.size(), 100u); // size keeps the position
    EXPECT_EQ(in.tell(), 10u);
    // Seeks count from the start of the file. Five bytes from 50 are 50 to 54 and leave the
    // position at 55.
    ASSERT_TRUE(in.seek(50));
    EXPECT_EQ(in.read(buf, 5), 5u);
    EXPECT_EQ(buf[0], 50);
    EXPECT_EQ(buf[4], 54);
    EXPECT_FALSE(in.isEnd());
    // Asking for more than is left is not an error: 100 - 55 = 45 bytes arrive, the last at index
    // 44 with value 99, and the end is then reported.
    EXPECT_EQ(in.read(buf, 200), 45u);
    EXPECT_EQ(buf[44], 99);
    EXPECT_TRUE(in.isEnd());
    in.close();

    KaFile app;
    ASSERT_TRUE(app.open("f.bin", KaBaseFile::Append));
    EXPECT_EQ(app.write("xyz", 3), 3u);
    app.close();
    EXPECT_EQ(readFile("f.bin"), bytes + "xyz");
    // The 100 bytes already there are kept and three are added.
    EXPECT_EQ(KaBaseFile::getFileSize("f.bin"), 103u);

    // "Backup/" files land in the save folder.
    KaFile save;
    ASSERT_TRUE(save.open("Backup/logs.txt", KaBaseFile::Write));
    save.write("log", 3);
    save.close();
    EXPECT_EQ(readFile(docs + "/KaTest/logs.txt"), "log");
}

TEST_F(KaFileTest, ClosedAndFailedFilesReportNothing)
{
    KaFile f;
    unsigned char b[4];
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.mode(), uint32_t(KaBaseFile::Closed));
    EXPECT_EQ(f.size(), 0u);
    EXPECT_FALSE(f.seek(0));
    EXPECT_EQ(f.tell(), 0u);
    EXPECT_EQ(f.read(b, 4), 0u);
    EXPECT_EQ(f.write(b, 4), 0u);
    EXPECT_FALSE(f.isEnd());
    // Closing a file that was never opened must be accepted.
    f.close();

    fs::create_directories("folder");
    writeFile("ok.txt", "ok");
    // The system's own error text ends each message. The folder is refused at open, not at the
    // first read, and mode 5 is refused although "ok.txt" exists.
    struct Case {
        const char* name;
        uint32_t mode;
        const char* log;
    } cases[] = {
        {"missing.txt", KaBaseFile::Read,
         "KaBaseFile::nativeOpen: Can't open \"missing.txt\", No such file or directory\n"},
        {"nofolder/x.txt", KaBaseFile::Write,
         "KaBaseFile::nativeOpen: Can't open \"nofolder/x.txt\", No such file or directory\n"},
        {"folder", KaBaseFile::Read, "KaBaseFile::nativeOpen: Can't open \"folder\", Is a directory\n"},
        {"ok.txt", 5, "KaBaseFile::nativeOpen: Can't open \"ok.txt\", Invalid argument\n"},
    };
    // One object serves all rows, so each failure must also leave it fit for the next open.
    for (const Case& c : cases) {
        CaptureStdout();
        EXPECT_FALSE(f.open(c.name, c.mode)) << c.name;
        EXPECT_EQ(GetCapturedStdout(), c.log);
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(f.mode(), uint32_t(KaBaseFile::Closed));
    }
    // A failed open leaves an earlier file closed, not half open.
    ASSERT_TRUE(f.open("ok.txt", KaBaseFile::Read));
    CaptureStdout();
    EXPECT_FALSE(f.open("missing.txt", KaBaseFile::Read));
    GetCapturedStdout();
    // "ok.txt" holds two bytes, so a stream still open on it would have returned 2.
    EXPECT_EQ(f.read(b, 2), 0u);
}

TEST_F(KaFileTest, ReadAndWriteErrorsAreLoggedOnEveryCall)
{
    // Reading a file opened for writing (and the reverse) sets the C
    // stream's error indicator, which stays set.
    writeFile("r.bin", "abc");
    // Opening "w.bin" for writing creates it, while "r.bin" has to exist beforehand.
    struct Case {
        const char* name;
        uint32_t mode;
        bool reading;
        const char* start;
    } cases[] = {
        {"w.bin", KaBaseFile::Write, true, "KaBaseFile::readData: Read error "},
        {"r.bin", KaBaseFile::Read, false, "KaBaseFile::writeData: Write error "},
    };
    for (const Case& c : cases) {
        KaFile f;
        ASSERT_TRUE(f.open(c.name, c.mode)) << c.name;
        const std::string end = std::string(" on file ") + c.name + ".\n";
        // The second call shows that the first error neither closes the file nor silences the log.
        for (int call = 0; call < 2; ++call) {
            char buf[3] = {};
            CaptureStdout();
            const uint32_t n = c.reading ? f.read(buf, 3) : f.write("xyz", 3);
            const std::string log = GetCapturedStdout();
            EXPECT_EQ(n, 0u) << c.name;
            // Must stop the test when it fails: the length computed below is unsigned and would
            // wrap around on a shorter log.
            ASSERT_GT(log.size(), std::strlen(c.start) + end.size()) << log;
            EXPECT_EQ(log.compare(0, std::strlen(c.start), c.start), 0) << log;
            EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
            // The indicator's value, a non-zero number.
            const std::string value =
                log.substr(std::strlen(c.start), log.size() - end.size() - std::strlen(c.start));
            // atoi gives 0 for text that is no number, so this rejects that case as well.
            EXPECT_GT(std::atoi(value.c_str()), 0) << log;
        }
    }
    // The refused writes must not have touched the file.
    EXPECT_EQ(readFile("r.bin"), "abc");
}

TEST_F(KaFileTest, ExistenceSizeAndDeletion)
{
    writeFile("a.txt", "12345");
    fs::create_directories("dir");

    EXPECT_TRUE(KaBaseFile::fileExists("a.txt"));
    // A folder counts as existing too.
    EXPECT_TRUE(KaBaseFile::fileExists("dir"));
    EXPECT_FALSE(KaBaseFile::fileExists("b.txt"));
    EXPECT_FALSE(KaBaseFile::fileExists(""));

    CaptureStdout();
    EXPECT_EQ(KaBaseFile::getFileSize("a.txt"), 5u);
    EXPECT_EQ(GetCapturedStdout(), "");
    CaptureStdout();
    // Zero is also the size of an empty file; only the message tells a missing one apart.
    EXPECT_EQ(KaBaseFile::getFileSize("b.txt"), 0u);
    EXPECT_EQ(GetCapturedStdout(), "KaBaseFile::getFileSize: File b.txt doesn't exist or too many "
                                   "files are opened at the same time.\n");

    EXPECT_TRUE(KaBaseFile::deleteFile("a.txt"));
    EXPECT_FALSE(fs::exists("a.txt"));
    CaptureStdout();
    EXPECT_FALSE(KaBaseFile::deleteFile("a.txt"));
    EXPECT_EQ(GetCapturedStdout(), "KaBaseFile::deleteFile: Deletion of file : a.txt failed.\n");

    // The same names through the save-folder mapping.
    KaFile f;
    ASSERT_TRUE(f.open("Backup/s.xml", KaBaseFile::Write));
    f.write("abc", 3);
    f.close();
    // Existence, size and deletion must all resolve "Backup/" the way open does, or they would
    // look for a file in the working folder.
    EXPECT_TRUE(KaBaseFile::fileExists("Backup/s.xml"));
    EXPECT_EQ(KaBaseFile::getFileSize("Backup/s.xml"), 3u);
    EXPECT_TRUE(KaBaseFile::deleteFile("Backup/s.xml"));
    EXPECT_FALSE(fs::exists(docs + "/KaTest/s.xml"));
}

TEST_F(KaFileTest, BufferedFileServesReadsAndSeeksFromMemory)
{
    writeFile("b.bin", hundredBytes());
    KaBufferedFile f;
    ASSERT_TRUE(f.open("b.bin", KaBaseFile::Read));
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.tell(), 0u);
    EXPECT_EQ(f.size(), 100u);
    EXPECT_FALSE(f.isEnd());

    unsigned char buf[200] = {};
    EXPECT_EQ(f.read(buf, 10), 10u);
    EXPECT_EQ(buf[9], 9);
    EXPECT_EQ(f.tell(), 10u);

    // The whole file is in memory now: what happens on disk no longer matters.
    writeFile("b.bin", "");
    // The file on disk is empty by now, so bytes 50 to 54 can come only from the buffer.
    ASSERT_TRUE(f.seek(50));
    EXPECT_EQ(f.tell(), 50u);
    EXPECT_EQ(f.read(buf, 5), 5u);
    EXPECT_EQ(buf[0], 50);
    EXPECT_EQ(buf[4], 54);
    ASSERT_TRUE(f.seek(0));
    EXPECT_EQ(f.read(buf, 3), 3u);
    EXPECT_EQ(buf[2], 2);

    // Out of the window: the buffer is dropped and the file itself moves.
    EXPECT_TRUE(f.seek(200));
    EXPECT_EQ(f.tell(), 200u);
    EXPECT_EQ(f.read(buf, 4), 0u);
    f.close();
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.size(), 0u);
    EXPECT_EQ(f.read(buf, 4), 0u);
}

TEST_F(KaFileTest, BufferedFileReportsItsEndOnceEverythingIsConsumed)
{
    writeFile("e.bin", hundredBytes());
    KaBufferedFile f;
    ASSERT_TRUE(f.open("e.bin", KaBaseFile::Read));
    unsigned char buf[100];
    EXPECT_EQ(f.read(buf, 60), 60u);
    EXPECT_FALSE(f.isEnd());
    EXPECT_EQ(f.read(buf, 40), 40u);
    // 60 + 40 uses up all 100 bytes, and the end shows at once, with no short read needed first.
    EXPECT_TRUE(f.isEnd());
    EXPECT_EQ(buf[39], 99);
    // Seeking back into the buffer makes bytes readable again.
    ASSERT_TRUE(f.seek(98));
    EXPECT_FALSE(f.isEnd());
    // Only bytes 98 and 99 are left, so ten requested give two.
    EXPECT_EQ(f.read(buf, 10), 2u);
    EXPECT_TRUE(f.isEnd());

    // A loop that reads until the end stops on its own.
    ASSERT_TRUE(f.open("e.bin", KaBaseFile::Read));
    std::vector<unsigned char> all;
    // Fourteen chunks of 7 and one of 2 make 15 rounds. The guard only keeps a wrong isEnd from
    // hanging the test.
    for (int guard = 0; !f.isEnd() && guard < 1000; ++guard) {
        unsigned char chunk[7];
        uint32_t n = f.read(chunk, sizeof(chunk));
        // Only the first n bytes are valid, as the last chunk is short.
        all.insert(all.end(), chunk, chunk + n);
    }
    EXPECT_EQ(all.size(), 100u);

    // An empty file is at its end at once.
    writeFile("empty.bin", "");
    ASSERT_TRUE(f.open("empty.bin", KaBaseFile::Read));
    // True before any read, so a loop that reads until the end never enters its body.
    EXPECT_TRUE(f.isEnd());
    EXPECT_EQ(f.read(buf, 1), 0u);
}

TEST_F(KaFileTest, BufferedFileWritesAndMissingFiles)
{
    KaBufferedFile f;
    ASSERT_TRUE(f.open("w.bin", KaBaseFile::Write));
    EXPECT_EQ(f.write("hello", 5), 5u);
    f.close();
    EXPECT_EQ(readFile("w.bin"), "hello");

    CaptureStdout();
    EXPECT_FALSE(f.open("none.bin", KaBaseFile::Read));
    const std::string log = GetCapturedStdout();
    // Two messages are expected from one failed open, one about the size and one about the open.
    // Searching for each leaves their order and full wording free.
    EXPECT_NE(log.find("KaBaseFile::getFileSize: File none.bin doesn't exist"), std::string::npos);
    EXPECT_NE(log.find("KaBaseFile::nativeOpen: Can't open \"none.bin\""), std::string::npos);
    EXPECT_FALSE(f.isOpen());
    unsigned char b[2];
    // After the failed open the object acts as closed: reads give nothing and even a seek to 0 is
    // refused.
    EXPECT_EQ(f.read(b, 2), 0u);
    EXPECT_FALSE(f.seek(0));
}

} // namespace
