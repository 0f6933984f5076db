// Boat2: the two-seat boat of the crossings whose passengers row (monks and tribesmen, the timed crossing, the
// mother and her children, the family, the couples, the men and their money). Like the one-seat Boat it is the front half of the boat, drawn
// above its passengers, with the rear half a separate sprite below them; every action given to the boat is
// copied to the rear half and to each passenger, so one call moves the boat with its load.
//
// It also keeps the seating rules these levels share: a boarding piece takes seat 1 if it is free, else seat 2;
// a landing piece frees the seat that holds its tag; a piece may move unless both seats hold other pieces.
#pragma once

#include "engine/scene/Sprite.h"

class Item;

class Boat2 : public ferry::Sprite {
public:
    static constexpr const char* kFrontPicture = "gameLayer/thuyen2_2.png";
    static constexpr float kSeatHalfGap = 30;   // the seats lie this far left and right of the boat's centre

    static Boat2* create(ferry::Sprite* back);  // null when the back is missing
    ~Boat2() override;
    using ferry::Sprite::init;
    bool init(ferry::Sprite* back);

    virtual Item* getItem1OnBoat();
    virtual void setItem1OnBoat(Item* item);
    virtual Item* getItem2OnBoat();
    virtual void setItem2OnBoat(Item* item);
    virtual int getStatus();                    // 1 at the right bank, -1 at the left
    virtual void setStatus(int status);
    // Runs the action here and a clone of it on the rear half and on each passenger; returns the action.
    ferry::Action* runAction(ferry::Action* action) override;
    void stopZOAllAction();                     // stops the boat, the rear half and both passengers
    ferry::Sprite* getBoatBack() const { return m_boatBack; }

    // The boarding target of piece jumps: the first free seat, `drop` below the boat's centre; (0, 0) when the
    // boat is full.
    ferry::Vec2 seatPoint(float drop) const;
    bool isEmpty() const { return !m_item1OnBoat && !m_item2OnBoat; }
    bool isFullWithout(const Item* item) const; // both seats hold pieces whose tags differ from the item's
    void takeSeat(Item* item);                  // seat 1 if free, else seat 2, else nothing
    void leaveSeat(const Item* item);           // frees the first seat holding the item's tag
    // The boat has reached the far bank: it and each passenger take the new side (1 or -1), which is returned.
    int arrive();

protected:
    Boat2() = default;

    ferry::Sprite* m_boatBack = nullptr;        // retained; the puzzle places it in the scene
    Item* m_item1OnBoat = nullptr;
    Item* m_item2OnBoat = nullptr;
    int m_status = 1;
};
