/*
 * Draws one picture as up to nine quads that fill the node's content size. The init functions
 * store the requested insets, set the frame, which works out the insets in effect, and then take
 * the picture's size as content size, since setSpriteFrame leaves that alone. draw reads only the
 * insets in effect. The node holds one reference to its frame until the frame is replaced or the
 * node is destroyed.
 */
#include "engine/scene/Scale9Sprite.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"

namespace ferry {

Scale9Sprite::Scale9Sprite() { m_anchor = Vec2(0.5f, 0.5f); }

Scale9Sprite::~Scale9Sprite() {
    if (m_frame) m_frame->release();
}

Scale9Sprite* Scale9Sprite::create() {
    Scale9Sprite* s = new (std::nothrow) Scale9Sprite();
    if (s && s->init()) {
        // The node goes to the autorelease pool only once init has succeeded, so a failed one can
        // be deleted directly below.
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& capInsets) {
    Scale9Sprite* s = new (std::nothrow) Scale9Sprite();
    if (s && s->initWithFile(fileName, capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Scale9Sprite* s = new (std::nothrow) Scale9Sprite();
    if (s && s->initWithSpriteFrame(frame, capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

// An unknown name arrives as a null frame, which initWithSpriteFrame refuses, so the result is
// null, unlike create with a missing file.
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName), capInsets);
}

bool Scale9Sprite::init() { return Node::init(); }

bool Scale9Sprite::initWithFile(const std::string& fileName, const Rect& capInsets) {
    if (!init()) return false;
    m_requestedInsets = capInsets;
    // Like a sprite, a missing picture leaves an empty node rather than a null the caller must check.
    if (SpriteFrame* frame = SpriteFrame::create(fileName)) {
        setSpriteFrame(frame);
        setContentSize(frame->getOriginalSize());
    }
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !init()) return false;
    // Must be stored before setSpriteFrame, which derives the insets in effect from it.
    m_requestedInsets = capInsets;
    setSpriteFrame(frame);
    setContentSize(frame->getOriginalSize());
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame != m_frame) {
        if (frame) frame->retain();
        if (m_frame) m_frame->release();
        m_frame = frame;
    }
    // Applies the request again, not the last result: insets that did not fit one picture can take
    // effect with a later, larger one.
    setCapInsets(m_requestedInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    m_requestedInsets = capInsets;
    Size size = getOriginalSize();
    // Only a rectangle with no width, no height and a zero origin asks for the default; one that
    // is flat in a single direction is used as given if it fits.
    bool empty = capInsets.size.width <= 0 && capInsets.size.height <= 0 && capInsets.origin == Vec2();
    bool fits = capInsets.getMinX() >= 0 && capInsets.getMinY() >= 0 && capInsets.size.width >= 0 &&
                capInsets.size.height >= 0 && capInsets.getMaxX() <= size.width && capInsets.getMaxY() <= size.height;
    if (!empty && !fits && m_frame)
        logOnce(format("scale9:%p:%g,%g,%g,%g", static_cast<const void*>(m_frame), double(capInsets.origin.x),
                       double(capInsets.origin.y), double(capInsets.size.width), double(capInsets.size.height)),
                "Scale9Sprite: cap insets (%g, %g, %g, %g) do not fit the %g x %g picture; using the centre third",
                double(capInsets.origin.x), double(capInsets.origin.y), double(capInsets.size.width),
                double(capInsets.size.height), double(size.width), double(size.height));
    // For a 90 x 60 picture the default is (30, 20, 30, 20), which leaves corners of 30 x 20.
    m_insets = !empty && fits ? capInsets : Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!m_frame || m_drawOpacity == 0 || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    Texture2D* tex = m_frame->getTexture();
    const Rect& frame = m_frame->getRect();
    float texW = float(tex->getPixelsWide()), texH = float(tex->getPixelsHigh());

    // Source cuts across the frame (x left to right, y top to bottom), in frame pixels.
    float sx[4] = {0, m_insets.getMinX(), m_insets.getMaxX(), frame.size.width};
    float sy[4] = {0, m_insets.getMinY(), m_insets.getMaxY(), frame.size.height};
    // Destination cuts in node space (y up): the corners keep their size unless the content is too small.
    auto cuts = [](float left, float right, float total, float out[4]) {
        // Corners of 20 and 20 in a total of 100 give the cuts 0, 20, 80, 100. In a total of 30, k
        // is 0.75 and the cuts are 0, 15, 15, 30, so the centre has no width and is skipped below.
        float k = left + right > total && left + right > 0 ? total / (left + right) : 1;
        out[0] = 0;
        out[1] = left * k;
        out[2] = total - right * k;
        out[3] = total;
    };
    float dx[4], dyUp[4];
    cuts(sx[1], frame.size.width - sx[2], m_contentSize.width, dx);
    cuts(frame.size.height - sy[2], sy[1], m_contentSize.height, dyUp);   // from the bottom: bottom row first

    Color4B color(m_color, m_drawOpacity);
    for (int row = 0; row < 3; ++row) {        // row 0 is the picture's top row, drawn at the top
        // dyUp counts from the bottom and rows from the top, so row 0 spans dyUp[2] to dyUp[3] and
        // row 2 spans dyUp[0] to dyUp[1].
        float y0 = dyUp[2 - row], y1 = dyUp[3 - row];
        if (y1 <= y0) continue;
        for (int col = 0; col < 3; ++col) {
            float x0 = dx[col], x1 = dx[col + 1];
            if (x1 <= x0) continue;
            // The cuts are relative to the frame, so its place in the texture is added first: a
            // cut at 20 in a frame at x 122 of a texture 512 wide gives 142 / 512, about 0.277.
            float u0 = (frame.getMinX() + sx[col]) / texW, u1 = (frame.getMinX() + sx[col + 1]) / texW;
            float v0 = (frame.getMinY() + sy[row]) / texH, v1 = (frame.getMinY() + sy[row + 1]) / texH;
            renderer.drawQuad(tex->getId(), transform, Rect(x0, y0, x1 - x0, y1 - y0), u0, v0, u1, v1, color,
                              m_drawGlobalZ);
        }
    }
}

}  // namespace ferry
