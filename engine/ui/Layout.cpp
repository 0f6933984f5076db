/*
 * Sets up a panel's origin and sizing, and adds clipping and a background to the drawing it
 * inherits. visit() wraps the inherited visit in a clip rectangle when needed, while draw() issues
 * the colour before the picture, both at the same global Z.
 */
#include "engine/ui/Layout.h"

#include "engine/scene/Renderer.h"

namespace ferry::ui {

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2());
    m_ignoreSize = false;
    return true;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) { m_backgroundImage.load(file, type); }

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                   bool parentCascades, float parentGlobalZ) {
    if (!m_clipping || !m_visible) {
        Widget::visit(renderer, parentTransform, parentOpacity, parentCascades, parentGlobalZ);
        return;
    }
    // t serves the clip alone; Widget::visit still gets the untouched parentTransform.
    AffineTransform t = parentTransform * getNodeToParentTransform();
    renderer.pushClip(t.applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height)));
    Widget::visit(renderer, parentTransform, parentOpacity, parentCascades, parentGlobalZ);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_backgroundType == BackGroundColorType::SOLID) {
        // The two opacities multiply: 128 and 128 give 128 * 128 / 255 = 64.
        auto alpha = uint8_t(m_backgroundOpacity * m_drawOpacity / 255);
        if (alpha > 0)
            renderer.drawQuad(0, transform, Rect(0, 0, m_contentSize.width, m_contentSize.height), 0, 0, 1, 1,
                              Color4B(m_backgroundColor, alpha), m_drawGlobalZ);
    }
    if (!m_backgroundImage.empty()) {
        Size s = m_backgroundImage.getSize();
        // A 40 x 20 picture in a 100 x 60 panel is shifted by (30, 20); a larger picture gets a
        // negative shift.
        AffineTransform centre{1, 0, 0, 1, (m_contentSize.width - s.width) / 2, (m_contentSize.height - s.height) / 2};
        m_backgroundImage.draw(renderer, transform * centre, s, Color4B(m_color, m_drawOpacity), m_drawGlobalZ);
    }
}

}  // namespace ferry::ui
