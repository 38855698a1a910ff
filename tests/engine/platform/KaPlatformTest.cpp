/*
 * Runs the platform layer against the real operating system: environment variables, folders on
 * disk, child processes, clocks and threads. A typical test prepares a fresh folder or sets the
 * variables it depends on, calls one function and checks both the returned success and the out
 * parameter, which a failed call must leave alone. Environment, working directory and standard
 * streams belong to the whole process, so a test sets what it relies on instead of trusting what
 * an earlier one left. The thread tests share one struct with the threads they start and read the
 * results only after joining them.
 */
#include "platform/KaPlatformDir.h"
#include "platform/KaPlatformSystem.h"
#include "platform/KaPlatformThread.h"
#include "platform/KaPlatformTime.h"
#include "KaTestCapture.h"
#include "KaTestLaunches.h"
#include "KaTestSupport.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A null value removes the variable, which is a different case from setting it to an empty string.
// The locale table needs both, and the PATH test uses null to put back a variable that was absent.
void setOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

std::string currentDir()
{
    // A successful getcwd gives an absolute path, so an empty result can only mean failure, for
    // instance a path longer than the buffer.
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

} // namespace

// ------------------------------------------------------------------ locale

struct LocaleCase {
    // In the three variable fields null means unset and "" means set but empty.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool ok;
    // Compared only when ok is true; otherwise the out parameter must keep its old text.
    const char* code;
};

TEST(KaPlatformSystem, LocaleLanguageFollowsThePosixPrecedence)
{
    // The first variable that is set and not empty decides: in the second row the empty LC_ALL is
    // passed over and de_DE.ISO-8859-1 gives "de". The code ends at '_', '.' or '@' and is
    // lowered, so "EN" gives "en". Two and three letters pass, while "english", a path and the C
    // and POSIX locales give no language.
    const LocaleCase cases[] = {
        {"fr_FR.UTF-8", "de_DE", "en_US", true, "fr"},
        {"", "de_DE.ISO-8859-1", "en_US", true, "de"},
        {nullptr, nullptr, "pt_BR.UTF-8", true, "pt"},
        {nullptr, nullptr, "EN", true, "en"},
        {nullptr, nullptr, "es@euro", true, "es"},
        {nullptr, nullptr, "haw_US", true, "haw"},
        {nullptr, nullptr, "C", false, ""},
        {nullptr, nullptr, "C.UTF-8", false, ""},
        {nullptr, nullptr, "POSIX", false, ""},
        {nullptr, nullptr, "../../etc/passwd", false, ""},
        {nullptr, nullptr, "english", false, ""},
        {"", "", "", false, ""},
        {nullptr, nullptr, nullptr, false, ""},
    };
    for (const LocaleCase& c : cases) {
        // All three are written in each pass, so no row inherits a value from the row before or
        // from the calling shell.
        setOrUnset("LC_ALL", c.lcAll);
        setOrUnset("LC_MESSAGES", c.lcMessages);
        setOrUnset("LANG", c.lang);
        // A marker no locale can produce, so a refused row shows whether the function wrote to its
        // argument.
        std::string code = "untouched";
        const bool ok = kaPlatformLocaleLanguage(code);
        EXPECT_EQ(ok, c.ok) << "LANG=" << (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(code, c.ok ? std::string(c.code) : std::string("untouched"));
    }
}

// --------------------------------------------------------------- user name

TEST(KaPlatformSystem, UserNameComesFromThePasswordDatabaseOrUser)
{
    // Set before the call so that the fallback has a known value on a machine where the user id
    // has no password entry.
    setenv("USER", "ka-test-user", 1);
    std::string name;
    ASSERT_TRUE(kaPlatformUserName(name));
    // getpwuid returns null for a user id without an entry, which happens in containers; the USER
    // value is expected then.
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_name && *pw->pw_name)
        EXPECT_EQ(name, pw->pw_name);
    else
        EXPECT_EQ(name, "ka-test-user");
    EXPECT_LE(name.size(), 256u);
}

// ----------------------------------------------------------- shell folders

