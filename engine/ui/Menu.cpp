/*
 * Turns one touch at a time into selecting and activating the menu's items. The touch listener set
 * up in init() finds the item under the finger with itemAt(), keeps it in m_selectedItem and
 * follows the touch whose id is in m_touchId. A claimed touch may slide off an item and onto
 * another; the release activates the item that is selected then.
 */
#include "engine/ui/Menu.h"

#include <new>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

namespace ferry::ui {

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
    // With no arguments the plain create() wins over the variadic template, which would otherwise
    // call back into this function.
    Menu* menu = create();
    if (!menu) return nullptr;
    for (MenuItemImage* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2());
    setPosition(Vec2());
    setContentSize(Director::getInstance()->getWinSize());
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!m_enabled) return false;
        // An invisible ancestor hides the menu too, so the whole parent chain is checked.
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        MenuItemImage* item = itemAt(touch->getLocation());
        if (!item) return false;
        // A second finger landing on an item takes the menu over: the old item is unselected, and
        // the first finger's later events fail the id test.
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = RefPtr<MenuItemImage>(item);
        m_touchId = touch->getId();
        item->selected();
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        if (touch->getId() != m_touchId) return;
        MenuItemImage* item = itemAt(touch->getLocation());
        if (item == m_selectedItem.get()) return;
        if (m_selectedItem) m_selectedItem->unselected();
        // Null when the finger is between items. The touch stays claimed, so moving onto an item
        // selects it again.
        m_selectedItem = RefPtr<MenuItemImage>(item);
        if (item) item->selected();
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if (touch->getId() != m_touchId) return;
        // The local reference keeps the item alive while its callback runs, and the menu's state
        // is cleared beforehand because the callback may change the menu.
        RefPtr<MenuItemImage> item = m_selectedItem;
        m_selectedItem = RefPtr<MenuItemImage>();
        if (!item) return;
        item->unselected();
        // The finger may have lifted without a last move over the item.
        if (item->containsWorldPoint(touch->getLocation())) item->activate();
    };
    listener->onTouchCancelled = [this](Touch* touch, Event*) {
        if (touch->getId() != m_touchId) return;
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = RefPtr<MenuItemImage>();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::onExit() {
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = RefPtr<MenuItemImage>();
    Node::onExit();
}

MenuItemImage* Menu::itemAt(const Vec2& worldPoint) {
    sortChildren();
    const auto& children = getChildren();
    // Walks backwards through the sorted children, so where items overlap the one drawn last gets
    // the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

}  // namespace ferry::ui
