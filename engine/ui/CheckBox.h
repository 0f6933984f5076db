// CheckBox: a two-state widget. Its pictures: the background, the background shown while it is pressed
// ("background selected"), the cross drawn over the background while it is selected, and the disabled
// variants of background and cross shown while it is not bright. Any of them may be left empty.
//
// A user tap (a release inside) first sends the ordinary ENDED touch event, then toggles the state, then sends
// SELECTED or UNSELECTED. setSelected() from code sends nothing: the game sets check boxes at start-up and must
// not hear its own click sounds or card handling. The content size is the background's size.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace ferry::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    FERRY_CREATE_FUNC(CheckBox)
    // Named after the background picture, as a button made in code is.
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled = "",
                            const std::string& crossDisabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled = "", const std::string& crossDisabled = "",
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundFile() const { return m_background.getName(); }
    const std::string& getBackGroundSelectedFile() const { return m_backgroundSelected.getName(); }
    const std::string& getFrontCrossFile() const { return m_cross.getName(); }

    void setSelected(bool selected) { m_selected = selected; }   // silent
    bool isSelected() const { return m_selected; }
    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }  // replaces

    void ignoreContentAdaptWithSize(bool ignore) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    CheckBox() = default;
    void releaseUpEvent() override;
    Picture m_background, m_backgroundSelected, m_cross, m_backgroundDisabled, m_crossDisabled;
    bool m_selected = false;
    EventCallback m_eventCallback;
};

}  // namespace ferry::ui
