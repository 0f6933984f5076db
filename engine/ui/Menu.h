// Menu: holds MenuItemImage entries and does their touch handling. It lies at (0, 0) with anchor (0, 0) and
// the design size, so item positions are in screen units from the bottom left unless the menu is moved. It
// claims a touch that begins on a visible, enabled item (the top-most one) and swallows it; the item under the
// finger is selected, and the item still under it at release is activated.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/ui/MenuItemImage.h"

namespace ferry::ui {

class Menu : public Node {
public:
    FERRY_CREATE_FUNC(Menu)
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items);  // null entries are skipped
    // Menu::create(a, b) or Menu::create(a, b, nullptr).
    template <class... Items>
    static Menu* create(Items... items) {
        std::vector<MenuItemImage*> list;
        (collect(list, items), ...);
        return createWithArray(list);
    }
    bool init() override;

    void setEnabled(bool enabled) { m_enabled = enabled; }  // a disabled menu claims nothing
    bool isEnabled() const { return m_enabled; }
    void onExit() override;

protected:
    Menu() = default;
    MenuItemImage* itemAt(const Vec2& worldPoint);
    static void collect(std::vector<MenuItemImage*>& list, MenuItemImage* item) { list.push_back(item); }
    static void collect(std::vector<MenuItemImage*>&, std::nullptr_t) {}

    bool m_enabled = true;
    RefPtr<MenuItemImage> m_selectedItem;
    int m_touchId = 0;
};

}  // namespace ferry::ui
