// Peak memory and its growth, measured in a child process of its own (`brinmoor_bench --memory-probe N`) so the
// figure is the game's alone: the real start-up through the splash to the menu, then every level of the level
// table opened and left through its Back button, round after round. After the first round every picture a level
// uses is in the cache, so later rounds must come back to the first round's level: any growth is a leak.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainMenu.h"
#include "services/ScreenManager.h"
#include "app/SplashScr.h"
#include "bench/BenchGame.h"
#include "bench/BenchReport.h"
#include "bench/Benchmarks.h"
#include "bench/ChildProcess.h"
#include "engine/action/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "framework/AnswerAutoplay.h"

namespace bench {
namespace {

constexpr double kPeakTargetMb = 200;
constexpr double kRssGrowthToleranceMb = 2;        // allocator and page noise
constexpr double kHeapGrowthPerOpenToleranceKb = 1;

long statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

// Bytes the allocator has handed out and not had back; 0 where the allocator does not say (sanitizers).
long heapKb() {
    struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

bool menuRunning() {
    ferry::Scene* s = ferry::Director::getInstance()->getRunningScene();
    return s && s->getChildrenCount() > 0 && dynamic_cast<MainMenu*>(s->getChildren().front()) &&
           !ferry::Director::getInstance()->isInTransition();
}

bool stepUntil(bool (*done)(), double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (done()) return true;
        BenchGame::step();
    }
    return done();
}

// The engine's own registries go on the line too: one that grows round after round names the leak.
void report(const char* phase, int round) {
    ferry::Director* d = ferry::Director::getInstance();
    std::printf("memory %s round=%d rss_kb=%ld hwm_kb=%ld heap_kb=%ld listeners=%zu timers=%zu actions=%zu\n", phase,
                round, statusKb("VmRSS"), statusKb("VmHWM"), heapKb(), d->getEventDispatcher()->size(),
                d->getScheduler()->size(), d->getActionManager()->size());
    std::fflush(stdout);
}

struct ProbeLine {
    std::string phase;
    int round = 0;
    long rss = 0, hwm = 0, heap = 0;
};

std::vector<ProbeLine> parseProbe(const std::string& output) {
    std::vector<ProbeLine> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        ProbeLine p;
        char phase[32] = {};
        if (std::sscanf(line.c_str(), "memory %31s round=%d rss_kb=%ld hwm_kb=%ld heap_kb=%ld", phase, &p.round,
                        &p.rss, &p.hwm, &p.heap) == 5) {
            p.phase = phase;
            out.push_back(p);
        }
    }
    return out;
}

void memory(benchmark::State& state, int rounds) {
    std::vector<ProbeLine> lines;
    std::string error;
    for (auto _ : state) {
        ChildRun run = runChild({executableDir() + "/brinmoor_bench", "--memory-probe", std::to_string(rounds)},
                                {{"SDL_AUDIODRIVER", "dummy"}}, "memory done", 600);
        lines = parseProbe(run.output);
        if (run.status != 0 || lines.size() < 2)
            error = run.timedOut ? "the probe timed out" : fmt("the probe failed (status %d): %.300s", run.status, run.output.c_str());
    }
    BenchReport& r = BenchReport::get();
    if (!error.empty()) {
        r.fault("memory: " + error);
        state.SkipWithError(error.c_str());
        return;
    }
    const ProbeLine& first = lines[1];   // after round 1 (lines[0] is the menu before any level)
    const ProbeLine& last = lines.back();
    int levels = int(BenchGame::levels().size());
    double peakMb = double(first.hwm) / 1024, finalPeakMb = double(last.hwm) / 1024;
    state.counters["menu_rss_mb"] = double(lines[0].rss) / 1024;
    state.counters["peak_rss_mb"] = finalPeakMb;
    r.atMost("peak resident memory, every level opened once",
             fmt("%.1f MB (menu alone %.1f MB, %d levels)", peakMb, double(lines[0].rss) / 1024, levels), peakMb,
             kPeakTargetMb, fmt("< %.0f MB", kPeakTargetMb));
    if (last.round == first.round) return;
    int opens = (last.round - first.round) * levels;
    double rssGrowthMb = double(last.rss - first.rss) / 1024;
    double heapPerOpenKb = opens > 0 ? double(last.heap - first.heap) / opens : 0;
    bool heapKnown = first.heap > 0;
    std::string value = fmt("resident %+.1f MB, peak %.1f MB", rssGrowthMb, finalPeakMb);
    value += heapKnown ? fmt(", heap %+.2f KB per level opened", heapPerOpenKb) : std::string(", heap not known");
    bool holds = rssGrowthMb <= kRssGrowthToleranceMb && (!heapKnown || heapPerOpenKb <= kHeapGrowthPerOpenToleranceKb);
    r.atMost(fmt("memory growth, rounds 2-%d of opening every level", last.round), value, holds ? 0 : 1, 0,
             fmt("<= %.0f MB, heap <= %.0f KB/open", kRssGrowthToleranceMb, kHeapGrowthPerOpenToleranceKb));
}

}  // namespace

int memoryProbe(int rounds) {
    std::string scratch = makeScratchDir(executableDir(), "bench-memory");
    if (scratch.empty() || !BenchGame::install(scratch, false)) {
        std::printf("memory probe: no engine\n");
        return 1;
    }
    int status = 0;
    std::vector<LevelRow> levels = BenchGame::levels();
    // The real start-up path: splash, then the menu.
    BenchGame::fresh();
    ferry::Director::getInstance()->replaceScene(SplashScr::createScene());
    if (!stepUntil(menuRunning, 10)) {
        std::printf("memory probe: the menu did not open after the splash\n");
        status = 1;
    }
    BenchGame::step(60);
    report("menu", 0);
    for (int round = 1; round <= rounds && status == 0; ++round) {
        for (const LevelRow& row : levels) {
            ScreenManager::getInstance()->switchScreen(row.level, true);
            auto levelUp = [] {
                GameScr* g = AnswerAutoplay::playedLevel();
                return g && !ferry::Director::getInstance()->isInTransition();
            };
            if (!stepUntil(+levelUp, 5)) {
                std::printf("memory probe: level %d did not open\n", row.level);
                status = 1;
                break;
            }
            BenchGame::step(60);
            AnswerAutoplay::playedLevel()->touchEventBT_Back(nullptr, GameScr::TouchEventType::ENDED);
            if (!stepUntil(menuRunning, 5)) {
                std::printf("memory probe: level %d did not go back to the menu\n", row.level);
                status = 1;
                break;
            }
            BenchGame::step(30);
        }
        if (status == 0) report("after", round);
    }
    std::printf("memory done\n");
    BenchGame::uninstall();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return status;
}

void registerMemoryBenchmark(bool shortRun) {
    int rounds = shortRun ? 2 : 20;
    benchmark::RegisterBenchmark("Memory/OpenAndLeaveEveryLevel", [rounds](benchmark::State& s) { memory(s, rounds); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
