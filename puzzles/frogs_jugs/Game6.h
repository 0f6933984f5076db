// Game6: the water jugs (level index 8). Three glass jugs of 3, 5 and 8 litres stand on a table, the 8-litre
// one full; the player must measure exactly 4 litres within 10 pours. A tap on a jug lifts it onto the pouring
// stand's upper tray (the jug to pour from), a tap on a second jug puts it under the tap (the jug to pour into),
// and Go pours until the first is empty or the second is full. A tap on a lifted jug puts it back on the table.
//
// Game27 (Game27.h) is the same puzzle with jugs of 6, 11 and 16 and a goal of 8 within 14 pours: this class
// is the whole level, told which jug set it plays by a JugLevel; Game27 only hands it another one.
//
// The rules live in JugRack, a plain value the scene calls and the tests solve on its own; the jugs (Item6)
// only show what it holds, and where they stand says which jug is poured from and into.
#pragma once

#include <array>
#include <span>
#include <string>

#include "framework/GameScr.h"
#include "framework/Item.h"

namespace ferry {
class Label;
class Sprite;
}  // namespace ferry

// One pour, by jug index: 0 the small jug, 1 the middle one, 2 the large one.
struct JugPour {
    int from = 0;
    int to = 0;
    bool operator==(const JugPour&) const = default;
};

// The jugs as a value: what each holds and how many pours are left. A pour empties the source into the target
// until one of them runs out (the source is empty or the target full); a pour that cannot move any water is no
// pour and costs nothing. The goal is met as soon as a jug holds the goal volume, even on the last allowed pour.
class JugRack {
public:
    static constexpr int kJugs = 3;
    enum class Status { Playing, Won, Lost };
    struct Rules {
        std::array<int, kJugs> capacity;   // small, middle, large; the large jug starts full, the others empty
        int goal;
        int pours;                         // the budget
        bool operator==(const Rules&) const = default;
    };

    explicit JugRack(const Rules& rules);

    int volume(int jug) const { return m_volume[size_t(jug)]; }
    int capacity(int jug) const { return m_rules.capacity[size_t(jug)]; }
    int poursLeft() const { return m_poursLeft; }
    const std::array<int, kJugs>& volumes() const { return m_volume; }
    // Two different jugs, water in the first, room in the second, and the level still playing.
    bool canPour(const JugPour& pour) const;
    int apply(const JugPour& pour);        // the litres moved; 0, and no change, when the pour cannot be made
    Status status() const;
    bool operator==(const JugRack&) const = default;

private:
    Rules m_rules;
    std::array<int, kJugs> m_volume{};
    int m_poursLeft = 0;
};

// What tells the two jug levels apart.
struct JugLevel {
    JugRack::Rules rules;
    const char* helpPicture;
    const char* answerKey;
    std::span<const JugPour> workedAnswer;   // ends in the win
};

// A jug. Its picture is one of three glasses (small, middle, large; the same three serve both levels), its tag
// is its capacity, and the liquid inside is a picture 263 tall scaled to the volume, drawn behind the glass so
// the glass lies over it. The capacity sticker sits at the bottom of the glass.
//
// Status (the Item jumps): 4 on the table, 5 on the upper tray (poured from), 6 under the tap (poured into).
class Item6 : public Item {
public:
    static constexpr const char* kLiquidPicture = "gameLayer/bia8l.png";
    static constexpr float kLiquidHeight = 263;   // the liquid picture's height, the large jug's inside
    static constexpr ferry::Vec2 kLiquidAt{6, 7}; // the glass's side and bottom walls
    static constexpr float kFillSeconds = 1;      // the liquid's rise or fall to a new volume
    static constexpr int kStatusOnTable = 4;
    static constexpr int kStatusSource = 5;
    static constexpr int kStatusTarget = 6;

    // A jug of one of the six capacities, on its table place, empty. Null (logged) for any other capacity.
    static Item6* create(GameScr* game, int capacity);
    ~Item6() override = default;
    using ferry::Sprite::init;
    virtual bool init(GameScr* game, int capacity);

    virtual int getVolume();
    virtual int getDefaultVolume();
    virtual void setVolume(int volume);   // the liquid rises or falls to it over 1 s
    void attack(const ferry::Vec2&) override {}
    void destroy() override {}

    int sizeClass() const { return m_sizeClass; }    // 0 small, 1 middle, 2 large
    ferry::Sprite* getLiquid() const { return m_water; }
    float getMaxLiquidScale() const { return m_maxWaterScale; }

protected:
    Item6() = default;
    // Allocates a jug of class J and runs its init (null on failure).
    template <class J>
    static J* createJug(GameScr* game, int capacity) {
        J* jug = new (std::nothrow) J();
        if (jug && jug->init(game, capacity)) {
            jug->autorelease();
            return jug;
        }
        delete jug;
        return nullptr;
    }

    int m_defaultVolume = 0;            // the capacity, also the tag
    int m_volume = 0;                   // what the liquid shows; the level's JugRack holds the truth
    ferry::Sprite* m_water = nullptr;   // a child, behind the glass
    float m_maxWaterScale = 1;          // the liquid's vertical scale when full
    int m_sizeClass = 0;
};

class Game6 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game6)

    static constexpr ferry::Vec2 kSourcePlace{265, 467};   // the stand's upper tray: the jug poured from
    static constexpr ferry::Vec2 kTargetPlace{265, 165};   // the stand's foot, under the tap: poured into
    // Left of Go, between it and the pouring stand, so its caption covers no jug.
    static constexpr ferry::Vec2 kPlaqueFromGo{-188, 0};
    static constexpr float kPourSeconds = 1;
    static constexpr float kGuideGoDelay = 1.5f;            // a Go of the worked answer, longer than a pour
    static const JugLevel kLevel;

    bool init() override;
    bool processBTGo() override;
    bool checkFocusForItem(Item* item) override;
    ferry::Vec2 getPostionBoat() override;
    void processWhenJumpFinish(Item* item) override;
    void disPlayGameOver() override { runEffectLoss(); }
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return m_levelData.answerKey; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kPourSeconds; }   // the last step is a pour

    void checkWin();
    void updateTimeCount();             // the pours counter, and the loss when the last pour missed the goal
    void processWhenGoFinish();         // a pour has ended

    // Read access for the tests.
    const JugRack& rack() const { return m_rack; }
    Item6* jug(int index) const { return m_jugs[size_t(index)]; }   // 0 small, 1 middle, 2 large
    Item6* source() const { return m_source; }
    Item6* target() const { return m_target; }
    ferry::Label* movesLabel() const { return m_movesLabel; }
    ferry::Sprite* stream() const { return m_stream; }
    ferry::Node* getHelpPicture() const { return m_helpPicture; }

protected:
    Game6() : Game6(kLevel) {}
    explicit Game6(const JugLevel& level) : m_levelData(level), m_rack(level.rules) {}
    virtual Item6* createJug(int capacity) { return Item6::create(this, capacity); }

private:
    int indexOf(const Item6* jug) const;   // 0..2, or -1
    void showStream();

    const JugLevel& m_levelData;
    JugRack m_rack;
    std::array<Item6*, JugRack::kJugs> m_jugs{};   // the small, middle and large jugs
    Item6* m_source = nullptr;          // on the upper tray, or none
    Item6* m_target = nullptr;          // under the tap, or none
    ferry::Label* m_movesLabel = nullptr;
    ferry::Sprite* m_stream = nullptr;  // the liquid running from the tap during a pour
};
