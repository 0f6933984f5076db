// BareSdlLoop: the floor under the engine. Plain SDL2 with no engine: SDL's dummy video driver, the software
// renderer drawing into an offscreen surface of the design size (the same kind of target the headless backend
// draws into), and a recorded frame replayed as one SDL call per quad: SDL_RenderCopyExF for axis-aligned
// rectangles (flipped where the engine mirrored them), SDL_RenderFillRectF for plain coloured rectangles and
// SDL_RenderGeometry for anything else, with the same texture colour and alpha, blend and scale modes.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/RecordingBackend.h"

namespace bench {

class BareSdlLoop {
public:
    BareSdlLoop() = default;
    BareSdlLoop(const BareSdlLoop&) = delete;
    BareSdlLoop& operator=(const BareSdlLoop&) = delete;
    ~BareSdlLoop();

    bool open(int width, int height, std::string& error);
    // Uploads the frame's pictures and turns its draws into SDL calls; false when a picture is missing.
    bool load(const RecordedFrame& frame, const RecordingBackend& pictures, std::string& error);
    void drawFrame();
    bool readPixels(ferry::Image& out);
    size_t calls() const { return m_items.size(); }

private:
    struct Item {
        enum class Kind { Copy, Fill, Geometry } kind;
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        SDL_FRect dst{};
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color color{};
        std::vector<SDL_Vertex> vertices;
        int clip = -1;                      // index into m_clips, -1 for none
    };
    void addDraw(const RecordedDraw& draw, SDL_Texture* texture, int clip);
    bool addRect(const ferry::Vertex* v, SDL_Texture* texture, int clip);   // false: not an axis-aligned quad
    SDL_Vertex toPixels(const ferry::Vertex& v) const;

    bool m_videoUp = false;
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    int m_height = 0;
    SDL_Color m_clear{};
    std::unordered_map<ferry::TextureId, SDL_Texture*> m_textures;
    std::vector<SDL_Rect> m_clips;
    std::vector<Item> m_items;
};

}  // namespace bench
