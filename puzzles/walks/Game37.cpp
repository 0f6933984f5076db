#include "puzzles/walks/Game37.h"

#include "engine/base/Log.h"

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state and its rules: SquareWalk. A tap's whole slide is applied at once; the walker then shows it
// square by square, and the board is judged when it stops (no square of a slide can end the walk before its last:
// the slide goes on only to an unvisited neighbour).

std::vector<int> Game37::walkOnBoard(int index) {
    std::vector<int> path = m_board.slideFor(index);
    if (!path.empty()) m_board.apply(index);
    return path;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game37::init() {
    if (!WalkScr::init()) return false;
    m_board = SquareWalk();
    m_squares.clear();
    for (int index = 0; index < SquareWalk::kCount; ++index) {
        Bridges_norTile* square = Bridges_norTile::initTile(Bridges_norTile::kSquareLevel, index);
        if (!square) {
            ferry::log("Game37: square %d could not be made", index);
            return false;
        }
        square->setTag(kSquareTag + index);
        addChild(square, kTileZ);
        m_squares.emplace_back(square);
    }
    finishScene(this, {0.5f, 0.5f}, kWalkerZ);
    return true;
}

Bridges_norTile* Game37::tileOf(int index) const {
    return index >= 0 && size_t(index) < m_squares.size() ? m_squares[size_t(index)].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

int Game37::tileUnder(const ferry::Vec2& touch) const {
    const ferry::Vec2 p = convertToNodeSpace(touch);
    for (size_t index = 0; index < m_squares.size(); ++index)
        if (m_squares[index]->getBoundingBox().containsPoint(p)) return int(index);
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: a square the walker stands on is dimmed

void Game37::onStepDone(int, int to) {
    if (Bridges_norTile* square = tileOf(to)) square->setOpacity(Bridges_norTile::kUsedOpacity);
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: seventeen taps, each followed by 0.25 s for every square the walker steps on.

const std::array<Game37::AnswerStep, 17> Game37::kWorkedAnswer = {{
    {17, 1}, {11, 1}, {15, 4}, {4, 2}, {3, 1}, {8, 1}, {6, 2}, {2, 1}, {0, 2},
    {22, 4}, {24, 2}, {18, 1}, {21, 3}, {26, 1}, {25, 1}, {30, 1}, {27, 3},
}};

void Game37::initActionGuideGame() {
    for (const AnswerStep& step : kWorkedAnswer) createFuncTouch(step.square, kGuideSecondsPerSquare * float(step.squares));
}
