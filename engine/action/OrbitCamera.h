// OrbitCamera: a visual turn of the target about the vertical screen axis. The angle runs from the given
// absolute start by the given change; the turned look stays on the node afterwards (a boat that turned at one
// bank stays turned) and never touches position, rotation, scale, flip or bounding box. The radius and X-angle
// parameters are accepted for the familiar signature and have no visible effect in 2-D.
#pragma once

#include "engine/action/ActionInterval.h"

namespace ferry {

class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    Action* clone() const override;
    void update(float t) override;
    OrbitCamera(float d, float r, float dr, float z, float dz, float x, float dx)
        : ActionInterval(d), m_radius(r), m_deltaRadius(dr), m_angleZ(z), m_deltaZ(dz), m_angleX(x), m_deltaX(dx) {}
private:
    float m_radius, m_deltaRadius, m_angleZ, m_deltaZ, m_angleX, m_deltaX;
};

}  // namespace ferry
