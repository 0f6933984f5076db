// Moves: the scenario language the level tests share. A scenario is a line of moves as a player types them, one
// character a move (a piece's tap, Go, an arrow, a pause); the level says what each character means: the
// runner's script lines of the move and the seconds waited after it. The same line then runs in-process
// (PuzzleTest::play(moves.script(line))) or through the program (runMoves), and lastMoveAt tells when its last
// move was made, so a test checks the moment of the outcome without working it out by hand.
#pragma once

#include <functional>
#include <string>

#include "tests/support/Program.h"

namespace testsupport {

class Moves {
public:
    struct Move {
        std::string command;   // script lines, without the trailing newline ("tap-tag 2", "press BT_Go")
        double wait;           // seconds after it
    };
    explicit Moves(std::function<Move(char)> meaning) : m_meaning(std::move(meaning)) {}

    std::string script(const std::string& line) const;                 // every move, each followed by its wait
    double lastMoveAt(const std::string& line, double start) const;    // the moment the last move is made

private:
    std::function<Move(char)> m_meaning;
};

// A line run through the program on a level: the level opens, the moves start at 1 s, and `settle` seconds
// after the last move's wait the run ends.
struct MovesRun {
    ProgramRun run;
    double lastMove = 0;   // when the last move was made
};
MovesRun runMoves(int level, const Moves& moves, const std::string& line, double settle);

}  // namespace testsupport
