// TMXLayer: one tile layer of a TMXTiledMap — a grid of GIDs drawn as quads from the tile sets' pictures.
//
// Tile coordinates have x growing right and y growing down (row 0 is the top row), as in the map file;
// node space is the usual one, origin at the bottom left of the layer. A tile is drawn by the layer itself
// until game code asks for its sprite (getTileAt): from then on that Sprite child stands for the tile, so
// hiding, moving or fading the sprite does it to the tile. Coordinates outside the layer and GIDs no tile set
// has are logged once and ignored.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/TMXMapInfo.h"

namespace ferry {

class Sprite;

class TMXLayer : public Node {
public:
    using TileSets = std::shared_ptr<const std::vector<TMXTileSet>>;
    static TMXLayer* create(const TMXLayerInfo& info, int width, int height, const Size& tileSize, TileSets tileSets);

    const std::string& getLayerName() const { return m_name; }
    Size getLayerSize() const { return Size(float(m_width), float(m_height)); }  // in tiles
    const Size& getMapTileSize() const { return m_tileSize; }

    // The GID at a tile coordinate without its flip flags (0 for no tile or outside); `flags` gets the flags.
    uint32_t getTileGIDAt(const Vec2& tileCoord, uint32_t* flags = nullptr) const;
    // Puts tile `gid` (flags allowed) at the coordinate; 0 removes the tile. A tile sprite already made for
    // that place stays and shows the new tile.
    void setTileGID(uint32_t gid, const Vec2& tileCoord);
    void removeTileAt(const Vec2& tileCoord);            // the tile and its sprite, if one was made
    // The sprite standing for the tile, made on first request and kept; null where there is no tile.
    Sprite* getTileAt(const Vec2& tileCoord);
    Vec2 getPositionAt(const Vec2& tileCoord) const;     // bottom-left corner of the cell, in layer space

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void removeChild(Node* child, bool cleanup = true) override;   // removing a tile's sprite removes the tile

private:
    TMXLayer() = default;
    bool cellIndex(const Vec2& tileCoord, size_t& index, const char* what) const;
    bool tileRect(uint32_t gid, const TMXTileSet*& set, Rect& rect) const;
    bool gidAllowed(uint32_t gid) const;
    void showTileOnSprite(Sprite* sprite, size_t index);

    std::string m_name;
    int m_width = 0, m_height = 0;
    Size m_tileSize;
    std::vector<uint32_t> m_gids;        // top row first, flags kept
    std::map<size_t, Sprite*> m_sprites; // by cell; children of this layer
    TileSets m_tileSets;
};

}  // namespace ferry
