#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace ferry {

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->startWithTarget(target);
    m_entries.push_back({target, RefPtr<Action>(action), 0, m_nowUs, false});
}

void ActionManager::stopEntry(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    e.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : m_entries)
        if (e.action.get() == action) stopEntry(e);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto& e : m_entries)
        if (e.target == target) stopEntry(e);
    if (!m_updating) sweep();
}

void ActionManager::sweep() {
    // The last reference to a finished action may hold the last one to a node, whose end removes its actions
    // here again: the references are dropped only once the list is whole.
    std::vector<RefPtr<Action>> finished;
    for (Entry& e : m_entries)
        if (e.stopped && e.action) finished.push_back(std::move(e.action));
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.stopped; }),
                    m_entries.end());
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto& e : m_entries)
        if (e.target == target && !e.stopped && e.action->getTag() == tag) {
            stopEntry(e);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto& e : m_entries)
        if (e.target == target && !e.stopped && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (auto& e : m_entries)
        if (e.target == target && !e.stopped) ++n;
    return n;
}

void ActionManager::update(int64_t nowUs) {
    m_nowUs = nowUs;
    m_updating = true;
    const size_t count = m_entries.size();  // actions started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (m_entries[i].stopped) continue;
        Node* target = m_entries[i].target;
        // Time counts only since the target last became active (entered the stage or was resumed).
        int64_t dt = nowUs - std::max(m_entries[i].lastUs, target->getActiveSinceMicros());
        m_entries[i].lastUs = nowUs;
        if (!target->isActive()) continue;
        RefPtr<Node> holdTarget(target);
        RefPtr<Action> action = m_entries[i].action;
        m_entries[i].elapsedUs += dt;
        action->advanceTo(m_entries[i].elapsedUs);
        // m_entries may have grown (and moved) during the step.
        if (action->isDone() && !m_entries[i].stopped) stopEntry(m_entries[i]);
    }
    m_updating = false;
    sweep();
}

}  // namespace ferry
