// SdlBackendBase: what the window and headless backends share. Pictures are decoded with SDL2_image, text is
// rasterised with SDL2_ttf and triangles are drawn through an SDL_Renderer, so both backends see the same
// picture sizes, the same font metrics and the same pixels. Subclasses supply the renderer (a window's, or a
// software renderer on an offscreen surface), input and sound.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/backend/Backend.h"

namespace ferry {

class SdlBackendBase : public Backend {
public:
    ~SdlBackendBase() override;

    bool decodeImageFile(const std::string& path, Image& out) override;
    bool decodeImageMemory(const uint8_t* data, size_t size, Image& out) override;
    bool savePng(const Image& image, const std::string& path) override;
    bool rasterizeText(const std::string& utf8, const TextStyle& style, Image& out) override;
    bool measureText(const std::string& utf8, const TextStyle& style, int& width, int& height) override;
    // Measured now; rasterised on a worker at once in a window (like a picture) unless it is short, when first
    // drawn otherwise.
    TextureId loadTextTexture(const std::string& utf8, const TextStyle& style, int& width, int& height) override;

    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override;
    void beginFrame(const Color4B& clear) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int count) override;
    void setClip(const Rect* designRect) override;
    void endFrame() override;
    bool readLastFrame(Image& out) override;
    void requestFrame() override { m_captureNext = true; }
    // A window keeps showing its last frame until it is covered, resized or lost; an offscreen one is drawn
    // whenever asked.
    bool keepsLastFrame() override;
    // In a window, a picture's size is read from its header and its pixels are decoded on a worker thread
    // at once, so that building a scene never waits for decoding; the first frame that draws it uploads them.
    TextureId loadTextureFile(const std::string& path, int& width, int& height) override;
    size_t drawCallsLastFrame() const { return m_drawCallsLastFrame; }

protected:
    bool initCommon(const BackendConfig& config);   // SDL_image and SDL_ttf
    void setRenderer(SDL_Renderer* renderer) { m_renderer = renderer; }
    void releaseTextures();
    virtual void present() = 0;
    Size outputPixels() const;
    static bool surfaceToImage(SDL_Surface* surface, Image& out);
    // A texture whose pixels are decoded from `path`: on a worker at once, or the first time it is drawn.
    TextureId addFileTexture(const std::string& path, bool onWorker = false);
    // Width and height from a PNG or JPEG header, without decoding; false for other or broken files.
    static bool readImageSize(const std::string& path, int& width, int& height);

    SDL_Renderer* m_renderer = nullptr;
    Size m_design{1280, 800};
    bool m_captureNext = false;

    // Font objects by path, size and outline width. A font object serves one thread at a time, so the main
    // thread and every worker have their own set; opening and closing go one at a time (the font library's
    // rule for faces that share it).
    class FontSet {
    public:
        explicit FontSet(bool ready, bool logFailures) : m_ready(ready), m_logFailures(logFailures) {}
        FontSet(const FontSet&) = delete;
        FontSet& operator=(const FontSet&) = delete;
        ~FontSet();
        // One font object per outline width: setting a font's outline empties its glyph cache, so a font that
        // switched between outline and fill for every label would render every glyph from scratch each time.
        TTF_Font* get(const std::string& path, int size, int outline = 0);
        void clear();                 // closes every font (before the font library goes)
        void setReady(bool ready) { m_ready = ready; }
        bool ready() const { return m_ready; }

    private:
        bool m_ready;
        bool m_logFailures;
        std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
    };

private:
    struct Decode {                 // a picture being decoded on a worker
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool ok = false;
        Image image;
    };
    // How a texture's pixels are made off the main thread, or when first drawn: a picture decoded, text rasterised.
    using MakePixels = std::function<bool(FontSet&, Image&)>;
    struct Tex {
        Image pixels;               // kept until first drawn (headless rarely draws)
        std::string what;           // what the pixels are, for the log: the picture's file, or text's font
        MakePixels make;            // or made by this when first drawn
        std::shared_ptr<Decode> decode;  // or being made on a worker now
        SDL_Texture* texture = nullptr;
    };
    struct Job {
        MakePixels make;
        std::shared_ptr<Decode> decode;
    };
    // A texture whose pixels `make` gives: started on a worker at once in a window, made when first drawn
    // otherwise (or when no worker could start).
    TextureId addDeferredTexture(std::string what, MakePixels make, bool onWorker);
    static bool rasterizeWith(FontSet& fonts, const std::string& utf8, const TextStyle& style, Image& out);
    void decodeLoop();
    void uploadFinished();
    void stopDecoders();
    static int watchWindow(void* self, SDL_Event* event);
    SDL_Texture* textureFor(TextureId id);

    std::unordered_map<TextureId, Tex> m_textures;
    TextureId m_nextTexture = 1;
    FontSet m_fonts{false, true};   // the main thread's
    std::vector<SDL_Vertex> m_scratch;
    Image m_lastFrame;
    bool m_ttfReady = false;
    size_t m_drawCalls = 0, m_drawCallsLastFrame = 0;

    // Decoding workers (window only), started at the first picture.
    std::vector<std::thread> m_decoders;
    std::mutex m_decodeMutex;
    std::condition_variable m_decodeWake;
    std::deque<Job> m_decodeQueue;
    std::deque<TextureId> m_uploads;   // made on a worker, not yet given to the renderer
    bool m_stopDecoding = false;
    // What can make the shown frame stale.
    bool m_watching = false;
    bool m_damaged = true;          // covered, resized or lost since the last frame drawn
    bool m_frameIncomplete = false;    // a picture of the frame being drawn was not decoded yet
    bool m_lastFrameIncomplete = false;
    int64_t m_waitedUs = 0;            // decoding waited for in the frame being drawn
};

}  // namespace ferry
