// Button: a widget with a normal, a pressed and a disabled picture. It shows the pressed picture while a press
// that began on it has the finger inside, and the disabled picture while it is not bright (it still takes
// touches then). There is no built-in press zoom: the game scales its buttons itself. The content size is the
// normal picture's size (unless ignoreContentAdaptWithSize(false)); a missing picture leaves the size alone.
#pragma once

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace ferry::ui {

class Button : public Widget {
public:
    FERRY_CREATE_FUNC(Button)
    // A button made in code is named after its normal picture ("g16_left_1" for "chapter16/g16_left_1.png")
    // so that scripts can press it by name; setName() replaces that.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureResType type = TextureResType::LOCAL);  // "" leaves that role empty
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return m_normal.getName(); }
    const std::string& getPressedFile() const { return m_pressed.getName(); }
    const std::string& getDisabledFile() const { return m_disabled.getName(); }
    const std::string& getShownFile() const;  // the role drawn now (an empty role falls back to normal)

    void ignoreContentAdaptWithSize(bool ignore) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Button() = default;
    const Picture& shownPicture() const;
    Picture m_normal, m_pressed, m_disabled;
};

// The file name without its folders and extension ("a/b/g16_left_1.png" gives "g16_left_1").
std::string pictureBaseName(const std::string& file);

}  // namespace ferry::ui
