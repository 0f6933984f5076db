/*
 * Records successive touch locations; after the first call the delta is zero, as start, previous
 * and current coincide.
 */
#include "engine/input/Touch.h"

namespace ferry {

void Touch::setTouchInfo(int id, const Vec2& location) {
    m_id = id;
    if (!m_started) {
        m_start = m_previous = location;
        m_started = true;
    } else {
        m_previous = m_location;
    }
    m_location = location;
}

}  // namespace ferry
