/*
 * Carries up to two pieces in two separate seat fields, the first left of the boat's centre and
 * the second right of it. Boarding fills the left seat first, and seatPoint follows the same
 * order, so it must be read before takeSeat. Actions and stops reach the rear half and both riders
 * along with the boat, and arrive switches the bank for all of them. The riders are not retained.
 */
#include "framework/Boat2.h"

#include <initializer_list>
#include <new>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "framework/Item.h"

namespace {

// An empty seat matches nothing, and neither does a null item, so both can be passed in unchecked.
bool holds(const Item* seat, const Item* item) { return seat && item && seat->getTag() == item->getTag(); }

}  // namespace

Boat2* Boat2::create(ferry::Sprite* back) {
    Boat2* boat = new (std::nothrow) Boat2();
    if (boat && boat->init(back)) {
        boat->autorelease();
        return boat;
    }
    // Reached after a failed init or a failed allocation; deleting null does nothing.
    delete boat;
    return nullptr;
}

Boat2::~Boat2() {
    if (m_boatBack) m_boatBack->release();
}

bool Boat2::init(ferry::Sprite* back) {
    if (!back) {
        ferry::log("Boat2: no rear half given; the boat is not built");
        return false;
    }
    // A missing picture still gives an (empty) boat, so the level stays playable; the sprite logs it.
    if (!initWithFile(kFrontPicture)) return false;
    // Set only after the picture step, so the destructor of a boat that failed before this finds
    // null and releases nothing.
    m_boatBack = back;
    m_boatBack->retain();
    m_item1OnBoat = nullptr;
    m_item2OnBoat = nullptr;
    m_status = 1;
    return true;
}

Item* Boat2::getItem1OnBoat() { return m_item1OnBoat; }
void Boat2::setItem1OnBoat(Item* item) { m_item1OnBoat = item; }
Item* Boat2::getItem2OnBoat() { return m_item2OnBoat; }
void Boat2::setItem2OnBoat(Item* item) { m_item2OnBoat = item; }
int Boat2::getStatus() { return m_status; }
void Boat2::setStatus(int status) { m_status = status; }

ferry::Action* Boat2::runAction(ferry::Action* action) {
    if (!action) return nullptr;
    Sprite::runAction(action);
    // Each target needs its own clone, as one action object cannot drive several nodes.
    if (m_boatBack) m_boatBack->runAction(action->clone());
    if (m_item1OnBoat) m_item1OnBoat->runAction(action->clone());
    if (m_item2OnBoat) m_item2OnBoat->runAction(action->clone());
    return action;
}

void Boat2::stopZOAllAction() {
    stopAllActions();
    if (m_boatBack) m_boatBack->stopAllActions();
    if (m_item1OnBoat) m_item1OnBoat->stopAllActions();
    if (m_item2OnBoat) m_item2OnBoat->stopAllActions();
}

ferry::Vec2 Boat2::seatPoint(float drop) const {
    // With the boat at (400, 200) and a drop of 20, the left target is (400 - kSeatHalfGap, 180)
    // and the right one (400 + kSeatHalfGap, 180). A full boat gives (0, 0).
    if (!m_item1OnBoat) return getPosition() + ferry::Vec2(-kSeatHalfGap, -drop);
    if (!m_item2OnBoat) return getPosition() + ferry::Vec2(kSeatHalfGap, -drop);
    return ferry::Vec2();
}

bool Boat2::isFullWithout(const Item* item) const {
    return m_item1OnBoat && m_item2OnBoat && !holds(m_item1OnBoat, item) && !holds(m_item2OnBoat, item);
}

void Boat2::takeSeat(Item* item) {
    if (!m_item1OnBoat) m_item1OnBoat = item;
    else if (!m_item2OnBoat) m_item2OnBoat = item;
}

void Boat2::leaveSeat(const Item* item) {
    // Frees at most one seat, trying the left first.
    if (holds(m_item1OnBoat, item)) m_item1OnBoat = nullptr;
    else if (holds(m_item2OnBoat, item)) m_item2OnBoat = nullptr;
}

int Boat2::arrive() {
    // Flips between the banks: 1 becomes -1 and -1 becomes 1, while any other status goes to -1.
    // Seated pieces take the new value, which is also returned.
    m_status = m_status == -1 ? 1 : -1;
    for (Item* passenger : {m_item1OnBoat, m_item2OnBoat})
        if (passenger) passenger->setStatus(m_status);
    return m_status;
}
