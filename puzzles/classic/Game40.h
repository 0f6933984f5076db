// Game40: the sheep, the tigers and the buffaloes. The ferryman's one-seat boat must bring a sheep, two
// buffaloes and two tigers from the right bank to the left one. On the bank the boat is not at, tigers that
// outnumber the buffaloes there kill one, and a tiger left with the sheep kills it; animals aboard count on
// neither bank. The rules are judged on the pieces' own statuses: when a jump lands and when the boat pulls
// away from a bank, which is the moment that bank is left unguarded.
//
// A OneSeatCrossingScr (framework/OneSeatCrossingScr.h), as level 1 is, with its own animals and rule check. A
// piece's tag is its kind (0 sheep, 1 buffalo, 2 tiger), so the two buffaloes share a tag and so do the two
// tigers: the rules count kinds by tag, while the boat's seat keeps the very piece it holds. Scripts reach the
// second of a kind by its place in the scene: `tap-tag 1 2`, `tap-tag 2 2`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/BankPiece.h"
#include "framework/Boat.h"
#include "framework/OneSeatCrossingScr.h"

using Boat40 = Boat;   // the framework's one-seat boat, the ferryman in its stern

// What the three animals share: their place in the line on each bank, from their index in the level's list,
// standing on the grass whatever their height.
class Piece40 : public BankPiece {
public:
    static constexpr float kRightFirstX = 1000;   // index 0 on the right bank; the others further right
    static constexpr float kLeftFirstX = 280;     // index 0 on the left bank; the others further left
    static constexpr float kSpacing = 60;
    static constexpr float kFeetY = 216;          // the banks' grass

protected:
    bool initAnimal(GameScr* game, const char* picture, int tag, size_t index);
    void runBuzzAway();   // the victim's end: a bite and a puff of dust, then nothing
};

class Sheep40 : public Piece40 {
public:
    static constexpr const char* kPicture = "gameLayer/g17_cuu.png";
    static constexpr int kTag = 0;
    static Sheep40* create(GameScr* game, size_t index) { return createPiece<Sheep40>(game, index); }
    bool init(GameScr* game, size_t index) { return initAnimal(game, kPicture, kTag, index); }
    void attack(const ferry::Vec2&) override {}   // a sheep attacks nobody
    void destroy() override { runBuzzAway(); }
};

class Buffalo40 : public Piece40 {
public:
    static constexpr const char* kPicture = "gameLayer/g17_trau.png";
    static constexpr int kTag = 1;
    static Buffalo40* create(GameScr* game, size_t index) { return createPiece<Buffalo40>(game, index); }
    bool init(GameScr* game, size_t index) { return initAnimal(game, kPicture, kTag, index); }
    void attack(const ferry::Vec2&) override {}   // outnumbered, it only defends
    void destroy() override { runBuzzAway(); }
};

class Tiger40 : public Piece40 {
public:
    static constexpr const char* kPicture = "gameLayer/g17_ho.png";
    static constexpr int kTag = 2;
    static constexpr float kPounceSeconds = 0.9f;
    static constexpr float kPounceHeight = 150;
    static constexpr float kBackSeconds = 0.4f;
    static Tiger40* create(GameScr* game, size_t index) { return createPiece<Tiger40>(game, index); }
    bool init(GameScr* game, size_t index) { return initAnimal(game, kPicture, kTag, index); }
    // Pounces with its feet on `target` (the victim's feet), then walks back to where it stood.
    void attack(const ferry::Vec2& target) override;
    void destroy() override {}                      // nothing hunts a tiger
};

class Game40 : public OneSeatCrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game40)

    static constexpr size_t kCount = 5;
    static constexpr size_t kSheep = 0;            // the pieces' list: sheep, buffalo, tiger, buffalo, tiger
    static constexpr float kGuideGoDelay = 3;      // longer than the 2.5 s crossing

    bool init() override;
    std::string getIDAnswer() override { return "Dapan40"; }
    void initActionGuideGame() override;
    void checkWin() override;   // the win, then the unguarded bank

    // Read access for the tests.
    Item* getPiece(size_t i) const { return i < m_pieces.size() ? m_pieces[i].get() : nullptr; }
    Boat40* getBoat() const { return m_boat; }

protected:
    Game40() = default;
    void settleAtEnd() override;   // the boat stops; the attack and the victim's puff play out

private:
    std::vector<Item*> piecesWithStatus(int status) const;
    std::vector<Item*> getVecItemLandL() const { return piecesWithStatus(-2); }
    std::vector<Item*> getVecItemLandR() const { return piecesWithStatus(2); }
    // The animals of the unguarded bank: tigers outnumbering the buffaloes all attack the first buffalo; else a
    // tiger with the sheep attacks it. True when one was attacked (the level is then lost).
    bool doCheckGameOver(const std::vector<Item*>& bank);
};
