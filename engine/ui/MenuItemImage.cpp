/*
 * Shows one of three pictures according to the enabled and selected flags, and runs a callback
 * when activated. The normal picture sets the content size, which serves as both the drawing
 * rectangle and the touch area. The owning menu asks containsWorldPoint() first, then drives
 * selected(), unselected() and activate().
 */
#include "engine/ui/MenuItemImage.h"

#include <new>

#include "engine/ui/Button.h"

namespace ferry::ui {

MenuItemImage::MenuItemImage() { m_anchor = Vec2(0.5f, 0.5f); }

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    MenuItemImage* item = new (std::nothrow) MenuItemImage();
    if (!item || !item->init()) {
        delete item;
        return nullptr;
    }
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->setName(pictureBaseName(normal));
    item->m_callback = std::move(callback);
    // Handed to the autorelease pool only after init() has succeeded, since the failure path above
    // deletes the item directly.
    item->autorelease();
    return item;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    m_normal.load(file, TextureResType::LOCAL);
    // A missing picture leaves the previous size, and with it the touch area, as it was.
    if (!m_normal.empty()) setContentSize(m_normal.getSize());
}

void MenuItemImage::setSelectedImage(const std::string& file) { m_selectedPicture.load(file, TextureResType::LOCAL); }
void MenuItemImage::setDisabledImage(const std::string& file) { m_disabled.load(file, TextureResType::LOCAL); }

void MenuItemImage::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove this item from its menu, so a reference is held until it returns.
    RefPtr<MenuItemImage> hold(this);
    Callback callback = m_callback;  // the handler may replace itself
    callback(this);
}

bool MenuItemImage::containsWorldPoint(const Vec2& worldPoint) const {
    AffineTransform t = getNodeToWorldTransform();
    // A scale of 0 on an axis makes the determinant 0, and such a transform has no inverse.
    // Otherwise the point is taken into local units: with the origin at (100, 50) and scale 2,
    // world (140, 70) becomes (20, 10).
    if (t.a * t.d - t.b * t.c == 0) return false;
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(t.inverse().apply(worldPoint));
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& transform) {
    const Picture* shown = &m_normal;
    // A disabled item without a disabled picture falls back to the normal one, even if it is still
    // marked selected.
    if (!m_enabled && !m_disabled.empty()) shown = &m_disabled;
    else if (m_enabled && m_selected && !m_selectedPicture.empty()) shown = &m_selectedPicture;
    shown->draw(renderer, transform, m_contentSize, Color4B(m_color, m_drawOpacity), m_drawGlobalZ);
}

}  // namespace ferry::ui
