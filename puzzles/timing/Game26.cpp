#include "puzzles/timing/Game26.h"

namespace {

// Both run until the 7 is empty (7, the 11 has 4 on top); the 7 turned, both run until the 11 is empty (11);
// the 11 turned, both run until the 7 is empty (14, the 11 has 8 on top and 3 below); the 11 turned runs its 3
// alone (17); the 7 turned runs alone to 24.
constexpr HourglassStep kWorkedAnswer26[] = {
    {HourglassStep::kGo, 7.5f}, {0}, {HourglassStep::kGo, 4.5f}, {1}, {HourglassStep::kGo, 3.5f},
    {1},                        {HourglassStep::kGo, 3.5f},      {0}, {HourglassStep::kGo, 7.5f},
};

}  // namespace

const HourglassLevel Game26::kLevel = {{{7, 11}, 24}, "gameLayer/help_26.png", "Dapan26", kWorkedAnswer26};
