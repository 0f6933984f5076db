// Scheduler: interval timers and per-frame updates bound to nodes.
//
// A timer's first call comes one interval after it was scheduled, then one call per interval (no burst of
// catch-up calls). Like actions, a timer counts time only while its node is on stage and not paused. Timers
// run after the frame's actions and before the per-frame updates; a callback may unschedule itself or others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ferry {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // Re-scheduling an existing key on the same node replaces its interval and callback.
    void schedule(Callback callback, Node* target, float interval, bool once, const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void scheduleUpdate(Node* target, Callback callback);
    void unscheduleUpdate(const Node* target);
    void unscheduleAllForTarget(const Node* target);
    void update(int64_t nowUs);
    size_t size() const { return m_timers.size(); }

private:
    struct Timer {
        Node* target;
        std::string key;
        Callback callback;
        int64_t intervalUs;
        int64_t elapsedUs;
        int64_t lastUs;
        bool once;
        bool isUpdate;
        bool dead;
    };
    void sweep();
    std::vector<Timer> m_timers;
    int64_t m_nowUs = 0;
    bool m_updating = false;
};

}  // namespace ferry
