/*
 * Makes frames that each hold a reference to their texture for as long as they live, so a frame in
 * use keeps its texture alive.
 */
#include "engine/scene/SpriteFrame.h"

#include <new>

namespace ferry {

SpriteFrame* SpriteFrame::create(const std::string& fileName) {
    Texture2D* t = TextureCache::getInstance()->addImage(fileName);
    if (!t) return nullptr;
    return createWithTexture(t, Rect(Vec2(), t->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    SpriteFrame* f = new (std::nothrow) SpriteFrame();
    if (!f) return nullptr;
    f->m_texture = texture;
    texture->retain();
    f->m_rect = rect;
    // A caller that wants to keep the frame must retain it before the pool lets go of it.
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

}  // namespace ferry
