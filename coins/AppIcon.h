// AppIcon: the icon of a promoted app, from the bytes a server sent to a PNG in the writable directory.
//
// The bytes are outside input, and the picture decoders underneath trust them too far: they size their pixel
// buffers from the file's header before anything else is checked, and the PNG reader runs past the end of a
// truncated file and may then loop on stale bytes for ever. So an icon must be a PNG or a JPEG whose structure
// we have walked ourselves first: a PNG's chunks all inside the data with good checksums, from IHDR to IEND; a
// JPEG's segments inside the data and a bounded number of scans. The header's size must be modest, and only then
// is the picture decoded, which must give that same size. The PNG is written beside its final name and renamed
// over it, so a crash mid-write never leaves a half icon that later runs would take for a good one.
#pragma once

#include <cstddef>
#include <string>

#include "engine/backend/Backend.h"

class AppIcon {
public:
    enum class Kind { Unknown, Png, Jpeg };
    static constexpr size_t kMaxBytes = 2u << 20;
    static constexpr int kMaxSide = 1024;

    // The kind and size the header declares, without decoding; Unknown when the bytes are neither a PNG nor a
    // JPEG of sound structure (see above).
    static Kind sniff(const std::string& bytes, int& width, int& height);
    // Decodes an icon; false with `why` for anything but a modest PNG or JPEG that decodes to its header's size.
    static bool decode(const std::string& bytes, ferry::Image& out, std::string* why = nullptr);
    // Writes `image` as a PNG at `path` (a temporary beside it, then a rename); false when nothing was written.
    static bool save(const ferry::Image& image, const std::string& path);
};
