/*
 * Runs a crossing with three stops in a world wider than the screen. An arrow press sets a heading
 * for the length of one call, in which the base class starts the trip and asks back for the next
 * stop and the distance; the view then moves along for the same time. The ferry's status is the
 * shared key: taps, arrow availability and the choice of stops to judge all read it. Panning
 * closes when a trip starts and opens when it finishes, while a tap closes the jump gate until the
 * piece lands.
 */
#include "framework/ThreeStopScr.h"

#include <algorithm>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"
#include "framework/StopPiece.h"
#include "services/Sound.h"

namespace {

constexpr int kViewMoveTag = 1617;   // the view's running move, so a new one replaces it
constexpr float kHalfView = ThreeStopScr::kViewWidth / 2;

void click() { Sound::getInstance()->startSound(Sound::kClick); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool ThreeStopScr::init() {
    // The world must exist before CrossingScr puts the scenery into it.
    m_world = ferry::Node::create();
    if (!m_world) return false;
    m_river = m_world;
    if (!CrossingScr::init()) return false;
    m_world->setPosition(kWorldStartX, 0);
    addChild(m_world, kWorldZ);

    // The arrows flank Go, which stays in sight but no longer answers.
    m_btGo->setTouchEnabled(false);
    ferry::Vec2 go = controlPosition(m_btGo);
    // With a Go button 200 wide the offset is 100 + 10, so the arrows lie 110 to the left and
    // right of Go's position.
    float offset = m_btGo->getContentSize().width / 2 + kArrowGap;
    m_btLeft = makeArrow(kLeftArrow, go - ferry::Vec2(offset, 0));
    m_btRight = makeArrow(kRightArrow, go + ferry::Vec2(offset, 0));
    if (!m_btLeft || !m_btRight) return false;
    // Hidden arrows still work in the replay, because its steps call processBTGo directly and need
    // no touch.
    if (m_isGuide && !showsArrowsInReplay()) {
        m_btLeft->setVisible(false);
        m_btRight->setVisible(false);
    }

    // A drag anywhere pans the world; the pieces and the arrows still hear their own touches.
    auto* pan = ferry::EventListenerTouchAllAtOnce::create();
    pan->onTouchesBegan = [this](const std::vector<ferry::Touch*>&, ferry::Event*) { onTouchesBegan(); };
    pan->onTouchesMoved = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty() && touches.front())
            onTouchesMoved(touches.front()->getStartLocation(), touches.front()->getLocation());
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(pan, this);
    return true;
}

// A new arrow shows its unavailable picture until updateStatusButton first runs with a ferry in
// place. Both arrows share one touch handler, which tells them apart by comparing the sender with
// m_btLeft.
ferry::ui::Button* ThreeStopScr::makeArrow(int direction, const ferry::Vec2& at) {
    const char* off = direction < 0 ? kLeftArrowOff : kRightArrowOff;
    ferry::ui::Button* arrow = ferry::ui::Button::create(off);
    if (!arrow) return nullptr;
    // Named after its unavailable picture for good, whichever picture it shows: scripts press it by that name.
    arrow->setName(ferry::ui::pictureBaseName(off));
    arrow->setPosition(at);
    arrow->addTouchEventListener([this](ferry::Ref* sender, TouchEventType type) { touchEventBT_RIGHT_LEFT(sender, type); });
    addChild(arrow, kArrowZ);
    return arrow;
}

bool ThreeStopScr::placeFerry(Ferry* ferry) {
    if (!ferry) return false;
    m_boat = ferry;
    // The status must be set before updateStatusButton below, which works out the arrows from it:
    // at the right bank only the left one has a stop to go to. Both halves get the same point so
    // that they line up as one ferry.
    ferry->setStatus(Ferry::kRight);
    ferry::Vec2 at = ferry->getNextPoint();
    ferry->setPosition(at);
    ferry->getBoatBack()->setPosition(at);
    m_world->addChild(ferry->getBoatBack(), kFerryBackZ);
    m_world->addChild(ferry, kFerryZ);
    updateStatusButton();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Taps and seats

bool ThreeStopScr::checkFocusForItem(Item* item) {
    if (!item || !m_boat || m_finished || !m_canGo || !m_readyToTouch) return false;
    // Ashore or aboard, the piece must be at the ferry's stop.
    if (item->getStatus() != m_boat->getStatus()) return false;
    if (m_boat->isFullWithout(item)) return false;
    // One jump at a time: an accepted tap shuts the gate, and processWhenJumpFinish opens it. An
    // override of that method has to open it too, or no piece can be tapped again.
    m_readyToTouch = false;
    return true;
}

void ThreeStopScr::processWhenJumpFinish(Item* item) {
    // The flag was flipped when the jump began, so here it already says where the piece landed:
    // set means it has just boarded, clear means it has gone ashore.
    if (auto* piece = dynamic_cast<StopPiece*>(item)) {
        if (piece->getIsOnBoat()) m_boat->takeSeat(piece);
        else m_boat->leaveSeat(piece);
    }
    updateStatusButton();
    m_readyToTouch = true;
}

// ---------------------------------------------------------------------------------------------------------------
// The arrows and the trip

bool ThreeStopScr::arrowAvailable(int direction) {
    if (!m_boat) return false;
    // At the left bank (-1) the left arrow would lead to -2, which is refused, and the right arrow
    // to 0, the island.
    int to = m_boat->getStatus() + direction;
    return to >= Ferry::kLeft && to <= Ferry::kRight;
}

// The results are kept as well as drawn, and the touch handler goes by the kept ones. A level
// whose arrowAvailable depends on more than the ferry's stop must call this whenever that changes.
void ThreeStopScr::updateStatusButton() {
    m_leftOn = arrowAvailable(kLeftArrow);
    m_rightOn = arrowAvailable(kRightArrow);
    if (m_btLeft) m_btLeft->loadTextureNormal(m_leftOn ? kLeftArrowOn : kLeftArrowOff);
    if (m_btRight) m_btRight->loadTextureNormal(m_rightOn ? kRightArrowOn : kRightArrowOff);
}

void ThreeStopScr::touchEventBT_RIGHT_LEFT(ferry::Ref* sender, TouchEventType type) {
    auto* arrow = static_cast<ferry::ui::Button*>(sender);
    switch (type) {
        case TouchEventType::BEGAN:
            arrow->setScale(kArrowPressedScale);
            click();
            break;
        case TouchEventType::ENDED:
            arrow->setScale(1);
            if (isArrowOn(arrow == m_btLeft ? kLeftArrow : kRightArrow)) processBTGo(arrow);
            break;
        case TouchEventType::CANCELED: arrow->setScale(1); break;
        case TouchEventType::MOVED: break;
    }
}

// The heading is 0 except inside the arrow overload below, so a plain Go call is refused here
// before it reaches the base class.
bool ThreeStopScr::processBTGo() { return m_heading != 0 && CrossingScr::processBTGo(); }

bool ThreeStopScr::processBTGo(ferry::ui::Button* arrow) {
    if (!arrow || !m_boat) return false;
    int direction = arrow == m_btLeft ? kLeftArrow : kRightArrow;
    if (!arrowAvailable(direction)) return false;
    m_heading = direction;
    // Worked out while the heading is set and kept for the view: once the heading is cleared,
    // nextPlace would return the ferry's present stop.
    int to = nextPlace();
    bool sailing = processBTGo();
    // Cleared before the result is looked at, so a refused press leaves no heading behind for a
    // later Go call.
    m_heading = 0;
    if (!sailing) return false;
    // Panning closes only for a trip that really started, since processWhenBoatGoFinish is what
    // opens it again. The view takes the trip's own time to reach the stop.
    m_panAllowed = false;
    centreViewOn(getFerry()->pointOf(to).x, kTripSeconds);
    return true;
}

int ThreeStopScr::nextPlace() { return std::clamp(m_boat->getStatus() + m_heading, Ferry::kLeft, Ferry::kRight); }

// Signed, with left negative: from x 1800 to a stop at x 1200 the trip is -600.
float ThreeStopScr::tripAcross(int to) { return getFerry()->pointOf(to).x - m_boat->getPositionX(); }

void ThreeStopScr::processWhenBoatGoFinish() {
    CrossingScr::processWhenBoatGoFinish();
    m_panAllowed = true;
    updateStatusButton();
}

// ---------------------------------------------------------------------------------------------------------------
// The view

void ThreeStopScr::onTouchesBegan() { m_dragStartX = m_world->getPositionX(); }

void ThreeStopScr::onTouchesMoved(const ferry::Vec2& start, const ferry::Vec2& now) {
    if (!m_panAllowed) return;
    // Measured from where the touch began, not from the last move, so ignored moves add no drift.
    // With the world at -1280, a drag of 300 to the right gives -980; 100 to the left gives -1380,
    // which is ignored.
    float x = m_dragStartX + (now.x - start.x);
    // Past either half the drag is ignored (the world keeps where it was).
    if (x > -kViewWidth && x < 0) m_world->setPositionX(x);
}

ferry::Action* ThreeStopScr::centring(float worldX, float seconds) const {
    // The centre stays between 640 and 1920, so the view never shows beyond the world. A world x
    // of 900 puts the world at 640 - 900 = -260, while 2000 is held at 1920 and gives -1280.
    float x = std::clamp(float(int(worldX)), kHalfView, kWorldWidth - kHalfView);
    return ferry::MoveTo::create(seconds, ferry::Vec2(kHalfView - x, 0));
}

void ThreeStopScr::centreViewOn(float worldX, float seconds) { moveView(centring(worldX, seconds)); }

void ThreeStopScr::moveView(ferry::Action* action) {
    if (!action || !m_world) return;
    // Two moves running together would both set the world's position, so the old one stops first.
    // The tag set next is how the following call finds this one.
    m_world->stopActionByTag(kViewMoveTag);
    action->setTag(kViewMoveTag);
    m_world->runAction(action);
}

// ---------------------------------------------------------------------------------------------------------------
// Judging

std::vector<Item*> ThreeStopScr::piecesAt(int stop) const {
    std::vector<Item*> at;
    for (const ferry::RefPtr<Item>& piece : m_pieces)
        if (piece->getStatus() == stop) at.push_back(piece.get());
    return at;
}

// The order matters to judgeStopsWithoutFerry, which ends at the first lost stop. With no ferry
// placed, the answer is the same as for a ferry at the right bank.
std::array<int, 2> ThreeStopScr::stopsWithoutFerry() const {
    switch (m_boat ? m_boat->getStatus() : Ferry::kRight) {
        case Ferry::kLeft: return {Ferry::kRight, Ferry::kIsland};
        case Ferry::kIsland: return {Ferry::kLeft, Ferry::kRight};
        default: return {Ferry::kLeft, Ferry::kIsland};
    }
}

bool ThreeStopScr::judgeStopsWithoutFerry() {
    // When the first stop is lost, judgeStop is not called for the second, so whatever a level
    // does there on a loss happens for one stop only.
    for (int stop : stopsWithoutFerry())
        if (judgeStop(stop)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// The worked answer and the end

void ThreeStopScr::createFuncGuideTouchArrow(int direction, float delay) {
    // The click and the marker are made here because the step bypasses the touch handler. The
    // press still passes processBTGo's checks, so a step that comes while no move may start does
    // not sail, and the ferry stays a stop behind the recorded answer.
    m_guideSteps.emplace_back(
        [this, direction] {
            ferry::ui::Button* arrow = getArrow(direction);
            click();
            onEffectGuideTouch(arrow);
            processBTGo(arrow);
        },
        delay);
}

// The arrows are private to this class, so the base cannot hide them; they are hidden here and in
// runEffectWin.
void ThreeStopScr::runEffectLoss() {
    CrossingScr::runEffectLoss();
    if (m_btLeft) m_btLeft->setVisible(false);
    if (m_btRight) m_btRight->setVisible(false);
}

void ThreeStopScr::runEffectWin() {
    CrossingScr::runEffectWin();
    if (m_btLeft) m_btLeft->setVisible(false);
    if (m_btRight) m_btRight->setVisible(false);
}
