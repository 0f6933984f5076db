// Composite actions: one after another (Sequence), side by side (Spawn), and repeated (Repeat,
// RepeatForever). Children receive exact sub-clocks, so what follows an interval action starts in the frame
// it completes.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/action/Action.h"

namespace ferry {

class Sequence : public Action {
public:
    // Null entries are skipped; an empty list gives null.
    static Sequence* create(const std::vector<Action*>& actions);
    template <class... A>
    static Sequence* create(Action* first, A*... rest) { return create(std::vector<Action*>{first, rest...}); }
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void advanceTo(int64_t elapsedUs) override;
    void stop() override;
    int64_t getDurationUs() const override { return m_durationUs; }
    explicit Sequence(const std::vector<Action*>& actions);
    ~Sequence() override;
private:
    std::vector<Action*> m_actions;
    std::vector<int64_t> m_offsets;
    int64_t m_durationUs = 0;
    size_t m_index = 0;
    bool m_currentStarted = false;
};

class Spawn : public Action {
public:
    static Spawn* create(const std::vector<Action*>& actions);
    template <class... A>
    static Spawn* create(Action* first, A*... rest) { return create(std::vector<Action*>{first, rest...}); }
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void advanceTo(int64_t elapsedUs) override;
    void stop() override;
    int64_t getDurationUs() const override { return m_durationUs; }
    explicit Spawn(const std::vector<Action*>& actions);
    ~Spawn() override;
private:
    std::vector<Action*> m_actions;
    std::vector<bool> m_finished;
    int64_t m_durationUs = 0;
};

// Runs the inner action `times` times, restarting it from its target's state each time.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned times);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void advanceTo(int64_t elapsedUs) override;
    void stop() override;
    int64_t getDurationUs() const override;
    Repeat(Action* action, int64_t times);  // times < 0: for ever
    ~Repeat() override;
protected:
    Action* m_inner;
    int64_t m_times;
    int64_t m_count = 0;
};

class RepeatForever : public Repeat {
public:
    static RepeatForever* create(Action* action);
    Action* clone() const override;
    explicit RepeatForever(Action* action) : Repeat(action, -1) {}
};

}  // namespace ferry
