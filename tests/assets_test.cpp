// The built resource tree: every art source became its picture, the bitmap fonts keep their placement rules,
// the sounds are real, short and unclipped, the texts are complete in both languages and the game font can draw
// every one of them. These read the files the build produced, so they catch a broken pipeline or a bad asset
// before a level shows it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/backend/Backend.h"
#include "tests/support/Headless.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/Geometry.h"
#include "engine/ui/LayoutReader.h"
#include "tests/support/Headless.h"

namespace fs = std::filesystem;

namespace {

const fs::path kResources = BRINMOOR_RESOURCE_DIR;
const fs::path kArt = fs::path(BRINMOOR_SOURCE_DIR) / "art";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

uint32_t be16(const std::string& b, size_t at) { return uint32_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]); }
uint32_t be32(const std::string& b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
uint32_t le16(const std::string& b, size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

struct PictureInfo {
    std::string format;  // "png" or "jpeg"
    int width = 0, height = 0;
};

// Reads the size from the file's header, and only when the header is what the name promises.
std::optional<PictureInfo> pictureInfo(const fs::path& path) {
    const std::string b = readFile(path);
    if (b.size() > 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0)
        return PictureInfo{"png", int(be32(b, 16)), int(be32(b, 20))};
    if (b.size() > 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
        for (size_t at = 2; at + 9 < b.size();) {
            if (uint8_t(b[at]) != 0xFF) return std::nullopt;
            const uint8_t marker = uint8_t(b[at + 1]);
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) return PictureInfo{"jpeg", int(be16(b, at + 7)), int(be16(b, at + 5))};
            at += 2 + be16(b, at + 2);
        }
    }
    return std::nullopt;
}

// The resource name an art source is built into (see art/README.md).
std::string outputName(const fs::path& svg) {
    std::string rel = svg.lexically_relative(kArt).generic_string();
    rel.erase(rel.size() - 4);  // ".svg"
    const auto endsWith = [&](const char* ext) { return rel.size() > 4 && rel.compare(rel.size() - 4, 4, ext) == 0; };
    return endsWith(".png") || endsWith(".jpg") ? rel : rel + ".png";
}

// --- property-list dictionaries ---------------------------------------------------------------------------------

std::map<std::string, std::string> readDictionary(const fs::path& path, std::vector<std::string>* order = nullptr) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    EXPECT_TRUE(parsed) << path << ": " << parsed.description();
    std::map<std::string, std::string> out;
    const pugi::xml_node dict = doc.child("plist").child("dict");
    EXPECT_TRUE(dict) << path << " has no plist/dict";
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        EXPECT_STREQ(value.name(), "string") << path << ": key " << key.text().get() << " is not followed by <string>";
        EXPECT_FALSE(out.count(key.text().get())) << path << ": key " << key.text().get() << " appears twice";
        out[key.text().get()] = value.text().get();
        if (order) order->push_back(key.text().get());
    }
    return out;
}

std::vector<uint32_t> codepoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t c = uint8_t(utf8[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= utf8.size() + (extra == 0)) return {};  // invalid: caller fails
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (uint8_t(utf8[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// --- the TrueType font's character map ----------------------------------------------------------------------------

// Code points the font maps to a glyph, from its Unicode cmap (format 12 when present, else format 4).
std::set<uint32_t> fontCoverage(const std::string& font) {
    std::set<uint32_t> out;
    if (font.size() < 12) return out;
    const uint32_t tables = be16(font, 4);
    size_t cmap = 0;
    for (uint32_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i)
        if (font.compare(12 + 16 * i, 4, "cmap") == 0) cmap = be32(font, 12 + 16 * i + 8);
    if (!cmap || cmap + 4 > font.size()) return out;
    size_t best = 0;
    int bestFormat = 0;
    for (uint32_t i = 0; i < be16(font, cmap + 2); ++i) {
        const size_t rec = cmap + 4 + 8 * i;
        const uint32_t platform = be16(font, rec), encoding = be16(font, rec + 2);
        const size_t sub = cmap + be32(font, rec + 4);
        if (platform != 3 || (encoding != 1 && encoding != 10) || sub + 2 > font.size()) continue;
        const int format = int(be16(font, sub));
        if (format == 12 || (format == 4 && bestFormat != 12)) best = sub, bestFormat = format;
    }
    if (bestFormat == 12) {
        for (uint32_t g = 0, n = be32(font, best + 12); g < n; ++g) {
            const size_t at = best + 16 + 12 * g;
            for (uint32_t cp = be32(font, at); cp <= be32(font, at + 4); ++cp) out.insert(cp);
        }
    } else if (bestFormat == 4) {
        const uint32_t segs = be16(font, best + 6) / 2;
        const size_t ends = best + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
        for (uint32_t s = 0; s < segs; ++s) {
            const uint32_t end = be16(font, ends + 2 * s), start = be16(font, starts + 2 * s);
            const uint32_t delta = be16(font, deltas + 2 * s), range = be16(font, ranges + 2 * s);
            for (uint32_t cp = start; cp <= end && cp != 0xFFFF; ++cp) {
                uint32_t glyph = 0;
                if (range == 0) glyph = (cp + delta) & 0xFFFF;
                else {
                    const size_t at = ranges + 2 * s + range + 2 * (cp - start);
                    glyph = at + 1 < font.size() ? be16(font, at) : 0;
                    if (glyph) glyph = (glyph + delta) & 0xFFFF;
                }
                if (glyph) out.insert(cp);
            }
        }
    }
    return out;
}

// --- BMFont text files -------------------------------------------------------------------------------------------

struct FntChar {
    int x, y, width, height, xoffset, yoffset, xadvance;
};
struct Fnt {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, declaredCount = -1;
    std::string page;
    std::map<uint32_t, FntChar> chars;
};

int field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    return at == std::string::npos ? -100000 : std::stoi(line.substr(at + name.size() + 2));
}

Fnt readFnt(const fs::path& path) {
    Fnt f;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("common ", 0) == 0) {
            f.lineHeight = field(line, "lineHeight"), f.base = field(line, "base");
            f.scaleW = field(line, "scaleW"), f.scaleH = field(line, "scaleH"), f.pages = field(line, "pages");
        } else if (line.rfind("page ", 0) == 0) {
            const size_t q = line.find("file=\"");
            if (q != std::string::npos) f.page = line.substr(q + 6, line.find('"', q + 6) - q - 6);
        } else if (line.rfind("chars ", 0) == 0) {
            f.declaredCount = field(line, "count");
        } else if (line.rfind("char ", 0) == 0) {
            f.chars[uint32_t(field(line, "id"))] = {field(line, "x"),       field(line, "y"),       field(line, "width"),
                                                    field(line, "height"),  field(line, "xoffset"), field(line, "yoffset"),
                                                    field(line, "xadvance")};
        }
    }
    return f;
}

}  // namespace

