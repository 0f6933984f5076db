// Settings flush: one write and the atomic flush that makes it durable (temp file, fsync, rename), on a store
// the size a seasoned player's is (progress, a best score per level, coins, flags, server addresses), in a
// folder on the same disk as the build.
#include <benchmark/benchmark.h>

#include <sys/vfs.h>

#include <chrono>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchReport.h"
#include "bench/Benchmarks.h"
#include "engine/platform/UserDefault.h"

namespace bench {
namespace {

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
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        store->setIntegerForKey("gcoins", ++i);
        bool ok = store->flush();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!ok) {
            BenchReport::get().fault("a settings flush failed");
            state.SkipWithError("flush failed");
            break;
        }
    }
    double p50 = percentile(ms, 50), p95 = percentile(ms, 95);
    state.counters["p50_ms"] = p50;
    state.counters["p95_ms"] = p95;
    BenchReport::get().info("settings write-and-flush p50 / p95",
                            fmt("%.3f / %.3f ms (%s, 43 keys)", p50, p95, filesystemOf(store->getFilePath()).c_str()));
    BenchGame::fresh();
}

}  // namespace

void registerSettingsBenchmark(bool shortRun) {
    benchmark::RegisterBenchmark("Settings/WriteAndFlush", settingsFlush)
        ->Iterations(shortRun ? 5 : 200)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
