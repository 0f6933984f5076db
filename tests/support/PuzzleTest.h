// PuzzleTest: the fixture of a level's own tests. On top of HeadlessTest it gives every test fresh settings in
// a scratch folder, a new wallet, a scripted host, the event lines the level emits (without their time, so tests
// count and compare what happened), and play(), which runs a script in the runner's language with the frames its
// waits ask for. A level's test opens its puzzle with open<GameN>(level index), as ScreenManager puts it on stage.
#pragma once

#include <string>
#include <vector>

#include "engine/runner/Runner.h"
#include "framework/GameScr.h"
#include "tests/support/Headless.h"

namespace ferry {
class UserDefault;
}

namespace testsupport {

class PuzzleTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static ferry::UserDefault* store();
    template <class Puzzle>
    Puzzle* open(int level) {
        GameScr::m_stt = level;
        Puzzle* puzzle = Puzzle::create();
        if (puzzle) scene->addChild(puzzle);
        return puzzle;
    }
    void play(const std::string& script);
    int count(const std::string& prefix) const;   // event lines that start with it

    TempDir dir;
    ferry::Runner runner{ferry::RunnerOptions{}, ferry::GameHooks{}};
    std::vector<std::string> events;
};

}  // namespace testsupport
