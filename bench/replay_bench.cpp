// Headless replay throughput: every worked answer the level table offers, bought and replayed to its win one
// after the other through the same path as `brinmoor --play-answer N`, in game seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchReport.h"
#include "bench/Benchmarks.h"
#include "engine/director/Director.h"
#include "framework/AnswerAutoplay.h"

namespace bench {
namespace {

constexpr double kThroughputTarget = 1000;   // game seconds per wall second
constexpr double kAnswerLimitSeconds = 600;  // as the runner's --play-answer

// Each iteration is one pass over the levels that sell an answer. Game and wall time add up across
// passes, so the figure is total over total, not a mean of per-pass rates. A replay that fails is
// reported as a fault, but its time still counts.
void replayAll(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchGame::drawEveryFrame(false);
    double gameSeconds = 0, wallSeconds = 0;
    int answers = 0;
    bool broken = false;
    for (auto _ : state) {
        double passWall = 0;
        for (const LevelRow& row : BenchGame::levels()) {
            if (!row.sellsAnswer) continue;
            BenchGame::fresh();
            ferry::Director* d = ferry::Director::getInstance();
            // Frames are counted from this value, so the result does not depend on where the
            // counter stands.
            uint64_t firstFrame = d->getFrameCount();
            Clock::time_point t0 = Clock::now();
            bool started = AnswerAutoplay::start(row.level);
            // 600 s at 60 steps a second allow 36000 frames, which ends a replay that does not
            // reach its win.
            const uint64_t limit = firstFrame + uint64_t(std::llround(kAnswerLimitSeconds * 60));
            while (started && !AnswerAutoplay::replayWon() && d->getFrameCount() < limit) BenchGame::step();
            // Only starting and stepping are timed; the reset by fresh() comes before t0.
            passWall += std::chrono::duration<double>(Clock::now() - t0).count();
            gameSeconds += double(d->getFrameCount() - firstFrame) / 60.0;
            ++answers;
            if (!started || !AnswerAutoplay::replayWon()) {
                BenchReport::get().fault(fmt("the worked answer of level %d (%s) did not replay to a win", row.level,
                                             row.puzzle.c_str()));
                broken = true;
            }
        }
        wallSeconds += passWall;
        // The benchmark is registered with UseManualTime(), so this is the time it reports for the
        // pass, resets left out.
        state.SetIterationTime(passWall);
    }
    // Without an answer there is no rate to judge, so the figure is listed as not measured instead
    // of as a missed target.
    if (answers == 0) {
        BenchReport::get().notMeasured("replay throughput", ">= 1000 game s / wall s", "no level sells an answer");
        return;
    }
    double throughput = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_wall_s"] = throughput;
    // The count covers all passes: 3 passes over 12 answers make 36, shown as 12.
    state.counters["answers"] = double(answers) / double(state.iterations());
    std::string value = fmt("%.0f game s / wall s (%d answers, %.1f game s each pass)", throughput,
                            int(answers / state.iterations()), gameSeconds / double(state.iterations()));
    if (broken) value += ", some did not win";
    BenchReport::get().atLeast("replay throughput, every worked answer", value, throughput, kThroughputTarget,
                               fmt(">= %.0f game s / wall s", kThroughputTarget));
}

}  // namespace

void registerReplayBenchmark(bool shortRun) {
    benchmark::RegisterBenchmark("Replay/EveryWorkedAnswer", replayAll)
        ->Iterations(shortRun ? 1 : 3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
