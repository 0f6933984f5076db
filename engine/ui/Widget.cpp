/*
 * Turns the touches heard by one listener into BEGAN, MOVED, ENDED and CANCELED calls on a single
 * callback. A claimed touch has its id recorded, and the later handlers follow that id alone until
 * the press state is reset. Each handler offers the touch to the ancestors before the widget
 * reports it, so a parent can call cancelTouch in between; moves and ends therefore check the
 * press flags again after the offer.
 */
#include "engine/ui/Widget.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

namespace ferry::ui {

Widget::Widget() {
    m_anchor = Vec2(0.5f, 0.5f);
    m_cascadeOpacity = true;
}

Widget::~Widget() {
    // The listener's lambdas hold a bare `this`, so it has to leave the dispatcher before the
    // widget is gone. At shutdown the director may no longer exist, hence the null test.
    if (!m_listener) return;
    if (m_listener->isRegistered())
        if (Director* d = Director::getInstanceIfExists()) d->getEventDispatcher()->removeEventListener(m_listener);
    m_listener->release();
}

bool Widget::init() { return Node::init(); }

void Widget::setTouchEnabled(bool enabled) {
    // Only a change of the flag acts: a widget whose listener was removed with its layer's (a replay's
    // controls made inert) stays inert when game code re-asserts "enabled", and comes back only after being
    // disabled and enabled again.
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    if (enabled) {
        registerTouchListener();
    } else {
        unregisterTouchListener();
        // Disabling in mid-press drops the press silently: no CANCELED is sent, and the rest of
        // that touch fails the m_tracking test.
        resetTouchState();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallowTouches = swallow;
    if (m_listener) m_listener->setSwallowTouches(swallow);
}

void Widget::registerTouchListener() {
    // Built once and kept through later disabling, so enabling again only re-registers it. The
    // retain is paired with the release in the destructor.
    if (!m_listener) {
        m_listener = EventListenerTouchOneByOne::create();
        m_listener->retain();
        m_listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        m_listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        m_listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        m_listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    m_listener->setSwallowTouches(m_swallowTouches);
    if (!m_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

void Widget::unregisterTouchListener() {
    if (m_listener && m_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener);
}

void Widget::resetTouchState() {
    m_tracking = false;
    m_highlighted = false;
    m_cancelledByParent = false;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    AffineTransform t = getNodeToWorldTransform();
    // The inverse needs a non-zero determinant. An unrotated widget scaled to (0, 1) has a = 0, b
    // = 0, c = 0, d = 1, which gives 0 * 1 - 0 * 0 = 0, so it cannot be hit.
    if (t.a * t.d - t.b * t.c == 0) return false;  // scaled to nothing
    Vec2 local = t.inverse().apply(worldPoint);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

bool Widget::isAncestorsVisible() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Starts at the parent, because a widget's own clipping limits its descendants and not itself.
    // Ancestors that are plain nodes are passed over.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

void Widget::cancelTouch() {
    // A repeated call does nothing, so one press gets a single CANCELED from here. m_tracking
    // stays set, which lets the touch's real end still arrive and clear the state.
    if (!m_tracking || m_cancelledByParent) return;
    // The callback may drop the last other reference to this widget; the hold keeps it alive until
    // the method returns.
    RefPtr<Widget> hold(this);
    m_cancelledByParent = true;
    m_highlighted = false;
    emitTouchEvent(TouchEventType::CANCELED);
}

void Widget::onExit() {
    // Leaving the stage forgets a press without telling the callback.
    resetTouchState();
    Node::onExit();
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!m_touchEnabled) return false;
    Vec2 p = touch->getLocation();
    if (!isAncestorsVisible() || !hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    RefPtr<Widget> hold(this);
    // A new touch takes over from one whose end never arrived (the listener was paused or removed meanwhile).
    m_tracking = true;
    m_touchId = touch->getId();
    m_cancelledByParent = false;
    m_highlighted = true;
    m_touchBeganPosition = m_touchMovePosition = m_touchEndPosition = p;
    propagateToAncestors(TouchEventType::BEGAN, touch);
    emitTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!m_tracking || touch->getId() != m_touchId) return;
    RefPtr<Widget> hold(this);
    Vec2 p = touch->getLocation();
    m_touchMovePosition = p;
    propagateToAncestors(TouchEventType::MOVED, touch);
    // Tested again because an ancestor may just have cancelled the press, or disabled the widget,
    // while it was offered the move.
    if (!m_tracking || m_cancelledByParent) return;
    // Sliding off only clears the highlight. The press goes on sending MOVED, and sliding back in
    // lights it again.
    m_highlighted = hitTest(p) && isClippingParentContainsPoint(p);
    emitTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!m_tracking || touch->getId() != m_touchId) return;
    RefPtr<Widget> hold(this);
    Vec2 p = touch->getLocation();
    m_touchEndPosition = p;
    propagateToAncestors(TouchEventType::ENDED, touch);
    // Read before resetTouchState, which clears both flags. The reset in turn comes before the
    // callback, so a handler already sees the widget as no longer pressed.
    bool wasTaken = !m_tracking || m_cancelledByParent;
    resetTouchState();
    if (wasTaken) return;
    // Where the finger lifts decides, not where it last moved: a script may lift without a move.
    if (hitTest(p) && isClippingParentContainsPoint(p)) releaseUpEvent();
    else cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!m_tracking || touch->getId() != m_touchId) return;
    RefPtr<Widget> hold(this);
    m_touchEndPosition = touch->getLocation();
    propagateToAncestors(TouchEventType::CANCELED, touch);
    bool wasTaken = !m_tracking || m_cancelledByParent;
    resetTouchState();
    if (!wasTaken) cancelUpEvent();
}

void Widget::releaseUpEvent() { emitTouchEvent(TouchEventType::ENDED); }
void Widget::cancelUpEvent() { emitTouchEvent(TouchEventType::CANCELED); }

void Widget::emitTouchEvent(TouchEventType type) {
    if (!m_touchCallback) return;
    TouchCallback callback = m_touchCallback;  // the handler may replace itself
    callback(this, type);
}

void Widget::propagateToAncestors(TouchEventType type, Touch* touch) {
    // Walks from the nearest ancestor up to the root, holding each node while its hook runs. The
    // next parent is read after the hook, so a node detached by its own hook ends the walk there.
    RefPtr<Node> node(getParent());
    while (node) {
        if (auto* w = dynamic_cast<Widget*>(node.get())) w->interceptTouchEvent(type, this, touch);
        node = RefPtr<Node>(node->getParent());
    }
}

}  // namespace ferry::ui
