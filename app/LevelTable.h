// The level table: for each level index 0..42, the picture the level grid shows and the factory that builds
// the level's scene. Indices 1..38 are the puzzles; the others open the host's more-games page, and so does
// any row whose factory gives no scene. The tests and the benchmarks take their list of levels from here.
//
// A new puzzle's row replaces its `notBuiltYet` by `sceneOf<GameN>` in LevelTable.cpp; puzzles/README.md has
// the whole checklist of a new level.
#pragma once

#include <array>

#include "services/LevelEntry.h"

extern const std::array<LevelEntry, kLevelCount> kListGameBrinmoor;

// Hands the level table, the main menu and the more-games page to scene switching (services/ScreenManager),
// which sits below the levels and cannot name them. Start-up calls it once; tests call it in their set-up.
void installNavigation();
