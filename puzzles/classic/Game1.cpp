#include "puzzles/classic/Game1.h"

#include <algorithm>
#include <string>

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/action/OrbitCamera.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/ui/LayoutReader.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kBoatBackPicture = "gameLayer/thuyen1_1.png";
constexpr const char* kHelpPicture = "gameLayer/help_1.png";
constexpr ferry::Vec2 kHelpAt{640, 500};

constexpr int kBackgroundZ = 0;
constexpr int kHelpZ = 2;
constexpr int kBoatBackZ = 3;
constexpr int kPieceZ = 4;
constexpr int kBoatZ = 5;
constexpr int kEatenZ = 0;     // under the other pieces, above the background that came first

constexpr float kFrameSeconds = 0.2f;   // the attack animations
constexpr float kAttackSeconds = 1.0f;
constexpr float kShrinkDelay = 0.3f;
constexpr float kShrinkSeconds = 0.7f;

// Same side of the river: both statuses have the same sign (on the bank or aboard).
bool sameSide(int a, int b) { return a * b > 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool Game1::checkFocusForItem(Item* item) {
    if (!item || m_finished || !m_canGo || !m_readyToTouch) return false;
    // On the bank or aboard, the piece must be on the boat's side.
    if (m_boat->getStatus() * item->getStatus() < 0) return false;
    Item* aboard = m_boat->getItemOnBoat();
    if (aboard && aboard->getTag() != item->getTag()) return false;
    m_readyToTouch = false;
    return true;
}

void Game1::processWhenJumpFinish(Item* item) {
    Item* aboard = m_boat->getItemOnBoat();
    if (!aboard) m_boat->setItemOnBoat(item);
    else if (item && aboard->getTag() == item->getTag()) m_boat->setItemOnBoat(nullptr);
    checkWin();
    m_readyToTouch = true;
}

void Game1::processWhenBoatGoBegan() {
    int side = m_boat->getStatus() == -1 ? 1 : -1;
    m_boat->setStatus(side);
    if (Item* aboard = m_boat->getItemOnBoat()) aboard->setStatus(side);
    // Judged as the boat pulls away: whoever stays behind is alone from this moment.
    checkWin();
}

void Game1::processWhenBoatGoFinish() { m_canGo = true; }

void Game1::checkWin() {
    if (m_finished) return;
    int wolf = m_wolf->getStatus(), sheep = m_sheep->getStatus(), cabbage = m_cabbage->getStatus();
    int boat = m_boat->getStatus();
    if (wolf == -2 && sheep == -2 && cabbage == -2) {
        runEffectWin();
        m_finished = true;
    } else if (sameSide(wolf, sheep) && !sameSide(wolf, boat)) {
        // Checked first: with all three left behind, only the wolf attacks.
        eat(m_wolf, m_sheep);
    } else if (sameSide(cabbage, sheep) && !sameSide(sheep, boat)) {
        eat(m_sheep, m_cabbage);
    }
}

void Game1::eat(Item* eater, Item* eaten) {
    // The event log says who ate whom: the loss line alone does not tell the two losses apart.
    if (!m_isGuide) {
        ferry::EventLog::emit("attack",
                              {{"tag", std::to_string(eater->getTag())}, {"target", std::to_string(eaten->getTag())}});
    }
    eater->attack(eaten->getPosition());
    eaten->destroy();
    reorderChild(eaten, kEatenZ);
    m_finished = true;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kLossDelay),
                                      ferry::CallFunc::create([this] { disPlayGameOver(); })));
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game1::init() {
    if (!GameScr::init()) return false;

    // The reader logs a missing or malformed layout; the river is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout))
        addChild(background, kBackgroundZ);

    m_wolf = Wolf::create(this);
    m_sheep = Sheep::create(this);
    m_cabbage = Cabbage::create(this);
    if (!m_wolf || !m_sheep || !m_cabbage) {
        ferry::log("Game1: a piece could not be built; the level is not opened");
        return false;
    }
    addChild(m_wolf, kPieceZ);
    addChild(m_sheep, kPieceZ);
    addChild(m_cabbage, kPieceZ);

    // Mirrored, the docked boat faces the bank it is moored at; Go turns it round to face the far bank first.
    ferry::Sprite* back = ferry::Sprite::create(kBoatBackPicture);
    back->setPosition(kBoatRight);
    back->setFlippedX(true);
    addChild(back, kBoatBackZ);
    m_boat = Boat::create(back);
    if (!m_boat) return false;
    m_boat->setPosition(kBoatRight);
    m_boat->setFlippedX(true);
    addChild(m_boat, kBoatZ);

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);

    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

