// Game25: hourglass timing (level index 21). A boat takes exactly 16 minutes to reach a child waiting on the far
// bank, and the player has an hourglass of 5 minutes and one of 7 to measure them. A tap on an hourglass turns it
// over; Go lets time run, every glass with sand on top at once, until the first of them runs empty. Each minute
// carries the boat a step toward the child. Time that stops at exactly 16 minutes wins; time that stops beyond
// them loses (past the 16th minute the boat turns back).
//
// Game26 (Game26.h) is the same puzzle with glasses of 7 and 11 and a target of 24: this class is the whole
// level, told which glasses and target it plays by an HourglassLevel; Game26 only hands it another one.
//
// The rules live in HourglassClock, a plain value the scene calls and the tests solve on its own; the glasses
// (Item25) only show the sand it holds.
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

class Boat;
class CounterPlaque;

// The two glasses and the minutes gone by. A glass holds its capacity in sand, split between its upper and lower
// bulb; turning it over swaps the two. A run lets every glass with sand on top run, a minute at a time, and stops
// at the first tick that finds one of them empty; glasses are turned only between runs. The level is judged when
// time stops: exactly the target wins, beyond it loses, short of it play goes on.
class HourglassClock {
public:
    static constexpr int kGlasses = 2;
    enum class Status { Playing, Won, Lost };
    struct Rules {
        std::array<int, kGlasses> capacity;   // the first (left) glass, then the second
        int target;                           // the minutes to measure
        bool operator==(const Rules&) const = default;
    };

    explicit HourglassClock(const Rules& rules);

    int capacity(int glass) const { return m_rules.capacity[size_t(glass)]; }
    int upper(int glass) const { return m_upper[size_t(glass)]; }
    int lower(int glass) const { return capacity(glass) - upper(glass); }
    int elapsed() const { return m_elapsed; }
    int target() const { return m_rules.target; }
    bool isRunning() const { return m_running; }
    bool runs(int glass) const { return m_running && m_runs[size_t(glass)]; }   // part of the run under way

    bool canTurn(int glass) const;      // a glass of the pair, no run under way, the level still playing
    bool turn(int glass);               // false, and nothing changes, when it cannot be turned
    // Go: starts a run of every glass with sand on top. False (and nothing runs) with both tops empty, during a
    // run or once the level is over.
    bool start();
    // One minute of the run: true when it passed; false when a running glass has run empty, which ends the run.
    bool tick();
    Status status() const;
    bool operator==(const HourglassClock&) const = default;

private:
    Rules m_rules;
    std::array<int, kGlasses> m_upper{};
    std::array<bool, kGlasses> m_runs{};
    int m_elapsed = 0;
    bool m_running = false;
};

// One step of a worked answer: a glass to turn over, or Go (kGo) and the seconds to wait for its run.
struct HourglassStep {
    static constexpr int kGo = -1;
    int glass = kGo;
    float wait = 0;   // Go only; a turn waits the replay's standard tap
};

// What tells the two hourglass levels apart.
struct HourglassLevel {
    HourglassClock::Rules rules;
    const char* helpPicture;
    const char* answerKey;
    std::span<const HourglassStep> workedAnswer;   // ends in the win
};

// An hourglass: a wooden frame and two glass bulbs (its own picture), the sand in each bulb (two "g25_cat.png"
// pictures scaled to what the bulb holds) and the glass's front (a child above the sand). Its tag is its
// capacity, so scripts turn it with `tap-tag 5`. A tap turns it over where it stands: a hop with two spins while
// the sand changes bulbs.
class Item25 : public Item {
public:
    static constexpr const char* kPicture = "gameLayer/g25_dongho_bg.png";
    static constexpr const char* kFrontPicture = "gameLayer/g25_dongho_fg.png";
    static constexpr const char* kSandPicture = "gameLayer/g25_cat.png";
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kTurnHeight = 150;
    static constexpr float kTurnSpin = 720;

    static Item25* create(GameScr* game, int minutes);   // full on top; null when its picture is missing
    using ferry::Sprite::init;
    bool init(GameScr* game, int minutes);

    void attack(const ferry::Vec2&) override {}
    void destroy() override {}
    void processJumping() override;     // the turn over, when the level allows it

    virtual int getVolumeUp();
    virtual void setVolumeUp(int minutes);
    virtual int getVolumeDown();
    virtual void setVolumeDown(int minutes);
    // The two sand pictures take the upper and lower bulbs' share of the sand within `seconds`.
    void updateDisplayVolume(float seconds);

    ferry::Sprite* getUpperSand() const { return m_sandUp; }
    ferry::Sprite* getLowerSand() const { return m_sandDown; }

protected:
    Item25() = default;

private:
    int m_volumeUp = 0;                  // what the sand shows; the level's HourglassClock holds the truth
    int m_volumeDown = 0;
    ferry::Sprite* m_sandUp = nullptr;   // children
    ferry::Sprite* m_sandDown = nullptr;
};

class Game25 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game25)

    static constexpr float kMinuteSeconds = 0.5f;   // one minute of sand, one step of the boat
    // At the height of every crossing's boat, so its keel clears Go as it passes.
    static constexpr ferry::Vec2 kBoatStart{480, 250};
    static constexpr float kBoatTrip = 350;         // from the start to the far bank, at the target minute
    static constexpr ferry::Vec2 kChildAt{1100, 281};
    static const HourglassLevel kLevel;

    bool init() override;
    bool processBTGo() override;
    bool checkFocusForItem(Item* item) override;
    ferry::Vec2 getPostionBoat() override;          // the boat's seat, where the child boards at the win
    void processWhenJumpFinish(Item* item) override;
    void disPlayGameOver() override;
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return m_levelData.answerKey; }
    void initActionGuideGame() override;
    // The last step is a run: its minutes and the tick that finds its glass empty.
    float lastGuideMoveSeconds() const override;

    void checkWin();
    void checkFinishUpdateTimeGame();   // one tick of a run
    void updateTfVolume();              // the sand numbers on both stands
    void updateTfCountTime();           // the minutes counter and the boat, after a minute

    // Read access for the tests.
    const HourglassClock& clock() const { return m_clock; }
    Item25* glass(int index) const { return m_glasses[size_t(index)]; }
    ferry::Label* sandLabel(int index) const { return m_sandLabels[size_t(index)]; }
    CounterPlaque* minutesPlaque() const { return m_minutesPlaque; }
    Boat* boat() const { return m_boat; }
    ferry::Sprite* child() const { return m_child; }

protected:
    Game25() : Game25(kLevel) {}
    explicit Game25(const HourglassLevel& level) : m_levelData(level), m_clock(level.rules) {}

private:
    int indexOf(const Item* glass) const;   // 0, 1, or -1
    void initGame();
    void moveBoat();

    const HourglassLevel& m_levelData;
    HourglassClock m_clock;
    std::array<Item25*, HourglassClock::kGlasses> m_glasses{};
    std::array<ferry::Label*, HourglassClock::kGlasses> m_sandLabels{};
    CounterPlaque* m_minutesPlaque = nullptr;
    Boat* m_boat = nullptr;
    ferry::Sprite* m_child = nullptr;
};
