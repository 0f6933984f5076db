// Image: a plain RGBA picture in memory, shared by the asset tools.
//
// The tools compose pictures pixel by pixel (outlines, checkerboards, downscaling), which is simpler and exactly
// reproducible on a flat array than through SDL surfaces; SDL_image is only used at the edges, to read and write
// files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Straight (not premultiplied) alpha, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = {});

    bool empty() const { return width <= 0 || height <= 0; }
    Rgba& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    // Source-over blend of `src` with its top-left corner at (x, y), clipped to this picture.
    void drawOver(const Image& src, int x, int y);
    void fillRect(int x, int y, int w, int h, Rgba color);  // opaque overwrite, clipped
    // Area-averaged downscale to exactly w x h (alpha-weighted, so transparent pixels do not darken edges).
    Image scaledTo(int w, int h) const;
};

// Reads PNG or JPEG; on failure returns an empty image and sets `error`.
Image loadImage(const std::string& path, std::string* error);
// Write the picture; false (with `error`) on failure. Parent folders are created.
bool savePng(const Image& image, const std::string& path, std::string* error);
bool saveJpeg(const Image& image, const std::string& path, int quality, std::string* error);

}  // namespace tools
