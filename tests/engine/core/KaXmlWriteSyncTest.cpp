// A written file reaches the disk before it replaces the old one, and the
// folder that holds the replacement reaches it after: a crash at any point
// leaves the old file or the new one. This program records every fsync it
// makes, with what the descriptor names, by standing in for the C library's.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <tinyxml.h>
#include <unistd.h>

#include "KaTestEnv.h"
#include "core/KaXml.h"
#include "platform/KaPlatformDir.h"

namespace {

std::vector<std::string> g_synced;

} // namespace

extern "C" int fsync(int fd)
{
    char link[64];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = readlink(link, target, sizeof(target) - 1);
    g_synced.push_back(length > 0 ? std::string(target, size_t(length)) : std::string("?"));
    return int(syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;

class KaXmlWriteSyncTest : public katest::FreshUserTest
{
};

TEST_F(KaXmlWriteSyncTest, TheFileIsSyncedBeforeTheRenameAndItsFolderAfter)
{
    fs::create_directories(work + "/Profile1");
    const std::string folder = fs::canonical(work + "/Profile1").string();
    for (const std::string& path : {work + "/Profile1/save.xml", std::string("Profile1/save.xml")}) {
        SCOPED_TRACE(path);
        const bool relative = path[0] != '/';
        if (relative)
            fs::current_path(work);
        // Each pass changes the file: an unchanged one is not written.
        TiXmlDocument document;
        document.LinkEndChild(new TiXmlElement(relative ? "SavedAgain" : "Saved"));
        g_synced.clear();
        ASSERT_TRUE(KaXmlWriteFile(document, path.c_str()));
        ASSERT_EQ(g_synced.size(), 2u);
        // The temporary file beside the save, then the folder.
        EXPECT_EQ(g_synced[0].rfind(folder + "/save.xml.", 0), 0u) << g_synced[0];
        EXPECT_EQ(g_synced[0].size(), folder.size() + std::string("/save.xml.XXXXXX").size()) << g_synced[0];
        EXPECT_EQ(g_synced[1], folder);
        EXPECT_TRUE(fs::exists(folder + "/save.xml"));
    }
    // A file at the top of the working folder: that folder is synced.
    fs::current_path(folder);
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlElement("Saved"));
    g_synced.clear();
    ASSERT_TRUE(KaXmlWriteFile(document, "top.xml"));
    ASSERT_EQ(g_synced.size(), 2u);
    EXPECT_EQ(g_synced[1], folder);
}

TEST_F(KaXmlWriteSyncTest, AFileThatHoldsTheDocumentAlreadyIsLeftAlone)
{
    fs::create_directories(work);
    const std::string path = work + "/save.xml";
    auto documentOf = [](const char* value) {
        TiXmlDocument* document = new TiXmlDocument();
        document->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
        TiXmlElement* element = new TiXmlElement("Score");
        element->SetAttribute("value", value);
        document->LinkEndChild(element);
        return std::unique_ptr<TiXmlDocument>(document);
    };
    auto contents = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(KaXmlWriteFile(*documentOf("10"), path.c_str()));
    const std::string first = contents();
    EXPECT_NE(first.find("\"10\""), std::string::npos) << first;

    // The same document again: the file stays the one written (a rename
    // would have put a new one in its place), with no sync.
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    g_synced.clear();
    EXPECT_TRUE(KaXmlWriteFile(*documentOf("10"), path.c_str()));
    EXPECT_TRUE(g_synced.empty());
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(contents(), first);

    // Changed, or longer, or shorter: written and synced as ever.
    for (const char* value : {"11", "110", "1"}) {
        SCOPED_TRACE(value);
        g_synced.clear();
        ASSERT_TRUE(KaXmlWriteFile(*documentOf(value), path.c_str()));
        EXPECT_EQ(g_synced.size(), 2u);
        EXPECT_NE(contents().find(std::string("\"") + value + "\""), std::string::npos) << contents();
    }
    // Nothing left beside it.
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(KaXmlWriteSyncTest, AFailedWriteSyncsNoFolder)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlElement("Saved"));
    g_synced.clear();
    EXPECT_FALSE(KaXmlWriteFile(document, (work + "/missing/save.xml").c_str()));
    EXPECT_TRUE(g_synced.empty());
}

TEST_F(KaXmlWriteSyncTest, AFolderSyncNeedsAFolder)
{
    fs::create_directories(work);
    g_synced.clear();
    EXPECT_TRUE(kaPlatformSyncFolder(work.c_str()));
    EXPECT_TRUE(kaPlatformSyncFolder(""));
    ASSERT_EQ(g_synced.size(), 2u);
    EXPECT_EQ(g_synced[0], fs::canonical(work).string());
    errno = 0;
    EXPECT_FALSE(kaPlatformSyncFolder((work + "/missing").c_str()));
    EXPECT_EQ(errno, ENOENT);
    std::FILE* file = std::fopen((work + "/plain.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(kaPlatformSyncFolder((work + "/plain.txt").c_str()));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(kaPlatformSyncFolder(nullptr));
}

} // namespace
