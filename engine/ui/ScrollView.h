// ScrollView: what PageView and ListView share. The content lives in an inner container that moves along one
// axis inside the view's rectangle, which clips drawing and touches. A touch may begin on the view itself or on
// a widget inside it (the widget claims it and hands it on through interceptTouchEvent), so buttons inside
// stay tappable. Once the finger has moved farther than the cancel distance along the axis (in design units),
// the touch becomes a drag: the content follows the finger, clamped to the subclass's range, and the widget
// under the finger gets CANCELED instead of ENDED.
#pragma once

#include "engine/ui/Layout.h"

namespace ferry::ui {

class ScrollView : public Layout {
public:
    enum class Direction { VERTICAL, HORIZONTAL };

    bool init() override;
    Direction getDirection() const { return m_direction; }
    Layout* getInnerContainer() const { return m_inner; }
    void setChildCancelDistance(float distance) { m_cancelDistance = distance; }  // 10 unless set
    float getChildCancelDistance() const { return m_cancelDistance; }
    bool isDragging() const { return m_dragging; }
    void setContentSize(const Size& size) override;

protected:
    explicit ScrollView(Direction direction) : m_direction(direction) {}
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // The inner container's position along the axis, and the range it may take.
    virtual float minOffset() const = 0;
    virtual float maxOffset() const = 0;
    float getOffset() const;
    void setOffset(float offset);                     // clamped to the range
    virtual void relayout() = 0;                      // places the content after a change of size or items
    virtual void onPress() {}                         // a finger came down: stop any scrolling animation
    virtual void onRelease(bool /*dragged*/) {}       // the finger lifted

    static constexpr int kScrollActionTag = 0x5C011;  // the inner container's scrolling animation

    Layout* m_inner = nullptr;                        // a child of the view

private:
    void press(Touch* touch);
    void drag(Touch* touch, Widget* child);
    void release(Touch* touch);

    Direction m_direction;
    float m_cancelDistance = 10;
    bool m_pressing = false;
    bool m_dragging = false;
    int m_touchId = 0;
    Vec2 m_startWorld;
    float m_startOffset = 0;
};

}  // namespace ferry::ui
