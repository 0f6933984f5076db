// Ferry: a boat that stops at three places, the left bank (-1), the island (0) and the right bank (1), each at a
// point of the world it crosses. Its status is the stop it lies at (the right bank at the start); its seats,
// riders and copied actions are the Boat's (framework/Boat.h). A three-stop level (framework/ThreeStopScr.h)
// sails it from one stop's point to the next.
#pragma once

#include <initializer_list>

#include "framework/Boat.h"

class Ferry : public Boat {
public:
    static constexpr int kLeft = -1, kIsland = 0, kRight = 1;

    virtual ferry::Vec2 getPointRight() { return m_pointRight; }
    virtual void setPointRight(const ferry::Vec2& point) { m_pointRight = point; }
    virtual ferry::Vec2 getPointLeft() { return m_pointLeft; }
    virtual void setPointLeft(const ferry::Vec2& point) { m_pointLeft = point; }
    virtual ferry::Vec2 getPointMid() { return m_pointMid; }
    virtual void setPointMid(const ferry::Vec2& point) { m_pointMid = point; }

    ferry::Vec2 pointOf(int stop);                // the left point below 0, the island's at 0, the right above
    ferry::Vec2 getNextPoint() { return pointOf(m_status); }   // the point of the stop it lies at

    struct Stops {
        ferry::Vec2 left, mid, right;
    };

protected:
    Ferry() = default;
    // A Boat's init (its picture, the other half, the seats' x offsets) and the three stops' points.
    bool initFerry(ferry::Sprite* otherHalf, const char* picture, std::initializer_list<float> seatXs,
                   const Stops& stops);

    ferry::Vec2 m_pointRight, m_pointLeft, m_pointMid;
};
