// Game29: the cheese bait ferry with a move limit (level index 22). A cabbage, a tiger and the red danger cheese
// stand on the right bank, a buffalo on the left bank and two golden cheeses on the island. A one-seat ferry with
// no rower goes one stop at a time, by the two arrows, and turns round whenever it changes its way. The cabbage,
// the tiger, the buffalo and the danger cheese must all reach the left bank within 32 stops.
//
// At every arrival, away from the ferry, an animal eats the cheese beside it before anything else: the danger
// cheese loses the level, a golden cheese is only bait (it is eaten, and nobody else is judged at that arrival).
// Otherwise the buffalo eats the cabbage; one tiger with one buffalo is safe. Each arrival uses one of the 32
// stops, and the last one used without the win loses.
//
// The world, the ferry's stops, the arrows and the pan are ThreeStopScr's (framework/ThreeStopScr.h); the pieces
// are the food chain's (Item17, with this level's own type table).
#pragma once

#include <array>
#include <string>

#include "framework/Ferry.h"
#include "framework/ThreeStopScr.h"
#include "puzzles/crossings/Game17.h"

class CounterPlaque;

// A piece of this level: an animal, the cabbage or a cheese. Its tag is its index in the level's list.
class Item29 : public Item17 {
public:
    enum Type {
        kWolf = 1, kSheep = 2, kCabbage = 3, kSnake = 4, kHyena = 5, kCheese = 6, kTiger = 7, kBuffalo = 8,
        kDangerCheese = 9
    };
    static constexpr int kMaxFoods = 4;

    static Item29* create(GameScr* game, int type);
    static const char* pictureOf(int type);               // the cabbage's for a type without a picture
    // What a type eats, in the order it looks for it (0 ends the list).
    static std::array<int, kMaxFoods> foodsOf(int type);
    using ferry::Sprite::init;
    bool init(GameScr* game, int type);

protected:
    Item29() = default;
};

// The one-seat ferry: the seat at its centre, stops at x 580, 1260 and 1980. It faces the way it last moved
// (1 right, -1 left), the right at the start; it turns round before it moves the other way.
class Boat29 : public Ferry {
public:
    static constexpr const char* kFrontPicture = "gameLayer/thuyen1_2.png";
    static constexpr const char* kBackPicture = "gameLayer/thuyen1_1.png";
    static constexpr Stops kStops{{580, 240}, {1260, 240}, {1980, 240}};

    static Boat29* create(ferry::Sprite* back);           // null when the back is missing
    using Boat::init;
    bool init(ferry::Sprite* back);

    virtual int getAnchorBoat() { return m_facing; }
    virtual void setAnchorBoat(int facing) { m_facing = facing; }

protected:
    Boat29() = default;
    friend class Boat;   // its createBoat builds this class

private:
    int m_facing = 1;
};

// One piece as the rules see it: its type, the stop it is at (seated pieces have the ferry's) and whether it has
// been eaten.
struct Piece29 {
    int type = 0;
    int stop = 0;
    bool eaten = false;
};

// What an arrival brings, found by Game29::judgeArrival.
struct Arrival29 {
    enum Outcome { kSafe, kWin, kOutOfStops, kBait, kEaten };
    Outcome outcome = kSafe;
    int eater = -1, food = -1;   // indices of the level's list, for kBait and kEaten
    int stopsLeft = 0;           // after this arrival
};

class Game29 : public ThreeStopScr {
public:
    GAMESCR_CREATE_FUNC(Game29)

    // The list, by index (and tag).
    enum Index { kDanger = 0, kCabbage = 1, kTiger = 2, kBuffalo = 3, kCheeseA = 4, kCheeseB = 5, kPieceCount = 6 };
    using Pieces = std::array<Piece29, kPieceCount>;
    static constexpr int kStopLimit = 32;
    static constexpr const char* kStopsCaption = "MovesLeft";
    static constexpr const char* kHelpPicture = "gameLayer/help_29.png";
    static constexpr ferry::Vec2 kHelpAt{640, 475};
    static constexpr int kHelpZ = 2;
    static constexpr float kHelpFontSize = 36;
    static constexpr int kCounterZ = 3;
    static constexpr float kVictimViewSeconds = 0.25f;    // the view turns to an eaten piece
    static constexpr float kCheeseViewSeconds = 0.15f;    // to an eaten cheese and back
    static constexpr float kCheeseWatchSeconds = 1.25f;
    static constexpr float kGuideStepSeconds = 3;         // an arrow step or a wait of the worked answer

    // The pieces at the start: the danger cheese, the cabbage and the tiger on the right bank, the buffalo on the
    // left, the two cheeses on the island; nothing eaten.
    static Pieces startPieces();
    // The rules of one arrival, the ferry at `ferry` and `stopsLeft` stops left before it:
    // 1. the win, when the cabbage, the tiger, the buffalo and the danger cheese are all at the left bank (seated
    //    ones too); no stop is used then;
    // 2. else one stop is used, and none left is the loss (the level ends there);
    // 3. else the cabbage, the tiger and the buffalo in this order, each away from the ferry, look for food at
    //    their stop: an animal takes the danger cheese first (the loss), then the first golden cheese (bait: no
    //    loss, and nobody else is judged); else what it eats, the first of that type in the list: a tiger only
    //    when the buffaloes there are fewer than the tigers, a wolf only when the sheep are no more than the
    //    wolves; an eating is the loss.
    static Arrival29 judgeArrival(const Pieces& pieces, int ferry, int stopsLeft);

    bool init() override;
    std::string getIDAnswer() override { return "Dapan29"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kTripSeconds; }   // the last trip wins on arrival
    void checkWin() override;

    virtual ferry::Vec2 getPosRightItem(int i);
    virtual ferry::Vec2 getPosLeftItem(int i);
    virtual ferry::Vec2 getPosMidItem(int i);

    // Read access for the tests.
    Boat29* getBoat() const { return static_cast<Boat29*>(m_boat); }
    Item29* getPiece(size_t i) const;
    int getStopsLeft() const { return m_stopsLeft; }
    CounterPlaque* getStopsPlaque() const { return m_stopsPlaque; }

protected:
    Game29() = default;

    bool initUIGame();
    // The piece takes index i: its tag, its three places from the hooks, standing on the right bank.
    void setPosItem(Item29* piece, int i);
    // The ferry turns round first when it changes its way; the turn is part of the 2 s trip.
    ferry::Action* boatTrip(float across, float seconds) override;
    void updateTimeCount();                               // the plaque shows the stops left
    void createFuncGuideTouchDelay(float seconds);        // a worked-answer step that only waits

private:
    Pieces rulesView() const;
    void eatBait(Item29* eater, Item29* cheese);
    void eat(Item29* eater, Item29* food);

    int m_stopsLeft = kStopLimit;
    CounterPlaque* m_stopsPlaque = nullptr;
};
