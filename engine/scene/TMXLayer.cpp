/*
 * Shows a grid of tiles kept as one number per cell, row by row from the top, with the flip flags
 * inside the number. draw sends triangles for filled cells, except those that getTileAt has turned
 * into child sprites, which m_sprites lists by cell index and which draw themselves. A change to a
 * cell is written to m_gids first and then carried over to its sprite, if it has one. Removing a
 * tile clears the cell, the map entry and the child together, so that the grid and the sprites
 * agree.
 */
#include "engine/scene/TMXLayer.h"

#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Sprite.h"

namespace ferry {

TMXLayer* TMXLayer::create(const TMXLayerInfo& info, int width, int height, const Size& tileSize, TileSets tileSets) {
    if (width <= 0 || height <= 0 || !tileSets) return nullptr;
    TMXLayer* layer = new (std::nothrow) TMXLayer();
    if (!layer || !layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->m_name = info.name;
    layer->setName(info.name);
    layer->m_width = width;
    layer->m_height = height;
    layer->m_tileSize = tileSize;
    layer->m_gids = info.gids;
    // Pads a short list with empty cells and cuts a long one, so an index from cellIndex lies
    // inside m_gids.
    layer->m_gids.resize(size_t(width) * size_t(height), 0);
    layer->m_tileSets = std::move(tileSets);
    layer->setContentSize(Size(tileSize.width * float(width), tileSize.height * float(height)));
    layer->setVisible(info.visible);
    layer->setOpacity(info.opacity);
    layer->setCascadeOpacityEnabled(true);
    layer->autorelease();
    return layer;
}

bool TMXLayer::cellIndex(const Vec2& c, size_t& index, const char* what) const {
    // Written so that NaN fails too.
    if (!(c.x >= 0 && c.x < float(m_width) && c.y >= 0 && c.y < float(m_height))) {
        logOnce(format("tmx-coord:%s:%s:%g,%g", m_name.c_str(), what, double(c.x), double(c.y)),
                "tile layer \"%s\": %s at (%g, %g) is outside its %d x %d tiles", m_name.c_str(), what, double(c.x),
                double(c.y), m_width, m_height);
        return false;
    }
    // Fractions are dropped: (2.7, 1.2) in a layer 10 tiles wide is column 2 of row 1, index 12.
    index = size_t(c.y) * size_t(m_width) + size_t(c.x);
    return true;
}

bool TMXLayer::gidAllowed(uint32_t gid) const {
    gid &= kTileGidMask;
    int set = TMXTileSet::indexForGid(*m_tileSets, gid);
    // The index alone is not enough: the set it names must also contain the GID.
    return set >= 0 && (*m_tileSets)[size_t(set)].containsGid(gid);
}

bool TMXLayer::tileRect(uint32_t gid, const TMXTileSet*& set, Rect& rect) const {
    gid &= kTileGidMask;
    int i = TMXTileSet::indexForGid(*m_tileSets, gid);
    if (i < 0) return false;
    // Assigned before the checks that can still fail, because showTileOnSprite uses the set's tile
    // size even when there is no picture to show.
    set = &(*m_tileSets)[size_t(i)];
    if (!set->texture) return false;   // the missing picture was logged when the map loaded it
    if (!set->rectForLocalId(gid - set->firstGid, rect)) {
        logOnce(format("tmx-rect:%s:%u", set->imageSource.c_str(), gid),
                "tile set \"%s\": tile %u lies outside its picture \"%s\"; not drawn", set->name.c_str(), gid,
                set->imageSource.c_str());
        return false;
    }
    return true;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoord, uint32_t* flags) const {
    size_t i = 0;
    uint32_t raw = cellIndex(tileCoord, i, "GID asked for") ? m_gids[i] : 0;
    if (flags) *flags = raw & kTileFlagsMask;
    return raw & kTileGidMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoord) {
    size_t i = 0;
    if (!cellIndex(tileCoord, i, "GID set")) return;
    // Flip flags without a tile number count as an empty cell.
    if ((gid & kTileGidMask) == 0) {
        removeTileAt(tileCoord);
        return;
    }
    if (!gidAllowed(gid)) {
        logOnce(format("tmx-gid:%s:%u", m_name.c_str(), gid & kTileGidMask),
                "tile layer \"%s\": no tile set has GID %u; the tile is left as it was", m_name.c_str(),
                gid & kTileGidMask);
        return;
    }
    m_gids[i] = gid;
    auto it = m_sprites.find(i);
    if (it != m_sprites.end()) showTileOnSprite(it->second, i);
}

void TMXLayer::removeTileAt(const Vec2& tileCoord) {
    size_t i = 0;
    if (!cellIndex(tileCoord, i, "tile removed")) return;
    m_gids[i] = 0;
    auto it = m_sprites.find(i);
    if (it != m_sprites.end()) {
        Sprite* s = it->second;
        m_sprites.erase(it);
        // Calls the base version, since the override would search m_sprites for an entry that is
        // already gone. The entry is erased first because the removal may destroy the sprite.
        Node::removeChild(s, true);
    }
}

// Removing a tile's sprite through the general node call also empties its cell; otherwise draw
// would show the tile again once the map entry is gone. A child that is not a tile matches no
// entry and is simply removed.
void TMXLayer::removeChild(Node* child, bool cleanup) {
    for (auto it = m_sprites.begin(); it != m_sprites.end(); ++it) {
        if (it->second == child) {
            m_gids[it->first] = 0;
            m_sprites.erase(it);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

// The sprite is made on the first request, and the same one is returned until the tile is removed.
// A cell that is empty or outside the layer gives null.
Sprite* TMXLayer::getTileAt(const Vec2& tileCoord) {
    size_t i = 0;
    if (!cellIndex(tileCoord, i, "tile asked for") || (m_gids[i] & kTileGidMask) == 0) return nullptr;
    auto it = m_sprites.find(i);
    if (it != m_sprites.end()) return it->second;
    Sprite* s = Sprite::create();
    if (!s) return nullptr;
    showTileOnSprite(s, i);
    m_sprites[i] = s;
    // Keep the tiles' stacking: a lower row overlaps the one above it, as when the layer draws them.
    addChild(s, int(i / size_t(m_width)));
    return s;
}

void TMXLayer::showTileOnSprite(Sprite* s, size_t i) {
    uint32_t raw = m_gids[i];
    const TMXTileSet* set = nullptr;
    Rect rect;
    if (tileRect(raw, set, rect)) {
        s->setSpriteFrame(SpriteFrame::createWithTexture(set->texture.get(), rect));
    } else {
        s->setSpriteFrame(nullptr);
        // A tile without a picture still covers its cell, so touches and boxes behave as for the others.
        s->setContentSize(set ? set->tileSize : m_tileSize);
    }
    Vec2 cell = getPositionAt(Vec2(float(i % size_t(m_width)), float(i / size_t(m_width))));
    bool h = raw & kTileFlippedHorizontally, v = raw & kTileFlippedVertically;
    if (raw & kTileFlippedDiagonally) {
        // A diagonal mirror is a quarter turn plus at most one mirror; turning needs the centre as anchor.
        float rotation = h && !v ? 90 : v && !h ? -90 : 90;
        s->setFlippedX(h && v);
        s->setFlippedY(!h && !v);
        s->setRotation(rotation);
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size& size = s->getContentSize();
        // Half the size makes up for the centre anchor; the other branch anchors at the bottom
        // left and needs no shift.
        s->setPosition(cell + Vec2(size.width / 2, size.height / 2));
    } else {
        s->setFlippedX(h);
        s->setFlippedY(v);
        // Rotation and anchor are reset because the sprite may have shown a diagonally flipped
        // tile before.
        s->setRotation(0);
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(cell);
    }
}

Vec2 TMXLayer::getPositionAt(const Vec2& c) const {
    // Rows count down from the top while node space runs up: with 4 rows of height 32, row 0 sits
    // at y 96 and row 3 at y 0.
    return Vec2(std::floor(c.x) * m_tileSize.width, (float(m_height) - 1 - std::floor(c.y)) * m_tileSize.height);
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_drawOpacity == 0) return;
    Color4B color(m_color, m_drawOpacity);
    for (size_t i = 0; i < m_gids.size(); ++i) {
        uint32_t raw = m_gids[i];
        if ((raw & kTileGidMask) == 0 || m_sprites.count(i)) continue;
        const TMXTileSet* set = nullptr;
        Rect rect;
        if (!tileRect(raw, set, rect)) continue;
        float texW = float(set->texture->getPixelsWide()), texH = float(set->texture->getPixelsHigh());
        Vec2 origin = getPositionAt(Vec2(float(i % size_t(m_width)), float(i / size_t(m_width))));
        // Corners as (x right, y down) fractions of the shown tile; the flags say which picture corner lands
        // there: undo the vertical mirror, then the horizontal one, then the diagonal.
        const Vec2 corners[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};   // bottom-left, bottom-right, top-left, top-right
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 f = corners[k];
            Vec2 uv = f;
            // With only the diagonal flag, the bottom-left corner (0, 1) becomes (1, 0), the
            // picture's top right; with the horizontal flag as well, it first becomes (1, 1) and
            // stays there. The swap must come last, or a single mirror would act on the wrong
            // axis.
            if (raw & kTileFlippedVertically) uv.y = 1 - uv.y;
            if (raw & kTileFlippedHorizontally) uv.x = 1 - uv.x;
            if (raw & kTileFlippedDiagonally) std::swap(uv.x, uv.y);
            // Uses the tile set's size, not the layer's, so a tile larger than its cell extends up
            // and to the right from the cell's bottom-left corner.
            Vec2 local(origin.x + f.x * set->tileSize.width, origin.y + (1 - f.y) * set->tileSize.height);
            v[k] = Vertex{transform.apply(local),
                          Vec2((rect.getMinX() + uv.x * rect.size.width) / texW,
                               (rect.getMinY() + uv.y * rect.size.height) / texH),
                          color};
        }
        if (raw & kTileFlippedDiagonally) {
            // The headless backend's software renderer turns two triangles forming an upright rectangle into a
            // plain blit, which cannot show a transposed picture; four triangles about the centre keep the mapping.
            Vertex mid{transform.apply(Vec2(origin.x + set->tileSize.width / 2, origin.y + set->tileSize.height / 2)),
                       Vec2(rect.getMidX() / texW, rect.getMidY() / texH), color};
            // Goes round the edge from bottom left to bottom right, top right and top left,
            // joining each pair of neighbours to the centre.
            Vertex fan[12] = {v[0], v[1], mid, v[1], v[3], mid, v[3], v[2], mid, v[2], v[0], mid};
            renderer.drawTriangles(set->texture->getId(), fan, 12, m_drawGlobalZ);
            continue;
        }
        // Both triangles share the edge from bottom right to top left.
        Vertex quad[6] = {v[0], v[1], v[2], v[2], v[1], v[3]};
        renderer.drawTriangles(set->texture->getId(), quad, 6, m_drawGlobalZ);
    }
}

}  // namespace ferry
