// Game1: the first level, the wolf, the sheep and the cabbage. The farmer's one-seat boat must bring all three
// from the right bank to the left one; left alone without the boat, the wolf eats the sheep and the sheep eats
// the cabbage. The rules are judged on the pieces' own statuses (no second copy of the state): when a jump
// lands and when the boat leaves a bank, which is the moment a piece is left behind.
//
// A OneSeatCrossingScr (framework/OneSeatCrossingScr.h): the farmer rows the one-seat Boat, so it crosses empty
// too. Go turns the boat round and then slides it across; the boat belongs to the far bank once it has turned,
// and the bank it leaves is judged then.
#pragma once

#include <string>

#include "framework/BankPiece.h"
#include "framework/Boat.h"
#include "framework/OneSeatCrossingScr.h"

// What the three pieces share beyond a BankPiece: the attack and vanishing animations they are made of. Each
// piece adds only its own choice of them.
class Game1Piece : public BankPiece {
protected:
    // The straight run at the prey with a looping frame animation, both lasting as the attack does.
    void runAttack(const char* framePrefix, int firstFrame, int lastFrame, const ferry::Vec2& target);
    void runShrinkAway();   // a short pause, then shrinking to nothing
};

class Wolf : public Game1Piece {
public:
    static constexpr Setup kSetup{"gameLayer/soi.png", 1, {1230, 270}, {50, 270}};
    static Wolf* create(GameScr* game) { return createPiece<Wolf>(game); }
    bool init(GameScr* game) { return initPiece(game, kSetup); }
    void attack(const ferry::Vec2& target) override;   // runs at the sheep with open jaws
    void destroy() override {}                         // the wolf is never eaten
};

class Sheep : public Game1Piece {
public:
    static constexpr Setup kSetup{"gameLayer/cuu0.png", 2, {1122, 270}, {180, 270}};
    static Sheep* create(GameScr* game) { return createPiece<Sheep>(game); }
    bool init(GameScr* game) { return initPiece(game, kSetup); }
    void attack(const ferry::Vec2& target) override;   // runs at the cabbage, munching
    void destroy() override;                           // eaten: shrinks away
};

class Cabbage : public Game1Piece {
public:
    static constexpr Setup kSetup{"gameLayer/bapcai.png", 3, {1024, 255}, {280, 255}};
    static Cabbage* create(GameScr* game) { return createPiece<Cabbage>(game); }
    bool init(GameScr* game) { return initPiece(game, kSetup); }
    void attack(const ferry::Vec2&) override {}        // a cabbage eats nobody
    void destroy() override;                           // eaten: shrinks away
};

class Game1 : public OneSeatCrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game1)

    static constexpr float kSeatDrop = 70;               // the seat lies this far below the boat's centre

    bool init() override;
    std::string getIDAnswer() override { return "Dapan1"; }
    void initActionGuideGame() override;
    void checkWin() override;           // the win, then wolf-eats-sheep, then sheep-eats-cabbage

    // Read access for the tests.
    Wolf* getWolf() const { return m_wolf; }
    Sheep* getSheep() const { return m_sheep; }
    Cabbage* getCabbage() const { return m_cabbage; }
    Boat* getBoat() const { return m_boat; }
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game1() = default;
    float seatDrop() override { return kSeatDrop; }

private:
    // The eater attacks the eaten where it stands; the eaten vanishes under the others; the loss shows later.
    void eat(Item* eater, Item* eaten);

    Wolf* m_wolf = nullptr;
    Sheep* m_sheep = nullptr;
    Cabbage* m_cabbage = nullptr;
};