TEST(Assets, EveryArtSourceIsBuiltUnderItsNameAtItsOwnSize) {
    ASSERT_TRUE(fs::is_directory(kArt));
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kArt)) {
        if (entry.path().extension() != ".svg") continue;
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_file(entry.path().c_str())) << entry.path();
        const std::string name = outputName(entry.path());
        const auto info = pictureInfo(kResources / name);
        ASSERT_TRUE(info) << name << " is missing or not a picture (built from " << entry.path() << ")";
        EXPECT_EQ(info->format, name.ends_with(".jpg") ? "jpeg" : "png") << name;
        EXPECT_EQ(info->width, svg.child("svg").attribute("width").as_int()) << name;
        EXPECT_EQ(info->height, svg.child("svg").attribute("height").as_int()) << name;
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

TEST(Assets, StartUpPicturesHaveTheSizesTheGameDrawsThemAt) {
    const struct {
        const char* name;
        const char* format;
        int width, height;
    } cases[] = {
        {"splashCsr.jpg", "jpeg", 1280, 800},  // full screen
        {"toast.png", "png", 72, 54},          // small nine-slice, corners inside its thirds
        {"loadingicon.png", "png", 100, 100},  // square, spun about its centre
    };
    for (const auto& c : cases) {
        const auto info = pictureInfo(kResources / c.name);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->format, c.format) << c.name;
        EXPECT_EQ(info->width, c.width) << c.name;
        EXPECT_EQ(info->height, c.height) << c.name;
    }
}

