/*
 * Turns .tmx text, read from disk or passed in, into a node with its tile layers as children. Both
 * ways in meet in build(), which parses before it allocates, so a document that cannot be read
 * leaves no node behind. initWithInfo() then completes the tile sets with their textures and moves
 * them into one shared vector, which the layers are given and getPropertiesForGID() searches.
 */
#include "engine/scene/TMXTiledMap.h"

#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ResourcePath.h"
#include "engine/scene/Texture2D.h"

namespace ferry {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    if (path.empty()) {
        log("tile map \"%s\" not found", tmxFile.c_str());
        return nullptr;
    }
    std::string text;
    int err = 0;
    if (!FileUtils::readWholeFile(path, text, &err, kMaxFileBytes)) {
        log("tile map \"%s\" unreadable: %s", tmxFile.c_str(), std::strerror(err));
        return nullptr;
    }
    return build(text, resourceDirOf(tmxFile), tmxFile);
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxText, const std::string& resourceDir) {
    return build(tmxText, resourceDir, "(in memory)");
}

TMXTiledMap* TMXTiledMap::build(const std::string& text, const std::string& resourceDir, const std::string& label) {
    TMXMapInfo info;
    std::string why;
    if (!TMXMapInfo::parse(text, resourceDir, info, &why)) {
        log("tile map \"%s\" unreadable: %s", label.c_str(), why.c_str());
        return nullptr;
    }
    TMXTiledMap* map = new (std::nothrow) TMXTiledMap();
    if (map && map->init() && map->initWithInfo(info, label)) {
        map->autorelease();
        return map;
    }
    // Also reached with a null map, for which delete does nothing. The node has not been
    // autoreleased here, so deleting it directly is right.
    delete map;
    return nullptr;
}

bool TMXTiledMap::initWithInfo(TMXMapInfo& info, const std::string& label) {
    m_label = label;
    m_width = info.width;
    m_height = info.height;
    m_tileSize = info.tileSize;
    // A map of 20 x 15 tiles, each 32 x 32, gets a content size of 640 x 480.
    setContentSize(Size(m_tileSize.width * float(m_width), m_tileSize.height * float(m_height)));
    setCascadeOpacityEnabled(true);

    for (TMXTileSet& set : info.tileSets) {
        // A missing picture is logged by the cache; its tiles keep their GIDs and are simply not drawn.
        Texture2D* texture = TextureCache::getInstance()->addImage(set.imageSource);
        if (!texture) continue;
        set.texture = RefPtr<Texture2D>(texture);
        set.imageSize = texture->getContentSize();
        // A count given by the map stands; a zero is replaced by what the picture holds, which is
        // known only after the texture has loaded.
        if (set.tileCount == 0) set.tileCount = set.tilesInImage();
    }
    // Must come after the loop above and before the layers are made, since they are handed this
    // vector. info.tileSets is moved from here and must not be read again.
    m_tileSets = std::make_shared<std::vector<TMXTileSet>>(std::move(info.tileSets));

    int z = 0;
    for (const TMXLayerInfo& layerInfo : info.layers) {
        TMXLayer* layer = TMXLayer::create(layerInfo, m_width, m_height, m_tileSize, m_tileSets);
        if (!layer) continue;
        // z advances for layers that were created, so a failed one leaves no gap: of three layers
        // with the second failing, the others get 0 and 1.
        addChild(layer, z++);
    }

    if (!info.problems.empty()) {
        std::string all;
        for (const std::string& p : info.problems) all += (all.empty() ? "" : "; ") + p;
        log("tile map \"%s\": %s", label.c_str(), all.c_str());
    }
    return true;
}

std::vector<TMXLayer*> TMXTiledMap::getLayers() const {
    // Looked up among the children each time, so a layer that game code removed is never handed out.
    std::vector<TMXLayer*> layers;
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child)) layers.push_back(layer);
    return layers;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (TMXLayer* layer : getLayers())
        if (layer->getLayerName() == layerName) return layer;
    logOnce("tmx-layer:" + m_label + ":" + layerName, "tile map \"%s\" has no layer \"%s\"", m_label.c_str(),
            layerName.c_str());
    return nullptr;
}

TileProperties TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
    gid &= kTileGidMask;
    int i = TMXTileSet::indexForGid(*m_tileSets, gid);
    if (gid == 0 || i < 0) return {};
    const TMXTileSet& set = (*m_tileSets)[size_t(i)];
    // The index alone does not prove that the set has the tile, so the set is asked as well.
    if (!set.containsGid(gid)) return {};
    // Properties are keyed by the id within the set: GID 105 in a set whose firstGid is 101 looks
    // up 4.
    auto it = set.properties.find(gid - set.firstGid);
    return it == set.properties.end() ? TileProperties() : it->second;
}

}  // namespace ferry
