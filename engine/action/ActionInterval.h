// The interval actions: movement, jumps, turns, scaling, fading, tinting and waiting. Each captures its
// target's state when it starts; the "To" forms end exactly on their target value, the "By" forms move every
// clone's own target by the same amount.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace ferry {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    Action* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    MoveTo(float d, const Vec2& p) : ActionInterval(d), m_end(p) {}
protected:
    Vec2 m_start, m_end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    Action* clone() const override { return create(getDuration(), m_delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    MoveBy(float d, const Vec2& v) : ActionInterval(d), m_delta(v) {}
protected:
    Vec2 m_start, m_delta;
};

// An arc: the displacement grows linearly, plus height x 4f(1-f) where f is the fractional part of t x jumps.
// Zero jumps is a straight move.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    Action* clone() const override { return create(getDuration(), m_delta, m_height, m_jumps); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    JumpBy(float d, const Vec2& v, float h, int n) : ActionInterval(d), m_delta(v), m_height(h), m_jumps(n) {}
protected:
    Vec2 m_start, m_delta;
    float m_height;
    int m_jumps;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    Action* clone() const override { return create(getDuration(), m_end, m_height, m_jumps); }
    void startWithTarget(Node* target) override;
    // Use create(); public for the factory helper.
    JumpTo(float d, const Vec2& p, float h, int n) : JumpBy(d, Vec2(), h, n), m_end(p) {}
protected:
    Vec2 m_end;
};

// Turns to an absolute angle the short way: the start is reduced modulo 360 (sign kept) and the difference
// wrapped to at most 180 in size, +180 kept as +180, so a repeated 180-then-360 turn keeps going one way.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    Action* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    RotateTo(float d, float a) : ActionInterval(d), m_end(a) {}
protected:
    float m_start = 0, m_diff = 0, m_end;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    Action* clone() const override { return create(getDuration(), m_delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    RotateBy(float d, float a) : ActionInterval(d), m_delta(a) {}
protected:
    float m_start = 0, m_delta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    Action* clone() const override { return create(getDuration(), m_endX, m_endY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
protected:
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

// Multiplies the start scale by the factor.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    Action* clone() const override { return create(getDuration(), m_factorX, m_factorY); }
    void startWithTarget(Node* target) override;
    // Use create(); public for the factory helper.
    ScaleBy(float d, float fx, float fy) : ScaleTo(d, 1, 1), m_factorX(fx), m_factorY(fy) {}
protected:
    float m_factorX, m_factorY;
};

// Opacity from its current value to the target.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    Action* clone() const override { return create(getDuration(), m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    FadeTo(float d, uint8_t o) : ActionInterval(d), m_end(o) {}
protected:
    uint8_t m_start = 255, m_end;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    Action* clone() const override { return create(getDuration()); }
    // Use create(); public for the factory helper.
    explicit FadeIn(float d) : FadeTo(d, 255) {}
protected:
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    Action* clone() const override { return create(getDuration()); }
    // Use create(); public for the factory helper.
    explicit FadeOut(float d) : FadeTo(d, 0) {}
protected:
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    Action* clone() const override { return create(getDuration(), m_end.r, m_end.g, m_end.b); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Use create(); public for the factory helper.
    TintTo(float d, Color3B c) : ActionInterval(d), m_end(c) {}
protected:
    Color3B m_start, m_end;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    Action* clone() const override { return create(getDuration()); }
    void update(float) override {}
    // Use create(); public for the factory helper.
    explicit DelayTime(float d) : ActionInterval(d) {}
protected:
};

}  // namespace ferry
