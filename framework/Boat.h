// Boat: the base one-seat boat. It is the front half of the boat (drawn above the passenger); the rear half is a
// separate sprite below the pieces. Every action given to the boat is copied to the rear half and to the
// passenger, so one call moves, turns or flips the whole boat with its load.
#pragma once

#include "engine/scene/Sprite.h"

class Item;

class Boat : public ferry::Sprite {
public:
    static constexpr const char* kFrontPicture = "gameLayer/thuyen1_2.png";

    static Boat* create(ferry::Sprite* back);   // null when the back is missing
    ~Boat() override;
    using ferry::Sprite::init;
    bool init(ferry::Sprite* back);

    virtual Item* getItemOnBoat();
    virtual void setItemOnBoat(Item* item);
    virtual int getStatus();                    // 1 at the right bank, -1 at the left
    virtual void setStatus(int status);
    // Runs the action here and a clone of it on the rear half and on the passenger; returns the action.
    ferry::Action* runAction(ferry::Action* action) override;
    void stopZOAllAction();                     // stops the boat, the rear half and the passenger
    ferry::Sprite* getBoatBack() const { return m_boatBack; }

protected:
    Boat() = default;

    ferry::Sprite* m_boatBack = nullptr;        // retained; the puzzle places it in the scene
    Item* m_itemOnBoat = nullptr;
    int m_status = 1;
};
