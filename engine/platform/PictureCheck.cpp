#include "engine/platform/PictureCheck.h"

#include <cstdint>
#include <cstring>

#include <zlib.h>

#include "engine/base/Log.h"

namespace ferry {
namespace {

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// The whole chunk sequence, not just the header: every chunk inside the data with a good checksum, IHDR first,
// image data, and IEND. The decoder library reads past the end of a truncated file without noticing and can then
// loop on stale bytes for ever, so it must never be handed a file whose chunks do not all fit.
bool sniffPng(const unsigned char* p, size_t n, int& width, int& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
    bool first = true, sawData = false;
    for (size_t at = 8; at + 12 <= n;) {
        uint32_t length = bigEndian(p + at, 4);
        if (length > 0x7fffffffu || length > n - at - 12) return false;
        const unsigned char* type = p + at + 4;
        uLong crc = crc32(0L, type, uInt(length + 4));
        if (crc != bigEndian(p + at + 8 + length, 4)) return false;
        bool header = std::memcmp(type, "IHDR", 4) == 0;
        if (first != header) return false;  // IHDR first, and only once
        if (header) {
            if (length != 13) return false;
            uint32_t w = bigEndian(p + at + 8, 4), h = bigEndian(p + at + 12, 4);
            if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
            width = int(w);
            height = int(h);
            first = false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        if (std::memcmp(type, "IEND", 4) == 0) return sawData;
        at += 12 + size_t(length);
    }
    return false;
}

// Walks the segments from the start-of-image marker the way the decoder's format check does (fill bytes allowed,
// every segment inside the data), taking the size from the frame header, so a file that passes here goes to the
// JPEG decoder and not to a later guess. It then follows the scans to the end, since a file of very many scans
// costs the decoder time out of all proportion to its size.
bool sniffJpeg(const unsigned char* p, size_t n, int& width, int& height) {
    constexpr int kMaxScans = 64;
    if (n < 4 || p[0] != 0xff || p[1] != 0xd8) return false;
    size_t at = 2;
    bool haveFrame = false;
    int scans = 0;
    while (at + 2 <= n) {
        if (p[at] != 0xff) return false;
        unsigned char marker = p[at + 1];
        if (marker == 0xff) {  // fill byte
            at += 1;
            continue;
        }
        at += 2;
        if (marker == 0xd9) return scans > 0;                     // end of image
        if (marker >= 0xd0 && marker <= 0xd8) continue;           // markers without a segment
        if (at + 2 > n) return false;
        size_t length = bigEndian(p + at, 2);
        if (length < 2 || at + length > n) return false;
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 8 || haveFrame) return false;
            height = int(bigEndian(p + at + 3, 2));
            width = int(bigEndian(p + at + 5, 2));
            haveFrame = true;
        }
        at += length;
        if (marker != 0xda) continue;
        if (!haveFrame || ++scans > kMaxScans) return false;
        // Entropy-coded data up to the next marker: a 0xff byte is data only when stuffed (0xff 0x00) or a
        // restart marker.
        while (at + 1 < n && !(p[at] == 0xff && p[at + 1] != 0x00 && !(p[at + 1] >= 0xd0 && p[at + 1] <= 0xd7)))
            ++at;
        if (at + 1 >= n) return true;  // the decoder ends a file cut short with an end-of-image of its own
    }
    return scans > 0;
}

}  // namespace

PictureKind sniffPicture(const unsigned char* p, size_t n, int& width, int& height) {
    width = height = 0;
    if (!p) return PictureKind::Unknown;
    if (sniffPng(p, n, width, height)) return PictureKind::Png;
    width = height = 0;
    if (sniffJpeg(p, n, width, height)) return PictureKind::Jpeg;
    width = height = 0;
    return PictureKind::Unknown;
}

std::string pictureProblem(const unsigned char* data, size_t size, int& width, int& height) {
    width = height = 0;
    if (size > kMaxPictureBytes) return format("%zu bytes is too big for a picture from outside", size);
    if (sniffPicture(data, size, width, height) == PictureKind::Unknown) return "not a PNG or JPEG picture";
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        return format("a picture of %d x %d is too big", width, height);
    return "";
}

}  // namespace ferry