// A counter label is placed 32 units above its plaque's centre, so those fonts must draw their digits 32 units
// below the label's centre; the score font is centred. Glyphs on the counters fit a 60-unit box.
TEST(Assets, BitmapFontsHaveTheirGlyphsAndPlacement) {
    const struct {
        const char* name;
        const char* glyphs;
        double digitDrop;  // digits' centre below the line's centre
        int maxDigitHeight;
    } cases[] = {
        {"futura-48.fnt", "0123456789.: ScoreBst", 0, 64},
        {"fonts/bule112.fnt", "0123456789-", 32, 40},
        {"gameBG15/fontWhite.fnt", "0123456789abtime: ", 32, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = kResources / c.name;
        ASSERT_TRUE(fs::is_regular_file(path));
        const Fnt f = readFnt(path);
        EXPECT_EQ(f.pages, 1);
        EXPECT_EQ(f.declaredCount, int(f.chars.size()));
        EXPECT_GT(f.base, 0);
        EXPECT_LE(f.base, f.lineHeight);
        const auto page = pictureInfo(path.parent_path() / f.page);
        ASSERT_TRUE(page) << "page " << f.page << " missing beside the .fnt";
        EXPECT_EQ(page->width, f.scaleW);
        EXPECT_EQ(page->height, f.scaleH);
        for (const uint32_t cp : codepoints(c.glyphs)) EXPECT_TRUE(f.chars.count(cp)) << "no glyph for '" << char(cp) << "'";

        double centreSum = 0;
        for (const auto& [cp, g] : f.chars) {
            EXPECT_GE(g.x, 0);
            EXPECT_GE(g.y, 0);
            EXPECT_LE(g.x + g.width, f.scaleW) << "glyph " << cp << " outside the page";
            EXPECT_LE(g.y + g.height, f.scaleH) << "glyph " << cp << " outside the page";
            EXPECT_GT(g.xadvance, 0) << "glyph " << cp;
            if (g.height > 0) {
                EXPECT_GE(g.yoffset, 0) << "glyph " << cp << " pokes above the line";
                EXPECT_LE(g.yoffset + g.height, f.lineHeight) << "glyph " << cp << " hangs below the line";
            }
            if (cp >= '0' && cp <= '9') {
                EXPECT_LE(g.height, c.maxDigitHeight) << "digit " << char(cp);
                centreSum += g.yoffset + g.height / 2.0;
            }
        }
        EXPECT_NEAR(centreSum / 10 - f.lineHeight / 2.0, c.digitDrop, 1.5);
    }
}

TEST(Assets, SoundsAreShortCleanWavOrRealMp3) {
    for (const char* name : {"sounds/_click.wav", "sounds/_gameover.wav", "sounds/_jump.wav"}) {
        SCOPED_TRACE(name);
        const std::string b = readFile(kResources / name);
        ASSERT_GT(b.size(), 44u);
        ASSERT_EQ(b.compare(0, 4, "RIFF"), 0);
        ASSERT_EQ(b.compare(8, 8, "WAVEfmt "), 0);
        EXPECT_EQ(le16(b, 20), 1u) << "not PCM";
        EXPECT_EQ(le16(b, 34), 16u) << "not 16-bit";
        const uint32_t channels = le16(b, 22), rate = le32(b, 24);
        ASSERT_EQ(b.compare(36, 4, "data"), 0);
        const uint32_t bytes = std::min<uint32_t>(le32(b, 40), uint32_t(b.size() - 44));
        const double seconds = double(bytes) / (2.0 * channels * rate);
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 1.5);
        int peak = 0;
        for (uint32_t i = 0; i + 1 < bytes; i += 2) peak = std::max(peak, std::abs(int(int16_t(le16(b, 44 + i)))));
        EXPECT_LT(peak, 32000) << "clipped";
        EXPECT_GT(peak, 8000) << "nearly silent";
        // Faded at both ends, so starting or stopping it never clicks.
        EXPECT_LT(std::abs(int(int16_t(le16(b, 44)))), 600);
        EXPECT_LT(std::abs(int(int16_t(le16(b, 44 + bytes - 2)))), 600);
    }
    for (const char* name : {"sounds/_win.mp3", "sounds/_coins.mp3"}) {
        SCOPED_TRACE(name);
        const std::string b = readFile(kResources / name);
        size_t at = 0;
        if (b.compare(0, 3, "ID3") == 0 && b.size() > 10)
            at = 10 + ((size_t(b[6]) & 0x7F) << 21 | (size_t(b[7]) & 0x7F) << 14 | (size_t(b[8]) & 0x7F) << 7 | (size_t(b[9]) & 0x7F));
        // Walk MPEG-1 Layer III frames; a run of valid headers is what makes it a real MP3.
        static const int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
        static const int kRates[] = {44100, 48000, 32000, 0};
        int frames = 0, rate = 0;
        while (at + 4 <= b.size()) {
            const uint32_t h = be32(b, at);
            if ((h & 0xFFFE0000u) != 0xFFFA0000u) break;  // sync, MPEG-1, Layer III
            const int kbps = kBitrates[(h >> 12) & 0xF];
            rate = kRates[(h >> 10) & 0x3];
            if (!kbps || !rate) break;
            at += size_t(144000 * kbps / rate + ((h >> 9) & 1));
            ++frames;
        }
        ASSERT_GT(frames, 5) << "no MP3 frames";
        EXPECT_GE(at, b.size() - 128) << "garbage after the frames";
        EXPECT_LT(frames * 1152.0 / rate, 1.6);
    }
}

TEST(Assets, InterfaceTextsExistInBothLanguages) {
    const char* keys[] = {"usingGcoinsToOpenAnswer", "buy_answer_success", "Click_view_Rank", "Login_view_Rank",
                          "receiverGcoinsSuccess",   "rate",               "and",             "sharaFB_title",
                          "sharaFB_content",         "Congratulations",    "You_have_received_a_gift",
                          "InstallAndRunGame",       "Installed",          "WatchVideo",      "InviteFriends",
                          "No_ads_available"};
    std::vector<std::string> enOrder, viOrder;
    const auto en = readDictionary(kResources / "lang/en.xml", &enOrder);
    const auto vi = readDictionary(kResources / "lang/vi.xml", &viOrder);
    for (const char* key : keys) {
        EXPECT_FALSE(en.count(key) ? en.at(key).empty() : true) << "en lacks " << key;
        EXPECT_FALSE(vi.count(key) ? vi.at(key).empty() : true) << "vi lacks " << key;
    }
    EXPECT_EQ(enOrder, viOrder) << "the two language files should list the same keys in the same order";
    // The Vietnamese file really is Vietnamese: its letters with horn and stroke appear.
    std::set<uint32_t> viLetters;
    for (const auto& [key, text] : vi)
        for (uint32_t cp : codepoints(text)) viLetters.insert(cp);
    EXPECT_TRUE(viLetters.count(0x0111) && viLetters.count(0x01B0)) << "no đ or ư in lang/vi.xml";
}

