// SdlBackend: the desktop window. A resizable window of the design size (smaller when the screen is), or where
// the player left it last time; SDL_Renderer drawing stretched to the window (exact fit, at any size and in full
// screen), the mouse as the touch, Escape or Backspace as the back key, the arrows, Tab, Enter, Space and F11 as
// keys, and sound effects through SDL2_mixer.
//
// Losing the display: when the X server goes away, Xlib calls its I/O error handler and then ends the process
// itself; on the way out, destroying the window waits on the dead connection for ever. The handler here calls
// the runner's onDisplayLost (which saves) and ends the process at once instead.
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlCommon.h"
#include "engine/base/Log.h"

namespace ferry {
namespace {

std::function<void()> g_onDisplayLost;

int displayLost(void*) {
    static bool once = false;
    if (!once) {
        once = true;
        std::fprintf(stderr, "[ferry] the display connection was lost; saving and ending\n");
        if (g_onDisplayLost) g_onDisplayLost();
    }
    _exit(1);
}

// Xlib comes in with SDL's X11 driver; its handler is set through the loaded library so the build needs no X11.
void catchDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(displayLost);
    dlclose(x11);   // still loaded by SDL
}

bool fitsAScreen(const WindowPlacement& p) {
    SDL_Rect window{p.x, p.y, p.width, p.height};
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect screen, overlap;
        // At least a good part of the window (its title bar included) on some screen.
        if (SDL_GetDisplayBounds(i, &screen) == 0 && SDL_IntersectRect(&window, &screen, &overlap) &&
            overlap.w >= std::min(p.width, 200) && overlap.h >= std::min(p.height, 100) && p.y >= screen.y - 10)
            return true;
    }
    return false;
}

class SdlBackend final : public SdlBackendBase {
public:
    ~SdlBackend() override {
        g_onDisplayLost = nullptr;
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
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // the runner ends the game on SIGTERM and SIGINT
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
        g_onDisplayLost = config.onDisplayLost;
        catchDisplayLoss();
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        if (config.placement && config.placement->width >= kMinWindow && config.placement->height >= kMinWindow) {
            const WindowPlacement& p = *config.placement;
            w = p.width;
            h = p.height;
            if (fitsAScreen(p)) {
                x = p.x;
                y = p.y;
            }
        }
        m_window = SDL_CreateWindow(config.title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m_window) {
            log("SDL window: %s", SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(m_window, kMinWindow, kMinWindow);
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.width, &m_windowed.height);
        if (config.placement && config.placement->fullscreen) setFullscreen(true);
        // The software renderer draws into the window's own pixel buffer. Left to itself SDL backs that buffer with
        // an OpenGL texture when it can, which on a machine drawing in software (no GPU, hence this renderer) is a
        // second software rasteriser uploading and redrawing the whole window each frame: hand the pixels to the
        // display directly instead. An SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
        const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Renderer* r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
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

    void setFullscreen(bool on) override {
        if (!m_window || on == m_fullscreen) return;
        if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log("full screen: %s", SDL_GetError());
            return;
        }
        m_fullscreen = on;
    }

    std::optional<WindowPlacement> placement() const override {
        if (!m_window) return std::nullopt;
        WindowPlacement p = m_windowed;
        p.fullscreen = m_fullscreen;
        return p;
    }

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
                case SDL_MOUSEWHEEL:
                    // A notch of the wheel is a press and release of its own key; listeners that scroll hear it.
                    if (e.wheel.y != 0) {
                        int code = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) == (e.wheel.y > 0) ? keys::kWheelDown
                                                                                                   : keys::kWheelUp;
                        out.push_back({InputKind::KeyPressed, 0, {}, code});
                        out.push_back({InputKind::KeyReleased, 0, {}, code});
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    int code = keyCodeOf(e.key.keysym);
                    bool down = e.type == SDL_KEYDOWN;
                    // Held arrows and Tab repeat; the others act once per press.
                    bool repeats = code >= keys::kLeft && code <= keys::kShiftTab;
                    if (code == keys::kBack && down) break;   // back acts on release, as on a phone
                    if (code && (!down || !e.key.repeat || repeats))
                        out.push_back({down ? InputKind::KeyPressed : InputKind::KeyReleased, 0, {}, code});
                    break;
                }
                case SDL_WINDOWEVENT:
                    noteWindowChange(e.window);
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
    static constexpr int kMinWindow = 320;

    static int keyCodeOf(const SDL_Keysym& key) {
        switch (key.sym) {
            case SDLK_ESCAPE: case SDLK_BACKSPACE: case SDLK_AC_BACK: return keys::kBack;
            case SDLK_LEFT: return keys::kLeft;
            case SDLK_RIGHT: return keys::kRight;
            case SDLK_UP: return keys::kUp;
            case SDLK_DOWN: return keys::kDown;
            case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? keys::kShiftTab : keys::kTab;
            case SDLK_RETURN: case SDLK_KP_ENTER: return keys::kEnter;
            case SDLK_SPACE: return keys::kSpace;
            case SDLK_F11: return keys::kF11;
            default: return 0;
        }
    }

    // The windowed place and size, kept while the window is neither full screen nor maximised, so that
    // leaving full screen next time opens the window where it was.
    void noteWindowChange(const SDL_WindowEvent& e) {
        if (e.event != SDL_WINDOWEVENT_MOVED && e.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
        Uint32 flags = SDL_GetWindowFlags(m_window);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
            return;
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.width, &m_windowed.height);
    }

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
    WindowPlacement m_windowed;
};

}  // namespace

std::unique_ptr<Backend> createSdlBackend(const BackendConfig& config) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->init(config)) return nullptr;
    return b;
}

}  // namespace ferry
