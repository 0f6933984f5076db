/*
 * Replays one recorded frame through bare SDL, as a baseline to time the engine against. Control
 * runs open, then load, then drawFrame as often as needed, with readPixels to fetch the result.
 * load does the conversion work up front: it uploads textures, flips y from the engine's bottom-up
 * axis to SDL's top-down one, and sorts each group of six vertices into a copy, a fill or raw
 * geometry. drawFrame then only walks the prepared items, so conversion cost stays out of the
 * replay. Both load and drawFrame need an open that returned true, because they use its renderer
 * and height.
 */
#include "bench/BareSdlLoop.h"

#include <cmath>
#include <cstring>

namespace bench {
namespace {

// Exact float comparison is intended: the two triangles of a quad are expected to repeat their
// shared corners bit for bit, and anything less goes down the geometry path.
bool samePoint(const ferry::Vertex& a, const ferry::Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.color == b.color;
}

}  // namespace

// Teardown runs opposite to creation: textures belong to the renderer, and the software renderer
// draws into m_target, so each goes before what it depends on. The checks also cover an open that
// stopped half-way.
BareSdlLoop::~BareSdlLoop() {
    for (auto& [id, t] : m_textures) SDL_DestroyTexture(t);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_target) SDL_FreeSurface(m_target);
    if (m_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure, whatever was already created stays in the members for the destructor to release, so
// the caller only has to drop the object.
bool BareSdlLoop::open(int width, int height, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video (dummy driver): ") + SDL_GetError();
        return false;
    }
    // Set as soon as the subsystem is up, so that the later error returns still get their matching
    // SDL_QuitSubSystem.
    m_videoUp = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The hint is only a request, and an SDL_VIDEODRIVER environment variable takes precedence
    // over it. Checking the driver in use keeps a run from silently measuring against a real
    // display.
    if (!driver || std::strcmp(driver, "dummy") != 0) {
        error = std::string("expected the dummy video driver, got ") + (driver ? driver : "none");
        return false;
    }
    m_height = height;
    m_target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    m_renderer = m_target ? SDL_CreateSoftwareRenderer(m_target) : nullptr;
    // One check covers both steps: without a surface no renderer is attempted, and SDL_GetError
    // then describes the surface failure.
    if (!m_renderer) {
        error = std::string("software renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Only y changes: with a height of 800, an engine y of 100 becomes 700. Texture coordinates pass
// through unchanged, still normalised, as SDL_RenderGeometry expects.
SDL_Vertex BareSdlLoop::toPixels(const ferry::Vertex& v) const {
    SDL_Vertex o;
    o.position = SDL_FPoint{v.pos.x, float(m_height) - v.pos.y};
    o.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    o.tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    return o;
}

// Reads six vertices from v, so the caller must guarantee that many. All shape tests come before
// anything is queued, so false leaves m_items untouched and the caller can queue the same vertices
// as geometry. True means handled, which includes quads that draw nothing and add no item.
bool BareSdlLoop::addRect(const ferry::Vertex* v, SDL_Texture* texture, int clip) {
    // A quad as the engine emits it: bottom-left, bottom-right, top-left, top-left, bottom-right, top-right.
    const ferry::Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[5];
    if (!samePoint(v[2], v[3]) || !samePoint(v[1], v[4])) return false;
    if (bl.pos.y != br.pos.y || tl.pos.y != tr.pos.y || bl.pos.x != tl.pos.x || br.pos.x != tr.pos.x) return false;
    // A copy or fill call takes a single colour for the whole rectangle, so a quad with a gradient
    // has to keep its per-vertex colours as geometry.
    if (!(bl.color == br.color && bl.color == tl.color && bl.color == tr.color)) return false;
    // The texture coordinates must be axis-aligned as well; a rotated or skewed picture region
    // cannot be given as an SDL source rectangle.
    if (bl.uv.x != tl.uv.x || br.uv.x != tr.uv.x || bl.uv.y != br.uv.y || tl.uv.y != tr.uv.y) return false;

    Item item;
    item.clip = clip;
    item.color = SDL_Color{bl.color.r, bl.color.g, bl.color.b, bl.color.a};
    // Top and bottom are named as seen on screen. With a height of 800, corners at y 300 and 100
    // give yTop 500 and yBottom 700, hence a rectangle at y 500, 200 high. The min and fabs below
    // keep the size positive for mirrored quads.
    float x0 = bl.pos.x, x1 = br.pos.x, yTop = float(m_height) - tl.pos.y, yBottom = float(m_height) - bl.pos.y;
    item.dst = SDL_FRect{std::min(x0, x1), std::min(yTop, yBottom), std::fabs(x1 - x0), std::fabs(yBottom - yTop)};
    if (item.dst.w == 0 || item.dst.h == 0) return true;   // nothing to draw, as for the engine
    if (!texture) {
        item.kind = Item::Kind::Fill;
        m_items.push_back(std::move(item));
        return true;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    float u0 = std::min(bl.uv.x, br.uv.x), u1 = std::max(bl.uv.x, br.uv.x);
    float v0 = std::min(tl.uv.y, bl.uv.y), v1 = std::max(tl.uv.y, bl.uv.y);
    // Both edges are truncated to whole texels and the size is their difference, so regions that
    // share an edge also share its texel boundary. In a picture 256 wide, u from 0.25 to 0.5 gives
    // sx 64 and width 64.
    int sx = int(u0 * float(w)), sy = int(v0 * float(h));
    item.src = SDL_Rect{sx, sy, int(u1 * float(w)) - sx, int(v1 * float(h)) - sy};
    if (item.src.w <= 0 || item.src.h <= 0) return true;
    int flip = SDL_FLIP_NONE;
    // A mirror shows as position and texture coordinate running in opposite directions along an
    // axis, which makes the product negative. If both run backwards the product is positive and no
    // flip is needed.
    if ((x1 - x0) * (br.uv.x - bl.uv.x) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((yBottom - yTop) * (bl.uv.y - tl.uv.y) < 0) flip |= SDL_FLIP_VERTICAL;
    item.flip = SDL_RendererFlip(flip);
    item.kind = Item::Kind::Copy;
    item.texture = texture;
    m_items.push_back(std::move(item));
    return true;
}

// Vertices are taken six at a time as candidate quads. A group that addRect refuses becomes its
// own geometry item, so the drawing order of the recording is kept.
void BareSdlLoop::addDraw(const RecordedDraw& draw, SDL_Texture* texture, int clip) {
    const std::vector<ferry::Vertex>& v = draw.vertices;
    size_t i = 0;
    for (; i + 6 <= v.size(); i += 6) {
        if (addRect(&v[i], texture, clip)) continue;
        Item item;
        item.kind = Item::Kind::Geometry;
        item.texture = texture;
        item.clip = clip;
        for (size_t k = i; k < i + 6; ++k) item.vertices.push_back(toPixels(v[k]));
        m_items.push_back(std::move(item));
    }
    if (i + 3 <= v.size()) {   // triangles that do not make whole quads (shapes)
        Item item;
        item.kind = Item::Kind::Geometry;
        item.texture = texture;
        item.clip = clip;
        for (size_t k = i; k + 3 <= v.size(); ++k) item.vertices.push_back(toPixels(v[k]));
        item.vertices.resize(item.vertices.size() / 3 * 3);
        m_items.push_back(std::move(item));
    }
}

// Draws are converted in recorded order, which is also their painting order. An error return
// leaves the draws before it already queued, so drawFrame should follow only a true result.
bool BareSdlLoop::load(const RecordedFrame& frame, const RecordingBackend& pictures, std::string& error) {
    m_clear = SDL_Color{frame.clear.r, frame.clear.g, frame.clear.b, frame.clear.a};
    for (const RecordedDraw& draw : frame.draws) {
        SDL_Texture* texture = nullptr;
        if (draw.texture) {
            // Textures are cached by the recorder's id, so a picture used by many draws is
            // uploaded once.
            auto it = m_textures.find(draw.texture);
            if (it != m_textures.end()) {
                texture = it->second;
            } else {
                const ferry::Image* picture = pictures.picture(draw.texture);
                if (!picture || !picture->valid()) {
                    error = "a recorded draw uses a picture the recorder no longer has";
                    return false;
                }
                // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie
                // in memory as R, G, B, A, which matches the picture's rgba buffer.
                texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                            picture->width, picture->height);
                if (!texture) {
                    error = std::string("texture: ") + SDL_GetError();
                    return false;
                }
                SDL_UpdateTexture(texture, nullptr, picture->rgba.data(), picture->width * 4);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
                m_textures[draw.texture] = texture;
            }
        }
        int clip = -1;
        if (draw.clip) {
            const ferry::Rect& r = *draw.clip;
            // SDL measures a clip from its top edge, so the engine's maximum y becomes the SDL y.
            // With a height of 800, a maximum y of 300.5 gives floor(499.5), which is 499; a width
            // of 100.2 is rounded up to 101.
            m_clips.push_back(SDL_Rect{int(std::floor(r.getMinX())), int(std::floor(float(m_height) - r.getMaxY())),
                                       int(std::ceil(r.size.width)), int(std::ceil(r.size.height))});
            clip = int(m_clips.size()) - 1;
        }
        addDraw(draw, texture, clip);
    }
    return true;
}

// Can be called repeatedly: colours, blend mode and clip are set again on each call, and the items
// are only read.
void BareSdlLoop::drawFrame() {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderClear(m_renderer);
    // Must agree with the null clip set above, since the loop touches SDL's clip only when an
    // item's index differs from this one.
    int clip = -1;
    for (const Item& item : m_items) {
        if (item.clip != clip) {
            SDL_RenderSetClipRect(m_renderer, item.clip < 0 ? nullptr : &m_clips[size_t(item.clip)]);
            clip = item.clip;
        }
        switch (item.kind) {
            case Item::Kind::Copy:
                // Modulation is state on the shared texture, so it is set for each copy; otherwise
                // an item would inherit the tint of the previous one using the same picture.
                SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
                SDL_SetTextureAlphaMod(item.texture, item.color.a);
                if (item.flip == SDL_FLIP_NONE) SDL_RenderCopyF(m_renderer, item.texture, &item.src, &item.dst);
                else SDL_RenderCopyExF(m_renderer, item.texture, &item.src, &item.dst, 0, nullptr, item.flip);
                break;
            case Item::Kind::Fill:
                SDL_SetRenderDrawColor(m_renderer, item.color.r, item.color.g, item.color.b, item.color.a);
                SDL_RenderFillRectF(m_renderer, &item.dst);
                break;
            case Item::Kind::Geometry:
                SDL_RenderGeometry(m_renderer, item.texture, item.vertices.data(), int(item.vertices.size()), nullptr, 0);
                break;
        }
    }
    // SDL may queue render commands and run them later. Flushing makes the rasterising happen
    // inside this call, so a timing around drawFrame includes it.
    SDL_RenderFlush(m_renderer);
}

// Returns the target as tightly packed RGBA rows, top row first, and resizes out to fit. It needs
// a successful open, since m_target is read without a check.
bool BareSdlLoop::readPixels(ferry::Image& out) {
    out.width = m_target->w;
    out.height = m_target->h;
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(), out.width * 4) == 0;
}

}  // namespace bench