TEST(KaPlatformSystem, DocumentsFolderPrefersXdgThenDocumentsThenHome)
{
    const std::string root = katest::freshDir(katest::testName());
    const std::string home = root + "/home";
    fs::create_directories(home);
    // HOME points into the test's folder, so the real home neither influences the result nor gains
    // new folders.
    setenv("HOME", home.c_str(), 1);

    std::string out;

    // No XDG variable, no Documents: the home itself.
    unsetenv("XDG_DOCUMENTS_DIR");
    ASSERT_TRUE(kaPlatformDocumentsFolder(out));
    EXPECT_EQ(out, home);

    // A relative XDG value is not a folder we may use.
    setenv("XDG_DOCUMENTS_DIR", "relative/docs", 1);
    ASSERT_TRUE(kaPlatformDocumentsFolder(out));
    EXPECT_EQ(out, home);
    // A relative path would be resolved against the working directory; this shows that the
    // rejected value was not created there either.
    EXPECT_FALSE(fs::exists("relative"));

    // An existing Documents folder is taken.
    unsetenv("XDG_DOCUMENTS_DIR");
    fs::create_directories(home + "/Documents");
    ASSERT_TRUE(kaPlatformDocumentsFolder(out));
    EXPECT_EQ(out, home + "/Documents");

    // XDG wins and is created when missing.
    const std::string xdg = root + "/xdg/my docs";
    // Neither "xdg" nor "my docs" exists yet, so two levels have to be created, one of them with a
    // space in its name. The Documents folder made above still exists and must lose.
    setenv("XDG_DOCUMENTS_DIR", xdg.c_str(), 1);
    ASSERT_TRUE(kaPlatformDocumentsFolder(out));
    EXPECT_EQ(out, xdg);
    EXPECT_TRUE(fs::is_directory(xdg));

    // A folder that cannot be created (a file is in the way) is a failure.
    const std::string blocked = root + "/file";
    { FILE* f = fopen(blocked.c_str(), "w"); ASSERT_NE(f, nullptr); fclose(f); }
    // The parent of "docs" is a regular file here, so creating the folder fails whatever rights
    // the user has.
    setenv("XDG_DOCUMENTS_DIR", (blocked + "/docs").c_str(), 1);
    out = "untouched";
    EXPECT_FALSE(kaPlatformDocumentsFolder(out));
    EXPECT_EQ(out, "untouched");
}

TEST(KaPlatformSystem, AppDataFolderIsXdgDataHomeOrLocalShare)
{
    const std::string root = katest::freshDir(katest::testName());
    const std::string home = root + "/home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);

    std::string out;
    unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(kaPlatformAppDataFolder(out));
    EXPECT_EQ(out, home + "/.local/share");
    EXPECT_TRUE(fs::is_directory(out));

    // Set but empty counts as unset, so the result is the same as in the step before.
    setenv("XDG_DATA_HOME", "", 1);
    ASSERT_TRUE(kaPlatformAppDataFolder(out));
    EXPECT_EQ(out, home + "/.local/share");

    // Both levels, "data" and "home", are missing and must be created by the call.
    const std::string data = root + "/data/home";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ASSERT_TRUE(kaPlatformAppDataFolder(out));
    EXPECT_EQ(out, data);
    EXPECT_TRUE(fs::is_directory(data));
}

TEST(KaPlatformSystem, ChangeDirectory)
{
    const std::string before = currentDir();
    // getcwd reports a path with its symbolic links resolved. Without canonical the comparison
    // below would fail wherever the temporary folder is reached through a link.
    const std::string dir = fs::canonical(katest::freshDir(katest::testName())).string();

    EXPECT_FALSE(kaPlatformChangeDirectory(nullptr));
    EXPECT_FALSE(kaPlatformChangeDirectory(""));
    EXPECT_FALSE(kaPlatformChangeDirectory((dir + "/missing").c_str()));
    // None of the three refused calls may have moved the process.
    EXPECT_EQ(currentDir(), before);

    ASSERT_TRUE(kaPlatformChangeDirectory(dir.c_str()));
    EXPECT_EQ(currentDir(), dir);
    // The working directory is shared by the whole process, so later tests with relative paths
    // need it back.
    ASSERT_TRUE(kaPlatformChangeDirectory(before.c_str()));
}

