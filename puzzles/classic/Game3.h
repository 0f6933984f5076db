// Game3: the timed crossing (level index 5). Five people who cross in 1, 3, 6, 8 and 12 time units must all
// reach the left bank in the two-seat boat within a budget of 30 units. A crossing lasts as long as its slower
// rider, and the budget plaque counts down one unit per second while the boat is under way; when it reaches 0
// before everybody is over, the level is lost where the boat is, mid-river.
//
// The budget and the arrival share the frame clock: the arrival of a crossing that ends with the budget's last
// unit is judged before that second's tick, and a level that is over (won) takes no loss from a later tick.
// A person turns about on landing. The level is a CrossingScr (framework/CrossingScr.h) with the shared Boat2.
#pragma once

#include <string>

#include "framework/BankPiece.h"
#include "framework/Boat2.h"
#include "framework/CrossingScr.h"

class CounterPlaque;

namespace ferry {
class Label;
class Sprite;
}  // namespace ferry

// One of the five people. Its crossing time is written on the badge its picture wears on the shirt: written by
// the piece rather than drawn, because the turn about on landing mirrors the picture, and a mirrored 3 or 12
// would not read.
class Item3 : public BankPiece {
public:
    static constexpr int kTagBase = 20;   // person n (1 to 5) has tag 20 + n
    static constexpr int kCount = 5;
    static constexpr int kTimes[kCount] = {1, 3, 6, 8, 12};

    static Item3* create(GameScr* game, int n) { return createPiece<Item3>(game, n); }
    bool init(GameScr* game, int n);      // n = 1 to 5
    void attack(const ferry::Vec2&) override {}
    void destroy() override {}
    virtual int getTimeMove();            // time units for a crossing with this person aboard
    virtual void setTimeMove(int units);  // also rewrites the badge

    // The turn about the vertical axis (the orbit-camera action); the badge turns back as the person turns, so
    // its number ends the right way round on either bank.
    void turnAbout(float seconds, float fromAngle, float byAngle);
    ferry::Label* getShirtNumber() const { return m_shirtNumber; }

private:
    int m_timeMove = 0;
    ferry::Label* m_shirtNumber = nullptr;   // a child, over the badge
};

class Game3 : public CrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game3)

    static constexpr int kBudget = 30;
    static constexpr float kGoShift = 2560.0f / 7;       // Go moves this far left; the plaque sits as far right
    static constexpr float kTurnSeconds = 0.5f;          // a person turns about on landing

    bool init() override;
    bool processBTGo() override;        // the crossing, and the budget counting down while it lasts
    std::string getIDAnswer() override { return "Dapan3"; }
    void initActionGuideGame() override;
    // The last Go: person 3 and person 1 cross, at person 3's pace.
    float lastGuideMoveSeconds() const override { return float(Item3::kTimes[2]); }
    void checkWin() override;           // everybody on the left within the budget
    void updateTime(float dt);          // one unit of the budget, every second of a crossing
    void startScheduleUpdateTime(int units);

    // Read access for the tests.
    Boat2* getBoat() const { return static_cast<Boat2*>(m_boat); }
    Item3* getPiece(size_t i) const {   // by n - 1
        return i < m_pieces.size() ? static_cast<Item3*>(m_pieces[i].get()) : nullptr;
    }
    int getTimeLeft() const { return m_timeLeft; }
    ferry::Label* getTimeLabel() const { return m_timeLabel; }
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game3() = default;
    float crossingSeconds() override { return float(slowestRider()); }
    void onPieceAshore(Item* piece) override;   // turned about, the person faces the river from its new place

    int slowestRider();                          // the time units of the current crossing: the slower rider's
    int m_timeLeft = kBudget;
    int m_crossTicks = 0;                        // seconds of the current crossing still to be counted
    ferry::Label* m_timeLabel = nullptr;         // on the plaque
};
