// EventDispatcher: delivers touches and keys to the listeners of the running scene.
//
// Order is the scene graph's draw order reversed (global z first, then the visit order), worked out afresh
// for every event, so it is always deterministic. A touch goes first to the one-by-one listeners, top-most
// first, until one claims and swallows it; what nobody swallowed then reaches every all-at-once listener.
// Each delivery works on a snapshot: listeners added during it do not hear the event being delivered, and
// listeners removed during it are not called again. Pausing the listeners of a subtree pauses exactly the
// listeners that exist at that moment (a node added later is live); resuming a subtree resumes all of them.
#pragma once

#include <map>
#include <vector>

#include "engine/input/EventListener.h"

namespace ferry {

class Node;

class EventDispatcher {
public:
    ~EventDispatcher();
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* target);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* target, bool recursive);
    void pauseEventListenersForTarget(const Node* target, bool recursive);
    void resumeEventListenersForTarget(const Node* target, bool recursive);
    void removeAllEventListeners();
    std::vector<EventListener*> listenersForTarget(const Node* target) const;

    // Delivery from the backend or a script, in design units.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    void keyReleased(int keyCode);
    void keyPressed(int keyCode);
    void setTouchesEnabled(bool enabled) { m_touchesEnabled = enabled; }   // off during scene transitions
    bool hasActiveTouch() const { return !m_touches.empty(); }
    size_t size() const { return m_listeners.size(); }
    // What keyboard play asks: the live one-by-one touch listeners, top-most first (the order a touch would
    // try them), and whether a node's own touch listeners are live. `any` tells whether it has one at all.
    std::vector<EventListener*> liveTouchListenersTopFirst() const;
    bool hasLiveTouchListener(const Node* target, bool& any) const;

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListener>> claimedBy;  // one-by-one listeners that claimed it, in order
        bool swallowed = false;
    };
    std::vector<RefPtr<EventListener>> sortedLive(EventListener::Kind kind) const;
    bool isLive(const EventListener* l) const;
    void finishTouch(int id, const Vec2& location, bool cancelled);
    void forSubtree(const Node* target, bool recursive, const std::function<void(EventListener*)>& fn);

    std::vector<EventListener*> m_listeners;   // retained, in registration order
    std::map<int, ActiveTouch> m_touches;
    bool m_touchesEnabled = true;
};

}  // namespace ferry
