// Game31 and Game32: peg solitaire (level indices 27 and 32). Every hole of the board but one holds a peg; a
// peg jumps over a peg next to it (left, right, up or down, never diagonally) into the empty hole right behind,
// and the peg jumped over is taken. The level is won when one peg is left, and lost as soon as no jump is left
// with two or more pegs, or when the 169-second countdown runs out. The player drags a peg onto its target hole;
// a drop anywhere else slides it back. There is no Go.
//
// Game31 plays the 33-hole cross with the centre empty, Game32 the 37-hole board with the bottom hole at column
// 2 empty. One mechanism serves both: the rules live in PegBoard, a plain value built from a PegLayout (which
// holes exist, which one starts empty), and Game32 only hands Game31 another PegLevel (layout, pictures, answer
// key, worked answer). The scene keeps the pictures: a hole sprite per hole, knowing the peg that stands in it,
// and a peg sprite per peg, knowing its hole.
//
// On screen, hole (row r, column c) is at (553 + 79 c, 115 + 95 r): row 0 is the bottom row, column 0 the left
// one, so a script drags the peg of (3, 5) into the centre with `swipe 948 400 790 400`.
#pragma once

#include <array>
#include <bitset>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

class CounterPlaque;

// ---------------------------------------------------------------------------------------------------------------
// The rules

struct PegHole {
    int row = 0;
    int col = 0;
    bool operator==(const PegHole&) const = default;
    std::string name() const { return std::to_string(row) + "," + std::to_string(col); }   // "3,5"
};

// The four jumps, as the worked answers name them: two columns left or right, two rows up or down.
enum class G31Guide { Left = 0, Right = 1, Up = 2, Down = 3 };

struct PegJump {
    PegHole from;
    PegHole to;
    static PegJump toward(PegHole from, G31Guide direction);
    PegHole over() const { return {(from.row + to.row) / 2, (from.col + to.col) / 2}; }   // the peg it takes
    bool operator==(const PegJump&) const = default;
};

// Which holes of the 7 x 7 grid a board has, and the one that starts empty.
class PegLayout {
public:
    static constexpr int kSize = 7;
    // `rows` draws the board as it looks, top row first: 'o' for a hole, anything else for none.
    PegLayout(const std::array<const char*, kSize>& rows, PegHole empty);

    static const PegLayout kCross33;     // columns 2..4 and rows 2..4; the centre empty
    static const PegLayout kOctagon37;   // the cross, plus columns 1 and 5 in rows 1..5; (row 0, column 2) empty

    bool has(PegHole hole) const;
    PegHole empty() const { return m_empty; }
    int holeCount() const { return int(m_holes.count()); }
    const std::bitset<kSize * kSize>& holes() const { return m_holes; }

private:
    std::bitset<kSize * kSize> m_holes;
    PegHole m_empty;
};

// A board in play: which holes hold a peg. Won with one peg left; lost when no jump is left with more.
class PegBoard {
public:
    enum class Status { Playing, Won, Lost };

    explicit PegBoard(const PegLayout& layout);   // every hole filled but the layout's empty one

    bool hasHole(PegHole hole) const;
    bool isFilled(PegHole hole) const;            // false for a place that is no hole
    // A peg at `from`, a peg at the hole between, and `to` an empty hole two rows or two columns away.
    bool isLegal(const PegJump& jump) const;
    bool apply(const PegJump& jump);              // false, and nothing changes, for a jump that is not legal
    std::vector<PegJump> legalJumps() const;
    int pegCount() const { return int(m_filled.count()); }
    std::vector<PegHole> pegs() const;            // the filled holes, row by row from the bottom left
    Status status() const;
    bool operator==(const PegBoard&) const = default;

private:
    static int indexOf(PegHole hole) { return hole.row * PegLayout::kSize + hole.col; }
    std::bitset<PegLayout::kSize * PegLayout::kSize> m_holes;
    std::bitset<PegLayout::kSize * PegLayout::kSize> m_filled;
};

// One jump of a worked answer: the jumping peg's hole and its direction.
struct PegStep {
    int row;
    int col;
    G31Guide direction;
    PegJump jump() const { return PegJump::toward({row, col}, direction); }
};

// What sets one board's level apart from the other.
struct PegLevel {
    const PegLayout& layout;
    const char* framePicture;        // the board, 649 x 739, holes on the grid above
    int colour;                      // the pegs' picture: 1 or 2, as Game31::colorBox
    const char* answerKey;
    std::span<const PegStep> workedAnswer;
};

// ---------------------------------------------------------------------------------------------------------------
// The pictures

class G31_BOX;

// A hole of the board; it knows the peg standing in it, if any.
class G31_POSBOX : public ferry::Sprite {
public:
    static constexpr const char* kPicture = "gameLayer/g30_eggbg.png";
    static G31_POSBOX* create(PegHole hole);
    using ferry::Sprite::init;

