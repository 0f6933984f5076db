// Game15: pie numbers up and down. Five pies on the baker's table each show a number, and two of them are picked
// at any time. Up raises both picked numbers by one every half second, eight times; Down lowers both, thirteen
// times; either stops early when a number reaches 49 (Up) or 1 (Down). Every press costs one from the presses
// left. The level is won when a movement ends with all five numbers in 21..25 and a press still left, and lost
// when a movement ends with none left.
//
// The rules live in PieBoard, a plain value the scene calls and the tests use alone; the pies (Item15) are plain
// pictures over the buttons of the level's layout, which also gives the starting numbers and presses. A pie
// counts as in range once it has been judged while picked: the judgement runs on the picked pair only, after
// every pick and every movement.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

namespace ferry::ui {
class Button;
class Text;
}  // namespace ferry::ui

class CounterPlaque;

// The table as a value. Pies are numbered 0..4 here (the scene's tags and event lines count from 1).
class PieBoard {
public:
    enum class Status { Idle, Moving, Won, Lost };
    enum class Direction { None, Up, Down };
    static constexpr int kPies = 5;
    static constexpr int kLow = 21, kHigh = 25;      // the range every pie must end in
    static constexpr int kUpSteps = 8, kDownSteps = 13;
    static constexpr int kTop = 49, kBottom = 1;     // a movement stops once a picked number reaches its end
    using Numbers = std::array<int, kPies>;

    PieBoard() = default;
    PieBoard(const Numbers& numbers, int presses);   // pies 0 (older) and 1 (newer) picked, both buttons free

    // A pick: the older pick is let go, the newer becomes the older and `pie` the newer. Refused (false, no
    // change) for a pie off the table or already picked, while a movement runs and once the level is over.
    bool select(int pie);
    // Starts a movement of the picked pair and spends a press. Refused while that button is unavailable (during
    // a movement, once the level is over, or by the pair's numbers).
    bool press(Direction direction);
    // One step of the running movement (the half-second tick). True while the movement goes on; false on its
    // last step, after which the board is judged, and when no movement runs.
    bool tick();

    Status status() const { return m_status; }
    bool canPress(Direction direction) const;
    int number(int pie) const { return onTable(pie) ? m_numbers[size_t(pie)] : 0; }
    const Numbers& numbers() const { return m_numbers; }
    bool isSelected(int pie) const { return onTable(pie) && (pie == m_older || pie == m_newer); }
    bool isFinished(int pie) const { return onTable(pie) && m_finished[size_t(pie)]; }
    int older() const { return m_older; }
    int newer() const { return m_newer; }
    int pressesLeft() const { return m_presses; }
    Direction moving() const { return m_moving; }
    static bool onTable(int pie) { return pie >= 0 && pie < kPies; }
    static bool inRange(int number) { return number >= kLow && number <= kHigh; }

private:
    void checkButtons();   // the buttons' availability from the picked pair, and that pair's in-range flags
    void judge();

    Numbers m_numbers{};
    std::array<bool, kPies> m_finished{};
    int m_older = 0;
    int m_newer = 1;
    int m_presses = 0;
    bool m_upFree = true;
    bool m_downFree = true;
    Direction m_moving = Direction::None;
    int m_ticks = 0;
    Status m_status = Status::Idle;
};

// A pie: no picture of its own, three looks as children at its origin (out of range, in range, picked), standing
// on its layout button with its number in the layout's label.
class Item15 : public ferry::Sprite {
public:
    static Item15* create(ferry::ui::Button* button, ferry::ui::Text* label);
    using ferry::Sprite::init;
    bool init(ferry::ui::Button* button, ferry::ui::Text* label);

    virtual ferry::ui::Button* getButtonInSide() { return m_button; }
    virtual ferry::ui::Text* getTextInSide() { return m_label; }
    virtual bool getIsFinish() { return m_finished; }
    virtual bool getIsSelect() { return m_selected; }

    void swicthSttSelectted(bool selected);
    void swicthSttFinished(bool finished);
    void showNumber(int number);

    ferry::Sprite* outOfRangeLook() const { return m_outLook; }
    ferry::Sprite* inRangeLook() const { return m_inLook; }
    ferry::Sprite* selectedLook() const { return m_selectLook; }

protected:
    Item15() = default;

private:
    void updateLooks();

    ferry::ui::Button* m_button = nullptr;   // in the layout, which outlives the pie
    ferry::ui::Text* m_label = nullptr;
    bool m_finished = false;
    bool m_selected = false;
    ferry::Sprite* m_outLook = nullptr;      // children
    ferry::Sprite* m_inLook = nullptr;
    ferry::Sprite* m_selectLook = nullptr;
};

class Game15 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game15)

    static constexpr float kTickSeconds = 0.5f;
    static constexpr float kGuideSelectSeconds = 0.75f;
    static constexpr float kGuideUpSeconds = 4.5f;
    static constexpr float kGuideDownSeconds = 7.0f;
    static constexpr int kManTag = 20;         // the pies carry tags 1..5, as their buttons do
    static constexpr int kEffectTag = 1;       // the man's happy bubble, a child of the man
    // Used where the layout lacks a number (logged): the table the worked answer is written for.
    static constexpr PieBoard::Numbers kDefaultNumbers{33, 16, 26, 19, 20};
    static constexpr int kDefaultPresses = 9;

    bool init() override;
    bool processBTGo() override { return true; }   // no Go in this level: its button is hidden
    ferry::Vec2 getPostionBoat() override { return {}; }
    bool checkFocusForItem(Item*) override { return true; }
    void processWhenJumpFinish(Item*) override;     // nothing jumps here
    void disPlayGameOver() override;
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan15"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return PieBoard::kUpSteps * kTickSeconds; }   // a full Up

    void initItem();
    Item15* findItem(const ferry::ui::Button* button) const;
    void processTOuchItem(ferry::ui::Button* button);
    void processTOuchUPDOWN(ferry::ui::Button* button);
    void checkWin();

    // Read access for the tests.
    const PieBoard& board() const { return m_board; }
    const std::vector<ferry::RefPtr<Item15>>& pies() const { return m_pies; }
    ferry::Sprite* man() const { return m_man; }
    ferry::ui::Button* upButton() const { return m_btUp; }
    ferry::ui::Button* downButton() const { return m_btDown; }
    CounterPlaque* counter() const { return m_counter; }

protected:
    Game15() = default;

private:
    void touchEventBT_Item(ferry::Ref* sender, TouchEventType type);
    void touchEventBT_UPDOWN(ferry::Ref* sender, TouchEventType type);
    void selectPie(int pie);                 // a pick, the player's or the replay's
    void updateGame(float dt);               // the movement's tick
    void showBoard();                        // the pies, the buttons and the counter from the board
    void createFuncSelectItem(int pie);      // pie counted from 1
    void createFuncBtnUp();
    void createFuncBtndown();

    PieBoard m_board;
    ferry::Sprite* m_man = nullptr;
    std::vector<ferry::RefPtr<Item15>> m_pies;   // creation order
    ferry::ui::Button* m_btUp = nullptr;
    ferry::ui::Button* m_btDown = nullptr;
    CounterPlaque* m_counter = nullptr;
};