TEST(KaPlatformSystem, StandardStreamsGoToAFileAndComeBack)
{
    const std::string dir = katest::freshDir(katest::testName());
    const std::string log = dir + "/log.txt";
    // The file has content beforehand, so that truncating it would show up in the final
    // comparison.
    katest::writeFile(log, "kept\n");
    EXPECT_FALSE(kaPlatformRedirectStandardStreams((dir + "/missing/log.txt").c_str()));
    EXPECT_FALSE(kaPlatformRedirectStandardStreams(""));

    const std::string printed = katest::capturedStdout([&] {
        // This text may still sit in stdio's buffer when the redirection starts. It is expected in
        // the captured output and not in the log, so the switch must not carry pending text over
        // to the file.
        std::printf("before\n");
        ASSERT_TRUE(kaPlatformRedirectStandardStreams(log.c_str()));
        // Only one redirection at a time.
        EXPECT_FALSE(kaPlatformRedirectStandardStreams(log.c_str()));
        std::printf("out\n");
        // stderr is unbuffered, while stdout to a file normally is not; without this flush "err"
        // could reach the log before "out".
        std::fflush(stdout);
        std::fprintf(stderr, "err\n");
        kaPlatformRestoreStandardStreams();
        std::printf("after\n");
        kaPlatformRestoreStandardStreams(); // nothing to restore
    });
    EXPECT_EQ(printed, "before\nafter\n");
    // Appended to what was there, both streams.
    EXPECT_EQ(katest::readFile(log), "kept\nout\nerr\n");
}

// --------------------------------------------------------------- web pages

TEST(KaPlatformSystem, OnlyWebAddressesReachTheOpenerAsOneArgument)
{
    struct Case {
        const char* address;
        // The expected answer of both the check and the opening call, which must agree for each
        // address.
        bool opened;
    };
    // The scheme is matched without regard to case and must be followed by something. Shell
    // characters such as ';' and '$(id)' are allowed because no shell sees them, but a space, tab
    // or newline refuses the address wherever it stands.
    const Case cases[] = {
        {"http://example.org", true},
        {"https://example.org/a?b=1&c=$(id);x", true},
        {"HTTPS://example.org", true},
        {"https://", false},
        {"http:/example.org", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"example.org", false},
        {"", false},
        {"javascript:alert(1)", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org\n--help", false},
        {"https://example.org\t", false},
        {"--version", false},
    };
    katest::RecordedLaunches launches;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Emptied for each address, so the count below covers this call alone.
        launches.calls().clear();
        EXPECT_EQ(kaPlatformIsWebAddress(c.address), c.opened);
        EXPECT_EQ(kaPlatformOpenWebAddress(c.address), c.opened);
        if (c.opened) {
            ASSERT_EQ(launches.calls().size(), 1u);
            // The whole address is one element of the argument list, unsplit and unquoted.
            EXPECT_EQ(launches.calls()[0], (std::vector<std::string>{"xdg-open", c.address}));
        } else {
            EXPECT_TRUE(launches.calls().empty());
        }
    }
}

