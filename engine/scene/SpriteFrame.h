// SpriteFrame: a rectangle of a texture shown as one picture (a whole file, or a frame of an atlas sheet).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace ferry {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& fileName);                        // whole picture; null if missing
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);  // rect origin top-left
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }       // in texture pixels, origin at the top left
    Size getOriginalSize() const { return m_rect.size; }
private:
    SpriteFrame() = default;
    Texture2D* m_texture = nullptr;
    Rect m_rect;
};

}  // namespace ferry
