/*
 * Builds larger actions out of child actions by handing each child its own local time. The
 * constructors retain the children and the destructors release them; the total length is derived
 * from the children and is kForever once one of them is endless. Starting a composite resets its
 * progress, and advancing it translates the elapsed time for the children, finishes those whose
 * time is up and stops them. A child's step may stop the composite itself, so m_stopped is checked
 * again after a finishing step, before progress is updated.
 */
#include "engine/action/ActionComposite.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace ferry {
namespace {
// The constructors dereference each entry without a check, so nulls must go before they run.
std::vector<Action*> nonNull(const std::vector<Action*>& in) {
    std::vector<Action*> out;
    for (Action* a : in)
        if (a) out.push_back(a);
    return out;
}
std::vector<Action*> cloneAll(const std::vector<Action*>& in) {
    std::vector<Action*> out;
    for (Action* a : in) out.push_back(a->clone());
    return out;
}
}  // namespace

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto list = nonNull(actions);
    if (list.empty()) return nullptr;
    return makeAction<Sequence>(list);
}

Sequence::Sequence(const std::vector<Action*>& actions) : m_actions(actions) {
    for (Action* a : m_actions) {
        a->retain();
        // Each offset is the sum of the lengths before it: 1 s, an instant and 0.5 s give 0,
        // 1000000 and 1000000.
        m_offsets.push_back(m_durationUs);
        int64_t d = a->getDurationUs();
        m_durationUs = (d == kForever || m_durationUs == kForever) ? kForever : m_durationUs + d;
    }
}

Sequence::~Sequence() {
    for (Action* a : m_actions) a->release();
}

Action* Sequence::clone() const { return create(cloneAll(m_actions)); }

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_index = 0;
    m_currentStarted = false;
}

void Sequence::advanceTo(int64_t elapsedUs) {
    if (m_done || m_stopped) return;
    while (m_index < m_actions.size()) {
        Action* a = m_actions[m_index];
        if (!m_currentStarted) {
            a->startWithTarget(m_target);
            m_currentStarted = true;
        }
        // With offsets 0, 1000000 and 1000000, an elapsed time of 1200000 finishes the first child
        // at 1000000, runs the instant at 0 and advances the third to 200000, all in one call.
        int64_t local = elapsedUs - m_offsets[m_index];
        int64_t d = a->getDurationUs();
        if (d == kForever || local < d) {
            a->advanceTo(local);
            return;
        }
        a->advanceTo(d);
        if (m_stopped) return;  // the step stopped this sequence (a call that stops its target's actions)
        a->stop();
        ++m_index;
        m_currentStarted = false;
    }
    m_done = true;
}

void Sequence::stop() {
    // Earlier children were stopped as they finished and later ones have not started, so only the
    // current one needs it.
    if (m_index < m_actions.size() && m_currentStarted) m_actions[m_index]->stop();
    Action::stop();
}

Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto list = nonNull(actions);
    if (list.empty()) return nullptr;
    return makeAction<Spawn>(list);
}

Spawn::Spawn(const std::vector<Action*>& actions) : m_actions(actions), m_finished(actions.size(), false) {
    for (Action* a : m_actions) {
        a->retain();
        int64_t d = a->getDurationUs();
        m_durationUs = (d == kForever || m_durationUs == kForever) ? kForever : std::max(m_durationUs, d);
    }
}

Spawn::~Spawn() {
    for (Action* a : m_actions) a->release();
}

Action* Spawn::clone() const { return create(cloneAll(m_actions)); }

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    std::fill(m_finished.begin(), m_finished.end(), false);
    for (Action* a : m_actions) a->startWithTarget(target);
}

void Spawn::advanceTo(int64_t elapsedUs) {
    if (m_done || m_stopped) return;
    bool all = true;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        Action* a = m_actions[i];
        int64_t d = a->getDurationUs();
        if (d != kForever && elapsedUs >= d) {
            // The child gets its own length, not the larger elapsed time. It is marked finished
            // only after the stop check, because stop() reaches just the unmarked children.
            a->advanceTo(d);
            if (m_stopped) return;
            a->stop();
            m_finished[i] = true;
        } else {
            a->advanceTo(elapsedUs);
            if (m_stopped) return;
            all = false;
        }
    }
    if (all) m_done = true;
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    Action::stop();
}

Repeat* Repeat::create(Action* action, unsigned times) {
    if (!action) return nullptr;
    return makeAction<Repeat>(action, static_cast<int64_t>(times));
}

Repeat::Repeat(Action* action, int64_t times) : m_inner(action), m_times(times) { m_inner->retain(); }
Repeat::~Repeat() { m_inner->release(); }

Action* Repeat::clone() const { return create(m_inner->clone(), static_cast<unsigned>(m_times)); }

int64_t Repeat::getDurationUs() const {
    int64_t d = m_inner->getDurationUs();
    if (m_times < 0 || d == kForever) return kForever;
    return d * m_times;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_count = 0;
    if (m_times != 0) m_inner->startWithTarget(target);
}

void Repeat::advanceTo(int64_t elapsedUs) {
    if (m_done || m_stopped) return;
    int64_t d = m_inner->getDurationUs();
    if (d == kForever) {
        m_inner->advanceTo(elapsedUs);
        return;
    }
    while (m_times < 0 || m_count < m_times) {
        // With a length of 400000 and three repeats, an elapsed 900000 completes two rounds and
        // leaves the third at local 100000.
        int64_t local = elapsedUs - m_count * d;
        if (local < d) {
            m_inner->advanceTo(local);
            return;
        }
        m_inner->advanceTo(d);
        if (m_stopped) return;
        m_inner->stop();
        ++m_count;
        // Leaves before the restart, so the inner action does not capture the target's state again
        // after its last round.
        if (m_times >= 0 && m_count >= m_times) break;
        m_inner->startWithTarget(m_target);
        if (d == 0) return;  // an instant repeated for ever runs once per frame, never in a tight loop
    }
    m_done = true;
}

void Repeat::stop() {
    m_inner->stop();
    Action::stop();
}

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) return nullptr;
    return makeAction<RepeatForever>(action);
}

// Needed because Repeat's version casts the count to unsigned, which would turn -1 into a large
// finite number.
Action* RepeatForever::clone() const { return create(m_inner->clone()); }

}  // namespace ferry