TEST(KaPlatformSystem, TheOpenerStartsWithoutAShell)
{
    // An "xdg-open" of the test's own, first on the path, writes down the
    // arguments it was given.
    const std::string dir = katest::freshDir(katest::testName());
    const std::string seen = dir + "/seen.txt";
    const std::string opener = dir + "/xdg-open";
    // The script writes the number of its arguments and the first of them to a side file and then
    // renames it. The waiting loop looks only for existence, so seen.txt must not appear before it
    // is complete.
    katest::writeFile(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + seen + ".part\"\nmv \"" + seen +
                                  ".part\" \"" + seen + "\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // The old path stays behind the new folder because the script itself still has to find mv.
    const std::string path = dir + ":" + (oldPath ? oldPath : "/usr/bin:/bin");
    // A copy is needed since the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", path.c_str(), 1);

    // The address may not contain a space, so ${IFS} takes its place: a shell would expand it, run
    // touch and create the "pwned" file looked for below.
    const std::string address = "https://example.org/?a=1;touch${IFS}" + dir + "/pwned&b=`id`";
    EXPECT_TRUE(kaPlatformOpenWebAddress(address));
    // The opener runs on its own after the call returns, so its file is polled for: 500 rounds of
    // 10 ms, about five seconds at most.
    for (int i = 0; i < 500 && !fs::exists(seen); ++i)
        usleep(10000);
    // Restored before the ASSERT, which would leave the test early and keep the changed PATH for
    // later tests.
    setOrUnset("PATH", oldPath ? savedPath.c_str() : nullptr);
    ASSERT_TRUE(fs::exists(seen));
    EXPECT_EQ(katest::readFile(seen), "1|" + address);
    EXPECT_FALSE(fs::exists(dir + "/pwned"));

    // A refused address starts nothing.
    EXPECT_FALSE(kaPlatformOpenWebAddress("file://" + dir));
}

TEST(KaPlatformDir, FileSizeOfAnySize)
{
    const std::string dir = katest::freshDir(katest::testName());
    const std::string file = dir + "/big";
    unsigned long long size = 1;
    EXPECT_FALSE(kaPlatformFileSize(file.c_str(), size));
    // The failed query must leave the earlier value in place.
    EXPECT_EQ(size, 1u);
    EXPECT_FALSE(kaPlatformFileSize(nullptr, size));
    katest::writeFile(file, "12345");
    ASSERT_TRUE(kaPlatformFileSize(file.c_str(), size));
    EXPECT_EQ(size, 5u);
    // Beyond 32 bits (sparse).
    fs::resize_file(file, 5000000000ull);
    // 5000000000 is above 4294967295; a size cut to 32 bits would come back as 705032704.
    ASSERT_TRUE(kaPlatformFileSize(file.c_str(), size));
    EXPECT_EQ(size, 5000000000ull);
    fs::remove(file);
}

TEST(KaPlatformDir, SubfoldersAreListedSortedWithLinksAsWhatTheyLeadTo)
{
    const std::string dir = katest::freshDir(katest::testName());
    fs::create_directories(dir + "/b");
    fs::create_directories(dir + "/a/inner");
    fs::create_directories(dir + "/B");
    katest::writeFile(dir + "/file", "x");
    katest::writeFile(dir + "/.hidden", "x");
    fs::create_directories(dir + "/.dotted");
    fs::create_directory_symlink(dir + "/b", dir + "/toFolder");
    fs::create_symlink(dir + "/file", dir + "/toFile");
    fs::create_symlink(dir + "/missing", dir + "/dangling");

    // The old entry must be gone afterwards: the list is replaced, not appended to.
    std::vector<std::string> names = {"left over"};
    ASSERT_TRUE(kaPlatformListSubfolders(dir.c_str(), names));
    // The order is by byte value, so '.' comes before 'B' and capitals before small letters. The
    // link to a folder counts as a folder; the link to a file and the dangling one are left out,
    // as are "." and "..".
    EXPECT_EQ(names, (std::vector<std::string>{".dotted", "B", "a", "b", "toFolder"}));

    // The same folders as the full search finds.
    std::vector<std::string> searched;
    KaPlatformFindData found;
    KaPlatformSearch* search = kaPlatformFindFirst(dir.c_str(), &found);
    ASSERT_NE(search, nullptr);
    // The first call already fills in an entry, so it has to be handled before asking for the
    // next.
    do {
        if ((found.attributes & KA_ATTRIBUTE_SUBDIR) && std::string(found.name) != "." &&
            std::string(found.name) != "..")
            searched.push_back(found.name);
    } while (kaPlatformFindNext(search, &found));
    kaPlatformFindClose(search);
    // The vectors are compared in order, so the full search has to deliver its folders sorted as
    // well.
    EXPECT_EQ(names, searched);

    // An empty folder is a success with no names, unlike a missing one or a regular file, which
    // fail.
    EXPECT_TRUE(kaPlatformListSubfolders((dir + "/a/inner").c_str(), names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(kaPlatformListSubfolders((dir + "/none").c_str(), names));
    EXPECT_FALSE(kaPlatformListSubfolders((dir + "/file").c_str(), names));
}

// -------------------------------------------------------------------- time

TEST(KaPlatformTime, MonotonicClockNeverGoesBackAndMatchesTheTick)
{
    uint64_t prev = 0;
    ASSERT_TRUE(kaPlatformMonotonicMicroseconds(prev));
    for (int i = 0; i < 10000; ++i) {
        uint64_t now = 0;
        ASSERT_TRUE(kaPlatformMonotonicMicroseconds(now));
        // Equal readings are allowed, since two calls can fall into the same microsecond.
        ASSERT_GE(now, prev);
        prev = now;
    }
    // Both read the same clock: the tick is the microseconds in milliseconds,
    // modulo 2^32.
    uint64_t before = 0, after = 0;
    kaPlatformMonotonicMicroseconds(before);
    const uint32_t tick = kaPlatformTickCount();
    kaPlatformMonotonicMicroseconds(after);
    // The tick is read between two clock readings, so it may lie at most their distance past the
    // first. With 5000900 and 5002100 microseconds the tick can be 5000, 5001 or 5002, a
    // difference of 0 to 2. The unsigned subtraction keeps this right across the 32-bit wrap, and
    // a tick that is too early becomes a huge number and fails.
    EXPECT_LE(static_cast<uint32_t>(tick - static_cast<uint32_t>(before / 1000)),
              static_cast<uint32_t>(after / 1000 - before / 1000));
}

TEST(KaPlatformTime, SleepLastsAtLeastWhatWasAsked)
{
    uint64_t before = 0, after = 0;
    ASSERT_TRUE(kaPlatformMonotonicMicroseconds(before));
    kaPlatformSleep(30);
    ASSERT_TRUE(kaPlatformMonotonicMicroseconds(after));
    // Only the lower bound is checked, 30 ms as 30000 microseconds, because the scheduler may wake
    // the thread later.
    EXPECT_GE(after - before, 30000u);
}

// ----------------------------------------------------------------- threads

namespace {

// Lives on the stack of the test, so each thread given its address must be joined before the test
// ends.
struct Shared {
    KaPlatformMutex* mutex;
    // Deliberately not atomic: only the mutex keeps two increments from being lost in each other.
    long counter;
    std::atomic<bool> unlockRefused;
};

// Each round locks twice and unlocks twice. On a mutex that is not recursive the second lock would
// hang or fail, and the first unlock must not yet let the other thread in.
unsigned addMany(void* p)
{
    Shared* s = static_cast<Shared*>(p);
    for (int i = 0; i < 20000; ++i) {
        kaPlatformMutexLock(s->mutex);
        kaPlatformMutexLock(s->mutex); // recursive
        ++s->counter;
        kaPlatformMutexUnlock(s->mutex);
        kaPlatformMutexUnlock(s->mutex);
    }
    return 0;
}

unsigned tryForeignUnlock(void* p)
{
    Shared* s = static_cast<Shared*>(p);
    // The unlock comes from a thread that does not hold the mutex, so false is the expected
    // answer.
    s->unlockRefused = !kaPlatformMutexUnlock(s->mutex);
    return 0;
}

} // namespace

TEST(KaPlatformThread, RecursiveMutexSerialisesThreads)
{
    Shared s;
    s.mutex = kaPlatformMutexCreate();
    s.counter = 0;
    s.unlockRefused = false;
    ASSERT_NE(s.mutex, nullptr);

    // Starts at a value other than 0, so the 0 checked below must have been written by the call.
    int error = -1;
    KaPlatformThread* a = kaPlatformThreadCreate(addMany, &s, &error);
    EXPECT_EQ(error, 0);
    KaPlatformThread* b = kaPlatformThreadCreate(addMany, &s);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    kaPlatformThreadJoin(a);
    kaPlatformThreadJoin(b);
    // Two threads of 20000 rounds each; a lower total would mean increments overlapped.
    EXPECT_EQ(s.counter, 40000);

    // Held twice here; another thread may not release it.
    ASSERT_TRUE(kaPlatformMutexLock(s.mutex));
    ASSERT_TRUE(kaPlatformMutexLock(s.mutex));
    KaPlatformThread* c = kaPlatformThreadCreate(tryForeignUnlock, &s);
    ASSERT_NE(c, nullptr);
    kaPlatformThreadJoin(c);
    EXPECT_TRUE(s.unlockRefused);
    // Two locks need two unlocks, which also shows that the refused one did not use up a hold.
    EXPECT_TRUE(kaPlatformMutexUnlock(s.mutex));
    EXPECT_TRUE(kaPlatformMutexUnlock(s.mutex));
    EXPECT_FALSE(kaPlatformMutexUnlock(s.mutex)); // no longer held

    // Destroyed only after the joins and the last unlock, when no thread can still use it.
    kaPlatformMutexDestroy(s.mutex);
}

TEST(KaPlatformThread, NullHandlesAndMissingProcedureFailQuietly)
{
    EXPECT_FALSE(kaPlatformMutexLock(nullptr));
    EXPECT_FALSE(kaPlatformMutexUnlock(nullptr));
    // This call and the join return nothing to check; the test is that they come back from a null
    // handle.
    kaPlatformMutexDestroy(nullptr);
    kaPlatformThreadJoin(nullptr);

    int error = 0;
    EXPECT_EQ(kaPlatformThreadCreate(nullptr, nullptr, &error), nullptr);
    // The variable started at 0, so the code was set by the failed creation.
    EXPECT_EQ(error, EINVAL);
}
