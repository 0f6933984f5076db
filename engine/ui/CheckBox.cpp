/*
 * Implements a check box that draws a background and, while selected, a cross over it. The
 * background picture sets the content size, and the other pictures are fitted to that. A release
 * inside runs through releaseUpEvent(), which lets the base class report the touch, flips the
 * state and then calls the listener. Drawing reads the state afresh each time, so setSelected()
 * needs no further step.
 */
#include "engine/ui/CheckBox.h"

#include <new>

#include "engine/ui/Button.h"

namespace ferry::ui {

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* c = new (std::nothrow) CheckBox();
    if (!c || !c->init()) {
        delete c;
        return nullptr;
    }
    c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    c->setName(pictureBaseName(background));
    c->autorelease();
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    m_background.load(file, type);
    // The other four pictures leave the size alone, so the box does not change size with its
    // state.
    if (m_ignoreSize && !m_background.empty()) setContentSize(m_background.getSize());
}

void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    m_backgroundSelected.load(file, type);
}
void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) { m_cross.load(file, type); }
void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    m_backgroundDisabled.load(file, type);
}
void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    m_crossDisabled.load(file, type);
}

void CheckBox::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // With no background loaded the size set earlier stays.
    if (ignore && !m_background.empty()) setContentSize(m_background.getSize());
}

void CheckBox::releaseUpEvent() {
    // A handler run below may remove this box from its parent; the reference keeps it alive until
    // the last member access.
    RefPtr<CheckBox> hold(this);
    Widget::releaseUpEvent();
    // Flipped before the callback, so isSelected() inside the handler agrees with the event type
    // it receives.
    m_selected = !m_selected;
    if (m_eventCallback) {
        EventCallback callback = m_eventCallback;  // the handler may replace itself
        callback(this, m_selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B color(m_color, m_drawOpacity);
    const Picture* bg = &m_background;
    // An empty variant falls back to the plain background, and a box that is not bright does not
    // react to a press.
    if (!m_bright && !m_backgroundDisabled.empty()) bg = &m_backgroundDisabled;
    else if (m_bright && isHighlighted() && !m_backgroundSelected.empty()) bg = &m_backgroundSelected;
    bg->draw(renderer, transform, m_contentSize, color, m_drawGlobalZ);
    if (!m_selected) return;
    const Picture* cross = !m_bright && !m_crossDisabled.empty() ? &m_crossDisabled : &m_cross;
    // The cross sits at the centre, scaled as the background is when the content size was set by hand.
    Size natural = cross->getSize();
    // The scale is taken from the plain background even when a variant is shown, so the cross
    // keeps its size through a press.
    Size bgSize = m_background.getSize();
    // A background 40 wide in a box 80 wide gives 2, so a cross 20 wide is drawn 40 wide, starting
    // at (80 - 40) / 2 = 20. A missing background gives 1, which also avoids dividing by zero.
    float kx = bgSize.width > 0 ? m_contentSize.width / bgSize.width : 1;
    float ky = bgSize.height > 0 ? m_contentSize.height / bgSize.height : 1;
    Size shown(natural.width * kx, natural.height * ky);
    AffineTransform centre{1, 0, 0, 1, (m_contentSize.width - shown.width) / 2, (m_contentSize.height - shown.height) / 2};
    cross->draw(renderer, transform * centre, shown, color, m_drawGlobalZ);
}

}  // namespace ferry::ui
