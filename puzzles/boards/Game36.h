// Game36: the frog on the leaves. A frog sits on one of 22 leaves on a 7 x 8 pond. It jumps in a straight line,
// left, right, up or down, to the nearest leaf that way, but never straight back the way it faces; the leaf it
// leaves sinks. The level is won when the frog is stranded on the last leaf, and lost when it is stranded while
// other leaves still float. There is no timer and no Go: the leaves it may jump to are marked, a tap on one jumps.
//
// The rules live in LeafPond, a plain value the scene calls and the tests use alone; the scene keeps the pictures.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

// A cell of the pond; row 0 is the bottom row, column 0 the left one.
struct LeafCell {
    static constexpr int kRows = 7;
    static constexpr int kCols = 8;
    int row = 0;
    int col = 0;
    bool onPond() const { return row >= 0 && row < kRows && col >= 0 && col < kCols; }
    int index() const { return row * kCols + col; }   // row by row from the bottom left
    static LeafCell fromIndex(int index) { return {index / kCols, index % kCols}; }
    bool operator==(const LeafCell&) const = default;
};

// The pond as a value: where leaves float, where the frog sits and which way it faces.
class LeafPond {
public:
    enum class Status { Playing, Won, Lost };
    // The frog's facing is its rotation in degrees, clockwise.
    static constexpr int kUp = 0, kRight = 90, kDown = 180, kLeft = 270;

    LeafPond();   // the start: 22 leaves, the frog on (3, 7) facing left

    bool hasLeaf(LeafCell cell) const { return cell.onPond() && m_leaves[size_t(cell.index())] != 0; }
    LeafCell frog() const { return m_frog; }
    int facing() const { return m_facing; }
    int leafCount() const;   // the frog's own leaf included
    // The leaves the frog may jump to now: the nearest leaf right, left, up and down, in that order, leaving out
    // the way back.
    std::vector<LeafCell> targets() const;
    bool apply(LeafCell to);   // false, and no change, for a cell that is not a target
    Status status() const;     // stranded: won on the last leaf, lost with others left
    const std::array<int, 56>& leaves() const { return m_leaves; }
    bool operator==(const LeafPond&) const = default;

private:
    std::array<int, 56> m_leaves{};
    LeafCell m_frog{3, 7};
    int m_facing = kLeft;
};

class Game36 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game36)

    static constexpr float kCellWidth = 100;
    // Rows are a little closer than columns and start low, so the top row stays under the top bar's controls.
    static constexpr float kCellHeight = 95;
    static constexpr float kGridLeft = 100;      // from the grid's origin to its first column
    static constexpr float kGridBottom = 12;     // and to its bottom row
    static constexpr float kJumpSpeed = 500;      // design units a second: a cell takes 0.2 s
    static constexpr float kJumpHeight = 40;
    static constexpr float kGuideCellDelay = 0.35f;   // the worked answer waits this long per cell of a jump
    static constexpr int kTargetTag = 100;        // a leaf's tag is its cell index, plus this while it is a target
    struct AnswerStep {
        LeafCell to;
        int pause;   // in cells of kGuideCellDelay
    };
    static const std::array<AnswerStep, 21> kWorkedAnswer;

    bool init() override;
    bool processBTGo() override { return true; }   // no Go in this level: its button is hidden
    void runEffectWin() override;
    void runEffectLoss() override;
    std::string getIDAnswer() override { return "Dapan36"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override;   // the last jump, six cells along row 4

    ferry::Vec2 indexToPosition(int row, int col) const;   // the centre of a cell, on screen
    LeafCell positionToIndex(const ferry::Vec2& p) const;
    void createFuncTouch(int row, int col, int n);   // a worked-answer step: a tap on that cell, then n x 0.35 s
    void onTouchEnded(const ferry::Vec2& p);           // every tap of the level, the player's or the replay's

    // Read access for the tests.
    const LeafPond& pond() const { return m_pond; }
    ferry::Sprite* frog() const { return m_frog; }
    const std::vector<ferry::RefPtr<ferry::Sprite>>& leaves() const { return m_leaves; }
    const std::vector<ferry::RefPtr<ferry::Sprite>>& targets() const { return m_targets; }
    bool isJumping() const { return m_isJumping; }

protected:
    Game36() = default;

private:
    void checkJump();   // marks the next targets, or ends the level when there are none
    void jumpTo(ferry::Sprite* target);
    void unmarkTargets();

    LeafPond m_pond;
    ferry::Sprite* m_frog = nullptr;
    std::vector<ferry::RefPtr<ferry::Sprite>> m_leaves;    // leaves still afloat, in creation order
    std::vector<ferry::RefPtr<ferry::Sprite>> m_targets;   // the leaves the frog may jump to now
    bool m_isJumping = false;
    float m_originX = 0;
    float m_originY = 0;
};
