#include "puzzles/crossings/Game7.h"

#include <string>

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kLedgePicture = "gameLayer/choicanh.png";
constexpr const char* kHelpPicture = "gameLayer/help_7.png";
constexpr ferry::Vec2 kHelpAt{640, 370};
constexpr float kMirrorX = 640;   // the left bank is the right one mirrored about the middle of the screen

constexpr int kLedgeZ = 2;
constexpr int kHelpZ = 12;
constexpr int kCloudZ = 1;

constexpr const char* kCloudFrames = "gameLayer/takhi";
constexpr float kCloudFrameSeconds = 0.4f;
constexpr const char* kPuffFrames = "gameLayer/buzz";
constexpr float kPuffDelay = 0.3f;
constexpr float kPuffFrameSeconds = 0.1f;
constexpr float kVanishSeconds = 0.1f;

// The people in list order: the front row on the grass (the policeman, the thief, the first mother and her two
// children) and, on the raised ledge behind it, the second mother and her children.
struct Person {
    const char* picture;
    ferry::Vec2 right;
    bool rows;
};
constexpr Person kPeople[Item7::kCount] = {
    {"gameLayer/police.png", {1000, 330}, true},
    {"gameLayer/thief.png", {1060, 320}, true},
    {"gameLayer/woman1.png", {1120, 322}, true},
    {"gameLayer/woman2.png", {1120, 550}, true},
    {"gameLayer/child1.png", {1170, 282}, false},
    {"gameLayer/child1.png", {1220, 282}, false},
    {"gameLayer/child2.png", {1170, 510}, false},
    {"gameLayer/child2.png", {1220, 510}, false},
};

// The mothers' rules, in the order they are judged: a child apart from its own mother, with the other one.
struct FamilyRule {
    int mother, child, other;
};
constexpr FamilyRule kFamilyRules[] = {
    {Game7::kMother1, Game7::kChild1a, Game7::kMother2},
    {Game7::kMother1, Game7::kChild1b, Game7::kMother2},
    {Game7::kMother2, Game7::kChild2a, Game7::kMother1},
    {Game7::kMother2, Game7::kChild2b, Game7::kMother1},
};

