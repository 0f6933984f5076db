// PageView: horizontal pages, one view-width apart, turned by dragging. Pages are added in order and take the
// view's size. On release the view snaps to the nearest page with a short animated scroll; the current page
// index changes when the snap starts. Code picks a page with setCurrentPageIndex or scrollToPage, which jump
// there at once (the level grid opens on the page of the current level); scrollToPage(i, seconds) animates.
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace ferry::ui {

class PageView : public ScrollView {
public:
    FERRY_CREATE_FUNC(PageView)

    void addPage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    std::vector<Widget*> getPages() const;               // in page order
    Widget* getPage(int index) const;                    // null when out of range
    int getPageCount() const;

    int getCurrentPageIndex() const { return m_currentPage; }  // -1 while there are no pages
    void setCurrentPageIndex(int index);                 // jumps; clamped to the pages there are
    void scrollToPage(int index) { setCurrentPageIndex(index); }
    void scrollToPage(int index, float seconds);         // animated
    void setSnapDuration(float seconds) { m_snapSeconds = seconds; }  // 0.25 s unless set
    float getSnapDuration() const { return m_snapSeconds; }

protected:
    PageView() : ScrollView(Direction::HORIZONTAL) {}
    float minOffset() const override;
    float maxOffset() const override { return 0; }
    void relayout() override;
    void onRelease(bool dragged) override;
    int clampPage(int index) const;

    int m_currentPage = -1;
    float m_snapSeconds = 0.25f;
};

}  // namespace ferry::ui
