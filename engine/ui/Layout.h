// Layout: a panel, the container widget of layout files and of pages. Its origin is its bottom-left corner
// (anchor (0, 0)), its size is the size set in code or in the file, and it takes no touches unless enabled.
// It can paint a solid background colour with its own opacity and a background picture (centred at its natural
// size), and it can clip its children's drawing, and their touches, to its rectangle.
#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace ferry::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    FERRY_CREATE_FUNC(Layout)
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { m_backgroundType = type; }
    BackGroundColorType getBackGroundColorType() const { return m_backgroundType; }
    void setBackGroundColor(const Color3B& color) { m_backgroundColor = color; }
    const Color3B& getBackGroundColor() const { return m_backgroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { m_backgroundOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return m_backgroundOpacity; }
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);  // "" removes it
    const std::string& getBackGroundImageFile() const { return m_backgroundImage.getName(); }
    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity, bool parentCascades,
               float parentGlobalZ) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Layout() = default;
    bool clipsChildren() const override { return m_clipping; }

    BackGroundColorType m_backgroundType = BackGroundColorType::NONE;
    Color3B m_backgroundColor{255, 255, 255};
    uint8_t m_backgroundOpacity = 255;
    Picture m_backgroundImage;
    bool m_clipping = false;
};

}  // namespace ferry::ui
