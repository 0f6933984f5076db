// TMXTiledMap: an orthogonal tile map from a .tmx file (format and fault handling: TMXMapInfo.h), shown as
// one TMXLayer child per tile layer, in file order, with the tile sets' pictures loaded through the cache.
//
// The map's content size is its size in tiles times the tile size; its anchor is the bottom left. A map
// that cannot be read at all gives null with one log line; a map with repairable faults (a broken layer, an
// unknown GID, a missing picture) loads with those parts empty and one log line listing them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXMapInfo.h"

namespace ferry {

class TMXTiledMap : public Node {
public:
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    static TMXTiledMap* create(const std::string& tmxFile);
    // A map from text in memory; picture names are relative to `resourceDir` ("" for the resource root).
    static TMXTiledMap* createWithXML(const std::string& tmxText, const std::string& resourceDir);

    Size getMapSize() const { return Size(float(m_width), float(m_height)); }   // in tiles
    const Size& getTileSize() const { return m_tileSize; }
    TMXLayer* getLayer(const std::string& layerName) const;   // null (logged once) when there is none
    std::vector<TMXLayer*> getLayers() const;                 // the tile layers still on the map, in draw order
    // The string properties of a tile (flip flags ignored); empty when it has none or no set has it.
    TileProperties getPropertiesForGID(uint32_t gid) const;
    const std::vector<TMXTileSet>& getTileSets() const { return *m_tileSets; }

private:
    TMXTiledMap() = default;
    bool initWithInfo(TMXMapInfo& info, const std::string& label);
    static TMXTiledMap* build(const std::string& text, const std::string& resourceDir, const std::string& label);

    int m_width = 0, m_height = 0;
    Size m_tileSize;
    std::string m_label;                 // the file name, for log lines
    std::shared_ptr<std::vector<TMXTileSet>> m_tileSets;
};

}  // namespace ferry
