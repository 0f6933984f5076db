#include "puzzles/classic/Game2.h"

#include <string>
#include <vector>

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/base/EventLog.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kMonkPicture = "gameLayer/nhasu.png";
constexpr const char* kTribesmanPicture = "gameLayer/thodan0.png";
constexpr const char* kHelpPicture = "gameLayer/help_2.png";
constexpr ferry::Vec2 kHelpAt{640, 475};

constexpr int kHelpZ = 2;

// Six figures 46 to 51 wide share a bank: on the right between the boat's bow (x 978) and the screen's edge,
// 49 apart; on the left, with the whole bank to the boat's stern (x 333), 52 apart. Feet on the grass at 216.
constexpr float kPieceY = 275;
constexpr float kRightGap = 49, kLeftGap = 52;
constexpr float kMonkRightX = 1008, kMonkLeftX = 300;
constexpr float kTribesmanRightX = kMonkRightX + 3 * kRightGap, kTribesmanLeftX = kMonkLeftX - 3 * kLeftGap;

constexpr float kDanceFrameSeconds = 0.2f;
constexpr float kLeapSeconds = 1;
constexpr float kLeapHeight = 150;
constexpr float kPuffDelay = 0.3f;
constexpr float kPuffFrameSeconds = 0.12f;
constexpr float kVanishSeconds = 0.2f;

// Right counts status above 0, left everything else: a rider has its side's sign, the boat's side.
bool onSide(int status, int side) { return side > 0 ? status > 0 : status <= 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: six pieces and the boat, each knowing its side

BankPiece::Setup Cannibals::setupFor(int n) {
    return {kMonkPicture, kFirstTag + n, {kMonkRightX + kRightGap * float(n), kPieceY},
            {kMonkLeftX - kLeftGap * float(n), kPieceY}};
}

BankPiece::Setup Missionaries::setupFor(int n) {
    return {kTribesmanPicture, kFirstTag + n, {kTribesmanRightX + kRightGap * float(n), kPieceY},
            {kTribesmanLeftX - kLeftGap * float(n), kPieceY}};
}

bool Game2::isMonk(const Item* piece) {
    return piece && piece->getTag() >= Cannibals::kFirstTag && piece->getTag() <= Cannibals::kLastTag;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

void Game2::checkWin() {
    if (m_finished) return;
    int monks[2] = {0, 0}, tribesmen[2] = {0, 0};   // [0] the right side, [1] the left
    for (const ferry::RefPtr<Item>& piece : m_pieces) {
        int at = onSide(piece->getStatus(), 1) ? 0 : 1;
        (isMonk(piece.get()) ? monks : tribesmen)[at]++;
    }
    if (monks[0] + tribesmen[0] == 0) {
        // The last riders need not land: reaching the left bank is enough.
        runEffectWin();
    } else if (monks[0] > 0 && monks[0] < tribesmen[0]) {
        attackMonks(1);
    } else if (monks[1] > 0 && monks[1] < tribesmen[1]) {
        attackMonks(-1);
    }
}

void Game2::attackMonks(int side) {
    std::vector<Item*> victims;
    for (const ferry::RefPtr<Item>& piece : m_pieces) {
        if (!isMonk(piece.get()) || !onSide(piece->getStatus(), side)) continue;
        piece->destroy();
        victims.push_back(piece.get());
    }
    size_t next = 0;
    for (const ferry::RefPtr<Item>& piece : m_pieces) {
        if (next == victims.size()) break;
        if (isMonk(piece.get()) || !onSide(piece->getStatus(), side)) continue;
        Item* victim = victims[next++];
        // The event log says who attacked whom: the loss line alone does not tell the bank or the pairs.
        if (!m_isGuide) {
            ferry::EventLog::emit("attack", {{"tag", std::to_string(piece->getTag())},
                                             {"target", std::to_string(victim->getTag())}});
        }
        piece->attack(victim->getPosition());
    }
    loseLater();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game2::init() {
    if (!CrossingScr::init()) return false;

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();

    if (!placeBoat(Boat2::create(ferry::Sprite::create(Boat2::kBackPicture)))) return false;
    for (int n = 0; n < 3; ++n)
        if (!addPiece(Cannibals::create(this, n))) return false;
    for (int n = 0; n < 3; ++n)
        if (!addPiece(Missionaries::create(this, n))) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Missionaries::attack(const ferry::Vec2& target) {
    stopAllActions();
    runAction(ferry::RepeatForever::create(
        Common::getInstance()->createAnimation("gameLayer/thodan", 0, 3, kDanceFrameSeconds)));
    runAction(ferry::JumpTo::create(kLeapSeconds, target, kLeapHeight, 1));
}

void Cannibals::destroy() {
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kPuffDelay),
                                      Common::getInstance()->createAnimation("gameLayer/buzz", 1, 5, kPuffFrameSeconds),
                                      ferry::ScaleBy::create(kVanishSeconds, 0)));
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: two tribesmen over and ferrying back and forth until the three stand left, then two monks with
// the boat coming back for a tribesman, and so on: pieces by list position, 0 to 2 the monks, 3 to 5 the
// tribesmen.

void Game2::initActionGuideGame() {
    constexpr float kGo = 2.5f;   // longer than the 2 s crossing
    constexpr int kSteps[] = {5, 4, -1, 5, -1, 3, -1, 4, -1, 3, 2, 1, -1, 2, 5, -1, 5, 0, -1, 0, 1, 4, -1,
                              3, -1, 3, -1, 5, -1};   // -1 is Go
    for (int step : kSteps) {
        if (step < 0) createFuncGuideTouchGo(kGo);
        else createFuncGuideTouchItem(m_pieces[size_t(step)].get());
    }
}
