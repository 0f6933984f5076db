#include "puzzles/crossings/Game19.h"

namespace {

// The cast, by list index (type, start stop): the tiger, the cabbage, two snakes and two cheeses on the right
// bank, a sheep on the island and a sheep on the left bank.
constexpr Game17::StartPlace kCast[] = {
    {Item17::kTiger, Ferry::kRight},  {Item17::kCabbage, Ferry::kRight}, {Item17::kSnake, Ferry::kRight},
    {Item17::kSnake, Ferry::kRight},  {Item17::kCheese, Ferry::kRight},  {Item17::kCheese, Ferry::kRight},
    {Item17::kSheep, Ferry::kIsland}, {Item17::kSheep, Ferry::kLeft},
};

}  // namespace

bool Game19::init() { return ThreeStopScr::init() && initMap() && initVariant(kHelpPicture, kCast, kMissingAllowed); }

// The snakes to the island while the tiger eats a cheese on the right bank; they stay there, and the island's
// sheep rides to the right bank and on with the other cheese to the left bank; both sheep go to the island and
// the snakes to the left bank; the cheese rides back and forth as the guard of the cabbage, then of the tiger;
// the empty ferry leaves it on the left bank for a snake, and the two sheep cross last, winning on arrival with
// six of eight. P is the pause while a cheese is eaten.
void Game19::initActionGuideGame() { recordAnswer("23LP236R5LL57R6723L235RR1LL1RR0LL05RP67L"); }
