#pragma once
// The one log function of the program.
#include <cstddef>

// printf-style message onto the standard output (the log file once the
// program entry has reopened it), flushed at once. Adds nothing: messages
// carry their own line ends. Returns what vprintf returned.
int KaLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Start-up logs before the log file is open: from KaLogKeepEarlyLines on,
// every message is also kept (the first kaLogEarlyLimit bytes), so that
// KaLogEndEarlyLines(true) can write them again once the output has become
// the log file. KaLogEndEarlyLines(false) only forgets them (the output
// never changed).
const size_t kaLogEarlyLimit = 256 * 1024;
void KaLogKeepEarlyLines();
void KaLogEndEarlyLines(bool writeAgain);
