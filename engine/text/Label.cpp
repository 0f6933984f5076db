/*
 * Lays out and draws text either as quads cut from a bitmap font's pages or as one TrueType
 * picture made by the backend. A change that affects the layout goes through relayout(), which
 * updates the content size at once. For TrueType that step only measures; the picture is made
 * later by rasterizePending() or by draw(), whichever comes first, so several changes in between
 * cost one picture. The list of waiting labels and the m_rasterStale flag must agree, which is why
 * both change together in setRasterStale().
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/BMFont.h"
#include "engine/text/Utf8.h"

namespace ferry {

// One laid-out bitmap glyph: where it sits in the label's content space and where it is cut from its page.
struct Label::Glyph {
    Rect rect;
    // Texture coordinates as fractions of the page size, with v0 at the glyph's top edge.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    size_t page = 0;   // index into m_pages
};

namespace {

constexpr float kMaxDimension = 16384;
constexpr float kMaxFontSize = 1024;
constexpr int kMaxOutline = 64;
// Marks a glyph whose page picture could not be loaded: it keeps its room in the line but is not
// drawn.
constexpr size_t kNoPage = size_t(-1);

// Sizes come from layout files and game code; a NaN or a negative width must not reach the rasteriser.
float saneDimension(float v) { return std::isfinite(v) && v > 0 ? std::min(v, kMaxDimension) : 0; }

TextAlign toBackend(TextHAlignment a) {
    switch (a) {
        case TextHAlignment::CENTER: return TextAlign::Center;
        case TextHAlignment::RIGHT: return TextAlign::Right;
        default: return TextAlign::Left;
    }
}

// The share of a line's spare width that goes to its left.
float alignFactor(TextHAlignment a) {
    switch (a) {
        case TextHAlignment::CENTER: return 0.5f;
        case TextHAlignment::RIGHT: return 1.f;
        default: return 0.f;
    }
}

// Scales one channel by another, where 255 leaves the other unchanged and 0 gives 0. Adding 127
// rounds to the nearest value: 128 by 128 is 16511 / 255, so 64.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127) / 255); }

// Walks one line of a bitmap font: calls place(glyph, penX) for every glyph the font has and returns the line's
// width (the pen's end or the furthest glyph edge, whichever is wider). Characters the font lacks take no room;
// the first of them is reported through `missing`.
template <class Place>
float walkLine(const BMFont& font, std::u32string_view line, char32_t* missing, Place&& place) {
    float pen = 0, right = 0;
    char32_t prev = 0;
    bool hasPrev = false;
    for (char32_t cp : line) {
        const BMFont::Glyph* g = font.glyph(cp);
        if (!g) {
            // Zero means that nothing is missing so far, so only the first such character is
            // recorded.
            if (missing && !*missing) *missing = cp;
            continue;
        }
        // Kerning moves the pen before the glyph is placed. A character the font lacks leaves prev
        // alone, so the glyphs on either side of it are kerned as neighbours.
        if (hasPrev) pen += float(font.kerning(prev, cp));
        place(*g, pen);
        // A glyph can reach past its advance: with xoffset 2, width 40 and xadvance 33 at pen 0,
        // the edge is at 42 and the pen ends at 33, so the line is 42 wide.
        if (g->width > 0) right = std::max(right, pen + float(g->xoffset + g->width));
        pen += float(g->xadvance);
        prev = cp;
        hasPrev = true;
    }
    return std::max(pen, right);
}

// Measures with the same walk that places the glyphs, so wrapping and layout agree on widths.
float lineWidth(const BMFont& font, std::u32string_view line) {
    return walkLine(font, line, nullptr, [](const BMFont::Glyph&, float) {});
}

// Greedy word wrap at spaces; a word wider than the width keeps a line of its own. The space where a line
// breaks is dropped, other spaces are kept as written.
void wrapLine(const BMFont& font, const std::u32string& line, float width, std::vector<std::u32string>& out) {
    std::u32string current;
    bool started = false;
    size_t i = 0;
    // Includes the end so that a trailing space still yields its empty last word, and an empty
    // line passes through once and comes out as one blank line.
    while (i <= line.size()) {
        size_t end = line.find(U' ', i);
        if (end == std::u32string::npos) end = line.size();
        std::u32string word = line.substr(i, end - i);
        // started, not an empty current, tells the first word apart, so a leading space survives.
        std::u32string candidate = started ? current + U' ' + word : word;
        // With characters 10 wide and a width of 50, "aa bb cc" becomes "aa bb", which fits
        // exactly, and "cc". An empty word, from a run of spaces, does not cause a break.
        if (started && !word.empty() && lineWidth(font, candidate) > width) {
            out.push_back(current);
            current = word;
        } else {
            current = std::move(candidate);
        }
        started = true;
        i = end + 1;
    }
    out.push_back(current);
}

}  // namespace

Label::Label() { m_anchor = Vec2(0.5f, 0.5f); }

namespace {
// Labels whose TrueType picture is due (main thread only), in the order they changed.
std::vector<Label*> g_rasterPending;
}  // namespace

Label::~Label() {
    // Takes the label off the pending list, which holds plain pointers and would otherwise keep
    // one to a destroyed label.
    setRasterStale(false);
    setTexture(nullptr);
    releasePages();
}

void Label::setRasterStale(bool stale) {
    // Keeps a label from being listed twice, however many changes it sees before it is rasterised.
    if (stale == m_rasterStale) return;
    m_rasterStale = stale;
    if (stale) g_rasterPending.push_back(this);
    else std::erase(g_rasterPending, this);
}

void Label::rasterizePending() {
    std::vector<Label*> due;
    // rasterize() erases the label from the global list, which must not happen to the vector being
    // walked, so the entries are moved to a local one first.
    due.swap(g_rasterPending);
    for (Label* label : due) label->rasterize();
}

void Label::rasterize() {
    // Makes the call harmless for a label with nothing due, as draw() calls it on every TrueType
    // draw.
    if (!m_rasterStale) return;
    setRasterStale(false);
    int width = 0, height = 0;
    TextureId id = backend() ? backend()->loadTextTexture(m_rasterText, m_style, width, height) : 0;
    // createWithTexture() returns an autoreleased object; setTexture() adds the reference that
    // keeps it. A failed load clears the picture and is not retried until the next relayout.
    setTexture(id ? Texture2D::createWithTexture(id, width, height, "label:" + m_fontFile) : nullptr);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment) {
    Label* label = new (std::nothrow) Label();
    if (!label || !label->init()) {
        delete label;
        return nullptr;
    }
    // Written as a negated range so that NaN, which fails both comparisons, also gets the default.
    if (!(fontSize > 0 && fontSize <= kMaxFontSize)) {
        log("label font size %g for \"%s\" is out of range; using 24", double(fontSize), fontFile.c_str());
        fontSize = 24;
    }
    label->m_text = text;
    label->m_fontFile = fontFile;
    label->m_fontSize = fontSize;
    label->m_dimensions = Size(saneDimension(dimensions.width), saneDimension(dimensions.height));
    label->m_alignment = hAlignment;
    // The fields were set directly rather than through the setters, which would have laid the text
    // out after each one.
    label->relayout();
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment) {
    Label* label = new (std::nothrow) Label();
    if (!label || !label->init()) {
        delete label;
        return nullptr;
    }
    // Must be set before relayout(), which picks the layout method by it.
    label->m_bitmap = true;
    label->m_text = text;
    label->m_fontFile = fntFile;
    label->m_alignment = hAlignment;
    // A font that cannot be loaded leaves an empty label rather than null: callers position and parent it blindly.
    label->m_bmfont = BMFont::load(fntFile);
    if (label->m_bmfont) {
        label->m_fontSize = float(label->m_bmfont->lineHeight());
        for (int i = 0; i < label->m_bmfont->pageCount(); ++i) {
            const std::string& path = label->m_bmfont->pagePath(i);
            Texture2D* page = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
            if (page) page->retain();
            // A page that failed to load is stored as null so that page ids still match the
            // indexes in m_pages.
            label->m_pages.push_back(page);
        }
    }
    label->relayout();
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == m_textColor) return;
    m_textColor = color;
    // Bitmap glyphs take the colour when drawn; only TrueType bakes it into the picture.
    if (!m_bitmap) relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
    // Clamped before the comparison, so asking for 100 when 64 is already set counts as no change.
    width = std::clamp(width, 0, kMaxOutline);
    if (color == m_outlineColor && width == m_outlineWidth) return;
    m_outlineColor = color;
    m_outlineWidth = width;
    if (!m_bitmap) relayout();
}

void Label::setDimensions(float width, float height) {
    // Cleaned before the comparison too: a negative width equals an unset one and causes no
    // relayout.
    Size d(saneDimension(width), saneDimension(height));
    if (d.width == m_dimensions.width && d.height == m_dimensions.height) return;
    m_dimensions = d;
    relayout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    relayout();
}

void Label::relayout() {
    m_dirty = true;
    updateContent();
}

void Label::updateContent() {
    if (!m_dirty) return;
    m_dirty = false;
    if (m_bitmap)
        layoutBitmap();
    else
        layoutTrueType();
}

void Label::setTexture(Texture2D* texture) {
    if (texture == m_texture) return;
    // The label's own reference, given back when the picture is replaced or the label destroyed.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

void Label::releasePages() {
    for (Texture2D* page : m_pages)
        if (page) page->release();
    m_pages.clear();
}

void Label::layoutTrueType() {
    // Drops the old picture and any pending one first, so each early return below leaves a label
    // that draws nothing.
    setTexture(nullptr);
    setRasterStale(false);
    std::string path = FileUtils::getInstance()->fullPathForFilename(m_fontFile);
    if (path.empty()) {
        logOnce("label-font:" + m_fontFile, "font \"%s\" not found; its labels stay empty", m_fontFile.c_str());
        setContentSize(Size());
        return;
    }
    float fixedHeight = m_dimensions.height;
    if (m_text.empty()) {
        // Empty text keeps a fixed height, whereas a missing font gives a zero size.
        setContentSize(Size(0, fixedHeight));
        return;
    }
    TextStyle style;
    style.fontFile = path;
    style.size = int(std::lround(m_fontSize));
    style.color = m_textColor;
    style.outlineWidth = m_outlineWidth;
    style.outlineColor = m_outlineColor;
    style.wrapWidth = int(m_dimensions.width);
    style.align = toBackend(m_alignment);
    // The rasteriser stops at a malformed sequence; re-encoding turns it into U+FFFD and keeps the rest. It also
    // draws a carriage return, or a lone trailing newline, as a missing-glyph box instead of breaking the line,
    // so carriage returns go and a final newline gets an (invisible) line to end.
    std::u32string codePoints = decodeUtf8(m_text);
    std::erase(codePoints, U'\r');
    if (codePoints.empty()) {
        setContentSize(Size(0, fixedHeight));
        return;
    }
    if (codePoints.back() == U'\n') codePoints.push_back(U' ');
    std::string text = encodeUtf8(codePoints);
    int width = 0, height = 0;
    if (!backend() || !backend()->measureText(text, style, width, height)) {
        logOnce("label-raster:" + path, "cannot rasterise text in font \"%s\"; the label stays empty", path.c_str());
        setContentSize(Size());
        return;
    }
    if (width <= 0 || height <= 0) {
        setContentSize(Size(0, fixedHeight));
        return;
    }
    // rasterize() uses exactly the text and style measured here, whatever happens to the label's
    // own fields in between.
    m_style = std::move(style);
    m_rasterText = std::move(text);
    setRasterStale(true);
    // A fixed height of 0 means unset, and the measured height is used.
    setContentSize(Size(float(width), fixedHeight > 0 ? fixedHeight : float(height)));
}

void Label::layoutBitmap() {
    m_glyphs.clear();
    if (!m_bmfont) {
        setContentSize(Size());
        return;
    }
    const BMFont& font = *m_bmfont;
    std::u32string text = decodeUtf8(m_text);
    float fixedHeight = m_dimensions.height;
    if (text.empty()) {
        setContentSize(Size(0, fixedHeight));
        return;
    }

    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(U'\n', start);
        std::u32string line = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // Handles lines that end in a carriage return and a line feed.
        if (!line.empty() && line.back() == U'\r') line.pop_back();
        if (m_dimensions.width > 0)
            wrapLine(font, line, m_dimensions.width, lines);
        else
            lines.push_back(std::move(line));
        // Tested after the line is stored, so text ending in a newline gets a last blank line that
        // counts towards the height, and lines is not empty.
        if (end == std::u32string::npos) break;
        start = end + 1;
    }

    float lineHeight = float(font.lineHeight());
    float height = fixedHeight > 0 ? fixedHeight : lineHeight * float(lines.size());
    std::vector<float> widths(lines.size());
    // The glyphs of line i run from firstGlyph[i] up to firstGlyph[i + 1]; the extra entry closes
    // the last line. Character counts would not do, since spaces and missing glyphs make no entry.
    std::vector<size_t> firstGlyph(lines.size() + 1);
    char32_t missing = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        firstGlyph[i] = m_glyphs.size();
        // y grows upwards from the bottom of the label. With two lines of height 58 the second has
        // its top at 58, and a glyph with yoffset 8 and height 40 gets its lower edge at 10.
        float top = height - lineHeight * float(i);
        widths[i] = walkLine(font, lines[i], &missing, [&](const BMFont::Glyph& g, float pen) {
            // Glyphs without an area, such as a space, still move the pen in walkLine() but need
            // no quad.
            if (g.width <= 0 || g.height <= 0) return;
            auto q = std::make_unique<Glyph>();
            q->rect = Rect(pen + float(g.xoffset), top - float(g.yoffset + g.height), float(g.width), float(g.height));
            Texture2D* page = size_t(g.page) < m_pages.size() ? m_pages[size_t(g.page)] : nullptr;
            q->page = page ? size_t(g.page) : kNoPage;
            if (page) {
                float w = float(page->getPixelsWide()), h = float(page->getPixelsHigh());
                // Divides by the real size of the loaded page: x 64 and width 32 on a page 256
                // wide give 0.25 to 0.375.
                q->u0 = float(g.x) / w;
                q->v0 = float(g.y) / h;
                q->u1 = float(g.x + g.width) / w;
                q->v1 = float(g.y + g.height) / h;
            }
            m_glyphs.push_back(std::move(q));
        });
    }
    firstGlyph[lines.size()] = m_glyphs.size();
    if (missing)
        logOnce("bmfont-glyph:" + m_fontFile, "bitmap font \"%s\" has no glyph U+%04X (such characters are skipped)",
                m_fontFile.c_str(), unsigned(missing));

    // Lines are aligned within the widest of them, not within the requested width, and that widest
    // line becomes the content width.
    float width = *std::max_element(widths.begin(), widths.end());
    float factor = alignFactor(m_alignment);
    if (factor > 0)
        for (size_t i = 0; i < lines.size(); ++i) {
            // With a widest line of 100, a line of 60 moves by 20 when centred and by 40 when
            // aligned right.
            float shift = (width - widths[i]) * factor;
            for (size_t k = firstGlyph[i]; k < firstGlyph[i + 1]; ++k) m_glyphs[k]->rect.origin.x += shift;
        }
    setContentSize(Size(width, height));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_drawOpacity == 0) return;
    if (!m_bitmap) {
        // Makes the picture now if rasterizePending() has not run since the last change.
        rasterize();
        if (!m_texture) return;
        float w = float(m_texture->getPixelsWide()), h = float(m_texture->getPixelsHigh());
        // Top-aligned, so a fixed height taller than the text keeps the first line at the top.
        renderer.drawQuad(m_texture->getId(), transform, Rect(0, m_contentSize.height - h, w, h), 0, 0, 1, 1,
                          Color4B(m_color, m_drawOpacity), m_drawGlobalZ);
        return;
    }
    // The node's colour and the text colour are multiplied channel by channel, and the text's
    // alpha scales the opacity.
    Color4B tint(multiply(m_color.r, m_textColor.r), multiply(m_color.g, m_textColor.g),
                 multiply(m_color.b, m_textColor.b), multiply(m_drawOpacity, m_textColor.a));
    if (tint.a == 0) return;
    for (const auto& g : m_glyphs) {
        // layoutBitmap() stores a real index only where the page is not null, so the lookup below
        // needs no further test.
        if (g->page == kNoPage) continue;
        renderer.drawQuad(m_pages[g->page]->getId(), transform, g->rect, g->u0, g->v0, g->u1, g->v1, tint,
                          m_drawGlobalZ);
    }
}

}  // namespace ferry
