// ThreeStopScr: the crossing whose ferry stops at three places, the left bank (-1), an island (0) and the right
// bank (1), in a world two screens wide. It is a CrossingScr (framework/CrossingScr.h) whose river is that
// world, and it adds what every three-stop level shares:
//
// - the world: a node on the layer holding the scenery, the ferry and the pieces, whose x is the view's pan
//   (0 shows the left half, -1280 the right half, where the level starts); the player drags anywhere to pan it,
//   strictly within those two, never while the ferry moves; the view follows the ferry on every trip;
// - the ferry (framework/Ferry.h) at its three stops, drawn with its back half at z 4 and its front at 5 around
//   the pieces (framework/StopPiece.h: 3 ashore, 4 aboard);
// - the two arrows beside Go, which takes no touches any more: each moves the ferry one stop its way and is
//   available where there is a stop that way (arrowAvailable); a trip takes 2 s, and the ferry needs no rower
//   (canCross) unless the level says so;
// - the tap gate: a piece at the ferry's stop may board a free seat, a seated piece may go ashore there;
//   landing only seats the piece and refreshes the arrows (no judgement: a level that judges after a jump
//   overrides processWhenJumpFinish);
// - the judgement at the two stops the ferry does not lie at, in the order the game judges them
//   (stopsWithoutFerry, judgeStopsWithoutFerry with the level's judgeStop);
// - the worked answer's arrow steps, and the end: the arrows go, the pieces stop and dim.
//
// A level adds its ferry (placeFerry) and its pieces (addPiece at StopPiece::kLandZ) in init, and writes
// checkWin, its pieces' animations and its worked answer.
#pragma once

#include <array>
#include <vector>

#include "framework/CrossingScr.h"
#include "framework/Ferry.h"

namespace ferry {
class EventListenerTouchAllAtOnce;
namespace ui {
class Button;
}  // namespace ui
}  // namespace ferry

class ThreeStopScr : public CrossingScr {
public:
    static constexpr const char* kWorldLayout = "gameBG16/gameBG16.ExportJson";
    static constexpr float kViewWidth = 1280;
    static constexpr float kWorldWidth = 2 * kViewWidth;
    static constexpr float kWorldStartX = -kViewWidth;   // the right half shows at the start
    static constexpr float kTripSeconds = 2;              // one stop along
    static constexpr int kLeftArrow = -1, kRightArrow = 1;
    static constexpr const char* kLeftArrowOff = "gameLayer/g16_left_1.png";    // unavailable
    static constexpr const char* kLeftArrowOn = "gameLayer/g16_left_2.png";     // available
    static constexpr const char* kRightArrowOff = "gameLayer/g16_right_1.png";
    static constexpr const char* kRightArrowOn = "gameLayer/g16_right_2.png";
    static constexpr float kArrowGap = 10;                // between Go's edge and an arrow's centre
    static constexpr float kArrowPressedScale = 1.2f;
    static constexpr float kGuideArrowDelay = 2.5f;       // an arrow step of the worked answer
    static constexpr int kWorldZ = 0;
    static constexpr int kArrowZ = 2;
    static constexpr int kFerryBackZ = 4;
    static constexpr int kFerryZ = 5;

    bool init() override;                                 // CrossingScr's, in the world; the arrows; the pan
    bool checkFocusForItem(Item* item) override;
    void processWhenJumpFinish(Item* item) override;
    // Go takes no touches: the ferry moves by the arrows only.
    bool processBTGo() override;
    using CrossingScr::processBTGo;
    // An arrow was pressed: refused unless it is available and the base's gate lets a move start; then the
    // ferry sails one stop that way and the view follows it.
    bool processBTGo(ferry::ui::Button* arrow);
    void processWhenBoatGoFinish() override;              // also: panning again, the arrows refreshed
    void runEffectLoss() override;
    void runEffectWin() override;

    void updateStatusButton();                            // each arrow's picture from its availability
    // Centring the view on a world x: the world moves in `seconds` so that x (truncated, and kept within the
    // half screen from either edge) lies mid-screen. `centring` only builds the move.
    ferry::Action* centring(float worldX, float seconds) const;
    void centreViewOn(float worldX, float seconds);
    void moveView(ferry::Action* action);                 // replaces the view's running move

    // Read access for the runner and tests.
    Ferry* getFerry() const { return static_cast<Ferry*>(m_boat); }
    ferry::Node* getWorld() const { return m_world; }
    ferry::ui::Button* getArrow(int direction) const { return direction < 0 ? m_btLeft : m_btRight; }
    bool isArrowOn(int direction) const { return direction < 0 ? m_leftOn : m_rightOn; }
    bool isPanAllowed() const { return m_panAllowed; }

protected:
    ThreeStopScr() = default;

    const char* riverLayout() override { return kWorldLayout; }
    bool canCross() override { return true; }            // the ferry needs no rower
    float crossingSeconds() override { return kTripSeconds; }
    int nextPlace() override;                             // one stop the pressed arrow's way
    float tripAcross(int to) override;                    // to that stop's point
    // Whether the arrow (kLeftArrow, kRightArrow) may move the ferry now: there is a stop that way.
    virtual bool arrowAvailable(int direction);
    // Whether the replay shows the arrows (it moves the ferry all the same).
    virtual bool showsArrowsInReplay() const { return false; }

    // The ferry joins the world at its right stop, its back half at kFerryBackZ and itself at kFerryZ.
    bool placeFerry(Ferry* ferry);
    // The pieces at a stop, seated ones included, in list order.
    std::vector<Item*> piecesAt(int stop) const;
    // The two stops without the ferry, in the order they are judged: from the right bank, the left bank then
    // the island; from the island, the left bank then the right bank; from the left bank, the right bank then
    // the island.
    std::array<int, 2> stopsWithoutFerry() const;
    // Judges those two stops in that order with judgeStop and stops at the first that is lost: true then.
    bool judgeStopsWithoutFerry();
    virtual bool judgeStop(int /*stop*/) { return false; }

    // Worked-answer steps: a press of that arrow (a click, the touch marker on it, processBTGo), then `delay`.
    void createFuncGuideTouchArrow(int direction, float delay = kGuideArrowDelay);
    void createFuncBtnLeft() { createFuncGuideTouchArrow(kLeftArrow); }
    void createFuncBtnRight() { createFuncGuideTouchArrow(kRightArrow); }

    ferry::Node* m_world = nullptr;

private:
    ferry::ui::Button* makeArrow(int direction, const ferry::Vec2& at);
    void touchEventBT_RIGHT_LEFT(ferry::Ref* sender, TouchEventType type);
    void onTouchesBegan();
    void onTouchesMoved(const ferry::Vec2& start, const ferry::Vec2& now);

    ferry::ui::Button* m_btLeft = nullptr;
    ferry::ui::Button* m_btRight = nullptr;
    bool m_leftOn = false, m_rightOn = false;
    int m_heading = 0;                                    // the pressed arrow's way while a trip starts
    float m_dragStartX = 0;                               // the world's x when the touch began
    bool m_panAllowed = true;
};
