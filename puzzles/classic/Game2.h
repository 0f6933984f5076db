// Game2: three monks and three tribesmen cross the river in the two-seat boat (level index 4). The monks are the
// `Cannibals` pieces and the tribesmen the `Missionaries` pieces, the names the game's design gives them. On
// either side of the river, counting the boat's riders with the side the boat is at, the monks must never be
// outnumbered by the tribesmen: if they are, the tribesmen attack them. The boat needs a rower, so it never
// crosses empty.
//
// The rules are judged on the pieces' own statuses when a jump lands and when the boat reaches the far bank
// (no second copy of the state). The level is a CrossingScr (framework/CrossingScr.h) with the shared Boat2.
#pragma once

#include <string>

#include "framework/BankPiece.h"
#include "framework/Boat2.h"
#include "framework/CrossingScr.h"

// A monk: the piece at risk. When the tribesmen outnumber the monks it stands with, it vanishes in a puff.
class Cannibals : public BankPiece {
public:
    static constexpr int kFirstTag = 4;
    static constexpr int kLastTag = 8;   // every tag from here to kFirstTag is a monk's
    static Cannibals* create(GameScr* game, int n) { return createPiece<Cannibals>(game, n); }
    static Setup setupFor(int n);        // n = 0, 1, 2
    bool init(GameScr* game, int n) { return initPiece(game, setupFor(n)); }
    void attack(const ferry::Vec2&) override {}   // a monk attacks nobody
    void destroy() override;                      // a puff of smoke, then gone
};

// A tribesman: outnumbering the monks, it dances at them with its spear.
class Missionaries : public BankPiece {
public:
    static constexpr int kFirstTag = 10;
    static Missionaries* create(GameScr* game, int n) { return createPiece<Missionaries>(game, n); }
    static Setup setupFor(int n);        // n = 0, 1, 2
    bool init(GameScr* game, int n) { return initPiece(game, setupFor(n)); }
    void attack(const ferry::Vec2& target) override;   // a spear dance while leaping onto the target
    void destroy() override {}                         // a tribesman is never attacked
};

class Game2 : public CrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game2)

    bool init() override;
    std::string getIDAnswer() override { return "Dapan2"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kCrossSeconds; }   // the last Go wins on arrival
    void checkWin() override;           // the win, then the monks on the right, then those on the left

    // Read access for the tests.
    Boat2* getBoat() const { return static_cast<Boat2*>(m_boat); }
    // The pieces in list order: the three monks, then the three tribesmen.
    Item* getPiece(size_t i) const { return i < m_pieces.size() ? m_pieces[i].get() : nullptr; }
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game2() = default;

private:
    static bool isMonk(const Item* piece);
    // Every monk on the side (sign of the status) vanishes, and as many tribesmen there, in list order, leap at
    // them; the loss shows a second later.
    void attackMonks(int side);
};
