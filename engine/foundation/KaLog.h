#pragma once
// The one log function of the program.

// printf-style message onto the standard output (the log file once the
// program entry has reopened it), flushed at once. Adds nothing: messages
// carry their own line ends. Returns what vprintf returned.
int KaLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
