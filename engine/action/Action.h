// Action: something a node does over time (move, fade, a timed call, a sequence of those).
//
// Time is the engine's integer microsecond clock. The action manager moves each running action's local clock
// forward by the frame's step and calls advanceTo(); composites pass exact sub-clocks to their children, so a
// call placed after an interval action runs in the very frame that action completes, and "To" actions land
// exactly on their end value. Every action clones deeply into an independent fresh action.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "engine/base/Ref.h"

namespace ferry {

class Node;

int64_t secondsToMicros(double seconds);

// Allocates without throwing and hands the action to the release pool (the create() functions use it).
template <class T, class... Args>
T* makeAction(Args&&... args) {
    T* a = new (std::nothrow) T(std::forward<Args>(args)...);
    if (a) a->autorelease();
    return a;
}

class Action : public Ref {
public:
    static constexpr int64_t kForever = -1;

    virtual Action* clone() const = 0;                 // fresh, autoreleased, same parameters
    virtual void startWithTarget(Node* target);        // captures the target's start state
    virtual void advanceTo(int64_t elapsedUs) = 0;     // local time since start
    virtual void stop();                               // finished or removed; the target is let go
    virtual int64_t getDurationUs() const = 0;         // kForever for endless actions
    bool isDone() const { return m_done; }
    bool isStopped() const { return m_stopped; }
    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    float getDuration() const { return static_cast<float>(getDurationUs()) / 1e6f; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    bool m_done = false;
    bool m_stopped = false;
    int m_tag = -1;
};

// An action with a length; update(t) is given the progress 0..1.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    void advanceTo(int64_t elapsedUs) override;
    int64_t getDurationUs() const override { return m_durationUs; }
    virtual void update(float t) = 0;                  // t in [0, 1]; 1 is the exact end state

protected:
    explicit ActionInterval(float seconds) : m_durationUs(secondsToMicros(seconds)) {}
    int64_t m_durationUs;
};

// An action that happens at once, the first time it is advanced.
class ActionInstant : public Action {
public:
    void advanceTo(int64_t elapsedUs) override;
    int64_t getDurationUs() const override { return 0; }
    virtual void execute() = 0;
};

}  // namespace ferry
