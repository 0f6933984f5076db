#include "puzzles/classic/Game12.h"

#include <cstdlib>
#include <iterator>
#include <new>
#include <string>

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "engine/ui/LayoutReader.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kChildPicture = "gameLayer/child1.png";
constexpr const char* kFightPicture = "gameLayer/g12_childwar.png";
constexpr const char* kFightFrames = "gameLayer/takhi";
constexpr const char* kBoatFrontPicture = "gameLayer/thuyen2_2.png";
constexpr const char* kHelpPicture = "gameLayer/help_12.png";
constexpr ferry::Vec2 kHelpAt{640, 480};

constexpr const char* kAgeFont = "fonts/architep.ttf";
constexpr float kAgeFontSize = 50;
constexpr float kAgeLabelHeight = 1.2f;   // the age's centre, in child heights above the child's feet
constexpr float kPuffRaise = 30;          // the fight cloud sits this far above the child's middle

// The children's places: 60 apart, counted from the river outwards on both banks. Each stands some way below
// kStandY: odd children 40, at the front edge of the grass, even ones 20, at its back edge.
constexpr float kRightBankStart = 950;
constexpr float kLeftBankStart = 330;
constexpr float kSpacing = 300.0f / Item12::kCount;
constexpr float kStandY = 320;
constexpr float kOddLower = 40;
constexpr float kEvenLower = 20;

constexpr int kBackgroundZ = 0;
constexpr int kBoatZ = 3;
constexpr int kChildZ = 4;
constexpr int kBoatFrontZ = 5;
constexpr int kHelpZ = 10;
constexpr int kPuffZ = 1;

float lowerFor(int i) { return i % 2 ? kOddLower : kEvenLower; }

