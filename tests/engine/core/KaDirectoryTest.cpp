/*
 * Checks folder search, folder creation and file listing against real files laid out on disk. Each
 * test builds a small tree with relative paths, runs the folder class over it, and compares names,
 * paths and attribute bits with literal lists, so sort order matters as much as content. One
 * search object can be opened again and again, and each open starts a fresh walk. The tests also
 * pin down how paths are normalised on the way in and which form comes back out.
 */
#include "core/KaDirectory.h"
#include "core/KaFile.h"
#include "KaTestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using katest::writeFile;

namespace {

typedef std::vector<std::string> Names;

Names listNames(const KaString& folder)
{
    Names names;
    KaDirectory dir;
    // A folder that can't be opened gives a marker instead of an empty list, so a failure can't be
    // mistaken for a search that found nothing.
    if (!dir.open(folder))
        return {"<failed>"};
    KaString name;
    while (dir.next(name))
        names.push_back(name.c_str());
    return names;
}

using KaDirectoryTest = katest::FreshUserTest;

TEST_F(KaDirectoryTest, EntriesComeSortedByNameWithDotEntries)
{
    writeFile("f/b");
    writeFile("f/a");
    writeFile("f/C");
    writeFile("f/a-b");
    fs::create_directories("f/d");
    // Plain byte order: "C" (0x43) sorts before "a" (0x61), and "a" before "a-b" because it is a
    // prefix of it. The dot entries come first for the same reason.
    const Names expected = {".", "..", "C", "a", "a-b", "b", "d"};
    EXPECT_EQ(listNames("f"), expected);
    EXPECT_EQ(listNames("f/"), expected);
    EXPECT_EQ(listNames(KaString((work + "/f").c_str())), expected);
    EXPECT_EQ(listNames("missing"), Names{"<failed>"});

    // An empty name is the current folder, not the root.
    EXPECT_EQ(listNames(""), (Names{".", "..", "f"}));

    // A search can be reopened and closed; a closed one yields nothing.
    KaDirectory dir;
    ASSERT_TRUE(dir.open("f"));
    KaString name;
    ASSERT_TRUE(dir.next(name));
    // Reopened after one of the seven entries of "f" was read. The six unread ones must not show
    // up in the inner list.
    ASSERT_TRUE(dir.open("f/d"));
    Names inner;
    while (dir.next(name))
        inner.push_back(name.c_str());
    EXPECT_EQ(inner, (Names{".", ".."}));
    dir.close();
    EXPECT_FALSE(dir.next(name));
}

TEST_F(KaDirectoryTest, ReadEntryGivesFullPathsAndAttributeBits)
{
    writeFile("g/file.txt");
    writeFile("g/ro.txt");
    chmod("g/ro.txt", 0444);
    writeFile("g/.hidden");
    fs::create_directories("g/sub");
    ASSERT_EQ(mkfifo("g/pipe", 0644), 0);

    // The rows show how the bits combine: 0x10 for a folder, 0x20 for a regular file, plus 0x01
    // without write permission (0x21) or 0x02 for a name with a leading dot (0x22). "." and ".."
    // stay plain 0x10.
    struct Expected {
        const char* path;
        uint32_t attributes;
    } expected[] = {
        {"g/.", 0x10}, {"g/..", 0x10}, {"g/.hidden", 0x22}, {"g/file.txt", 0x20},
        {"g/pipe", 0x04}, {"g/ro.txt", 0x21}, {"g/sub", 0x10},
    };
    KaDirectory dir;
    // The "./" and the final slash must both vanish: records read "g/sub", not "./g/sub" or
    // "g//sub".
    ASSERT_TRUE(dir.openPath("./g/"));
    KaDirectory::Record record;
    for (const Expected& e : expected) {
        ASSERT_TRUE(dir.readEntry(record)) << e.path;
        EXPECT_EQ(std::string(record.fullPath.c_str()), e.path);
        EXPECT_EQ(record.attributes, e.attributes) << e.path;
    }
    EXPECT_FALSE(dir.readEntry(record));

    // Entries of the current folder are bare names.
    ASSERT_TRUE(dir.open(""));
    ASSERT_TRUE(dir.readEntry(record));
    EXPECT_EQ(std::string(record.fullPath.c_str()), ".");
}

TEST_F(KaDirectoryTest, MakeDirectoriesCreatesEveryLevel)
{
    EXPECT_TRUE(KaDirectory::makeDirectories("a/b/c/"));
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    // The deepest level existed already.
    EXPECT_FALSE(KaDirectory::makeDirectories("a/b/c/"));
    // Backslashes separate levels too. The result is true because "d" is new, although its three
    // parents exist.
    EXPECT_TRUE(KaDirectory::makeDirectories("a\\b\\c\\d"));
    EXPECT_TRUE(fs::is_directory("a/b/c/d"));
    EXPECT_TRUE(KaDirectory::makeDirectories(""));
    EXPECT_TRUE(KaDirectory::makeDirectory("one"));
    EXPECT_FALSE(KaDirectory::makeDirectory("one"));
    // Only makeDirectories fills in missing parents; the single-level call fails without them.
    EXPECT_FALSE(KaDirectory::makeDirectory("no/such/parent"));

    // Absolute paths and "Backup/" names.
    EXPECT_TRUE(KaDirectory::makeDirectories(KaString((root + "/abs/x/").c_str())));
    EXPECT_TRUE(fs::is_directory(root + "/abs/x"));
    EXPECT_TRUE(KaDirectory::makeDirectories("Backup/Profile1/"));
    EXPECT_TRUE(fs::is_directory(docs + "/KaTest/Profile1"));
}

TEST_F(KaDirectoryTest, FilesListWalksSubFoldersAndSkipsOddEntries)
{
    writeFile("t/x");
    writeFile("t/s/y");
    writeFile("t/s/u/z");
    ASSERT_EQ(mkfifo("t/pipe", 0644), 0);

    struct Row {
        std::string name, fullPath;
        uint32_t attributes;
        // EXPECT_EQ on vectors of rows needs this comparison.
        bool operator==(const Row& o) const
        {
            return name == o.name && fullPath == o.fullPath && attributes == o.attributes;
        }
    };
    auto rows = [](const KaFileList& list) {
        std::vector<Row> out;
        for (KaFileList::Iterator it = list.begin(); it != list.end(); ++it)
            out.push_back({it->name.c_str(), it->fullPath.c_str(), it->attributes});
        return out;
    };

    KaFileList flat;
    CaptureStdout();
    KaDirectory::getFilesList("t", flat, false);
    EXPECT_EQ(GetCapturedStdout(),
              "[KaDirectory::getFilesList] File : pipe Unrecognized attributs : 4\n");
    EXPECT_EQ(rows(flat), (std::vector<Row>{{"x", "t/x", 0x20}}));

    KaFileList deep;
    CaptureStdout();
    KaDirectory::getFilesList("./t/", deep, true);
    GetCapturedStdout();
    // The name is relative to the listed folder while fullPath includes it. A sub-folder is walked
    // at its place in name order, so "s/u/z" and "s/y" precede "x".
    const std::vector<Row> expected = {
        {"s/u/z", "t/s/u/z", 0x20}, {"s/y", "t/s/y", 0x20}, {"x", "t/x", 0x20}};
    EXPECT_EQ(rows(deep), expected);

    // The list is appended to, never cleared; a missing folder adds nothing.
    KaDirectory::getFilesList("missing", deep, true);
    CaptureStdout();
    KaDirectory::getFilesList("t", deep, false, "pre");
    GetCapturedStdout();
    // Three rows from the deep walk, none from the missing folder, one from the flat listing. The
    // prefix goes into the name only, not into fullPath.
    ASSERT_EQ(deep.size(), 4u);
    EXPECT_EQ(rows(deep).back(), (Row{"pre/x", "t/x", 0x20}));

    // Listing the current folder gives bare paths.
    ASSERT_EQ(chdir("t/s"), 0);
    KaFileList here;
    KaDirectory::getFilesList("", here, true);
    EXPECT_EQ(rows(here), (std::vector<Row>{{"u/z", "u/z", 0x20}, {"y", "y", 0x20}}));
}

TEST_F(KaDirectoryTest, NextTaggedListsTaggedSubFoldersAfterTheFolder)
{
    core->setTag("platform", "PC");
    core->setLanguage("en");
    writeFile("w/a");
    writeFile("w/hd-PC/c");
    writeFile("w/hd-PC/x-en/e");
    writeFile("w/lo-XX/d");
    writeFile("w/z");
    writeFile("w/en/f");

    KaDirectory dir;
    ASSERT_TRUE(dir.open("w"));
    Names names;
    KaString name;
    while (dir.nextTagged(name))
        names.push_back(name.c_str());
    // A sub-folder whose name is a tag value, or ends in "-" and one, is not reported as an entry.
    // It is listed by itself later, dot entries included, and may hold further tagged folders.
    // "lo-XX" matches no tag and stays an ordinary entry.
    const Names expected = {".", "..", "a", "lo-XX", "z", // w itself
                            ".", "..", "f",               // w/en
                            ".", "..", "c",               // w/hd-PC
                            ".", "..", "e"};              // w/hd-PC/x-en
    EXPECT_EQ(names, expected);
    // Nothing may stay queued once the walk has ended, and a further call must not start it again.
    EXPECT_EQ(dir.pending.size(), 0u);
    EXPECT_FALSE(dir.nextTagged(name));
}

} // namespace
