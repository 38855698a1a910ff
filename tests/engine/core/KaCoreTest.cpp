/*
 * Checks the exact text that KaLog and KaCore write, and the tags, paths and shared instance that
 * KaCore keeps. Each test points descriptor 1 at a file, runs the calls, restores the output and
 * compares what the file received. Creating a core logs its language, so the locale is set before
 * a core is made and that line opens each expected core log. Since gtest prints to the same
 * output, results obtained during the capture are mostly kept in locals and asserted afterwards.
 */
#include "core/KaCore.h"
#include "platform/KaPlatformSystem.h"
#include "KaTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using katest::readFile;

namespace {

// Points the standard output's descriptor at a file for the lifetime of the
// object, as the program entry does with the log file.
class StdoutToFile
{
public:
    // Flushing first sends text that is already buffered to the old output, so it doesn't end up
    // in the file.
    explicit StdoutToFile(const std::string& path)
        : m_path(path)
    {
        fflush(stdout);
        // Keeps a second descriptor for the real output, as dup2 below closes descriptor 1 when it
        // replaces it.
        m_saved = dup(1);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        // Descriptor 1 now refers to the file by itself, so the extra one can go.
        close(fd);
    }
    // Puts the output back even when a test leaves early. After an explicit restore() this only
    // reads the file again.
    ~StdoutToFile() { restore(); }

    // What reached the file so far, read without flushing anything.
    std::string written() const { return readFile(m_path); }

