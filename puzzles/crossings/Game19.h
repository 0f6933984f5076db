// Game19: the food chain with two cheeses as decoys on Game18's two-row world (level index 19). A tiger, a
// cabbage, two snakes and two cheeses start on the right bank, a sheep on the island and one on the left bank;
// six of the eight must reach the left bank.
#pragma once

#include <string>

#include "puzzles/crossings/Game18.h"

class Game19 : public Game18 {
public:
    GAMESCR_CREATE_FUNC(Game19)

    static constexpr int kMissingAllowed = 2;

    bool init() override;
    std::string getIDAnswer() override { return "Dapan19"; }
    void initActionGuideGame() override;

protected:
    Game19() = default;
};
