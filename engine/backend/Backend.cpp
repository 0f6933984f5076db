#include "engine/backend/Backend.h"

namespace ferry {
namespace {
std::unique_ptr<Backend> g_backend;
}

Backend* backend() { return g_backend.get(); }

TextureId Backend::loadTextureFile(const std::string& path, int& width, int& height) {
    Image image;
    if (!decodeImageFile(path, image)) return 0;
    width = image.width;
    height = image.height;
    return createTexture(image);
}
void setBackend(std::unique_ptr<Backend> b) { g_backend = std::move(b); }

}  // namespace ferry
