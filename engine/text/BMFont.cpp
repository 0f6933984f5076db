/*
 * Reads text bitmap fonts into glyph, kerning and page tables and shares the result by resolved
 * path. parse() walks the text line by line: splitRecord() cuts a line into views, readInt()
 * checks the numbers, and a damaged line is skipped with the first such problem remembered. load()
 * adds the file access, the logging and the cache, and joins page names to the font's folder,
 * which parse() cannot know.
 */
#include "engine/text/BMFont.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ferry {
namespace {

// Bounds on what a real font can hold. Anything outside is damage, and letting it through would make labels
// with absurd content sizes or page pictures that cannot be addressed.
constexpr long long kMaxMetric = 4096;        // line height, glyph size, offsets, advance
constexpr long long kMaxPageCoord = 16384;    // a glyph's place on its page
// Page ids therefore run from 0 to 15, which also bounds how far a page line can grow the page
// list.
constexpr long long kMaxPages = 16;
constexpr size_t kMaxGlyphs = size_t(1) << 17;
constexpr size_t kMaxKerningPairs = size_t(1) << 18;
constexpr size_t kMaxFileBytes = size_t(8) << 20;

// Both views point into the text being parsed and are valid only while it lives; whatever the font
// keeps is copied out.
struct Attribute {
    std::string_view key, value;
};

// A line feed is absent because parse() has already split the text there.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits one line into its tag and key=value attributes; a quoted value may hold spaces.
std::string_view splitRecord(std::string_view line, std::vector<Attribute>& attrs) {
    // Clearing rather than making a new vector lets parse() reuse the storage from line to line.
    attrs.clear();
    size_t i = 0, n = line.size();
    auto skipSpace = [&] {
        while (i < n && isSpace(line[i])) ++i;
    };
    skipSpace();
    size_t tagStart = i;
    while (i < n && !isSpace(line[i])) ++i;
    // A blank line gives an empty tag, which matches no branch in parse(). "char id=48 x=0" gives
    // the tag "char" and the attributes id=48 and x=0.
    std::string_view tag = line.substr(tagStart, i - tagStart);
    while (true) {
        skipSpace();
        if (i >= n) break;
        size_t keyStart = i;
        while (i < n && !isSpace(line[i]) && line[i] != '=') ++i;
        std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') continue;  // a bare word: nothing to read
        ++i;
        std::string_view value;
        if (i < n && line[i] == '"') {
            size_t start = ++i;
            while (i < n && line[i] != '"') ++i;
            // A quote that is not closed takes the rest of the line; the test below steps over the
            // closing quote only if there is one.
            value = line.substr(start, i - start);
            if (i < n) ++i;
        } else {
            size_t start = i;
            while (i < n && !isSpace(line[i])) ++i;
            value = line.substr(start, i - start);
        }
        attrs.push_back({key, value});
    }
    return tag;
}

// The result points into attrs and is valid until the next splitRecord() call refills it.
const std::string_view* find(const std::vector<Attribute>& attrs, std::string_view key) {
    // The last occurrence wins, as when a writer appends a correction.
    for (auto it = attrs.rbegin(); it != attrs.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

// Missing and Bad are kept apart because an absent optional attribute leaves its default, while a
// damaged one costs the whole char line.
enum class Field { Ok, Missing, Bad };

// Reads a whole-value integer in [lo, hi]; "12px", "1e3" and out-of-range numbers are Bad.
Field readInt(const std::vector<Attribute>& attrs, std::string_view key, long long lo, long long hi, int& out) {
    const std::string_view* v = find(attrs, key);
    if (!v) return Field::Missing;
    std::string_view s = *v;
    // from_chars accepts a leading minus but not a plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check turns down trailing text such as the "px" in "12px". On any failure out keeps
    // its old value, which callers use as the default; the ranges they pass fit an int.
    if (ec != std::errc() || end != s.data() + s.size() || value < lo || value > hi) return Field::Bad;
    out = int(value);
    return Field::Ok;
}

// Page names may reach into a subfolder but never climb out of the font's folder.
bool isSafePageName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    for (char c : name)
        if (uint8_t(c) < 0x20) return false;
    size_t start = 0;
    // The comparison includes the end so that a trailing slash yields one last empty part: "a/" is
    // refused, as are "a//b" and "a/../b".
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view part = name.substr(start, slash - start);
        if (part == ".." || part.empty()) return false;
        start = slash + 1;
    }
    return true;
}

// Order counts: the pair (49, 48) and the pair (48, 49) have different keys.
uint64_t pairKey(char32_t a, char32_t b) { return (uint64_t(a) << 32) | uint64_t(b); }

// Holds shared pointers, so a font dropped from the map lives on while a label still uses it.
// Being a local static, the map is built on first use.
std::map<std::string, std::shared_ptr<BMFont>>& cache() {
    static std::map<std::string, std::shared_ptr<BMFont>> fonts;
    return fonts;
}

}  // namespace

