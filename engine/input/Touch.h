// Touch: one finger (or the mouse) in design units. Game code may build one to deliver a synthetic touch.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ferry {

class Touch : public Ref {
public:
    Touch() = default;
    Touch(int id, const Vec2& location) { setTouchInfo(id, location); }
    // The first call sets the start point; later calls keep it and remember the previous location.
    void setTouchInfo(int id, const Vec2& location);
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
private:
    int m_id = 0;
    bool m_started = false;
    Vec2 m_location, m_previous, m_start;
};

// The event a listener receives with a touch or key; it can be null when game code calls a handler directly.
class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : m_type(type) {}
    Type getType() const { return m_type; }
private:
    Type m_type;
};

}  // namespace ferry
