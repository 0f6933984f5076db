// The pictures of the two walks, made from the walks' sprite-frame sheet: a tile (a square of the square walk or an
// island of the bridge walk) and a bridge between two islands. Each is built from the walks' tables by level
// number and index, so the scenes never place one by hand. The sheet must be in the frame cache first
// (WalkScr::kSheet).
//
// A tile knows its grid place (row and column); the rules compare those, never positions. A visited square or a
// crossed bridge is drawn at kUsedOpacity.
#pragma once

#include "engine/scene/Sprite.h"

class Bridges_norTile : public ferry::Sprite {
public:
    static constexpr int kIslandLevel = 1;    // the islands of the bridge walk
    static constexpr int kSquareLevel = 3;    // the squares of the square walk
    static constexpr unsigned char kFreeOpacity = 255;
    static constexpr unsigned char kUsedOpacity = 80;
    // Squares stand straight on the level's layer, a pitch apart, the bottom left square's centre at kSquareOrigin.
    static constexpr float kSquarePitch = 92;
    static constexpr ferry::Vec2 kSquareOrigin{410, 178};

    // The tile `index` of `level`, placed and with its bridge count set; null for an unknown level or index.
    static Bridges_norTile* initTile(int level, int index);
    static ferry::Vec2 squarePosition(int square);   // on the level's layer
    static ferry::Vec2 islandPosition(int island);   // in the bridge walk's container

    virtual int getActiveBridges() const { return m_activeBridges; }
    virtual void setActiveBridges(int count) { m_activeBridges = count; }

    int getIndex() const { return m_index; }
    int getRow() const { return m_row; }
    int getCol() const { return m_col; }

protected:
    Bridges_norTile() = default;

private:
    int m_activeBridges = 0;   // bridges still free at this tile (islands only)
    int m_index = 0;
    int m_row = 0;
    int m_col = 0;
};

class Bridges_norBridge : public ferry::Sprite {
public:
    // Bridge `index` of `level` (Bridges_norTile::kIslandLevel only), between its two islands; null otherwise.
    static Bridges_norBridge* initBridge(int level, int index);

    virtual int getTile1() const { return m_tile1; }
    virtual void setTile1(int island) { m_tile1 = island; }
    virtual int getTile2() const { return m_tile2; }
    virtual void setTile2(int island) { m_tile2 = island; }

    // The bridge joins a and b (either way round) and is still free to cross.
    bool checkConnectedTiles(int a, int b) const;

protected:
    Bridges_norBridge() = default;

private:
    int m_tile1 = 0;
    int m_tile2 = 0;
};
