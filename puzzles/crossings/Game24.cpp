#include "puzzles/crossings/Game24.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"

namespace {

// The cast, by list index: two sheep, two wolves and a snake on the right bank, a snake on the island, the
// cheese on the left bank.
constexpr Game17::StartPlace kCast[] = {
    {Item17::kSheep, Ferry::kRight}, {Item17::kSheep, Ferry::kRight}, {Item17::kWolf, Ferry::kRight},
    {Item17::kWolf, Ferry::kRight},  {Item17::kSnake, Ferry::kRight}, {Item17::kSnake, Ferry::kIsland},
    {Item17::kCheese, Ferry::kLeft},
};

}  // namespace

bool Game24::init() { return ThreeStopScr::init() && initUIGame() && initVariant(kHelpPicture, kCast, kMissingAllowed); }

void Game24::onGuidePause() {
    // The view may still be on the eaten cheese: back to the ferry before the last crossing. It runs beside the
    // cheese's own view move rather than replacing it.
    if (!m_world || !m_boat) return;
    m_world->runAction(ferry::Sequence::create(ferry::DelayTime::create(kPauseViewDelay),
                                               centring(m_boat->getPositionX(), kPauseViewSeconds)));
}

// A wolf and a snake to the island, the snake left there with the other; the wolf back, the two sheep over to
// the left bank; the cheese rides back and brings each wolf over in turn; the empty ferry leaves the cheese on
// the left bank, where a wolf eats it rather than a sheep, and the two snakes cross last, winning on arrival
// with six of seven. P is the pause while the cheese is eaten.
void Game24::initActionGuideGame() { recordAnswer("34L4R301LL016RR3LL3RR2LL26RP45L"); }
