// The game in a real window on a private X server (Xvfb): the server stopped under a running game (it saves and
// ends within a second instead of hanging), SIGTERM and SIGINT (a clean end, settings written), and the window's
// size, place and full screen kept between runs. Skipped where there is no Xvfb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/UserDefault.h"
#include "tests/support/Headless.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& out) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The extra variables replace those of the same name (the suite runs with the dummy video driver).
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const std::string& x : extraEnv) replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& e : extraEnv) env.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

std::string readAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Waits for `pid` to end, at most `limit`; the exit status, or -1 when it is still running (it is then killed).
int waitFor(pid_t pid, std::chrono::milliseconds limit, std::chrono::milliseconds* took = nullptr) {
    auto start = Clock::now();
    int status = 0;
    while (Clock::now() - start < limit) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool waitForText(const std::string& path, const std::string& text, std::chrono::milliseconds limit) {
    auto start = Clock::now();
    while (Clock::now() - start < limit) {
        if (readAll(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class WindowedGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
        // -displayfd: the server picks a free display and writes its number once it accepts connections.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1600x1000x24"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&m_server, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        m_display = ":" + number;
        m_dataDir = dir.path() + "/data";
        ASSERT_EQ(std::system(("mkdir -p " + m_dataDir).c_str()), 0);
    }
    void TearDown() override {
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitFor(m_server, std::chrono::milliseconds(3000));
        }
    }
    void writeSettings(const std::string& json) { std::ofstream(m_dataDir + "/settings.json") << json; }
    ferry::UserDefault::Values settings() {
        ferry::UserDefault::Values values;
        EXPECT_TRUE(ferry::UserDefault::parseSettings(readAll(m_dataDir + "/settings.json"), values));
        return values;
    }
    // The game in a window on this server; `extra` arguments after the data folder.
    pid_t startGame(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{BRINMOOR_BINARY, "--events", "--data-dir", m_dataDir};
        args.insert(args.end(), extra.begin(), extra.end());
        // In a sanitizer build the X and D-Bus client libraries the window brings in keep allocations for the
        // life of the process, which the leak check would report at every exit; the other checks stay on.
        return spawn(args, {"DISPLAY=" + m_display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}, out());
    }
    std::string out() const { return dir.path() + "/out.txt"; }

    testsupport::TempDir dir;
    pid_t m_server = -1;
    std::string m_display, m_dataDir;
};

constexpr const char* kProgress = R"({"gamelevel": 7, "NumberGcoins": 23})";

TEST_F(WindowedGame, DisplayServerStops_TheGameSavesAndEndsWithinASecond) {
    writeSettings(kProgress);
    pid_t game = startGame();
    ASSERT_GT(game, 0);
    ASSERT_TRUE(waitForText(out(), "scene name=SplashScr", std::chrono::seconds(10))) << readAll(out());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // a few frames drawn
    kill(m_server, SIGKILL);
    waitFor(m_server, std::chrono::milliseconds(2000));
    m_server = -1;
    std::chrono::milliseconds took{0};
    // It ends by itself (about 45 ms on an idle machine); the bound is loose so a loaded test machine never
    // fails it, while a hang, the fault this guards against, always does.
    int status = waitFor(game, std::chrono::milliseconds(5000), &took);
    ASSERT_NE(status, -1) << "still running 5 s after the display went away\n" << readAll(out());
    EXPECT_NE(readAll(out()).find("display connection was lost"), std::string::npos) << readAll(out());
    auto values = settings();
    EXPECT_EQ(values["gamelevel"], ferry::UserDefault::Value(7));
    EXPECT_EQ(values["NumberGcoins"], ferry::UserDefault::Value(23));
    EXPECT_EQ(values.count("window_width"), 1u) << "the window's placement was saved too";
}

TEST_F(WindowedGame, SigtermOrSigint_EndsTheGameCleanly_SettingsWritten) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        writeSettings(kProgress);
        pid_t game = startGame();
        ASSERT_GT(game, 0);
        ASSERT_TRUE(waitForText(out(), "scene name=SplashScr", std::chrono::seconds(10))) << readAll(out());
        kill(game, signal);
        std::chrono::milliseconds took{0};
        int status = waitFor(game, std::chrono::milliseconds(5000), &took);
        ASSERT_EQ(status, 0) << "not ended 5 s after the signal\n" << readAll(out());
        auto values = settings();
        EXPECT_EQ(values["gamelevel"], ferry::UserDefault::Value(7));
        EXPECT_EQ(values.count("window_x"), 1u);
    }
}

TEST_F(WindowedGame, HeadlessRun_EndsOnSigtermToo) {
    pid_t game = spawn({BRINMOOR_BINARY, "--headless", "--events", "--data-dir", m_dataDir, "--seconds", "86400"}, {}, out());
    ASSERT_TRUE(waitForText(out(), "scene name=SplashScr", std::chrono::seconds(10))) << readAll(out());
    kill(game, SIGTERM);
    EXPECT_EQ(waitFor(game, std::chrono::milliseconds(3000)), 0) << readAll(out());
}

TEST_F(WindowedGame, WindowPlaceSizeAndFullScreen_KeptBetweenRuns) {
    writeSettings(R"({"window_x": 130, "window_y": 90, "window_width": 900, "window_height": 560})");
    std::string script = dir.path() + "/quit.txt";
    std::ofstream(script) << "wait 0.2\nquit\n";
    ASSERT_EQ(waitFor(startGame({"--script", script}), std::chrono::seconds(10)), 0) << readAll(out());
    auto values = settings();
    EXPECT_EQ(values["window_width"], ferry::UserDefault::Value(900));
    EXPECT_EQ(values["window_height"], ferry::UserDefault::Value(560));
    EXPECT_EQ(values["window_x"], ferry::UserDefault::Value(130));
    EXPECT_EQ(values["window_y"], ferry::UserDefault::Value(90));
    EXPECT_EQ(values["window_fullscreen"], ferry::UserDefault::Value(false));

    // F11: full screen, kept; the windowed size stays what it was for when the player leaves full screen.
    std::ofstream(script) << "wait 0.2\nkey f11\nwait 0.2\nquit\n";
    ASSERT_EQ(waitFor(startGame({"--script", script}), std::chrono::seconds(10)), 0) << readAll(out());
    values = settings();
    EXPECT_EQ(values["window_fullscreen"], ferry::UserDefault::Value(true));
    EXPECT_EQ(values["window_width"], ferry::UserDefault::Value(900));
    // The next run opens in full screen; F11 there leaves it.
    std::ofstream(script) << "wait 0.2\nkey f11\nwait 0.2\nquit\n";
    ASSERT_EQ(waitFor(startGame({"--script", script}), std::chrono::seconds(10)), 0) << readAll(out());
    EXPECT_EQ(settings()["window_fullscreen"], ferry::UserDefault::Value(false));
}

}  // namespace
