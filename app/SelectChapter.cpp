#include "app/SelectChapter.h"

#include <algorithm>

#include "services/Common.h"
#include "services/ScreenManager.h"
#include "services/Sound.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/input/EventDispatcher.h"
#include "engine/director/Director.h"
#include "engine/backend/Backend.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "framework/GameScr.h"

namespace {

constexpr float kColumnX[3] = {290, 640, 990};
constexpr float kTopRowY = 520;
constexpr float kBottomRowY = 200;
// A tile keeps this touch area even when its picture is missing, so a broken asset never hides a level.
const ferry::Size kTileSize(307, 250);
constexpr float kPressedScale = 1.1f;

constexpr const char* kDotPicture = "selectChapter/page_dot_off.png";
constexpr const char* kDotOnPicture = "selectChapter/page_dot_on.png";
constexpr const char* kPreviousPicture = "selectChapter/page_left1.png";
constexpr const char* kPreviousPressedPicture = "selectChapter/page_left2.png";
constexpr const char* kNextPicture = "selectChapter/page_right1.png";
constexpr const char* kNextPressedPicture = "selectChapter/page_right2.png";
constexpr float kDotsY = 36;          // under the bottom row of tiles
constexpr float kDotGap = 34;
const ferry::Vec2 kPreviousAt(66, 360);   // in the margins beside the tiles, between their rows
const ferry::Vec2 kNextAt(1214, 360);
constexpr float kTurnSeconds = 0.3f;

// "gamelevel" is read from a file a player can edit: keep it inside the table, so a damaged value neither
// locks level 1 nor builds pages for levels that do not exist.
int unlockedLevel() {
    int stored = ferry::UserDefault::getInstance()->getIntegerForKey("gamelevel", 1);
    int level = std::clamp(stored, 1, SelectChapter::kHighestLevel);
    if (level != stored) ferry::logOnce("gamelevel-range", "SelectChapter: stored gamelevel %d read as %d", stored, level);
    return level;
}

}  // namespace

std::string SelectChapter::tileName(int level) { return "chapter_" + std::to_string(level); }

bool SelectChapter::init() {
    if (!Layer::init()) return false;
    ferry::Sprite* title = ferry::Sprite::create("selectChapter/select_game.png");
    title->setPosition(640, 723);
    addChild(title);

    int unlocked = unlockedLevel();
    m_pageView = ferry::ui::PageView::create();
    if (!m_pageView) return false;
    m_pageView->setName(kPageViewName);
    m_pageView->setContentSize(ferry::Size(1280, 800));
    m_pageView->setPosition(0, 0);
    addChild(m_pageView);

    for (int page = 0; page <= pageOfLevel(unlocked); ++page) {
        ferry::ui::Layout* layout = ferry::ui::Layout::create();
        if (!layout) return false;
        layout->setContentSize(ferry::Size(1280, 800));
        for (int slot = 1; slot <= kLevelsPerPage; ++slot) {
            int level = kLevelsPerPage * page + slot;
            ferry::ui::Button* tile = createTile(level, level <= unlocked);
            if (!tile) return false;
            tile->setPosition(kColumnX[(slot - 1) % 3], slot <= 3 ? kTopRowY : kBottomRowY);
            layout->addChild(tile);
        }
        m_pageView->addPage(layout);
    }

    int shown = GameScr::m_stt > 0 ? GameScr::m_stt : unlocked;
    m_pageView->setCurrentPageIndex(pageOfLevel(shown));
    addPageControls();
    return true;
}