std::shared_ptr<BMFont> BMFont::parse(const std::string& text, std::string* why) {
    auto font = std::make_shared<BMFont>();
    std::string firstProblem;
    // Keeps the first problem only; later ones are passed over so that the report stays one line.
    auto note = [&](size_t lineNo, const std::string& what) {
        if (firstProblem.empty()) firstProblem = format("line %zu: %s", lineNo, what.c_str());
    };
    // The null pointer becomes an empty shared_ptr in parse()'s return, and the half-filled font
    // is freed with its last owner.
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return nullptr;
    };
    bool haveCommon = false;
    std::vector<Attribute> attrs;
    std::string_view all(text);
    size_t lineNo = 0, pos = 0;
    while (pos < all.size()) {
        size_t eol = all.find('\n', pos);
        if (eol == std::string_view::npos) eol = all.size();
        std::string_view line = all.substr(pos, eol - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = eol + 1;
        ++lineNo;
        std::string_view tag = splitRecord(line, attrs);
        if (tag == "common") {
            int lineHeight = 0, base = 0;
            // Unlike faults in the other records, a missing or unusable lineHeight rejects the
            // whole font, since lines cannot be placed without it.
            Field f = readInt(attrs, "lineHeight", 1, kMaxMetric, lineHeight);
            if (f != Field::Ok)
                return fail(format("line %zu: %s lineHeight", lineNo, f == Field::Missing ? "no" : "unusable"));
            Field b = readInt(attrs, "base", 0, kMaxMetric, base);
            if (b == Field::Bad) note(lineNo, "unusable base");
            font->m_lineHeight = lineHeight;
            // An absent or unusable base falls back to the line height; only the unusable one is
            // noted.
            font->m_base = b == Field::Ok ? base : lineHeight;
            haveCommon = true;
        } else if (tag == "page") {
            int id = 0;
            const std::string_view* file = find(attrs, "file");
            if (readInt(attrs, "id", 0, kMaxPages - 1, id) != Field::Ok || !file || !isSafePageName(*file)) {
                note(lineNo, "page without a usable id or file name");
                continue;
            }
            // The list grows to the highest id seen, leaving empty names in the gaps: a lone page
            // with id 2 gives three entries, the first two empty.
            if (font->m_pages.size() <= size_t(id)) font->m_pages.resize(size_t(id) + 1);
            font->m_pages[size_t(id)] = std::string(*file);
        } else if (tag == "char") {
            int id = 0;
            Glyph g;
            if (readInt(attrs, "id", 0, 0x10FFFF, id) != Field::Ok) {
                note(lineNo, "char without a usable id");
                continue;
            }
            // Inside this block the name hides the outer Attribute. Each row ties a key to its
            // range and to the field of g that receives it. Offsets and advance may be negative,
            // positions and sizes may not.
            struct Attribute {
                const char* key;
                long long lo, hi;
                int* out;
            } specs[] = {{"x", 0, kMaxPageCoord, &g.x},
                         {"y", 0, kMaxPageCoord, &g.y},
                         {"width", 0, kMaxMetric, &g.width},
                         {"height", 0, kMaxMetric, &g.height},
                         {"xoffset", -kMaxMetric, kMaxMetric, &g.xoffset},
                         {"yoffset", -kMaxMetric, kMaxMetric, &g.yoffset},
                         {"xadvance", -kMaxMetric, kMaxMetric, &g.xadvance},
                         {"page", 0, kMaxPages - 1, &g.page}};
            bool ok = true;
            // Only Bad drops the char; a missing attribute leaves the zero that Glyph starts with.
            for (const Attribute& s : specs)
                if (readInt(attrs, s.key, s.lo, s.hi, *s.out) == Field::Bad) {
                    note(lineNo, format("char %d has an unusable %s", id, s.key));
                    ok = false;
                    break;
                }
            if (!ok) continue;
            // At the limit a char that is already known may still be replaced, since that does not
            // grow the table.
            if (font->m_glyphs.size() >= kMaxGlyphs && !font->m_glyphs.count(char32_t(id))) {
                note(lineNo, "too many chars");
                continue;
            }
            font->m_glyphs[char32_t(id)] = g;
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (readInt(attrs, "first", 0, 0x10FFFF, first) != Field::Ok ||
                readInt(attrs, "second", 0, 0x10FFFF, second) != Field::Ok ||
                readInt(attrs, "amount", -kMaxMetric, kMaxMetric, amount) != Field::Ok) {
                note(lineNo, "unusable kerning pair");
                continue;
            }
            if (font->m_kerning.size() >= kMaxKerningPairs) continue;
            // Zero is not stored because kerning() already answers 0 for a pair it does not find.
            if (amount != 0) font->m_kerning[pairKey(char32_t(first), char32_t(second))] = amount;
        }
    }
    if (!haveCommon) return fail("no common line (lineHeight)");
    bool anyPage = false;
    for (const std::string& p : font->m_pages) anyPage = anyPage || !p.empty();
    if (!anyPage) return fail("no usable page");
    // Until load() adds a folder, the paths equal the names, which is what a font parsed from
    // memory keeps.
    font->m_pagePaths = font->m_pages;
    // Also clears the caller's string when no line was skipped; load() takes a non-empty text
    // beside a valid font as a warning.
    if (why) *why = firstProblem;
    return font;
}

