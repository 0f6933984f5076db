// The instant actions: a call, showing, hiding, placing and removing the target.
#pragma once

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace ferry {

// Runs a callable once. It may stop actions, remove nodes (its own target included) or replace the scene:
// the target is kept alive until the call returns.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    Action* clone() const override { return create(m_func); }
    void execute() override;
    explicit CallFunc(std::function<void()> f) : m_func(std::move(f)) {}
private:
    std::function<void()> m_func;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Action* clone() const override { return create(); }
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Action* clone() const override { return create(); }
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Action* clone() const override { return create(m_position); }
    void execute() override;
    explicit Place(const Vec2& p) : m_position(p) {}
private:
    Vec2 m_position;
};

// Removes the target from its parent with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    Action* clone() const override { return create(); }
    void execute() override;
};

}  // namespace ferry
