// Game41: the one-stroke drawing. Seventeen points stand on a 5 x 5 grid (the corners, a diamond and the middle
// row), joined by 32 lines; a red line must be walked twice, a blue one once, and a line with an arrow only the
// way it points. The first tap puts the walker on a point; every later tap on a point joined to the walker's
// point by a usable line walks it there and uses that line up once. The level is won when every line is gone and
// lost when the walker stands where no usable line leaves. There is no Go.
//
// The rules live in StrokeFigure, a plain value the scene calls, so the tests can walk and search the figure by
// themselves; the scene keeps the pictures: the points, the walker, and a G41Line drawing each line in the colour
// of the walks it has left.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "framework/GameScr.h"

// Which way a line may be walked.
enum class G41Direct { kBoth = 0, kAToB = 1, kBToA = 2 };

// One line of the figure as it starts: its two end points, the walks it needs, its direction.
struct StrokeLine {
    int a = 0;
    int b = 0;
    int lives = 1;
    G41Direct direct = G41Direct::kBoth;
};

// The figure as a value: the walks each line still needs and where the walker stands.
class StrokeFigure {
public:
    enum class Status { Playing, Won, Lost };
    static constexpr int kPointCount = 17;
    static constexpr int kLineCount = 32;
    static constexpr int kNoPoint = -1;
    static constexpr int kNoLine = -1;
    // The lines in the order the figure draws them; their lives add up to 48 walks.
    static const std::array<StrokeLine, kLineCount> kLines;

    StrokeFigure();                            // every line at its full lives, no walker yet

    int walkerAt() const { return m_walker; }  // kNoPoint before the first tap
    int livesOf(int line) const { return m_lives[size_t(line)]; }
    const std::array<int, kLineCount>& lives() const { return m_lives; }
    int walksLeft() const;                     // the lives of all lines together
    // May line `line` be walked from `from` to `to` now: a life left, the right ends, and its arrow agreeing.
    bool checkDir(int line, int from, int to) const;
    // The first line, in the figure's order, that may be walked from `from` to `to`; kNoLine for none.
    int getLine(int from, int to) const;
    bool canLeave(int point) const;            // some usable line leaves `point`
    // A tap on `point`: the first one places the walker, later ones walk it along getLine, taking one life.
    // False, and nothing changes, for a point off the figure, one no usable line leads to, or after the end.
    bool apply(int point);
    Status status() const;                     // won with every line gone; lost when the walker is stuck
    bool operator==(const StrokeFigure&) const = default;

private:
    std::array<int, kLineCount> m_lives{};
    int m_walker = kNoPoint;
};

// One line on the screen: a thick stroke from spA to spB, red while it needs two walks, blue for one, gone at
// none, with an arrow halfway along a one-way line. It shows the lives the scene gives it; the rules are the
// figure's.
class G41Line : public ferry::Node {
public:
    static constexpr float kStrokeRadius = 12;
    static constexpr ferry::Color4B kOneLifeColour{50, 62, 255, 200};
    static constexpr ferry::Color4B kTwoLivesColour{255, 90, 70, 200};

    FERRY_CREATE_FUNC(G41Line)

    virtual ferry::Sprite* getspA() const { return m_spA; }
    virtual void setspA(ferry::Sprite* point) { m_spA = point; }
    virtual ferry::Sprite* getspB() const { return m_spB; }
    virtual void setspB(ferry::Sprite* point) { m_spB = point; }
    virtual G41Direct getGDirect() const { return m_direct; }
    virtual void setGDirect(G41Direct direct) { m_direct = direct; }
    virtual int getNumberLives() const { return m_lives; }
    virtual void setNumberLives(int lives) { m_lives = lives; }

    void refreshLine();                        // draws the strokes once, then shows the one for the lives left
    // The angle in degrees, clockwise on screen, that turns direction u onto direction v.
    static float getAngle(const ferry::Vec2& u, const ferry::Vec2& v);

    // Read access for the tests.
    ferry::DrawNode* strokeOneLife() const { return m_strokeOneLife; }
    ferry::DrawNode* strokeTwoLives() const { return m_strokeTwoLives; }

protected:
    G41Line() = default;

private:
    ferry::DrawNode* makeStroke(const ferry::Color4B& colour);

    ferry::Sprite* m_spA = nullptr;
    ferry::Sprite* m_spB = nullptr;
    G41Direct m_direct = G41Direct::kBoth;
    int m_lives = 0;
    ferry::DrawNode* m_strokeOneLife = nullptr;
    ferry::DrawNode* m_strokeTwoLives = nullptr;
};

class Game41 : public GameScr {
public:
    GAMESCR_CREATE_FUNC(Game41)

    static constexpr float kWalkSeconds = 0.15f;      // the walker's run along a line
    static constexpr float kUseUpSeconds = 0.15f;     // then the line loses its life and the figure is judged
    static constexpr float kGuideTapDelay = 0.45f;    // between two taps of the worked answer
    static constexpr float kPressedScale = 1.1f;      // a point under the finger
    // Point k carries tag k (`tap-tag 10` taps point 10).
    static constexpr int kFirstPointTag = 0;
    // The worked answer: the start, then 48 walks that use up every life.
    static const std::array<int, 49> kWorkedAnswer;

    static ferry::Vec2 pointPosition(int point);      // the centre of a point on the screen

    bool init() override;
    bool processBTGo() override { return true; }      // no Go in this level: its button is hidden
    void runEffectWin() override;
    void runEffectLoss() override;
    std::string getIDAnswer() override { return "Dapan41"; }
    void initActionGuideGame() override;
    float lastGuideMoveSeconds() const override { return kWalkSeconds + kUseUpSeconds; }

    void checkWin();                          // after every walk: the win, else the loss of a stuck walker
    void onTouchPoint(int point);             // a tap on the point as the worked answer makes it
    void createFuncTouch(int point);          // a worked-answer step: that tap, then 0.45 s

    // Read access for the tests.
    const StrokeFigure& figure() const { return m_figure; }
    ferry::Sprite* point(int index) const { return m_points[size_t(index)].get(); }
    G41Line* line(int index) const { return m_lines[size_t(index)].get(); }
    ferry::Sprite* walker() const { return m_walker; }
    const std::vector<int>& path() const { return m_path; }
    bool isWalking() const { return !m_readyToTouch; }

protected:
    Game41() = default;

private:
    int pointAt(const ferry::Vec2& p) const;  // the first point whose picture holds p, or kNoPoint
    bool onTouchBegan(const ferry::Vec2& p);
    void onTouchEnded();
    void walkTo(int point);
    void useUpLine(int line);

    StrokeFigure m_figure;
    std::vector<ferry::RefPtr<ferry::Sprite>> m_points;
    std::vector<ferry::RefPtr<G41Line>> m_lines;
    std::vector<int> m_path;                  // the points walked so far, the walker's point last
    ferry::Sprite* m_walker = nullptr;
    int m_pressed = StrokeFigure::kNoPoint;   // the point under a touch that has begun
};