    virtual ferry::Rect boundingBox() const;      // in world coordinates
    PegHole getHole() const { return m_hole; }
    int getROW() const { return m_hole.row; }
    int getCOL() const { return m_hole.col; }
    G31_BOX* getBox() const { return m_box; }
    void setBox(G31_BOX* box) { m_box = box; }
    void receiverBox(G31_BOX* box);               // the peg now stands here, and knows it
    void sendBox() { m_box = nullptr; }           // its peg left, or was taken

protected:
    G31_POSBOX() = default;

private:
    PegHole m_hole;
    G31_BOX* m_box = nullptr;                     // not owned: a sibling under the board
};

// A peg. While it is dragged it is drawn above the others, then goes back to its own drawing order.
class G31_BOX : public ferry::Sprite {
public:
    static G31_BOX* create();                     // its picture by Game31::colorBox
    using ferry::Sprite::init;

    virtual ferry::Rect boundingBox() const;      // in world coordinates
    G31_POSBOX* getPosBox() const { return m_posBox; }
    void setPosBox(G31_POSBOX* hole) { m_posBox = hole; }
    void reZOrder(int z);                         // remembers the current drawing order, then draws at z
    void restoreZOrder();

protected:
    G31_BOX() = default;

private:
    G31_POSBOX* m_posBox = nullptr;               // null once the peg is taken
    int m_savedZOrder = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// The level

class Game31 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game31)

    static constexpr int kCountdownSeconds = 169;   // the level's own clock, beside the score countdown
    static constexpr float kDropSeconds = 0.15f;      // a dropped peg settling into a hole, or sliding back
    static constexpr float kGuideMoveSeconds = 0.5f;  // a replayed jump's slide
    static constexpr float kGuideStepDelay = 1.0f;    // between two replayed jumps
    static constexpr float kHoleX0 = 87.5f, kHoleDX = 79;   // hole (r, c) in the board: (79 c + 87.5, 95 r + 84.5)
    static constexpr float kHoleY0 = 84.5f, kHoleDY = 95;
    static const std::array<PegStep, 31> kWorkedAnswer;

    static int colorBox;                              // the pegs' picture; set by init

    bool init() override;
    bool processBTGo() override;
    void runEffectLoss() override;
    void runEffectWin() override;
    void disPlayGameOver() override;
    std::string getIDAnswer() override { return pegLevel().answerKey; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kGuideMoveSeconds; }

    G31_POSBOX* findBoxbyRowCol(int row, int col) const;    // the hole there, or null
    G31_POSBOX* findPosBoxForBox(const G31_BOX* peg) const; // the hole under the peg's centre, or null
    void checkWin();                                        // after every jump: one peg wins, no jump loses
    void updateTimeCount();                                 // the countdown, every second
    void createFuncMoveBox(int row, int col, G31Guide direction);   // a worked-answer step, then 1 s

    // Read access for the tests.
    const PegBoard& board() const { return m_board; }
    ferry::Sprite* frame() const { return m_boxFrame; }
    const std::vector<G31_POSBOX*>& holes() const { return m_holes; }
    const std::vector<G31_BOX*>& pegs() const { return m_pegs; }
    G31_BOX* selectedBox() const { return m_selectedBox; }
    int timeLeft() const { return m_timeLeft; }
    CounterPlaque* timePanel() const { return m_timePanel; }
    ferry::Vec2 holeOnScreen(int row, int col) const;

protected:
    Game31() = default;
    virtual const PegLevel& pegLevel() const;

    // The board's three building steps, in this order.
    void initBGBox();
    void initPosBox();
    void initBox();

private:
    void onTouchesBegan(const std::vector<ferry::Touch*>& touches);
    void onTouchesMoved(const std::vector<ferry::Touch*>& touches);
    void onTouchesEnded(const std::vector<ferry::Touch*>& touches, bool cancelled);
    const ferry::Touch* dragTouch(const std::vector<ferry::Touch*>& touches) const;
    void funcAutoMoveEnd(G31_BOX* peg);               // a dropped peg: the jump it makes, or back to its hole
    void slideBack(G31_BOX* peg);
    void releaseDrag();                               // the level ended under a finger: the peg goes home

    PegBoard m_board{PegLayout::kCross33};
    ferry::Sprite* m_boxFrame = nullptr;
    std::vector<G31_POSBOX*> m_holes;                 // children of the board, in creation order
    std::vector<G31_BOX*> m_pegs;                     // children of the board; taken ones hidden
    int m_timeLeft = kCountdownSeconds;
    CounterPlaque* m_timePanel = nullptr;
    G31_BOX* m_selectedBox = nullptr;
    int m_dragTouchId = 0;
};

class Game32 : public Game31 {
public:
    GAMESCR_CREATE_FUNC(Game32)
    static const std::array<PegStep, 35> kWorkedAnswer;

protected:
    Game32() = default;
    const PegLevel& pegLevel() const override;
};
