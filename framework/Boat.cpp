/*
 * Moves a boat and its load as one, whatever the number of seats. Seats are a list of piece
 * pointers matched by index to a list of x offsets, and both boat kinds share initBoat, differing
 * here only in those offsets. A boarding piece needs seatPoint for its target before takeSeat
 * fills that seat; leaveSeat empties it again. Seated pieces are not retained.
 */
#include "framework/Boat.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "framework/Boat2.h"
#include "framework/Item.h"

namespace {

// A seat holds the very piece that took it: pieces of one kind may share a tag (two tigers), so a tag does not
// tell them apart.
bool holds(const Item* seat, const Item* item) { return seat && seat == item; }

}  // namespace

Boat* Boat::create(ferry::Sprite* back) { return createBoat<Boat>(back); }
Boat2* Boat2::create(ferry::Sprite* back) { return createBoat<Boat2>(back); }

bool Boat::init(ferry::Sprite* back) { return initBoat(back, kFrontPicture, {0}); }
bool Boat2::init(ferry::Sprite* back) { return initBoat(back, kFrontPicture, {-kSeatHalfGap, kSeatHalfGap}); }

Boat::~Boat() {
    if (m_boatBack) m_boatBack->release();
}

bool Boat::initBoat(ferry::Sprite* otherHalf, const char* picture, std::initializer_list<float> seatXs,
                    bool inFront) {
    if (!otherHalf) {
        ferry::log("Boat: no other half given for %s; the boat is not built", picture);
        return false;
    }
    // A missing picture still gives an (empty) boat, so the level stays playable; the sprite logs it.
    if (!initWithFile(picture)) return false;
    // Taken only once the picture step has succeeded, so a boat that fails earlier has a null
    // m_boatBack and its destructor releases nothing.
    m_boatBack = otherHalf;
    m_boatBack->retain();
    m_seatXs.assign(seatXs);
    m_seats.assign(m_seatXs.size(), nullptr);
    m_status = 1;
    m_inFront = inFront;
    return true;
}

Item* Boat::getItemOnBoat() { return getSeat(0); }
void Boat::setItemOnBoat(Item* item) {
    if (!m_seats.empty()) m_seats[0] = item;
}
int Boat::getStatus() { return m_status; }
void Boat::setStatus(int status) { m_status = status; }

ferry::Action* Boat::runAction(ferry::Action* action) {
    if (!action) return nullptr;
    Sprite::runAction(action);
    // A running action is bound to one target, so the other half and each rider get a clone of
    // their own.
    if (m_boatBack) m_boatBack->runAction(action->clone());
    for (Item* rider : riders()) rider->runAction(action->clone());
    return action;
}

void Boat::stopZOAllAction() {
    stopAllActions();
    if (m_boatBack) m_boatBack->stopAllActions();
    for (Item* rider : riders()) rider->stopAllActions();
}

std::vector<Item*> Boat::riders() const {
    std::vector<Item*> seated;
    for (Item* seat : m_seats)
        if (seat) seated.push_back(seat);
    return seated;
}

ferry::Vec2 Boat::seatPoint(float drop) const {
    // For a one-seat boat at (400, 200) and a drop of 20 the target is (400, 180). Ask before
    // takeSeat: afterwards the answer is the next free seat, or (0, 0) if none is left.
    for (size_t i = 0; i < m_seats.size(); ++i)
        if (!m_seats[i]) return getPosition() + ferry::Vec2(m_seatXs[i], -drop);
    return ferry::Vec2();
}

bool Boat::isEmpty() const { return riders().empty(); }

bool Boat::isFullWithout(const Item* item) const {
    // One free seat, or one held by the item itself, settles it as false. With a null item this
    // simply asks whether all seats are taken.
    for (const Item* seat : m_seats)
        if (!seat || holds(seat, item)) return false;
    return true;
}

void Boat::takeSeat(Item* item) {
    for (Item*& seat : m_seats) {
        if (seat) continue;
        seat = item;
        return;
    }
}

// A piece that is not aboard changes nothing.
void Boat::leaveSeat(const Item* item) {
    for (Item*& seat : m_seats) {
        if (!holds(seat, item)) continue;
        seat = nullptr;
        return;
    }
}

void Boat::arriveAt(int place) {
    m_status = place;
    for (Item* rider : riders()) rider->setStatus(place);
}
