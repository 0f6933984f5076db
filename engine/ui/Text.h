// Text: a TrueType text widget (string, font file, size, fill colour, outline, wrap area, alignment). The text
// is drawn by a Label the widget owns, not by a child, so the widget's own children stay exactly what the
// game added. The content size is the text's natural size (or its wrap width by natural height). The node
// colour tints the fill colour; opacity is the widget's own. Layout text fields are built as Text: the game only
// reads and writes their string.
#pragma once

#include <string>

#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

namespace ferry::ui {

class Text : public Widget {
public:
    FERRY_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    ~Text() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void enableOutline(const Color4B& color, int width);
    void setTextAreaSize(const Size& size);                       // width 0: no wrapping
    const Size& getTextAreaSize() const { return m_areaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return m_alignment; }

    void setColor(const Color3B& color) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Text() = default;
    void rebuild();        // a new label (font or size changed)
    void applyStyle();     // colour, outline, area, alignment and string on the current label

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 24;
    Color4B m_textColor{255, 255, 255, 255};
    Color4B m_outlineColor{0, 0, 0, 255};
    int m_outlineWidth = 0;
    Size m_areaSize;
    TextHAlignment m_alignment = TextHAlignment::LEFT;
    Label* m_label = nullptr;  // retained; not a child
};

}  // namespace ferry::ui
