// Game37: the square walk. 31 squares lie on a 6 x 6 grid with holes. The player taps any square to put the walker
// there, then taps a square in the same row or column: the walker slides toward it one square at a time and keeps
// sliding that way until the next square is missing or already visited. Every square it stands on is visited (and
// dimmed). All 31 visited wins; a walker on a square with no unvisited neighbour loses. There is no Go.
//
// The rules live in SquareWalk (WalkBoards.h), which compares grid places by row and column; placing, stepping,
// refusing and the end are WalkScr's.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "puzzles/walks/Bridges_nor.h"
#include "puzzles/walks/WalkScr.h"

class Game37 : public WalkScr {
public:
    GAMESCR_CREATE_FUNC(Game37)

    static constexpr int kSquareTag = 100;             // square N carries tag 100 + N, for `tap-tag`
    static constexpr float kStepSeconds = 0.2f;        // the walker's step from one square to the next
    static constexpr float kGuideSecondsPerSquare = 0.25f;
    static constexpr int kTileZ = 1;
    static constexpr int kWalkerZ = 2;

    // The worked answer: the square tapped and how many squares the walker then steps on (1 for placing).
    struct AnswerStep {
        int square;
        int squares;
    };
    static const std::array<AnswerStep, 17> kWorkedAnswer;

    bool init() override;
    std::string getIDAnswer() override { return "Dapan37"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kStepSeconds * float(kWorkedAnswer.back().squares); }

    bool checkCrossingPossibility(int target) const { return !m_board.slideFor(target).empty(); }
    Bridges_norTile* tileOf(int index) const override;

    // Read access for the tests.
    const SquareWalk& board() const { return m_board; }

protected:
    Game37() = default;

    int tileUnder(const ferry::Vec2& touch) const override;
    bool placeOnBoard(int index) override { return m_board.apply(index); }
    std::vector<int> walkOnBoard(int index) override;
    WalkStatus walkStatus() const override { return m_board.status(); }
    float stepSeconds() const override { return kStepSeconds; }
    void onPlaced(int index) override { onStepDone(index, index); }
    void onStepDone(int from, int to) override;

private:
    SquareWalk m_board;
    std::vector<ferry::RefPtr<Bridges_norTile>> m_squares;   // by index
};
