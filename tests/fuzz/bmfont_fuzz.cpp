// Bitmap-font (.fnt text) files, as a damaged or hostile asset could hold them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::shared_ptr<ferry::BMFont> font = ferry::BMFont::parse(text, &why);
    if (!font) {
        if (why.empty()) __builtin_trap();  // a rejected font always says why
        return 0;
    }
    // What a label relies on: a positive line height, at least one page, glyphs within the bounds.
    if (font->lineHeight() <= 0 || font->lineHeight() > 4096 || font->pageCount() <= 0) __builtin_trap();
    for (char32_t cp = 0; cp < 0x250; ++cp) {
        const ferry::BMFont::Glyph* g = font->glyph(cp);
        if (!g) continue;
        if (g->width < 0 || g->height < 0 || g->width > 4096 || g->height > 4096 || g->page < 0 || g->page >= 16)
            __builtin_trap();
        (void)font->kerning(cp, cp + 1);
        (void)font->pagePath(g->page);
    }
    return 0;
}
