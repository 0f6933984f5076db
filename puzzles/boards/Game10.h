// Game10: the knights swap. Two brown horses stand in the left corners of a 3 x 3 board and two black horses in
// the right corners; horses jump like chess knights onto empty cells, and the player must bring the black
// horses to the left corners and the brown ones to the right corners within 25 moves. There is no Go: a tap on
// a horse selects it and marks the cells it may jump to, a tap on a marker makes the jump.
//
// The rules live in KnightsBoard, a plain value the scene calls, so the tests can solve the board by themselves;
// the scene keeps only the pictures and the selection.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

namespace ferry {
class Label;
}  // namespace ferry

// A cell of the 3 x 3 board; row 0 is the bottom row, column 0 the left one.
struct KnightsCell {
    int row = 0;
    int col = 0;
    bool onBoard() const { return row >= 0 && row < 3 && col >= 0 && col < 3; }
    int index() const { return row * 3 + col; }   // the linear index, row by row from the bottom left
    static KnightsCell fromIndex(int index) { return {index / 3, index % 3}; }
    bool operator==(const KnightsCell&) const = default;
};

struct KnightsMove {
    KnightsCell from;
    KnightsCell to;
    bool operator==(const KnightsMove&) const = default;
};

// The knights swap as a value: who stands where and how much of the move budget is left. A move that completes
// the swap does not use up the budget, so the level is lost only when the 25th move fails to win.
class KnightsBoard {
public:
    enum Piece { kEmpty = 0, kBrown = 1, kBlack = 2 };
    enum class Status { Playing, Won, Lost };
    static constexpr int kBudget = 25;

    KnightsBoard();                                     // the start: brown on the left, black on the right

    int at(KnightsCell cell) const;                     // kEmpty for a cell off the board
    bool canJump(KnightsCell from, KnightsCell to) const;   // `to` on the board, empty, a knight's move away
    bool isLegal(const KnightsMove& move) const;        // a horse at `from` that may jump, while still playing
    bool apply(const KnightsMove& move);                // false, and no change, for a move that is not legal
    std::vector<KnightsCell> targets(KnightsCell from) const;   // the cells a horse at `from` may jump to
    bool isSwapped() const;                             // black in both left corners, brown in both right ones
    Status status() const;
    int movesLeft() const { return m_movesLeft; }
    const std::array<int, 9>& cells() const { return m_cells; }
    bool operator==(const KnightsBoard&) const = default;

private:
    std::array<int, 9> m_cells{};
    int m_movesLeft = kBudget;
};

class Game10 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game10)

    static constexpr float kBoardSize = 650;          // the board picture, centred across the screen
    static constexpr float kBoardDrop = 45;           // and this far below the middle, clear of the top bar
    static constexpr float kGridLeft = 23;            // where the cells start inside the board picture
    static constexpr float kGridBottom = 27;
    static constexpr float kCellSize = 200;
    static constexpr float kMoveSeconds = 0.25f;      // a horse's straight run to its new cell
    static constexpr float kGuideTapDelay = 1.25f;    // between two taps of the worked answer
    static constexpr int kHorseTag = 1;               // horses carry tags 1..4, in the order of m_horses
    static constexpr int kMarkerTag = 11;             // the markers carry 11 and 12
    static const std::array<KnightsMove, 16> kWorkedAnswer;   // the replay taps each horse, then its target

    bool init() override;
    bool processBTGo() override { return true; }      // no Go in this level: its button is hidden
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan10"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kMoveSeconds; }   // the last run completes the swap

    ferry::Vec2 indexToPosition(int row, int col) const;   // the centre of a cell, on screen
    KnightsCell positionToIndex(const ferry::Vec2& p) const;
    bool canJump(KnightsCell from, KnightsCell to) const { return m_board.canJump(from, to); }
    int checkTouch(const ferry::Vec2& p) const;   // the first horse whose picture holds the point, or -1
    void checkWin();                              // at the end of every move: the win, else the budget
    void createFuncTouch(int row, int col);       // a worked-answer step: a tap at the centre of that cell
    void onTouchEnded(const ferry::Vec2& p);      // every tap of the level, the player's or the replay's

    // Read access for the tests.
    const KnightsBoard& board() const { return m_board; }
    ferry::Sprite* horse(int index) const { return m_horses[size_t(index)].get(); }
    ferry::Sprite* marker(int index) const { return index == 0 ? m_marker1 : m_marker2; }
    int selectedHorse() const { return m_selectedHorse; }
    ferry::Label* movesLeftLabel() const { return m_movesLeftLabel; }
    bool isHorseMoving() const { return !m_readyToTouch; }

protected:
    Game10() = default;

private:
    void selectHorse(int horse);
    void moveSelectedHorse(KnightsCell to);
    int checkMarker(const ferry::Vec2& p) const;   // the visible marker that holds the point, or -1
    void hideMarkers();
    static int colourOf(int horse) { return horse / 2 + 1; }

    KnightsBoard m_board;
    std::array<ferry::RefPtr<ferry::Sprite>, 4> m_horses;   // 0 and 1 brown, 2 and 3 black
    int m_selectedHorse = 0;
    ferry::Sprite* m_marker1 = nullptr;
    ferry::Sprite* m_marker2 = nullptr;
    std::array<KnightsCell, 2> m_markerCells{};   // the cell each marker stands for while it is shown
    ferry::Label* m_movesLeftLabel = nullptr;
    float m_originX = 0;
    float m_originY = 0;
};
