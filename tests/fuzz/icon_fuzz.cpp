// Icon bytes, as a hostile server could send them, through the structure checks and the real decoder. Beyond
// not crashing, hanging or allocating absurdly: a picture that decodes has the size its header declared, within
// the icon limit. An odd first byte has the harness repair the PNG chunk checksums first, as a server crafting a
// file would, so that mutated files get past the checksum test and into the decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include <zlib.h>

#include "coins/AppIcon.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        ferry::setLogQuiet(true);
        ferry::setBackend(ferry::createHeadlessBackend({}));
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        for (size_t at = 8; at + 12 <= bytes.size();) {
            auto* p = reinterpret_cast<unsigned char*>(&bytes[at]);
            uint32_t length = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            if (length > bytes.size() - at - 12) break;
            uLong crc = crc32(0L, p + 4, uInt(length + 4));
            for (int i = 0; i < 4; ++i) p[8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
            at += 12 + length;
        }
    }
    ferry::Image image;
    bool decoded = AppIcon::decode(bytes, image);
    int width = 0, height = 0;
    AppIcon::Kind kind = AppIcon::sniff(bytes, width, height);
    if (decoded) {
        if (kind == AppIcon::Kind::Unknown || !image.valid()) __builtin_trap();
        if (image.width != width || image.height != height) __builtin_trap();
        if (width > AppIcon::kMaxSide || height > AppIcon::kMaxSide) __builtin_trap();
    } else if (image.width != 0 || !image.rgba.empty()) {
        __builtin_trap();
    }
    return 0;
}
