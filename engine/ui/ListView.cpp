/*
 * Stacks the widgets of the inner container from top to bottom and holds the scroll position while
 * the stack changes. Changes of items, margin or gravity end in relayout(), which sizes the
 * container, places the items and then restores the offset. The y axis points up, so the top of
 * the list is at minOffset() and the bottom at offset 0.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace ferry::ui {

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> items;
    // Sorting first makes the indexes follow the child order. Children that are not widgets are
    // left out and take no index.
    m_inner->sortChildren();
    for (Node* n : m_inner->getChildren())
        if (auto* w = dynamic_cast<Widget*>(n)) items.push_back(w);
    return items;
}

Widget* ListView::getItem(int index) const {
    auto items = getItems();
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : nullptr;
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    if (item->getParent()) {
        log("ListView::pushBackCustomItem: the item already has a parent; ignored");
        return;
    }
    m_inner->addChild(item);
    relayout();
}

void ListView::removeItem(int index) {
    Widget* item = getItem(index);
    if (!item) return;
    m_inner->removeChild(item);
    relayout();
}

void ListView::removeAllItems() {
    m_inner->removeAllChildren();
    relayout();
}

void ListView::setItemsMargin(float margin) {
    m_margin = margin;
    relayout();
}

void ListView::setGravity(Gravity gravity) {
    m_gravity = gravity;
    relayout();
}

float ListView::minOffset() const { return m_contentSize.height - m_inner->getContentSize().height; }

float ListView::getScrollDistance() const { return getOffset() - minOffset(); }

void ListView::jumpToTop() { setOffset(minOffset()); }
void ListView::jumpToBottom() { setOffset(maxOffset()); }

void ListView::relayout() {
    // Keep the distance scrolled from the top across the change, so an added card does not move the others.
    float scrolled = m_inner->getContentSize().height > 0 ? getScrollDistance() : 0;
    auto items = getItems();
    float total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        total += items[i]->getContentSize().height * std::fabs(items[i]->getScaleY());
        if (i + 1 < items.size()) total += m_margin;
    }
    float w = m_contentSize.width;
    // At least the view's height, so a short list hangs from the top edge and minOffset() comes
    // out as 0.
    float innerHeight = std::max(total, m_contentSize.height);
    m_inner->setContentSize(Size(w, innerHeight));
    // With a view height of 100, three items of 40 and a margin of 10, innerHeight is 140 and
    // minOffset() is -40. A first item with anchor y 0.5 lands at 140 - 40 + 20 = 120, and top
    // moves down to 90 for the second.
    float top = innerHeight;
    for (Widget* item : items) {
        float iw = item->getContentSize().width * std::fabs(item->getScaleX());
        float ih = item->getContentSize().height * std::fabs(item->getScaleY());
        const Vec2& a = item->getAnchorPoint();
        float left = m_gravity == Gravity::LEFT ? 0 : m_gravity == Gravity::RIGHT ? w - iw : (w - iw) / 2;
        item->setPosition(left + a.x * iw, top - ih + a.y * ih);
        top -= ih + m_margin;
    }
    m_inner->setPositionX(0);
    setOffset(minOffset() + scrolled);
}

}  // namespace ferry::ui
