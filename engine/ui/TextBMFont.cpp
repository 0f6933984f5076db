/*
 * Shows a string in a bitmap font through one Label that the widget holds itself. Font, string and
 * colour changes are stored here first, then refresh pushes them to the label and copies the
 * laid-out size back as the content size. Drawing hands that label the widget's own transform and
 * opacity.
 */
#include "engine/ui/TextBMFont.h"

#include <new>

namespace ferry::ui {

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = new (std::nothrow) TextBMFont();
    if (!t || !t->init()) {
        delete t;
        return nullptr;
    }
    // Stored directly, ahead of setFntFile, so the label is built with its string and laid out
    // once.
    t->m_text = text;
    t->setFntFile(fntFile);
    t->autorelease();
    return t;
}

TextBMFont::~TextBMFont() {
    if (m_label) m_label->release();
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    // The old label goes even if the new font yields none; the widget then keeps its string, has
    // zero size and draws nothing.
    if (m_label) m_label->release();
    m_label = nullptr;
    m_fntFile = fntFile;
    if (!fntFile.empty()) {
        m_label = Label::createWithBMFont(fntFile, m_text);
        if (m_label) {
            m_label->retain();
            m_label->setAnchorPoint(Vec2());
            m_label->setPosition(Vec2());
        }
    }
    refresh();
}

void TextBMFont::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    refresh();
}

void TextBMFont::setColor(const Color3B& color) {
    Widget::setColor(color);
    refresh();
}

void TextBMFont::refresh() {
    if (!m_label) {
        setContentSize(Size());
        return;
    }
    m_label->setColor(m_color);
    m_label->setString(m_text);
    m_label->updateContent();
    setContentSize(m_label->getContentSize());
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_label) m_label->visit(renderer, transform, m_drawOpacity, true, m_drawGlobalZ);
}

}  // namespace ferry::ui
