// TemplateBackend: what a new backend must provide, as a compilable starting point. Copy this folder, rename
// the class and fill in each method; everything above engine/backend talks to a backend only through
// engine/backend/Backend.h. This file is compiled with the engine (an object library linked into nothing), so
// it always matches Backend.h.
//
// Rules every backend keeps:
// - Coordinates arriving in drawTriangles and setClip are design units (1280 x 800, origin bottom left);
//   stretch them to the output independently in x and y (exact fit).
// - Input events carry design units too; the mouse (or a finger) is touch 0, the back key is key code 6.
// - Picture decoding and text rasterising must work without a display, and give the same sizes as every other
//   backend: they decide touch areas and layout.
// - readLastFrame returns the pixels of the last frame drawn after requestFrame().
#include "engine/backend/Backend.h"

#include <type_traits>

namespace ferry {

class TemplateBackend final : public Backend {
public:
    const char* name() const override { return "template"; }
    bool isHeadless() const override { return false; }
    bool decodeImageFile(const std::string&, Image&) override { return false; }
    bool decodeImageMemory(const uint8_t*, size_t, Image&) override { return false; }
    bool savePng(const Image&, const std::string&) override { return false; }
    bool rasterizeText(const std::string&, const TextStyle&, Image&) override { return false; }
    TextureId createTexture(const Image&) override { return 0; }
    void destroyTexture(TextureId) override {}
    bool wantsFrame() const override { return true; }
    void beginFrame(const Color4B&) override {}
    void drawTriangles(TextureId, const Vertex*, int) override {}
    void setClip(const Rect*) override {}
    void endFrame() override {}
    bool readLastFrame(Image&) override { return false; }
    void requestFrame() override {}
    void pollEvents(std::vector<InputEvent>&) override {}
    uint64_t wallMicros() override { return 0; }
    Size windowSize() const override { return Size(1280, 800); }
    int loadSound(const std::string&) override { return -1; }
    void playSound(int) override {}
    void pauseAllSounds() override {}
    void resumeAllSounds() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
};

// A method added to Backend and missing here stops the build.
static_assert(!std::is_abstract_v<TemplateBackend>, "TemplateBackend must provide every method of Backend");

}  // namespace ferry
