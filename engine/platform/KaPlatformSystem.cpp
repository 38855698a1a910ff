/*
 * Answers questions about the user's environment and acts on the process: language, user name,
 * standard folders, working directory, output redirection and opening web pages. The queries try
 * environment variables or the password database in a fixed order and write their result only on
 * success. Redirection keeps the old descriptors in two globals until they are restored. A web
 * address is checked first, then given to the installed launcher or, with none set, to a spawned
 * program.
 */
#include "KaPlatformSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Treats a variable set to nothing like an unset one. The pointer refers to the environment
// itself, so callers copy the text if they keep it.
const char* nonEmptyEnv(const char* name)
{
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates every missing folder along path.
bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    // Cuts the path at each slash and at its end: "/a/b" makes "/a", then "/a/b". Starting at 1
    // passes over the leading slash.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const std::string part = path.substr(0, i);
        // Doubled or trailing slashes give a part ending in a slash, whose folder an earlier round
        // has handled.
        if (part.empty() || part.back() == '/')
            continue;
        // A part that exists already is fine, even if another process has just made it. Whether it
        // is really a folder is settled by the final check.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return isDirectory(path);
}

// HOME comes before the password database, so a user can redirect the folders built on it.
bool homeFolder(std::string& out)
{
    if (const char* home = nonEmptyEnv("HOME")) {
        out = home;
        return true;
    }
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && *pw->pw_dir) {
        out = pw->pw_dir;
        return true;
    }
    return false;
}

// XDG base-directory variables count only when absolute.
const char* xdgEnv(const char* name)
{
    const char* v = nonEmptyEnv(name);
    return (v && v[0] == '/') ? v : nullptr;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool kaPlatformLocaleLanguage(std::string& out)
{
    // The first non-empty variable decides alone: with LC_ALL set to "C" the result is false, even
    // if LANG names a language.
    const char* locale = nonEmptyEnv("LC_ALL");
    if (!locale)
        locale = nonEmptyEnv("LC_MESSAGES");
    if (!locale)
        locale = nonEmptyEnv("LANG");
    if (!locale)
        return false;
    // language[_territory][.codeset][@modifier]; ISO 639 codes have 2 or 3 letters.
    size_t n = 0;
    // Stopping at 4 letters is enough to tell that a word is too long. "en_US.UTF-8" stops at 2 on
    // the underscore and gives "en"; "C" and "POSIX" are refused with 1 and 4.
    while (isLetter(locale[n]) && n < 4)
        ++n;
    const char end = locale[n];
    if (n < 2 || n > 3 || (end != '\0' && end != '_' && end != '.' && end != '@'))
        return false;
    std::string code(locale, n);
    for (char& c : code)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    out = code;
    return true;
}

bool kaPlatformUserName(std::string& out)
{
    std::string name;
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_name && *pw->pw_name)
        name = pw->pw_name;
    else if (const char* user = nonEmptyEnv("USER"))
        name = user;
    else
        return false;
    // Limits the name to 256 bytes, counted as bytes and not characters.
    if (name.size() > 256)
        name.resize(256);
    out = name;
    return true;
}

bool kaPlatformDocumentsFolder(std::string& out)
{
    std::string folder;
    if (const char* docs = xdgEnv("XDG_DOCUMENTS_DIR")) {
        folder = docs;
    } else {
        std::string home;
        if (!homeFolder(home))
            return false;
        folder = home + "/Documents";
        // Home's Documents folder is used only if it exists; otherwise the home folder itself
        // serves. A folder named by XDG_DOCUMENTS_DIR is created when missing.
        if (!isDirectory(folder))
            folder = home;
    }
    if (!makeFolders(folder))
        return false;
    out = folder;
    return true;
}