// A picture that carries words (two letters or more in a row) has a Vietnamese copy under art/vi/, which the game
// searches first when the device speaks Vietnamese. The game's own name is the same in both.
TEST(Assets, PicturesWithWordsExistInBothLanguages) {
    const std::set<std::string> sameInBoth = {"splashCsr.jpg.svg"};
    int withWords = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kArt)) {
        const fs::path rel = entry.path().lexically_relative(kArt);
        if (entry.path().extension() != ".svg" || *rel.begin() == "vi" || sameInBoth.count(rel.generic_string()))
            continue;
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_file(entry.path().c_str())) << rel;
        bool words = false;
        for (const pugi::xpath_node& text : svg.select_nodes("//*[local-name()='text']")) {
            std::string content = text.node().text().get();
            int run = 0;
            for (char c : content) {
                run = std::isalpha(static_cast<unsigned char>(c)) ? run + 1 : 0;
                words = words || run >= 2;
            }
        }
        if (!words) continue;
        ++withWords;
        // A pair named "...en" and "...vi" is one picture per language that the level picks itself.
        const std::string stem = entry.path().stem().string();
        const bool pair = stem.size() > 2 && (stem.ends_with("en") || stem.ends_with("vi")) &&
                          fs::is_regular_file(entry.path().parent_path() /
                                              (stem.substr(0, stem.size() - 2) + (stem.ends_with("en") ? "vi" : "en") + ".svg"));
        if (pair) continue;
        EXPECT_TRUE(fs::is_regular_file(kArt / "vi" / rel)) << "art/" << rel.generic_string() << " has words but no art/vi copy";
    }
    EXPECT_GE(withWords, 6);
}

TEST(Assets, ConfigStringHasEveryAnswerKeyEmptyOnlyWhereNoAnswerReplays) {
    const auto config = readDictionary(kResources / "configString.xml");
    const std::set<int> noAnswer = {13, 30, 35};
    std::set<std::string> expected;
    for (int level : {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23,
                      24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}) {
        const std::string key = "Dapan" + std::to_string(level);
        expected.insert(key);
        ASSERT_TRUE(config.count(key)) << key;
        EXPECT_EQ(config.at(key).empty(), noAnswer.count(level) == 1) << key;
    }
    // And the template level's, which the worked-answer suite replays.
    expected.insert("DapanTemplate");
    EXPECT_FALSE(config.count("DapanTemplate") ? config.at("DapanTemplate").empty() : true);
    EXPECT_EQ(config.size(), expected.size()) << "unexpected extra keys";
}

// Every text the game can show through the TrueType font must have its glyphs: printable ASCII, full Vietnamese,
// and whatever the language files hold (level texts included, as levels add them).
TEST(Assets, GameFontCoversVietnameseAndEveryText) {
    const fs::path font = kResources / "fonts/architep.ttf";
    ASSERT_TRUE(fs::is_regular_file(kResources / "fonts/architep.LICENSE.txt"));
    const std::set<uint32_t> covered = fontCoverage(readFile(font));
    ASSERT_FALSE(covered.empty()) << font << " has no Unicode character map";
    std::vector<uint32_t> need;
    for (uint32_t cp = 0x20; cp < 0x7F; ++cp) need.push_back(cp);
    for (uint32_t cp = 0x1EA0; cp <= 0x1EF9; ++cp) need.push_back(cp);
    for (uint32_t cp : codepoints("ÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝàáâãèéêìíòóôõùúýĂăĐđĨĩŨũƠơƯư")) need.push_back(cp);
    for (const char* file : {"lang/en.xml", "lang/vi.xml"})
        for (const auto& [key, text] : readDictionary(kResources / file)) {
            const auto cps = codepoints(text);
            EXPECT_FALSE(cps.empty() && !text.empty()) << file << ": " << key << " is not valid UTF-8";
            for (uint32_t cp : cps)
                if (cp >= 0x20) need.push_back(cp);
        }
    std::set<uint32_t> missing;
    for (uint32_t cp : need)
        if (!covered.count(cp)) missing.insert(cp);
    std::ostringstream list;
    for (uint32_t cp : missing) list << " U+" << std::hex << std::uppercase << cp;
    EXPECT_TRUE(missing.empty()) << "fonts/architep.ttf has no glyph for" << list.str();
}

// --- the main menu and the level grid ------------------------------------------------------------------------------

