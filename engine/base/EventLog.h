// EventLog: the runner's `--events` stream, one line per game event:
//     <seconds> <event> key=value ...
// Seconds are game time with three decimals; values holding spaces or quotes are double-quoted.
// The format is read by tests and outside checks, so keep it stable.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ferry {

class EventLog {
public:
    using Field = std::pair<std::string, std::string>;

    static void setEnabled(bool enabled);                     // print lines to standard output
    static bool isEnabled();
    static void setClock(std::function<double()> seconds);    // game time source (the director)
    static void emit(const std::string& event, std::initializer_list<Field> fields = {});
    static void emit(const std::string& event, const std::vector<Field>& fields);

    // Tests observe events without standard output.
    using Sink = std::function<void(const std::string& line)>;
    static void setSink(Sink sink);
    static std::string formatLine(double seconds, const std::string& event, const std::vector<Field>& fields);
};

}  // namespace ferry
