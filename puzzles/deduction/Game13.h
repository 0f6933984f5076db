// Game13: the balance and the odd sheep. All the sheep weigh the same but one. The player drags sheep onto the
// two pans of a balance and presses Go to weigh; the beam tilts toward the heavier pan. Once the weighings are
// used up, a tap names the odd sheep: the right one wins, a wrong one loses. Two stages in a row: 8 sheep and 2
// weighings, the odd one always lighter; then 12 sheep and 3 weighings, the odd one lighter or heavier. Only the
// second stage's win is the level's; it starts its countdown from the seconds the first stage left.
//
// The rules live in SheepScale, a plain value the scene calls (which sheep is on which pan and place, the
// weighings left, the choice); the scene keeps only the pictures: the sheep (Item13), the balance (Bridge) and
// the drag. The odd sheep is drawn from the game's random source, so a seed gives the same level; the worked
// answer decides each weighing from the ones before, and wins whatever the draw.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

namespace ferry {
class Label;
class Scene;
}  // namespace ferry

class CounterPlaque;

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

class SheepScale {
public:
    enum class Pan { Home, Left, Right };
    enum class Tilt { LeftDown = -1, Level = 0, RightDown = 1 };   // which pan the beam brings down
    enum class Status { Weighing, Choosing, Won, Lost };
    static constexpr int kOrdinary = 10, kLighter = 5, kHeavier = 20;
    static constexpr int kPlaceSpan = 300;           // the pan places share this much of the beam
    static constexpr int kOuterPlace = 330;          // the outermost place's distance from the pivot

    // Sheep 0..perSide-1 start on the left, the others on the right; `oddSheep` weighs `oddWeight`.
    SheepScale(int perSide, int oddSheep, int oddWeight);
    static int weighingsFor(int perSide) { return perSide <= 4 ? 2 : 3; }

    int perSide() const { return m_perSide; }
    int sheepCount() const { return 2 * m_perSide; }
    int weightOf(int sheep) const;
    int oddSheep() const { return m_oddSheep; }
    Pan panOf(int sheep) const;
    int placeOf(int sheep) const;                    // the pan place it stands at, -1 at home
    float distanceOf(int sheep) const;               // from the pivot, negative on the left; 0 at home
    static float placeDistance(int perSide, Pan pan, int place);
    std::vector<int> sheepOn(Pan pan) const;         // in the order of their places, outermost first
    int weighingsLeft() const { return m_weighingsLeft; }
    Status status() const { return m_status; }

    // Takes the sheep off its pan, then onto the outermost free place of `pan`; a full pan sends it home
    // (false). Home always succeeds. Only while weighing.
    bool put(int sheep, Pan pan);
    // Compares the pans. A weighing with anything on the pans uses one up; the last one opens the choice.
    Tilt weigh();
    // The choice, once: true (won) for the odd sheep.
    bool choose(int sheep);


private:
    int m_perSide;
    int m_oddSheep;
    int m_oddWeight;
    std::vector<Pan> m_pan;
    std::vector<int> m_place;
    int m_weighingsLeft;
    Status m_status = Status::Weighing;
};

// ---------------------------------------------------------------------------------------------------------------
// The pieces

// A sheep: its picture faces the middle wherever it stands, its number is its tag, and it knows its home.
class Item13 : public ferry::Sprite {
public:
    static Item13* create(int index);
    bool initSheep(int index);
    void setPosition(const ferry::Vec2& position) override;   // and face the middle
    using ferry::Sprite::setPosition;

    int getIndex() const { return m_index; }
    ferry::Vec2 getPointRoot() const { return m_pointRoot; }
    void setPointRoot(const ferry::Vec2& point) { m_pointRoot = point; }
    bool getIsHolding() const { return m_holding; }
    void setIsHolding(bool holding) { m_holding = holding; }
    void moveToPoint(const ferry::Vec2& point, float angle);   // 0.3 s
    void moveToPointRoot();
    void attack();                                   // the reveal: the number goes, the true form shows
    void destroy();                                  // the true form: a wolf if lighter, a tiger if heavier
    void setWeight(int weight) { m_weight = weight; }
    ferry::Label* getNumberLabel() const { return m_number; }

protected:
    Item13() = default;

private:
    int m_index = 0;
    int m_weight = SheepScale::kOrdinary;
    ferry::Vec2 m_pointRoot;
    bool m_holding = false;
    ferry::Label* m_number = nullptr;
};