void SelectChapter::addPageControls() {
    // The pages are not hidden behind a drag: a dot for each (the shown one marked) and, beside the tiles, an
    // arrow to each neighbouring page.
    int pages = m_pageView->getPageCount();
    for (int page = 0; page < pages && pages > 1; ++page) {
        ferry::Sprite* dot = ferry::Sprite::create(kDotPicture);
        if (!dot) continue;
        dot->setPosition(640 + kDotGap * (float(page) - float(pages - 1) / 2), kDotsY);
        addChild(dot, 1);
        m_dots.push_back(dot);
    }
    auto arrow = [this](const char* normal, const char* pressed, const ferry::Vec2& at, int step) {
        ferry::ui::Button* button = ferry::ui::Button::create(normal, pressed);
        button->setPosition(at);
        button->addTouchEventListener([this, step](ferry::Ref*, ferry::ui::Widget::TouchEventType type) {
            if (type != ferry::ui::Widget::TouchEventType::ENDED) return;
            Sound::getInstance()->startSound(Sound::kClick);
            turnPage(step);
        });
        addChild(button, 1);
        return button;
    };
    m_previous = arrow(kPreviousPicture, kPreviousPressedPicture, kPreviousAt, -1);
    m_next = arrow(kNextPicture, kNextPressedPicture, kNextAt, 1);
    // On the desktop the mouse wheel turns the pages too: down to the next, up to the previous.
    auto* wheel = ferry::EventListenerKeyboard::create();
    wheel->onKeyPressed = [this](int keyCode, ferry::Event*) {
        if (keyCode == ferry::keys::kWheelDown) turnPage(1);
        else if (keyCode == ferry::keys::kWheelUp) turnPage(-1);
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);
    m_shownPage = -1;
    showPageControls();
    // A drag turns the page too: the controls follow whichever page the view has come to.
    schedule([this](float) {
        if (m_pageView->getCurrentPageIndex() != m_shownPage) showPageControls();
    }, 0, "pageControls");
}

void SelectChapter::turnPage(int step) {
    int to = m_pageView->getCurrentPageIndex() + step;
    if (to < 0 || to >= m_pageView->getPageCount()) return;
    m_pageView->scrollToPage(to, kTurnSeconds);
    showPageControls(to);
}

void SelectChapter::showPageControls(int page) {
    m_shownPage = page >= 0 ? page : m_pageView->getCurrentPageIndex();
    for (size_t i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setTexture(int(i) == m_shownPage ? kDotOnPicture : kDotPicture);
    m_previous->setVisible(m_shownPage > 0);
    m_next->setVisible(m_shownPage + 1 < m_pageView->getPageCount());
}

ferry::ui::Button* SelectChapter::createTile(int level, bool unlocked) {
    ferry::ui::Button* tile = ferry::ui::Button::create();
    if (!tile) return nullptr;
    std::string picture = ScreenManager::getInstance()->getPathIMGChapter(level);
    tile->setContentSize(kTileSize);
    tile->loadTextures(picture, picture, "selectChapter/framex.png");
    tile->setName(tileName(level));
    tile->setTag(level);
    tile->addTouchEventListener(
        [this](ferry::Ref* sender, ferry::ui::Widget::TouchEventType type) { touchEventSelectGame(sender, type); });

    const ferry::Size& size = tile->getContentSize();
    ferry::ui::ImageView* frame = ferry::ui::ImageView::create("selectChapter/frame.png");
    frame->setPosition(size.width / 2, size.height / 2);
    tile->addChild(frame);

    if (ferry::Label* label = ferry::Label::createWithTTF(
            Common::getInstance()->getStringforKey("LevelCaption") + " " + std::to_string(level), "fonts/architep.ttf", 30)) {
        label->setPosition(153.5f, 222);
        label->enableOutline(ferry::Color4B(255, 255, 255, 150), 1);
        tile->addChild(label);
    }
    // Dimmed shows the locked picture; the tile still hears touches and decides itself that it opens nothing.
    if (!unlocked) tile->setBright(false);
    return tile;
}

void SelectChapter::touchEventSelectGame(ferry::Ref* sender, ferry::ui::Widget::TouchEventType type) {
    auto* tile = dynamic_cast<ferry::ui::Button*>(sender);
    if (!tile) return;
    using Type = ferry::ui::Widget::TouchEventType;
    switch (type) {
        case Type::BEGAN: tile->setScale(kPressedScale); break;
        case Type::MOVED:
        case Type::CANCELED: tile->setScale(1); break;
        case Type::ENDED:
            tile->setScale(1);
            if (!tile->isBright()) return;
            Sound::getInstance()->startSound(Sound::kClick);
            ScreenManager::getInstance()->switchScreen(tile->getTag(), false);
            break;
    }
}
