// TMXTileSet: one tile set of a tile map — a picture cut into equal tiles, the first global tile id (GID) it
// answers for, and the string properties of its tiles. Tiles are numbered left to right, top to bottom,
// starting at `firstGid`; `margin` pixels surround the grid and `spacing` pixels separate neighbours.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace ferry {

using TileProperties = std::map<std::string, std::string>;

class TMXTileSet {
public:
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;                    // pixels
    int spacing = 0;
    int margin = 0;
    std::string imageSource;          // resolved against the map's folder
    Size imageSize;                   // from the file's attributes, replaced by the decoded picture's size
    uint32_t tileCount = 0;           // 0 while unknown: then every GID up to the next set's is accepted
    std::map<uint32_t, TileProperties> properties;  // by local id (GID - firstGid)
    RefPtr<Texture2D> texture;        // null until the map loads it, or when the picture is missing

    int columns() const;              // tiles per row of the picture (0 when the picture is too small)
    uint32_t tilesInImage() const;    // tiles the picture holds, 0 when its size is unknown
    // The tile's rectangle in picture pixels (origin top left); false when it falls outside the picture.
    bool rectForLocalId(uint32_t localId, Rect& out) const;
    bool containsGid(uint32_t gid) const;  // within [firstGid, firstGid + tileCount) when the count is known

    // The set answering for `gid` in a list sorted by firstGid (the last one starting at or below it), or -1.
    static int indexForGid(const std::vector<TMXTileSet>& sets, uint32_t gid);
};

}  // namespace ferry
