#include "puzzles/walks/Bridges_nor.h"

#include <new>

#include "engine/scene/SpriteFrameCache.h"
#include "puzzles/walks/WalkBoards.h"

namespace {

constexpr const char* kSquareFrame = "square.png";
constexpr const char* kIslandFrame = "Island.png";
// By BridgeWalk::Kind: down, rising to the right, falling to the right.
constexpr const char* kBridgeFrames[] = {"cau1.png", "cau2.png", "cau3.png"};

// Islands: a column every 134.4, a row every 112 going down; odd columns sit 56 higher than even ones.
constexpr float kIslandLeft = 179.2f, kIslandColumnStep = 134.4f, kIslandRowStep = 112;
constexpr float kEvenColumnTop = 656, kOddColumnTop = 712;
constexpr int kRaisedIsland = 47;          // the bottom right island stands a little higher than the rule
constexpr ferry::Vec2 kRaisedIslandAt{1120, 156};
constexpr float kVerticalBridgeDrop = 2.4f;   // vertical bridges sit this far below the islands' midpoint

// A missing frame (no sheet loaded, or a sheet without it) gives an empty sprite, logged by the cache, so the
// level still opens.
bool initFromFrame(ferry::Sprite* sprite, const char* frameName) {
    ferry::SpriteFrame* frame = ferry::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame ? sprite->initWithSpriteFrame(frame) : sprite->init();
}

}  // namespace

ferry::Vec2 Bridges_norTile::squarePosition(int square) {
    const GridPlace at = SquareWalk::placeOf(square);
    return kSquareOrigin + ferry::Vec2(kSquarePitch * float(at.col), kSquarePitch * float(at.row));
}

ferry::Vec2 Bridges_norTile::islandPosition(int island) {
    if (island == kRaisedIsland) return kRaisedIslandAt;
    const GridPlace at = BridgeWalk::placeOf(island);
    const float top = at.col % 2 == 0 ? kEvenColumnTop : kOddColumnTop;
    return {kIslandLeft + kIslandColumnStep * float(at.col), top - kIslandRowStep * float(at.row)};
}

Bridges_norTile* Bridges_norTile::initTile(int level, int index) {
    GridPlace at;
    if (level == kSquareLevel && SquareWalk::exists(index)) at = SquareWalk::placeOf(index);
    else if (level == kIslandLevel && BridgeWalk::exists(index)) at = BridgeWalk::placeOf(index);
    else return nullptr;

    auto* tile = new (std::nothrow) Bridges_norTile();
    if (!tile || !initFromFrame(tile, level == kSquareLevel ? kSquareFrame : kIslandFrame)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    tile->m_index = index;
    tile->m_row = at.row;
    tile->m_col = at.col;
    if (level == kSquareLevel) {
        tile->setPosition(squarePosition(index));
    } else {
        tile->setPosition(islandPosition(index));
        tile->setActiveBridges(BridgeWalk::bridgeCountOf(index));
    }
    return tile;
}

Bridges_norBridge* Bridges_norBridge::initBridge(int level, int index) {
    if (level != Bridges_norTile::kIslandLevel || index < 0 || index >= BridgeWalk::kBridges) return nullptr;
    const BridgeWalk::Bridge& b = BridgeWalk::bridges()[size_t(index)];
    auto* bridge = new (std::nothrow) Bridges_norBridge();
    if (!bridge || !initFromFrame(bridge, kBridgeFrames[int(b.kind)])) {
        delete bridge;
        return nullptr;
    }
    bridge->autorelease();
    bridge->setTile1(b.from);
    bridge->setTile2(b.to);
    ferry::Vec2 mid = (Bridges_norTile::islandPosition(b.from) + Bridges_norTile::islandPosition(b.to)) * 0.5f;
    if (b.kind == BridgeWalk::Kind::Down) mid.y -= kVerticalBridgeDrop;
    bridge->setPosition(mid);
    return bridge;
}

bool Bridges_norBridge::checkConnectedTiles(int a, int b) const {
    bool joins = (m_tile1 == a && m_tile2 == b) || (m_tile1 == b && m_tile2 == a);
    return joins && getOpacity() == Bridges_norTile::kFreeOpacity;
}
