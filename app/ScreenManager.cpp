#include "app/ScreenManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "framework/GameScr.h"
#include "host/ZoEngine.h"

ScreenManager* ScreenManager::getInstance() {
    static ScreenManager* instance = new ScreenManager();
    return instance;
}

ScreenManager::ScreenManager() : m_rows(kListGameBrinmoor) {}

void ScreenManager::setLevelTableForTests(std::span<const LevelEntry> rows) {
    m_rows = rows.empty() ? std::span<const LevelEntry>(kListGameBrinmoor) : rows;
}

void ScreenManager::switchScreen(int stt, bool hiddenHelp) {
    // The game's callers stay inside the table; a script or a command line may not.
    if (stt < 0 || size_t(stt) >= m_rows.size()) {
        ferry::log("switchScreen: no level %d (levels are 0 to %zu)", stt, m_rows.size() - 1);
        return;
    }
    // The puzzle's init reads this flag, so it is set before the factory runs.
    GameScr::m_hiddenHelpWhenStart = hiddenHelp;
    const LevelEntry& row = m_rows[size_t(stt)];
    ferry::Scene* scene = row.factory ? row.factory() : nullptr;
    if (!scene) {
        ZoEngine::moreGame();
        return;
    }
    // Only now: while it was being built the puzzle still saw the previous level here.
    GameScr::m_stt = stt;
    ferry::Director::getInstance()->replaceScene(ferry::TransitionFade::create(0.75f, scene, ferry::Color3B(0, 255, 255)));
}

std::string ScreenManager::getPathIMGChapter(int stt) const {
    if (stt < 0 || size_t(stt) >= m_rows.size()) return "";
    return m_rows[size_t(stt)].chapterPicture;
}
