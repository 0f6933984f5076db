// RecordingBackend: the headless backend with a recorder in front of it. Every call goes through to the real
// headless backend unchanged (one extra virtual call per draw); on top, it keeps a copy of every picture it is
// given, and on request it records one frame's draws exactly as the engine sent them. The bare SDL2 loop
// replays that record, so both draw the same pictures at the same places in the same order.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace bench {

struct RecordedDraw {
    ferry::TextureId texture;               // 0: a filled shape
    std::optional<ferry::Rect> clip;        // design units
    std::vector<ferry::Vertex> vertices;    // design units, as the engine sent them
};

struct RecordedFrame {
    ferry::Color4B clear;
    std::vector<RecordedDraw> draws;
    size_t quads() const;                   // 6 vertices make a quad
};

class RecordingBackend final : public ferry::Backend {
public:
    explicit RecordingBackend(std::unique_ptr<ferry::HeadlessBackend> inner);

    ferry::HeadlessBackend& inner() { return *m_inner; }
    void recordNextFrame() { m_recordNext = true; }
    const RecordedFrame& lastRecording() const { return m_frame; }
    const ferry::Image* picture(ferry::TextureId id) const;   // null for an unknown or destroyed texture

    const char* name() const override { return "recording-headless"; }
    bool isHeadless() const override { return true; }
    bool decodeImageFile(const std::string& path, ferry::Image& out) override;
    bool decodeImageMemory(const uint8_t* data, size_t size, ferry::Image& out) override;
    bool savePng(const ferry::Image& image, const std::string& path) override;
    bool rasterizeText(const std::string& utf8, const ferry::TextStyle& style, ferry::Image& out) override;
    ferry::TextureId createTexture(const ferry::Image& image) override;
    void destroyTexture(ferry::TextureId id) override;
    bool wantsFrame() const override { return m_inner->wantsFrame(); }
    void beginFrame(const ferry::Color4B& clear) override;
    void drawTriangles(ferry::TextureId texture, const ferry::Vertex* vertices, int count) override;
    void setClip(const ferry::Rect* designRect) override;
    void endFrame() override;
    bool readLastFrame(ferry::Image& out) override { return m_inner->readLastFrame(out); }
    void requestFrame() override { m_inner->requestFrame(); }
    void pollEvents(std::vector<ferry::InputEvent>& out) override { m_inner->pollEvents(out); }
    uint64_t wallMicros() override { return m_inner->wallMicros(); }
    ferry::Size windowSize() const override { return m_inner->windowSize(); }
    int loadSound(const std::string& path) override { return m_inner->loadSound(path); }
    void playSound(int soundId) override { m_inner->playSound(soundId); }
    void pauseAllSounds() override { m_inner->pauseAllSounds(); }
    void resumeAllSounds() override { m_inner->resumeAllSounds(); }
    void pauseMusic() override { m_inner->pauseMusic(); }
    void resumeMusic() override { m_inner->resumeMusic(); }

private:
    std::unique_ptr<ferry::HeadlessBackend> m_inner;
    std::unordered_map<ferry::TextureId, ferry::Image> m_pictures;
    bool m_recordNext = false;
    bool m_recording = false;
    std::optional<ferry::Rect> m_clip;
    RecordedFrame m_frame;
};

// The installed backend when it is the recorder, else null.
RecordingBackend* recordingBackend();

}  // namespace bench
