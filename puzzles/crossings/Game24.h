// Game24: the food chain with a cheese as a decoy (level index 18). Two sheep, two wolves and a snake stand on
// the right bank, a second snake on the island and a cheese on the left bank; six of the seven must reach the
// left bank. As in Game23 the cheese spares the stop it is eaten at, once.
#pragma once

#include <string>

#include "puzzles/crossings/Game17.h"

class Game24 : public Game17 {
public:
    GAMESCR_CREATE_FUNC(Game24)

    static constexpr const char* kHelpPicture = "gameLayer/help_24.png";
    static constexpr int kMissingAllowed = 1;
    static constexpr float kPauseViewDelay = 2.5f;      // into the pause, the view comes back to the ferry
    static constexpr float kPauseViewSeconds = 0.25f;

    bool init() override;
    std::string getIDAnswer() override { return "Dapan24"; }
    void initActionGuideGame() override;

protected:
    Game24() = default;
    void onGuidePause() override;
};
