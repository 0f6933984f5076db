/*
 * Grid arithmetic of a tile set: how many tiles fit its picture, where a tile lies in it, and
 * which set answers for a GID.
 */
#include "engine/scene/TMXTileSet.h"

namespace ferry {

int TMXTileSet::columns() const {
    int step = int(tileSize.width) + spacing;
    // The last column needs no spacing after it, so one is added back: width 264, margin 1,
    // spacing 2 and 64-pixel tiles give 264 / 66 = 4.
    int usable = int(imageSize.width) - 2 * margin + spacing;
    if (step <= 0 || usable < step) return 0;
    return usable / step;
}

uint32_t TMXTileSet::tilesInImage() const {
    int step = int(tileSize.height) + spacing;
    int usable = int(imageSize.height) - 2 * margin + spacing;
    if (step <= 0 || usable < step) return 0;
    return uint32_t(columns()) * uint32_t(usable / step);
}

bool TMXTileSet::rectForLocalId(uint32_t localId, Rect& out) const {
    int cols = columns();
    if (cols <= 0 || localId >= tilesInImage()) return false;
    int col = int(localId % uint32_t(cols)), row = int(localId / uint32_t(cols));
    out = Rect(float(margin + col * (int(tileSize.width) + spacing)), float(margin + row * (int(tileSize.height) + spacing)),
               tileSize.width, tileSize.height);
    return true;
}

bool TMXTileSet::containsGid(uint32_t gid) const {
    if (gid < firstGid) return false;
    return tileCount == 0 || gid - firstGid < tileCount;
}

int TMXTileSet::indexForGid(const std::vector<TMXTileSet>& sets, uint32_t gid) {
    int found = -1;
    // Stops at the first set starting above `gid`, which is why the list must be sorted.
    for (size_t i = 0; i < sets.size() && sets[i].firstGid <= gid; ++i) found = int(i);
    return found;
}

}  // namespace ferry
