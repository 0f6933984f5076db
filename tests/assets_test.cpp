// The built resource tree: every art source became its picture, the bitmap fonts keep their placement rules,
// the sounds are real, short and unclipped, the texts are complete in both languages and the game font can draw
// every one of them. These read the files the build produced, so they catch a broken pipeline or a bad asset
// before a level shows it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
