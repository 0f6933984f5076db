/*
 * Runs the engine on a software renderer over an offscreen surface, with input taken from a queue
 * and sounds noted in lists. Setup goes from the shared libraries to the surface to the renderer.
 * If a step fails, createHeadlessBackend returns null and the destructor frees whatever was made.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <chrono>
#include <fstream>

#include "engine/base/Log.h"

namespace ferry {

HeadlessBackend::~HeadlessBackend() {
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    releaseTextures();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

bool HeadlessBackend::init(const BackendConfig& config) {
    if (!initCommon(config)) return false;
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, int(config.designSize.width), int(config.designSize.height), 32,
                                               SDL_PIXELFORMAT_ARGB8888);
    if (!m_surface) {
        log("headless surface: %s", SDL_GetError());
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(m_surface);
    if (!r) {
        log("headless renderer: %s", SDL_GetError());
        return false;
    }
    setRenderer(r);
    return true;
}

void HeadlessBackend::pollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), m_queued.begin(), m_queued.end());
    m_queued.clear();
}

uint64_t HeadlessBackend::wallMicros() {
    using namespace std::chrono;
    // A monotonic clock with an arbitrary start: only differences between readings mean anything.
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

TextureId HeadlessBackend::loadTextureFile(const std::string& path, int& width, int& height) {
    // Most headless frames are never drawn: read the size from the header and decode when a frame is.
    if (readImageSize(path, width, height)) return addFileTexture(path);
    // No size could be read from the header, so the picture is decoded in full now.
    return Backend::loadTextureFile(path, width, height);
}

int HeadlessBackend::loadSound(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        logOnce("sound:" + path, "cannot load sound \"%s\"", path.c_str());
        return -1;
    }
    m_soundFiles.push_back(path);
    // The id is the path's index: the first file gets 0, and loading it again gives a new id.
    return int(m_soundFiles.size()) - 1;
}

void HeadlessBackend::playSound(int id) {
    // A sound asked for while paused is dropped, not kept for the resume.
    if (id < 0 || id >= int(m_soundFiles.size()) || m_soundsPaused) return;
    m_played.push_back(id);
}

std::unique_ptr<Backend> createHeadlessBackend(const BackendConfig& config) {
    auto b = std::make_unique<HeadlessBackend>();
    if (!b->init(config)) return nullptr;
    return b;
}

HeadlessBackend* headlessBackend() { return dynamic_cast<HeadlessBackend*>(backend()); }

}  // namespace ferry
