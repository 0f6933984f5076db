/*
 * Reshapes the progress of a wrapped interval action: the wrapper keeps the time, ease() bends t,
 * and the inner action's update() gets the result without its own advanceTo() being used.
 */
#include "engine/action/ActionEase.h"

namespace ferry {
namespace {
constexpr float kOvershoot = 1.70158f;
}

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), m_inner(inner) {
    // Replaces the base's value, which went through float seconds, with the exact microsecond
    // count.
    m_durationUs = inner->getDurationUs();
    m_inner->retain();
}
ActionEase::~ActionEase() { m_inner->release(); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return inner ? makeAction<EaseBackOut>(inner) : nullptr; }
Action* EaseBackOut::clone() const { return create(static_cast<ActionInterval*>(m_inner->clone())); }
float EaseBackOut::ease(float t) const {
    // Exactly 1, so the inner action takes its end-state branch.
    if (t >= 1) return 1;
    float u = t - 1;
    // At t = 0.5 this gives about 1.088, past the end.
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner) { return inner ? makeAction<EaseBackIn>(inner) : nullptr; }
Action* EaseBackIn::clone() const { return create(static_cast<ActionInterval*>(m_inner->clone())); }
float EaseBackIn::ease(float t) const {
    if (t >= 1) return 1;
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

}  // namespace ferry
