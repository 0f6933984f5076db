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

// The snakes to the island while the tiger eats a cheese on the right bank; they get off and the sheep from the
// island goes back with the other cheese as its guard, to the left bank; both sheep to the island, the snakes
// to the left bank, the cheese back to the right bank to guard the cabbage and then the tiger over; the empty
// ferry leaves the cheese on the left bank for a snake, and the two sheep cross, winning on arrival with six of
// eight. P is the pause while a cheese is eaten.
void Game19::initActionGuideGame() { recordAnswer("23LP236R5LL57R6723L235RR1LL1RR0LL05RP67L"); }
