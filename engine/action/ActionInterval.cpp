/*
 * Moves node properties from a captured start to an end as progress runs from 0 to 1.
 * startWithTarget() must run before update(), since it records the target's current value and, for
 * some types, derives the end or the difference from it. Values are computed afresh from that
 * start instead of being added to the last one, so frame steps do not accumulate error, and a
 * change made elsewhere to the same property is overwritten at the next update.
 */
#include "engine/action/ActionInterval.h"

#include <cmath>
#include <new>

#include "engine/scene/Node.h"

namespace ferry {
namespace {
// In float arithmetic a + (b - a) can miss b slightly, so t = 1 returns b itself.
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
}  // namespace

#define FERRY_ACTION_FACTORY(T, ...) return makeAction<T>(__VA_ARGS__)

MoveTo* MoveTo::create(float d, const Vec2& p) { FERRY_ACTION_FACTORY(MoveTo, d, p); }
void MoveTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); m_start = target->getPosition(); }
void MoveTo::update(float t) { m_target->setPosition(lerp(m_start, m_end, t)); }

MoveBy* MoveBy::create(float d, const Vec2& v) { FERRY_ACTION_FACTORY(MoveBy, d, v); }
void MoveBy::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); m_start = target->getPosition(); }
void MoveBy::update(float t) { m_target->setPosition(t == 1.0f ? m_start + m_delta : m_start + m_delta * t); }

JumpBy* JumpBy::create(float d, const Vec2& v, float h, int n) { FERRY_ACTION_FACTORY(JumpBy, d, v, h, n); }
void JumpBy::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); m_start = target->getPosition(); }
void JumpBy::update(float t) {
    if (t == 1.0f) {
        m_target->setPosition(m_start + m_delta);
        return;
    }
    // With two jumps, t = 0.25 gives f = 0.5 and the full height, and t = 0.5 gives f = 0, back on
    // the straight line.
    float f = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    float y = m_height * 4 * f * (1 - f);
    m_target->setPosition(m_start + m_delta * t + Vec2(0, y));
}

JumpTo* JumpTo::create(float d, const Vec2& p, float h, int n) { FERRY_ACTION_FACTORY(JumpTo, d, p, h, n); }
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Worked out here because the start is unknown until now; it replaces the zero delta the
    // constructor passed, or the one from an earlier start.
    m_delta = m_end - m_start;
}

RotateTo* RotateTo::create(float d, float a) { FERRY_ACTION_FACTORY(RotateTo, d, a); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = std::fmod(target->getRotation(), 360.0f);
    m_diff = m_end - m_start;
    if (m_diff > 180) m_diff -= 360;
    // From 350 to 10 the difference is -340, which becomes 20, so the turn ends at 370 rather than
    // running backwards.
    if (m_diff < -180) m_diff += 360;
}
void RotateTo::update(float t) { m_target->setRotation(t == 1.0f ? m_start + m_diff : m_start + m_diff * t); }

RotateBy* RotateBy::create(float d, float a) { FERRY_ACTION_FACTORY(RotateBy, d, a); }
void RotateBy::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); m_start = target->getRotation(); }
void RotateBy::update(float t) { m_target->setRotation(t == 1.0f ? m_start + m_delta : m_start + m_delta * t); }

ScaleTo* ScaleTo::create(float d, float s) { FERRY_ACTION_FACTORY(ScaleTo, d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) { FERRY_ACTION_FACTORY(ScaleTo, d, sx, sy); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    m_target->setScaleX(lerp(m_startX, m_endX, t));
    m_target->setScaleY(lerp(m_startY, m_endY, t));
}

ScaleBy* ScaleBy::create(float d, float k) { FERRY_ACTION_FACTORY(ScaleBy, d, k, k); }
ScaleBy* ScaleBy::create(float d, float kx, float ky) { FERRY_ACTION_FACTORY(ScaleBy, d, kx, ky); }
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Taken from the scale at each start, so a factor of 1.5 run twice from 1 gives 1.5 and then
    // 2.25.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

FadeTo* FadeTo::create(float d, uint8_t o) { FERRY_ACTION_FACTORY(FadeTo, d, o); }
void FadeTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); m_start = target->getOpacity(); }
void FadeTo::update(float t) {
    float v = lerp(static_cast<float>(m_start), static_cast<float>(m_end), t);
    // Rounds to nearest: halfway from 0 to 255 is 127.5, stored as 128.
    m_target->setOpacity(static_cast<uint8_t>(std::lround(v)));
}
FadeIn* FadeIn::create(float d) { FERRY_ACTION_FACTORY(FadeIn, d); }
FadeOut* FadeOut::create(float d) { FERRY_ACTION_FACTORY(FadeOut, d); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) { FERRY_ACTION_FACTORY(TintTo, d, Color3B(r, g, b)); }
void TintTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); m_start = target->getColor(); }
void TintTo::update(float t) {
    auto ch = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(lerp(float(a), float(b), t))); };
    m_target->setColor(Color3B(ch(m_start.r, m_end.r), ch(m_start.g, m_end.g), ch(m_start.b, m_end.b)));
}

DelayTime* DelayTime::create(float d) { FERRY_ACTION_FACTORY(DelayTime, d); }

}  // namespace ferry
