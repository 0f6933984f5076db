// The benchmark groups, registered by main() once the engine is installed (the level list comes from the level
// table, so the per-level benchmarks cannot be registered statically). `shortRun` makes every group take a
// handful of samples, enough to prove it still works.
#pragma once

namespace bench {

void registerSceneBenchmarks(bool shortRun);     // frame step and rendered frame of the menu and every level
void registerReplayBenchmark(bool shortRun);     // every worked answer, back to back
void registerStartupBenchmarks(bool shortRun);   // whole-process start-up, headless and in a window
void registerMemoryBenchmark(bool shortRun);     // peak and growth of the resident set, in a child process
void registerSettingsBenchmark(bool shortRun);   // one write-and-flush of the settings store
void stopStartupServers();                        // the private X server, if one was started

// The child side of the memory benchmark: `brinmoor_bench --memory-probe ROUNDS`.
int memoryProbe(int rounds);

}  // namespace bench
