/*
 * Turns the XML text of a tile map into sizes, tile sets and layers of 32-bit cells, checking
 * numbers before they are stored. TMXMapInfo::parse drives the helpers above it: map attributes
 * come first, because the cell count they give is the length a layer's data must have, then tile
 * sets and layers in file order, and last a pass that empties cells no tile set covers. The
 * helpers report failure by returning false with the reason in `why`, and parse decides whether
 * that costs the whole map or just one tile set or layer.
 */
#include "engine/scene/TMXMapInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/scene/ResourcePath.h"

namespace ferry {
namespace {

// Unlike std::isspace this does not depend on the locale and is defined for negative char values.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whole-text unsigned integer in [min, max]; pugixml's own conversions read garbage as 0, which would hide
// a broken file behind a plausible value.
bool parseUnsigned(const char* text, uint64_t min, uint64_t max, uint64_t& out) {
    const char* end = text + std::strlen(text);
    uint64_t v = 0;
    // from_chars skips no white space and takes no sign for an unsigned type, so " 5", "+5" and
    // "-1" fail here. The `ptr != end` test below rejects trailing text such as "12px", and a
    // value beyond 64 bits comes back as an error in `ec`. `out` is written only on success.
    auto [ptr, ec] = std::from_chars(text, end, v);
    if (ec != std::errc() || ptr != end || ptr == text || v < min || v > max) return false;
    out = v;
    return true;
}

// Reads attribute `name` into `out`; a missing attribute leaves `out` alone and is a fault only when required.
bool intAttribute(const pugi::xml_node& node, const char* name, int min, int max, bool required, int& out,
                  std::string& why) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        // An optional attribute that is missing counts as success, so the caller's preset value in
        // `out` serves as the default.
        if (required) why = format("no %s", name);
        return !required;
    }
    uint64_t v = 0;
    if (!parseUnsigned(a.value(), uint64_t(min), uint64_t(max), v)) {
        why = format("%s=\"%.40s\" is not a number from %d to %d", name, a.value(), min, max);
        return false;
    }
    out = int(v);
    return true;
}

// A comment or CDATA section inside an element splits its text into several nodes, so the pieces
// are joined; reading the first one alone would cut layer data short.
std::string textOf(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    return text;
}

// A small state machine: `inNumber` is set while digits are being read, `afterNumber` once white
// space has ended a number whose comma has not come yet. That lets "1 , 2" and line breaks between
// rows through but rejects "1 2", which would otherwise read as 12.
bool parseCsv(const std::string& text, size_t cells, std::vector<uint32_t>& out, std::string& why) {
    out.clear();
    out.reserve(cells);
    uint64_t value = 0;
    bool inNumber = false, afterNumber = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (afterNumber) {
                why = "two numbers without a comma between them";
                return false;
            }
            value = value * 10 + uint64_t(c - '0');
            // Checked after each digit, so `value` is at most 32 bits wide before the next
            // multiplication and the 64-bit arithmetic cannot wrap.
            if (value > 0xFFFFFFFFu) {
                why = "a GID larger than 32 bits";
                return false;
            }
            inNumber = true;
        } else if (c == ',') {
            if (!inNumber && !afterNumber) {
                why = "an empty value";
                return false;
            }
            // Tested before the push, so overlong data stops here and `out` does not grow past
            // `cells`.
            if (out.size() == cells) {
                why = format("more than %zu values", cells);
                return false;
            }
            out.push_back(uint32_t(value));
            value = 0;
            inNumber = afterNumber = false;
        } else if (isSpace(c)) {
            if (inNumber) afterNumber = true;
            inNumber = false;
        } else {
            why = format("unexpected character 0x%02x", unsigned(static_cast<unsigned char>(c)));
            return false;
        }
    }
    // The last number usually has no comma to store it, so it is stored here. With two cells,
    // "1,2" stores 2 at this point, while "1,2," has already stored it at the comma and skips
    // this.
    if (inNumber || afterNumber) {
        if (out.size() == cells) {
            why = format("more than %zu values", cells);
            return false;
        }
        out.push_back(uint32_t(value));
    }
    // A comma after the last value is tolerated; anything short is not.
    if (out.size() != cells) {
        why = format("%zu values for %zu cells", out.size(), cells);
        return false;
    }
    return true;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Collects four 6-bit characters into 24 bits and writes them as three bytes. White space is
// skipped anywhere, since map files often indent the text; a data character after '=' is an error.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = base64Value(c);
        if (v < 0 || padding > 0) {
            why = "malformed base64";
            return false;
        }
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries 6 bits, too few for a byte. Padding may be left out, but if
    // present it must complete the group of four: two characters with "==", or three with "=".
    if (count == 1 || padding > 2 || (padding > 0 && count + padding != 4)) {
        why = "malformed base64";
        return false;
    }
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    // Three characters hold 18 bits, of which the lowest 2 are filler. "TWE=" gives 79236: shifted
    // by 10 it is 77, and the low byte after a shift by 2 is 97, the bytes of "Ma".
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return true;
}

