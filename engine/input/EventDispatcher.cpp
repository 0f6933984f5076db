/*
 * Keeps the registered listeners and the touches in progress, and routes each touch or key to the
 * listeners that are live in the running scene. Every delivery ranks the listeners afresh through
 * sortedLive, then checks isLive again before each call, because an earlier handler may have
 * removed, paused or disabled the next one. touchBegan records which listeners claimed a touch,
 * and touchMoved and finishTouch go back to those claimants before turning to the all-at-once
 * listeners. Handlers may call back into the dispatcher, so the delivery loops work on copies and
 * counted references rather than on the member containers.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Node.h"

namespace ferry {
namespace {

// A larger visit means drawn later, so nearer the top among nodes of equal globalZ.
struct Priority {
    float globalZ;
    size_t visit;
};

// Walks the scene in draw order, noting each node's draw position and inherited global z.
void collectOrder(Node* node, float parentZ, std::unordered_map<const Node*, Priority>& out) {
    // The two loops below split the children at the first non-negative local z, which needs them
    // sorted.
    node->sortChildren();
    // Zero means inherit: under a parent at 5, a child with 0 ranks at 5 and a child with 2 ranks
    // at 2.
    float z = node->getGlobalZOrder() != 0 ? node->getGlobalZOrder() : parentZ;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectOrder(children[i], z, out);
    // The node comes after its negative children and before the rest: with children at -1, 0 and
    // 2, the positions are 0 for the first child, 1 for the node, then 2 and 3. The size is read
    // before the new entry is inserted.
    out[node] = {z, out.size()};
    for (; i < children.size(); ++i) collectOrder(children[i], z, out);
}

}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return static_cast<EventListenerTouchOneByOne*>((new EventListenerTouchOneByOne())->autorelease()); }
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() { return static_cast<EventListenerTouchAllAtOnce*>((new EventListenerTouchAllAtOnce())->autorelease()); }
EventListenerKeyboard* EventListenerKeyboard::create() { return static_cast<EventListenerKeyboard*>((new EventListenerKeyboard())->autorelease()); }

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// A listener has at most one target at a time; a registered one must be removed before it can be
// added elsewhere.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* target) {
    if (!listener || !target || listener->m_registered) return;
    listener->retain();
    // Not retained, and isLive calls through it, so the listener must be removed before its node
    // is destroyed.
    listener->m_target = target;
    listener->m_registered = true;
    // A listener added to a paused node starts paused and stays so until
    // resumeEventListenersForTarget reaches it.
    listener->m_paused = target->isPaused();
    m_listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return;
    m_listeners.erase(it);
    // Snapshots of a running delivery may still hold this listener; clearing the flag makes isLive
    // turn it down there.
    listener->m_registered = false;
    listener->m_target = nullptr;
    // Last, since this may destroy the listener.
    listener->release();
}

void EventDispatcher::forSubtree(const Node* target, bool recursive, const std::function<void(EventListener*)>& fn) {
    std::unordered_set<const Node*> nodes;
    std::vector<const Node*> stack{target};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        nodes.insert(n);
        if (recursive)
            for (const Node* c : n->getChildren()) stack.push_back(c);
    }
    // Matches are gathered before fn runs, because removal erases from m_listeners, which would
    // break a loop over it.
    std::vector<EventListener*> hit;
    for (EventListener* l : m_listeners)
        if (nodes.count(l->m_target)) hit.push_back(l);
    for (EventListener* l : hit) fn(l);
}

void EventDispatcher::removeEventListenersForTarget(const Node* target, bool recursive) {
    forSubtree(target, recursive, [this](EventListener* l) { removeEventListener(l); });
}

void EventDispatcher::pauseEventListenersForTarget(const Node* target, bool recursive) {
    forSubtree(target, recursive, [](EventListener* l) { l->m_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(const Node* target, bool recursive) {
    forSubtree(target, recursive, [](EventListener* l) { l->m_paused = false; });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> copy = m_listeners;
    for (EventListener* l : copy) removeEventListener(l);
    // Touches in progress are dropped without an ended or cancelled call, and their later moves
    // and ends find no entry.
    m_touches.clear();
}

std::vector<EventListener*> EventDispatcher::listenersForTarget(const Node* target) const {
    std::vector<EventListener*> out;
    for (EventListener* l : m_listeners)
        if (l->m_target == target) out.push_back(l);
    return out;
}

bool EventDispatcher::isLive(const EventListener* l) const {
    return l->m_registered && l->m_enabled && !l->m_paused && l->m_target && l->m_target->isRunning();
}

// The counted references keep a listener in existence when a handler removes it mid-delivery, so
// the caller can still ask isLive about it.
std::vector<RefPtr<EventListener>> EventDispatcher::sortedLive(EventListener::Kind kind) const {
    std::vector<RefPtr<EventListener>> out;
    Node* scene = Director::getInstance()->getRunningScene();
    if (!scene) return out;
    std::unordered_map<const Node*, Priority> order;
    collectOrder(scene, 0, order);
    std::vector<std::pair<Priority, EventListener*>> ranked;
    for (EventListener* l : m_listeners) {
        if (l->m_kind != kind || !isLive(l)) continue;
        auto it = order.find(l->m_target);
        if (it == order.end()) continue;  // not in the running scene
        ranked.emplace_back(it->second, l);
    }
    // Pairs of global z and visit (0, 7), (1, 2), (0, 3) come out as (1, 2), (0, 7), (0, 3).
    // Listeners on the same node tie, and the stable sort leaves them in registration order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first.globalZ != b.first.globalZ) return a.first.globalZ > b.first.globalZ;
        return a.first.visit > b.first.visit;
    });
    for (auto& [p, l] : ranked) out.emplace_back(l);
    return out;
}

// The pointers returned are not retained, so they are good only while the listeners stay
// registered or are held elsewhere.
std::vector<EventListener*> EventDispatcher::liveTouchListenersTopFirst() const {
    std::vector<EventListener*> out;
    for (auto& l : sortedLive(EventListener::Kind::TouchOneByOne)) out.push_back(l.get());
    return out;
}

// Both touch kinds count. False with any set means that the node has touch listeners but none is
// live now.
bool EventDispatcher::hasLiveTouchListener(const Node* target, bool& any) const {
    any = false;
    for (EventListener* l : m_listeners) {
        if (l->m_target != target || l->m_kind == EventListener::Kind::Keyboard) continue;
        any = true;
        if (isLive(l)) return true;
    }
    return false;
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    // Only new touches are refused; one that began earlier still gets its moves and its end.
    if (!m_touchesEnabled) return;
    // An id that is still active has its old touch cancelled first, so its claimants are not left
    // waiting for an end.
    if (m_touches.count(id)) finishTouch(id, location, true);
    ActiveTouch& at = m_touches[id];
    at.touch = RefPtr<Touch>(new Touch(id, location));
    at.touch->release();  // RefPtr holds the only reference
    RefPtr<Touch> touch = at.touch;
    Event event(Event::Type::Touch);
    // Collected locally because a handler may clear m_touches and leave the reference above
    // dangling; the entry is looked up again after the loop.
    std::vector<RefPtr<EventListener>> claimed;
    bool swallowed = false;
    for (auto& l : sortedLive(EventListener::Kind::TouchOneByOne)) {
        if (!isLive(l.get())) continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
        // Without this handler a listener cannot claim, so its moved, ended and cancelled handlers
        // stay silent too.
        if (!one->onTouchBegan) continue;
        if (one->onTouchBegan(touch.get(), &event)) {
            claimed.push_back(l);
            // A claim without swallowing lets the search go on: if A claims, B below claims and
            // swallows, and C lies under both, then A and B follow the touch and C hears nothing.
            if (one->isSwallowTouches()) {
                swallowed = true;
                break;
            }
        }
    }
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;  // a handler reset the dispatcher
    it->second.claimedBy = claimed;
    it->second.swallowed = swallowed;
    if (swallowed) return;
    std::vector<Touch*> touches{touch.get()};
    for (auto& l : sortedLive(EventListener::Kind::TouchAllAtOnce)) {
        if (!isLive(l.get())) continue;
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
        if (all->onTouchesBegan) all->onTouchesBegan(touches, &event);
    }
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    auto it = m_touches.find(id);
    // Unknown ids are ignored, such as a touch that began while touches were disabled.
    if (it == m_touches.end()) return;
    RefPtr<Touch> touch = it->second.touch;
    touch->setTouchInfo(id, location);
    // Copied, since a handler may end this touch and erase the entry.
    auto claimed = it->second.claimedBy;
    bool swallowed = it->second.swallowed;
    Event event(Event::Type::Touch);
    for (auto& l : claimed) {
        if (!isLive(l.get())) continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (one->onTouchMoved) one->onTouchMoved(touch.get(), &event);
    }
    if (swallowed) return;
    std::vector<Touch*> touches{touch.get()};
    for (auto& l : sortedLive(EventListener::Kind::TouchAllAtOnce)) {
        if (!isLive(l.get())) continue;
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
        if (all->onTouchesMoved) all->onTouchesMoved(touches, &event);
    }
}

void EventDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, location, false); }
void EventDispatcher::touchCancelled(int id, const Vec2& location) { finishTouch(id, location, true); }

void EventDispatcher::finishTouch(int id, const Vec2& location, bool cancelled) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    RefPtr<Touch> touch = it->second.touch;
    touch->setTouchInfo(id, location);
    auto claimed = it->second.claimedBy;
    bool swallowed = it->second.swallowed;
    // Erased before the handlers run, so hasActiveTouch no longer counts this touch and a handler
    // may begin a new one with the same id.
    m_touches.erase(it);
    Event event(Event::Type::Touch);
    for (auto& l : claimed) {
        // A claimant that is paused, disabled or off stage by now gets neither ended nor
        // cancelled.
        if (!isLive(l.get())) continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
        auto& fn = cancelled ? one->onTouchCancelled : one->onTouchEnded;
        if (fn) fn(touch.get(), &event);
    }
    if (swallowed) return;
    std::vector<Touch*> touches{touch.get()};
    for (auto& l : sortedLive(EventListener::Kind::TouchAllAtOnce)) {
        if (!isLive(l.get())) continue;
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
        auto& fn = cancelled ? all->onTouchesCancelled : all->onTouchesEnded;
        if (fn) fn(touches, &event);
    }
}

// Keys cannot be claimed or swallowed: each keyboard listener in the snapshot that is still live
// at its turn hears the key.
void EventDispatcher::keyReleased(int keyCode) {
    Event event(Event::Type::Keyboard);
    for (auto& l : sortedLive(EventListener::Kind::Keyboard)) {
        if (!isLive(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyReleased) k->onKeyReleased(keyCode, &event);
    }
}

void EventDispatcher::keyPressed(int keyCode) {
    Event event(Event::Type::Keyboard);
    for (auto& l : sortedLive(EventListener::Kind::Keyboard)) {
        if (!isLive(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyPressed) k->onKeyPressed(keyCode, &event);
    }
}

}  // namespace ferry
