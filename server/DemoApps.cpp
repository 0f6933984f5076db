/*
 * Draws icons in memory, encodes them as PNG and builds the catalogue that carries them. demoApps
 * asks demoIconPng for a picture per entry; that shades an RGBA buffer pixel by pixel from the
 * shape functions and passes it to encodePng, which compresses the rows with zlib and frames them
 * in PNG chunks. Nothing is kept between calls except constant colour tables.
 */
#include "server/DemoApps.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brinmoor::server {

namespace {
void putBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xff);
}

void chunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum below covers the type and the data
    // together, so the two come from different strings.
    putBigEndian(png, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    putBigEndian(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        // Each row adds width * 4 + 1 bytes to raw. The caller must supply width * height * 4
        // bytes in rgba, since the size is not checked here.
        raw.append(reinterpret_cast<const char*>(&rgba[size_t(y) * width * 4]), size_t(width) * 4);
    }
    // compress2 reads packedSize as the room available and writes back the length used, so the
    // buffer starts at the worst case and is trimmed afterwards.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    header += "\x08\x06";      // 8 bits, RGBA
    // The remaining three header bytes are zero, bringing it to 13. They are built by count
    // because a string literal would end at its first zero.
    header += std::string(3, '\0');
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

namespace {

constexpr int kSide = 128;

struct Rgb {
    uint8_t r, g, b;
};


// Coverage of a pixel by a rounded square (distance field, one pixel of soft edge).
float roundedSquare(float x, float y, float inset, float radius) {
    // With inset 2 and radius 26, half is 62 and the corner centres lie 36 from the middle. A
    // pixel at x = 2.5 halfway down gives dx = 25.5 and d = -0.5, so coverage 1; at x = 1.5, d is
    // 0.5 and coverage 0.
    float half = kSide / 2.0f - inset;
    float dx = std::max(std::fabs(x - kSide / 2.0f) - (half - radius), 0.0f);
    float dy = std::max(std::fabs(y - kSide / 2.0f) - (half - radius), 0.0f);
    float d = std::sqrt(dx * dx + dy * dy) - radius;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

float disc(float x, float y, float cx, float cy, float r) {
    float d = std::hypot(x - cx, y - cy) - r;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Emblems: a sun, a leaf-like pair of discs, a star of rays.
float emblem(int kind, float x, float y) {
    const float c = kSide / 2.0f;
    switch (kind % 3) {
        case 0: return disc(x, y, c, c, 30);
        case 1: return std::max(disc(x, y, c - 14, c + 6, 22), disc(x, y, c + 16, c - 10, 18));
        default: {
            float angle = std::atan2(y - c, x - c);
            // The edge swings between radius 6 and 34, and the cosine peaks five times per turn,
            // which gives five points.
            float r = 20 + 14 * std::cos(5 * angle);
            return std::clamp(0.5f - (std::hypot(x - c, y - c) - r), 0.0f, 1.0f);
        }
    }
}

}  // namespace

std::string demoIconPng(int variant) {
    static const Rgb kTiles[] = {{79, 127, 193}, {140, 200, 90}, {226, 87, 76}, {255, 210, 94}};
    static const Rgb kOutlines[] = {{40, 69, 111}, {76, 127, 46}, {127, 42, 36}, {143, 106, 30}};
    // The variant must not be negative, as it indexes the tables. Colours repeat every 4 and
    // emblems every 3, so a pairing returns after 12.
    const Rgb tile = kTiles[variant % 4], outline = kOutlines[variant % 4];
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float outer = roundedSquare(px, py, 2, 26);
            float inner = roundedSquare(px, py, 6, 22);
            // Multiplying by inner keeps the emblem off the outline, the ring between insets 2 and
            // 6.
            float mark = emblem(variant, px, py) * inner;
            float r = outline.r * (1 - inner) + (tile.r * (1 - mark) + 255 * mark) * inner;
            float g = outline.g * (1 - inner) + (tile.g * (1 - mark) + 246 * mark) * inner;
            float b = outline.b * (1 - inner) + (tile.b * (1 - mark) + 227 * mark) * inner;
            uint8_t* p = &rgba[(size_t(y) * kSide + x) * 4];
            p[0] = uint8_t(std::lround(r));
            p[1] = uint8_t(std::lround(g));
            p[2] = uint8_t(std::lround(b));
            // Only alpha uses outer; the colours stay unmultiplied, as encodePng expects straight
            // RGBA.
            p[3] = uint8_t(std::lround(255 * outer));
        }
    }
    return encodePng(rgba, kSide, kSide);
}

std::vector<PromotedApp> demoApps(const std::string& ownPackage) {
    std::vector<PromotedApp> apps;
    auto add = [&apps](const char* id, const char* name, const std::string& package, int coins, int variant) {
        PromotedApp app;
        app.id = id;
        app.name = name;
        app.package = package;
        app.linkApk = "https://brinmoor.example/store/" + std::string(id);
        app.coins = coins;
        // Taken before the push, so positions run 0, 1, 2, 3 in the order of the calls below.
        app.position = int(apps.size());
        app.icon = demoIconPng(variant);
        app.iconType = "image/png";
        apps.push_back(app);
    };
    add("fennick", "Fennick", "org.brinmoor.fennick", 5, 0);
    add("marsh-hop", "Marsh Hop", "org.brinmoor.marshhop", 3, 1);
    add("lantern_lane", "Lantern Lane", "org.brinmoor.lanternlane", 8, 2);
    add("brinmoor", "Brinmoor", ownPackage, 10, 3);
    return apps;
}

}  // namespace brinmoor::server
