// Game42: stick squares. Twenty-four matchsticks lie as a 3 x 3 grid of squares. In three stages in a row the
// player taps sticks away: remove 8 and leave 5 squares, then remove 10 and leave 3, then remove 8 and leave 3,
// each time with no stick left over that is not the side of a remaining square. A stage is judged only when its
// last stick is gone; a cleared stage blinks the whole grid back and shows the next goal, and only the third wins.
// There is no Go: a touch picks a stick up, and letting go takes it away.
//
// The rules live in StickBoard, a plain value the scene calls and the tests use alone; the scene keeps the
// pictures, the held stick and the animations between stages.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

class CounterPlaque;
namespace ferry {
class Label;
}  // namespace ferry

// A set of sticks: bit `tag` stands for the stick of that tag (1..24; bit 0 is never set).
using StickSet = uint32_t;
// A set of squares: bit `n` stands for square n (1..14, in the order of StickBoard::kSquareSides).
using SquareSet = uint32_t;

// The grid as a value: which sticks still lie, the stage, and how many sticks this stage has taken.
//
// Sticks are named by tag. Horizontal sticks: 3 x (line - 1) + column, lines 1..4 from the bottom, columns 1..3
// from the left (1-3 on the bottom line, 10-12 on the top). Vertical sticks: 12 + 3 x (line - 1) + row, lines 1..4
// from the left, rows 1..3 from the bottom (13-15 on the left line, 22-24 on the right).
class StickBoard {
public:
    enum class Status {
        Playing,        // sticks are still to be removed in this stage
        Strays,         // judged: a stick is left that is the side of no complete square (lost)
        WrongCount,     // judged: no strays, but not the asked number of squares (lost)
        StageCleared,   // judged: the goal of stage 1 or 2 is met
        Won,            // judged: the goal of the last stage is met
    };
    struct Goal {
        int sticksToRemove;
        int squaresToLeave;
    };
    static constexpr int kStickCount = 24;
    static constexpr int kSquareCount = 14;
    static constexpr int kStageCount = 3;
    static constexpr StickSet kAllSticks = ((StickSet(1) << (kStickCount + 1)) - 1) & ~StickSet(1);
    static const std::array<Goal, kStageCount> kGoals;
    // The sides of each square, by tag: the nine unit squares row by row from the bottom left, the four 2 x 2
    // squares (lower left, lower right, upper left, upper right), then the whole grid.
    static const std::array<std::vector<int>, kSquareCount> kSquareSides;

    static constexpr bool isStick(int tag) { return tag >= 1 && tag <= kStickCount; }
    static constexpr StickSet stick(int tag) { return isStick(tag) ? StickSet(1) << tag : 0; }
    static StickSet of(const std::vector<int>& tags);        // the set of these sticks (tags off the grid skipped)
    static StickSet sidesOf(int square);                       // square 1..14; nothing for another number
    static SquareSet completeSquares(StickSet sticks);         // the squares all of whose sides lie
    static StickSet strays(StickSet sticks);                   // the sticks that are a side of no complete square
    static int count(uint32_t set) { return std::popcount(set); }

    StickBoard() = default;                 // stage 1, every stick in place

    int stage() const { return m_stage; }   // 1..3
    const Goal& goal() const { return kGoals[size_t(m_stage - 1)]; }
    int sticksToRemove() const { return goal().sticksToRemove - m_removed; }
    StickSet sticks() const { return m_sticks; }
    bool has(int tag) const { return (m_sticks & stick(tag)) != 0; }

    // Takes the stick away: false, and no change, for a stick that is not there or once the stage is judged.
    bool apply(int tag);
    Status status() const;
    // After StageCleared: every stick back in place and the next stage's goal. False (no change) otherwise.
    bool nextStage();

    bool operator==(const StickBoard&) const = default;

private:
    StickSet m_sticks = kAllSticks;
    int m_stage = 1;
    int m_removed = 0;
};

class Game42 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game42)

    static constexpr float kSide = 165;                 // a square's side, and a stick's length
    // The grid's corners are (492.5, 162.5) and (987.5, 657.5): its top line, held or wobbling, stays below the
    // top bar's buttons (from y 686), and its bottom line above the help banner (up to y 110).
    static constexpr ferry::Vec2 kGridCentre{740, 410};
    // Its caption ends below the answer hint's bubble (from y 686).
    static constexpr ferry::Vec2 kRemovePanelAt{300, 585};
    static constexpr ferry::Vec2 kSquaresPanelAt{300, 300};
    static constexpr ferry::Vec2 kHelpAt{940, 55};
    static constexpr float kHeldScale = 1.1f;           // a stick under the finger
    static constexpr float kWobbleDegrees = 8;          // a stray stick turns this far each way
    static constexpr float kWobbleSeconds = 0.2f;       // for each half of its wobble
    static constexpr float kBlinkSeconds = 0.25f;       // each half of the blink that restores the grid
    static constexpr float kNextStageSeconds = 0.55f;   // from a cleared stage to the next goal
    static constexpr float kGuideTouchDelay = 0.75f;    // after a recorded touch
    static constexpr float kGuideReleaseSeconds = 0.3f; // from a recorded touch to its stick's removal
    static constexpr float kGuideStageDelay = 2.5f;     // the worked answer's pause between stages
    // The worked answer: the sticks removed, by tag, stage by stage.
    static const std::array<std::vector<int>, StickBoard::kStageCount> kWorkedAnswer;

    bool init() override;
    bool processBTGo() override { return true; }        // no Go in this level: its button is hidden
    void disPlayGameOver() override { runEffectLoss(); }
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan42"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kGuideReleaseSeconds; }

    static ferry::Vec2 stickPosition(int tag);          // the centre of a stick on screen
    static bool isHorizontal(int tag) { return tag <= 12; }

    void createMap();                  // shows the board's stage: its numbers, and the help card again
    void refreshHelp();                // the goal on the help card, and the card opened again
    void refreshNumber();              // the two counters from the board
    void refreshSquares();             // the blink that puts every stick back
    void checkWin();                   // when the stage's last stick is gone
    void onTouchPoint(ferry::Sprite* stick);   // a worked-answer touch: held, then taken away 0.3 s later
    void createFuncTouch(int tag);
    void createFuncNextDelay();

    // Read access for the tests.
    const StickBoard& board() const { return m_board; }
    ferry::Sprite* stickByTag(int tag) const;
    ferry::Sprite* touchedStick() const { return m_touchedStick; }
    CounterPlaque* removePanel() const { return m_removePanel; }
    CounterPlaque* squaresPanel() const { return m_squaresPanel; }
    ferry::Label* helpLabel() const { return m_helpLabel; }

protected:
    Game42() = default;

private:
    ferry::Sprite* stickAt(const ferry::Vec2& p) const;   // the first shown stick, in creation order, under p
    bool onTouchBegan(const ferry::Vec2& p);
    void holdStick(ferry::Sprite* stick);
    void releaseTouchedStick();        // the touch ended: the held stick is taken away
    void dropTouchedStick();           // the touch was cancelled: the held stick stays
    void wobble(StickSet sticks);
    void markTouch(const ferry::Vec2& at);
    void hidePanels();

    StickBoard m_board;
    std::vector<ferry::RefPtr<ferry::Sprite>> m_sticks;   // creation order: horizontal by line, then vertical
    ferry::Sprite* m_touchedStick = nullptr;
    CounterPlaque* m_removePanel = nullptr;
    CounterPlaque* m_squaresPanel = nullptr;
    ferry::Label* m_helpLabel = nullptr;
};
