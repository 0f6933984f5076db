/*
 * Converts seconds to whole microseconds and supplies the shared start, stop and advance steps
 * that interval and instant actions build on.
 */
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

namespace ferry {

int64_t secondsToMicros(double seconds) {
    // Written as a negated test so that NaN, like zero and negatives, gives 0.
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(std::llround(seconds * 1e6));
}

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_done = false;
    m_stopped = false;
}

void Action::stop() {
    m_stopped = true;
    m_target = nullptr;
}

void ActionInterval::startWithTarget(Node* target) { Action::startWithTarget(target); }

void ActionInterval::advanceTo(int64_t elapsedUs) {
    if (m_done || !m_target) return;
    float t = m_durationUs > 0 ? static_cast<float>(std::min<double>(1.0, double(elapsedUs) / double(m_durationUs))) : 1.0f;
    update(t);
    if (elapsedUs >= m_durationUs) m_done = true;
}

void ActionInstant::advanceTo(int64_t) {
    if (m_done || !m_target) return;
    // Set before execute(), so a nested advance cannot run it twice.
    m_done = true;
    execute();
}

}  // namespace ferry
