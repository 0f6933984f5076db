// Game12: the mother and her quarrelling children (level index 2). Five children aged 6 to 10 stand on the
// right bank; their mother rows a boat with two seats for children and never leaves it, so the boat may cross
// with no child at all. Two children whose ages differ by exactly one fight when they are together on the bank
// the boat is not at. The level is won when all five stand on the left bank, out of the boat.
//
// The rules are judged on the children's own statuses (no second copy of the state) when a jump lands and when
// the boat reaches the far bank: the boat's side changes only on arrival, so whoever it left behind is judged
// then. The level is a CrossingScr (framework/CrossingScr.h); its boat's own picture is the rear half with the
// mother aboard, and the children and the front half are drawn above it.
#pragma once

#include <array>
#include <string>

#include "framework/BankPiece.h"
#include "framework/Boat2.h"
#include "framework/CrossingScr.h"

namespace ferry {
class Animate;
class Label;
}  // namespace ferry

// A child: one shared picture, told apart by the age written above its head. Odd children stand at the front
// edge of the grass and even ones at its back edge, so the five make two staggered rows on each bank.
class Item12 : public BankPiece {
public:
    static constexpr int kCount = 5;
    static constexpr int kFirstTag = 41;                 // children 1..5 carry tags 41..45
    static constexpr int kPuffTag = 1;                   // the child's fight cloud, an empty picture until a fight
    static constexpr float kFrameSeconds = 1.0f / 6;     // the fight cloud's two frames

    static Item12* create(GameScr* game, int i) { return createPiece<Item12>(game, i); }   // i = 1..5
    static Setup setupFor(int i);
    ~Item12() override;
    using ferry::Sprite::init;
    bool init(GameScr* game, int i);

    virtual int getValue();                              // the age, 6..10
    virtual void setValue(int age);                      // also rewrites the label
    float getLower() const { return m_lower; }           // how far below y 320 the child stands: 40 odd, 20 even
    // Another child on the same side (on the bank or aboard) whose age differs by exactly one.
    bool isWillWar(Item12* other);
    void attack(const ferry::Vec2& target) override;     // the fighting picture under a flickering dust cloud
    void destroy() override {}                           // nobody vanishes in this level

private:
    int m_value = 0;
    float m_lower = 0;
    ferry::Label* m_ageLabel = nullptr;
    ferry::Animate* m_fightFrames = nullptr;             // retained; made once, played when the child fights
};

// The mother's boat. Its own picture is the boat's rear half, which carries the mother; the front half, drawn
// above the children, is given at creation and receives a copy of every action, as each seated child does.
// The seats and their rules are Boat2's, with seat 1 at the centre; the boat's other half is its front here.
class Boat12 : public Boat2 {
public:
    static constexpr const char* kMotherPicture = "gameLayer/woman1.png";
    static constexpr ferry::Vec2 kMotherOffset{-70, 40};   // from the boat's centre
    static constexpr float kSeat2Right = 70;               // seat 2 lies this far right of seat 1 (the centre)

    static Boat12* create(ferry::Sprite* front);  // null when the front is missing
    using Boat2::init;
    bool init(ferry::Sprite* front);
    ferry::Sprite* getBoatFront() const { return m_boatBack; }
    ferry::Sprite* getMother() const { return m_mother; }

protected:
    Boat12() = default;
    friend class Boat;   // its createBoat builds this class

private:
    ferry::Sprite* m_mother = nullptr;   // a child of the boat, so she goes wherever it goes
};

class Game12 : public CrossingScr {
public:
    GAMESCR_CREATE_FUNC(Game12)

    static constexpr float kSeat2Right = Boat12::kSeat2Right;
    static constexpr float kGuideGoDelay = 2.5f;         // a Go step of the worked answer, longer than a crossing

    bool init() override;
    std::string getIDAnswer() override { return "Dapan12"; }
    void initActionGuideGame() override;
    void checkWin() override;           // the win, then the first quarrelling pair left without the mother

    // Read access for the tests.
    Boat12* getBoat() const { return static_cast<Boat12*>(m_boat); }
    Item12* getChild(size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }  // ages 6..10
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game12() = default;
    bool canCross() override { return true; }            // the mother rows, with or without a child aboard

private:
    std::array<Item12*, Item12::kCount> m_children{};   // the base's pieces, in list order: ages 6 to 10
};
