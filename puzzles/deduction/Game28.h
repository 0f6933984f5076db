// Game28: the fake candy box. Eight boxes hold 20 candies each; the candies of one box, drawn at random when the
// level opens, are fakes that weigh 15 instead of 20. The player opens a box (a tap), takes candies out of it onto
// the scale or puts them back with the box's two buttons, presses Go to weigh once, and must then tap the fake box.
// The right box wins, any other loses; either way the fake box is shown. There is no countdown of the level's own.
//
// The worked answer takes 1 candy from box 1, 2 from box 2, ..., 8 from box 8: 36 candies, 720 if all were real,
// and every fake among them takes 5 off, so the fake box is (720 - weight) / 5 whatever the draw was.
//
// The state lives in the pieces: each box (Item28) keeps its candies, its candy weight and its flags, the scene
// the scale's weight and the phase (exploring, weighed, chosen).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/GameScr.h"
#include "framework/Item.h"

namespace ferry {
class Label;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace ferry

class Game28;

// One box of candies. A tap opens it (its panel of two buttons shows above it) or closes it; in the choosing
// phase a tap picks it. "Take out" sends one candy to the scale, "put back" brings one home; each move holds the
// box's buttons for half a second.
class Item28 : public Item {
public:
    static constexpr int kMaxCount = 20;
    static constexpr int kRealWeight = 20;
    static constexpr int kFakeWeight = 15;
    static constexpr float kHoldSeconds = 0.5f;   // a box takes no second candy move this soon
    static constexpr const char* kTakeOutName = "g28_focus_up1";   // `press g28_focus_up1`: the open box's
    static constexpr const char* kPutBackName = "g28_focus_down1";

    // What the buttons may do (getTypeCrease).
    enum Crease { kEmpty = 1, kFull = 2, kPartly = 3, kHeld = 4 };

    static Item28* create(Game28* scene, int number, bool fake);

    void attack(const ferry::Vec2&) override {}
    void destroy() override {}
    void processJumping() override;   // the tap: open, close, or pick in the choosing phase

    virtual int getWeight() const { return m_weight; }
    virtual void setWeight(int weight) { m_weight = weight; }
    virtual bool getIsCanFocus() const { return m_canFocus; }
    virtual void setIsCanFocus(bool canFocus) { m_canFocus = canFocus; }
    virtual bool getIsFake() const { return m_fake; }
    virtual void setIsFake(bool fake) { m_fake = fake; }

    void OpenBox();
    void CloseBox();
    int getTypeCrease() const;
    void updateButton();          // frees the box's buttons and shows which of them act
    bool deCreaseNumber();        // one candy out to the scale; false when refused
    bool inCreaseNumber();        // one candy back from the scale; false when refused
    void setIsChooiseIt();        // the choosing phase: closed, the marker up
    void showFake();              // the end: the fake box shows its fakes, every marker goes

    // Read access for the scene and the tests.
    int number() const { return m_number; }
    int getCount() const { return m_count; }
    bool isOpen() const { return m_isOpen; }
    bool isChoosePhase() const { return m_isChoosePhase; }
    ferry::Sprite* focusPanel() const { return m_focusPanel; }
    ferry::Sprite* chooseMarker() const { return m_chooseMarker; }
    ferry::ui::Button* takeOutButton() const { return m_btnUp; }
    ferry::ui::Button* putBackButton() const { return m_btnDown; }
    ferry::Sprite* fakeMark() const { return m_fakeMark; }

protected:
    Item28() = default;

private:
    bool initBox(Game28* scene, int number, bool fake);
    ferry::ui::Button* addButton(const char* normal, const char* off, float x, bool takeOut);
    void setCount(int count);

    Game28* m_scene = nullptr;    // the owning level
    int m_number = 0;             // 1..8, also its tag
    int m_weight = kRealWeight;
    bool m_canFocus = true;
    bool m_fake = false;
    int m_maxCount = kMaxCount;
    int m_count = kMaxCount;
    ferry::Label* m_countLabel = nullptr;
    ferry::Sprite* m_focusPanel = nullptr;
    ferry::Sprite* m_openPicture = nullptr;
    ferry::Sprite* m_chooseMarker = nullptr;
    ferry::Sprite* m_fakeMark = nullptr;
    ferry::ui::Button* m_btnDown = nullptr;
    ferry::ui::Button* m_btnUp = nullptr;
    bool m_isOpen = false;
    bool m_isChoosePhase = false;
};

class Game28 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game28)

    static constexpr int kBoxes = 8;
    static constexpr float kWeighSeconds = 1.0f;     // Go to the scale's reading
    static constexpr float kChooseSeconds = 0.5f;    // the pick to the win or the loss
    static constexpr float kCandyFlightSeconds = 0.5f;

    // The fake box named by a weighing of 1 candy from box 1, 2 from box 2, ..., 8 from box 8.
    static int fakeBoxFromWeight(int weight) { return (720 - weight) / 5; }

    bool init() override;
    std::string getIDAnswer() override { return "Dapan28"; }
    bool checkFocusForItem(Item* item) override;
    void processWhenJumpFinish(Item* item) override;
    bool processBTGo() override;
    ferry::Vec2 getPostionBoat() override { return {}; }
    void disPlayGameOver() override;
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kChooseSeconds; }

    void initItem();
    void closeAllBoxWithout(Item28* box);
    void processWhenBoatGoBegan();   // the dish goes down
    void processWhenBoatGoFinish();  // the reading, then the choosing phase
    void choisedItem(Item28* box);
    void todoChoiseItem(Item28* box);
    void checkWin(Item28* box);
    void runEffectCandy(const ferry::Vec2& from, const ferry::Vec2& to, bool toScale);
    int candiesOnScale() const;
    void refreshDishHeap();          // the heap on the dish shows the candies that have landed
    void addToScale(int weight) { m_scaleWeight += weight; }
    ferry::Vec2 scalePoint() const;  // where a candy lands on the dish

    // Read access for the tests.
    const std::vector<ferry::RefPtr<Item28>>& boxes() const { return m_candyBoxes; }
    const std::vector<ferry::Sprite*>& dishHeap() const { return m_dishHeap; }
    Item28* box(int number) const { return m_candyBoxes[size_t(number - 1)].get(); }
    int fakeBox() const { return m_fakeBox; }
    int scaleWeight() const { return m_scaleWeight; }
    bool isWeighed() const { return m_weighed; }
    ferry::Label* scaleLabel() const { return m_scaleLabel; }
    ferry::Sprite* scaleDish() const { return m_scaleDish; }
    ferry::Sprite* chooseDialog() const { return m_chooseDialog; }

protected:
    Game28() = default;

private:
    void initDishHeap();
    void showDishHeap(int candies);
    void showGuideLabel(ferry::Node* on, const std::string& text, const ferry::Vec2& at, float lifetime);

    std::vector<ferry::RefPtr<Item28>> m_candyBoxes;
    int m_scaleWeight = 0;
    int m_fakeBox = 0;
    bool m_weighed = false;          // the one weighing has begun
    ferry::Sprite* m_chooseDialog = nullptr;
    ferry::Sprite* m_scale = nullptr;
    ferry::Sprite* m_scaleDish = nullptr;
    ferry::Sprite* m_candyEffect = nullptr;
    std::vector<ferry::Sprite*> m_dishHeap;   // children of the dish
    ferry::Label* m_scaleLabel = nullptr;
    int m_answerIndex = 0;
};
