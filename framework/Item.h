// Item: the base of every tappable piece of a crossing puzzle. A piece knows its side (its status), its two
// bank places and the puzzle that owns it. A tap inside it asks the puzzle for permission and, when granted,
// jumps the piece between its bank place and the boat seat in 0.5 s and reports the landing to the puzzle. The
// rules live in the puzzle; a piece only moves and reports.
//
// Status: the sign is the side (negative left, positive right), 2 on the bank, 1 aboard; 0 never moves; 3, -3,
// 4, 5 and 6 are special jumps some puzzles use (see Item.cpp for the whole table).
#pragma once

#include <vector>

#include "engine/scene/Sprite.h"

class GameScr;

namespace ferry {
class Event;
class EventListenerTouchAllAtOnce;
class Touch;
}  // namespace ferry

class Item : public ferry::Sprite {
public:
    static constexpr float kJumpSeconds = 0.5f;

    ~Item() override;

    virtual void attack(const ferry::Vec2& target) = 0;   // the attack animation toward a point (a loss)
    virtual void destroy() = 0;                           // the vanishing animation
    virtual void processJumping();                        // the tap movement; the replay calls it too
    virtual ferry::Rect boundingBox();                    // content rectangle in the parent's space
    virtual int getStatus();
    virtual void setStatus(int status);
    virtual ferry::Vec2 getPosLeftOnLand();
    virtual void setPosLeftOnLand(const ferry::Vec2& position);
    virtual ferry::Vec2 getPosRightOnLand();
    virtual void setPosRightOnLand(const ferry::Vec2& position);

    // Registers the all-at-once listener that sees every touch (a piece never consumes one).
    void setTouchEnnable();
    void onTouchesBegan(const std::vector<ferry::Touch*>& touches, ferry::Event* event);
    GameScr* getGame() const { return m_game; }

protected:
    Item() = default;

    GameScr* m_game = nullptr;          // none: the piece never reacts
    int m_status = 0;
    ferry::Vec2 m_posLeftOnLand;
    ferry::Vec2 m_posRightOnLand;

private:
    ferry::EventListenerTouchAllAtOnce* m_touchListener = nullptr;  // retained once registered
};
