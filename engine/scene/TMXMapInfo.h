// TMXMapInfo: a tile map read from TMX text, before any picture is loaded. It is the only code that sees the
// file, so everything a damaged or hostile map could hold is checked here.
//
// What is read (everything else — object groups, image layers, groups, editor settings — is skipped):
//
//     <map orientation="orthogonal" width="8" height="6" tilewidth="64" tileheight="64">
//       <tileset firstgid="1" name="boxes" tilewidth="64" tileheight="64" spacing="2" margin="1" tilecount="8">
//         <image source="boxes.png" width="262" height="132"/>
//         <tile id="3"><properties><property name="color" value="red"/></properties></tile>
//       </tileset>
//       <layer name="wall" width="8" height="6" visible="1" opacity="1">
//         <data encoding="csv">1,0,0,...</data>
//       </layer>
//     </map>
//
// - Only orthogonal maps of finite size. A map without orientation is orthogonal.
// - Layer data: encoding "csv"; "base64" with compression none, "zlib" or "gzip"; or no encoding with one
//   <tile gid="..."/> element per cell. Cells run row by row from the top row, left to right, so tile
//   coordinate (x, y) has x growing right and y growing down. Each cell is a GID: 0 for no tile, else the
//   tile set's firstgid plus the tile's index, with the three flip flags in the top bits.
// - A tile set needs firstgid, tilewidth, tileheight and an <image>; its source is relative to the map's folder
//   and may not climb above the resource root. Its tile count is "tilecount", else what the image's
//   width and height attributes hold, else unknown until the picture is decoded. Tile sets in separate
//   files are not supported.
// - A property's value is its "value" attribute, or its text when there is none; types are ignored.
//
// Faults: anything that leaves no usable map (not XML, no <map>, another orientation, missing or absurd map
// or tile sizes, more than kMaxCells cells) fails the parse. A layer whose size differs from the map's or
// whose data is malformed or of the wrong length becomes an empty layer; a cell whose GID no tile set
// covers becomes empty. Each of those is noted in `problems` for the caller to log as one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/TMXTileSet.h"

namespace ferry {

// GID flag bits: mirrored left-right, mirrored top-bottom, mirrored along the top-left to bottom-right diagonal.
constexpr uint32_t kTileFlippedHorizontally = 0x80000000u;
constexpr uint32_t kTileFlippedVertically = 0x40000000u;
constexpr uint32_t kTileFlippedDiagonally = 0x20000000u;
constexpr uint32_t kTileFlagsMask = 0xF0000000u;   // the hexagonal-rotation bit is reserved too
constexpr uint32_t kTileGidMask = 0x0FFFFFFFu;

struct TMXLayerInfo {
    std::string name;
    std::vector<uint32_t> gids;  // mapWidth * mapHeight cells, top row first, flags kept
    bool visible = true;
    uint8_t opacity = 255;
};

class TMXMapInfo {
public:
    static constexpr int kMaxSide = 4096;              // tiles across or down, and pixels of a tile
    static constexpr size_t kMaxCells = size_t(1) << 22;  // cells over all layers (16 MB of GIDs)
    static constexpr size_t kMaxTileSets = 256;

    // Parses a map already in memory; `baseDir` is the folder picture names are relative to ("" for the
    // resource root). On failure returns false and says why; `out` is then left empty.
    static bool parse(const std::string& text, const std::string& baseDir, TMXMapInfo& out, std::string* error);

    int width = 0, height = 0;                // tiles
    Size tileSize;                            // pixels
    std::vector<TMXTileSet> tileSets;         // sorted by firstGid
    std::vector<TMXLayerInfo> layers;         // in file order, which is draw order
    std::vector<std::string> problems;        // faults that were repaired (see above)
};

}  // namespace ferry
