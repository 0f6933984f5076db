// DrawNode: filled shapes drawn in the node's own space — thick segments with round ends, dots, rectangles,
// convex polygons — kept until clear(). Shapes are flat triangles (no texture); their colours are
// multiplied by the node's colour and displayed opacity, so a draw node tints and fades like a sprite.
// Children (sprites, labels) are drawn as usual, above the shapes.
//
// Each shape is built from pieces that do not overlap, so a translucent stroke has one even alpha, but two
// shapes that cross blend where they meet.
#pragma once

#include <vector>

#include "engine/backend/Backend.h"
#include "engine/scene/Node.h"

namespace ferry {

class DrawNode : public Node {
public:
    FERRY_CREATE_FUNC(DrawNode)

    // A stroke `radius` units either side of the line from `from` to `to`, with half-disc ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);  // opposite corners
    void drawSolidPoly(const Vec2* points, int count, const Color4F& color);  // convex, in either winding
    void clear();
    size_t getVertexCount() const { return m_vertices.size(); }   // three per triangle, in node space

    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    static int arcSteps(float radius);   // pieces of a half circle: smooth at any size, bounded in count
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addHalfDisc(const Vec2& center, const Vec2& startDir, float radius, const Color4B& color);

    std::vector<Vertex> m_vertices;
    std::vector<Vertex> m_scratch;       // the vertices through the frame's transform
};

}  // namespace ferry
