/*
 * Moves a piece between its own place at a stop and the ferry's seat. A tap flips the on-board
 * flag as the jump starts and leaves the status alone; the landing is reported once the jump's
 * time is over, and the level then reads the flag to learn which way the piece went.
 */
#include "framework/StopPiece.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "framework/GameScr.h"
#include "services/Sound.h"

ferry::Vec2 StopPiece::placeAt(int stop) {
    if (stop < 0) return getPosLeftOnLand();
    if (stop > 0) return getPosRightOnLand();
    return getPosMidOnLand();
}

void StopPiece::setStartPos(int stop) {
    setStatus(stop < 0 ? -1 : stop > 0 ? 1 : 0);
    setIsOnBoat(false);
    setPosition(placeAt(stop));
}

void StopPiece::moveToZOrder(int z) {
    if (getParent()) getParent()->reorderChild(this, z);
    else setLocalZOrder(z);
}

void StopPiece::processJumping() {
    if (!m_game || !m_game->checkFocusForItem(this)) return;
    Sound::getInstance()->startSound(Sound::kJump);

    // Aboard, the piece goes back to its place at the ferry's stop; ashore, into the free seat. Its stop stays.
    ferry::Vec2 to;
    // Asked before the flag flips below, so a piece still ashore counts as boarding.
    float turn = jumpTurn(m_status, !m_isOnBoat);
    if (m_isOnBoat) {
        to = placeAt(m_status);
        m_isOnBoat = false;
        moveToZOrder(kLandZ);
    } else {
        to = m_game->getPostionBoat();
        m_isOnBoat = true;
        moveToZOrder(kAboardZ);
    }
    runAction(ferry::JumpTo::create(kJumpSeconds, to, kJumpHeight, 1));
    if (turn != 0) runAction(ferry::RotateBy::create(kJumpSeconds, turn));
    ferry::EventLog::emit("jump", {{"tag", std::to_string(getTag())}, {"status", std::to_string(m_status)}});

    GameScr* game = m_game;
    // The wait equals the jump's length. The gate that checkFocusForItem closed opens again only
    // through this report, so every accepted tap must reach it.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kJumpSeconds),
                                      ferry::CallFunc::create([this, game] { game->processWhenJumpFinish(this); })));
}
