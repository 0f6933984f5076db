/*
 * Adds three stop points to a boat and picks one by the sign of a stop number. The points are
 * stored after the base build succeeds.
 */
#include "framework/Ferry.h"

bool Ferry::initFerry(ferry::Sprite* otherHalf, const char* picture, std::initializer_list<float> seatXs,
                      const Stops& stops) {
    if (!initBoat(otherHalf, picture, seatXs)) return false;
    m_pointLeft = stops.left;
    m_pointMid = stops.mid;
    m_pointRight = stops.right;
    return true;
}

ferry::Vec2 Ferry::pointOf(int stop) {
    if (stop < kIsland) return getPointLeft();
    if (stop > kIsland) return getPointRight();
    return getPointMid();
}