ferry::Vec2 Game1::getPostionBoat() {
    if (!m_boat) return ferry::Vec2();
    return m_boat->getPosition() - ferry::Vec2(0, kSeatDrop);
}

bool Game1::processBTGo() {
    if (!GameScr::processBTGo()) return false;
    // The boat turns to face the far bank, then slides across; the rear half and the passenger get copies.
    bool fromRight = m_boat->getPositionX() > 640;
    float angle = fromRight ? 0 : -180;
    float turn = fromRight ? 180 : -180;
    float slide = fromRight ? -kRiverWidth : kRiverWidth;
    m_boat->runAction(ferry::Sequence::create(ferry::OrbitCamera::create(kTurnSeconds, 1, 0, angle, turn, 0, 0),
                                              ferry::MoveBy::create(kSlideSeconds, ferry::Vec2(slide, 0))));
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kTurnSeconds),
                                      ferry::CallFunc::create([this] { processWhenBoatGoBegan(); }),
                                      ferry::DelayTime::create(kSlideSeconds),
                                      ferry::CallFunc::create([this] { processWhenBoatGoFinish(); })));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Game1Piece::runAttack(const char* framePrefix, int firstFrame, int lastFrame, const ferry::Vec2& target) {
    ferry::Animate* frames = Common::getInstance()->createAnimation(framePrefix, firstFrame, lastFrame, kFrameSeconds);
    if (frames) runAction(ferry::RepeatForever::create(frames));
    runAction(ferry::MoveTo::create(kAttackSeconds, target));
}

void Game1Piece::runShrinkAway() {
    runAction(
        ferry::Sequence::create(ferry::DelayTime::create(kShrinkDelay), ferry::ScaleBy::create(kShrinkSeconds, 0)));
}

void Wolf::attack(const ferry::Vec2& target) { runAttack("gameLayer/soi", 1, 2, target); }
void Sheep::attack(const ferry::Vec2& target) { runAttack("gameLayer/cuu", 0, 1, target); }
void Sheep::destroy() { runShrinkAway(); }
void Cabbage::destroy() { runShrinkAway(); }

void Game1::disPlayGameOver() { runEffectLoss(); }

void Game1::runEffectLoss() {
    GameScr::runEffectLoss();
    // Everything freezes where it is: a boat that was crossing stays mid-river.
    m_boat->stopZOAllAction();
    for (Item* piece : {static_cast<Item*>(m_wolf), static_cast<Item*>(m_sheep), static_cast<Item*>(m_cabbage)}) {
        piece->stopAllActions();
        piece->setOpacity(kEndOpacity);
    }
}

void Game1::runEffectWin() {
    GameScr::runEffectWin();
    for (Item* piece : {static_cast<Item*>(m_wolf), static_cast<Item*>(m_sheep), static_cast<Item*>(m_cabbage)})
        piece->setOpacity(kEndOpacity);
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the sheep over, back empty, the wolf over and the sheep back, the cabbage over, back empty,
// the sheep over.

void Game1::initActionGuideGame() {
    constexpr float kGo = 3;   // longer than the 2.5 s crossing
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_wolf);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_wolf);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchItem(m_cabbage);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_cabbage);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_sheep);
    createFuncGuideTouchGo(kGo);
    createFuncGuideTouchItem(m_sheep);
}
