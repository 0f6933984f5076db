/*
 * Writes diagnostic lines to standard error and offers the string helpers that go with them. log()
 * and logOnce() both pass their arguments to vlog(), which drops the line while quiet is set and
 * otherwise writes it under one mutex, so lines from several threads don't mix.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace ferry {
namespace {
bool g_quiet = false;
std::mutex g_logMutex;  // HTTP worker threads may log too

void vlog(const char* fmt, va_list args) {
    if (g_quiet) return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fputs("[ferry] ", stderr);
    std::vfprintf(stderr, fmt, args);
    std::fputc('\n', stderr);
}
}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlog(fmt, args);
    va_end(args);
}

void logOnce(const std::string& key, const char* fmt, ...) {
    static std::set<std::string> seen;
    {
        // A line silenced (a test provoking the fault on purpose) was not said: the next one still is.
        std::lock_guard<std::mutex> lock(g_logMutex);
        // The lock must end with this block: vlog() takes the same non-recursive mutex and would
        // deadlock.
        if (g_quiet || !seen.insert(key).second) return;
    }
    va_list args;
    va_start(args, fmt);
    vlog(fmt, args);
    va_end(args);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring the length uses up an argument list, so that pass gets a copy and the real write
    // gets the original.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // The extra byte holds the terminator: "hello" needs 6 bytes, then shrinks back to 5.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string escapeForLog(const std::string& text, size_t maxBytes) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The limit is tested on the output before each input byte, so the last escape may overrun
        // it, and the dots come on top.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

bool setLogQuiet(bool quiet) {
    bool old = g_quiet;
    g_quiet = quiet;
    return old;
}

}  // namespace ferry
