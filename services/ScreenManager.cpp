#include "services/ScreenManager.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"

namespace {

constexpr float kFadeSeconds = 0.75f;
const ferry::Color3B kFadeColour(0, 255, 255);

void fadeTo(ferry::Scene* scene) {
    ferry::Director::getInstance()->replaceScene(ferry::TransitionFade::create(kFadeSeconds, scene, kFadeColour));
}

}  // namespace

ScreenManager* ScreenManager::getInstance() {
    static ScreenManager* instance = new ScreenManager();
    return instance;
}

void ScreenManager::install(Navigation navigation) {
    m_navigation = std::move(navigation);
    m_rows = m_navigation.rows;
}

void ScreenManager::setLevelTableForTests(std::span<const LevelEntry> rows) {
    m_rows = rows.empty() ? m_navigation.rows : rows;
}

void ScreenManager::switchScreen(int stt, bool hiddenHelp) {
    // The game's callers stay inside the table; a script or a command line may not.
    if (stt < 0 || size_t(stt) >= m_rows.size()) {
        ferry::log("switchScreen: no level %d (levels are 0 to %d)", stt, int(m_rows.size()) - 1);
        return;
    }
    // The puzzle's init reads this flag, so it is set before the factory runs.
    s_hiddenHelp = hiddenHelp;
    const LevelEntry& row = m_rows[size_t(stt)];
    ferry::Scene* scene = row.factory ? row.factory() : nullptr;
    if (!scene) {
        if (m_navigation.moreGames) m_navigation.moreGames();
        return;
    }
    // Only now: while it was being built the puzzle still saw the previous level here.
    s_stt = stt;
    fadeTo(scene);
}

void ScreenManager::switchToMenu() {
    ferry::Scene* menu = m_navigation.menu ? m_navigation.menu() : nullptr;
    if (!menu) {
        ferry::log("switchToMenu: no main menu installed");
        return;
    }
    fadeTo(menu);
}

std::string ScreenManager::getPathIMGChapter(int stt) const {
    if (stt < 0 || size_t(stt) >= m_rows.size()) return "";
    return m_rows[size_t(stt)].chapterPicture;
}
