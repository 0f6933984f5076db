// SdlBackendBase: what the window and headless backends share. Pictures are decoded with SDL2_image, text is
// rasterised with SDL2_ttf and triangles are drawn through an SDL_Renderer, so both backends see the same
// picture sizes, the same font metrics and the same pixels. Subclasses supply the renderer (a window's, or a
// software renderer on an offscreen surface), input and sound.
#pragma once

#include <condition_variable>
#include <deque>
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
    // A texture whose pixels are decoded from `path` the first time it is drawn.
    TextureId addFileTexture(const std::string& path);
    // Width and height from a PNG or JPEG header, without decoding; false for other or broken files.
    static bool readImageSize(const std::string& path, int& width, int& height);

    SDL_Renderer* m_renderer = nullptr;
    Size m_design{1280, 800};
    bool m_captureNext = false;

private:
    struct Decode {                 // a picture being decoded on a worker
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool ok = false;
        Image image;
    };
    struct Tex {
        Image pixels;               // kept until first drawn (headless rarely draws)
        std::string file;           // or decoded from this file when first drawn
        std::shared_ptr<Decode> decode;  // or being decoded from it now
        SDL_Texture* texture = nullptr;
    };
    void decodeLoop();
    void stopDecoders();
    static int watchWindow(void* self, SDL_Event* event);
    SDL_Texture* textureFor(TextureId id);
    // One font object per outline width: setting a font's outline empties its glyph cache, so a font that
    // switched between outline and fill for every label would render every glyph from scratch each time.
    TTF_Font* font(const std::string& path, int size, int outline = 0);

    std::unordered_map<TextureId, Tex> m_textures;
    TextureId m_nextTexture = 1;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;   // path, size, outline
    std::vector<SDL_Vertex> m_scratch;
    Image m_lastFrame;
    bool m_ttfReady = false;
    size_t m_drawCalls = 0, m_drawCallsLastFrame = 0;

    // Decoding workers (window only), started at the first picture.
    std::vector<std::thread> m_decoders;
    std::mutex m_decodeMutex;
    std::condition_variable m_decodeWake;
    std::deque<std::pair<std::string, std::shared_ptr<Decode>>> m_decodeQueue;
    bool m_stopDecoding = false;
    // What can make the shown frame stale.
    bool m_watching = false;
    bool m_damaged = true;          // covered, resized or lost since the last frame drawn
    bool m_frameIncomplete = false;    // a picture of the frame being drawn was not decoded yet
    bool m_lastFrameIncomplete = false;
    int64_t m_waitedUs = 0;            // decoding waited for in the frame being drawn
};

}  // namespace ferry
