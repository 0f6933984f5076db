/*
 * Shows a string through a Label that it owns but does not add as a child. Setters store their
 * value and then call applyStyle() to update the label, or rebuild() where a new one is needed.
 * Both end by matching the content size to the label, so layout code can read it straight after a
 * setter.
 */
#include "engine/ui/Text.h"

#include <new>

namespace ferry::ui {

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* t = new (std::nothrow) Text();
    if (!t || !t->init()) {
        delete t;
        return nullptr;
    }
    t->m_text = text;
    t->m_fontName = fontFile;
    t->m_fontSize = fontSize;
    t->rebuild();
    t->autorelease();
    return t;
}

Text::~Text() {
    if (m_label) m_label->release();
}

void Text::rebuild() {
    if (m_label) m_label->release();
    m_label = nullptr;
    // Without a font name, or when the label can't be created, m_label stays null and the text
    // measures (0, 0) and draws nothing.
    if (!m_fontName.empty()) {
        m_label = Label::createWithTTF(m_text, m_fontName, m_fontSize, m_areaSize, m_alignment);
        if (m_label) {
            m_label->retain();
            // Anchor and position at zero line the label up with this widget's own rectangle.
            m_label->setAnchorPoint(Vec2());
            m_label->setPosition(Vec2());
        }
    }
    applyStyle();
}

void Text::applyStyle() {
    if (!m_label) {
        setContentSize(Size());
        return;
    }
    // The text colour is tinted by the widget colour: 200 with a tint of 128 gives 200 * 128 / 255
    // = 100. Alpha comes from the text colour alone; the widget's opacity is applied in draw().
    Color4B fill(uint8_t(m_textColor.r * m_color.r / 255), uint8_t(m_textColor.g * m_color.g / 255),
                 uint8_t(m_textColor.b * m_color.b / 255), m_textColor.a);
    m_label->setTextColor(fill);
    if (m_outlineWidth > 0) m_label->enableOutline(m_outlineColor, m_outlineWidth);
    m_label->setDimensions(m_areaSize.width, m_areaSize.height);
    m_label->setAlignment(m_alignment);
    m_label->setString(m_text);
    // Must run after the settings above and before the size is read, so that the size belongs to
    // the new content.
    m_label->updateContent();
    setContentSize(m_label->getContentSize());
}

void Text::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    applyStyle();
}

void Text::setFontName(const std::string& fontFile) {
    // The same name is let through when there is no label, which gives a failed font another try.
    if (fontFile == m_fontName && m_label) return;
    m_fontName = fontFile;
    rebuild();
}

void Text::setFontSize(float size) {
    if (size == m_fontSize && m_label) return;
    m_fontSize = size;
    rebuild();
}

void Text::setTextColor(const Color4B& color) {
    m_textColor = color;
    applyStyle();
}

void Text::enableOutline(const Color4B& color, int width) {
    m_outlineColor = color;
    m_outlineWidth = width;
    // Turning an outline off needs a fresh label: the label itself only knows how to turn it on.
    if (width <= 0) rebuild();
    else applyStyle();
}

void Text::setTextAreaSize(const Size& size) {
    m_areaSize = size;
    applyStyle();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    m_alignment = alignment;
    applyStyle();
}

void Text::setColor(const Color3B& color) {
    // The base class stores the colour first, because applyStyle() reads it from m_color.
    Widget::setColor(color);
    applyStyle();
}

void Text::draw(Renderer& renderer, const AffineTransform& transform) {
    // As the label is not a child, it is visited by hand with this widget's transform, opacity and
    // global z.
    if (m_label) m_label->visit(renderer, transform, m_drawOpacity, true, m_drawGlobalZ);
}

}  // namespace ferry::ui
