// Game23: the food chain with a cheese as a decoy (level index 17). A snake, two sheep, a wolf and a tiger stand
// on the right bank, the cabbage on the island and a cheese on the left bank; six of the seven must reach the
// left bank. Away from the ferry an animal eats a cheese before anything else, and that stop is spared at that
// arrival, so the cheese buys one crossing and is then the piece that never arrives.
#pragma once

#include <string>

#include "puzzles/crossings/Game17.h"

class Game23 : public Game17 {
public:
    GAMESCR_CREATE_FUNC(Game23)

    static constexpr const char* kHelpPicture = "gameLayer/help_23.png";
    static constexpr int kMissingAllowed = 1;

    bool init() override;
    std::string getIDAnswer() override { return "Dapan23"; }
    void initActionGuideGame() override;

protected:
    Game23() = default;
};
