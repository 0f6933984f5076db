/*
 * Implements a button as three pictures sharing one content size. Loading fills the roles, and the
 * normal picture alone sets the size. At draw time shownPicture() chooses a role from the bright
 * and highlighted state, so a state change needs no reload.
 */
#include "engine/ui/Button.h"

#include <new>

namespace ferry::ui {

std::string pictureBaseName(const std::string& file) {
    size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    // The folders are already cut off, so a dot in a folder name does no harm. A leading dot is
    // kept as part of the name: ".png" stays ".png".
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = new (std::nothrow) Button();
    if (!b || !b->init()) {
        delete b;
        return nullptr;
    }
    b->loadTextures(normal, pressed, disabled, type);
    b->setName(pictureBaseName(normal));
    b->autorelease();
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    // An empty picture keeps the previous size, so the button does not collapse to nothing.
    m_normal.load(file, type);
    if (m_ignoreSize && !m_normal.empty()) setContentSize(m_normal.getSize());
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) { m_pressed.load(file, type); }
void Button::loadTextureDisabled(const std::string& file, TextureResType type) { m_disabled.load(file, type); }

void Button::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Turning it back on takes the picture's size at once instead of at the next load.
    if (ignore && !m_normal.empty()) setContentSize(m_normal.getSize());
}

const Picture& Button::shownPicture() const {
    // A button that is not bright never shows the pressed picture; without a disabled one it falls
    // back to normal.
    if (!m_bright && !m_disabled.empty()) return m_disabled;
    if (m_bright && isHighlighted() && !m_pressed.empty()) return m_pressed;
    return m_normal;
}

const std::string& Button::getShownFile() const { return shownPicture().getName(); }

void Button::draw(Renderer& renderer, const AffineTransform& transform) {
    shownPicture().draw(renderer, transform, m_contentSize, Color4B(m_color, m_drawOpacity), m_drawGlobalZ);
}

}  // namespace ferry::ui
