/*
 * Owns the one installed backend, and supplies default text and picture loaders that do all their
 * work at once through the virtual decode, rasterise and createTexture calls.
 */
#include "engine/backend/Backend.h"

namespace ferry {
namespace {
std::unique_ptr<Backend> g_backend;
uint64_t g_generation = 0;
}

Backend* backend() { return g_backend.get(); }

TextureId Backend::loadTextureFile(const std::string& path, int& width, int& height) {
    Image image;
    if (!decodeImageFile(path, image)) return 0;
    width = image.width;
    height = image.height;
    return createTexture(image);
}
// Rasterises the whole text just to read its size, so this default costs as much as drawing it.
bool Backend::measureText(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    Image image;
    if (!rasterizeText(utf8, style, image)) return false;
    width = image.valid() ? image.width : 0;
    height = image.valid() ? image.height : 0;
    return true;
}

TextureId Backend::loadTextTexture(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    Image image;
    width = height = 0;
    if (!rasterizeText(utf8, style, image) || !image.valid()) return 0;
    width = image.width;
    height = image.height;
    return createTexture(image);
}

void setBackend(std::unique_ptr<Backend> b) {
    // Destroys the previous backend, so pointers from backend() taken earlier dangle.
    g_backend = std::move(b);
    ++g_generation;
}

uint64_t backendGeneration() { return g_generation; }

}  // namespace ferry
