// SdlBackend: the desktop window. A resizable window of the design size (smaller when the screen is),
// SDL_Renderer drawing stretched to the window (exact fit), the mouse as the touch, Escape or Backspace as the
// back key, and sound effects through SDL2_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/backend/sdl/SdlCommon.h"
#include "engine/base/Log.h"

namespace ferry {
namespace {

class SdlBackend final : public SdlBackendBase {
public:
    ~SdlBackend() override {
        for (Mix_Chunk* c : m_sounds)
            if (c) Mix_FreeChunk(c);
        if (m_audioOpen) Mix_CloseAudio();
        Mix_Quit();
        releaseTextures();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    bool init(const BackendConfig& config) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
            log("SDL video: %s", SDL_GetError());
            return false;
        }
        if (!initCommon(config)) return false;
        int w = int(config.designSize.width), h = int(config.designSize.height);
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
            float k = std::min(float(usable.w) / float(w), float(usable.h) / float(h));
            w = int(float(w) * k);
            h = int(float(h) * k);
        }
        m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m_window) {
            log("SDL window: %s", SDL_GetError());
            return false;
        }
        SDL_Renderer* r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r) r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!r) {
            log("SDL renderer: %s", SDL_GetError());
            return false;
        }
        setRenderer(r);
        if (config.audio) openAudio();
        return true;
    }

    const char* name() const override { return "sdl"; }
    bool isHeadless() const override { return false; }
    bool wantsFrame() const override { return true; }
    void present() override { SDL_RenderPresent(m_renderer); }

    void pollEvents(std::vector<InputEvent>& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: out.push_back({InputKind::Quit, 0, {}, 0}); break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        m_mouseDown = true;
                        out.push_back({InputKind::TouchBegan, 0, toDesign(e.button.x, e.button.y), 0});
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (m_mouseDown) out.push_back({InputKind::TouchMoved, 0, toDesign(e.motion.x, e.motion.y), 0});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                        m_mouseDown = false;
                        out.push_back({InputKind::TouchEnded, 0, toDesign(e.button.x, e.button.y), 0});
                    }
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                        e.key.keysym.sym == SDLK_AC_BACK)
                        out.push_back({InputKind::KeyReleased, 0, {}, 6});
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                        out.push_back({InputKind::EnterBackground, 0, {}, 0});
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                        out.push_back({InputKind::EnterForeground, 0, {}, 0});
                    break;
                default: break;
            }
        }
    }

    uint64_t wallMicros() override {
        return uint64_t(double(SDL_GetPerformanceCounter()) * 1e6 / double(SDL_GetPerformanceFrequency()));
    }

    Size windowSize() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        return Size(float(w), float(h));
    }

    int loadSound(const std::string& path) override {
        if (!m_audioOpen) return -1;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) {
            logOnce("sound:" + path, "cannot load sound \"%s\": %s", path.c_str(), Mix_GetError());
            return -1;
        }
        m_sounds.push_back(c);
        return int(m_sounds.size()) - 1;
    }

    void playSound(int id) override {
        if (!m_audioOpen || id < 0 || id >= int(m_sounds.size())) return;
        Mix_PlayChannel(-1, m_sounds[size_t(id)], 0);
    }
    void pauseAllSounds() override { if (m_audioOpen) Mix_Pause(-1); }
    void resumeAllSounds() override { if (m_audioOpen) Mix_Resume(-1); }
    void pauseMusic() override { if (m_audioOpen) Mix_PauseMusic(); }
    void resumeMusic() override { if (m_audioOpen) Mix_ResumeMusic(); }

private:
    void openAudio() {
        // Without a sound card, the ALSA library prints a page of its own errors before failing. When the machine
        // has none (no /dev/snd) and nobody chose a driver, only the sound servers are tried, and the one line
        // below says what happened.
        if (!SDL_getenv("SDL_AUDIODRIVER") && access("/dev/snd", F_OK) != 0)
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,jack");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("no audio device (%s); the game runs silent", SDL_GetError());
            return;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("cannot open audio (%s); the game runs silent", Mix_GetError());
            return;
        }
        Mix_AllocateChannels(16);
        m_audioOpen = true;
    }

    Vec2 toDesign(int x, int y) const {
        Size win = windowSize();
        if (win.width <= 0 || win.height <= 0) return Vec2();
        return Vec2(float(x) * m_design.width / win.width, m_design.height - float(y) * m_design.height / win.height);
    }

    SDL_Window* m_window = nullptr;
    bool m_audioOpen = false;
    bool m_mouseDown = false;
    std::vector<Mix_Chunk*> m_sounds;
};

}  // namespace

std::unique_ptr<Backend> createSdlBackend(const BackendConfig& config) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->init(config)) return nullptr;
    return b;
}

}  // namespace ferry
