/*
 * Forwards engine calls to the wrapped headless backend while keeping what a replay needs: the
 * images by texture id, and one frame's draws. A recording asked for with recordNextFrame() runs
 * from the next beginFrame() to its endFrame() and stays in m_frame until another recorded frame
 * begins. The clip is tracked alongside, since each draw is stored with the one in force.
 */
#include "bench/RecordingBackend.h"

namespace bench {

// Sums before dividing: draws of 6, 12 and 6 vertices give 24 / 6 = 4 quads.
size_t RecordedFrame::quads() const {
    size_t vertices = 0;
    for (const RecordedDraw& d : draws) vertices += d.vertices.size();
    return vertices / 6;
}

RecordingBackend::RecordingBackend(std::unique_ptr<ferry::HeadlessBackend> inner) : m_inner(std::move(inner)) {}

const ferry::Image* RecordingBackend::picture(ferry::TextureId id) const {
    auto it = m_pictures.find(id);
    return it == m_pictures.end() ? nullptr : &it->second;
}

bool RecordingBackend::decodeImageFile(const std::string& path, ferry::Image& out) {
    return m_inner->decodeImageFile(path, out);
}

bool RecordingBackend::decodeImageMemory(const uint8_t* data, size_t size, ferry::Image& out) {
    return m_inner->decodeImageMemory(data, size, out);
}

bool RecordingBackend::savePng(const ferry::Image& image, const std::string& path) {
    return m_inner->savePng(image, path);
}

bool RecordingBackend::rasterizeText(const std::string& utf8, const ferry::TextStyle& style, ferry::Image& out) {
    return m_inner->rasterizeText(utf8, style, out);
}

ferry::TextureId RecordingBackend::createTexture(const ferry::Image& image) {
    ferry::TextureId id = m_inner->createTexture(image);
    if (id) m_pictures[id] = image;
    return id;
}

void RecordingBackend::destroyTexture(ferry::TextureId id) {
    m_pictures.erase(id);
    m_inner->destroyTexture(id);
}

void RecordingBackend::beginFrame(const ferry::Color4B& clear) {
    m_clip.reset();
    // The request is taken up and cleared here, so one made mid-frame waits and no recording
    // starts halfway.
    m_recording = m_recordNext;
    m_recordNext = false;
    if (m_recording) m_frame = RecordedFrame{clear, {}};
    m_inner->beginFrame(clear);
}

void RecordingBackend::drawTriangles(ferry::TextureId texture, const ferry::Vertex* vertices, int count) {
    // The vertices are copied because the caller's array need not outlive the call. Fewer than 3
    // make no triangle and stay out of the record.
    if (m_recording && count >= 3) m_frame.draws.push_back({texture, m_clip, {vertices, vertices + count}});
    m_inner->drawTriangles(texture, vertices, count);
}

void RecordingBackend::setClip(const ferry::Rect* designRect) {
    if (designRect) m_clip = *designRect;
    else m_clip.reset();
    m_inner->setClip(designRect);
}

void RecordingBackend::endFrame() {
    m_recording = false;
    m_inner->endFrame();
}

RecordingBackend* recordingBackend() { return dynamic_cast<RecordingBackend*>(ferry::backend()); }

}  // namespace bench
