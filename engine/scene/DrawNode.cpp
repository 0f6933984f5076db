#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Renderer.h"

namespace ferry {
namespace {

bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A radius far beyond the screen is a bug in the caller; it would still draw, but is refused to keep the
// geometry bounded and the log readable.
constexpr float kMaxRadius = 100000.f;

bool usable(const char* what, float radius) {
    if (std::isfinite(radius) && radius > 0 && radius <= kMaxRadius) return true;
    if (!(radius == 0)) logOnce(format("drawnode:%s", what), "DrawNode: %s with radius %g not drawn", what, double(radius));
    return false;
}

}  // namespace

int DrawNode::arcSteps(float radius) {
    // About one piece per 4 units of arc: round at radius 12, and never more than 64 for a huge dot.
    int steps = int(std::ceil(kPi * radius / 4));
    return std::clamp(steps, 6, 64);
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    m_vertices.push_back({a, {0, 0}, color});
    m_vertices.push_back({b, {0, 0}, color});
    m_vertices.push_back({c, {0, 0}, color});
}

void DrawNode::addHalfDisc(const Vec2& center, const Vec2& startDir, float radius, const Color4B& color) {
    // Sweeps 180 degrees from startDir, so the flat side lies on the line through the centre across startDir.
    int steps = arcSteps(radius);
    float start = std::atan2(startDir.y, startDir.x);
    Vec2 prev = center + Vec2(std::cos(start), std::sin(start)) * radius;
    for (int i = 1; i <= steps; ++i) {
        float a = start + kPi * float(i) / float(steps);
        Vec2 next = center + Vec2(std::cos(a), std::sin(a)) * radius;
        addTriangle(center, prev, next, color);
        prev = next;
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (!finite(from) || !finite(to) || !usable("segment", radius)) return;
    Vec2 d = to - from;
    float len = d.length();
    if (len < 1e-6f) {
        drawDot(from, radius, color);
        return;
    }
    Color4B c = color.toColor4B();
    Vec2 n = Vec2(-d.y, d.x) / len * radius;   // left of the direction of travel
    addTriangle(from + n, from - n, to - n, c);
    addTriangle(from + n, to - n, to + n, c);
    addHalfDisc(from, n, radius, c);      // sweeps through the back of `from`
    addHalfDisc(to, -n, radius, c);       // and through the front of `to`
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    if (!finite(center) || !usable("dot", radius)) return;
    Color4B c = color.toColor4B();
    addHalfDisc(center, Vec2(1, 0), radius, c);
    addHalfDisc(center, Vec2(-1, 0), radius, c);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void DrawNode::drawSolidPoly(const Vec2* points, int count, const Color4F& color) {
    if (!points || count < 3) return;
    for (int i = 0; i < count; ++i)
        if (!finite(points[i])) return;
    Color4B c = color.toColor4B();
    for (int i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], c);
}

void DrawNode::clear() { m_vertices.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_vertices.empty() || m_drawOpacity == 0) return;
    m_scratch.resize(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const Vertex& v = m_vertices[i];
        Color4B c(uint8_t(v.color.r * m_color.r / 255), uint8_t(v.color.g * m_color.g / 255),
                  uint8_t(v.color.b * m_color.b / 255), uint8_t(v.color.a * m_drawOpacity / 255));
        m_scratch[i] = Vertex{transform.apply(v.pos), v.uv, c};
    }
    renderer.drawTriangles(0, m_scratch.data(), int(m_scratch.size()), m_drawGlobalZ);
}

}  // namespace ferry
