/*
 * Records a frame's triangles as commands over one shared vertex list, then plays them to the
 * backend in global z order. Clips are kept in a list that commands refer to by index, with a
 * stack for the nesting. Call sameAsLastFrame after recording and before flush or discard, as both
 * empty the recording.
 */
#include "engine/scene/Renderer.h"

#include <algorithm>
#include <cstring>

namespace ferry {

void Renderer::drawQuad(TextureId texture, const AffineTransform& t, const Rect& r, float u0, float v0, float u1,
                        float v1, const Color4B& color, float globalZ) {
    // The v coordinate runs opposite to y: the bottom corners take v1 and the top corners v0.
    Vertex bl{t.apply({r.getMinX(), r.getMinY()}), {u0, v1}, color};
    Vertex br{t.apply({r.getMaxX(), r.getMinY()}), {u1, v1}, color};
    Vertex tl{t.apply({r.getMinX(), r.getMaxY()}), {u0, v0}, color};
    Vertex tr{t.apply({r.getMaxX(), r.getMaxY()}), {u1, v0}, color};
    Vertex quad[6] = {bl, br, tl, tl, br, tr};
    drawTriangles(texture, quad, 6, globalZ);
}

void Renderer::drawTriangles(TextureId texture, const Vertex* vertices, int count, float globalZ) {
    if (count <= 0) return;
    int clip = m_clipStack.empty() ? -1 : m_clipStack.back();
    if (!m_commands.empty()) {
        Command& last = m_commands.back();
        // Only the latest command can grow, so drawing order is kept. Two quads in a row with
        // equal state become one command of 12 vertices.
        if (last.texture == texture && last.clip == clip && last.globalZ == globalZ &&
            last.first + size_t(last.count) == m_vertices.size()) {
            m_vertices.insert(m_vertices.end(), vertices, vertices + count);
            last.count += count;
            return;
        }
    }
    m_commands.push_back({globalZ, m_commands.size(), texture, clip, m_vertices.size(), count});
    m_vertices.insert(m_vertices.end(), vertices, vertices + count);
}

void Renderer::pushClip(const Rect& r) {
    Rect clip = r;
    if (!m_clipStack.empty()) {
        const Rect& outer = m_clips[size_t(m_clipStack.back())];
        // A nested clip can only shrink the outer one: 80 to 150 inside 0 to 100 leaves 80 to 100.
        // Where they do not meet, the size is held at 0 instead of going negative.
        float x0 = std::max(clip.getMinX(), outer.getMinX()), y0 = std::max(clip.getMinY(), outer.getMinY());
        float x1 = std::min(clip.getMaxX(), outer.getMaxX()), y1 = std::min(clip.getMaxY(), outer.getMaxY());
        clip = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    m_clips.push_back(clip);
    m_clipStack.push_back(int(m_clips.size()) - 1);
}

// Only the stack shrinks; the rectangle stays in m_clips because recorded commands still point to
// it by index.
void Renderer::popClip() {
    if (!m_clipStack.empty()) m_clipStack.pop_back();
}

bool Renderer::sameAsLastFrame() const {
    if (m_commands.size() != m_lastCommands.size() || m_vertices.size() != m_lastVertices.size() ||
        m_clips.size() != m_lastClips.size())
        return false;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const Command &a = m_commands[i], &b = m_lastCommands[i];
        if (a.globalZ != b.globalZ || a.texture != b.texture || a.clip != b.clip || a.first != b.first || a.count != b.count)
            return false;
    }
    for (size_t i = 0; i < m_clips.size(); ++i)
        if (!(m_clips[i].origin == m_lastClips[i].origin) || !(m_clips[i].size == m_lastClips[i].size)) return false;
    static_assert(sizeof(Vertex) == 5 * sizeof(float), "vertices compared byte for byte must have no padding");
    // The empty test keeps null data pointers away from memcmp.
    return m_vertices.empty() || std::memcmp(m_vertices.data(), m_lastVertices.data(), m_vertices.size() * sizeof(Vertex)) == 0;
}

// Leaves the last frame's copies alone, so the next comparison is still with the frame last
// flushed.
void Renderer::discard() {
    m_commands.clear();
    m_vertices.clear();
    m_clips.clear();
    m_clipStack.clear();
}

void Renderer::flush(Backend& backend) {
    // Kept, before sorting, for the next frame's comparison.
    m_lastCommands = m_commands;
    m_lastVertices = m_vertices;
    m_lastClips = m_clips;
    bool sorted = std::all_of(m_commands.begin(), m_commands.end(), [](const Command& c) { return c.globalZ == 0; });
    // The stable sort keeps recording order among equal values: global z 0, 5, 0 plays as first,
    // third, second.
    if (!sorted)
        std::stable_sort(m_commands.begin(), m_commands.end(),
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    // Neither -1 (no clip) nor an index, so the first command always sets the backend's clip.
    int currentClip = -2;
    for (const Command& c : m_commands) {
        if (c.clip != currentClip) {
            backend.setClip(c.clip < 0 ? nullptr : &m_clips[size_t(c.clip)]);
            currentClip = c.clip;
        }
        backend.drawTriangles(c.texture, &m_vertices[c.first], c.count);
    }
    if (currentClip >= 0) backend.setClip(nullptr);
    m_commands.clear();
    m_vertices.clear();
    m_clips.clear();
    m_clipStack.clear();
}

}  // namespace ferry
