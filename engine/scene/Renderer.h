// Renderer: collects one frame's triangles during the scene visit, then hands them to the backend in draw
// order: by global z (a node's override, inherited by its children), then in visit order. Consecutive
// triangles of one texture and clip go to the backend as one batch.
#pragma once

#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/Geometry.h"

namespace ferry {

class Renderer {
public:
    // A textured rectangle: `local` through `transform`; uv runs (u0, v0) top-left to (u1, v1) bottom-right.
    void drawQuad(TextureId texture, const AffineTransform& transform, const Rect& local, float u0, float v0, float u1,
                  float v1, const Color4B& color, float globalZ);
    void drawTriangles(TextureId texture, const Vertex* vertices, int count, float globalZ);
    void pushClip(const Rect& worldRect);   // intersected with the current clip
    void popClip();
    void flush(Backend& backend);           // sends everything collected and clears
    // True when what was collected is exactly what the last flush sent: the same picture would come out.
    bool sameAsLastFrame() const;
    void discard();                         // clears what was collected without sending it
    size_t pendingVertices() const { return m_vertices.size(); }

private:
    struct Command {
        float globalZ;
        size_t order;
        TextureId texture;
        int clip;       // index into m_clips, -1 for none
        size_t first;
        int count;
    };
    std::vector<Command> m_commands;
    std::vector<Vertex> m_vertices;
    std::vector<Rect> m_clips;
    std::vector<int> m_clipStack;
    // What the last flush sent, in the order collected.
    std::vector<Command> m_lastCommands;
    std::vector<Vertex> m_lastVertices;
    std::vector<Rect> m_lastClips;
};

}  // namespace ferry
