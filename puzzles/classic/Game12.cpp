#include "puzzles/classic/Game12.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/text/Label.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kChildPicture = "gameLayer/child1.png";
constexpr const char* kFightPicture = "gameLayer/g12_childwar.png";
constexpr const char* kFightFrames = "gameLayer/takhi";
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

constexpr int kHelpZ = 10;
constexpr int kPuffZ = 1;

float lowerFor(int i) { return i % 2 ? kOddLower : kEvenLower; }

// Same side of the river: both statuses have the same sign (on the bank or aboard).
bool sameSide(int a, int b) { return a * b > 0; }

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

Boat12* Boat12::create(ferry::Sprite* front) { return createBoat<Boat12>(front); }

bool Boat12::init(ferry::Sprite* front) {
    if (!initBoat(front, kBackPicture, {0, kSeat2Right}, false)) return false;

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
            loseLater();
            r->attack(s->getPosition());
            s->attack(r->getPosition());
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game12::init() {
    if (!CrossingScr::init()) return false;

    if (!placeBoat(Boat12::create(ferry::Sprite::create(Boat2::kFrontPicture)))) return false;
    for (int i = 1; i <= Item12::kCount; ++i) {
        Item12* child = Item12::create(this, i);
        if (!addPiece(child)) return false;
        m_children[size_t(i - 1)] = child;
    }

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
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
