/*
 * Turns touches into movement of an inner container along one axis. Touches on the view itself
 * arrive through the onTouch methods and those on widgets inside through interceptTouchEvent();
 * both lead to press(), drag() and release(). press() records the starting point and offset,
 * drag() works from these, and release() hands over to the subclass. Subclasses supply the offset
 * range and the layout.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace ferry::ui {

bool ScrollView::init() {
    if (!Layout::init()) return false;
    m_inner = Layout::create();
    if (!m_inner) return false;
    addChild(m_inner);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // The size may be set before init() has created the container, when there is nothing to lay
    // out yet.
    if (m_inner) relayout();
}

float ScrollView::getOffset() const {
    const Vec2& p = m_inner->getPosition();
    return m_direction == Direction::HORIZONTAL ? p.x : p.y;
}

void ScrollView::setOffset(float offset) {
    // std::clamp is undefined when the low bound exceeds the high one, so a reversed range
    // collapses to its minimum.
    float lo = minOffset(), hi = std::max(lo, maxOffset());
    offset = std::clamp(offset, lo, hi);
    if (m_direction == Direction::HORIZONTAL) m_inner->setPosition(offset, m_inner->getPositionY());
    else m_inner->setPosition(m_inner->getPositionX(), offset);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    press(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    drag(touch, nullptr);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    release(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    release(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!m_touchEnabled) return;
    switch (type) {
    case TouchEventType::BEGAN: press(touch); break;
    case TouchEventType::MOVED: drag(touch, sender); break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED: release(touch); break;
    }
}

void ScrollView::press(Touch* touch) {
    m_pressing = true;
    m_dragging = false;
    m_touchId = touch->getId();
    m_startWorld = touch->getLocation();
    // The animation must stop before the offset is read, or it would go on moving the content away
    // from the recorded start.
    m_inner->stopActionByTag(kScrollActionTag);
    m_startOffset = getOffset();
    onPress();
}

void ScrollView::drag(Touch* touch, Widget* child) {
    if (!m_pressing || touch->getId() != m_touchId) return;
    Vec2 now = touch->getLocation();
    if (!m_dragging) {
        Vec2 moved = now - m_startWorld;
        float along = m_direction == Direction::HORIZONTAL ? moved.x : moved.y;
        // At the default distance a movement of 10 is still a tap and 11 starts the drag. Movement
        // across the axis does not count.
        if (std::fabs(along) <= m_cancelDistance) return;
        m_dragging = true;
    }
    if (child) child->cancelTouch();
    // The content follows the finger in the view's own units, so a scaled list scrolls under the finger.
    Vec2 delta = convertToNodeSpace(now) - convertToNodeSpace(m_startWorld);
    // Measured from the start of the press, not from the last move, so clamping at an end builds
    // up no error. From offset -40 in a view scaled by 2, a finger 30 units up gives -40 + 15 =
    // -25.
    setOffset(m_startOffset + (m_direction == Direction::HORIZONTAL ? delta.x : delta.y));
}

void ScrollView::release(Touch* touch) {
    if (!m_pressing || touch->getId() != m_touchId) return;
    // The state is cleared before the hook runs, so onRelease() learns of the drag from its
    // argument.
    bool dragged = m_dragging;
    m_pressing = false;
    m_dragging = false;
    onRelease(dragged);
}

}  // namespace ferry::ui
