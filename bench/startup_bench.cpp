// Start-up as a player meets it: the whole `brinmoor` process, from spawn to its first presented frame of the
// main menu (the runner's --first-frame with --exit-after-event "scene name=MainMenu"), headless and in a window
// on a private Xvfb. The menu comes after the splash, which by design lasts about 3 s of game time; headless
// that time costs next to nothing, but a window shows it in real time, so the window's figure is judged on what
// is left after the splash's own game time: the cost of starting, loading and drawing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/LevelTable.h"
#include "bench/BenchGame.h"
#include "bench/BenchReport.h"
#include "bench/Benchmarks.h"
#include "bench/ChildProcess.h"

namespace bench {
namespace {

constexpr double kHeadlessTargetMs = 30;
constexpr double kWindowTargetMs = 250;
constexpr double kChildTimeout = 30;

std::unique_ptr<XServer> g_xserver;
std::string g_xserverError;

struct Launch {
    double wallMs = -1;       // spawn to the line, seen from outside
    double insideMs = -1;     // the program's own figure (from its set-up)
    double gameSeconds = -1;  // game time at that frame
};

bool parseFirstFrame(const std::string& line, Launch& out) {
    double ms = 0, game = 0;
    if (std::sscanf(line.c_str(), "first-frame %lf ms game %lf s", &ms, &game) != 2) return false;
    out.insideMs = ms;
    out.gameSeconds = game;
    return true;
}

bool launchOnce(bool window, bool menu, Launch& out, std::string& error) {
    std::vector<std::string> argv = {BRINMOOR_BINARY, "--first-frame", "--data-dir",
                                     BenchGame::scratchDir() + "/startup"};
    if (!window) argv.push_back("--headless");
    if (menu) {
        argv.push_back("--exit-after-event");
        argv.push_back("scene name=MainMenu");
    }
    EnvOverrides env = {{"SDL_AUDIODRIVER", "dummy"}};
    if (window) {
        env.push_back({"DISPLAY", g_xserver->display()});
        env.push_back({"SDL_VIDEODRIVER", "x11"});
        // The system's X11 and GL libraries keep allocations to the end; leak checks stay for our own runs.
        env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    }
    ChildRun run = runChild(argv, env, "first-frame ", kChildTimeout);
    if (!run.started || run.timedOut || run.status != 0 || !parseFirstFrame(run.markedLine, out)) {
        error = run.timedOut ? "timed out" : fmt("exit status %d: %.200s", run.status, run.output.c_str());
        return false;
    }
    out.wallMs = run.secondsToMark * 1000;
    return true;
}

// Runs the launch once untimed (cold caches, the first settings file) and then once per iteration.
bool measure(benchmark::State& state, bool window, bool menu, std::vector<Launch>& launches, std::string& error) {
    Launch warm;
    if (!launchOnce(window, menu, warm, error)) return false;
    for (auto _ : state) {
        Launch l;
        if (!launchOnce(window, menu, l, error)) return false;
        launches.push_back(l);
        state.SetIterationTime(l.wallMs / 1000);
    }
    return true;
}

double median(const std::vector<Launch>& launches, double Launch::*field) {
    std::vector<double> v;
    for (const Launch& l : launches) v.push_back(l.*field);
    return percentile(v, 50);
}

void headlessMenu(benchmark::State& state) {
    std::vector<Launch> launches;
    std::string error;
    const char* what = "start-up headless, spawn to first menu frame";
    if (!measure(state, false, true, launches, error)) {
        BenchReport::get().fault(std::string(what) + ": " + error);
        state.SkipWithError(error.c_str());
        return;
    }
    double wall = median(launches, &Launch::wallMs);
    state.counters["inside_ms"] = median(launches, &Launch::insideMs);
    BenchReport::get().atMost(what,
                              fmt("%.1f ms (%.1f ms of it inside, %.3f s of game time)", wall,
                                  median(launches, &Launch::insideMs), median(launches, &Launch::gameSeconds)),
                              wall, kHeadlessTargetMs, fmt("< %.0f ms", kHeadlessTargetMs));
}

bool haveXServer(std::string& error) {
    if (!g_xserver && g_xserverError.empty()) {
        auto server = std::make_unique<XServer>();
        if (server->start(g_xserverError)) g_xserver = std::move(server);
    }
    error = g_xserverError;
    return g_xserver != nullptr;
}

void windowStartup(benchmark::State& state, bool menu) {
    const std::string what = menu ? "start-up in a window, first menu frame less the splash"
                                  : "start-up in a window, spawn to first frame";
    const std::string target = fmt("< %.0f ms", kWindowTargetMs);
    std::string error;
    std::vector<Launch> launches;
    // A machine without Xvfb, or whose X server or GL will not start, cannot say how fast a window opens: that
    // is reported, not counted as a broken benchmark.
    if (!haveXServer(error) || !measure(state, true, menu, launches, error)) {
        BenchReport::get().notMeasured(what, target, error);
        state.SkipWithError(error.c_str());
        return;
    }
    double wall = median(launches, &Launch::wallMs);
    double splashMs = median(launches, &Launch::gameSeconds) * 1000;
    double judged = menu ? wall - splashMs : wall;
    std::string value = menu ? fmt("%.1f ms (%.1f ms wall, %.0f ms of it the splash's game time)", judged, wall, splashMs)
                             : fmt("%.1f ms (%.1f ms of it inside)", wall, median(launches, &Launch::insideMs));
    BenchReport::get().atMost(what, value, judged, kWindowTargetMs, target);
}

// CPU of a still screen in a window (SDL's software renderer, on the private Xvfb): the program run twice by
// a script that waits a shorter and a longer time on the same screen, the difference of the two runs' CPU
// (user + system, from the kernel's accounting of reaped children) over the difference of their waits.
// Start-up and the splash cancel out.
constexpr double kStillCpuTarget = 5;  // % of one core

double childrenCpuSeconds() {
    struct rusage ru {};
    getrusage(RUSAGE_CHILDREN, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool runStill(const std::string& opening, double waitSeconds, double& cpu, std::string& error) {
    std::string script = BenchGame::scratchDir() + "/still.txt";
    {
        std::ofstream f(script);
        f << opening << fmt("wait %.1f\nquit\n", waitSeconds);
    }
    std::vector<std::string> argv = {BRINMOOR_BINARY, "--data-dir", BenchGame::scratchDir() + "/still", "--script", script};
    EnvOverrides env = {{"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", g_xserver->display()}, {"SDL_VIDEODRIVER", "x11"},
                        {"SDL_RENDER_DRIVER", "software"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    double before = childrenCpuSeconds();
    ChildRun run = runChild(argv, env, "no marker", kChildTimeout + waitSeconds);
    cpu = childrenCpuSeconds() - before;
    if (!run.started || run.timedOut || run.status != 0) {
        error = run.timedOut ? "timed out" : fmt("exit status %d: %.200s", run.status, run.output.c_str());
        return false;
    }
    return true;
}

void stillCpu(benchmark::State& state, const std::string& label, const std::string& opening, bool shortRun) {
    const std::string what = "CPU of a still " + label + " in a window";
    const std::string target = fmt("< %.0f %% of a core", kStillCpuTarget);
    std::string error;
    if (!haveXServer(error)) {
        BenchReport::get().notMeasured(what, target, error);
        state.SkipWithError(error.c_str());
        return;
    }
    const double shorter = shortRun ? 1 : 2, longer = shortRun ? 2 : 8;
    std::vector<double> percents;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (!runStill(opening, shorter, a, error) || !runStill(opening, longer, b, error)) {
            BenchReport::get().notMeasured(what, target, error);
            state.SkipWithError(error.c_str());
            return;
        }
        double percent = std::max(0.0, (b - a) / (longer - shorter) * 100);
        percents.push_back(percent);
        state.SetIterationTime(longer + shorter);
    }
    double p = percentile(percents, 50);
    state.counters["cpu_percent"] = p;
    BenchReport::get().atMost(what, fmt("%.1f %% of a core", p), p, kStillCpuTarget, target);
}

// The longest presented frame at each scene's first visit, in a window (software renderer, private Xvfb): one run
// opens the menu and then every built level once (the first three in a short run), and the runner writes what each presented frame cost
// (stepping and drawing, --frame-times). The frames from a change's start to 1.5 s later count: the fade, the
// first frames of the new scene and the upload of its pictures.
constexpr double kFirstVisitTargetMs = 33;   // two frame intervals
constexpr double kMenuFrom = 3.0, kVisitFrom = 4.5, kVisitSeconds = 2.0, kCountedSeconds = 1.5;

void firstVisitFrames(benchmark::State& state, bool shortRun) {
    const std::string what = "longest frame at a scene's first visit";
    const std::string target = fmt("< %.0f ms", kFirstVisitTargetMs);
    std::string error;
    if (!haveXServer(error)) {
        BenchReport::get().notMeasured(what, target, error);
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<int> levels;
    for (int level = 0; level < kLevelCount; ++level)
        if (kListGameBrinmoor[size_t(level)].factory && (!shortRun || levels.size() < 3)) levels.push_back(level);
    const std::string script = BenchGame::scratchDir() + "/visits.txt", times = BenchGame::scratchDir() + "/frames.txt";
    {
        std::ofstream f(script);
        f << fmt("wait %.1f\n", kVisitFrom);
        for (int level : levels) f << "level " << level << "\n" << fmt("wait %.1f\n", kVisitSeconds);
        f << "quit\n";
    }
    std::vector<std::string> argv = {BRINMOOR_BINARY, "--data-dir", BenchGame::scratchDir() + "/visits", "--script",
                                     script, "--frame-times", times};
    EnvOverrides env = {{"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", g_xserver->display()}, {"SDL_VIDEODRIVER", "x11"},
                        {"SDL_RENDER_DRIVER", "software"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    double worst = 0;
    std::string worstScene;
    for (auto _ : state) {
        ChildRun run = runChild(argv, env, "no marker", kChildTimeout + kVisitSeconds * double(levels.size()));
        if (!run.started || run.timedOut || run.status != 0) {
            error = run.timedOut ? "timed out" : fmt("exit status %d: %.200s", run.status, run.output.c_str());
            BenchReport::get().notMeasured(what, target, error);
            state.SkipWithError(error.c_str());
            return;
        }
        std::ifstream in(times);
        std::string line;
        while (std::getline(in, line)) {
            double at = 0, ms = 0;   // a line: game time, frame ms, stepping ms
            if (std::sscanf(line.c_str(), "%lf %lf", &at, &ms) != 2) continue;
            std::string scene;
            if (at >= kMenuFrom && at < kMenuFrom + kCountedSeconds) scene = "the menu";
            for (size_t i = 0; i < levels.size(); ++i) {
                double from = kVisitFrom + kVisitSeconds * double(i);
                if (at >= from && at < from + kCountedSeconds) scene = "level " + std::to_string(levels[i]);
            }
            if (!scene.empty() && ms > worst) worst = ms, worstScene = scene;
        }
        state.SetIterationTime(kVisitFrom + kVisitSeconds * double(levels.size()));
    }
    state.counters["worst_ms"] = worst;
    BenchReport::get().atMost(what, fmt("%.1f ms (%s)", worst, worstScene.c_str()), worst, kFirstVisitTargetMs, target);
}

}  // namespace

void registerStartupBenchmarks(bool shortRun) {
    benchmark::RegisterBenchmark("SceneChange/LongestFirstVisitFrame",
                                 [shortRun](benchmark::State& s) { firstVisitFrames(s, shortRun); })
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    // The menu after the splash, and level 2 as a player sees it once the rules are read: the answer hint
    // (whose hand bobs for its first ten seconds) tapped away and the help card closed, so nothing moves but
    // the countdown's number once a second.
    benchmark::RegisterBenchmark("StillScreen/MenuCpu", [shortRun](benchmark::State& s) {
        stillCpu(s, "menu", "wait 4\n", shortRun);
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("StillScreen/LevelCpu", [shortRun](benchmark::State& s) {
        stillCpu(s, "level", "level 2\nwait 1.5\npress tut3\npress BT_Help\nwait 1\n", shortRun);
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Startup/HeadlessFirstMenuFrame", headlessMenu)
        ->Iterations(shortRun ? 1 : 10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/WindowFirstFrame", [](benchmark::State& s) { windowStartup(s, false); })
        ->Iterations(shortRun ? 1 : 5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/WindowFirstMenuFrame", [](benchmark::State& s) { windowStartup(s, true); })
        ->Iterations(shortRun ? 1 : 5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void stopStartupServers() { g_xserver.reset(); }

}  // namespace bench