// Inflates a zlib or gzip stream that must hold exactly `expected` bytes: the output never grows beyond that,
// so a small hostile stream cannot claim a large allocation.
bool inflateExactly(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out, std::string& why) {
    out.assign(expected, 0);
    z_stream zs{};
    // 15 is the largest window size, and adding 32 makes zlib detect a zlib or gzip header by
    // itself, so both compression names share this path.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        why = "the decompressor did not start";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(std::min<size_t>(in.size(), UINT32_MAX));
    zs.next_out = out.data();
    // The narrowing holds because parse caps a map at kMaxCells, so at most 16 MB is asked for.
    zs.avail_out = uInt(expected);
    int rc = inflate(&zs, Z_FINISH);
    bool tooLong = false;
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // Output is full but the stream goes on: see whether it would really produce more.
        uint8_t spare = 0;
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        tooLong = zs.avail_out == 0;
    }
    // Read before inflateEnd releases the stream. From a successful inflateInit2 on, there is no
    // return before that call, so the zlib state is freed on failure too.
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (tooLong) {
        why = format("compressed data longer than %zu bytes", expected);
        return false;
    }
    // Z_STREAM_END also means that the stream's checksum matched; truncated input ends up here as
    // well.
    if (rc != Z_STREAM_END) {
        why = "corrupt compressed data";
        return false;
    }
    if (produced != expected) {
        why = format("%zu bytes of compressed data for %zu", produced, expected);
        return false;
    }
    return true;
}

bool parseBase64(const std::string& text, const std::string& compression, size_t cells, std::vector<uint32_t>& out,
                 std::string& why) {
    std::vector<uint8_t> bytes;
    if (!decodeBase64(text, bytes, why)) return false;
    if (compression == "zlib" || compression == "gzip") {
        std::vector<uint8_t> raw;
        if (!inflateExactly(bytes, cells * 4, raw, why)) return false;
        bytes.swap(raw);
    } else if (!compression.empty()) {
        why = format("unsupported compression \"%.20s\"", compression.c_str());
        return false;
    }
    // Needed for uncompressed data, whose length nothing has checked yet. The loop below reads
    // four bytes per cell without further tests.
    if (bytes.size() != cells * 4) {
        why = format("%zu bytes for %zu cells", bytes.size(), cells);
        return false;
    }
    out.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        const uint8_t* p = &bytes[i * 4];
        // Assembled byte by byte so the result does not depend on the machine's byte order. Bytes
        // 01 00 00 80 give 0x80000001, which is GID 1 with the left-right flip flag. The casts
        // keep the shift by 24 out of signed int.
        out[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;  // little endian
    }
    return true;
}

bool parseTileElements(const pugi::xml_node& data, size_t cells, std::vector<uint32_t>& out, std::string& why) {
    out.clear();
    for (pugi::xml_node t = data.child("tile"); t; t = t.next_sibling("tile")) {
        if (out.size() == cells) {
            why = format("more than %zu tiles", cells);
            return false;
        }
        uint64_t gid = 0;
        pugi::xml_attribute a = t.attribute("gid");
        // A <tile> without a gid is an empty cell; one with an unreadable gid fails the whole
        // layer, since guessing would hide the damage.
        if (a && !parseUnsigned(a.value(), 0, 0xFFFFFFFFu, gid)) {
            why = format("gid=\"%.20s\" is not a GID", a.value());
            return false;
        }
        out.push_back(uint32_t(gid));
    }
    if (out.size() != cells) {
        why = format("%zu tiles for %zu cells", out.size(), cells);
        return false;
    }
    return true;
}

// Picks the reader by encoding. Each reader returns true only with exactly `cells` entries in
// `out`; after a failure `out` may be partly filled, and parse overwrites it.
bool parseLayerData(const pugi::xml_node& layer, size_t cells, std::vector<uint32_t>& out, std::string& why) {
    pugi::xml_node data = layer.child("data");
    if (!data) {
        why = "no <data>";
        return false;
    }
    if (data.child("chunk")) {
        why = "chunked (infinite) data";
        return false;
    }
    std::string encoding = data.attribute("encoding").value();
    if (encoding == "csv") return parseCsv(textOf(data), cells, out, why);
    if (encoding == "base64") return parseBase64(textOf(data), data.attribute("compression").value(), cells, out, why);
    if (encoding.empty()) return parseTileElements(data, cells, out, why);
    why = format("unsupported encoding \"%.20s\"", encoding.c_str());
    return false;
}

