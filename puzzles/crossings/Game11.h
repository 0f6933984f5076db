// Game11: three men and their three money bags (level index 11). Each bag is worth as much as one of the men:
// 8, 3 and 5. All six start on the right bank; the two-seat boat needs a rower, and only the men row. The level
// is won when all six stand on the left bank, out of the boat. It is lost when, on either side of the river
// (riders count for the side the boat lies at), the men there are worth something but less in total than the
// bags there: the men then take the money. The right side is judged before the left.
//
// Boarding and landing never change who is on which side, so in play only an arrival can lose; the judgement
// still runs after every jump, for the win, which comes with the last person stepping ashore.
//
// The rules read the pieces' own statuses (no second copy of the state); judge() is the same rules on a plain
// list of statuses, which the level and its tests share. The level is a CrossingScr (framework/CrossingScr.h)
// with the shared Boat2.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/BankPiece.h"
#include "framework/Boat2.h"
#include "framework/CrossingScr.h"

// A man or a money bag. A bag stands lower on the bank, in front of the men. A man who takes the money grins and
// holds up a wad of notes (the hidden child picture kMoneyTag, shown by attack()).
class Item11 : public BankPiece {
public:
    static constexpr int kCount = 6;
    static constexpr int kFirstTag = 41;    // piece i (1 to 6) carries tag 40 + i
    static constexpr int kMoneyTag = 1;     // the money picture, a hidden child
    static constexpr const char* kMoneyPicture = "gameLayer/moneyyy.png";

    static Item11* create(GameScr* game, int i) { return createPiece<Item11>(game, i); }   // 1..6
    static Setup setupFor(int i);
    using ferry::Sprite::init;
    bool init(GameScr* game, int i);

    virtual bool getIsHuman();
    virtual void setIsHuman(bool isHuman);
    virtual int getValue();
    virtual void setValue(int value);
    virtual float getBunusHeight();           // how much lower than a man the piece stands: 0, or 50 for a bag
    void attack(const ferry::Vec2& target) override;   // a man grins and shows the money; the point is not used
    void destroy() override {}                         // a bag just stays where it is

private:
    bool m_isHuman = false;
    int m_value = 0;
    float m_bunusHeight = 0;
};

class Game11 : public CrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game11)

    // The pieces by list index (the tag is 41 plus it): a man, then his bag.
    enum Piece { kMan1, kBag1, kMan2, kBag2, kMan3, kBag3 };
    static constexpr int kValues[Item11::kCount] = {8, 8, 3, 3, 5, 5};
    static constexpr bool isMan(int piece) { return piece % 2 == 0; }
    static constexpr float kGuideGoDelay = 2.5f;   // a Go step of the worked answer, longer than a crossing

    // The outcome of the rules for the pieces' statuses (in list order): the win, or the side (1 right, -1 left)
    // where the men take the money, or nothing.
    struct Verdict {
        bool win = false;
        int losingSide = 0;
    };
    static Verdict judge(const std::array<int, Item11::kCount>& statuses);

    // The worked answer, crossing by crossing: the list indices tapped before each Go, as digits (a tapped piece
    // boards, or lands when already aboard); kAnswerLanding are the last taps, after the last crossing.
    static constexpr const char* kAnswerCrossings[] = {
        "45", "5", "403", "3", "024", "25", "5401", "0123", "34", "240", "3", "034", "5",
    };
    static constexpr const char* kAnswerLanding = "54";

    bool init() override;
    std::string getIDAnswer() override { return "Dapan11"; }
    void initActionGuideGame() override;
    void checkWin() override;
    void runEffectWin() override;       // once only: never over a loss

    // The bags, or the men, on a side (the sign of their status; riders count for the boat's side), in list
    // order; and what a list of pieces is worth.
    std::vector<Item11*> getBag(int side) const;
    std::vector<Item11*> getHuman(int side) const;
    static int getValueVecItem(const std::vector<Item11*>& pieces);

    // Read access for the tests.
    Boat2* getBoat() const { return static_cast<Boat2*>(m_boat); }
    Item11* getPiece(size_t i) const { return i < m_pieces.size() ? static_cast<Item11*>(m_pieces[i].get()) : nullptr; }

protected:
    Game11() = default;
    bool canCross() override;           // a man aboard rows

private:
    std::vector<Item11*> onSide(int side, bool men) const;
};
