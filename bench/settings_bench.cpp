// Settings flush, on a store the size a seasoned player's is (progress, a best score per level, coins, flags,
// server addresses), in a folder on the same disk as the build: what the frame pays (the writes and flushes a
// win or a purchase makes, then the frame's end, which hands them to the writer thread) and, apart, how long
// the writer takes to make them durable (temp file, fsync, rename, folder fsync, then the backup).
#include <benchmark/benchmark.h>

#include <sys/vfs.h>

#include <chrono>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchReport.h"
#include "bench/Benchmarks.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"

namespace bench {
namespace {

constexpr double kFrameTargetMs = 1.0;  // far below a frame's 16.7 ms: no frame waits on the disk

std::string filesystemOf(const std::string& path) {
    struct statfs fs {};
    if (statfs(path.c_str(), &fs) != 0) return "unknown filesystem";
    switch (uint64_t(fs.f_type)) {
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x794c7630: return "overlayfs";
        case 0x9123683E: return "btrfs";
        case 0x58465342: return "xfs";
        default: return fmt("filesystem 0x%llx", (unsigned long long)fs.f_type);
    }
}

void settingsFlush(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchGame::fresh();
    ferry::UserDefault* store = ferry::UserDefault::getInstance();
    store->setIntegerForKey("gamelevel", 38);
    for (int level = 1; level <= 38; ++level) store->setIntegerForKey("bestscore_" + std::to_string(level), 100 + level);
    store->setIntegerForKey("gcoins", 120);
    store->setBoolForKey("SOUND_ON_OFF", false);
    store->setStringForKey("server_rank", "http://127.0.0.1:8080/rank");
    store->setStringForKey("server_info", "http://127.0.0.1:8080/info");
    if (!store->flush()) {
        BenchReport::get().fault("the settings store could not be flushed");
        state.SkipWithError("flush failed");
        return;
    }
    store->waitForWrites();
    ferry::Director* d = ferry::Director::getInstance();
    std::vector<double> ms, disk;
    int i = 0;
    for (auto _ : state) {
        // A win: the score, the next level and the coins, each flushed as the game does, in one frame.
        Clock::time_point t0 = Clock::now();
        store->setIntegerForKey("gcoins", ++i);
        bool ok = store->flush();
        store->setIntegerForKey("bestscore_1", 100 + i);
        ok = store->flush() && ok;
        store->setIntegerForKey("gamelevel", 38);
        ok = store->flush() && ok;
        d->stepFrame();
        Clock::time_point t1 = Clock::now();
        ok = store->waitForWrites() && ok;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        disk.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
        if (!ok) {
            BenchReport::get().fault("a settings flush failed");
            state.SkipWithError("flush failed");
            break;
        }
    }
    double p50 = percentile(ms, 50), worst = percentile(ms, 100);
    state.counters["frame_p50_ms"] = p50;
    state.counters["frame_max_ms"] = worst;
    BenchReport::get().atMost("frame step with a win's three settings flushes, p50 / longest",
                              fmt("%.3f / %.3f ms", p50, worst), worst, kFrameTargetMs, fmt("< %.0f ms", kFrameTargetMs));
    BenchReport::get().info("settings write off the main thread (main file and backup) p50 / p95",
                            fmt("%.3f / %.3f ms (%s, 43 keys)", percentile(disk, 50), percentile(disk, 95),
                                filesystemOf(store->getFilePath()).c_str()));
    BenchGame::fresh();
}

}  // namespace

void registerSettingsBenchmark(bool shortRun) {
    benchmark::RegisterBenchmark("Settings/WriteAndFlush", settingsFlush)
        ->Iterations(shortRun ? 5 : 200)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
