// Game33: sliding blocks. Nine wooden blocks fill a 4 x 4 board but for two cells: six 1 x 1 blocks, one two
// cells wide, one two cells tall and the big 2 x 2 block. The player drags a block one cell at a time into the
// empty cells (one long drag may move it several cells) and must bring the big block onto the 2 x 2 goal in the
// bottom-left corner before a 200-second countdown runs out. There is no Go.
//
// The rules live in SlidingBoard, a plain value the scene calls, so the tests can solve the board by themselves.
// The cells (G33_POSBOX) and blocks (G33_BOX and its four shapes) are the board's pictures: a block asks the
// level to apply its slide to the board, and the cells' free flags and the blocks' cells follow the board.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

namespace ferry {
class Label;
}  // namespace ferry

// The direction of a slide, as the worked answer numbers them.
enum G33Guide : int {
    G33_LEFT = 0,
    G33_RIGHT = 1,
    G33_UP = 2,     // towards row 3
    G33_DOWN = 3,   // towards row 0
};

// One block moved one cell.
struct BlockSlide {
    int block = 0;        // 0..8, the numbering of SlidingBoard
    int direction = 0;    // a G33Guide
    bool operator==(const BlockSlide&) const = default;
};

// The board as a value: where each of the nine blocks lies. Row 0 is the bottom row, column 0 the left one.
// Blocks 0..5 are 1 x 1, block 6 is two cells wide, block 7 two cells tall, block 8 the big 2 x 2 block.
class SlidingBoard {
public:
    enum class Status { Playing, Won };
    static constexpr int kSize = 4;
    static constexpr int kBlockCount = 9;
    static constexpr int kBigBlock = 8;
    static constexpr int kFree = -1;       // at(): no block covers the cell
    static constexpr int kOffBoard = -2;   // at(): the cell is not on the board

    struct Block {
        int row = 0;      // the bottom-left cell the block covers
        int col = 0;
        int width = 1;    // in cells
        int height = 1;
        bool operator==(const Block&) const = default;
    };

    SlidingBoard();   // the start layout

    const Block& block(int number) const { return m_blocks[size_t(number)]; }
    int at(int row, int col) const;            // the block covering that cell, kFree or kOffBoard
    bool isFree(int row, int col) const { return at(row, col) == kFree; }
    int freeCount() const;
    bool canSlide(const BlockSlide& slide) const;   // a known block and direction, every cell it enters free
    bool apply(const BlockSlide& slide);            // false, and no change, for a slide that is not legal
    bool isSolved() const;                          // the big block covers the goal: rows 0-1, columns 0-1
    Status status() const { return isSolved() ? Status::Won : Status::Playing; }
    const std::array<int, kSize * kSize>& cells() const { return m_cells; }   // row by row from the bottom left
    bool operator==(const SlidingBoard&) const = default;

    static bool isGoalCell(int row, int col) { return row <= 1 && col <= 1; }

private:
    void fill(int number, int value);

    std::array<Block, kBlockCount> m_blocks{};
    std::array<int, kSize * kSize> m_cells{};
};

class Game33;

// A board cell: one picture under the blocks. Its free flag mirrors the board after every slide.
class G33_POSBOX : public ferry::Sprite {
public:
    static constexpr const char* kPicture = "gameLayer/g33_posbox.png";
    static G33_POSBOX* create();

    virtual ferry::Rect boundingBox() const;   // in world coordinates, to compare with touch points
    virtual bool getIsFree() const { return m_isFree; }
    virtual void setIsFree(bool free) { m_isFree = free; }
    virtual int getCOL() const { return m_col; }
    virtual void setCOL(int col) { m_col = col; }
    virtual int getROW() const { return m_row; }
    virtual void setROW(int row) { m_row = row; }
    virtual bool getIsWin() const { return m_isWin; }   // part of the 2 x 2 goal
    virtual void setIsWin(bool win) { m_isWin = win; }

private:
    bool m_isFree = true;
    int m_col = 0;
    int m_row = 0;
    bool m_isWin = false;
};

