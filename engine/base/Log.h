// Log: printf-style diagnostic lines on standard error, and the once-only variant for repeated faults.
#pragma once

#include <cstddef>
#include <string>

namespace ferry {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs the line only the first time this exact key is seen (a missing picture asked for every frame); a time it
// came while the log was quiet does not count.
void logOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));
// printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Outside text (a server's answer, a script line) made safe for one log line: backslash and control bytes are
// written as escapes (\\, \n, \x1b, ...), and text beyond `maxBytes` is cut off with "...".
std::string escapeForLog(const std::string& text, size_t maxBytes = 200);
// Silences log() (tests that provoke faults on purpose); returns the previous state.
bool setLogQuiet(bool quiet);

}  // namespace ferry
