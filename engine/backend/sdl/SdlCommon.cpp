#include "engine/backend/sdl/SdlCommon.h"

#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PictureCheck.h"

namespace ferry {

namespace {
// A frame waits at most this long in all for pictures still being decoded; those not ready by then are drawn
// by a later frame. A scene's pictures start decoding when it is built, normally a fade's half before shown.
constexpr int64_t kDecodeWaitPerFrameUs = 8000;
constexpr int kDecoderThreads = 2;
// Text longer than this is rasterised on a worker in a window.
constexpr size_t kWorkerTextBytes = 48;
// What uploading finished pictures may add to a shown frame.
constexpr int64_t kUploadPerFrameUs = 4000;

// The font library allows faces to be used from several threads, one face per thread, as long as faces are
// opened and closed one at a time.
std::mutex g_fontOpenMutex;
}  // namespace

SdlBackendBase::~SdlBackendBase() {
    releaseTextures();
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
    m_fonts.setReady(true);
    return true;
}

void SdlBackendBase::releaseTextures() {
    // Called as the backend goes, before SDL does: no worker may still be decoding, no watch still set.
    if (m_watching) SDL_DelEventWatch(&SdlBackendBase::watchWindow, this);
    m_watching = false;
    stopDecoders();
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

// Bytes in memory come from outside (servers, downloads): only a PNG or JPEG of sound structure within the size
// limits reaches the decoder (see PictureCheck.h), and the result must have the size its header declared.
bool SdlBackendBase::decodeImageMemory(const uint8_t* data, size_t size, Image& out) {
    out = Image();
    int width = 0, height = 0;
    if (!data || size == 0 || !pictureProblem(data, size, width, height).empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return false;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    bool ok = s->w == width && s->h == height && surfaceToImage(s, out);
    SDL_FreeSurface(s);
    if (!ok) out = Image();
    return ok;
}

namespace {

// An SDL stream that only appends to a byte vector, so a picture can be encoded in memory first.
struct VectorSink {
    static size_t write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        return count;
    }
    static int close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
};

}  // namespace

// Encoded in memory, then written through the atomic write: a full disk or a failed close leaves no
// truncated picture behind and reports failure.
bool SdlBackendBase::savePng(const Image& image, const std::string& path) {
    SDL_Surface* s = image.valid() ? SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                                        image.width, image.height, 32, image.width * 4,
                                                                        SDL_PIXELFORMAT_ABGR8888)
                                   : nullptr;
    if (!s) {
        log("cannot write %s: no picture to write", escapeForLog(path).c_str());
        return false;
    }
    std::vector<uint8_t> png;
    SDL_RWops* sink = SDL_AllocRW();
    int rc = -1;
    if (sink) {
        sink->type = SDL_RWOPS_UNKNOWN;
        sink->write = VectorSink::write;
        sink->close = VectorSink::close;
        sink->hidden.unknown.data1 = &png;
        rc = IMG_SavePNG_RW(s, sink, 1);
    }
    SDL_FreeSurface(s);
    if (rc != 0 || png.empty()) {
        log("cannot write %s: the PNG could not be encoded (%s)", escapeForLog(path).c_str(), IMG_GetError());
        return false;
    }
    return FileUtils::writeFileAtomically(path, png);
}

SdlBackendBase::FontSet::~FontSet() { clear(); }

void SdlBackendBase::FontSet::clear() {
    std::lock_guard<std::mutex> lock(g_fontOpenMutex);
    for (auto& [key, f] : m_fonts)
        if (f) TTF_CloseFont(f);
    m_fonts.clear();
}

TTF_Font* SdlBackendBase::FontSet::get(const std::string& path, int size, int outline) {
    auto key = std::make_tuple(path, size, outline);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = nullptr;
    if (m_ready) {
        std::lock_guard<std::mutex> lock(g_fontOpenMutex);
        f = TTF_OpenFont(path.c_str(), size);
        if (f && outline > 0) TTF_SetFontOutline(f, outline);
    }
    if (!f && m_logFailures) logOnce("font:" + path, "cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
    m_fonts[key] = f;
    return f;
}

namespace {

// Length in bytes of the UTF-8 sequence starting with this byte (1 for stray continuation bytes).
size_t utf8Length(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

int textWidth(TTF_Font* f, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Breaks text into lines: at every newline, and greedily at spaces to fit `width` (0: no wrapping). A word
// wider than the whole width is broken between characters.
std::vector<std::string> breakLines(TTF_Font* f, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (width <= 0 || textWidth(f, para) <= width) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (textWidth(f, candidate) <= width) {
                    line = candidate;
                } else if (!line.empty() && textWidth(f, word) <= width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    // The word alone is too wide: fill the line character by character.
                    if (!line.empty()) line += " ";
                    for (size_t k = 0; k < word.size();) {
                        size_t n = utf8Length(static_cast<unsigned char>(word[k]));
                        std::string ch = word.substr(k, n);
                        if (!line.empty() && textWidth(f, line + ch) > width) {
                            lines.push_back(line);
                            line.clear();
                        }
                        line += ch;
                        k += n;
                    }
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Straight-alpha "over" of an ARGB8888 surface onto an ARGB8888 canvas at (x, y).
void compositeOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int row = 0; row < src->h; ++row) {
        int dy = y + row;
        if (dy < 0 || dy >= dst->h) continue;
        const uint32_t* sp = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + row * src->pitch);
        uint32_t* dp = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
        for (int col = 0; col < src->w; ++col) {
            int dx = x + col;
            if (dx < 0 || dx >= dst->w) continue;
            uint32_t s = sp[col], d = dp[dx];
            float sa = float(s >> 24) / 255.f, da = float(d >> 24) / 255.f;
            if (sa <= 0) continue;
            float a = sa + da * (1 - sa);
            auto ch = [&](int shift) {
                float sc = float((s >> shift) & 0xFF), dc = float((d >> shift) & 0xFF);
                // Non-negative, so adding a half and truncating rounds as lround does, without the call.
                return uint32_t((sc * sa + dc * da * (1 - sa)) / a + 0.5f) & 0xFF;
            };
            dp[dx] = (uint32_t(a * 255 + 0.5f) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

}  // namespace

namespace {

// Text broken into lines and measured: what its picture's size is, and where each line goes.
struct TextLines {
    std::vector<std::string> lines;
    int widest = 0, skip = 0, outline = 0;
    int width() const { return widest + 2 * outline; }
    int height() const { return int(lines.size()) * skip + 2 * outline; }
    bool empty() const { return widest <= 0 || lines.empty() || skip <= 0; }
};

// Lines are broken and placed here, once, so that the fill and its outline always match: letting the library wrap
// each pass would break the wider outline text at other places.
TextLines layOut(TTF_Font* f, const std::string& utf8, const TextStyle& style) {
    TextLines t;
    t.lines = breakLines(f, utf8, std::max(0, style.wrapWidth));
    t.outline = std::max(0, style.outlineWidth);
    t.skip = TTF_FontLineSkip(f);
    for (const auto& line : t.lines) t.widest = std::max(t.widest, textWidth(f, line));
    return t;
}

}  // namespace

bool SdlBackendBase::rasterizeText(const std::string& utf8, const TextStyle& style, Image& out) {
    return rasterizeWith(m_fonts, utf8, style, out);
}

bool SdlBackendBase::rasterizeWith(FontSet& fonts, const std::string& utf8, const TextStyle& style, Image& out) {
    out = Image();
    if (utf8.empty()) return true;
    TTF_Font* f = fonts.get(style.fontFile, std::max(1, style.size));
    if (!f) return false;
    const TextLines t = layOut(f, utf8, style);
    if (t.empty()) return true;
    const int w = t.outline;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, t.width(), t.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return false;
    SDL_FillRect(canvas, nullptr, 0);
    auto lineX = [&](int lineWidth) {
        int room = t.widest - lineWidth;
        return style.align == TextAlign::Center ? room / 2 : style.align == TextAlign::Right ? room : 0;
    };
    auto pass = [&](TTF_Font* pf, const Color4B& c, int outline) {
        SDL_Color col{c.r, c.g, c.b, c.a};
        for (size_t i = 0; i < t.lines.size(); ++i) {
            if (t.lines[i].empty()) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(pf, t.lines[i].c_str(), col);
            if (!s) continue;
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (!argb) continue;
            int x = lineX(textWidth(pf, t.lines[i]) - 2 * outline);  // the outline pass is measured wider
            compositeOver(argb, canvas, x + (w - outline), int(i) * t.skip + (w - outline));
            SDL_FreeSurface(argb);
        }
    };
    if (w > 0)
        if (TTF_Font* outlined = fonts.get(style.fontFile, std::max(1, style.size), w)) pass(outlined, style.outlineColor, w);
    pass(f, style.color, 0);
    bool ok = surfaceToImage(canvas, out);
    SDL_FreeSurface(canvas);
    return ok;
}

bool SdlBackendBase::measureText(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    width = height = 0;
    if (utf8.empty()) return true;
    TTF_Font* f = m_fonts.get(style.fontFile, std::max(1, style.size));
    if (!f) return false;
    const TextLines t = layOut(f, utf8, style);
    if (t.empty()) return true;
    width = t.width();
    height = t.height();
    return true;
}

TextureId SdlBackendBase::loadTextTexture(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    if (!measureText(utf8, style, width, height) || width <= 0 || height <= 0) {
        width = height = 0;
        return 0;
    }
    // Short text (a counter's number, a button's word) costs little and changes while shown: it is drawn on
    // this thread when first needed, so it never waits behind pictures in the workers' queue.
    bool onWorker = m_renderer && SDL_RenderGetWindow(m_renderer) && utf8.size() > kWorkerTextBytes;
    MakePixels make = [utf8, style](FontSet& fonts, Image& out) { return rasterizeWith(fonts, utf8, style, out); };
    return addDeferredTexture("text in font \"" + style.fontFile + "\"", std::move(make), onWorker);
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

TextureId SdlBackendBase::addFileTexture(const std::string& path, bool onWorker) {
    return addDeferredTexture("picture \"" + path + "\"", [this, path](FontSet&, Image& out) { return decodeImageFile(path, out); },
                              onWorker);
}

bool SdlBackendBase::readImageSize(const std::string& path, int& width, int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    auto be16 = [&](size_t at) { return int(buf[at]) << 8 | int(buf[at + 1]); };
    auto be32 = [&](size_t at) { return int64_t(be16(at)) << 16 | be16(at + 2); };
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 24 && std::memcmp(buf, kPng, 8) == 0 && std::memcmp(buf + 12, "IHDR", 4) == 0) {
        int64_t w = be32(16), h = be32(20);
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
        width = int(w);
        height = int(h);
        return true;
    }
    if (n >= 4 && buf[0] == 0xFF && buf[1] == 0xD8) {
        size_t at = 2;
        while (at + 4 <= n) {
            if (buf[at] != 0xFF) return false;
            uint8_t marker = buf[at + 1];
            if (marker == 0xFF) { ++at; continue; }
            int length = be16(at + 2);
            bool frame = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > n) return false;
                height = be16(at + 5);
                width = be16(at + 7);
                return width > 0 && height > 0;
            }
            if (length < 2) return false;
            at += 2 + size_t(length);
        }
    }
    return false;
}

SDL_Texture* SdlBackendBase::textureFor(TextureId id) {
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return nullptr;
    Tex& t = it->second;
    if (!t.texture && t.decode) {
        Decode& d = *t.decode;
        std::unique_lock<std::mutex> lock(d.mutex);
        if (!d.finished) {
            // A capture must show everything; otherwise the frame waits a little, then goes without.
            auto t0 = std::chrono::steady_clock::now();
            if (m_captureNext) d.done.wait(lock, [&] { return d.finished; });
            else if (m_waitedUs < kDecodeWaitPerFrameUs)
                d.done.wait_for(lock, std::chrono::microseconds(kDecodeWaitPerFrameUs - m_waitedUs), [&] { return d.finished; });
            m_waitedUs += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
        }
        if (!d.finished) {
            m_frameIncomplete = true;
            return nullptr;
        }
        if (!d.ok) logOnce("draw:" + t.what, "cannot draw %s", t.what.c_str());
        t.pixels = std::move(d.image);
        lock.unlock();
        t.decode.reset();
    }
    if (!t.texture && t.make) {
        if (!t.make(m_fonts, t.pixels)) logOnce("draw:" + t.what, "cannot draw %s", t.what.c_str());
        t.make = nullptr;
    }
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

TextureId SdlBackendBase::loadTextureFile(const std::string& path, int& width, int& height) {
    bool window = m_renderer && SDL_RenderGetWindow(m_renderer);
    if (!window || !readImageSize(path, width, height)) return Backend::loadTextureFile(path, width, height);
    return addFileTexture(path, true);
}

TextureId SdlBackendBase::addDeferredTexture(std::string what, MakePixels make, bool onWorker) {
    TextureId id = m_nextTexture++;
    Tex& t = m_textures[id];
    t.what = std::move(what);
    if (onWorker) {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        if (m_decoders.empty()) {
            try {
                for (int i = 0; i < kDecoderThreads; ++i) m_decoders.emplace_back([this] { decodeLoop(); });
            } catch (const std::exception& e) {
                log("pictures are decoded on the main thread: no worker thread (%s)", e.what());
            }
        }
        if (!m_decoders.empty()) {
            t.decode = std::make_shared<Decode>();
            m_decodeQueue.push_back({std::move(make), t.decode});
            m_decodeWake.notify_one();
            m_uploads.push_back(id);
            return id;
        }
    }
    t.make = std::move(make);  // made when first drawn
    return id;
}

void SdlBackendBase::decodeLoop() {
    FontSet fonts(m_fonts.ready(), false);   // this worker's own
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_decodeMutex);
            m_decodeWake.wait(lock, [this] { return m_stopDecoding || !m_decodeQueue.empty(); });
            if (m_stopDecoding) return;
            job = std::move(m_decodeQueue.front());
            m_decodeQueue.pop_front();
        }
        // Only the one texture that waits for it still holds the job when its texture is gone already.
        Image image;
        bool ok = job.decode.use_count() > 1 && job.make(fonts, image);
        std::lock_guard<std::mutex> lock(job.decode->mutex);
        job.decode->image = std::move(image);
        job.decode->ok = ok;
        job.decode->finished = true;
        job.decode->done.notify_all();
    }
}

void SdlBackendBase::stopDecoders() {
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        m_stopDecoding = true;
        m_decodeWake.notify_all();
    }
    for (std::thread& t : m_decoders) t.join();
    m_decoders.clear();
}

int SdlBackendBase::watchWindow(void* self, SDL_Event* e) {
    auto* b = static_cast<SdlBackendBase*>(self);
    if (e->type == SDL_WINDOWEVENT) {
        switch (e->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: b->m_damaged = true; break;
            default: break;
        }
    } else if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET) {
        b->m_damaged = true;
    }
    return 0;
}

bool SdlBackendBase::keepsLastFrame() {
    if (!m_renderer || !SDL_RenderGetWindow(m_renderer) || m_captureNext) return false;
    if (!m_watching) {
        // Events reach the watch as they are pumped, on this thread, whoever reads them.
        SDL_AddEventWatch(&SdlBackendBase::watchWindow, this);
        m_watching = true;
        return false;
    }
    return !m_damaged && !m_lastFrameIncomplete;
}

Size SdlBackendBase::outputPixels() const {
    int w = int(m_design.width), h = int(m_design.height);
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(float(w), float(h));
}

void SdlBackendBase::beginFrame(const Color4B& clear) {
    if (!m_renderer) return;
    m_drawCalls = 0;
    m_damaged = false;
    m_frameIncomplete = false;
    m_waitedUs = 0;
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
    m_lastFrameIncomplete = m_frameIncomplete;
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
    uploadFinished();
}

// Pictures made on the workers go to the renderer a few at a time after frames are shown, so a scene built
// during a fade's first half is mostly uploaded before the frame that first shows it.
void SdlBackendBase::uploadFinished() {
    const auto start = std::chrono::steady_clock::now();
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
        if (std::chrono::steady_clock::now() - start >= std::chrono::microseconds(kUploadPerFrameUs)) break;
        auto found = m_textures.find(*it);
        if (found == m_textures.end() || found->second.texture || !found->second.decode) {
            it = m_uploads.erase(it);   // gone, or already drawn
            continue;
        }
        bool finished = false;
        {
            std::lock_guard<std::mutex> lock(found->second.decode->mutex);
            finished = found->second.decode->finished;
        }
        if (!finished) {
            ++it;
            continue;
        }
        textureFor(*it);   // finished: uploads without waiting
        it = m_uploads.erase(it);
    }
}

bool SdlBackendBase::readLastFrame(Image& out) {
    if (!m_lastFrame.valid()) return false;
    out = m_lastFrame;
    return true;
}

}  // namespace ferry