// A block: a picture that rests centred on the cells it covers. Each move asks the level to slide it on the
// board; whether it moved or not, it then slides to its resting point.
class G33_BOX : public ferry::Sprite {
public:
    static constexpr float kSlideSeconds = 0.15f;   // from one resting point to the next

    virtual ferry::Rect boundingBox() const;   // in world coordinates, to compare with touch points
    virtual bool moveToRight() { return slide(G33_RIGHT); }   // true when the block moved
    virtual bool moveToLeft() { return slide(G33_LEFT); }
    virtual bool moveToTop() { return slide(G33_UP); }
    virtual bool moveToBottom() { return slide(G33_DOWN); }
    virtual ferry::Vec2 getCenterPoint() const = 0;   // between its cells in the frame; (0, 0) without them
    virtual ferry::Vec2 getPrePoint() const { return m_prePoint; }   // where it rests, in the frame
    virtual void setPrePoint(const ferry::Vec2& point) { m_prePoint = point; }
    virtual Game33* getGame33() const { return m_game33; }
    virtual void setGame33(Game33* game) { m_game33 = game; }

    // The block's cells from the bottom-left one it covers (the level finds them by row and column).
    virtual void placeAt(const Game33& game, int row, int col) = 0;
    void moveToPrePoint();   // slides there in 0.15 s unless it is there already
    int getNumber() const { return m_number; }
    void setNumber(int number) { m_number = number; }

private:
    bool slide(int direction);

    ferry::Vec2 m_prePoint;
    Game33* m_game33 = nullptr;   // not owned
    int m_number = 0;
};

class G33_BOX_1_1 : public G33_BOX {
public:
    static constexpr const char* kPicture = "gameLayer/g33_box_1_1.png";
    static G33_BOX_1_1* create();
    ferry::Vec2 getCenterPoint() const override;
    void placeAt(const Game33& game, int row, int col) override;
    G33_POSBOX* getPosBox() const { return m_posBox; }
    void setPosBox(G33_POSBOX* cell) { m_posBox = cell; }

private:
    G33_POSBOX* m_posBox = nullptr;
};

class G33_BOX_2_1 : public G33_BOX {
public:
    static constexpr const char* kPicture = "gameLayer/g33_box_2_1.png";
    static G33_BOX_2_1* create();
    ferry::Vec2 getCenterPoint() const override;
    void placeAt(const Game33& game, int row, int col) override;
    G33_POSBOX* getPosBoxL() const { return m_posBoxL; }
    void setPosBoxL(G33_POSBOX* cell) { m_posBoxL = cell; }
    G33_POSBOX* getPosBoxR() const { return m_posBoxR; }
    void setPosBoxR(G33_POSBOX* cell) { m_posBoxR = cell; }

private:
    G33_POSBOX* m_posBoxL = nullptr;
    G33_POSBOX* m_posBoxR = nullptr;
};

class G33_BOX_1_2 : public G33_BOX {
public:
    static constexpr const char* kPicture = "gameLayer/g33_box_1_2.png";
    static G33_BOX_1_2* create();
    ferry::Vec2 getCenterPoint() const override;
    void placeAt(const Game33& game, int row, int col) override;
    G33_POSBOX* getPosBoxT() const { return m_posBoxT; }
    void setPosBoxT(G33_POSBOX* cell) { m_posBoxT = cell; }
    G33_POSBOX* getPosBoxB() const { return m_posBoxB; }
    void setPosBoxB(G33_POSBOX* cell) { m_posBoxB = cell; }

private:
    G33_POSBOX* m_posBoxT = nullptr;
    G33_POSBOX* m_posBoxB = nullptr;
};

