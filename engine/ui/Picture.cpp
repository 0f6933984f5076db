/*
 * Owns one reference to a sprite frame and draws it stretched to a given size. load() swaps the
 * frame and records the name, clear() drops both, and the destructor goes through clear() so the
 * reference is given back.
 */
#include "engine/ui/Picture.h"

#include <utility>

#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace ferry::ui {

Picture::~Picture() { clear(); }

void Picture::clear() {
    if (m_frame) m_frame->release();
    m_frame = nullptr;
    m_name.clear();
}

bool Picture::load(const std::string& name, TextureResType type) {
    SpriteFrame* frame = nullptr;
    if (!name.empty()) {
        frame = type == TextureResType::PLIST ? SpriteFrameCache::getInstance()->getSpriteFrameByName(name)
                                              : SpriteFrame::create(name);
    }
    // Retained before clear() releases the old frame: when both are the same object, the release
    // could otherwise destroy it.
    if (frame) frame->retain();
    clear();
    m_frame = frame;
    m_name = name;
    return name.empty() || frame;
}

Size Picture::getSize() const { return m_frame ? m_frame->getOriginalSize() : Size(); }

void Picture::draw(Renderer& renderer, const AffineTransform& transform, const Size& size, const Color4B& color,
                   float globalZ) const {
    if (!m_frame || color.a == 0 || size.width <= 0 || size.height <= 0) return;
    Texture2D* tex = m_frame->getTexture();
    const Rect& r = m_frame->getRect();
    float w = float(tex->getPixelsWide()), h = float(tex->getPixelsHigh());
    // Texture coordinates are fractions of the texture: a frame from x 64 to 128 in a texture 256
    // wide spans 0.25 to 0.5.
    renderer.drawQuad(tex->getId(), transform, Rect(0, 0, size.width, size.height), r.getMinX() / w, r.getMinY() / h,
                      r.getMaxX() / w, r.getMaxY() / h, color, globalZ);
}

}  // namespace ferry::ui