namespace {

// The picture of each puzzle tile, named by class number, in level order 1..38 (the level table's rows).
const int kThumbnailClasses[] = {1,  12, 40, 2,  3,  4,  5,  6,  7,  8,  11, 10, 13, 14, 16, 17, 23, 24, 19,
                                 18, 25, 29, 15, 26, 27, 28, 31, 38, 37, 36, 39, 32, 33, 34, 30, 35, 41, 42};
constexpr int kTileW = 307, kTileH = 250;

std::vector<std::string> tilePictures() {
    std::vector<std::string> out;
    for (int c : kThumbnailClasses) out.push_back("selectChapter/frame" + std::to_string(c) + ".png");
    out.push_back("selectChapter/framex.png");
    out.push_back("selectChapter/framecomingsoon.png");
    return out;
}

struct Box {
    double x0, y0, x1, y1;  // design units, origin bottom left
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box centredAt(double x, double y, double w, double h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }

double luminance(const uint8_t* rgb) {
    double l[3];
    for (int i = 0; i < 3; ++i) {
        const double c = rgb[i] / 255.0;
        l[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

const uint8_t* at(const ferry::Image& img, int x, int y) {  // x, y from the top left
    return &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
}

class LevelGridArt : public testsupport::HeadlessTest {
protected:
    ferry::Image load(const std::string& name) {
        ferry::Image img;
        EXPECT_TRUE(ferry::backend()->decodeImageFile((kResources / name).string(), img)) << name;
        return img;
    }
};

}  // namespace

TEST(Assets, LevelGridTilesAllHaveTheTileSize) {
    std::vector<std::string> names = tilePictures();
    names.push_back("selectChapter/frame.png");
    for (const std::string& name : names) {
        const auto info = pictureInfo(kResources / name);
        ASSERT_TRUE(info) << name << " is missing";
        EXPECT_EQ(info->format, "png") << name;
        EXPECT_EQ(info->width, kTileW) << name;
        EXPECT_EQ(info->height, kTileH) << name;
    }
}

// The grid's tiles sit at x 290/640/990, y 520/200; the title, the ranking button and the exit button must stay
// on screen, off every tile and off each other, and a button's two pictures must match so it does not jump.
TEST(Assets, MenuPicturesStayOnScreenAndClearOfTheGrid) {
    const struct {
        const char* name;
        const char* twin;  // the pressed or selected picture, or null
        double x, y, maxW, maxH;
    } items[] = {
        {"selectChapter/select_game.png", nullptr, 640, 723, 1280, 150},
        {"rank_button1.png", "rank_button2.png", 1170, 720, 200, 150},
        {"exit1.png", "exit2.png", 80, 60, 160, 120},
    };
    std::vector<Box> tiles;
    for (double y : {520.0, 200.0})
        for (double x : {290.0, 640.0, 990.0}) tiles.push_back(centredAt(x, y, kTileW, kTileH));
    std::vector<std::pair<std::string, Box>> placed;
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const auto info = pictureInfo(kResources / item.name);
        ASSERT_TRUE(info);
        EXPECT_LE(info->width, item.maxW);
        EXPECT_LE(info->height, item.maxH);
        if (item.twin) {
            const auto twin = pictureInfo(kResources / item.twin);
            ASSERT_TRUE(twin) << item.twin;
            EXPECT_EQ(twin->width, info->width) << item.twin;
            EXPECT_EQ(twin->height, info->height) << item.twin;
        }
        const Box box = centredAt(item.x, item.y, info->width, info->height);
        EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= 1280 && box.y1 <= 800) << "off screen";
        for (const Box& tile : tiles) EXPECT_FALSE(box.overlaps(tile)) << "covers a tile";
        for (const auto& [other, otherBox] : placed) EXPECT_FALSE(box.overlaps(otherBox)) << "covers " << other;
        placed.emplace_back(item.name, box);
    }
}

// The game writes "Logic N" in white (TrueType size 30) centred at (153.5, 222) of each tile, over the frame. The
// frame must be opaque and dark enough under every inked pixel of every caption, and clear in the middle.
TEST_F(LevelGridArt, FrameIsClearInTheMiddleAndCarriesTheCaption) {
    const ferry::Image frame = load("selectChapter/frame.png");
    ASSERT_TRUE(frame.valid());
    ASSERT_EQ(frame.width, kTileW);
    for (int y = 60; y < 230; ++y)
        for (int x = 20; x < kTileW - 20; ++x) ASSERT_EQ(at(frame, x, y)[3], 0) << "frame covers (" << x << ", " << y << ")";
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{8, 125}, {kTileW - 8, 125}, {153, kTileH - 8}, {30, 8}})
        EXPECT_EQ(at(frame, x, y)[3], 255) << "rim open at (" << x << ", " << y << ")";

    ferry::TextStyle style;
    style.fontFile = (kResources / "fonts/architep.ttf").string();
    style.size = 30;
    style.outlineWidth = 1;
    style.outlineColor = {255, 255, 255, 150};
    for (int level = 1; level <= 42; ++level) {
        const std::string caption = "Logic " + std::to_string(level);
        ferry::Image text;
        ASSERT_TRUE(ferry::backend()->rasterizeText(caption, style, text)) << caption;
        const int left = int(std::lround(153.5 - text.width / 2.0)), top = int(std::lround(28 - text.height / 2.0));
        double worst = 21;
        for (int y = 0; y < text.height; ++y)
            for (int x = 0; x < text.width; ++x) {
                if (at(text, x, y)[3] < 128) continue;
                const int fx = left + x, fy = top + y;
                ASSERT_TRUE(fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height) << caption << " leaves the tile";
                const uint8_t* under = at(frame, fx, fy);
                ASSERT_EQ(under[3], 255) << caption << ": no ribbon under (" << fx << ", " << fy << ")";
                worst = std::min(worst, 1.05 / (luminance(under) + 0.05));
            }
        EXPECT_GE(worst, 3.0) << caption << ": white text on too light a ribbon";
    }
}

// Wherever the frame is not fully opaque inside its rim, the tile picture beneath must be, or the menu's
// background would show through the tile.
TEST_F(LevelGridArt, TilesFillTheFramesWindow) {
    const ferry::Image frame = load("selectChapter/frame.png");
    ASSERT_TRUE(frame.valid());
    for (const std::string& name : tilePictures()) {
        const ferry::Image tile = load(name);
        ASSERT_TRUE(tile.valid() && tile.width == frame.width && tile.height == frame.height) << name;
        int holes = 0;
        for (int y = 10; y < kTileH - 10; ++y)
            for (int x = 10; x < kTileW - 10; ++x)
                if (at(frame, x, y)[3] < 255 && at(tile, x, y)[3] < 255) ++holes;
        EXPECT_EQ(holes, 0) << name << " lets the background through";
    }
}