class G33_BOX_2_2 : public G33_BOX {
public:
    static constexpr const char* kPicture = "gameLayer/g33_box_2_2.png";
    static G33_BOX_2_2* create();
    ferry::Vec2 getCenterPoint() const override;
    void placeAt(const Game33& game, int row, int col) override;
    bool checkWin() const;   // all four cells set, each a goal cell
    G33_POSBOX* getPosBox_Top_Right() const { return m_topRight; }
    void setPosBox_Top_Right(G33_POSBOX* cell) { m_topRight = cell; }
    G33_POSBOX* getPosBox_Right_Bottom() const { return m_rightBottom; }
    void setPosBox_Right_Bottom(G33_POSBOX* cell) { m_rightBottom = cell; }
    G33_POSBOX* getPosBox_Bottom_Left() const { return m_bottomLeft; }
    void setPosBox_Bottom_Left(G33_POSBOX* cell) { m_bottomLeft = cell; }
    G33_POSBOX* getPosBox_Left_Top() const { return m_leftTop; }
    void setPosBox_Left_Top(G33_POSBOX* cell) { m_leftTop = cell; }

private:
    G33_POSBOX* m_topRight = nullptr;
    G33_POSBOX* m_rightBottom = nullptr;
    G33_POSBOX* m_bottomLeft = nullptr;
    G33_POSBOX* m_leftTop = nullptr;
};

class Game33 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game33)

    static constexpr int kStartSeconds = 200;
    static constexpr float kCellSize = 110;         // cell (r, c) stands at (110 + 110 c, 110 + 110 r) in the frame
    static constexpr float kGuideMoveDelay = 0.7f;  // between two slides of the worked answer
    static constexpr int kBlockTag = 331;           // blocks carry tags 331..339, in the board's numbering
    static const std::array<BlockSlide, 61> kWorkedAnswer;

    bool init() override;
    bool processBTGo() override;   // no Go in this level: its button is hidden
    void disPlayGameOver() override;
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan33"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return 0; }   // the slide that completes the board wins at once

    // The board's rules, called by the blocks: applies the slide, updates the cells and the block's cells and
    // resting point, and logs it. False, and nothing changes, when the slide is not legal.
    bool applySlide(G33_BOX& box, int direction);
    bool moveBoxByTurn(G33_BOX* box, int direction);   // one move and, after it, the win test
    void createFuncMoveItem(G33_BOX* box, int direction);   // a worked-answer step: that move, then 0.7 s
    void checkWin();
    void updateTimeCount(float dt);

    G33_POSBOX* findPosBox(int row, int col) const;             // null off the board
    G33_POSBOX* findPosBox(const G33_POSBOX* cell, int direction) const;
    G33_POSBOX* checkLeftFreeOfPosBox(const G33_POSBOX* cell) const;
    G33_POSBOX* checkRightFreeOfPosBox(const G33_POSBOX* cell) const;
    G33_POSBOX* checkTopFreeOfPosBox(const G33_POSBOX* cell) const;
    G33_POSBOX* checkBottomFreeOfPosBox(const G33_POSBOX* cell) const;

    // The drag, from the first touch of each delivery.
    void onTouchesBegan(const ferry::Vec2& p);
    void onTouchesMoved(const ferry::Vec2& p);
    void onTouchesEnded();   // also a cancelled touch: the drag ends either way

    // Read access for the tests.
    const SlidingBoard& board() const { return m_board; }
    G33_BOX* box(int number) const { return m_boxes[size_t(number)].get(); }
    const std::vector<ferry::RefPtr<G33_POSBOX>>& posBoxes() const { return m_posBoxes; }
    G33_BOX* selectedBox() const { return m_selectedBox; }
    ferry::Sprite* boxFrame() const { return m_boxFrame; }
    ferry::Label* timeLabel() const { return m_timeLabel; }
    int timeLeft() const { return m_timeLeft; }
    float dragThreshold() const { return m_dragThreshold; }
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game33() = default;

private:
    void setInitPosBox(G33_BOX* box, int number);
    void syncPosBoxes();

    SlidingBoard m_board;
    int m_timeLeft = kStartSeconds;
    std::vector<ferry::RefPtr<G33_POSBOX>> m_posBoxes;   // in creation order: column by column, bottom up
    std::vector<ferry::RefPtr<G33_BOX>> m_boxes;         // in the board's numbering
    ferry::Label* m_timeLabel = nullptr;
    ferry::Sprite* m_boxFrame = nullptr;
    G33_BOX* m_selectedBox = nullptr;
    float m_dragThreshold = kCellSize;
    G33_BOX_2_2* m_bigBox = nullptr;
};
