// Random play: every level of the table, in the real program, under a seeded storm of taps, drags, keys and level
// changes a player could make. Nothing may crash or trip a sanitizer (the check's build stops at the first
// fault, so the program's exit status says it), whatever order the input arrives in.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "app/LevelTable.h"
#include "tests/support/Program.h"

namespace {

// Only commands that are always valid, so a clean run exits 0 and anything else is a fault.
std::string randomScript(int level, uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* const kKeys[] = {"tab", "shift-tab", "enter", "space", "left", "right", "up", "down", "escape"};
    static const char* const kWaits[] = {"0.02", "0.1", "0.3", "0.7", "1.5"};
    std::string script = "level " + std::to_string(level) + "\nwait 0.5\n";
    for (int i = 0; i < 250; ++i) {
        int kind = pick(0, 99);
        int x = pick(0, 1279), y = pick(0, 799);
        if (kind < 45) {
            script += "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        } else if (kind < 80) {
            int tx = pick(0, 1279), ty = pick(0, 799);
            script += "down " + std::to_string(x) + " " + std::to_string(y) + "\nmove " + std::to_string((x + tx) / 2) +
                      " " + std::to_string((y + ty) / 2) + "\nup " + std::to_string(tx) + " " + std::to_string(ty) + "\n";
        } else if (kind < 97) {
            script += std::string("key ") + kKeys[pick(0, 8)] + "\n";
        } else {
            script += "level " + std::to_string(pick(1, 38)) + "\n";   // another level, as the grid would open it
        }
        script += std::string("wait ") + kWaits[pick(0, 4)] + "\n";
    }
    return script + "quit\n";
}

class RandomPlay : public testing::TestWithParam<int> {};

TEST_P(RandomPlay, NoInputOrderCrashesTheLevel) {
    const int level = GetParam();
    for (uint32_t seed : {7u, 12345u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testsupport::ProgramRun run = testsupport::runProgram("", randomScript(level, seed + uint32_t(level)));
        EXPECT_EQ(run.status, 0) << "the last lines: " << run.out.substr(run.out.size() > 600 ? run.out.size() - 600 : 0);
    }
}

std::vector<int> builtLevels() {
    std::vector<int> levels;
    for (int level = 1; level <= 38; ++level)
        if (kListGameBrinmoor[size_t(level)].factory) levels.push_back(level);
    return levels;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RandomPlay, testing::ValuesIn(builtLevels()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
