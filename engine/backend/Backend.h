// Backend: the one small interface through which the engine draws, decodes pictures, rasterises text, hears
// input and plays sound. Two implementations: sdl/ (a real window and audio device) and headless/ (no window,
// no audio device; pictures and fonts are still decoded for real so sizes and metrics match the window).
// template/ lists what a new backend must provide. Nothing above this folder includes SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace ferry {

using TextureId = uint32_t;  // 0 means "no texture" (a filled shape)

// Straight RGBA pixels, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4; }
};

// One corner of a drawn triangle: position in design units (origin bottom left), texture coordinate 0..1
// (v = 0 at the top row of the picture), colour multiplied with the texel.
struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color4B color;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string fontFile;          // resolved path of a TrueType file
    int size = 24;
    Color4B color{255, 255, 255, 255};
    int outlineWidth = 0;          // 0 = no outline
    Color4B outlineColor{0, 0, 0, 255};
    int wrapWidth = 0;             // 0 = no wrapping (explicit newlines still break lines)
    TextAlign align = TextAlign::Left;
};

enum class InputKind {
    TouchBegan, TouchMoved, TouchEnded, KeyPressed, KeyReleased, Quit, EnterBackground, EnterForeground
};

// Key codes of InputEvent and the keyboard listeners. Escape is the back key.
namespace keys {
constexpr int kBack = 6;
constexpr int kLeft = 21, kRight = 22, kUp = 23, kDown = 24;
constexpr int kTab = 25, kShiftTab = 26, kEnter = 27, kSpace = 28, kF11 = 29;
constexpr int kWheelUp = 30, kWheelDown = 31;   // a turn of the mouse wheel, delivered as a key press and release
}  // namespace keys

// One input, from a backend or a script; the runner delivers every one through Runner::deliver.
struct InputEvent {
    InputKind kind = InputKind::TouchBegan;
    int touchId = 0;
    Vec2 location;   // design units
    int keyCode = 0; // KeyPressed, KeyReleased: one of `keys`
};

// A window's place and size on the desktop (screen pixels) when not full screen, and whether it is.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

struct BackendConfig {
    Size designSize{1280, 800};
    std::string title = "ferry";
    bool audio = true;
    // Where the window was last time (a window backend opens there when it still fits a screen).
    std::optional<WindowPlacement> placement;
    // Called once when the display connection is lost for good; the backend then ends the process at once,
    // since nothing can be drawn or shut down cleanly any more.
    std::function<void()> onDisplayLost;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual bool isHeadless() const = 0;

    // Pictures and text. Decoding never needs a display.
    virtual bool decodeImageFile(const std::string& path, Image& out) = 0;
    // Bytes from outside: only a sound PNG or JPEG of at most 2 MB and 1024 x 1024 that decodes to its header's
    // size (engine/platform/PictureCheck.h); false and an empty `out` otherwise.
    virtual bool decodeImageMemory(const uint8_t* data, size_t size, Image& out) = 0;
    // Writes atomically (the old file stays on any failure); false after one log line saying why.
    virtual bool savePng(const Image& image, const std::string& path) = 0;
    virtual bool rasterizeText(const std::string& utf8, const TextStyle& style, Image& out) = 0;
    // The size rasterizeText's picture has (0 x 0 for text that draws nothing), without drawing it; false when
    // the text cannot be rasterised at all.
    virtual bool measureText(const std::string& utf8, const TextStyle& style, int& width, int& height);
    // A texture of the text, of measureText's size, whose pixels the backend makes whenever it needs them (a
    // window starts them on a worker at once); 0 for text that draws nothing or cannot be rasterised.
    virtual TextureId loadTextTexture(const std::string& utf8, const TextStyle& style, int& width, int& height);

    // Drawing, in design units. A frame is begin, any number of draws, end.
    virtual TextureId createTexture(const Image& image) = 0;
    // A texture from a picture file: its size now, its pixels whenever the backend needs them (headless decodes
    // only for a frame that is drawn). 0 when the file is not a readable picture.
    virtual TextureId loadTextureFile(const std::string& path, int& width, int& height);
    virtual void destroyTexture(TextureId id) = 0;
    virtual bool wantsFrame() const = 0;   // headless draws only when a capture is pending
    // True when a frame identical to the last one need not be drawn at all: the output still shows the last
    // frame (nothing covered, resized or lost it, no picture finished loading, no capture is pending).
    virtual bool keepsLastFrame() { return false; }
    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int count) = 0;  // count % 3 == 0
    virtual void setClip(const Rect* designRect) = 0;   // nullptr lifts the clip
    virtual void endFrame() = 0;
    virtual bool readLastFrame(Image& out) = 0;         // the pixels of the last finished frame
    virtual void requestFrame() = 0;                     // headless: draw the next frame (for a capture)

    // Input and the wall clock (only the desktop loop reads the wall clock).
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    virtual uint64_t wallMicros() = 0;
    virtual Size windowSize() const = 0;
    // Full screen (F11) and the window's placement, which the runner keeps between runs. A backend without a
    // window only records the flag and has no placement.
    virtual void setFullscreen(bool on) { m_fullscreen = on; }
    bool isFullscreen() const { return m_fullscreen; }
    virtual std::optional<WindowPlacement> placement() const { return std::nullopt; }

    // Sound effects and the background-music channel.
    virtual int loadSound(const std::string& path) = 0;  // -1 when it cannot be loaded
    virtual void playSound(int soundId) = 0;
    virtual void pauseAllSounds() = 0;
    virtual void resumeAllSounds() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;

protected:
    bool m_fullscreen = false;
};

// The installed backend (set by Application or a test fixture). Never null once set.
Backend* backend();
void setBackend(std::unique_ptr<Backend> b);
// Counts setBackend calls: what one backend handed out (sound handles) is never taken for a later backend's,
// even one that happens to live at the same address.
uint64_t backendGeneration();
std::unique_ptr<Backend> createSdlBackend(const BackendConfig& config);       // null when no display
std::unique_ptr<Backend> createHeadlessBackend(const BackendConfig& config);

}  // namespace ferry
