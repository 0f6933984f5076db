// SelectChapter: the level grid of the main menu. Levels come six to a page, one page for every started group of
// six unlocked levels; a level above the highest unlocked one ("gamelevel") is shown dimmed and opens nothing.
// The grid opens on the page of the level last played, or else on the page of the highest unlocked level.
//
// Every tile is a button tagged with its level index and named "chapter_<index>", so scripts press it by name;
// a dimmed tile still takes touches (it only refuses to open), so pressing a locked tile by name reaches it.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace ferry {
class Sprite;
}
namespace ferry::ui {
class Button;
class PageView;
}  // namespace ferry::ui

class SelectChapter : public ferry::Layer {
public:
    static constexpr int kLevelsPerPage = 6;
    static constexpr int kHighestLevel = 42;            // the last row of the level table
    static constexpr const char* kPageViewName = "PageView_chapters";

    FERRY_CREATE_FUNC(SelectChapter)
    bool init() override;

    // Listener of every tile: grows it while pressed and opens its level on release when it is unlocked.
    void touchEventSelectGame(ferry::Ref* sender, ferry::ui::Widget::TouchEventType type);

    static std::string tileName(int level);              // "chapter_7"
    static int pageOfLevel(int level) { return (level - 1) / kLevelsPerPage; }
    ferry::ui::PageView* getPageView() const { return m_pageView; }
    void turnPage(int step);                             // -1 the previous page, 1 the next; nothing past the ends
    ferry::ui::Button* getPreviousArrow() const { return m_previous; }   // named "page_left1" for `press`
    ferry::ui::Button* getNextArrow() const { return m_next; }           // "page_right1"
    const std::vector<ferry::Sprite*>& getPageDots() const { return m_dots; }

private:
    ferry::ui::Button* createTile(int level, bool unlocked);
    void addPageControls();
    void showPageControls(int page = -1);                // the dots and arrows of `page` (-1: the current one)
    ferry::ui::PageView* m_pageView = nullptr;
    std::vector<ferry::Sprite*> m_dots;                  // children; one per page when there are two or more
    ferry::ui::Button* m_previous = nullptr;
    ferry::ui::Button* m_next = nullptr;
    int m_shownPage = -1;
};
