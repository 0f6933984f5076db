/*
 * Turns a line of move characters into runner script text, and works out from the same waits when
 * the last move happens. Both go through m_meaning, so the script and the expected moment can't
 * drift apart.
 */
#include "tests/support/Moves.h"

#include <gtest/gtest.h>

namespace testsupport {

std::string Moves::script(const std::string& line) const {
    std::string out;
    for (char c : line) {
        Move move = m_meaning(c);
        // A pause has no command and adds its wait alone.
        if (!move.command.empty()) out += move.command + "\n";
        out += "wait " + std::to_string(move.wait) + "\n";
    }
    return out;
}

double Moves::lastMoveAt(const std::string& line, double start) const {
    double at = start;
    // Leaves out the last move's own wait: from start 1 with waits 2.5, 0.5 and 3, the last move
    // is at 4. An empty line gives the start.
    for (size_t i = 0; i + 1 < line.size(); ++i) at += m_meaning(line[i]).wait;
    return at;
}

MovesRun runMoves(int level, const Moves& moves, const std::string& line, double settle) {
    constexpr double kStart = 1;
    MovesRun r;
    r.run = runProgram("--level " + std::to_string(level),
                       "wait " + std::to_string(kStart) + "\n" + moves.script(line) + "wait " + std::to_string(settle) + "\n");
    r.lastMove = moves.lastMoveAt(line, kStart);
    return r;
}

}  // namespace testsupport
