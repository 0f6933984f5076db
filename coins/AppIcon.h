// AppIcon: the icon of a promoted app, from the bytes a server sent to a PNG in the writable directory.
//
// The bytes are outside input: the engine's structural picture check (engine/platform/PictureCheck.h), which
// Backend::decodeImageMemory runs, decides what reaches the decoder. The PNG is written beside its final name and
// renamed over it, so a crash mid-write never leaves a half icon that later runs would take for a good one.
#pragma once

#include <cstddef>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/platform/PictureCheck.h"

class AppIcon {
public:
    enum class Kind { Unknown, Png, Jpeg };
    static constexpr size_t kMaxBytes = ferry::kMaxPictureBytes;
    static constexpr int kMaxSide = ferry::kMaxPictureSide;

    // The kind and size the header declares, without decoding; Unknown when the bytes are neither a PNG nor a
    // JPEG of sound structure (see above).
    static Kind sniff(const std::string& bytes, int& width, int& height);
    // Decodes an icon; false with `why` for anything but a modest PNG or JPEG that decodes to its header's size.
    static bool decode(const std::string& bytes, ferry::Image& out, std::string* why = nullptr);
    // Writes `image` as a PNG at `path` (a temporary beside it, then a rename); false when nothing was written.
    static bool save(const ferry::Image& image, const std::string& path);
};
