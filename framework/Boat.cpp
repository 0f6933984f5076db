#include "framework/Boat.h"

#include <new>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "framework/Item.h"

Boat* Boat::create(ferry::Sprite* back) {
    Boat* boat = new (std::nothrow) Boat();
    if (boat && boat->init(back)) {
        boat->autorelease();
        return boat;
    }
    delete boat;
    return nullptr;
}

Boat::~Boat() {
    if (m_boatBack) m_boatBack->release();
}

bool Boat::init(ferry::Sprite* back) {
    if (!back) {
        ferry::log("Boat: no rear half given; the boat is not built");
        return false;
    }
    // A missing picture still gives an (empty) boat, so the level stays playable; the sprite logs it.
    if (!initWithFile(kFrontPicture)) return false;
    m_boatBack = back;
    m_boatBack->retain();
    m_itemOnBoat = nullptr;
    m_status = 1;
    return true;
}

Item* Boat::getItemOnBoat() { return m_itemOnBoat; }
void Boat::setItemOnBoat(Item* item) { m_itemOnBoat = item; }
int Boat::getStatus() { return m_status; }
void Boat::setStatus(int status) { m_status = status; }

ferry::Action* Boat::runAction(ferry::Action* action) {
    if (!action) return nullptr;
    Sprite::runAction(action);
    if (m_boatBack) m_boatBack->runAction(action->clone());
    if (m_itemOnBoat) m_itemOnBoat->runAction(action->clone());
    return action;
}

void Boat::stopZOAllAction() {
    stopAllActions();
    if (m_boatBack) m_boatBack->stopAllActions();
    if (m_itemOnBoat) m_itemOnBoat->stopAllActions();
}
