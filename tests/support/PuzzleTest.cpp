/*
 * Parses the whole script before running any of it, so a script that fails to parse makes no move;
 * each command's frames are stepped before the next command.
 */
#include "tests/support/PuzzleTest.h"

#include <vector>

namespace testsupport {

void PuzzleTest::play(const std::string& script) {
    std::vector<ferry::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ferry::parseScript(script, commands, error)) << error;
    for (const ferry::ScriptCommand& command : commands) step(int(runner.execute(command)));
}

}  // namespace testsupport