    // Ends the capture and returns the whole file. It may be called repeatedly: m_saved becomes -1
    // the first time, and later calls skip straight to the reading.
    std::string restore()
    {
        if (m_saved >= 0) {
            // The flush must come before the switch, or text still in the buffer would go to the
            // real output instead of the file.
            fflush(stdout);
            dup2(m_saved, 1);
            close(m_saved);
            m_saved = -1;
        }
        return readFile(m_path);
    }

private:
    std::string m_path;
    // Descriptor of the real output while it is redirected, and -1 once it has been restored.
    int m_saved;
};

// gtest reports on the standard output too: tests read what was captured
// and restore the output before they assert.
std::string logPath()
{
    // The folder name contains the test's name, which keeps the logs of different tests apart.
    return katest::freshDir(katest::testName() + "_log") + "/log.txt";
}

void setLocale(const char* lang)
{
    // LC_ALL and LC_MESSAGES take precedence over LANG, so a value inherited from the environment
    // would hide the one set here.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", lang, 1);
}

std::string cwd()
{
    char buf[4096];
    // Gives an empty string if the folder can't be read, which matches none of the absolute paths
    // expected below.
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

} // namespace

TEST(KaLog, WritesExactlyTheFormattedTextAndFlushesAtOnce)
{
    const std::string line = "[KaJpeg::LoadFromFile] Le fichier : a.jpg n'existe pas.\n";
    StdoutToFile out(logPath());
    const int n1 = KaLog("[KaJpeg::LoadFromFile] Le fichier : %s n'existe pas.\n", "a.jpg");
    // The file holds the line before anyone flushes the stream.
    const std::string afterFirst = out.written();
    const int n2 = KaLog("%d%%", 7);
    const int n3 = KaLog("no line end");
    const std::string afterLast = out.written();
    const std::string all = out.restore();
    EXPECT_EQ(afterFirst, line);
    EXPECT_EQ(n1, static_cast<int>(line.size()));
    // The returned count is that of the formatted text: "%d%%" with 7 yields "7%", two characters.
    EXPECT_EQ(n2, 2);
    EXPECT_EQ(n3, 11);
    EXPECT_EQ(afterLast, line + "7%no line end");
    // restore() flushes the stream, so equal texts mean nothing was still waiting in the buffer
    // after the last call.
    EXPECT_EQ(all, afterLast);
}

TEST(KaCore, SystemLanguageStartsTheLanguageTag)
{
    struct Case { const char* lang; const char* code; };
    // The code is the part before the underscore, "fr" for fr_FR.UTF-8. The C locale and an empty
    // value both fall back to "en".
    const Case cases[] = {{"fr_FR.UTF-8", "fr"}, {"de_DE", "de"}, {"C", "en"}, {"", "en"}};
    for (const Case& c : cases) {
        setLocale(c.lang);
        EXPECT_STREQ(KaGetSystemLanguage().c_str(), c.code);
        StdoutToFile out(logPath());
        // Created while the output is redirected, because the constructor itself logs the language
        // line checked below.
        KaCore core;
        const std::string log = out.restore();
        EXPECT_EQ(log, std::string("Switched tag \"language\" from \"\" to \"") + c.code + "\"\n");
        EXPECT_STREQ(core.language().c_str(), c.code);
        EXPECT_TRUE(core.landscapeOrientation);
        EXPECT_FALSE(core.variantsEnabled);
        EXPECT_EQ(core.loc(), nullptr);
        EXPECT_STREQ(core.appName().c_str(), "");
        EXPECT_STREQ(core.backupPathTemplate().c_str(), "");
        EXPECT_STREQ(core.programPath().c_str(), "");
    }
}

TEST(KaCore, TagsLogEveryChangeAndOnlyChanges)
{
    setLocale("en_GB.UTF-8");
    StdoutToFile out(logPath());
    KaCore core;
    core.setTag("platform", "PC");
    core.setTag("platform", "PC");                    // same value: silent
    core.setTag("platform", "Mac");
    // Reading a tag that was never set enters it silently. The later change to Part1 is still
    // logged as coming from "".
    const std::string unsetPart = core.getTag("part").c_str(); // enters an empty value
    core.setTag("part", "Part1");
    core.setLanguage("fr");
    core.setLanguage("fr");
    // A first setting is logged even when the value is empty, hence the line from "" to "" in the
    // expected text.
    core.setTag("definition", "");
    core.setTag("definition", "HD");
    const std::string log = out.restore();
    EXPECT_EQ(unsetPart, "");
    EXPECT_EQ(log,
              "Switched tag \"language\" from \"\" to \"en\"\n"
              "Switched tag \"platform\" from \"\" to \"PC\"\n"
              "Switched tag \"platform\" from \"PC\" to \"Mac\"\n"
              "Switched tag \"part\" from \"\" to \"Part1\"\n"
              "Switched tag \"language\" from \"en\" to \"fr\"\n"
              "Switched tag \"definition\" from \"\" to \"\"\n"
              "Switched tag \"definition\" from \"\" to \"HD\"\n");
    EXPECT_STREQ(core.getTag("platform").c_str(), "Mac");
    EXPECT_STREQ(core.getTag("part").c_str(), "Part1");
    EXPECT_STREQ(core.language().c_str(), "fr");
    EXPECT_STREQ(core.getTag("definition").c_str(), "HD");
    EXPECT_STREQ(core.getTag("nothing").c_str(), "");

    // Presence, whatever the value; only getTag enters a name.
    EXPECT_TRUE(core.hasTag("platform"));
    // Present only because the getTag check above asked for it.
    EXPECT_TRUE(core.hasTag("nothing"));
    EXPECT_FALSE(core.hasTag("HD"));
    // Asked twice to show that hasTag, unlike getTag, doesn't enter the name it looks for.
    EXPECT_FALSE(core.hasTag("HD"));
    core.setTag("HD", "");
    EXPECT_TRUE(core.hasTag("HD"));
    EXPECT_FALSE(core.hasTag("hd"));
}

TEST(KaCore, TagValuesAreThoseSomeTagHoldsNow)
{
    setLocale("en_US");
    StdoutToFile out(logPath());
    KaCore core;
    // Only the creation line is captured. This test is about values, not about the log.
    out.restore();
    EXPECT_TRUE(core.hasTagValue("en"));
    core.setTag("a", "x");
    core.setTag("b", "x");
    EXPECT_TRUE(core.hasTagValue("x"));
    core.setTag("b", "y");
    // Tag a still holds x even though b was the last to take it.
    EXPECT_TRUE(core.hasTagValue("x"));
    EXPECT_TRUE(core.hasTagValue("y"));
    // Now a holds w and b holds y, so x is gone with its last holder. A record of values ever seen
    // would still report it.
    core.setTag("a", "w");
    EXPECT_FALSE(core.hasTagValue("x"));
    EXPECT_TRUE(core.hasTagValue("w"));
    EXPECT_FALSE(core.hasTagValue("z"));
    EXPECT_FALSE(core.hasTagValue("W"));              // bytes, not case
    // Unset tags read as "", which never names a variant.
    core.getTag("unset");
    EXPECT_FALSE(core.hasTagValue(""));
    core.setLanguage("fr");
    // The language is an ordinary tag here, so changing it also withdraws its old value.
    EXPECT_FALSE(core.hasTagValue("en"));
}

TEST(KaCore, ProgramPathMakesItsFolderTheWorkingDirectory)
{
    const std::string start = cwd();
    // Links are resolved beforehand because getcwd reports the real path, and the two are compared
    // as text.
    const std::string root = fs::canonical(katest::freshDir(katest::testName())).string();
    fs::create_directories(root + "/bin/sub");

    // An empty dir means that the working directory must still be the starting one.
    struct Case { std::string arg; std::string stored; std::string dir; };
    const Case cases[] = {
        {root + "/bin/sub/game", root + "/bin/sub/game", root + "/bin/sub"},
        {root + "\\bin\\game", root + "/bin/game", root + "/bin"},
        {root + "//bin///sub//game", root + "/bin/sub/game", root + "/bin/sub"},
        {"game", "game", ""},                                      // no folder: unchanged
        {root + "/missing/game", root + "/missing/game", ""},       // chdir fails: unchanged
    };
    setLocale("en_US");
    std::vector<std::string> stored, dirs;
    StdoutToFile out(logPath());
    KaCore core;
    for (const Case& c : cases) {
        // Each case starts from the same folder, so the move made by the previous one can't affect
        // it.
        kaPlatformChangeDirectory(start.c_str());
        // argv needs writable characters, so the argument is copied out of the const case.
        std::string arg = c.arg;
        char* argv[] = {&arg[0], nullptr};
        core.setProgramPath(1, argv);
        stored.push_back(core.programPath().c_str());
        dirs.push_back(cwd());
    }
    // No argument at all: an empty path and no move.
    kaPlatformChangeDirectory(start.c_str());
    core.setProgramPath(0, nullptr);
    stored.push_back(core.programPath().c_str());
    dirs.push_back(cwd());
    kaPlatformChangeDirectory(start.c_str());
    const std::string log = out.restore();

    // The vectors hold one entry more than the table, for the call without arguments. It is
    // checked separately through back().
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(stored[i], cases[i].stored);
        EXPECT_EQ(dirs[i], cases[i].dir.empty() ? start : cases[i].dir) << cases[i].arg;
    }
    EXPECT_EQ(stored.back(), "");
    EXPECT_EQ(dirs.back(), start);
    // Only the creation's language line: chdir failures are not logged.
    EXPECT_EQ(log, "Switched tag \"language\" from \"\" to \"en\"\n");
}

