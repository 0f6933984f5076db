// Texture2D: a decoded picture known to the backend, with its pixel size. Shared through TextureCache.
#pragma once

#include <string>

#include "engine/backend/Backend.h"
#include "engine/base/Ref.h"

namespace ferry {

class Texture2D : public Ref {
public:
    // Takes the pixels to the backend; null when the image is invalid.
    static Texture2D* createWithImage(const Image& image, const std::string& key);
    // Takes over a texture the backend already holds.
    static Texture2D* createWithTexture(TextureId id, int width, int height, const std::string& key);
    ~Texture2D() override;
    TextureId getId() const { return m_id; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    const std::string& getKey() const { return m_key; }

private:
    Texture2D() = default;
    TextureId m_id = 0;
    int m_width = 0, m_height = 0;
    std::string m_key;
};

// Pictures by file name, decoded once. A missing or unreadable picture is logged once and gives null.
class TextureCache {
public:
    static TextureCache* getInstance();
    Texture2D* addImage(const std::string& fileName);
    Texture2D* getTextureForKey(const std::string& fileName) const;
    Size getImageSize(const std::string& fileName);     // without creating a node; (0, 0) if missing
    void removeUnusedTextures();                        // those only the cache still holds
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }
private:
    std::vector<std::pair<std::string, Texture2D*>> m_textures;
};

}  // namespace ferry
