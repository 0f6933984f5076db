// ImageView: a widget showing one picture, replaceable at any time. Game classes derive from it to make cards
// and list rows that carry their own members and children (override init(), keep the protected constructor).
// It takes no touches unless enabled. The content size follows the picture unless
// ignoreContentAdaptWithSize(false), in which case the picture is stretched to the set size.
#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace ferry::ui {

class ImageView : public Widget {
public:
    FERRY_CREATE_FUNC(ImageView)
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);  // "" clears
    const std::string& getTextureFile() const { return m_picture.getName(); }
    Size getPictureSize() const { return m_picture.getSize(); }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ImageView() = default;
    Picture m_picture;
};

}  // namespace ferry::ui
