/*
 * Wraps backend textures in reference-counted objects and shares them by file name. A new texture
 * is autoreleased; the cache adds a reference of its own, which keeps the entry alive until one of
 * the remove methods gives it back.
 */
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ferry {

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& key) {
    if (!image.valid() || !backend()) return nullptr;
    Texture2D* t = new (std::nothrow) Texture2D();
    if (!t) return nullptr;
    t->m_id = backend()->createTexture(image);
    t->m_width = image.width;
    t->m_height = image.height;
    t->m_key = key;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithTexture(TextureId id, int width, int height, const std::string& key) {
    if (!id || width <= 0 || height <= 0) return nullptr;
    Texture2D* t = new (std::nothrow) Texture2D();
    if (!t) {
        // The id was handed over by the caller, so with no object to own it, it is destroyed here.
        if (backend()) backend()->destroyTexture(id);
        return nullptr;
    }
    t->m_id = id;
    t->m_width = width;
    t->m_height = height;
    t->m_key = key;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    // The backend may already be gone when the last reference drops, hence the second test.
    if (m_id && backend()) backend()->destroyTexture(m_id);
}

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    for (auto& [k, t] : m_textures)
        if (k == fileName) return t;
    return nullptr;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    if (Texture2D* t = getTextureForKey(fileName)) return t;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    int width = 0, height = 0;
    // An unresolved name, an absent backend and a failed load all end as id 0 and share one
    // failure path.
    TextureId id = path.empty() || !backend() ? 0 : backend()->loadTextureFile(path, width, height);
    if (!id) {
        logOnce("picture:" + fileName, "missing or unreadable picture \"%s\"", fileName.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithTexture(id, width, height, fileName);
    if (!t) return nullptr;
    // This is the cache's own reference; removeUnusedTextures() relies on it when it compares the
    // count with 1.
    t->retain();
    m_textures.emplace_back(fileName, t);
    return t;
}

Size TextureCache::getImageSize(const std::string& fileName) {
    Texture2D* t = addImage(fileName);
    return t ? t->getContentSize() : Size();
}

void TextureCache::removeUnusedTextures() {
    auto it = std::remove_if(m_textures.begin(), m_textures.end(), [](auto& entry) {
        if (entry.second->getReferenceCount() == 1) {
            // This destroys the texture, as the cache held the last reference. The stale pointer
            // is then only overwritten or erased, not followed.
            entry.second->release();
            return true;
        }
        return false;
    });
    m_textures.erase(it, m_textures.end());
}

void TextureCache::removeAllTextures() {
    // Textures retained elsewhere live on, but the cache forgets them, so a later addImage() of
    // the same name loads a second copy.
    for (auto& [k, t] : m_textures) t->release();
    m_textures.clear();
}

}  // namespace ferry
