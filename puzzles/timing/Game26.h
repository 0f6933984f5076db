// Game26: the hourglasses of seven and eleven (level index 24). Game25's puzzle with a glass of 7 minutes on the
// left column, one of 11 on the right and 24 minutes to measure; the glasses, their turning, the running of time,
// the minutes counter, the boat, the win and the loss are Game25's, played with this level's numbers.
#pragma once

#include "puzzles/timing/Game25.h"

class Game26 : public Game25 {
public:
    GAMESCR_CREATE_FUNC(Game26)

    static const HourglassLevel kLevel;

protected:
    Game26() : Game25(kLevel) {}
};