// A rider counts for the bank the boat lies at: its status has that side's sign, like a person on the bank.
bool sameSide(int a, int b) { return a * b > 0; }
bool apart(int a, int b) { return a * b < 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: the eight people and the boat, each knowing its side

BankPiece::Setup Item7::setupFor(int index) {
    const Person& p = kPeople[index];
    return {p.picture, kFirstTag + index, p.right, {2 * kMirrorX - p.right.x, p.right.y}};
}

bool Item7::init(GameScr* game, int index) {
    if (index < 0 || index >= kCount) {
        ferry::log("Item7: there is no person %d; the people are 0 to %d", index, kCount - 1);
        return false;
    }
    if (!initPiece(game, setupFor(index))) return false;
    m_cango = kPeople[index].rows;
    return true;
}

bool Item7::getCango() { return m_cango; }
void Item7::setCango(bool cango) { m_cango = cango; }

Item7* Game7::findItem(int tag) const {
    for (Item7* person : m_people)
        if (person && person->getTag() == tag) return person;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

Game7::Verdict Game7::judge(const std::array<int, Item7::kCount>& sides) {
    Verdict verdict;
    const int thief = sides[kThief];
    if (apart(thief, sides[kPolice])) {
        for (int i = 0; i < Item7::kCount; ++i)
            if (i != kThief && sameSide(sides[size_t(i)], thief)) verdict.victims.push_back(i);
        if (!verdict.victims.empty()) {
            verdict.rule = 1;
            verdict.attacker = kThief;
            return verdict;
        }
    }
    int rule = 2;
    for (const FamilyRule& r : kFamilyRules) {
        const int child = sides[size_t(r.child)];
        if (apart(sides[size_t(r.mother)], child) && sameSide(sides[size_t(r.other)], child)) {
            verdict.rule = rule;
            verdict.attacker = r.other;
            verdict.victims = {r.child};
            return verdict;
        }
        ++rule;
    }
    bool allLeft = true;
    for (int side : sides) allLeft = allLeft && side < 0;
    if (allLeft) verdict.rule = kWinRule;
    return verdict;
}

void Game7::checkWin() {
    // A finished level is judged no more: not by a late jump, nor by a boat arriving after a loss.
    if (m_finished) return;
    std::array<int, Item7::kCount> sides{};
    for (size_t i = 0; i < m_people.size(); ++i) sides[i] = m_people[i]->getStatus();
    const Verdict verdict = judge(sides);
    if (verdict.rule == kWinRule) {
        runEffectWin();
        return;
    }
    if (verdict.rule == 0) return;

    // Over from now on: the attack plays for a second, then the loss shows, and nothing moves meanwhile.
    loseLater();
    Item7* attacker = m_people[size_t(verdict.attacker)];
    Item7* first = m_people[size_t(verdict.victims.front())];
    // One line for the attack: the attacker and the first of those he turns on (the thief may turn on several).
    if (!m_isGuide) {
        ferry::EventLog::emit("attack", {{"tag", std::to_string(attacker->getTag())},
                                         {"target", std::to_string(first->getTag())}});
    }
    attacker->attack(first->getPosition());
    for (int victim : verdict.victims) m_people[size_t(victim)]->destroy();
}

bool Game7::canCross() {
    for (Item* rider : m_boat->riders()) {
        auto* person = dynamic_cast<Item7*>(rider);
        if (person && person->getCango()) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game7::init() {
    if (!CrossingScr::init()) return false;

    // The raised ledge on each bank, for the second mother and her children; the left one faces the river too.
    for (bool left : {false, true}) {
        ferry::Sprite* ledge = ferry::Sprite::create(kLedgePicture);
        if (!ledge) continue;   // logged by the sprite; the back row then stands in the air, but the level plays
        ledge->setAnchorPoint(ferry::Vec2(0.5f, 0));
        ledge->setPosition(left ? ferry::Vec2(2 * kMirrorX - kLedgeRight.x, kLedgeRight.y) : kLedgeRight);
        ledge->setFlippedX(left);
        addChild(ledge, kLedgeZ);
    }

    if (!placeBoat(Boat2::create(ferry::Sprite::create(Boat2::kBackPicture)))) return false;
    for (int i = 0; i < Item7::kCount; ++i) {
        Item7* person = Item7::create(this, i);
        if (!addPiece(person)) return false;
        m_people[size_t(i)] = person;
    }

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item7::attack(const ferry::Vec2&) {
    stopAllActions();
    ferry::Sprite* cloud = ferry::Sprite::create();
    if (!cloud) return;
    const ferry::Size& size = getContentSize();
    cloud->setTag(kCloudTag);
    cloud->setPosition(size.width / 2, size.height / 2);
    addChild(cloud, kCloudZ);
    // A missing frame is logged and leaves the cloud empty.
    if (ferry::Animate* frames = Common::getInstance()->createAnimation(kCloudFrames, 1, 2, kCloudFrameSeconds))
        cloud->runAction(ferry::RepeatForever::create(frames));
}

void Item7::destroy() {
    ferry::Animate* puff = Common::getInstance()->createAnimation(kPuffFrames, 1, 5, kPuffFrameSeconds);
    ferry::Action* wait = ferry::DelayTime::create(kPuffDelay);
    ferry::Action* vanish = ferry::ScaleBy::create(kVanishSeconds, 0);
    runAction(puff ? ferry::Sequence::create(wait, puff, vanish) : ferry::Sequence::create(wait, vanish));
}

void Game7::runEffectWin() {
    // A loss already decided stays a loss: no score, no unlock, no coin.
    if (m_finished) return;
    CrossingScr::runEffectWin();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the policeman takes the thief over and comes back for the first child, then swaps it for the
// thief; the first mother takes her other child, and the mothers cross and recross until the policeman and the
// thief can go over together; then the mothers again, the second child of the second mother, and the policeman
// brings the thief back to fetch her last child, and finally returns for the thief. Seventeen crossings.

void Game7::initActionGuideGame() {
    for (const char* crossing : kAnswerCrossings) {
        for (const char* tap = crossing; *tap; ++tap) createFuncGuideTouchItem(m_people[size_t(*tap - '0')]);
        createFuncGuideTouchGo(kGuideGoDelay);
    }
}
