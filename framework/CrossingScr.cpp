/*
 * Runs a boat level from tap to verdict. A tap passes checkFocusForItem, which closes the tap
 * gate; the landing comes back through processWhenJumpFinish, which seats or unseats the piece,
 * judges and opens the gate again. Go starts the boat's movement and, separately on this layer, a
 * timed sequence that changes the boat's side and then frees Go. Both gates refuse once m_finished
 * is set, so whatever ends the level must set it.
 */
#include "framework/CrossingScr.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/OrbitCamera.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/ui/LayoutReader.h"

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool CrossingScr::init() {
    if (!GameScr::init()) return false;
    // The reader logs a missing or malformed layout; the river is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(riverLayout()))
        m_river->addChild(background, kBackgroundZ);
    return true;
}

// The list keeps its own reference to the piece besides the river's, so the end of the level can
// reach the pieces through it.
bool CrossingScr::addPiece(Item* piece, int z) {
    if (!piece) {
        ferry::log("%s: a piece could not be built; the level is not opened", className());
        return false;
    }
    m_pieces.emplace_back(piece);
    m_river->addChild(piece, z);
    return true;
}

bool CrossingScr::placeBoat(Boat* boat, bool mirrored) {
    if (!boat) return false;
    m_boat = boat;
    ferry::Sprite* other = boat->getBoatBack();
    for (ferry::Sprite* half : {static_cast<ferry::Sprite*>(boat), other}) {
        half->setPosition(kBoatRight);
        if (mirrored) half->setFlippedX(true);
    }
    // The Boat object may be either half of the picture, so isInFront decides which sprite goes
    // under the pieces and which over them.
    m_river->addChild(boat->isInFront() ? other : boat, kBoatBackZ);
    m_river->addChild(boat->isInFront() ? boat : other, kBoatZ);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Taps and seats

bool CrossingScr::checkFocusForItem(Item* item) {
    if (!item || !m_boat || m_finished || !m_canGo || !m_readyToTouch) return false;
    // On the bank or aboard, the piece must be on the boat's side.
    if (m_boat->getStatus() * item->getStatus() < 0) return false;
    // Asked without the item itself, so a piece already aboard can still jump ashore from a full
    // boat.
    if (m_boat->isFullWithout(item)) return false;
    m_readyToTouch = false;
    return true;
}

ferry::Vec2 CrossingScr::getPostionBoat() { return m_boat ? m_boat->seatPoint(seatDrop()) : ferry::Vec2(); }

void CrossingScr::processWhenJumpFinish(Item* item) {
    // Status 1 or -1 means aboard and 2 or -2 ashore, the sign giving the side. With the boat at
    // 1, a piece at 2 may board (product 2) and one at -2 may not (product -2).
    int status = item ? item->getStatus() : 0;
    if (status == 1 || status == -1) {
        m_boat->takeSeat(item);
    } else if (status == 2 || status == -2) {
        // The hook runs while the piece still holds its seat.
        onPieceAshore(item);
        m_boat->leaveSeat(item);
    }
    // Judged after the seats are up to date and before the next tap is let in.
    checkWin();
    m_readyToTouch = true;
}

// ---------------------------------------------------------------------------------------------------------------
// The crossing

bool CrossingScr::canCross() { return !m_boat->isEmpty(); }
float CrossingScr::crossingSeconds() { return kCrossSeconds; }
int CrossingScr::nextPlace() { return m_boat->getStatus() == -1 ? 1 : -1; }
// From the right bank (1) to the left (-1) the result is -350; the way back gives 350.
float CrossingScr::tripAcross(int to) { return to < m_boat->getStatus() ? -kRiverWidth : kRiverWidth; }

ferry::Action* CrossingScr::boatTrip(float across, float seconds) {
    return ferry::MoveBy::create(seconds, ferry::Vec2(across, 0));
}

// The trip lasts kBoatTurnSeconds + slideSeconds, so a crossing of 2 seconds needs a slide of 1.5.
// The leftward turn goes from 0 to 180 degrees and the rightward one from -180 to -360, so each
// starts facing the way the other ended.
ferry::Action* CrossingScr::turnThenSlide(float across, float slideSeconds) {
    bool fromRight = across < 0;
    float angle = fromRight ? 0 : -180;
    float turn = fromRight ? 180 : -180;
    return ferry::Sequence::create(ferry::OrbitCamera::create(kBoatTurnSeconds, 1, 0, angle, turn, 0, 0),
                                   ferry::MoveBy::create(slideSeconds, ferry::Vec2(across, 0)));
}

bool CrossingScr::processBTGo() {
    // Nobody to row: the press is ignored and Go stays available.
    if (!m_boat || !canCross()) return false;
    // From here Go is locked, and the sequence below must reach processWhenBoatGoFinish to unlock
    // it.
    if (!GameScr::processBTGo()) return false;
    m_tripTo = nextPlace();
    float seconds = crossingSeconds();
    float change = sideChangeSeconds();
    float across = tripAcross(m_tripTo);
    // The other half and the riders get copies: the whole boat moves as one.
    m_boat->runAction(boatTrip(across, seconds));
    // With a 2-second trip and a change at 0.5, the side changes at 0.5 and Go is freed 1.5
    // seconds later. A change at or past the end shares one callback with the finish, which keeps
    // their order.
    if (change < seconds) {
        runAction(ferry::Sequence::create(ferry::DelayTime::create(change),
                                          ferry::CallFunc::create([this] { processWhenBoatGoBegan(); }),
                                          ferry::DelayTime::create(seconds - change),
                                          ferry::CallFunc::create([this] { processWhenBoatGoFinish(); })));
    } else {
        runAction(ferry::Sequence::create(ferry::DelayTime::create(seconds), ferry::CallFunc::create([this] {
                                              processWhenBoatGoBegan();
                                              processWhenBoatGoFinish();
                                          })));
    }
    return true;
}

void CrossingScr::processWhenBoatGoBegan() {
    // The sequence runs on this layer and not on the boat, so it still fires after stopBoat.
    if (m_finished) return;
    m_boat->arriveAt(m_tripTo);
    checkWin();
}

void CrossingScr::processWhenBoatGoFinish() { m_canGo = true; }

// ---------------------------------------------------------------------------------------------------------------
// The end

void CrossingScr::loseLater() {
    // Set before the delay, so taps and Go are refused while the attack plays.
    m_finished = true;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kLossDelay),
                                      ferry::CallFunc::create([this] { disPlayGameOver(); })));
}

void CrossingScr::logAttack(const Item* eater, const Item* target) {
    if (m_isGuide || !eater || !target) return;
    ferry::EventLog::emit("attack",
                          {{"tag", std::to_string(eater->getTag())}, {"target", std::to_string(target->getTag())}});
}

void CrossingScr::stopBoat() {
    // A boat that was crossing stays where it is, mid-river.
    if (m_boat) m_boat->stopZOAllAction();
}

void CrossingScr::freezeAndDim() {
    stopBoat();
    for (const ferry::RefPtr<Item>& piece : m_pieces) {
        piece->stopAllActions();
        piece->setOpacity(kEndOpacity);
    }
}

void CrossingScr::runEffectLoss() {
    m_finished = true;
    // Settled before the base shows its banner, with m_finished already set for an end that did
    // not come through loseLater.
    settleAtEnd();
    GameScr::runEffectLoss();
}

void CrossingScr::runEffectWin() {
    m_finished = true;
    settleAtEnd();
    GameScr::runEffectWin();
}
