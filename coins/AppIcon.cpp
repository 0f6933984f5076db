/*
 * Turns picture bytes into a checked image and writes that image out as a PNG. The bytes must pass
 * a structural check before the backend decodes them, while sniff reads just the kind and size.
 * Nothing is kept between calls.
 */
#include "coins/AppIcon.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/PictureCheck.h"

AppIcon::Kind AppIcon::sniff(const std::string& bytes, int& width, int& height) {
    switch (ferry::sniffPicture(bytes, width, height)) {
        case ferry::PictureKind::Png: return Kind::Png;
        case ferry::PictureKind::Jpeg: return Kind::Jpeg;
        default: return Kind::Unknown;
    }
}

bool AppIcon::decode(const std::string& bytes, ferry::Image& out, std::string* why) {
    // Emptied first, so a caller reusing an Image cannot mistake the previous picture for this one
    // after a failure.
    out = ferry::Image();
    int width = 0, height = 0;
    std::string problem = ferry::pictureProblem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                width, height);
    if (problem.empty()) {
        ferry::Backend* b = ferry::backend();
        if (b && b->decodeImageMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out) &&
            out.valid())
            return true;
        // A failed decode may have left something in the image, so it is cleared again before
        // returning false.
        out = ferry::Image();
        problem = "the picture does not decode to the size its header says";
    }
    if (why) *why = problem;
    return false;
}

bool AppIcon::save(const ferry::Image& image, const std::string& path) {
    ferry::Backend* b = ferry::backend();
    if (!b || !image.valid()) return false;
    // The temporary shares the directory of path, so the rename replaces an older icon in one
    // step; both failure paths remove it.
    std::string temporary = path + ".part";
    if (!b->savePng(image, temporary)) {
        std::remove(temporary.c_str());
        ferry::log("AppIcon: cannot write %s", temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        ferry::log("AppIcon: cannot move the icon into place at %s", path.c_str());
        return false;
    }
    return true;
}
