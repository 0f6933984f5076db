// HeadlessBackend: the same engine with no window and no audio device. Pictures and fonts are decoded for
// real (sizes and metrics match the window), nothing is drawn unless a frame is asked for (a screenshot),
// and then it is drawn by a software renderer onto an offscreen surface of the design size. Sounds are
// recorded instead of played, for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlCommon.h"

namespace ferry {

class HeadlessBackend : public SdlBackendBase {
public:
    ~HeadlessBackend() override;
    bool init(const BackendConfig& config);
    const char* name() const override { return "headless"; }
    bool isHeadless() const override { return true; }
    bool wantsFrame() const override { return m_captureNext || m_alwaysDraw; }
    void setAlwaysDraw(bool draw) { m_alwaysDraw = draw; }   // benchmarks render every frame
    void present() override {}
    void pollEvents(std::vector<InputEvent>& out) override;
    uint64_t wallMicros() override;
    Size windowSize() const override { return m_design; }
    void queueEvent(const InputEvent& e) { m_queued.push_back(e); }

    TextureId loadTextureFile(const std::string& path, int& width, int& height) override;
    int loadSound(const std::string& path) override;
    void playSound(int id) override;
    void pauseAllSounds() override { m_soundsPaused = true; }
    void resumeAllSounds() override { m_soundsPaused = false; }
    void pauseMusic() override { m_musicPaused = true; }
    void resumeMusic() override { m_musicPaused = false; }

    // What would have been heard, for tests.
    const std::vector<int>& playedSounds() const { return m_played; }
    const std::vector<std::string>& loadedSounds() const { return m_soundFiles; }
    bool soundsPaused() const { return m_soundsPaused; }
    bool musicPaused() const { return m_musicPaused; }
    void clearPlayedSounds() { m_played.clear(); }

private:
    SDL_Surface* m_surface = nullptr;
    bool m_alwaysDraw = false;
    bool m_soundsPaused = false, m_musicPaused = false;
    std::vector<int> m_played;
    std::vector<std::string> m_soundFiles;
    std::vector<InputEvent> m_queued;
};

// The installed backend when it is the headless one, else null.
HeadlessBackend* headlessBackend();

}  // namespace ferry