TEST(KaCore, SecondLocIsLoggedAndReplacesTheFirst)
{
    setLocale("en_US");
    StdoutToFile out(logPath());
    KaCore* core = new KaCore;
    // The core never looks inside the table nor deletes it.
    char first = 0, second = 0;
    // Only the addresses matter: two distinct local bytes give two distinct pointers, and neither
    // is read as a LocFile.
    LocFile* a = reinterpret_cast<LocFile*>(&first);
    LocFile* b = reinterpret_cast<LocFile*>(&second);
    core->addLoc(a);
    LocFile* afterFirst = core->loc();
    core->addLoc(b);
    LocFile* afterSecond = core->loc();
    // Deleted before the output is restored, so anything printed on destruction would show up in
    // the log.
    delete core;
    const std::string log = out.restore();
    EXPECT_EQ(afterFirst, a);
    EXPECT_EQ(afterSecond, b);
    EXPECT_EQ(log,
              "Switched tag \"language\" from \"\" to \"en\"\n"
              "KaCore::addLoc: There is already a loc\n");
}

TEST(KaCore, InstanceIsCreatedOnFirstUseAndAfterDeletion)
{
    setLocale("en_US");
    StdoutToFile out(logPath());
    KaCore* core = KaCore::instance();
    const bool same = KaCore::instance() == core;
    core->setAppName("MyGame");
    // The placeholders come back unchanged from the getter, so storing the template doesn't expand
    // them.
    core->setBackupPathTemplate("$(CSIDL_APPDATA)/Studio/$(APPNAME)");
    const std::string app = core->appName().c_str();
    const std::string tmpl = core->backupPathTemplate().c_str();
    core->setTag("platform", "PC");
    KaCore::deleteInstance();
    KaCore::deleteInstance(); // nothing left to delete

    KaCore* fresh = KaCore::instance();
    // The new instance is recognised by its empty state and not by its address, since the
    // allocator may hand out the same memory again.
    const std::string platform = fresh->getTag("platform").c_str();
    const std::string freshApp = fresh->appName().c_str();
    // Leaves no shared instance behind for other tests.
    KaCore::deleteInstance();
    const std::string log = out.restore();

    EXPECT_TRUE(same);
    EXPECT_EQ(app, "MyGame");
    EXPECT_EQ(tmpl, "$(CSIDL_APPDATA)/Studio/$(APPNAME)");
    EXPECT_EQ(platform, "");
    EXPECT_EQ(freshApp, "");
    EXPECT_EQ(log,
              "Switched tag \"language\" from \"\" to \"en\"\n"
              "Switched tag \"platform\" from \"\" to \"PC\"\n"
              "Switched tag \"language\" from \"\" to \"en\"\n");
}

TEST(KaCore, UserNameIsTheLoginName)
{
    setLocale("en_US");
    StdoutToFile out(logPath());
    KaCore core;
    out.restore();
    std::string expected;
    // When the platform can't supply a name the core is expected to answer "unknown", so the user
    // name is not empty in either case.
    if (!kaPlatformUserName(expected))
        expected = "unknown";
    EXPECT_STREQ(core.userName().c_str(), expected.c_str());
    EXPECT_FALSE(expected.empty());
}
