/*
 * Holds straight-alpha pixels in one flat array and works on them directly for blending, filling
 * and scaling. SDL surfaces appear just while a file is read or written: loading copies a
 * converted surface into an Image, and saving wraps the Image's own array in a temporary surface.
 * Loading and saving report failure through the return value, plus a message when the caller
 * passes a non-null `error`.
 */
#include "tools/common/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tools {

Image::Image(int w, int h, Rgba fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    // Uses the clamped members, not w and h, so a negative size gives an empty array that agrees
    // with width and height.
    pixels.assign(size_t(width) * size_t(height), fill);
}

void Image::drawOver(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= width) continue;
            const Rgba s = src.at(sx, sy);
            if (s.a == 0) continue;
            Rgba& d = at(dx, dy);
            const float sa = s.a / 255.f;
            const float da = d.a / 255.f;
            // Two half-covering layers give 0.5 + 0.5 * 0.5 = 0.75. s.a is nonzero here, so oa is
            // above zero and mix can divide by it.
            const float oa = sa + da * (1.f - sa);
            auto mix = [&](uint8_t sc, uint8_t dc) {
                return uint8_t(std::lround((sc * sa + dc * da * (1.f - sa)) / oa));
            };
            d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), uint8_t(std::lround(oa * 255.f))};
        }
    }
}

void Image::fillRect(int x, int y, int w, int h, Rgba color) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The far edge comes from the unclipped x: x = -3 with w = 5 fills columns 0 and 1.
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) at(px, py) = color;
}

Image Image::scaledTo(int w, int h) const {
    Image out(w, h);
    if (empty() || out.empty()) return out;
    // Source pixels per output pixel: 5 columns scaled to 2 give fx = 2.5, so output column 0
    // covers 0 to 2.5 and column 1 covers 2.5 to 5.
    const double fx = double(width) / w, fy = double(height) / h;
    for (int oy = 0; oy < h; ++oy) {
        const double sy0 = oy * fy, sy1 = (oy + 1) * fy;
        for (int ox = 0; ox < w; ++ox) {
            const double sx0 = ox * fx, sx1 = (ox + 1) * fx;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            // Rounding up takes in a partly covered last row; the cap keeps floating-point error
            // from stepping past the picture.
            for (int sy = int(sy0); sy < std::min(int(std::ceil(sy1)), height); ++sy) {
                const double wy = std::min(sy1, sy + 1.0) - std::max(sy0, double(sy));
                for (int sx = int(sx0); sx < std::min(int(std::ceil(sx1)), width); ++sx) {
                    // Overlap of this source column with the covered span: for 0 to 2.5, columns 0
                    // and 1 weigh 1 and column 2 weighs 0.5.
                    const double wx = std::min(sx1, sx + 1.0) - std::max(sx0, double(sx));
                    const double wgt = wx * wy;
                    const Rgba& p = at(sx, sy);
                    const double pa = p.a / 255.0 * wgt;
                    r += p.r * pa;
                    g += p.g * pa;
                    b += p.b * pa;
                    a += pa;
                    area += wgt;
                }
            }
            // A fully transparent area keeps the zero fill and avoids dividing by zero.
            if (a <= 0 || area <= 0) continue;
            // Colour is divided by summed alpha, opacity by area: opaque red beside an equal share
            // of transparent black stays red 255, with alpha 128.
            out.at(ox, oy) = {uint8_t(std::lround(r / a)), uint8_t(std::lround(g / a)), uint8_t(std::lround(b / a)),
                              uint8_t(std::lround(std::min(1.0, a / area) * 255.0))};
        }
    }
    return out;
}

Image loadImage(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return {};
    }
    // RGBA32 means bytes in r, g, b, a order on either endianness, matching Rgba's fields.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return {};
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied singly because pitch may include padding that the Image array lacks.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(rgba->w) * 4, reinterpret_cast<uint8_t*>(&image.at(0, y)));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

namespace {
// A surface that borrows the image's pixels; valid while the image lives.
SDL_Surface* borrowSurface(const Image& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(image.pixels.data()), image.width, image.height, 32,
                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

bool makeParent(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and a folder that already exists is not an error.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec && error) *error = ec.message();
    return !ec;
}
}  // namespace

bool savePng(const Image& image, const std::string& path, std::string* error) {
    if (image.empty()) {
        if (error) *error = "empty picture";
        return false;
    }
    if (!makeParent(path, error)) return false;
    SDL_Surface* surface = borrowSurface(image);
    const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    // Frees the surface alone; the borrowed pixels still belong to the image.
    SDL_FreeSurface(surface);
    return ok;
}

bool saveJpeg(const Image& image, const std::string& path, int quality, std::string* error) {
    if (image.empty()) {
        if (error) *error = "empty picture";
        return false;
    }
    if (!makeParent(path, error)) return false;
    SDL_Surface* surface = borrowSurface(image);
    // JPEG has no alpha channel, so transparency is not kept in the file.
    const bool ok = surface && IMG_SaveJPG(surface, path.c_str(), quality) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace tools
