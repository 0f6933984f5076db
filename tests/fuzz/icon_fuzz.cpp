// Icon bytes, as a hostile server could send them, through the header checks and the real decoder. Beyond not
// crashing (or allocating absurdly): a picture that decodes is one of the sizes its header declared, within the
// icon limit.
#include <cstddef>
#include <cstdint>
#include <string>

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
    std::string bytes(reinterpret_cast<const char*>(data), size);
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
