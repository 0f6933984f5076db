#include "puzzles/crossings/Game23.h"

namespace {

// The cast, by list index: the snake, two sheep, the wolf and the tiger on the right bank, the cabbage on the
// island, the cheese on the left bank.
constexpr Game17::StartPlace kCast[] = {
    {Item17::kSnake, Ferry::kRight}, {Item17::kSheep, Ferry::kRight},   {Item17::kSheep, Ferry::kRight},
    {Item17::kWolf, Ferry::kRight},  {Item17::kTiger, Ferry::kRight},   {Item17::kCabbage, Ferry::kIsland},
    {Item17::kCheese, Ferry::kLeft},
};

}  // namespace

bool Game23::init() { return ThreeStopScr::init() && initUIGame() && initVariant(kHelpPicture, kCast, kMissingAllowed); }

// The snake and the tiger to the island, the tiger left there; the snake takes the cabbage to the left bank and
// comes back alone; it takes the wolf to the island, stays there, and the wolf and the tiger cross to the left
// bank; the cheese rides to the island and stays, and the snake goes back to the right bank; the sheep go to the
// island, the cheese comes for the snake and both ride to the left bank; the empty ferry leaves them there, the
// snake eats the cheese, and the two sheep cross last, winning on arrival with six of seven. P is the pause
// while the cheese is eaten.
void Game23::initActionGuideGame() { recordAnswer("04L45L5RR3L04L436R60R012L126R0LL60RP12L"); }
