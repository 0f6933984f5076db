/*
 * Keeps a tree of reference-counted nodes and registers each node's actions, timers and listeners
 * with the director's services, using the node as their target. Adding a child under a running
 * node enters it at once; removing it exits it and, on request, cleans it up before the parent's
 * reference goes. Order changes only mark the list dirty, and onEnter and visit sort it before
 * using it. Drawing carries transform, opacity and global z down the tree, while the conversion
 * methods climb the parent chain afresh and need no prior draw.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/action/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"

namespace ferry {
namespace {
// Shared by all nodes, so arrival numbers are unique and settle the order of siblings with equal
// z.
uint64_t g_nextArrival = 1;
}

Node::Node() : m_arrival(g_nextArrival++) {}

Node::~Node() {
    // Services hold plain pointers to their targets; a node that dies without cleanup must not leave any.
    Director* director = Director::getInstanceIfExists();
    if (director) {
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this, false);
    }
    // A child that someone else still retains outlives this node, so its parent pointer is cleared
    // before the parent's reference is dropped.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
}

// Keeps the z the child already carries, so one set by setLocalZOrder before the add is not reset
// to 0.
void Node::addChild(Node* child) { addChild(child, child ? child->m_localZ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child->m_parent) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the add, because addChild may call onEnter at once and that code can then read
    // the tag.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

// The list and the parent pointer are complete before onEnter runs, so the child can reach its
// parent and siblings from there.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->m_parent = this;
    child->m_localZ = z;
    child->m_arrival = g_nextArrival++;
    m_children.push_back(child);
    m_childrenDirty = true;
    onChildrenChanged();
    if (m_running) child->onEnter();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

// Looks through a child's whole subtree before its next sibling, so a deep match under the first
// child wins over a direct child further on. This node's own name is not tested.
Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* c : m_children) {
        if (c->m_name == name) return c;
        if (Node* found = c->findDescendantByName(name)) return found;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // Keep it alive through onExit and cleanup; a callback may be running on it right now.
    RefPtr<Node> hold(child);
    if (m_running) child->onExit();
    if (cleanup) child->cleanup();
    // Searched again because onExit or cleanup may have changed the list and invalidated the first
    // iterator.
    it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    child->m_parent = nullptr;
    onChildrenChanged();
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> copy = m_children;
    for (Node* c : copy) removeChild(c, cleanup);
}

// The parent's reference may be the last one, so a caller that wants to use the node afterwards
// must hold its own.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    child->m_localZ = localZOrder;
    // A new arrival number moves the child behind its equals even when z is unchanged.
    child->m_arrival = g_nextArrival++;
    m_childrenDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (m_parent) m_parent->reorderChild(this, z);
    else m_localZ = z;
}

void Node::sortChildren() {
    if (!m_childrenDirty) return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        // Children with z 1, 0, 0 and arrivals 5, 7, 6 end up in the order of arrivals 6, 7, 5.
        if (a->m_localZ != b->m_localZ) return a->m_localZ < b->m_localZ;
        return a->m_arrival < b->m_arrival;
    });
    m_childrenDirty = false;
}

void Node::setPosition(const Vec2& position) { m_position = position; }

// Multiplies upwards until an ancestor does not cascade, which also cuts off everything above it.
// Own opacity 128 under a cascading parent at 128 gives 128 * 128 / 255 = 64.25, returned as 64.
// It rounds once at the end, whereas visit rounds at each level.
uint8_t Node::getDisplayedOpacity() const {
    float value = m_opacity;
    for (const Node* p = m_parent; p; p = p->m_parent) {
        if (!p->m_cascadeOpacity) break;
        value = value * p->m_opacity / 255.0f;
    }
    return static_cast<uint8_t>(std::lround(value));
}

AffineTransform Node::getNodeToParentTransform() const {
    // Positive angles turn counterclockwise in the maths below, hence the minus sign. At 90
    // degrees cs is 0 and sn is -1, so the node's x axis points down.
    float rad = degreesToRadians(-m_rotation);
    float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    t.a = cs * m_scaleX;
    t.b = sn * m_scaleX;
    t.c = -sn * m_scaleY;
    t.d = cs * m_scaleY;
    float ax = m_anchor.x * m_contentSize.width, ay = m_anchor.y * m_contentSize.height;
    // Shifts the result so that the anchor lands on m_position after scale and rotation. With size
    // 100 x 50, anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), the node's origin
    // lands at (200 - 100, 100 - 50) = (100, 50).
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// Node space starts at the content's lower left corner; subtracting the anchor offset makes a
// world point on the node's anchor come out as (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return p - Vec2(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + Vec2(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height));
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

void Node::onEnter() {
    m_running = true;
    m_activeSinceUs = Director::getInstance()->getNowMicros();
    sortChildren();
    // An onEnter may add or remove children, so the loop runs over a copy. The test skips a child
    // that has left this node or is already running.
    std::vector<Node*> copy = m_children;
    for (Node* c : copy) {
        RefPtr<Node> hold(c);
        if (c->m_parent == this && !c->m_running) c->onEnter();
    }
}

void Node::onExit() {
    std::vector<Node*> copy = m_children;
    for (Node* c : copy) {
        RefPtr<Node> hold(c);
        if (c->m_running) c->onExit();
    }
    m_running = false;
}

// Works whether or not the node is running. removeChild can skip it, which leaves actions and
// timers registered for a node that is to be added again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this, false);
    std::vector<Node*> copy = m_children;
    for (Node* c : copy) c->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, false, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, delay, true, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}
void Node::scheduleUpdate() {
    // The lambda holds a plain pointer to the node, so the scheduler's entry must not outlive it.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, [this](float dt) { update(dt); });
}
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::pause() {
    m_paused = true;
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    // Only a node that was paused gets a new time, so a repeated resume leaves it alone.
    if (m_paused) m_activeSinceUs = Director::getInstance()->getNowMicros();
    m_paused = false;
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this, false);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 bool parentCascades, float parentGlobalZ) {
    if (!m_visible) return;
    sortChildren();
    AffineTransform t = parentTransform * getNodeToParentTransform();
    if (m_orbitAngle != 0) {
        // The turn is a camera effect about the node's anchor: scale x by cos(angle) in its own space.
        float k = std::cos(degreesToRadians(m_orbitAngle));
        float ax = m_anchor.x * m_contentSize.width;
        // Leaves x = ax in place. At 60 degrees k is 0.5, so with width 100 and anchor 0.5 the
        // shift is 25 and the edges 0 and 100 go to 25 and 75. The turn goes into t, so the
        // children are squeezed with the node.
        AffineTransform turn{k, 0, 0, 1, ax - k * ax, 0};
        t = t * turn;
    }
    m_drawOpacity = parentCascades ? static_cast<uint8_t>(std::lround(m_opacity * parentOpacity / 255.0f)) : m_opacity;
    // Zero means inherit, so a node under a parent with a global z cannot ask for 0 itself.
    m_drawGlobalZ = m_globalZ != 0 ? m_globalZ : parentGlobalZ;
    // Sorting has put negative z first: the first loop draws those children beneath the node, and
    // the second carries on from the same index to draw the rest above it.
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; ++i)
        m_children[i]->visit(renderer, t, m_drawOpacity, m_cascadeOpacity, m_drawGlobalZ);
    draw(renderer, t);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, t, m_drawOpacity, m_cascadeOpacity, m_drawGlobalZ);
}

}  // namespace ferry
