// BMFont: one bitmap font read from the text ".fnt" format: its line metrics, the glyph table, kerning pairs and
// the page pictures the glyphs are cut from. A font is parsed once per file and shared by every label that
// uses it; the page pictures themselves live in the TextureCache.
//
// The format is one record a line, a tag followed by key=value attributes (values may be "quoted"):
//
//     info face="Rounded" size=48 ...                  (ignored)
//     common lineHeight=58 base=46 scaleW=256 scaleH=256 pages=1
//     page id=0 file="bule112.png"                     (relative to the .fnt's folder)
//     chars count=12                                   (ignored: the char lines are counted instead)
//     char id=48 x=0 y=0 width=30 height=40 xoffset=2 yoffset=8 xadvance=33 page=0 chnl=15
//     kerning first=49 second=48 amount=-2
//
// Ids are Unicode code points. Unknown tags and attributes are ignored. A font needs a common line with a
// positive lineHeight and at least one page; without them it is rejected. A char or kerning line with a missing
// id or a number out of range (negative sizes, absurd offsets) is skipped on its own, so one damaged glyph does
// not cost the whole font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ferry {

class BMFont {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;   // rectangle on the page, pixels from the top left
        int xoffset = 0, yoffset = 0;              // from the pen position and the line's top
        int xadvance = 0;
        int page = 0;
    };

    // Parses a document in memory. Null when the font is unusable, with the reason in `why`; a usable font with
    // skipped lines also reports the first of them in `why`.
    static std::shared_ptr<BMFont> parse(const std::string& text, std::string* why = nullptr);
    // The font in `fntFile` (resolved through FileUtils), cached by resolved path. Null, logged once per file,
    // when it is missing or unusable.
    static std::shared_ptr<BMFont> load(const std::string& fntFile);
    static void purgeCache();

    const Glyph* glyph(char32_t codePoint) const;          // null when the font lacks it
    int kerning(char32_t first, char32_t second) const;    // 0 for pairs the font does not list
    int lineHeight() const { return m_lineHeight; }
    int base() const { return m_base; }
    size_t glyphCount() const { return m_glyphs.size(); }
    int pageCount() const { return int(m_pages.size()); }  // highest page id + 1
    const std::string& pageFile(int page) const;           // as written in the file; "" for a gap or bad id
    const std::string& pagePath(int page) const;           // what to hand the TextureCache; "" when unknown

private:
    int m_lineHeight = 0;
    int m_base = 0;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::unordered_map<uint64_t, int> m_kerning;           // (first << 32 | second) -> amount
    std::vector<std::string> m_pages;
    std::vector<std::string> m_pagePaths;                  // pages joined to the .fnt's folder by load()
};

}  // namespace ferry
