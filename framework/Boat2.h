// Boat2: the two-seat boat of the crossings whose passengers row (monks and tribesmen, the timed crossing, the
// mother and her children, the family, the couples, the men and their money). It is the Boat (framework/Boat.h)
// with two seats, which lie kSeatHalfGap left and right of its centre, and their names.
#pragma once

#include "framework/Boat.h"

class Boat2 : public Boat {
public:
    static constexpr const char* kFrontPicture = "gameLayer/thuyen2_2.png";
    static constexpr const char* kBackPicture = "gameLayer/thuyen2_1.png";   // the usual rear half
    static constexpr float kSeatHalfGap = 30;   // the seats lie this far left and right of the boat's centre

    static Boat2* create(ferry::Sprite* back);  // null when the back is missing
    using Boat::init;
    bool init(ferry::Sprite* back);

    virtual Item* getItem1OnBoat() { return getSeat(0); }
    virtual void setItem1OnBoat(Item* item) { m_seats[0] = item; }
    virtual Item* getItem2OnBoat() { return getSeat(1); }
    virtual void setItem2OnBoat(Item* item) { m_seats[1] = item; }

protected:
    Boat2() = default;
    friend class Boat;   // its createBoat builds this class
};
