#pragma once
// Facts about the user and the session: language, user name, the user's
// folders, and the working directory; and the desktop's opener of web pages.
#include <string>
#include <vector>

// Language code of the user's locale, lower case ("en", "fr"), taken from
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
// False when that value names no language ("C", "POSIX", garbage) or none
// of them is set.
bool kaPlatformLocaleLanguage(std::string& out);

// Login name of the user running the program: the password database entry
// of the real user id, else the USER variable. At most 256 bytes.
bool kaPlatformUserName(std::string& out);

// The user's documents folder: XDG_DOCUMENTS_DIR when it is set to an
// absolute path, else $HOME/Documents when that folder exists, else $HOME.
// The folder is created when missing (callers expect it to exist). False
// when no home is known or the folder cannot be created.
bool kaPlatformDocumentsFolder(std::string& out);

// The user's application-data folder: XDG_DATA_HOME when it is set to an
// absolute path, else $HOME/.local/share; created when missing.
bool kaPlatformAppDataFolder(std::string& out);

// Changes the working directory. False (and no change) on failure.
bool kaPlatformChangeDirectory(const char* path);

// From now on standard output and standard error both write to the file at
// the path, opened for appending and reading (created when missing), as
// reopening each with freopen(path, "a+") would; what they were before is
// kept. False, with both unchanged, when the file cannot be opened or the
// streams are redirected already.
bool kaPlatformRedirectStandardStreams(const char* path);
// Standard output and error back to what they were before the redirection,
// which closes the file. Nothing without a redirection.
void kaPlatformRestoreStandardStreams();

// Whether the text may be handed to the desktop's opener: an "http://" or
// "https://" address (the scheme in any case) with something after the
// scheme, and no byte that is a space or a control character.
bool kaPlatformIsWebAddress(const std::string& address);

// Opens a web address in the user's browser: "xdg-open" with the address as
// its one argument, started from an argument vector (never through a shell)
// and not waited for. False, and nothing started, for a text that is not a
// web address or when the opener cannot be started.
bool kaPlatformOpenWebAddress(const std::string& address);

// What starts a program from its argument vector, the program's name first;
// true when it started. Tests put one of their own in place to see the
// calls instead of opening anything; null puts the real one back.
typedef bool (*KaPlatformLauncher)(const std::vector<std::string>& arguments);
void kaPlatformSetLauncher(KaPlatformLauncher launcher);
