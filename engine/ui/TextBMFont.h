// TextBMFont: a bitmap-font text widget (a .fnt file in the text format and its page picture). Like Text it
// draws through a Label it owns rather than a child; the node colour tints the glyphs and the content size is
// the laid-out text's natural size.
#pragma once

#include <string>

#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

namespace ferry::ui {

class TextBMFont : public Widget {
public:
    FERRY_CREATE_FUNC(TextBMFont)
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    ~TextBMFont() override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    void setColor(const Color3B& color) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    TextBMFont() = default;
    void refresh();

    std::string m_text;
    std::string m_fntFile;
    Label* m_label = nullptr;  // retained; not a child
};

}  // namespace ferry::ui