// Same side of the river: both statuses have the same sign (on the bank or aboard).
bool sameSide(int a, int b) { return a * b > 0; }
// A status of +-2 is on a bank, +-1 aboard.
bool onBank(int status) { return std::abs(status) == 2; }
bool aboard(int status) { return std::abs(status) == 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: the five children and the boat, each knowing its side

BankPiece::Setup Item12::setupFor(int i) {
    float y = kStandY - lowerFor(i);
    return {kChildPicture, kFirstTag - 1 + i, {kRightBankStart + i * kSpacing, y}, {kLeftBankStart - i * kSpacing, y}};
}

Item12::~Item12() {
    if (m_fightFrames) m_fightFrames->release();
}

bool Item12::init(GameScr* game, int i) {
    if (i < 1 || i > kCount) {
        ferry::log("Item12: there is no child %d; the children are 1 to %d", i, kCount);
        return false;
    }
    if (!initPiece(game, setupFor(i))) return false;
    m_lower = lowerFor(i);

    const ferry::Size& size = getContentSize();
    m_ageLabel = ferry::Label::createWithTTF("", kAgeFont, kAgeFontSize);
    if (m_ageLabel) {
        m_ageLabel->setTextColor(ferry::Color4B(66, 66, 66, 255));
        m_ageLabel->enableOutline(ferry::Color4B(255, 255, 255, 200), 4);
        m_ageLabel->setPosition(size.width / 2, size.height * kAgeLabelHeight);
        addChild(m_ageLabel);
    }
    setValue(i + 5);

    if (ferry::Sprite* puff = ferry::Sprite::create()) {
        puff->setTag(kPuffTag);
        puff->setPosition(size.width / 2, size.height / 2 + kPuffRaise);
        addChild(puff, kPuffZ);
    }

    // Made now, so a fight needs no loading; a missing frame is logged and leaves the cloud empty.
    m_fightFrames = Common::getInstance()->createAnimation(kFightFrames, 1, 2, kFrameSeconds);
    if (m_fightFrames) m_fightFrames->retain();
    return true;
}

int Item12::getValue() { return m_value; }

void Item12::setValue(int age) {
    m_value = age;
    if (m_ageLabel) m_ageLabel->setString(std::to_string(age));
}

bool Item12::isWillWar(Item12* other) {
    return other && other->getTag() != getTag() && sameSide(getStatus(), other->getStatus()) &&
           std::abs(getValue() - other->getValue()) < 2;
}

Boat12* Boat12::create(ferry::Sprite* front) {
    Boat12* boat = new (std::nothrow) Boat12();
    if (boat && boat->init(front)) {
        boat->autorelease();
        return boat;
    }
    delete boat;
    return nullptr;
}

bool Boat12::init(ferry::Sprite* front) {
    if (!front) {
        ferry::log("Boat12: no front half given; the boat is not built");
        return false;
    }
    // A missing picture still gives an (empty) boat, so the level stays playable; the sprite logs it.
    if (!initWithFile(kBackPicture)) return false;
    m_boatBack = front;
    m_boatBack->retain();
    m_item1OnBoat = nullptr;
    m_item2OnBoat = nullptr;
    m_status = 1;

    m_mother = ferry::Sprite::create(kMotherPicture);
    if (m_mother) {
        const ferry::Size& size = getContentSize();
        m_mother->setPosition(ferry::Vec2(size.width / 2, size.height / 2) + kMotherOffset);
        addChild(m_mother);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool Game12::checkFocusForItem(Item* item) {
    if (!item || m_finished || !m_canGo || !m_readyToTouch) return false;
    // On the bank or aboard, the child must be on the boat's side.
    if (m_boat->getStatus() * item->getStatus() < 0) return false;
    if (m_boat->isFullWithout(item)) return false;
    m_readyToTouch = false;
    return true;
}

void Game12::processWhenJumpFinish(Item* item) {
    if (item && onBank(item->getStatus())) m_boat->leaveSeat(item);
    else if (item && aboard(item->getStatus())) m_boat->takeSeat(item);
    checkWin();
    m_readyToTouch = true;
}

void Game12::processWhenBoatGoBegan() {
    m_boat->arrive();
    // Judged on arrival, when the boat's side changes: those it left behind are now on the side without her, and
    // those it brought are with her.
    checkWin();
}

void Game12::processWhenBoatGoFinish() { m_canGo = true; }

void Game12::checkWin() {
    if (m_finished) return;
    bool allLanded = true;
    for (Item12* child : m_children) allLanded = allLanded && child->getStatus() == -2;
    if (allLanded) {
        runEffectWin();
        return;
    }
    // Only the first pair found fights: the first child in list order, with the first partner in list order.
    for (Item12* r : m_children) {
        if (sameSide(r->getStatus(), m_boat->getStatus())) continue;
        for (Item12* s : m_children) {
            if (!r->isWillWar(s)) continue;
            // The event log says who fought: the loss line alone does not tell the pairs apart.
            if (!m_isGuide) {
                ferry::EventLog::emit("attack",
                                      {{"tag", std::to_string(r->getTag())}, {"target", std::to_string(s->getTag())}});
            }
            disPlayGameOver();
            r->attack(s->getPosition());
            s->attack(r->getPosition());
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game12::init() {
    if (!GameScr::init()) return false;

    // The reader logs a missing or malformed layout; the river is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout))
        addChild(background, kBackgroundZ);

    ferry::Sprite* front = ferry::Sprite::create(kBoatFrontPicture);
    m_boat = Boat12::create(front);
    if (!m_boat) return false;
    m_boat->setPosition(kBoatRight);
    addChild(m_boat, kBoatZ);

    for (int i = 1; i <= Item12::kCount; ++i) {
        Item12* child = Item12::create(this, i);
        if (!child) {
            ferry::log("Game12: child %d could not be built; the level is not opened", i);
            return false;
        }
        m_children[size_t(i - 1)] = child;
        addChild(child, kChildZ);
    }

    front->setPosition(kBoatRight);
    addChild(front, kBoatFrontZ);

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

ferry::Vec2 Game12::getPostionBoat() {
    if (!m_boat) return ferry::Vec2();
    ferry::Vec2 seat1 = m_boat->getPosition() - ferry::Vec2(0, kSeatDrop);
    if (!m_boat->getItem1OnBoat()) return seat1;
    if (!m_boat->getItem2OnBoat()) return seat1 + ferry::Vec2(kSeat2Right, 0);
    return ferry::Vec2();
}

bool Game12::processBTGo() {
    if (!GameScr::processBTGo()) return false;
    // The mother always rows, so the boat crosses even with no child; the front half and the riders get copies.
    float slide = m_boat->getPositionX() > 640 ? -kRiverWidth : kRiverWidth;
    m_boat->runAction(ferry::MoveBy::create(kCrossSeconds, ferry::Vec2(slide, 0)));
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kCrossSeconds),
                                      ferry::CallFunc::create([this] { processWhenBoatGoBegan(); }),
                                      ferry::CallFunc::create([this] { processWhenBoatGoFinish(); })));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item12::attack(const ferry::Vec2&) {
    setTexture(kFightPicture);
    ferry::Node* puff = getChildByTag(kPuffTag);
    // The stored animation stays a template: the cloud plays a copy of it, so a second fight could play it too.
    if (puff && m_fightFrames) puff->runAction(ferry::RepeatForever::create(m_fightFrames->clone()));
}

void Game12::disPlayGameOver() {
    m_finished = true;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kLossDelay),
                                      ferry::CallFunc::create([this] { runEffectLoss(); })));
}

void Game12::runEffectLoss() {
    GameScr::runEffectLoss();
    // The children freeze where they are; the fight clouds are the children's own children and keep flickering.
    for (Item12* child : m_children) {
        child->stopAllActions();
        child->setOpacity(kEndOpacity);
    }
}

void Game12::runEffectWin() {
    m_finished = true;
    GameScr::runEffectWin();
    for (Item12* child : m_children) {
        child->stopAllActions();
        child->setOpacity(kEndOpacity);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: 7 and 9 over, back empty; 6 and 8 over, 7 back with 8; 8 over with 10; 9 back alone; 9 over
// with 7. Nobody left behind is ever a year apart from another.

void Game12::initActionGuideGame() {
    // Each crossing's taps before its Go, by list index (ages 6 to 10); a tapped child lands or boards in turn.
    // The last group has no Go: its second landing wins.
    static constexpr const char* kCrossings[] = {
        "13",    // 7 and 9 board; to the left
        "13",    // both land; the mother goes back alone
        "02",    // 6 and 8 board; to the left
        "01",    // 6 lands, 7 boards; 8 and 7 go back
        "14",    // 7 lands, 10 boards; 8 and 10 to the left
        "243",   // 8 and 10 land, 9 boards; back
        "1",     // 7 boards; 9 and 7 to the left
        "13",    // both land: everyone is on the left bank
    };
    constexpr size_t kCount = std::size(kCrossings);
    for (size_t crossing = 0; crossing < kCount; ++crossing) {
        for (const char* tap = kCrossings[crossing]; *tap; ++tap)
            createFuncGuideTouchItem(m_children[size_t(*tap - '0')]);
        if (crossing + 1 < kCount) createFuncGuideTouchGo(kGuideGoDelay);
    }
}
