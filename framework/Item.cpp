#include "framework/Item.h"

#include <string>

#include "services/Sound.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "framework/GameScr.h"

namespace {

// Where a tap sends a piece, by its status. A piece travelling right spins clockwise and one travelling left
// anticlockwise, so it somersaults forward.
enum class Target { Stay, Seat, BoatPoint, LeftBank, RightBank };

struct JumpRule {
    int status;
    Target target;
    float height;
    float spin;        // degrees, relative; 0 for none
    int statusAfter;
};

constexpr JumpRule kJumpRules[] = {
    {-2, Target::Seat, 150, 360, -1},
    {-1, Target::LeftBank, 150, -360, -2},
    {1, Target::RightBank, 150, 360, 2},
    {2, Target::Seat, 150, -360, 1},
    {0, Target::Stay, 0, 0, 0},
    {3, Target::BoatPoint, 250, -360, 3},
    {-3, Target::BoatPoint, 250, 360, -3},
    {4, Target::BoatPoint, 250, 0, 4},
    {5, Target::RightBank, 250, 0, 5},
    {6, Target::RightBank, 250, 0, 6},
};

const JumpRule* ruleFor(int status) {
    for (const JumpRule& r : kJumpRules)
        if (r.status == status) return &r;
    return nullptr;
}

}  // namespace

Item::~Item() {
    if (!m_touchListener) return;
    if (m_touchListener->isRegistered())
        if (ferry::Director* d = ferry::Director::getInstanceIfExists())
            d->getEventDispatcher()->removeEventListener(m_touchListener);
    m_touchListener->release();
}

void Item::setTouchEnnable() {
    if (m_touchListener && m_touchListener->isRegistered()) return;
    if (!m_touchListener) {
        m_touchListener = ferry::EventListenerTouchAllAtOnce::create();
        m_touchListener->retain();
        m_touchListener->onTouchesBegan = [this](const std::vector<ferry::Touch*>& touches, ferry::Event* event) {
            onTouchesBegan(touches, event);
        };
    }
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
}

void Item::onTouchesBegan(const std::vector<ferry::Touch*>& touches, ferry::Event*) {
    if (touches.empty() || !touches.front()) return;
    ferry::Vec2 point = touches.front()->getLocation();
    // The box is in the parent's space; the parent is the puzzle layer, which a replay frame may have moved.
    if (getParent()) point = getParent()->convertToNodeSpace(point);
    if (boundingBox().containsPoint(point)) processJumping();
}

ferry::Rect Item::boundingBox() { return getBoundingBox(); }

void Item::processJumping() {
    if (!m_game) return;
    if (!m_game->checkFocusForItem(this)) return;
    Sound::getInstance()->startSound(Sound::kJump);

    ferry::Vec2 boatPoint = m_game->getPostionBoat();
    ferry::Vec2 seat = boatPoint + ferry::Vec2(0, getContentSize().height / 2);
    if (const JumpRule* rule = ruleFor(m_status)) {
        if (rule->target != Target::Stay) {
            ferry::Vec2 to = rule->target == Target::Seat        ? seat
                             : rule->target == Target::BoatPoint ? boatPoint
                             : rule->target == Target::LeftBank  ? m_posLeftOnLand
                                                                 : m_posRightOnLand;
            runAction(ferry::JumpTo::create(kJumpSeconds, to, rule->height, 1));
            if (rule->spin != 0) runAction(ferry::RotateBy::create(kJumpSeconds, rule->spin));
        }
        // The new side counts at once, before the landing: the puzzle judges with it while the piece flies.
        m_status = rule->statusAfter;
    }
    ferry::EventLog::emit("jump", {{"tag", std::to_string(getTag())}, {"status", std::to_string(m_status)}});

    // Even a piece that does not move reports its "landing", so the puzzle always frees its jump gate.
    GameScr* game = m_game;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kJumpSeconds),
                                      ferry::CallFunc::create([this, game] { game->processWhenJumpFinish(this); })));
}

int Item::getStatus() { return m_status; }
void Item::setStatus(int status) { m_status = status; }
ferry::Vec2 Item::getPosLeftOnLand() { return m_posLeftOnLand; }
void Item::setPosLeftOnLand(const ferry::Vec2& position) { m_posLeftOnLand = position; }
ferry::Vec2 Item::getPosRightOnLand() { return m_posRightOnLand; }
void Item::setPosRightOnLand(const ferry::Vec2& position) { m_posRightOnLand = position; }
