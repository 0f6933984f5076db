// ListView: a vertical list of custom item widgets, first item at the top, scrolled by dragging and clamped
// at both ends (a list shorter than the view stays at the top). Items keep their own size and scale; the
// gravity places them across the view. Items are laid out again when they are added or removed through the
// list, when the view's size, the margin or the gravity change, and on refreshView() (call it after changing an
// item's size or removing an item some other way).
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace ferry::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL };

    FERRY_CREATE_FUNC(ListView)

    void pushBackCustomItem(Widget* item);
    void removeItem(int index);
    void removeAllItems();
    std::vector<Widget*> getItems() const;         // top to bottom
    Widget* getItem(int index) const;              // null when out of range
    void setItemsMargin(float margin);             // the gap between items; 0 unless set
    float getItemsMargin() const { return m_margin; }
    void setGravity(Gravity gravity);              // LEFT unless set
    Gravity getGravity() const { return m_gravity; }
    void refreshView() { relayout(); }

    void jumpToTop();
    void jumpToBottom();
    float getScrollDistance() const;               // how far the list is scrolled down from the top

protected:
    ListView() : ScrollView(Direction::VERTICAL) {}
    float minOffset() const override;
    float maxOffset() const override { return 0; }
    void relayout() override;

    float m_margin = 0;
    Gravity m_gravity = Gravity::LEFT;
};

}  // namespace ferry::ui
