// Tile-map text, as a damaged or hostile .tmx could hold it. Beyond not crashing, an accepted map must keep
// the promises the layers rely on: every layer has one GID per cell, the cells stay within the cap, the tile
// sets are in GID order, and every tile left in a layer belongs to a set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/scene/TMXMapInfo.h"

using ferry::TMXMapInfo;
using ferry::TMXTileSet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TMXMapInfo map;
    std::string why;
    if (!TMXMapInfo::parse(text, "maps", map, &why)) {
        if (why.empty() || !map.layers.empty() || !map.tileSets.empty()) std::abort();
        return 0;
    }
    if (map.width < 1 || map.height < 1 || map.width > TMXMapInfo::kMaxSide || map.height > TMXMapInfo::kMaxSide)
        std::abort();
    size_t cells = size_t(map.width) * size_t(map.height), total = 0;
    for (size_t i = 1; i < map.tileSets.size(); ++i)
        if (map.tileSets[i - 1].firstGid > map.tileSets[i].firstGid) std::abort();
    for (const TMXTileSet& set : map.tileSets)
        if (set.imageSource.empty() || set.imageSource[0] == '/' || set.imageSource.rfind("..", 0) == 0) std::abort();
    for (const auto& layer : map.layers) {
        if (layer.gids.size() != cells) std::abort();
        total += cells;
        for (uint32_t raw : layer.gids) {
            uint32_t gid = raw & ferry::kTileGidMask;
            if (gid == 0) continue;
            int set = TMXTileSet::indexForGid(map.tileSets, gid);
            if (set < 0 || !map.tileSets[size_t(set)].containsGid(gid)) std::abort();
        }
    }
    if (total > TMXMapInfo::kMaxCells) std::abort();
    return 0;
}
