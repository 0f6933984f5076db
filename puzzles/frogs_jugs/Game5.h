// Game5: the frogs swap. Seven stakes stand in a row in the river; three green frogs on the left three face
// right, three orange frogs on the right three face left, and the middle stake is free. A tapped frog moves
// forward: one stake on if that one is free, or over the one frog in front onto the free stake behind it. Frogs
// never turn back. The level is won when the two groups have changed sides, and lost when no frog can move any
// more. There is no Go.
//
// The rules live in FrogsBoard, a plain value the scene calls, so the tests can solve the board by themselves.
// The frogs are framework Items, so a tap, its sound, its `jump` event and the replay's taps all go through the
// piece's own tap movement; a frog only ever uses the framework's two forward jumps (to the reference point, with
// a somersault), and the reference point is the stake the board says it lands on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/GameScr.h"
#include "framework/Item.h"

namespace ferry::ui {
class Widget;
}  // namespace ferry::ui

// Which frog stands on which stake, and which frogs have reached the other half. Frogs are counted by creation
// number: 0..2 start on stakes 0..2 and move to higher stakes, 3..5 start on stakes 4..6 and move to lower ones.
class FrogsBoard {
public:
    static constexpr int kStones = 7;
    static constexpr int kFrogs = 6;
    static constexpr int kFreeAtStart = 3;   // the middle stake
    static constexpr int kNone = -1;
    enum class Status { Playing, Won, Lost };

    FrogsBoard();

    static bool movesUp(int frog) { return frog < kFrogs / 2; }   // toward higher stakes
    static int startOf(int frog) { return movesUp(frog) ? frog : frog + 1; }

    int stoneOf(int frog) const;                // kNone for a frog number out of range
    int frogOn(int stone) const;                // kNone for a free stake, or one off the row
    bool isFree(int stone) const { return stone >= 0 && stone < kStones && frogOn(stone) == kNone; }
    bool isFinished(int frog) const;            // it has once stood in the other half; never cleared
    int targetOf(int frog) const;               // where a tap would send it: a step, else a hop; kNone if stuck
    bool canMove(int frog) const { return targetOf(frog) != kNone; }
    bool apply(int frog);                       // moves the frog to targetOf(frog); false, and no change, if stuck
    Status status() const;                      // the win is judged before the dead end
    bool operator==(const FrogsBoard&) const = default;

private:
    std::array<int, kStones> m_frogOn{};
    std::array<bool, kFrogs> m_finished{};
};

class Game5;

// A frog. It knows its creation number; where it stands and whether it has crossed are read from its level's
// board, so the frog and the board can never disagree.
class Item5 : public Item {
public:
    // The framework's two forward jumps: to the level's reference point, spinning the way the frog faces.
    static constexpr int kFacingRight = -3;
    static constexpr int kFacingLeft = 3;

    static Item5* create(Game5* game, int n);   // n = 0..5, the creation number and tag
    using ferry::Sprite::init;
    bool init(Game5* game, int n);

    virtual int getIndex();                     // the stake it stands on
    virtual bool getIsFinish();                 // it has reached the other half
    int getNumber() const { return m_number; }
    void attack(const ferry::Vec2&) override {}   // frogs never fight
    void destroy() override {}                    // nor vanish

protected:
    Item5() = default;

private:
    const FrogsBoard* m_board = nullptr;
    int m_number = 0;
};

class Game5 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game5)

    static constexpr float kLossDelay = 0.75f;        // from the last landing to the loss display
    static constexpr uint8_t kEndOpacity = 170;       // the frogs, dimmed under the end overlay
    static constexpr float kStakeSpacing = 160;       // where the stakes stand if the layout lacks one
    static constexpr float kStakeTop = 290;
    static const std::array<int, 15> kWorkedAnswer;   // frogs by creation number, one tap each

    bool init() override;
    bool processBTGo() override { return true; }      // no Go in this level: its button is hidden
    bool checkFocusForItem(Item* item) override;
    ferry::Vec2 getPostionBoat() override { return m_jumpTarget; }
    void processWhenJumpFinish(Item* item) override;
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan5"; }
    void initActionGuideGame() override;

    std::optional<ferry::Vec2> checkJump(Item5* frog);   // makes the frog's move on the board: where it lands
    bool checkMove(Item5* frog) const;                    // whether the frog could move; changes nothing
    void checkWin();                                      // after every landing: the win, else the dead end

    // Read access for the frogs and the tests.
    const FrogsBoard& getBoard() const { return m_board; }
    Item5* getFrog(int n) const { return n >= 0 && n < FrogsBoard::kFrogs ? m_pieces[size_t(n)] : nullptr; }
    ferry::ui::Widget* getStone(int i) const { return i >= 0 && i < FrogsBoard::kStones ? m_stones[size_t(i)] : nullptr; }
    ferry::Vec2 stonePosition(int i) const;               // the stake's top, where a frog's feet go

protected:
    Game5() = default;

private:
    void markStones();       // the stakes' focused flags show which are free
    void freezeFrogs();      // each frog still, upright on its stake, dimmed

    FrogsBoard m_board;
    ferry::Vec2 m_jumpTarget;
    std::array<ferry::ui::Widget*, FrogsBoard::kStones> m_stones{};
    std::array<ferry::Vec2, FrogsBoard::kStones> m_stonePositions{};
    std::array<Item5*, FrogsBoard::kFrogs> m_pieces{};
};
