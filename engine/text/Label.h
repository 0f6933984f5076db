// Label: a line or block of text, either TrueType (rasterised by the backend, with colour, outline and a wrap
// width) or a bitmap font (.fnt text format, drawn glyph by glyph from its page picture, tinted by the node
// colour). The content size is the laid-out text's natural size, identical in the window and headless, so
// layout that depends on it (a toast's background, a card's centred text) comes out the same everywhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/scene/Node.h"

namespace ferry {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Texture2D;
class BMFont;

class Label : public Node {
public:
    // `dimensions.width` > 0 wraps to that width (height 0 means the natural height).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::LEFT);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setTextColor(const Color4B& color);                 // TrueType fill colour
    const Color4B& getTextColor() const { return m_textColor; }
    void enableOutline(const Color4B& color, int width);      // TrueType only
    void setDimensions(float width, float height);            // width 0: no wrapping
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setMaxLineWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setAlignment(TextHAlignment alignment);
    void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment); }
    TextHAlignment getAlignment() const { return m_alignment; }
    float getFontSize() const { return m_fontSize; }
    bool isBitmapFont() const { return m_bmfont != nullptr; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // Lays the text out now if it changed (content size is always current after any setter).
    void updateContent();
    // TrueType text is measured at once but drawn into its picture later: at the end of the frame that changed
    // it (so a label set up in three steps is drawn once, and a window draws it on a worker thread), or when the
    // label is first drawn, whichever comes first. The director calls this at the end of every frame.
    static void rasterizePending();

protected:
    Label();
    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 24;
    Size m_dimensions;
    TextHAlignment m_alignment = TextHAlignment::LEFT;
    Color4B m_textColor{255, 255, 255, 255};
    Color4B m_outlineColor{0, 0, 0, 255};
    int m_outlineWidth = 0;
    Texture2D* m_texture = nullptr;                 // TrueType: the rasterised text
    std::shared_ptr<BMFont> m_bmfont;               // bitmap font: glyph table and page
    struct Glyph;
    std::vector<std::unique_ptr<Glyph>> m_glyphs;   // bitmap font: laid-out glyph quads
    bool m_dirty = true;

private:
    void relayout();                                // marks the layout stale and redoes it now
    void layoutTrueType();
    void rasterize();                               // the TrueType picture, if the text changed since
    void setRasterStale(bool stale);
    void layoutBitmap();
    void setTexture(Texture2D* texture);            // retains the new one, releases the old
    void releasePages();
    bool m_bitmap = false;                          // made by createWithBMFont, even when the font failed to load
    TextStyle m_style;                              // TrueType: how m_rasterText is to be drawn
    std::string m_rasterText;
    bool m_rasterStale = false;                     // TrueType: m_texture is not yet the picture of m_rasterText
    std::vector<Texture2D*> m_pages;                // bitmap font: retained page pictures, null where missing
};

}  // namespace ferry
