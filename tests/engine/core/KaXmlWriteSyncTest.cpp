// A written file reaches the disk before it replaces the old one, and the
// folder that holds the replacement reaches it after: a crash at any point
// leaves the old file or the new one. This program records every fsync it
// makes, with what the descriptor names, by standing in for the C library's.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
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
        TiXmlDocument document;
        document.LinkEndChild(new TiXmlElement("Saved"));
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
