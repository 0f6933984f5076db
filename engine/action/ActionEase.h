// Easing wrappers. Only the overshooting back curves are used: back-out overshoots the end and settles,
// back-in first moves slightly backwards.
#pragma once

#include "engine/action/ActionInterval.h"

namespace ferry {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override { m_inner->update(ease(t)); }
    void stop() override;
    virtual float ease(float t) const = 0;
    explicit ActionEase(ActionInterval* inner);
    ~ActionEase() override;
protected:
    ActionInterval* m_inner;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    Action* clone() const override;
    float ease(float t) const override;
    using ActionEase::ActionEase;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    Action* clone() const override;
    float ease(float t) const override;
    using ActionEase::ActionEase;
};

}  // namespace ferry
