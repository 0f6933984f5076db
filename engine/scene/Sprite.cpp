/*
 * Shows one frame as a quad over the node's content box. A picture given by file, frame or frame
 * name ends up in setSpriteFrame(SpriteFrame*), which swaps the held reference, forgets the file
 * name and resizes the box. draw reads the frame, flips and size afresh on each call, so changing
 * them needs no further step.
 */
#include "engine/scene/Sprite.h"

#include <new>

#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"

namespace ferry {

Sprite::Sprite() { m_anchor = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    if (m_frame) m_frame->release();
}

Sprite* Sprite::create() {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& fileName) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithFile(fileName)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new (std::nothrow) Sprite();
    if (s && s->initWithSpriteFrame(frame)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

// An unknown name gives null, because initWithSpriteFrame refuses a null frame; create with a
// missing file gives an empty sprite instead.
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& fileName) {
    if (!init()) return false;
    // A missing picture is logged once by the cache; the sprite stays, empty, so callers never hold null.
    if (!setTexture(fileName)) m_fileName = fileName;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::setTexture(const std::string& fileName) {
    SpriteFrame* frame = SpriteFrame::create(fileName);
    if (!frame) return false;
    setSpriteFrame(frame);
    // Set last, because setSpriteFrame clears the name. When the file is missing, the early return
    // above leaves the old picture and the old name in place.
    m_fileName = fileName;
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Setting the frame already shown changes nothing, so a content size set since then stays.
    if (frame == m_frame) return;
    if (frame) frame->retain();
    if (m_frame) m_frame->release();
    m_frame = frame;
    m_fileName.clear();
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    // An unknown name keeps the present picture, whereas a null frame passed to the other overload
    // empties the sprite.
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(f);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!m_frame || m_drawOpacity == 0) return;
    Texture2D* tex = m_frame->getTexture();
    const Rect& r = m_frame->getRect();
    float w = float(tex->getPixelsWide()), h = float(tex->getPixelsHigh());
    float u0 = r.getMinX() / w, u1 = r.getMaxX() / w, v0 = r.getMinY() / h, v1 = r.getMaxY() / h;
    // Only the texture coordinates trade places: u from 0.25 to 0.5 becomes 0.5 to 0.25 over the
    // same box.
    if (m_flipX) std::swap(u0, u1);
    if (m_flipY) std::swap(v0, v1);
    Color4B c(m_color, m_drawOpacity);
    renderer.drawQuad(tex->getId(), transform, Rect(0, 0, m_contentSize.width, m_contentSize.height), u0, v0, u1, v1, c,
                      m_drawGlobalZ);
}

}  // namespace ferry
