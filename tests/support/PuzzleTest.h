// PuzzleTest: the scenario helper of a level's own tests. On top of GameTest (every reset, a scripted host, the
// event lines) it opens a puzzle as ScreenManager puts it on stage, open<GameN>(level index), and play(), which
// runs a script in the runner's language (`tap-tag 2`, `press BT_Go`, `wait 0.7`, ...) with the frames its
// waits ask for, so a scenario reads as a player's moves and the game's own rules judge them.
#pragma once

#include <string>

#include "engine/runner/Runner.h"
#include "framework/GameScr.h"
#include "tests/support/GameTest.h"

namespace testsupport {

class PuzzleTest : public GameTest {
protected:
    template <class Puzzle>
    Puzzle* open(int level) {
        GameScr::m_stt = level;
        Puzzle* puzzle = Puzzle::create();
        if (puzzle) scene->addChild(puzzle);
        return puzzle;
    }
    void play(const std::string& script);

    ferry::Runner runner{ferry::RunnerOptions{}, ferry::GameHooks{}};
};

}  // namespace testsupport