std::shared_ptr<BMFont> BMFont::load(const std::string& fntFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (path.empty()) {
        logOnce("bmfont-missing:" + fntFile, "bitmap font \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    auto& fonts = cache();
    // Names that resolve to the same path share one font. Failures are not stored, so a missing or
    // broken file is tried again on the next call, while logOnce() keeps the log quiet.
    if (auto it = fonts.find(path); it != fonts.end()) return it->second;
    std::string text;
    int err = 0;
    if (!FileUtils::readWholeFile(path, text, &err, kMaxFileBytes)) {
        logOnce("bmfont-unreadable:" + path, "cannot read bitmap font \"%s\": %s", path.c_str(),
                err == EFBIG ? "too large" : std::strerror(err));
        return nullptr;
    }
    std::string why;
    std::shared_ptr<BMFont> font = parse(text, &why);
    if (!font) {
        logOnce("bmfont-bad:" + path, "bitmap font \"%s\" is unusable: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    if (!why.empty()) logOnce("bmfont-skipped:" + path, "bitmap font \"%s\": skipped %s", path.c_str(), why.c_str());
    size_t slash = path.rfind('/');
    // The slash is kept: "fonts/a.fnt" gives "fonts/", and the page "b.png" becomes "fonts/b.png".
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Gaps stay empty, or pagePath() would return the bare folder for them.
    for (std::string& p : font->m_pagePaths)
        if (!p.empty()) p = folder + p;
    fonts[path] = font;
    return font;
}

// Labels keep the fonts they hold; the next load() reads the file again and makes a separate
// object.
void BMFont::purgeCache() { cache().clear(); }

// The pointer goes into the font's own table, so the caller must keep the font alive while using
// it.
const BMFont::Glyph* BMFont::glyph(char32_t codePoint) const {
    auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BMFont::kerning(char32_t first, char32_t second) const {
    if (m_kerning.empty()) return 0;
    auto it = m_kerning.find(pairKey(first, second));
    return it == m_kerning.end() ? 0 : it->second;
}

const std::string& BMFont::pageFile(int page) const {
    // Returned by reference, so it has to outlive the call.
    static const std::string none;
    return page >= 0 && size_t(page) < m_pages.size() ? m_pages[size_t(page)] : none;
}

const std::string& BMFont::pagePath(int page) const {
    static const std::string none;
    return page >= 0 && size_t(page) < m_pagePaths.size() ? m_pagePaths[size_t(page)] : none;
}

}  // namespace ferry
