// pngtojpg: converts a rasterised picture to the JPEG the game loads under a .jpg name.
//
//   pngtojpg <in.png> <out.jpg> [quality 1-100, default 92]
//
// JPEG has no alpha, so any transparency is flattened onto white first; a full-screen picture should be opaque
// anyway. The output is written to a temporary name and renamed, so an interrupted build never leaves a
// truncated picture under the real name.
#include "tools/common/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: pngtojpg <in.png> <out.jpg> [quality]\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const int quality = argc == 4 ? std::atoi(argv[3]) : 92;
    if (quality < 1 || quality > 100) {
        std::fprintf(stderr, "pngtojpg: quality must be 1-100, got '%s'\n", argv[3]);
        return 2;
    }
    if (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) != (IMG_INIT_PNG | IMG_INIT_JPG)) {
        std::fprintf(stderr, "pngtojpg: SDL_image lacks PNG or JPEG support: %s\n", IMG_GetError());
        return 1;
    }
    std::string error;
    tools::Image image = tools::loadImage(in, &error);
    if (image.empty()) {
        std::fprintf(stderr, "pngtojpg: cannot read %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    tools::Image flat(image.width, image.height, {255, 255, 255, 255});
    flat.drawOver(image, 0, 0);
    const std::string temp = out + ".part";
    if (!tools::saveJpeg(flat, temp, quality, &error)) {
        std::fprintf(stderr, "pngtojpg: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::rename(temp, out, ec);
    if (ec) {
        std::fprintf(stderr, "pngtojpg: cannot rename %s to %s: %s\n", temp.c_str(), out.c_str(), ec.message().c_str());
        return 1;
    }
    IMG_Quit();
    return 0;
}