bool parseTileSet(const pugi::xml_node& node, const std::string& baseDir, TMXTileSet& set, std::string& why) {
    // Stored before anything can fail, because parse quotes the name in its note about a rejected
    // set.
    set.name = node.attribute("name").value();
    if (node.attribute("source")) {
        why = "tile sets in separate files are not supported";
        return false;
    }
    int firstGid = 0, tw = 0, th = 0, count = 0;
    if (!intAttribute(node, "firstgid", 1, int(kTileGidMask), true, firstGid, why) ||
        !intAttribute(node, "tilewidth", 1, TMXMapInfo::kMaxSide, true, tw, why) ||
        !intAttribute(node, "tileheight", 1, TMXMapInfo::kMaxSide, true, th, why) ||
        !intAttribute(node, "spacing", 0, TMXMapInfo::kMaxSide, false, set.spacing, why) ||
        !intAttribute(node, "margin", 0, TMXMapInfo::kMaxSide, false, set.margin, why) ||
        !intAttribute(node, "tilecount", 0, int(kTileGidMask), false, count, why))
        return false;
    set.firstGid = uint32_t(firstGid);
    set.tileSize = Size(float(tw), float(th));
    pugi::xml_node image = node.child("image");
    if (!image || !*image.attribute("source").value()) {
        why = "no <image source=...>";
        return false;
    }
    set.imageSource = joinResourcePath(baseDir, image.attribute("source").value());
    if (set.imageSource.empty()) {
        why = format("picture \"%.80s\" is outside the resources", image.attribute("source").value());
        return false;
    }
    int iw = 0, ih = 0;
    if (!intAttribute(image, "width", 0, 65536, false, iw, why) || !intAttribute(image, "height", 0, 65536, false, ih, why))
        return false;
    set.imageSize = Size(float(iw), float(ih));
    // With neither a tilecount nor a usable image size this stays 0, meaning unknown, and
    // containsGid then accepts any GID from firstGid up.
    set.tileCount = count > 0 ? uint32_t(count) : set.tilesInImage();
    // Keeps the last GID within the bits below the flip flags. A set starting at 0x0FFFFFFF with 8
    // tiles is cut to 1.
    if (uint64_t(set.firstGid) + set.tileCount - 1 > kTileGidMask) set.tileCount = kTileGidMask - set.firstGid + 1;

    for (pugi::xml_node tile = node.child("tile"); tile; tile = tile.next_sibling("tile")) {
        uint64_t id = 0;
        // A bad or missing id costs just that tile's properties, not the set. The upper bound
        // keeps firstGid plus id within the GID bits.
        if (!parseUnsigned(tile.attribute("id").value(), 0, kTileGidMask - set.firstGid, id)) continue;
        if (set.tileCount != 0 && id >= set.tileCount) continue;
        TileProperties props;
        for (pugi::xml_node p = tile.child("properties").child("property"); p; p = p.next_sibling("property")) {
            const char* name = p.attribute("name").value();
            if (!*name) continue;
            pugi::xml_attribute value = p.attribute("value");
            props[name] = value ? value.value() : textOf(p);
        }
        if (!props.empty()) set.properties[uint32_t(id)] = std::move(props);
    }
    return true;
}

// Empties every cell whose GID no tile set answers for; one note per layer.
void clearUnknownGids(TMXMapInfo& map, TMXLayerInfo& layer) {
    size_t bad = 0, first = 0;
    for (size_t i = 0; i < layer.gids.size(); ++i) {
        // The flags are masked off for the lookup only; a cell that passes keeps them in the
        // layer.
        uint32_t gid = layer.gids[i] & kTileGidMask;
        if (gid == 0) continue;
        int set = TMXTileSet::indexForGid(map.tileSets, gid);
        // indexForGid looks only at where sets start, so containsGid must still reject a GID in
        // the gap after a set's last tile.
        if (set >= 0 && map.tileSets[size_t(set)].containsGid(gid)) continue;
        if (bad++ == 0) first = i;
        layer.gids[i] = 0;
    }
    if (bad > 0) {
        uint32_t w = uint32_t(map.width);
        // The cell index is turned back into a coordinate: index 19 in a map 8 wide is (3, 2).
        map.problems.push_back(format("layer \"%.40s\": %zu tiles with a GID no tile set has (the first at (%u, %u)); "
                                      "left empty",
                                      layer.name.c_str(), bad, unsigned(first % w), unsigned(first / w)));
    }
}

}  // namespace

