// StopPiece: a piece of a three-stop crossing (framework/ThreeStopScr.h). Its status is the stop it is at, -1 the
// left bank, 0 the island, 1 the right bank, aboard or not: a seated piece has the ferry's stop and, besides,
// its on-board flag. It has a place of its own at each stop, where its feet stand (the anchor is the middle of
// its bottom edge), and is drawn below the ferry's back half on land and above it aboard.
//
// A tap that the level's gate accepts jumps it from its place at the ferry's stop into the free seat, or from
// its seat back to its place there, turning on the way if its kind somersaults (jumpTurn); the landing is
// reported to the level 0.5 s later, as every Item's is.
#pragma once

#include "framework/Item.h"

class StopPiece : public Item {
public:
    static constexpr float kJumpHeight = 150;
    static constexpr int kLandZ = 3;      // below the ferry's back half
    static constexpr int kAboardZ = 4;    // above it (and below its front half)

    void processJumping() override;
    virtual ferry::Vec2 getPosMidOnLand() { return m_posMidOnLand; }
    virtual void setPosMidOnLand(const ferry::Vec2& position) { m_posMidOnLand = position; }
    virtual bool getIsOnBoat() { return m_isOnBoat; }
    virtual void setIsOnBoat(bool onBoat) { m_isOnBoat = onBoat; }

    ferry::Vec2 placeAt(int stop);        // its own place at that stop
    // The piece stands at its place at `stop` (ashore), with that status.
    void setStartPos(int stop);
    void moveToZOrder(int z);             // its drawing order within its parent

protected:
    StopPiece() = default;
    // The turn over the jump (degrees, positive clockwise) from or to its place at `stop`: none by default.
    virtual float jumpTurn(int /*stop*/, bool /*boarding*/) { return 0; }

    ferry::Vec2 m_posMidOnLand;
    bool m_isOnBoat = false;
};
