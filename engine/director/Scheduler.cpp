/*
 * Runs interval timers and per-frame updates for nodes, all kept in one list. The schedule calls
 * add or replace entries, the unschedule calls mark entries dead, and update walks the list by
 * index, measuring the time since it last visited each entry. Callbacks may change the list during
 * that walk, so dead entries are erased only outside it: at once when no update is running,
 * otherwise in the sweep that ends update.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace ferry {

namespace {

// When a timer starts. The scheduler's clock moves on only in its update, after the frame's actions: a timer made
// by an action (a replay's step, a callback in a sequence) would otherwise count from the previous frame and
// fire one frame before an action of the same length started with it.
int64_t startMicros(int64_t schedulerNow) {
    Director* director = Director::getInstanceIfExists();
    return director ? std::max(schedulerNow, director->getNowMicros()) : schedulerNow;
}

}  // namespace

// A live timer with the same node and key keeps its elapsed time: with 0.8 s already counted, a
// new interval of 0.5 s is due at the next update that finds the node active.
void Scheduler::schedule(Callback callback, Node* target, float interval, bool once, const std::string& key) {
    for (auto& t : m_timers) {
        if (!t.dead && !t.isUpdate && t.target == target && t.key == key) {
            t.callback = std::move(callback);
            t.intervalUs = secondsToMicros(interval);
            t.once = once;
            return;
        }
    }
    m_timers.push_back(
        {target, key, std::move(callback), secondsToMicros(interval), 0, startMicros(m_nowUs), once, false, false});
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (auto& t : m_timers)
        if (!t.isUpdate && t.target == target && t.key == key) t.dead = true;
    if (!m_updating) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Timer& t) { return !t.dead && !t.isUpdate && t.target == target && t.key == key; });
}

// Unlike schedule, a second call for the same node changes nothing: the first callback stays.
void Scheduler::scheduleUpdate(Node* target, Callback callback) {
    for (auto& t : m_timers)
        if (!t.dead && t.isUpdate && t.target == target) return;
    m_timers.push_back({target, "", std::move(callback), 0, 0, startMicros(m_nowUs), false, true, false});
}

void Scheduler::unscheduleUpdate(const Node* target) {
    for (auto& t : m_timers)
        if (t.isUpdate && t.target == target) t.dead = true;
    if (!m_updating) sweep();
}

// Entries hold a plain pointer that update dereferences, so a node's entries must be removed or
// dead before the node is destroyed.
void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto& t : m_timers)
        if (t.target == target) t.dead = true;
    if (!m_updating) sweep();
}

void Scheduler::sweep() {
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.dead; }),
                   m_timers.end());
}

void Scheduler::update(int64_t nowUs) {
    m_nowUs = nowUs;
    m_updating = true;
    // Entries added by callbacks lie past this count and wait for the next update.
    const size_t count = m_timers.size();
    // Interval timers first, then per-frame updates.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < count; ++i) {
            if (m_timers[i].dead || m_timers[i].isUpdate != (pass == 1)) continue;
            Node* target = m_timers[i].target;
            // Counts from the later of the two times: last visit 1,000,000, active since 1,500,000
            // and now 1,516,000 give 16,000, not 516,000.
            int64_t dt = nowUs - std::max(m_timers[i].lastUs, target->getActiveSinceMicros());
            // Moved on for an inactive node too, so the skipped time is never added later.
            m_timers[i].lastUs = nowUs;
            if (!target->isActive()) continue;
            // The callback may drop the last other reference to the node.
            RefPtr<Node> hold(target);
            if (pass == 1) {
                Callback cb = m_timers[i].callback;
                cb(float(dt) / 1e6f);
                continue;
            }
            m_timers[i].elapsedUs += dt;
            if (m_timers[i].elapsedUs < m_timers[i].intervalUs) continue;
            if (m_timers[i].intervalUs > 0) {
                m_timers[i].elapsedUs -= m_timers[i].intervalUs;
                // With an interval of 100,000, an elapsed 130,000 carries 30,000 over to the next
                // call, while 250,000 would leave 150,000 and is reset to 0, so a long frame
                // brings one call.
                if (m_timers[i].elapsedUs >= m_timers[i].intervalUs) m_timers[i].elapsedUs = 0;
            } else {
                m_timers[i].elapsedUs = 0;
            }
            float seconds = m_timers[i].intervalUs > 0 ? float(m_timers[i].intervalUs) / 1e6f : float(dt) / 1e6f;
            // Dead before the call, so a callback that schedules its own key again gets a new
            // timer instead of altering this finished one.
            if (m_timers[i].once) m_timers[i].dead = true;
            Callback cb = m_timers[i].callback;  // the call may replace or remove this timer
            cb(seconds);
        }
    }
    m_updating = false;
    sweep();
}

}  // namespace ferry
