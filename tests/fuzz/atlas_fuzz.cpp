// Atlas sheet text, as a damaged .plist could hold it. An accepted sheet names a texture and only frames
// with a name and a rectangle of at least one pixel inside the picture-size limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ferry::AtlasSheetInfo sheet;
    std::string why;
    if (!ferry::SpriteFrameCache::parseAtlas(text, sheet, &why)) {
        if (why.empty() || !sheet.frames.empty()) std::abort();
        return 0;
    }
    if (sheet.texture.empty()) std::abort();
    for (const auto& f : sheet.frames) {
        if (f.name.empty() || f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.size.width < 1 ||
            f.rect.size.height < 1)
            std::abort();
    }
    return 0;
}
