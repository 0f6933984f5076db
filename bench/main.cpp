// brinmoor_bench: how fast and how lean the game is, against the floor it runs on. Google Benchmark's own
// output first, then one table: each figure, its target and whether it holds.
//
//   brinmoor_bench            every benchmark, with enough samples for the figures to mean something
//   brinmoor_bench --short    a few samples of each, to prove they all still work (CI)
// Google Benchmark's options (--benchmark_filter=FrameStep and so on) work as usual. The exit status is 1 only
// when a benchmark could not do its work; a missed target is reported, never a failure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchReport.h"
#include "bench/Benchmarks.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--memory-probe") == 0) return bench::memoryProbe(std::max(1, std::atoi(argv[2])));

    std::vector<char*> args;
    static char shortTime[] = "--benchmark_min_time=0.01";
    bool shortRun = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) {
            shortRun = true;
            args.push_back(shortTime);
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;

    std::string scratch = bench::makeScratchDir(bench::executableDir(), "bench-scratch");
    if (scratch.empty() || !bench::BenchGame::install(scratch, true)) {
        std::fprintf(stderr, "brinmoor_bench: the engine could not start headless\n");
        return 1;
    }
    bench::registerSceneBenchmarks(shortRun);
    bench::registerReplayBenchmark(shortRun);
    bench::registerStartupBenchmarks(shortRun);
    bench::registerMemoryBenchmark(shortRun);
    bench::registerSettingsBenchmark(shortRun);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bench::stopStartupServers();
    bench::BenchGame::uninstall();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    bench::BenchReport::get().print(stdout, shortRun);
    return bench::BenchReport::get().hasFaults() ? 1 : 0;
}