bool kaPlatformAppDataFolder(std::string& out)
{
    std::string folder;
    if (const char* data = xdgEnv("XDG_DATA_HOME")) {
        folder = data;
    } else {
        std::string home;
        if (!homeFolder(home))
            return false;
        folder = home + "/.local/share";
    }
    // Unlike Documents, the default data folder is created when missing.
    if (!makeFolders(folder))
        return false;
    out = folder;
    return true;
}

bool kaPlatformChangeDirectory(const char* path)
{
    return path && *path && chdir(path) == 0;
}

namespace {

// The descriptors standard output and error had before the redirection;
// -1 while there is none.
int g_savedOut = -1;
// Both are set together, so g_savedOut alone tells whether a redirection is active.
int g_savedErr = -1;

} // namespace

bool kaPlatformRedirectStandardStreams(const char* path)
{
    // A second redirection is refused until the first is restored; it would overwrite the saved
    // descriptors and lose the original streams.
    if (!path || !*path || g_savedOut >= 0)
        return false;
    // Both streams will share this one open file, and append mode adds their output after what it
    // already holds.
    const int file = open(path, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    // Text still buffered belongs to the old destination, so it is written before the descriptors
    // change.
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(STDOUT_FILENO);
    const int err = dup(STDERR_FILENO);
    bool ok = out >= 0 && err >= 0 && dup2(file, STDOUT_FILENO) >= 0;
    if (ok && dup2(file, STDERR_FILENO) < 0) {
        // Standard output was already switched, so it is put back; a failure leaves neither stream
        // redirected.
        dup2(out, STDOUT_FILENO);
        ok = false;
    }
    // The copies made by dup2 keep the file open, so this descriptor is no longer needed.
    close(file);
    if (!ok) {
        if (out >= 0)
            close(out);
        if (err >= 0)
            close(err);
        return false;
    }
    g_savedOut = out;
    g_savedErr = err;
    return true;
}

void kaPlatformRestoreStandardStreams()
{
    if (g_savedOut < 0)
        return;
    // Flushes while the descriptors still point to the file, so buffered text lands there and not
    // on the restored output.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(g_savedOut, STDOUT_FILENO);
    dup2(g_savedErr, STDERR_FILENO);
    close(g_savedOut);
    close(g_savedErr);
    g_savedOut = -1;
    g_savedErr = -1;
}

// ------------------------------------------------------------- web pages

namespace {

// Starts the program found along PATH, its input from /dev/null, and lets a
// thread of its own collect its end so that no finished child lingers.
bool spawnProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    // argv borrows the strings' own memory, so arguments must stay unchanged until the spawn call
    // returns. The cast is needed because posix_spawnp takes non-const pointers.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    // The result is an error number, not -1 with errno, hence the comparison with 0.
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    // The thread captures the process id by value, since it outlives this call. It waits again
    // when a signal interrupts waitpid.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// Null means that spawnProgram is used.
KaPlatformLauncher g_launcher = nullptr;

bool startsWith(const std::string& text, const char* prefix)
{
    const size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

} // namespace

bool kaPlatformIsWebAddress(const std::string& address)
{
    size_t scheme = 0;
    if (startsWith(address, "http://"))
        scheme = 7;
    else if (startsWith(address, "https://"))
        scheme = 8;
    else
        return false;
    if (address.size() == scheme)
        return false;
    // Rejects spaces and control characters. The unsigned type matters: as negative chars, UTF-8
    // bytes from 0x80 up would also compare below the space.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f)
            return false;
    return true;
}

bool kaPlatformOpenWebAddress(const std::string& address)
{
    if (!kaPlatformIsWebAddress(address))
        return false;
    // The address is passed as one separate argument with no shell in between, so characters such
    // as & keep their plain meaning.
    const std::vector<std::string> arguments = {"xdg-open", address};
    return g_launcher ? g_launcher(arguments) : spawnProgram(arguments);
}

// Passing null brings back the default spawning.
void kaPlatformSetLauncher(KaPlatformLauncher launcher)
{
    g_launcher = launcher;
}
