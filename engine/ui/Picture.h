// Picture: one picture role of a widget (a button's normal look, a check box's cross, an image). It keeps the
// frame alive, remembers the name it was asked for, and draws the frame stretched over a rectangle. A missing
// picture leaves the role empty (the caches log it once) and draws nothing, so a broken asset never stops a
// screen from working.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace ferry {

class Renderer;
class SpriteFrame;

namespace ui {

class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool load(const std::string& name, TextureResType type);  // "" clears; false when the picture is missing
    void clear();
    bool empty() const { return m_frame == nullptr; }
    const std::string& getName() const { return m_name; }      // as asked for, even when it was missing
    Size getSize() const;                                      // (0, 0) when empty
    void draw(Renderer& renderer, const AffineTransform& transform, const Size& size, const Color4B& color,
              float globalZ) const;

private:
    SpriteFrame* m_frame = nullptr;
    std::string m_name;
};

}  // namespace ui
}  // namespace ferry