// The grid's and the menu's SVGs are written by tools/gridart; an edit made to an SVG by hand, or a change to the
// script that was not run, would be lost or missing at the next run.
TEST(Assets, GeneratedMenuSourcesMatchTheirGenerator) {
    if (std::system("python3 -c 'import sys; sys.exit(sys.version_info < (3, 8))' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    testsupport::TempDir dir;
    const fs::path script = fs::path(BRINMOOR_SOURCE_DIR) / "tools/gridart/gridart.py";
    const std::string command = "python3 '" + script.string() + "' --out '" + dir.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = entry.path().lexically_relative(dir.path());
        EXPECT_EQ(readFile(entry.path()), readFile(kArt / rel)) << "art/" << rel.generic_string()
                                                               << " differs from what tools/gridart writes";
        ++compared;
    }
    EXPECT_EQ(compared, 48);   // the grid, the menu buttons, and the two Vietnamese pictures with words
}

// --- pictures the game places at fixed points ------------------------------------------------------------------

namespace {

// A built picture's alpha, rows top to bottom as in the file.
struct Alpha {
    int width = 0, height = 0;
    std::vector<uint8_t> a;
    uint8_t at(int x, int row) const { return a[size_t(row) * size_t(width) + size_t(x)]; }
    bool rowEmpty(int row) const {
        for (int x = 0; x < width; ++x)
            if (at(x, row) > 8) return false;
        return true;
    }
    bool columnEmpty(int x) const {
        for (int row = 0; row < height; ++row)
            if (at(x, row) > 8) return false;
        return true;
    }
    int topmostSolidRow(int x) const {
        for (int row = 0; row < height; ++row)
            if (at(x, row) > 127) return row;
        return -1;
    }
};

Alpha alphaOf(const std::string& name) {
    if (!ferry::backend()) ferry::setBackend(ferry::createHeadlessBackend({}));
    ferry::Image image;
    Alpha out;
    if (!ferry::backend()->decodeImageFile((kResources / name).string(), image) || !image.valid()) return out;
    out.width = image.width, out.height = image.height;
    for (size_t i = 3; i < image.rgba.size(); i += 4) out.a.push_back(image.rgba[i]);
    return out;
}

ferry::Rect boxAt(float x, float y, float w, float h, float ax = 0.5f, float ay = 0.5f) {
    return {x - ax * w, y - ay * h, w, h};
}

// Pictures keep a 2-unit clear margin, so boxes that only meet in their margins do not overlap.
bool overlap(const ferry::Rect& a, const ferry::Rect& b) {
    constexpr float kMargin = 2;
    return a.getMinX() + kMargin < b.getMaxX() - kMargin && b.getMinX() + kMargin < a.getMaxX() - kMargin &&
           a.getMinY() + kMargin < b.getMaxY() - kMargin && b.getMinY() + kMargin < a.getMaxY() - kMargin;
}

bool onScreen(const ferry::Rect& r) {
    return r.getMinX() >= 0 && r.getMinY() >= 0 && r.getMaxX() <= 1280 && r.getMaxY() <= 800;
}

std::string describe(const ferry::Rect& r) {
    std::ostringstream out;
    out << "[" << r.getMinX() << ".." << r.getMaxX() << " x " << r.getMinY() << ".." << r.getMaxY() << "]";
    return out.str();
}

class AssetPlacement : public testsupport::HeadlessTest {
protected:
    ferry::Node* load(const char* layout) {
        ferry::Node* root = ferry::ui::LayoutReader::widgetFromFile(layout);
        if (root) scene->addChild(root);
        return root;
    }
    static ferry::Rect box(ferry::Node* root, const char* name) {
        ferry::Node* widget = ferry::ui::LayoutReader::seekWidgetByName(root, name);
        EXPECT_NE(widget, nullptr) << name;
        return widget ? widget->getBoundingBox() : ferry::Rect();
    }
};

}  // namespace

TEST(Assets, FrameSeriesAndButtonStatesShareOneSize) {
    const std::vector<std::vector<const char*>> groups = {
        {"gameLayer/soi.png", "gameLayer/soi1.png", "gameLayer/soi2.png"},
        {"gameLayer/cuu0.png", "gameLayer/cuu1.png"},
        {"gameLayer/buzz1.png", "gameLayer/buzz2.png", "gameLayer/buzz3.png", "gameLayer/buzz4.png",
         "gameLayer/buzz5.png"},
        {"gameLayer/thuyen1_1.png", "gameLayer/thuyen1_2.png"},  // registered halves, drawn at one point
        {"DA1e.png", "DA2e.png"},
        {"gameLayerUI/bt_go_1.png", "gameLayerUI/bt_go_2.png"},
        {"gameLayerUI/bt_reset_1.png", "gameLayerUI/bt_reset_2.png", "stopVideo1.png", "stopVideo2.png"},
        {"gameLayerUI/bt_share_1.png", "gameLayerUI/bt_share_2.png", "pauseVideo1.png", "pauseVideo2.png"},
        {"gameLayerUI/bt_next_1.png", "gameLayerUI/bt_next_2.png"},
        {"gameLayerUI/bt_back_1.png", "gameLayerUI/bt_back_2.png"},
        {"gameLayerUI/cb_sound.png", "gameLayerUI/cb_sound_pressed.png", "gameLayerUI/cb_sound_off.png"},
        {"gameLayerUI/cb_help.png", "gameLayerUI/cb_help_pressed.png", "gameLayerUI/cb_help_on.png"},
        {"exitVideo1.png", "exitVideo2.png"},
        {"gameLayerUI/win.png", "gameLayerUI/gameover.png"},
    };
    for (const auto& group : groups) {
        const auto first = pictureInfo(kResources / group.front());
        ASSERT_TRUE(first) << group.front();
        for (const char* name : group) {
            const auto info = pictureInfo(kResources / name);
            ASSERT_TRUE(info) << name;
            EXPECT_TRUE(info->width == first->width && info->height == first->height)
                << name << " is " << info->width << "x" << info->height << ", " << group.front() << " is "
                << first->width << "x" << first->height;
        }
    }
}

// What the game writes or draws on the pictures must fit and read: the countdown in its plaque, the coin count
// on the answer button's badge, the score lines under the see-through dimming, the replay under its shade.
TEST(Assets, PicturesLeaveRoomForWhatTheGameDrawsOnThem) {
    const auto reset = pictureInfo(kResources / "gameLayerUI/bt_reset_1.png");
    const auto plaque = pictureInfo(kResources / "bgtimeRank.png");
    ASSERT_TRUE(reset && plaque);
    EXPECT_LE(plaque->width, 0.8 * reset->width) << "the plaque, centred 0.9 Reset widths away, would cover Reset";
    const Fnt futura = readFnt(kResources / "futura-48.fnt");
    int countdownWidth = 0, digitHeight = 0;
    for (char c : std::string("300")) {
        ASSERT_TRUE(futura.chars.count(uint32_t(c)));
        countdownWidth += futura.chars.at(uint32_t(c)).xadvance;
        digitHeight = std::max(digitHeight, futura.chars.at(uint32_t(c)).height);
    }
    EXPECT_LE(countdownWidth + 16, plaque->width) << "\"300\" does not fit inside the plaque's frame";
    EXPECT_LE(digitHeight + 16, plaque->height);

    // The balance is drawn in white at (100, 114) from the answer button's bottom left: a dark enough badge there.
    if (!ferry::backend()) ferry::setBackend(ferry::createHeadlessBackend({}));
    ferry::Image da1e;
    ASSERT_TRUE(ferry::backend()->decodeImageFile((kResources / "DA1e.png").string(), da1e));
    ASSERT_GE(da1e.width, 135);
    ASSERT_GE(da1e.height, 135);
    const uint8_t* spot = &da1e.rgba[(size_t(da1e.height - 114) * size_t(da1e.width) + 100) * 4];
    EXPECT_GT(spot[3], 200) << "nothing behind the coin count";
    EXPECT_LT(0.299 * spot[0] + 0.587 * spot[1] + 0.114 * spot[2], 170) << "white digits would not read there";

    // The score lines lie under the end dimming, so it is see-through everywhere and lightest behind them.
    const Alpha dim = alphaOf("gameLayerUI/effect.png");
    ASSERT_EQ(dim.width, 1280);
    ASSERT_EQ(dim.height, 800);
    for (int row = 0; row < 800; row += 40)
        for (int x = 0; x < 1280; x += 40) {
            EXPECT_GT(dim.at(x, row), 40) << "does not dim at " << x << "," << row;
            EXPECT_LT(dim.at(x, row), 200) << "would hide the score lines at " << x << "," << row;
        }
    EXPECT_LT(dim.at(640, 800 - 350), dim.at(20, 20));

    const Alpha shade = alphaOf("shadow.png");
    ASSERT_EQ(shade.width, 1280);
    ASSERT_EQ(shade.height, 800);
    EXPECT_LT(shade.at(640, 400), 10) << "the replay's middle must stay clear to be watched";
    EXPECT_GT(shade.at(4, 4), 40);

    const auto hint = pictureInfo(kResources / "tut2.png");
    ASSERT_TRUE(hint);
    EXPECT_GE(hint->width, 360) << "holds text wrapped to 320";
    EXPECT_GE(hint->height, 4 * 50) << "holds four lines of size 40";
}

// The banks' grass is where the pieces' feet land: between 212 and 216 at every place a piece stands.
TEST_F(AssetPlacement, RiverBanksCarryTheGroundWherePiecesStand) {
    ferry::Node* river = load("gameBG1/gameBG1.ExportJson");
    ASSERT_NE(river, nullptr);
    EXPECT_TRUE(box(river, "background").equals(ferry::Rect(0, 0, 1280, 800)));
    const struct {
        const char* widget;
        const char* picture;
        int fromX, toX;  // where pieces stand on it, in screen units
    } banks[] = {{"bosong_trai", "gameBG1/bank_left.png", 20, 330}, {"bosong_phai", "gameBG1/bank_right.png", 950, 1260}};
    for (const auto& bank : banks) {
        SCOPED_TRACE(bank.widget);
        const ferry::Rect where = box(river, bank.widget);
        const Alpha pic = alphaOf(bank.picture);
        ASSERT_GT(pic.width, 0);
        ASSERT_EQ(where.size.width, float(pic.width));
        for (int x = bank.fromX; x <= bank.toX; x += 10) {
            const int row = pic.topmostSolidRow(x - int(where.getMinX()));
            ASSERT_GE(row, 0) << "no ground at x " << x;
            const float groundY = where.getMinY() + float(pic.height - row);
            EXPECT_GE(groundY, 216) << "feet at 212-216 would hang in front of the grass at x " << x;
            EXPECT_LE(groundY, 222) << "feet would sink into the bank at x " << x;
        }
    }
}

// Other levels place their own controls relative to these, so the control layout and its pictures must keep the
// places they rely on: the shifted Go and its plaques in the bottom row, the countdown plaque beside Reset, the
// answer hint below the answer box, the banners clear of the score lines, the replay's controls on screen.
TEST_F(AssetPlacement, ControlLayoutKeepsThePlacesOtherLevelsRelyOn) {
    ferry::Node* ui = load("gameLayerUI/gameLayerUI.ExportJson");
    ASSERT_NE(ui, nullptr);
    const auto size = [](const char* name) {
        const auto info = pictureInfo(kResources / name);
        EXPECT_TRUE(info) << name;
        return info ? ferry::Size(float(info->width), float(info->height)) : ferry::Size();
    };

    EXPECT_TRUE(box(ui, "IMG_Effect").equals(ferry::Rect(0, 0, 1280, 800))) << describe(box(ui, "IMG_Effect"));
    for (const char* banner : {"IMG_GameWin", "IMG_GameOver"}) {
        const ferry::Rect b = box(ui, banner);
        EXPECT_TRUE(onScreen(b)) << banner << describe(b);
        EXPECT_TRUE(b.getMinY() >= 400 || b.getMaxY() <= 300) << banner << " covers the score lines " << describe(b);
    }

    const ferry::Rect go = box(ui, "BT_Go"), reset = box(ui, "BT_Reset"), share = box(ui, "BT_Share");
    const ferry::Rect answer = box(ui, "BT_DapAn");
    EXPECT_LE(go.getMidX(), 850) << "the plaque a level puts 365.7 right of Go would leave the screen";
    EXPECT_LE(go.getMaxY(), 200) << "Go belongs near the bottom";
    EXPECT_LT(answer.getMidX(), 640);
    EXPECT_GT(answer.getMidY(), 400);

    const ferry::Size plaqueSize = size("bgtimeRank.png");
    const ferry::Rect plaque = boxAt(reset.getMidX() + 0.9f * reset.size.width, reset.getMidY(), plaqueSize.width, plaqueSize.height);
    EXPECT_TRUE(onScreen(plaque)) << describe(plaque);

    // In play every one of these is on screen at once.
    const std::vector<std::pair<std::string, ferry::Rect>> play = {
        {"BT_Go", go},          {"BT_Reset", reset}, {"BT_Share", share},  {"BT_Back", box(ui, "BT_Back")},
        {"BT_Help", box(ui, "BT_Help")}, {"BT_Sound", box(ui, "BT_Sound")}, {"BT_DapAn", answer},
        {"countdown plaque", plaque}};
    for (size_t i = 0; i < play.size(); ++i) {
        EXPECT_TRUE(onScreen(play[i].second)) << play[i].first << describe(play[i].second);
        for (size_t j = i + 1; j < play.size(); ++j)
            EXPECT_FALSE(overlap(play[i].second, play[j].second))
                << play[i].first << describe(play[i].second) << " overlaps " << play[j].first << describe(play[j].second);
    }
    EXPECT_FALSE(overlap(reset, box(ui, "BT_Next"))) << "Reset and Next are shown together after a win";

    // Levels that slide Go to the left to make room for their own plaques.
    for (const float shift : {365.714f, 220.0f, 116.0f}) {
        ferry::Rect moved = go;
        moved.origin.x -= shift;
        EXPECT_TRUE(onScreen(moved)) << "Go moved by " << shift;
        for (const auto& [name, other] : play) {
            if (name == "BT_Go") continue;
            EXPECT_FALSE(overlap(moved, other)) << "Go moved by -" << shift << describe(moved) << " covers " << name;
        }
    }

    // The answer hint: the hand hangs from below the answer box, the bubble fills the gap between the box and
    // Share in the top bar.
    const ferry::Size hand = size("tut1.png"), bubble = size("tut3.png");
    const ferry::Rect handBox = boxAt(answer.getMidX(), answer.getMidY() - answer.size.height / 3.5f, hand.width, hand.height, 0.5f, 1);
    const ferry::Rect bubbleBox = boxAt(answer.getMaxX(), share.getMidY(), bubble.width, bubble.height, 0, 0.5f);
    EXPECT_TRUE(onScreen(handBox)) << describe(handBox);
    EXPECT_TRUE(onScreen(bubbleBox)) << describe(bubbleBox);
    EXPECT_FALSE(overlap(bubbleBox, share)) << describe(bubbleBox);

    // The replay's controls: stop on Reset, pause on Share, close in the top-right corner.
    const ferry::Size stop = size("stopVideo1.png"), pause = size("pauseVideo2.png"), close = size("exitVideo1.png");
    const std::vector<std::pair<std::string, ferry::Rect>> replay = {
        {"stop", boxAt(reset.getMidX(), reset.getMidY(), stop.width, stop.height)},
        {"pause", boxAt(share.getMidX(), share.getMidY(), pause.width, pause.height)},
        {"close", boxAt(1280 - close.width / 2, 800 - close.height / 2, close.width, close.height)}};
    for (size_t i = 0; i < replay.size(); ++i) {
        EXPECT_TRUE(onScreen(replay[i].second)) << replay[i].first;
        for (size_t j = i + 1; j < replay.size(); ++j)
            EXPECT_FALSE(overlap(replay[i].second, replay[j].second)) << replay[i].first << " / " << replay[j].first;
    }
}
