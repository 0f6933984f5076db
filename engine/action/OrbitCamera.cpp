/*
 * Maps the interval's progress linearly to an absolute orbit angle on the target.
 */
#include "engine/action/OrbitCamera.h"

#include "engine/scene/Node.h"

namespace ferry {

OrbitCamera* OrbitCamera::create(float d, float r, float dr, float z, float dz, float x, float dx) {
    return makeAction<OrbitCamera>(d, r, dr, z, dz, x, dx);
}

Action* OrbitCamera::clone() const {
    return create(getDuration(), m_radius, m_deltaRadius, m_angleZ, m_deltaZ, m_angleX, m_deltaX);
}

// Progress past 1 holds the end angle: from 0 by 90, t = 1.2 gives 90.
void OrbitCamera::update(float t) { m_target->setOrbitAngle(m_angleZ + m_deltaZ * (t >= 1 ? 1.0f : t)); }

}  // namespace ferry
