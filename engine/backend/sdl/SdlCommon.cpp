#include "engine/backend/sdl/SdlCommon.h"

#include <SDL_image.h>

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace ferry {

SdlBackendBase::~SdlBackendBase() {
    releaseTextures();
    for (auto& [key, f] : m_fonts) TTF_CloseFont(f);
    m_fonts.clear();
    if (m_ttfReady) TTF_Quit();
}

bool SdlBackendBase::initCommon(const BackendConfig& config) {
    m_design = config.designSize;
    int flags = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(flags) & flags) != flags) log("SDL_image: %s", IMG_GetError());
    if (TTF_Init() != 0) {
        log("SDL_ttf: %s", TTF_GetError());
        return false;
    }
    m_ttfReady = true;
    return true;
}

void SdlBackendBase::releaseTextures() {
    for (auto& [id, t] : m_textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    m_textures.clear();
}

bool SdlBackendBase::surfaceToImage(SDL_Surface* surface, Image& out) {
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * size_t(rgba->w) * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out.width > 0 && out.height > 0;
}

bool SdlBackendBase::decodeImageFile(const std::string& path, Image& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    bool ok = surfaceToImage(s, out);
    SDL_FreeSurface(s);
    return ok;
}

bool SdlBackendBase::decodeImageMemory(const uint8_t* data, size_t size, Image& out) {
    if (!data || size == 0 || size > size_t(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return false;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    // Guard against absurd dimensions from hostile files.
    bool ok = s->w <= 8192 && s->h <= 8192 && surfaceToImage(s, out);
    SDL_FreeSurface(s);
    return ok;
}

bool SdlBackendBase::savePng(const Image& image, const std::string& path) {
    if (!image.valid()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

TTF_Font* SdlBackendBase::font(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = m_ttfReady ? TTF_OpenFont(path.c_str(), size) : nullptr;
    if (!f) logOnce("font:" + path, "cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
    m_fonts[key] = f;
    return f;
}

bool SdlBackendBase::rasterizeText(const std::string& utf8, const TextStyle& style, Image& out) {
    out = Image();
    if (utf8.empty()) return true;
    TTF_Font* f = font(style.fontFile, std::max(1, style.size));
    if (!f) return false;
    int align = style.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(f, align);
    auto render = [&](const Color4B& c, int outline) {
        TTF_SetFontOutline(f, outline);
        SDL_Color col{c.r, c.g, c.b, c.a};
        // Wrapping is measured without the outline so that the inner text and its outline break alike.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), col, Uint32(std::max(0, style.wrapWidth)));
        TTF_SetFontOutline(f, 0);
        return s;
    };
    SDL_Surface* inner = render(style.color, 0);
    if (!inner) return false;
    if (style.outlineWidth <= 0) {
        bool ok = surfaceToImage(inner, out);
        SDL_FreeSurface(inner);
        return ok;
    }
    int w = style.outlineWidth;
    SDL_Surface* outline = render(style.outlineColor, w);
    if (!outline) {
        bool ok = surfaceToImage(inner, out);
        SDL_FreeSurface(inner);
        return ok;
    }
    SDL_SetSurfaceBlendMode(inner, SDL_BLENDMODE_BLEND);
    SDL_Surface* canvas = SDL_ConvertSurfaceFormat(outline, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Rect at{w, w, inner->w, inner->h};
    if (canvas) SDL_BlitSurface(inner, nullptr, canvas, &at);
    bool ok = canvas && surfaceToImage(canvas, out);
    if (canvas) SDL_FreeSurface(canvas);
    SDL_FreeSurface(outline);
    SDL_FreeSurface(inner);
    return ok;
}

TextureId SdlBackendBase::createTexture(const Image& image) {
    if (!image.valid()) return 0;
    TextureId id = m_nextTexture++;
    m_textures[id].pixels = image;
    return id;
}

void SdlBackendBase::destroyTexture(TextureId id) {
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    m_textures.erase(it);
}

SDL_Texture* SdlBackendBase::textureFor(TextureId id) {
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return nullptr;
    Tex& t = it->second;
    if (!t.texture && m_renderer && t.pixels.valid()) {
        t.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, t.pixels.width,
                                      t.pixels.height);
        if (t.texture) {
            SDL_UpdateTexture(t.texture, nullptr, t.pixels.rgba.data(), t.pixels.width * 4);
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
            t.pixels = Image();
        }
    }
    return t.texture;
}

Size SdlBackendBase::outputPixels() const {
    int w = int(m_design.width), h = int(m_design.height);
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(float(w), float(h));
}

void SdlBackendBase::beginFrame(const Color4B& clear) {
    if (!m_renderer) return;
    m_drawCalls = 0;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderClear(m_renderer);
}

void SdlBackendBase::drawTriangles(TextureId texture, const Vertex* v, int count) {
    if (!m_renderer || count < 3) return;
    Size px = outputPixels();
    float sx = px.width / m_design.width, sy = px.height / m_design.height;
    m_scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        SDL_Vertex& o = m_scratch[size_t(i)];
        o.position.x = v[i].pos.x * sx;
        o.position.y = (m_design.height - v[i].pos.y) * sy;
        o.color = SDL_Color{v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
        o.tex_coord.x = v[i].uv.x;
        o.tex_coord.y = v[i].uv.y;
    }
    SDL_Texture* tex = texture ? textureFor(texture) : nullptr;
    if (texture && !tex) return;
    SDL_RenderGeometry(m_renderer, tex, m_scratch.data(), count, nullptr, 0);
    ++m_drawCalls;
}

void SdlBackendBase::setClip(const Rect* r) {
    if (!m_renderer) return;
    if (!r) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    Size px = outputPixels();
    float sx = px.width / m_design.width, sy = px.height / m_design.height;
    SDL_Rect clip{int(std::floor(r->getMinX() * sx)), int(std::floor((m_design.height - r->getMaxY()) * sy)),
                  int(std::ceil(r->size.width * sx)), int(std::ceil(r->size.height * sy))};
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlBackendBase::endFrame() {
    if (!m_renderer) return;
    m_drawCallsLastFrame = m_drawCalls;
    if (m_captureNext) {
        m_captureNext = false;
        Size px = outputPixels();
        Image img;
        img.width = int(px.width);
        img.height = int(px.height);
        img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(), img.width * 4) == 0)
            m_lastFrame = std::move(img);
        else
            log("reading the frame failed: %s", SDL_GetError());
    }
    present();
}

bool SdlBackendBase::readLastFrame(Image& out) {
    if (!m_lastFrame.valid()) return false;
    out = m_lastFrame;
    return true;
}

}  // namespace ferry