// The balance: a beam on a stand, turning about its foot. Sheep on a pan stand on the beam at their place's
// distance and ride it while it tilts.
class Bridge : public ferry::Node {
public:
    static constexpr float kPanHeight = 160;       // the pans' top above the pivot, in the beam's frame
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kTilt = 5;              // degrees

    static Bridge* create();
    bool init() override;
    void update(float dt) override;

    ferry::Vec2 panPoint(float distance) const;    // on screen, for the beam's current rotation
    float getAngleCurrent() const;
    bool isAnimating() const { return m_animating; }
    bool inLeftPan(const ferry::Vec2& p) const;     // the left pan's drop area, on screen
    bool inRightPan(const ferry::Vec2& p) const;
    ferry::Vec2 leftPanCentre() const;
    ferry::Vec2 rightPanCentre() const;
    void runEffect(SheepScale::Tilt tilt);          // the three turns of a weighing, 1.5 s
    void setRiders(std::vector<std::pair<Item13*, float>> riders) { m_riders = std::move(riders); }
    ferry::Sprite* getBeam() const { return m_beam; }

protected:
    Bridge() = default;

private:
    void placeRiders();
    ferry::Sprite* m_beam = nullptr;
    bool m_animating = false;
    std::vector<std::pair<Item13*, float>> m_riders;   // the pan sheep and their distances
};

// ---------------------------------------------------------------------------------------------------------------
// The level

class Game13 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game13)

    static constexpr int kFirstStagePerSide = 4;
    static constexpr int kSecondStagePerSide = 6;
    static constexpr int kSheepTag = 1;              // sheep carry tags 1..2n, their numbers
    static constexpr float kDragSeconds = 0.3f;      // a dropped sheep's walk to its place
    static constexpr float kWeighSeconds = 2.0f;     // from Go to the next weighing
    static constexpr float kRevealSeconds = 0.75f;   // from the choice to the end

    static int m_Time_13_1;                          // the seconds stage 1 left, where stage 2 starts

    static ferry::Scene* createScene();              // stage 1, the level table's row
    static ferry::Scene* createScene(int perSide);
    static Game13* create(int perSide);

    bool init() override;
    bool initPlay() override;
    bool processBTGo() override;
    void disPlayGameOver() override;
    void runEffectWin() override;
    void runEffectLoss() override;
    std::string getIDAnswer() override { return "Dapan13"; }

    // A touch, the player's or the replay's.
    using GameScr::checkFocusForItem;
    bool checkFocusForItem(Item13* sheep);           // may this sheep be dragged now? (the choice, too)
    void processWhenMoveFinish(Item13* sheep, const ferry::Vec2& dropAt);
    void processWhenBridgeGoFinish();
    void checkWin(Item13* sheep);
    Item13* findItemDiff() const;

    // Read access for the tests.
    int perSide() const { return m_perSide; }
    const SheepScale& scale() const { return m_scale; }
    Item13* sheep(int index) const { return m_sheep[size_t(index)]; }
    Bridge* bridge() const { return m_bridge; }
    bool isChoosing() const { return m_choosing; }
    ferry::Node* choosingPanel() const { return m_choosePanel; }
    CounterPlaque* weighingsPlaque() const { return m_weighingsPlaque; }

protected:
    Game13() = default;

private:
    Item13* sheepAt(const ferry::Vec2& p) const;     // the top-most sheep holding the point
    void addItemLeft(Item13* sheep) { putOnPan(sheep, SheepScale::Pan::Left); }
    void addItemRight(Item13* sheep) { putOnPan(sheep, SheepScale::Pan::Right); }
    void putOnPan(Item13* sheep, SheepScale::Pan pan);
    void updateRiders();
    void updateTimeCount();
    void dimAllButTheOdd();
    void onTouchBegan(const ferry::Vec2& p);
    void onTouchMoved(const ferry::Vec2& delta);
    void onTouchEnded(const ferry::Vec2& p);

    int m_perSide = kFirstStagePerSide;
    SheepScale m_scale{kFirstStagePerSide, 0, SheepScale::kLighter};
    std::vector<Item13*> m_sheep;                    // by index; children of the layer
    Bridge* m_bridge = nullptr;
    CounterPlaque* m_weighingsPlaque = nullptr;
    ferry::Node* m_choosePanel = nullptr;
    Item13* m_held = nullptr;
    Item13* m_chosen = nullptr;                      // the sheep the choice named
    bool m_choosing = false;
};