bool TMXMapInfo::parse(const std::string& text, const std::string& baseDir, TMXMapInfo& out, std::string* error) {
    out = TMXMapInfo();
    std::string why;
    // Also resets `out`, which may already hold sizes by then, so a caller does not see half a
    // map.
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        out = TMXMapInfo();
        return false;
    };
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result)
        return fail(format("not XML (%s at offset %lld)", result.description(), static_cast<long long>(result.offset)));
    pugi::xml_node map = doc.document_element();
    if (std::strcmp(map.name(), "map") != 0) return fail("no <map> at the root");
    const char* orientation = map.attribute("orientation").value();
    if (*orientation && std::strcmp(orientation, "orthogonal") != 0)
        return fail(format("orientation \"%.20s\" is not supported (only orthogonal)", orientation));
    if (std::strcmp(map.attribute("infinite").value(), "1") == 0) return fail("infinite maps are not supported");
    int tw = 0, th = 0;
    if (!intAttribute(map, "width", 1, kMaxSide, true, out.width, why) ||
        !intAttribute(map, "height", 1, kMaxSide, true, out.height, why) ||
        !intAttribute(map, "tilewidth", 1, kMaxSide, true, tw, why) ||
        !intAttribute(map, "tileheight", 1, kMaxSide, true, th, why))
        return fail("map " + why);
    out.tileSize = Size(float(tw), float(th));
    // Both sides are at most 4096, so the product is at most 2^24 and cannot overflow. The limit
    // of 2^22 cells equals a 2048 x 2048 map.
    size_t cells = size_t(out.width) * size_t(out.height);
    if (cells > kMaxCells) return fail(format("%d x %d tiles is more than %zu", out.width, out.height, kMaxCells));

    size_t cellsUsed = 0;
    bool layersDropped = false;
    for (pugi::xml_node node = map.first_child(); node; node = node.next_sibling()) {
        if (std::strcmp(node.name(), "tileset") == 0) {
            if (out.tileSets.size() == kMaxTileSets) {
                out.problems.push_back(format("more than %zu tile sets; the rest are ignored", kMaxTileSets));
                continue;
            }
            TMXTileSet set;
            if (parseTileSet(node, baseDir, set, why))
                out.tileSets.push_back(std::move(set));
            else
                out.problems.push_back(format("tile set \"%.40s\": %s; ignored", set.name.c_str(), why.c_str()));
        } else if (std::strcmp(node.name(), "layer") == 0) {
            // The budget is shared by all layers and charged before the data is read, so layers
            // that turn out malformed count too, as they still get a full grid. A 1024 x 1024 map
            // has room for four layers.
            if (cellsUsed + cells > kMaxCells) {
                layersDropped = true;
                continue;
            }
            cellsUsed += cells;
            TMXLayerInfo layer;
            layer.name = node.attribute("name").value();
            layer.visible = std::strcmp(node.attribute("visible").value(), "0") != 0;
            if (pugi::xml_attribute a = node.attribute("opacity")) {
                const char* s = a.value();
                double v = 1;
                auto [ptr, ec] = std::from_chars(s, s + std::strlen(s), v);
                // An unreadable or non-finite opacity leaves the default of 255. Clamping comes
                // before the cast, so 1.7 becomes 255 instead of wrapping; 0.5 gives 127.5,
                // rounded to 128.
                if (ec == std::errc() && std::isfinite(v)) layer.opacity = uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
            // A layer that states no size takes the map's.
            int lw = out.width, lh = out.height;
            bool ok = intAttribute(node, "width", 0, kMaxSide, false, lw, why) &&
                      intAttribute(node, "height", 0, kMaxSide, false, lh, why);
            if (ok && (lw != out.width || lh != out.height)) {
                why = format("%d x %d tiles in a %d x %d map", lw, lh, out.width, out.height);
                ok = false;
            }
            if (ok) ok = parseLayerData(node, cells, layer.gids, why);
            if (!ok) {
                out.problems.push_back(format("layer \"%.40s\": %s; left empty", layer.name.c_str(), why.c_str()));
                // Replaces whatever a failed reader left behind, so `gids` has exactly `cells`
                // entries in every stored layer and can be indexed by cell.
                layer.gids.assign(cells, 0);
            }
            out.layers.push_back(std::move(layer));
        }
    }
    if (layersDropped) out.problems.push_back(format("more than %zu cells over all layers; the rest are ignored", kMaxCells));
    // Has to come before clearUnknownGids, whose lookup relies on this order. Doing both after the
    // loop also lets a tile set stand behind a layer in the file. Of sets with equal firstGid, the
    // stable sort keeps the later one last, and that one wins the lookup.
    std::stable_sort(out.tileSets.begin(), out.tileSets.end(),
                     [](const TMXTileSet& a, const TMXTileSet& b) { return a.firstGid < b.firstGid; });
    for (TMXLayerInfo& layer : out.layers) clearUnknownGids(out, layer);
    if (error) error->clear();
    return true;
}

}  // namespace ferry
