// Game35: the number line. A 9 x 9 board of numbered boxes (1 to 9, and "a" and "b" for 10 and 11) is drawn
// from one of four fixed layouts. The player drags a straight line of neighbouring boxes; when its first and last
// boxes are both still on and carry the same number, the whole line goes off, the boxes between included,
// whatever they carry. The level is won when every box is off, and lost when no two boxes still on share a number
// in one row or column, or when a 300-second countdown runs out. There is no Go.
//
// The rules live in NumberLineBoard, a plain value the scene calls and the tests use alone; the scene keeps the
// pictures, the drag that picks a line, the countdown's tick and the layout's random draw. The layout is random,
// so the level sells no worked answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

namespace ferry {
class Label;
}  // namespace ferry

// The board as a value: each box's number, which boxes are still on, and the seconds left. A box is named by its
// index, column x 9 + row (column 0 at the left, row 0 at the bottom).
class NumberLineBoard {
public:
    enum class Status { Playing, Won, Lost };
    static constexpr int kSide = 9;
    static constexpr int kCount = kSide * kSide;
    static constexpr int kStartSeconds = 300;
    static constexpr int kLayoutCount = 4;
    static constexpr int kNoBox = -1;

    static constexpr int indexOf(int col, int row) { return col * kSide + row; }
    static constexpr int colOf(int index) { return index / kSide; }
    static constexpr int rowOf(int index) { return index % kSide; }
    static constexpr bool onBoard(int index) { return index >= 0 && index < kCount; }
    static constexpr bool onBoard(int col, int row) { return col >= 0 && col < kSide && row >= 0 && row < kSide; }

    // The layout of a draw from 0 to 100: 0 (A) up to 24, 1 (B) up to 49, 2 (C) up to 74, 3 (D) above.
    static int layoutOfDraw(int draw);
    static char layoutName(int layout) { return char('A' + layout); }
    // Every box on, a full countdown; an unknown layout gives layout A.
    static NumberLineBoard ofLayout(int layout);
    // The boxes from one end of a straight line to the other, in order: both on the board, different, and in one
    // row or one column. Any other pair gives none.
    static std::vector<int> lineCells(int from, int to);

    int value(int index) const { return onBoard(index) ? m_values[size_t(index)] : 0; }
    bool isOn(int index) const { return onBoard(index) && (m_on[size_t(index)] != 0); }
    int onCount() const;
    int secondsLeft() const { return m_secondsLeft; }
    // The two boxes may end a line that clears: both on, the same number, in one row or one column.
    bool canClear(int from, int to) const;
    // A released line from `from` to `to`: false, and no change, unless it clears and the board is in play.
    bool apply(int from, int to);
    // Two boxes still on share a number in one row or one column (so some line can still clear).
    bool hasPair() const;
    // One second of the countdown while in play; false once the board is won or lost.
    bool tick();
    Status status() const;
    bool operator==(const NumberLineBoard&) const = default;

private:
    std::array<int8_t, kCount> m_values{};
    std::array<uint8_t, kCount> m_on{};
    int m_secondsLeft = kStartSeconds;
};

// One box: the lit tile with its number, and two overlays, the selection ring while the box is in the line being
// dragged and the dark cover once it is off. A new box is on and not selected.
class G35_BOX : public ferry::Sprite {
public:
    static G35_BOX* create(int value);

    ferry::Rect boundingBox() const;   // the box's rectangle on screen
    bool getIsOn() const { return m_isOn; }
    int getTYPE() const { return m_type; }
    void setTYPE(int value);
    int getCOL() const { return m_col; }
    void setCOL(int col) { m_col = col; }
    int getROW() const { return m_row; }
    void setROW(int row) { m_row = row; }
    void setIsON(bool on);
    void changeStt() { setIsON(!m_isOn); }
    void setIsSelected(bool selected);
    bool isSelected() const;
    ferry::Label* valueLabel() const { return m_valueLabel; }
    ferry::Sprite* offCover() const { return m_offCover; }

protected:
    G35_BOX() = default;
    bool initBox(int value);

private:
    ferry::Label* m_valueLabel = nullptr;     // children
    ferry::Sprite* m_selection = nullptr;
    ferry::Sprite* m_offCover = nullptr;
    bool m_isOn = true;
    int m_type = 1;
    int m_col = 0;
    int m_row = 0;
};

class Game35 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game35)

    static constexpr int kBoxTag = 101;          // boxes carry tags 101..181, by index (tag - 101)
    static constexpr float kFrameX = 810, kFrameY = 375;
    static constexpr float kFirstBox = 70, kBoxStep = 60;   // box centres in the frame, by column and row

    // The direction a line grows in, from one box to its neighbour.
    enum Direction : int { kNone = 0, kLeft = 1, kRight = 2, kUp = 3, kDown = 4 };
    // Where b lies from a: kRight when one column to the right in the same row, and so on; kNone for the same
    // box or boxes that are not neighbours.
    static int checkIsBoxAroundBox(const G35_BOX* a, const G35_BOX* b);
    static bool checkIsSaveValue(const G35_BOX* a, const G35_BOX* b);   // same number, same row or column

    bool init() override;
    bool processBTGo() override;                 // no Go in this level: its button is hidden
    void disPlayGameOver() override {}
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan35"; }

    void checkWin();                             // judges the line the drag picked
    void updateTimeCount(float dt);              // the countdown tick, every 1.0 s
    void onTouchesBegan(const ferry::Vec2& p);
    void onTouchesMoved(const ferry::Vec2& p, const ferry::Vec2& start);
    void onTouchesEnded();
    void onTouchesCancelled();

    // Read access for the tests.
    const NumberLineBoard& board() const { return m_board; }
    int layout() const { return m_layout; }
    G35_BOX* box(int index) const;
    const std::vector<ferry::RefPtr<G35_BOX>>& line() const { return m_line; }
    ferry::Label* timeLabel() const { return m_timeLabel; }
    ferry::Sprite* countdownPanel() const { return m_countdownPanel; }
    ferry::Sprite* boxFrame() const { return m_boxFrame; }
    // A box's centre on screen, where a script touches it.
    static ferry::Vec2 boxCentre(int col, int row);

protected:
    Game35() = default;

private:
    void initBGBox();
    void initBox();
    void showBoard();                            // every box's picture from the board
    G35_BOX* boxAt(const ferry::Vec2& p) const;
    void addCurrentFocusBox(G35_BOX* box);
    void resetCurrentFocusBox();
    void setCurrentFocusBoxOff();

    NumberLineBoard m_board;
    int m_layout = 0;
    std::vector<ferry::RefPtr<G35_BOX>> m_boxes35;   // index = column x 9 + row
    std::vector<ferry::RefPtr<G35_BOX>> m_line;      // the boxes of the current drag, in order
    G35_BOX* m_firstBox = nullptr;               // where the current drag began
    G35_BOX* m_lastBox = nullptr;                // the box the drag reached last
    bool m_lineBroken = false;                   // the drag left its line; nothing joins it until release
    int m_lineDirection = kNone;
    ferry::Sprite* m_countdownPanel = nullptr;
    ferry::Sprite* m_boxFrame = nullptr;
    ferry::Label* m_timeLabel = nullptr;
};
