// MenuItemImage: a menu entry shown as a picture: normal, selected while the finger is on it, and disabled.
// Its callback runs when a press on it is released still on it. It hears touches only through its Menu. The
// content size is the normal picture's; like a button made in code it is named after its normal picture.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Picture.h"

namespace ferry::ui {

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    const std::string& getNormalFile() const { return m_normal.getName(); }
    void setEnabled(bool enabled) { m_enabled = enabled; }   // a disabled item ignores touches
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    // Called by the menu as the finger comes, goes and lifts.
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    virtual void activate();                                 // runs the callback
    bool containsWorldPoint(const Vec2& worldPoint) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    MenuItemImage();
    Picture m_normal, m_selectedPicture, m_disabled;
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

}  // namespace ferry::ui
