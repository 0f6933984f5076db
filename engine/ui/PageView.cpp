/*
 * Lays pages side by side in the inner container and moves it so that one page fills the view.
 * m_currentPage is the target page, and page i is shown at offset -i * width. Jumps set the offset
 * directly, while a release rounds it to the nearest page and starts a tagged MoveTo. Changes to
 * the pages or the view's size go through relayout(), which clamps the index and realigns the
 * view.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"

namespace ferry::ui {

std::vector<Widget*> PageView::getPages() const {
    std::vector<Widget*> pages;
    m_inner->sortChildren();
    for (Node* n : m_inner->getChildren())
        if (auto* w = dynamic_cast<Widget*>(n)) pages.push_back(w);
    return pages;
}

Widget* PageView::getPage(int index) const {
    auto pages = getPages();
    return index >= 0 && size_t(index) < pages.size() ? pages[size_t(index)] : nullptr;
}

int PageView::getPageCount() const { return int(getPages().size()); }

void PageView::addPage(Widget* page) {
    if (!page) return;
    if (page->getParent()) {
        log("PageView::addPage: the page already has a parent; ignored");
        return;
    }
    m_inner->addChild(page);
    if (m_currentPage < 0) m_currentPage = 0;
    relayout();
}

// The index is kept and clamped, not tied to a page: at index 2 of 3 pages, a removal leaves index
// 1.
void PageView::removePageAtIndex(int index) {
    Widget* page = getPage(index);
    if (!page) return;
    m_inner->removeChild(page);
    relayout();
}

void PageView::removeAllPages() {
    m_inner->removeAllChildren();
    relayout();
}

int PageView::clampPage(int index) const {
    int count = getPageCount();
    return count == 0 ? -1 : std::clamp(index, 0, count - 1);
}

// The offset that shows the last page: three pages of width 480 give -960. With one page or none
// the range is a single point.
float PageView::minOffset() const { return -std::max(0, getPageCount() - 1) * m_contentSize.width; }

void PageView::relayout() {
    auto pages = getPages();
    float w = m_contentSize.width, h = m_contentSize.height;
    for (size_t i = 0; i < pages.size(); ++i) {
        Widget* page = pages[i];
        page->setContentSize(m_contentSize);
        const Vec2& a = page->getAnchorPoint();
        // The anchor is added because a position refers to the anchor point: page 2 with width 480
        // and anchor x 0.5 goes to 960 + 240 = 1200.
        page->setPosition(float(i) * w + a.x * w, a.y * h);
    }
    m_inner->setContentSize(Size(w * float(std::max<size_t>(pages.size(), 1)), h));
    m_currentPage = clampPage(std::max(m_currentPage, 0));
    // A running snap still aims at a position worked out from the old width or page count, so it
    // has to stop before the offset is set.
    m_inner->stopActionByTag(kScrollActionTag);
    setOffset(m_currentPage < 0 ? 0 : -float(m_currentPage) * w);
}

void PageView::setCurrentPageIndex(int index) {
    m_currentPage = clampPage(index);
    m_inner->stopActionByTag(kScrollActionTag);
    setOffset(m_currentPage < 0 ? 0 : -float(m_currentPage) * m_contentSize.width);
}

void PageView::scrollToPage(int index, float seconds) {
    m_currentPage = clampPage(index);
    if (m_currentPage < 0) return;
    // Two MoveTo actions at once would both set the container's position, so the old one goes
    // first.
    m_inner->stopActionByTag(kScrollActionTag);
    Vec2 target(-float(m_currentPage) * m_contentSize.width, m_inner->getPositionY());
    if (seconds <= 0 || m_inner->getPosition() == target) {
        m_inner->setPosition(target);
        return;
    }
    Action* move = MoveTo::create(seconds, target);
    move->setTag(kScrollActionTag);
    m_inner->runAction(move);
}

void PageView::onRelease(bool /*dragged*/) {
    // Also after a plain tap: a press may have stopped a snap half-way.
    float w = m_contentSize.width;
    // A view without width has no pages to tell apart, and the division below needs a nonzero
    // width.
    if (w <= 0) return;
    // At width 480, offset -700 gives 1.46 and page 1, while -730 gives 1.52 and page 2.
    int nearest = int(std::lround(-getOffset() / w));
    scrollToPage(nearest, m_snapSeconds);
}

}  // namespace ferry::ui
