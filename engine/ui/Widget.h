// Widget: the base of every UI control and layout node. It adds to Node what the game's screens rely on: a touch
// protocol with one callback (began, moved, ended, cancelled), the touch-enabled flag, the bright flag, a plain
// focused flag, and a hit test against its own content rectangle.
//
// Touches: a touch-enabled widget registers a one-by-one listener on itself that claims and swallows a touch
// beginning inside its content rectangle, so nothing below a pressed button hears it. The hit test is done in
// world (design) space through the full transform and passes only while the widget and every ancestor are
// visible, and while the point lies inside every clipping ancestor (a button scrolled out of a list cannot be
// pressed). Opacity plays no part: a fully transparent widget still takes touches. A release inside sends
// ENDED, any other end CANCELED. A widget inside a scrolling view hands its touch to that view as well; when the
// view starts dragging it cancels the widget's press (the widget sends CANCELED and hears nothing more of that
// touch).
//
// Display: the default anchor is the centre. Widgets cascade their opacity to their children by default, so a
// panel or overlay that fades carries its labels and pictures with it; setCascadeOpacityEnabled(false) opts out.
// Not bright shows the disabled look, but the widget keeps taking touches and sending every event: the game
// uses brightness as "available" and decides itself what a press on a dim control means. Only
// setTouchEnabled(false) stops a widget from hearing touches.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace ferry {

class EventListenerTouchOneByOne;
class Event;

namespace ui {

enum class TextureResType { LOCAL, PLIST };  // a picture file, or a frame name in the SpriteFrameCache

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    FERRY_CREATE_FUNC(Widget)
    ~Widget() override;
    bool init() override;

    // Touches.
    virtual void setTouchEnabled(bool enabled);                 // acts only when the flag changes
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);                        // on by default
    bool isSwallowTouches() const { return m_swallowTouches; }
    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }  // replaces
    // The world point inside the content rectangle; visibility and clipping are checked separately.
    virtual bool hitTest(const Vec2& worldPoint) const;
    bool isAncestorsVisible() const;                             // itself and every ancestor visible
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    bool isHighlighted() const { return m_tracking && !m_cancelledByParent && m_highlighted; }  // pressed, finger inside
    const Vec2& getTouchBeganPosition() const { return m_touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return m_touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return m_touchEndPosition; }
    // Ends the current press with CANCELED and ignores the rest of that touch (a scrolling parent took it over).
    void cancelTouch();

    // State the game reads and writes.
    virtual void setBright(bool bright) { m_bright = bright; }
    bool isBright() const { return m_bright; }
    void setFocused(bool focused) { m_focused = focused; }      // stored only: nothing in the engine changes it
    bool isFocused() const { return m_focused; }

    // Picture widgets take their content size from their picture while this is true (the default for them);
    // false keeps the size set in code or in the layout and stretches the picture to it.
    virtual void ignoreContentAdaptWithSize(bool ignore) { m_ignoreSize = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }

    void onExit() override;

protected:
    Widget();
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant's touch, offered to every widget above it before the descendant reacts (scroll views use it).
    virtual void interceptTouchEvent(TouchEventType /*type*/, Widget* /*sender*/, Touch* /*touch*/) {}
    virtual bool clipsChildren() const { return false; }         // touches outside it miss its descendants
    virtual void releaseUpEvent();                               // a release inside: ENDED
    virtual void cancelUpEvent();                                // any other end: CANCELED
    void emitTouchEvent(TouchEventType type);
    void registerTouchListener();
    void unregisterTouchListener();
    void resetTouchState();

    bool m_touchEnabled = false;
    bool m_swallowTouches = true;
    bool m_bright = true;
    bool m_focused = false;
    bool m_ignoreSize = true;
    // The press in progress: the touch followed, whether the finger is over the widget, and whether a scrolling
    // parent has taken the touch over.
    bool m_tracking = false;
    int m_touchId = 0;
    bool m_highlighted = false;
    bool m_cancelledByParent = false;
    Vec2 m_touchBeganPosition, m_touchMovePosition, m_touchEndPosition;
    TouchCallback m_touchCallback;
    EventListenerTouchOneByOne* m_listener = nullptr;           // retained while touch is enabled

private:
    void propagateToAncestors(TouchEventType type, Touch* touch);
};

}  // namespace ui
}  // namespace ferry
