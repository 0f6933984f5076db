// Game4: three married couples cross the river in the two-seat boat (level index 6). Anyone may row, but the
// boat never crosses empty. A wife must never be on the same side as another man unless her own husband is on
// that side too; the level is won when all six are on the left side (riders of a boat at the left bank count).
//
// The rules are judged on the people's own statuses (no second copy of the state), after every jump and when
// the boat reaches the far bank: a rider counts for the bank the boat lies at, so a husband in the boat is at
// the bank he is leaving until he arrives. The rule and the husband's anger are the couples' crossings' own
// (framework/Couples.h). The level is a CrossingScr (framework/CrossingScr.h) with the shared Boat2; the people
// are colour-coded by couple (couple k in the same colour, husband and wife).
#pragma once

#include <string>

#include "framework/BankPiece.h"
#include "framework/Boat2.h"
#include "framework/CrossingScr.h"

// One of the six: i = 1..6, odd a husband and even a wife, couple k being husband 2k - 1 and wife 2k. A
// husband's wife carries his tag plus one.
class Item4 : public BankPiece {
public:
    static constexpr int kCount = 6;
    static constexpr int kFirstTag = 41;                 // person i carries tag 40 + i

    static Item4* create(GameScr* game, int i) { return createPiece<Item4>(game, i); }   // i = 1..6
    static Setup setupFor(int i);
    using ferry::Sprite::init;
    bool init(GameScr* game, int i);

    virtual bool getIsWife() { return m_isWife; }
    virtual void setIsWife(bool wife) { m_isWife = wife; }
    int getCouple() const { return m_couple; }           // 1..3, the number in the pictures' names

    // An angry husband: his angry frames loop on his own picture while he jumps to the target (a jump on the
    // spot when it is his own place).
    void attack(const ferry::Vec2& target) override;
    void destroy() override {}                           // nobody vanishes in this level

private:
    bool m_isWife = false;
    int m_couple = 0;
};

class Game4 : public CrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game4)

    static constexpr float kSeatDrop = 70;               // the riders' feet, below the boat's centre
    static constexpr float kGuideGoDelay = 2.5f;         // a Go step of the worked answer, longer than a crossing

    bool init() override;
    std::string getIDAnswer() override { return "Dapan4"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kCrossSeconds; }   // the last Go wins on arrival
    // The win first; else the first husband, in list order, whose wife is on the other side among other men.
    void checkWin() override;

    // The first person in the list carrying the husband's tag plus one; null for a wife or none.
    Item4* findWifeFor(Item4* husband);

    // Read access for the tests.
    Boat2* getBoat() const { return static_cast<Boat2*>(m_boat); }
    // In list order: husband 1, wife 1, husband 2, wife 2, husband 3, wife 3.
    Item4* getPerson(size_t i) const;
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game4() = default;
    float seatDrop() override { return kSeatDrop; }
};
