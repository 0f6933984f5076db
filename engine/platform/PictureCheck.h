// PictureCheck: the structural check every picture from outside must pass before a decoder sees it.
//
// The picture decoders underneath trust their input too far: they size their pixel buffers from the file's
// header before anything else is checked, and the PNG reader runs past the end of a truncated file and may then
// loop on stale bytes for ever. So a picture must be a PNG or a JPEG whose structure we have walked ourselves
// first: a PNG's chunks all inside the data with good checksums, from IHDR to IEND; a JPEG's segments inside the
// data and a bounded number of scans. Backend::decodeImageMemory runs this check, the size limits below, and
// afterwards compares the decoded size with the header's.
#pragma once

#include <cstddef>
#include <string>

namespace ferry {

enum class PictureKind { Unknown, Png, Jpeg };

constexpr size_t kMaxPictureBytes = 2u << 20;   // pictures from outside: at most 2 MB
constexpr int kMaxPictureSide = 1024;           // and at most 1024 x 1024

// The kind and size the header declares, without decoding; Unknown when the bytes are neither a PNG nor a JPEG
// of sound structure.
PictureKind sniffPicture(const unsigned char* data, size_t size, int& width, int& height);
inline PictureKind sniffPicture(const std::string& bytes, int& width, int& height) {
    return sniffPicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), width, height);
}
// "" when the bytes may go to a decoder: a sound PNG or JPEG within the limits above; otherwise why not.
std::string pictureProblem(const unsigned char* data, size_t size, int& width, int& height);

}  // namespace ferry
