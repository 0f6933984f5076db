// Game16: four married couples across three banks (level index 15). All eight start on the right bank; a two-seat
// ferry goes one stop at a time, by the two arrows, between the right bank, an island and the left bank, and
// only with somebody aboard. All eight must reach the left bank. A wife may never be at a place (a bank, the
// island, or the ferry lying there) where some man is while her own husband is at another place: her husband
// gets angry and the level is lost.
//
// All three places are judged, the ferry's own too, after every jump and at every arrival (couples::
// firstJealousHusband, framework/Couples.h, the rule the three couples' crossing shares). The world, the stops,
// the arrows and the pan are ThreeStopScr's (framework/ThreeStopScr.h); the level keeps its people, its rule,
// the people's somersaults and its worked answer.
#pragma once

#include <string>
#include <vector>

#include "framework/Couples.h"
#include "framework/Ferry.h"
#include "framework/StopPiece.h"
#include "framework/ThreeStopScr.h"

// One of the eight: i = 1..8, odd a husband and even a wife, couple k being husband 2k - 1 and wife 2k, drawn in
// the couple's colour. Person i carries tag 40 + i; a husband's wife carries his tag plus one. Placed by its
// centre: its feet are on the grass at each of its three places.
class Item16 : public StopPiece {
public:
    static constexpr int kCount = 8;
    static constexpr int kFirstTag = 41;

    static Item16* create(GameScr* game, int i);         // i = 1..8; null for another i
    using ferry::Sprite::init;
    bool init(GameScr* game, int i);

    virtual bool getIsWife() { return m_isWife; }
    virtual void setIsWife(bool wife) { m_isWife = wife; }
    int getCouple() const { return m_couple; }            // 1..4, the number in the pictures' names

    // The husband's anger: his angry frames loop while he jumps to the target (his own place: on the spot).
    void attack(const ferry::Vec2& target) override;
    void destroy() override {}                            // nobody vanishes in this level

protected:
    Item16() = default;
    // A full circle over each jump, forward the way the person travels: clockwise going right.
    float jumpTurn(int stop, bool boarding) override;

private:
    bool m_isWife = false;
    int m_couple = 0;
};

// The two-seat rowing boat on the three stops: seats 30 left and right of its centre, stops at x 580, 1260 and
// 1980, berthed clear of the people on the banks.
class Boat16 : public Ferry {
public:
    static constexpr const char* kFrontPicture = "gameLayer/thuyen2_2.png";
    static constexpr const char* kBackPicture = "gameLayer/thuyen2_1.png";
    static constexpr float kSeatHalfGap = 30;
    static constexpr Stops kStops{{580, 240}, {1260, 240}, {1980, 240}};

    static Boat16* create(ferry::Sprite* back);           // null when the back is missing
    using Boat::init;
    bool init(ferry::Sprite* back);

protected:
    Boat16() = default;
    friend class Boat;   // its createBoat builds this class
};

class Game16 : public ThreeStopScr {
public:
    GAMESCR_CREATE_FUNC(Game16)

    static constexpr const char* kHelpPicture = "gameLayer/help_16.png";
    static constexpr ferry::Vec2 kHelpAt{640, 555};
    static constexpr int kHelpZ = 2;
    static constexpr float kSeatRise = 30;                // the riders' centres, above the ferry's
    static constexpr float kAngerViewSeconds = 0.25f;     // the view turns to the angry husband

    bool init() override;
    std::string getIDAnswer() override { return "Dapan16"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kTripSeconds; }   // the last trip wins on arrival
    // The win when all eight are at the left bank (riders of the ferry lying there too); otherwise the first
    // husband in list order whose wife is at another place among other men is angry: the loss.
    void checkWin() override;
    // Seating as every three-stop level seats, then the rules: a jump changes nobody's place, so they only
    // confirm what the last arrival found.
    void processWhenJumpFinish(Item* item) override;

    // The first person in the list carrying the husband's tag plus one; null for a wife or none.
    Item16* findWifeFor(Item16* husband);

    // Read access for the tests.
    Boat16* getBoat() const { return static_cast<Boat16*>(m_boat); }
    // In list order: husband 1, wife 1, husband 2, wife 2, ... husband 4, wife 4.
    Item16* getPerson(size_t i) const;

protected:
    Game16() = default;

    bool canCross() override { return !m_boat->isEmpty(); }   // somebody must be aboard
    float seatDrop() override { return -kSeatRise; }
    // An arrow is available where there is a stop that way, and only with somebody aboard.
    bool arrowAvailable(int direction) override;
    bool showsArrowsInReplay() const override { return true; }

private:
    std::vector<couples::Person> rulesView() const;
};
