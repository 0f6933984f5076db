/*
 * Starts programs with posix_spawnp and follows them by reading a pipe. runChild() stays for the
 * child's whole life: it gathers output until end of file or the deadline, then reaps the process.
 * XServer leaves its process running after start() returns, and the destructor stops it. Both
 * close their own copy of the pipe's write end soon after spawning, because end of file arrives
 * only once every copy is closed.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Going through a map leaves one entry per name, with an override replacing the inherited value.
// The split is at the first '=', so A=b=c keeps b=c as its value; entries without '=' are dropped.
std::vector<std::string> environmentWith(const EnvOverrides& overrides) {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) env[std::string(*e, size_t(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : overrides) env[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

// The pointers aim into the strings themselves, so the vector passed in must outlive the spawn
// call unmodified. The closing null ends the array, as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

ChildRun runChild(const std::vector<std::string>& argv, const EnvOverrides& env, const std::string& marker,
                  double timeoutSeconds) {
    ChildRun run;
    int out[2];
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves close-on-exec off on the new descriptors, so they survive the exec while the
    // pipe's original ends are closed by it.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = argv, envStrings = environmentWith(env);
    std::vector<char*> argp = pointers(args), envp = pointers(envStrings);
    pid_t pid = -1;
    Clock::time_point t0 = Clock::now();
    int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        run.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return run;
    }
    run.started = true;
    size_t scanned = 0;
    for (;;) {
        double left = timeoutSeconds - secondsSince(t0);
        if (left <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // The added millisecond keeps a remainder such as 0.0004 s from becoming a zero timeout
        // that would spin. Timeouts and interrupted polls go back to the deadline check.
        if (poll(&p, 1, int(left * 1000) + 1) <= 0) continue;
        char buf[4096];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        run.output.append(buf, size_t(n));
        // Look for the marker in each completed line not looked at yet.
        for (size_t nl; run.secondsToMark < 0 && (nl = run.output.find('\n', scanned)) != std::string::npos;
             scanned = nl + 1) {
            // With marker READY and the lines "a" and "READY x", scanned moves from 0 to 2, and
            // the newline at 9 gives a markedLine of seven characters. Text not yet ended by a
            // newline waits for more output.
            if (run.output.compare(scanned, marker.size(), marker) == 0) {
                run.secondsToMark = secondsSince(t0);
                run.markedLine = run.output.substr(scanned, nl - scanned);
            }
        }
    }
    close(out[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    run.status = run.timedOut ? -1 : exitStatus(raw);
    return run;
}

XServer::~XServer() {
    // A pid of -1 means nothing was started; passing it to kill would signal every process the
    // user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int raw = 0;
        waitpid(m_pid, &raw, 0);
    }
}

bool XServer::start(std::string& error) {
    int fds[2];
    // No close-on-exec here: Xvfb must inherit the write end under the very number given to
    // -displayfd.
    if (pipe(fds) != 0) {
        error = "pipe";
        return false;
    }
    // Xvfb writes the display number it took to the descriptor once it accepts connections.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argp = pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int rc = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        m_pid = -1;
        error = std::string("no Xvfb (") + std::strerror(rc) + ")";
        return false;
    }
    std::string number;
    Clock::time_point t0 = Clock::now();
    while (secondsSince(t0) < 15 && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[64];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        error = "Xvfb did not start";
        return false;
    }
    m_display = ":" + number;
    return true;
}

}  // namespace bench
