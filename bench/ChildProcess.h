// ChildProcess: runs a program as a whole process (for start-up and memory figures) and times it from the
// moment it is spawned to the moment it prints a marked line. XServer: a private Xvfb for the window figures,
// started once and stopped with the object.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace bench {

struct ChildRun {
    bool started = false;
    bool timedOut = false;
    int status = -1;               // exit status; -1 when it did not exit normally
    std::string output;            // standard output and error, together
    std::string markedLine;        // the first line that starts with the marker
    double secondsToMark = -1;     // spawn to that line, wall clock
};

using EnvOverrides = std::vector<std::pair<std::string, std::string>>;

// Runs argv[0] (searched on PATH) with the environment plus `env`; kills it after `timeoutSeconds`.
ChildRun runChild(const std::vector<std::string>& argv, const EnvOverrides& env, const std::string& marker,
                  double timeoutSeconds);

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();
    bool start(std::string& error);      // picks a free display; false when Xvfb is missing or fails
    const std::string& display() const { return m_display; }   // ":N"

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace bench
