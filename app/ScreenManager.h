// ScreenManager: every change into a level goes through here. It records which level is being opened and
// whether its help card starts hidden, builds the level's scene from the level table, and fades to it; a
// row without a scene leaves the current screen up and asks the host for its more-games page instead.
#pragma once

#include <span>
#include <string>

#include "app/LevelTable.h"

class ScreenManager {
public:
    static ScreenManager* getInstance();

    void switchScreen(int stt, bool hiddenHelp);          // stt: level index 0..42
    std::string getPathIMGChapter(int stt) const;         // "" outside the table
    // Tests: rows to use instead of the level table; an empty span goes back to it.
    void setLevelTableForTests(std::span<const LevelEntry> rows);

private:
    ScreenManager();
    std::span<const LevelEntry> m_rows;
};
