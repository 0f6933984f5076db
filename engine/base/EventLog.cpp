/*
 * Turns game events into text lines and hands each to up to two outputs, a sink callback and
 * standard output. Both emit() overloads end in the vector one, which reads the clock once, has
 * formatLine() build the text and gives the sink its turn first. The switch, clock and sink are
 * process-wide and set without a lock.
 */
#include "engine/base/EventLog.h"

#include <cstdio>

namespace ferry {
namespace {
bool g_enabled = false;
std::function<double()> g_clock;
EventLog::Sink g_sink;

std::string quoteIfNeeded(const std::string& v) {
    // An empty value is written as `""`, and `say "hi"` as `"say \"hi\""`. A bare value keeps its
    // backslashes single.
    bool needs = v.empty() || v.find_first_of(" \t\"=") != std::string::npos;
    if (!needs) return v;
    std::string out = "\"";
    for (char ch : v) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (ch == '\n') { out += "\\n"; continue; }
        out += ch;
    }
    out += '"';
    return out;
}
}  // namespace

void EventLog::setEnabled(bool enabled) { g_enabled = enabled; }
bool EventLog::isEnabled() { return g_enabled; }
void EventLog::setClock(std::function<double()> seconds) { g_clock = std::move(seconds); }
void EventLog::setSink(Sink sink) { g_sink = std::move(sink); }

std::string EventLog::formatLine(double seconds, const std::string& event, const std::vector<Field>& fields) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f", seconds);
    std::string line = stamp;
    line += ' ';
    line += event;
    for (const auto& [k, v] : fields) {
        line += ' ';
        line += k;
        line += '=';
        line += quoteIfNeeded(v);
    }
    return line;
}

void EventLog::emit(const std::string& event, std::initializer_list<Field> fields) {
    emit(event, std::vector<Field>(fields));
}

void EventLog::emit(const std::string& event, const std::vector<Field>& fields) {
    // With neither output in use, the clock isn't called and no text is built.
    if (!g_enabled && !g_sink) return;
    std::string line = formatLine(g_clock ? g_clock() : 0.0, event, fields);
    if (g_sink) g_sink(line);
    if (g_enabled) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        // Standard output to a pipe is block-buffered, so without the flush a reader would get
        // events late.
        std::fflush(stdout);
    }
}

}  // namespace ferry
