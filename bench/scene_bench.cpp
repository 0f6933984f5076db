// Frame step and rendered frame of the menu and of every level in the middle of play.
//
// Frame step: the update only (actions, timers, the player's moves as they fall due, the release pool), one
// sample per frame. Rendered frame: the same scene, held still, drawn by the headless backend's software
// renderer at 1280 x 800; and interleaved with it, frame for frame, the bare SDL2 loop replaying the quads
// recorded from one of those frames. The ratio of the medians is the engine's cost over the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BareSdlLoop.h"
#include "bench/BenchGame.h"
#include "bench/BenchReport.h"
#include "bench/Benchmarks.h"
#include "bench/RecordingBackend.h"
#include "engine/director/Director.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStepTargetMs = 0.2;
constexpr double kRenderTargetMs = 8.0;
constexpr double kRatioTarget = 1.3;

struct SceneCase {
    std::string label;   // "menu", "level 1 Game1"
    int level;           // -1: the main menu
};

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Brings the case's scene to the middle of play. For a level, the player that got it there (and plays on).
bool prepare(const SceneCase& c, std::unique_ptr<LevelPlayer>& player, std::string& error) {
    BenchGame::drawEveryFrame(false);
    player.reset();
    if (c.level < 0) {
        if (BenchGame::openMenu()) return true;
        error = "the main menu did not open";
        return false;
    }
    GameScr* level = BenchGame::openLevel(c.level);
    if (!level) {
        error = c.label + " did not open";
        return false;
    }
    player = std::make_unique<LevelPlayer>(level);
    player->playToMiddle();
    return true;
}

void frameStep(benchmark::State& state, const SceneCase& c) {
    std::unique_ptr<LevelPlayer> player;
    std::string error;
    if (!prepare(c, player, error)) {
        BenchReport::get().fault("frame step: " + error);
        state.SkipWithError(error.c_str());
        return;
    }
    ferry::Director* d = ferry::Director::getInstance();
    std::vector<double> ms;
    ms.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        if (player) player->frame();
        else d->stepFrame();
        ms.push_back(msBetween(t0, Clock::now()));
    }
    double p50 = percentile(ms, 50), p95 = percentile(ms, 95), worst = percentile(ms, 100);
    state.counters["p50_us"] = p50 * 1000;
    state.counters["p95_us"] = p95 * 1000;
    state.counters["max_us"] = worst * 1000;
    if (player) state.counters["moves"] = double(player->stepsDone());
    // The worst frame is shown too: it is the one where a move starts or the level ends.
    BenchReport::get().atMost("frame step p50 / p95, " + c.label,
                              fmt("%.1f / %.1f us (worst %.1f us)", p50 * 1000, p95 * 1000, worst * 1000), p95,
                              kStepTargetMs, fmt("p95 < %.1f ms", kStepTargetMs));
}

// Share of pixels where some channel differs by more than a rounding step.
double differingShare(const ferry::Image& a, const ferry::Image& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 1;
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > 2) {
                ++differ;
                break;
            }
    return double(differ) / double(a.rgba.size() / 4);
}

void renderedFrame(benchmark::State& state, const SceneCase& c) {
    std::unique_ptr<LevelPlayer> player;
    std::string error;
    RecordingBackend* recorder = recordingBackend();
    if (!recorder) error = "the recording backend is not installed";
    if (error.empty() && prepare(c, player, error)) {
        ferry::Director* d = ferry::Director::getInstance();
        BenchGame::drawEveryFrame(true);
        for (int i = 0; i < 3; ++i) d->drawFrame();   // pictures reach the renderer on their first draw
        recorder->recordNextFrame();
        recorder->requestFrame();
        d->drawFrame();
        ferry::Image ours, bare;
        recorder->readLastFrame(ours);
        RecordedFrame frame = recorder->lastRecording();

        BareSdlLoop loop;
        if (loop.open(int(d->getWinSize().width), int(d->getWinSize().height), error) &&
            loop.load(frame, *recorder, error)) {
            for (int i = 0; i < 3; ++i) loop.drawFrame();
            loop.readPixels(bare);
            double differ = differingShare(ours, bare);

            std::vector<double> oursMs, bareMs;
            for (auto _ : state) {
                Clock::time_point t0 = Clock::now();
                d->drawFrame();
                Clock::time_point t1 = Clock::now();
                loop.drawFrame();
                Clock::time_point t2 = Clock::now();
                oursMs.push_back(msBetween(t0, t1));
                bareMs.push_back(msBetween(t1, t2));
                state.SetIterationTime(oursMs.back() / 1000.0);
            }
            double p50 = percentile(oursMs, 50), p95 = percentile(oursMs, 95);
            double bareP50 = percentile(bareMs, 50), bareP95 = percentile(bareMs, 95);
            double ratio = bareP50 > 0 ? p50 / bareP50 : 0;
            state.counters["p50_ms"] = p50;
            state.counters["p95_ms"] = p95;
            state.counters["bare_p50_ms"] = bareP50;
            state.counters["bare_p95_ms"] = bareP95;
            state.counters["ratio"] = ratio;
            state.counters["quads"] = double(frame.quads());
            state.counters["differing_px_pct"] = differ * 100;
            BenchReport& report = BenchReport::get();
            report.atMost("rendered frame p50 / p95, " + c.label, fmt("%.2f / %.2f ms", p50, p95), p95,
                          kRenderTargetMs, fmt("p95 < %.0f ms", kRenderTargetMs));
            std::string value = fmt("%.2f (bare %.2f ms, %zu quads, %zu SDL calls)", ratio, bareP50, frame.quads(),
                                    loop.calls());
            // The comparison only means something when the bare loop drew the very same picture.
            if (differ > 0.001) value += fmt(", pixels differ: %.1f%%", differ * 100);
            report.atMost("rendered ours / bare SDL2, " + c.label, value, ratio, kRatioTarget,
                          fmt("<= %.1f", kRatioTarget));
        }
    }
    BenchGame::drawEveryFrame(false);
    if (!error.empty()) {
        BenchReport::get().fault("rendered frame: " + error);
        state.SkipWithError(error.c_str());
    }
}

}  // namespace

void registerSceneBenchmarks(bool shortRun) {
    std::vector<SceneCase> cases = {{"menu", -1}};
    for (const LevelRow& row : BenchGame::levels())
        cases.push_back({fmt("level %d %s", row.level, row.puzzle.c_str()), row.level});
    for (const SceneCase& c : cases) {
        std::string name = c.level < 0 ? std::string("menu") : fmt("level%d_%s", c.level, c.label.c_str() + c.label.rfind(' ') + 1);
        benchmark::RegisterBenchmark(("FrameStep/" + name).c_str(), [c](benchmark::State& s) { frameStep(s, c); })
            ->Iterations(shortRun ? 30 : 1200)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const SceneCase& c : cases) {
        std::string name = c.level < 0 ? std::string("menu") : fmt("level%d_%s", c.level, c.label.c_str() + c.label.rfind(' ') + 1);
        benchmark::RegisterBenchmark(("RenderedFrame/" + name).c_str(), [c](benchmark::State& s) { renderedFrame(s, c); })
            ->Iterations(shortRun ? 5 : 300)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench
