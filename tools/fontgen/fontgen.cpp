// fontgen: builds a bitmap font (AngelCode BMFont text .fnt plus one page PNG) from a TrueType font.
//
//   fontgen --font FILE.ttf --size PX --chars TEXT --out DIR/NAME.fnt
//           [--fill RRGGBB[AA]] [--embolden PX] [--outline PX] [--outline-color RRGGBB[AA]] [--label-offset D]
//
// Each glyph is rasterised white by SDL_ttf, then thickened by --embolden pixels (the game's font is light for
// digits seen at a glance), coloured and given a round outline of --outline pixels, both by dilating its
// coverage here, so every glyph gets the same weight and no SDL_ttf outline quirks leak into the metrics. The page is "<NAME>.png" beside the .fnt and is referenced by that relative name.
//
// Line metrics. Without --label-offset the line is the font's own: lineHeight = font height, base = ascent (both
// grown by the outline). With --label-offset D the line is built around the "reference glyphs" (the digits when
// the set has any, else every glyph): their combined ink box, outline included, is placed so that its centre lies
// exactly D pixels below the geometric centre of the line, and the line is made just tall enough to hold every
// glyph of the set (never shorter than the font's own line).
//
// Why D: the game places some counter labels 32 units above the centre of their plaque. A label node is centred
// on its line box, so with D = 32 the digits are drawn 32 units lower than the node, which puts them back on the
// plaque's centre. The cost is a tall line (about 2 * D + the glyph height) with the glyphs near its bottom;
// nothing else reads the line height of those labels. D = 0 gives a line whose digits are truly centred.
//
// Both files are written under temporary names and renamed, so an interrupted build leaves no half font.
#include "tools/common/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using tools::Image;
using tools::Rgba;

struct Options {
    std::string font, chars, out;
    int size = 0;
    Rgba fill{255, 255, 255, 255};
    Rgba outlineColor{40, 40, 40, 255};
    int outline = 0;
    int embolden = 0;
    bool labelMode = false;
    int labelOffset = 0;
};

struct Glyph {
    uint32_t codepoint = 0;
    Image image;           // coloured, outlined, cropped to ink (empty for blank glyphs such as space)
    int inkLeft = 0;       // left edge of `image` relative to the pen, pixels
    int inkTop = 0;        // top edge of `image` above the baseline, pixels (y up)
    int advance = 0;
    int pageX = 0, pageY = 0;
};

bool parseColor(const std::string& text, Rgba* out) {
    if (text.size() != 6 && text.size() != 8) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    if (text.size() == 6)
        *out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    else
        *out = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return true;
}

// UTF-8 to code points; invalid bytes are reported rather than guessed at.
bool decodeUtf8(const std::string& text, std::vector<uint32_t>* out) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= text.size())) return false;
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((cc >> 6) != 2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out->push_back(cp);
        i += size_t(extra) + 1;
    }
    return true;
}

bool parseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "fontgen: %s needs a value\n", arg.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--font") o->font = value;
        else if (arg == "--size") o->size = std::atoi(value.c_str());
        else if (arg == "--chars") o->chars = value;
        else if (arg == "--out") o->out = value;
        else if (arg == "--outline") o->outline = std::atoi(value.c_str());
        else if (arg == "--embolden") o->embolden = std::atoi(value.c_str());
        else if (arg == "--label-offset") {
            o->labelMode = true;
            o->labelOffset = std::atoi(value.c_str());
        } else if (arg == "--fill" || arg == "--outline-color") {
            if (!parseColor(value, arg == "--fill" ? &o->fill : &o->outlineColor)) {
                std::fprintf(stderr, "fontgen: %s wants RRGGBB or RRGGBBAA, got '%s'\n", arg.c_str(), value.c_str());
                return false;
            }
        } else {
            std::fprintf(stderr, "fontgen: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    if (o->font.empty() || o->out.empty() || o->chars.empty() || o->size <= 0 || o->size > 512 || o->outline < 0 ||
        o->outline > 32 || o->embolden < 0 || o->embolden > 8) {
        std::fprintf(stderr,
                     "usage: fontgen --font FILE.ttf --size PX --chars TEXT --out NAME.fnt [--fill RRGGBB[AA]] "
                     "[--embolden PX] [--outline PX] [--outline-color RRGGBB[AA]] [--label-offset D]\n");
        return false;
    }
    return true;
}

// Coverage grown by a disc of radius r (soft-edged, so the grown shape stays anti-aliased); r pixels larger on
// every side.
Image dilate(const Image& mask, int r) {
    Image out(mask.width + 2 * r, mask.height + 2 * r);
    auto coverage = [&](int x, int y) -> float {
        x -= r;
        y -= r;
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return 0.f;
        return mask.at(x, y).a / 255.f;
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float o = coverage(x, y);
            for (int dy = -r; dy <= r && o < 1.f; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const float weight = std::clamp(r + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.f, 1.f);
                    if (weight > 0.f) o = std::max(o, coverage(x + dx, y + dy) * weight);
                }
            }
            out.at(x, y) = {255, 255, 255, uint8_t(std::lround(o * 255.f))};
        }
    }
    return out;
}

// The fill coverage coloured and composited over its outline (the coverage dilated by r).
Image outlineGlyph(const Image& mask, int r, Rgba fill, Rgba line) {
    const Image grown = dilate(mask, r);
    Image out(grown.width, grown.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const bool inside = x >= r && y >= r && x - r < mask.width && y - r < mask.height;
            const float a = inside ? mask.at(x - r, y - r).a / 255.f : 0.f;
            const float o = grown.at(x, y).a / 255.f;
            const float fa = a * fill.a / 255.f;
            const float la = o * line.a / 255.f;
            const float oa = fa + la * (1.f - fa);
            if (oa <= 0.f) continue;
            auto mix = [&](uint8_t f, uint8_t l) { return uint8_t(std::lround((f * fa + l * la * (1.f - fa)) / oa)); };
            out.at(x, y) = {mix(fill.r, line.r), mix(fill.g, line.g), mix(fill.b, line.b),
                            uint8_t(std::lround(oa * 255.f))};
        }
    }
    return out;
}

// Rasterises one glyph and crops it to its ink. Returns false when the font lacks the glyph.
bool renderGlyph(TTF_Font* font, uint32_t cp, const Options& o, Glyph* g) {
    if (!TTF_GlyphIsProvided32(font, cp)) return false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    g->codepoint = cp;
    const int pad = o.embolden + o.outline;
    g->advance = advance + pad;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!raw) return true;  // a blank glyph (space) renders nothing, which is what it should
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return false;
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    SDL_LockSurface(rgba);
    auto alphaAt = [&](int x, int y) {
        return static_cast<const uint8_t*>(rgba->pixels)[size_t(y) * size_t(rgba->pitch) + size_t(x) * 4 + 3];
    };
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        Image mask(x1 - x0 + 1, y1 - y0 + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) mask.at(x - x0, y - y0) = {255, 255, 255, alphaAt(x, y)};
        g->image = outlineGlyph(o.embolden ? dilate(mask, o.embolden) : mask, o.outline, o.fill, o.outlineColor);
        // SDL_ttf puts the ascent line on the surface's first row; the pen starts at the left edge unless the
        // glyph reaches left of it.
        g->inkTop = TTF_FontAscent(font) - y0 + pad;
        g->inkLeft = std::min(minx, 0) + x0 - pad;
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// Shelf packing into the narrowest power-of-two page that keeps it roughly square.
bool packPage(std::vector<Glyph>& glyphs, int* pageW, int* pageH) {
    const int spacing = 2;
    std::vector<Glyph*> order;
    for (auto& g : glyphs)
        if (!g.image.empty()) order.push_back(&g);
    std::sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
        return a->image.height != b->image.height ? a->image.height > b->image.height : a->codepoint < b->codepoint;
    });
    for (int w = 64; w <= 4096; w *= 2) {
        int x = spacing, y = spacing, shelf = 0;
        bool fits = true;
        for (Glyph* g : order) {
            if (g->image.width + 2 * spacing > w) {
                fits = false;
                break;
            }
            if (x + g->image.width + spacing > w) {
                x = spacing;
                y += shelf + spacing;
                shelf = 0;
            }
            g->pageX = x;
            g->pageY = y;
            x += g->image.width + spacing;
            shelf = std::max(shelf, g->image.height);
        }
        const int used = y + shelf + spacing;
        if (fits && used <= w) {
            *pageW = w;
            *pageH = 1;
            while (*pageH < used) *pageH *= 2;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, &o)) return 2;
    std::vector<uint32_t> codepoints;
    if (!decodeUtf8(o.chars, &codepoints)) {
        std::fprintf(stderr, "fontgen: --chars is not valid UTF-8\n");
        return 2;
    }
    std::sort(codepoints.begin(), codepoints.end());
    codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());

    if (TTF_Init() != 0 || !(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) {
        std::fprintf(stderr, "fontgen: cannot start SDL_ttf/SDL_image: %s\n", SDL_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(o.font.c_str(), o.size);
    if (!font) {
        std::fprintf(stderr, "fontgen: cannot open font %s: %s\n", o.font.c_str(), TTF_GetError());
        return 1;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);

    std::vector<Glyph> glyphs;
    for (uint32_t cp : codepoints) {
        Glyph g;
        if (!renderGlyph(font, cp, o, &g)) {
            std::fprintf(stderr, "fontgen: %s has no glyph for U+%04X\n", o.font.c_str(), cp);
            return 1;
        }
        glyphs.push_back(std::move(g));
    }

    int lineHeight = TTF_FontHeight(font) + 2 * (o.embolden + o.outline);
    int base = TTF_FontAscent(font) + o.embolden + o.outline;
    if (o.labelMode) {
        // Reference box: the digits' ink, outline included, in pixels above the baseline.
        const bool hasDigits = std::any_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) {
            return g.codepoint >= '0' && g.codepoint <= '9' && !g.image.empty();
        });
        int refTop = -100000, refBottom = 100000;
        for (const Glyph& g : glyphs) {
            if (g.image.empty() || (hasDigits && !(g.codepoint >= '0' && g.codepoint <= '9'))) continue;
            refTop = std::max(refTop, g.inkTop);
            refBottom = std::min(refBottom, g.inkTop - g.image.height);
        }
        if (refTop < refBottom) {
            std::fprintf(stderr, "fontgen: no visible glyph to centre on\n");
            return 1;
        }
        const double refCentre = (refTop + refBottom) / 2.0;  // above the baseline
        const int margin = 1;
        double need = lineHeight;
        for (const Glyph& g : glyphs) {
            if (g.image.empty()) continue;
            need = std::max(need, 2.0 * (g.inkTop - refCentre - o.labelOffset + margin));
            need = std::max(need, 2.0 * (o.labelOffset + refCentre - (g.inkTop - g.image.height) + margin));
        }
        lineHeight = int(std::ceil(need));
        lineHeight += lineHeight % 2;  // even, so the line's centre is a whole pixel
        base = lineHeight / 2 + o.labelOffset + int(std::lround(refCentre));
    }

    int pageW = 0, pageH = 0;
    if (!packPage(glyphs, &pageW, &pageH)) {
        std::fprintf(stderr, "fontgen: glyphs do not fit a 4096 page\n");
        return 1;
    }
    Image page(pageW, pageH);
    for (const Glyph& g : glyphs) page.drawOver(g.image, g.pageX, g.pageY);

    const std::filesystem::path fntPath(o.out);
    const std::filesystem::path pngPath = std::filesystem::path(fntPath).replace_extension(".png");
    std::string error;
    if (!tools::savePng(page, pngPath.string() + ".part", &error)) {
        std::fprintf(stderr, "fontgen: cannot write %s: %s\n", pngPath.c_str(), error.c_str());
        return 1;
    }

    const std::string tempFnt = fntPath.string() + ".part";
    {
        std::ofstream fnt(tempFnt, std::ios::binary | std::ios::trunc);
        const char* family = TTF_FontFaceFamilyName(font);
        fnt << "info face=\"" << (family ? family : "font") << "\" size=" << o.size
            << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2"
            << " outline=" << o.outline << "\n";
        fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
            << " pages=1 packed=0\n";
        fnt << "page id=0 file=\"" << pngPath.filename().string() << "\"\n";
        fnt << "chars count=" << glyphs.size() << "\n";
        for (const Glyph& g : glyphs) {
            fnt << "char id=" << g.codepoint << " x=" << g.pageX << " y=" << g.pageY << " width=" << g.image.width
                << " height=" << g.image.height << " xoffset=" << (g.image.empty() ? 0 : g.inkLeft)
                << " yoffset=" << (g.image.empty() ? 0 : base - g.inkTop) << " xadvance=" << g.advance
                << " page=0 chnl=15\n";
        }
        if (!fnt.flush()) {
            std::fprintf(stderr, "fontgen: cannot write %s\n", tempFnt.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(pngPath.string() + ".part", pngPath, ec);
    if (!ec) std::filesystem::rename(tempFnt, fntPath, ec);
    if (ec) {
        std::fprintf(stderr, "fontgen: cannot move %s into place: %s\n", o.out.c_str(), ec.message().c_str());
        return 1;
    }
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    return 0;
}
