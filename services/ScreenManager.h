// ScreenManager: every change into a level goes through here. It records which level is being opened and
// whether its help card starts hidden, builds the level's scene from the level table, and fades to it; a
// row without a scene leaves the current screen up and asks the host for its more-games page instead. Back to
// the main menu goes through here too.
//
// It sits below the levels, the menu and the host, so it cannot name them: start-up hands it the level table,
// the menu's scene factory and the more-games page (app/LevelTable.h, installNavigation).
#pragma once

#include <functional>
#include <span>
#include <string>

#include "services/LevelEntry.h"

class ScreenManager {
public:
    struct Navigation {
        std::span<const LevelEntry> rows;              // the level table
        std::function<ferry::Scene*()> menu;           // the main menu's scene
        std::function<void()> moreGames;               // the host's more-games page
    };

    // Which level is being opened, read by the puzzle scenes (GameScr::m_stt, GameScr::m_hiddenHelpWhenStart).
    static inline int s_stt = 0;                       // level index of the last switch
    static inline bool s_hiddenHelp = false;           // the next level starts with its help card hidden

    static ScreenManager* getInstance();

    void install(Navigation navigation);
    void switchScreen(int stt, bool hiddenHelp);          // stt: level index 0..42
    void switchToMenu();                                  // Back: the main menu, with the same fade
    std::string getPathIMGChapter(int stt) const;         // "" outside the table
    // Tests: rows to use instead of the level table; an empty span goes back to it.
    void setLevelTableForTests(std::span<const LevelEntry> rows);

private:
    ScreenManager() = default;
    Navigation m_navigation;
    std::span<const LevelEntry> m_rows;
};
