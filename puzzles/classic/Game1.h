// Game1: the first level, the wolf, the sheep and the cabbage. The farmer's one-seat boat must bring all three
// from the right bank to the left one; left alone without the boat, the wolf eats the sheep and the sheep eats
// the cabbage. The rules are judged on the pieces' own statuses (no second copy of the state): when a jump
// lands and when the boat leaves a bank, which is the moment a piece is left behind.
//
// The pieces are Items (framework/Item.h) that start on the right bank; the boat is the framework's one-seat
// Boat, whose rear half, passengers and front half are drawn at z-orders 3, 4 and 5.
#pragma once

#include <cstdint>
#include <string>

#include "framework/BankPiece.h"
#include "framework/Boat.h"
#include "framework/GameScr.h"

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
    static constexpr Setup kSetup{"gameLayer/cuu0.png", 2, {1100, 270}, {180, 270}};
    static Sheep* create(GameScr* game) { return createPiece<Sheep>(game); }
    bool init(GameScr* game) { return initPiece(game, kSetup); }
    void attack(const ferry::Vec2& target) override;   // runs at the cabbage, munching
    void destroy() override;                           // eaten: shrinks away
};

class Cabbage : public Game1Piece {
public:
    static constexpr Setup kSetup{"gameLayer/bapcai.png", 3, {1000, 260}, {280, 260}};
    static Cabbage* create(GameScr* game) { return createPiece<Cabbage>(game); }
    bool init(GameScr* game) { return initPiece(game, kSetup); }
    void attack(const ferry::Vec2&) override {}        // a cabbage eats nobody
    void destroy() override;                           // eaten: shrinks away
};

class Game1 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game1)

    static constexpr ferry::Vec2 kBoatRight{830, 250};   // the boat (both halves) at the right bank
    static constexpr float kSeatDrop = 70;               // the boat reference point lies this far below the boat
    static constexpr float kTurnSeconds = 0.5f;          // Go: the boat turns round, then slides across
    static constexpr float kSlideSeconds = 2.0f;
    static constexpr float kRiverWidth = 350;            // the slide, in design units
    static constexpr float kLossDelay = 1.0f;            // from the attack to the loss display
    static constexpr uint8_t kEndOpacity = 170;          // the pieces, dimmed under the end overlay

    bool init() override;
    bool processBTGo() override;
    bool checkFocusForItem(Item* item) override;
    ferry::Vec2 getPostionBoat() override;
    void processWhenJumpFinish(Item* item) override;
    void disPlayGameOver() override;
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan1"; }
    void initActionGuideGame() override;

    void checkWin();                    // the win, then wolf-eats-sheep, then sheep-eats-cabbage
    void processWhenBoatGoBegan();      // the turn is over: the boat now belongs to the far bank
    void processWhenBoatGoFinish();     // the boat has landed

    // Read access for the tests.
    Wolf* getWolf() const { return m_wolf; }
    Sheep* getSheep() const { return m_sheep; }
    Cabbage* getCabbage() const { return m_cabbage; }
    Boat* getBoat() const { return m_boat; }
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game1() = default;

private:
    // The eater attacks the eaten where it stands; the eaten vanishes under the others; the loss shows later.
    void eat(Item* eater, Item* eaten);

    Wolf* m_wolf = nullptr;
    Sheep* m_sheep = nullptr;
    Cabbage* m_cabbage = nullptr;
    Boat* m_boat = nullptr;
};
