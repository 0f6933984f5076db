// Game7: the policeman, the thief and the family (level index 9). Eight people stand on the right bank: a
// policeman, a thief, two mothers and two children of each. The two-seat boat needs a rower, and only the four
// grown-ups row (the thief too); the children cannot. The level is won when all eight are on the left side of
// the river (riders count for the bank the boat lies at, so the last crossing wins on arrival).
//
// It is lost when, on some side:
// - the thief is with anybody while the policeman is on the other side: he attacks them all;
// - a child is with the other mother while its own mother is on the other side: that mother attacks it.
// The rules are judged in that order (the thief, then the children 104, 105, 106, 107), and only the first one
// broken is shown. They are judged after every jump and when the boat arrives.
//
// The rules read the people's own statuses (no second copy of the state); judge() is the same rules on a plain
// list of sides, which the level and its tests share. The level is a CrossingScr (framework/CrossingScr.h) with
// the shared Boat2.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/BankPiece.h"
#include "framework/Boat2.h"
#include "framework/CrossingScr.h"

// A person of the family crossing. The grown-ups row (`cango`); a person attacked vanishes in a puff, and the
// attacker stands in a flickering fight cloud.
class Item7 : public BankPiece {
public:
    static constexpr int kCount = 8;
    static constexpr int kFirstTag = 100;   // person i carries tag 100 + i
    static constexpr int kCloudTag = 1;     // the fight cloud, a child picture added by attack()

    static Item7* create(GameScr* game, int index) { return createPiece<Item7>(game, index); }   // 0..7
    static Setup setupFor(int index);
    using ferry::Sprite::init;
    bool init(GameScr* game, int index);

    virtual bool getCango();
    virtual void setCango(bool cango);
    void attack(const ferry::Vec2& target) override;   // the fight cloud over the piece; the point is not used
    void destroy() override;                           // a puff of smoke, then gone

private:
    bool m_cango = false;
};

class Game7 : public CrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game7)

    // The people by list index (the tag is 100 plus it).
    enum Person { kPolice, kThief, kMother1, kMother2, kChild1a, kChild1b, kChild2a, kChild2b };
    static constexpr float kSeatDrop7 = 70;         // the riders' feet lie this far below the boat's centre
    static constexpr float kGuideGoDelay = 2.5f;    // a Go step of the worked answer, longer than a crossing
    static constexpr ferry::Vec2 kLedgeRight{1120, 212};   // the raised ledge's foot (anchor at its bottom middle)

    // The outcome of the rules for a list of sides (the sign of each person's status, in list order).
    struct Verdict {
        int rule = 0;                 // 0 nothing broken, 1 the thief, 2..5 the children 104..107, 6 the win
        int attacker = -1;            // list index, for a loss
        std::vector<int> victims;     // list indices, for a loss, in list order
    };
    static constexpr int kWinRule = 6;
    static Verdict judge(const std::array<int, Item7::kCount>& sides);

    // The worked answer, crossing by crossing: the list indices tapped before each Go, as digits. A tapped
    // person boards, or lands when already aboard.
    static constexpr const char* kAnswerCrossings[] = {
        "01", "1", "4", "41", "0125", "5", "3", "2", "301", "012", "3", "2", "6", "3601", "17", "7", "1",
    };

    bool init() override;
    std::string getIDAnswer() override { return "Dapan7"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kCrossSeconds; }   // the last Go wins on arrival
    void checkWin() override;
    void runEffectWin() override;       // once only: never over a loss

    // Read access for the tests.
    Boat2* getBoat() const { return static_cast<Boat2*>(m_boat); }
    Item7* getPerson(size_t i) const { return i < m_people.size() ? m_people[i] : nullptr; }
    Item7* findItem(int tag) const;     // the person with that tag, or null

protected:
    Game7() = default;
    bool canCross() override;           // somebody aboard rows: a grown-up
    float seatDrop() override { return kSeatDrop7; }

private:
    std::array<Item7*, Item7::kCount> m_people{};   // the base's pieces, in list order
};
