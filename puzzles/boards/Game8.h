// Game8: the ring piles. Five rings of growing size sit on the first of three pegs in the meadow; the player
// drags the top ring of a peg onto another peg, and a ring may only rest on a larger ring or on an empty peg.
// The whole pile must stand on the third peg, marked "Destination", within 33 moves. There is no Go.
//
// The rules live in RingPiles, a plain value the scene calls, so the tests can solve the piles by themselves;
// the scene keeps the pictures, the ring in the player's hand and the pegs' places.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/GameScr.h"
#include "framework/Item.h"

namespace ferry {
class Label;
}  // namespace ferry

// One move: the top ring of peg `from` onto peg `to` (0 the start, 2 the destination).
struct RingMove {
    int from = 0;
    int to = 0;
    bool operator==(const RingMove&) const = default;
};

// The three pegs as a value: the rings on each, bottom first, by volume (1 the smallest .. 5 the largest), and
// the moves left of the budget. The move that completes the pile wins even when it is the last of the budget.
class RingPiles {
public:
    enum class Status { Playing, Won, Lost };
    static constexpr int kPiles = 3;
    static constexpr int kRings = 5;
    static constexpr int kDestination = 2;
    static constexpr int kBudget = 33;

    RingPiles();                                        // the start: all five on peg 0, 33 moves

    int top(int pile) const;                            // the top ring's volume; 0 for an empty peg or no peg
    int count(int pile) const;                          // the rings on a peg; 0 for no peg
    int pileOf(int volume) const;                       // the peg a ring is on, or -1 for no such ring
    bool canMove(const RingMove& move) const;           // while playing: a ring at `from`, smaller than `to`'s top
    bool apply(const RingMove& move);                   // false, and no change, for a move that is not legal
    Status status() const;
    int movesLeft() const { return m_movesLeft; }
    const std::vector<int>& pile(int index) const { return m_piles[size_t(index)]; }
    bool operator==(const RingPiles&) const = default;

private:
    static bool valid(int pile) { return pile >= 0 && pile < kPiles; }
    std::array<std::vector<int>, kPiles> m_piles;
    int m_movesLeft = kBudget;
};

class Game8;

// One ring: a picture by its volume, tagged with it (`tap-tag 5` is the largest ring). It is dragged by the
// level's own touch listener; it neither attacks nor vanishes.
class Item8 : public Item {
public:
    static Item8* create(Game8* game, int volume);
    void attack(const ferry::Vec2&) override {}
    void destroy() override {}
    int getVolume() const { return m_volume; }

protected:
    Item8() = default;
    bool init(Game8* game, int volume);

private:
    int m_volume = 1;
};

class Game8 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game8)

    static constexpr float kSlideSeconds = 0.25f;     // a dropped ring's slide to its resting place
    static constexpr float kGuideJumpSeconds = 0.5f;  // a replayed ring's jump over to its peg
    static constexpr float kGuideStepDelay = 1.25f;   // between two moves of the worked answer
    static constexpr float kRestBottom = 152;         // the bottom ring's centre; each ring above is 45 higher
    static constexpr float kRestStep = 45;
    static constexpr float kPileHalfWidth = 65;       // a drop within 65 of a peg's line goes onto that peg
    static constexpr float kPileHalfHeight = 350;
    // The worked answer as (ring volume, target peg): 31 moves, two of the budget to spare.
    static const std::array<std::array<int, 2>, 31> kWorkedAnswer;

    bool init() override;
    bool processBTGo() override { return true; }      // no Go in this level: its button is hidden
    ferry::Vec2 getPostionBoat() override { return {0, 0}; }
    void runEffectLoss() override;
    void runEffectWin() override;
    void disPlayGameOver() override { runEffectLoss(); }
    std::string getIDAnswer() override { return "Dapan8"; }
    void initActionGuideGame() override;

    bool checkFocusForItem(Item* ring) override;      // only a top ring, one at a time, while the level runs
    void processWhenJumpFinish(Item* ring) override;  // the drop: onto the peg under it, or back to its own
    void checkWin();

    ferry::Vec2 restingPlace(int pile, int slot) const;   // the centre of the slot-th ring from the bottom
    ferry::Vec2 pilePosition(int pile) const { return m_pileAt[size_t(pile)]; }

    // Read access for the tests.
    const RingPiles& board() const { return m_board; }
    Item8* ring(int volume) const { return m_rings[size_t(volume - 1)].get(); }
    Item8* heldRing() const { return m_held; }
    ferry::Label* movesLeftLabel() const { return m_movesLeftLabel; }
    ferry::Label* destinationLabel() const { return m_destinationLabel; }

protected:
    Game8() = default;

private:
    bool onTouchBegan(const ferry::Vec2& p);
    void onTouchMoved(const ferry::Vec2& p);
    void onTouchEnded(const ferry::Vec2& p);
    int pileUnder(const ferry::Vec2& p) const;   // the peg whose drop band holds the point, or -1
    void slideTo(Item8* ring, const ferry::Vec2& place);
    void createFuncMoveItem(int volume, int pile);
    void freezeRings();

    RingPiles m_board;
    std::array<ferry::RefPtr<Item8>, RingPiles::kRings> m_rings;   // by volume: ring 1 first
    std::array<ferry::Vec2, RingPiles::kPiles> m_pileAt{};        // each peg's drop band centre
    std::array<ferry::Vec2, RingPiles::kPiles> m_pileDefault{};   // where a replayed ring aims, 100 below its top
    Item8* m_held = nullptr;
    ferry::Vec2 m_lastTouch;
    ferry::Label* m_movesLeftLabel = nullptr;
    ferry::Label* m_destinationLabel = nullptr;
};
