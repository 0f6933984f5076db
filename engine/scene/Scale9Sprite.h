// Scale9Sprite: a picture cut into a 3 x 3 grid whose corners keep their pixel size while the edges stretch
// along their length and the centre stretches both ways to fill the content size (panels, toasts, buttons
// of any size from one small picture).
//
// The cap insets are the centre cell of the grid: a rectangle in the picture's pixels, origin at its top
// left. An empty rectangle means the centre third each way. When the content size is smaller than two
// corners, the corners shrink in proportion and the centre vanishes. Colour and opacity apply as to a
// sprite. A missing picture gives an empty node (the cache logs it), never null.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace ferry {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();                                               // no picture
    static Scale9Sprite* create(const std::string& fileName, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect());
    ~Scale9Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& fileName, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // A new picture keeps the content size; the insets are re-derived when the old ones no longer fit.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_insets; }   // the ones in effect
    Size getOriginalSize() const { return m_frame ? m_frame->getOriginalSize() : Size(); }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    Scale9Sprite();
    Rect m_requestedInsets;
    Rect m_insets;
    SpriteFrame* m_frame = nullptr;
};

}  // namespace ferry
