// Game34: the lights. A 5 x 5 board of lights starts all on and is scrambled by seven random presses; a press
// toggles a light and its up to four neighbours (above, below, left, right), and the player must switch every
// light on again before a 120-second countdown runs out. There is no Go: a tap on a light presses it.
//
// The rules live in LightsBoard, a plain value the scene calls and the tests use alone; the scene keeps the
// pictures, the countdown's tick and the scramble's random draws. The worked answer presses the scramble again,
// last press first. The replay instance draws a scramble of its own and solves that board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

namespace ferry {
class Label;
}  // namespace ferry

// The board as a value: which lights are on and how many seconds are left. A light is named by its index,
// column x 5 + row (column 0 at the left, row 0 at the bottom).
class LightsBoard {
public:
    enum class Status { Playing, Won, Lost };
    static constexpr int kSide = 5;
    static constexpr int kCount = kSide * kSide;
    static constexpr int kStartSeconds = 120;

    static constexpr int indexOf(int col, int row) { return col * kSide + row; }
    static constexpr int colOf(int index) { return index / kSide; }
    static constexpr int rowOf(int index) { return index % kSide; }
    static constexpr bool onBoard(int index) { return index >= 0 && index < kCount; }
    // The lights beside `index`, in the order above, below, right, left; none for an index off the board.
    static std::vector<int> neighbours(int index);

    LightsBoard() = default;                                     // all on, a full countdown
    // The all-on board after these presses, unjudged (the scramble); indices off the board are skipped.
    static LightsBoard scrambled(const std::vector<int>& presses);

    // A player's press: false, and no change, for an index off the board or a board no longer in play.
    bool apply(int index);
    // One second of the countdown while in play; false once the board is won or lost.
    bool tick();
    Status status() const;

    bool isOn(int index) const { return onBoard(index) && (m_lit >> index & 1u) != 0; }
    int litCount() const;
    int secondsLeft() const { return m_secondsLeft; }
    bool operator==(const LightsBoard&) const = default;

private:
    static constexpr uint32_t kAllOn = (1u << kCount) - 1;
    void toggle(int index);   // the light and its neighbours

    uint32_t m_lit = kAllOn;
    int m_secondsLeft = kStartSeconds;
};

// One light: the dark lamp with the lit lamp as a centred child, shown while the light is on. A new light is off.
class G34_BOX : public ferry::Sprite {
public:
    static G34_BOX* create();

    ferry::Rect boundingBox() const;   // the light's rectangle on screen
    bool getIsOn() const { return m_isOn; }
    int getCOL() const { return m_col; }
    void setCOL(int col) { m_col = col; }
    int getROW() const { return m_row; }
    void setROW(int row) { m_row = row; }
    void setIsON(bool on);
    void changeStt() { setIsON(!m_isOn); }
    ferry::Sprite* litSprite() const { return m_litSprite; }

protected:
    G34_BOX() = default;
    bool initLight();

private:
    ferry::Sprite* m_litSprite = nullptr;   // a child
    bool m_isOn = false;
    int m_col = 0;
    int m_row = 0;
};

class Game34 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game34)

    static constexpr int kScramblePresses = 7;
    static constexpr float kGuidePressDelay = 1.2f;   // between two presses of the worked answer
    static constexpr int kLightTag = 101;             // lights carry tags 101..125, by index (tag - 101)
    static constexpr float kFrameX = 810, kFrameY = 375;
    static constexpr float kFirstLight = 94, kLightStep = 108;   // light centres in the frame, by column and row

    bool init() override;
    bool processBTGo() override;                      // no Go in this level: its button is hidden
    void disPlayGameOver() override;
    void runEffectLoss() override;
    void runEffectWin() override;
    std::string getIDAnswer() override { return "Dapan34"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return 0; }   // a press is judged at once

    G34_BOX* findBox(int row, int col) const;
    G34_BOX* findBoxByRowCol(int row, int col) const { return findBox(row, col); }
    std::vector<G34_BOX*> findBoxAroundBox(const G34_BOX* light) const;
    void changeIsON(G34_BOX* light);      // a press, the player's or the replay's: refused once the level is over
    void checkWin();
    void updateTimeCount(float dt);       // the countdown tick, every 1.0 s
    void onTouchesBegan(const ferry::Vec2& p);

    // Read access for the tests.
    const LightsBoard& board() const { return m_board; }
    const std::vector<int>& scramble() const { return m_scramble; }
    G34_BOX* light(int index) const;
    ferry::Label* timeLabel() const { return m_timeLabel; }
    ferry::Sprite* boxFrame() const { return m_boxFrame; }

protected:
    Game34() = default;

private:
    void initBGBox();
    void initBox();
    void createMapValue();
    void showBoard();                     // every light's picture from the board
    void createFuncClick(int row, int col);

    LightsBoard m_board;
    std::vector<ferry::RefPtr<G34_BOX>> m_lights;   // index = column x 5 + row
    ferry::Sprite* m_boxFrame = nullptr;
    ferry::Label* m_timeLabel = nullptr;
    std::vector<int> m_scramble;
};
