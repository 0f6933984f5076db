#include "puzzles/crossings/Game18.h"

#include "engine/scene/Sprite.h"

namespace {

// The cast, by list index, all on the right bank: two tigers, the sheep, two cabbages, two snakes, two cheeses.
constexpr Game17::StartPlace kCast[] = {
    {Item17::kTiger, Ferry::kRight},   {Item17::kTiger, Ferry::kRight},  {Item17::kSheep, Ferry::kRight},
    {Item17::kCabbage, Ferry::kRight}, {Item17::kCabbage, Ferry::kRight}, {Item17::kSnake, Ferry::kRight},
    {Item17::kSnake, Ferry::kRight},   {Item17::kCheese, Ferry::kRight},  {Item17::kCheese, Ferry::kRight},
};

constexpr float kBankY = 225;
constexpr float kIslandY = 235;
constexpr float kLeftBankX = 375, kRightBankX = 2175, kIslandMidX = 1280;

// The ledges: their foot on the bank, the flat top under the back row.
struct Ledge {
    ferry::Vec2 anchor, at;
    bool mirrored;
};
constexpr Ledge kLedges[] = {
    {{1, 0}, {405, 220}, true},
    {{0, 0}, {2140, 220}, false},
    {{0.5f, 0}, {1280, 230}, false},
};

// Along a bank from its first place: the front row in steps of the gap, the back row likewise from the inset.
float alongBank(int i) {
    return i < Game18::kFrontRow ? float(i) * Game18::kPlaceGap
                                 : float(i - Game18::kFrontRow) * Game18::kPlaceGap + Game18::kBackRowInset;
}
float rowRise(int i) { return i < Game18::kFrontRow ? 0 : Game18::kBackRowRise; }

}  // namespace

ferry::Vec2 Game18::getPosLeftItem(int i) { return {kLeftBankX - alongBank(i), kBankY + rowRise(i)}; }
ferry::Vec2 Game18::getPosRightItem(int i) { return {kRightBankX + alongBank(i), kBankY + rowRise(i)}; }
ferry::Vec2 Game18::getPosMidItem(int i) {
    // Both rows centred on the island: five in front, four behind.
    float slot = i < kFrontRow ? float(i) - 2 : float(i) - 6.5f;
    return {kIslandMidX + slot * kPlaceGap, kIslandY + rowRise(i)};
}

bool Game18::initMap() {
    if (!initUIGame()) return false;
    for (const Ledge& ledge : kLedges) {
        // A missing picture leaves the back row standing on nothing, but the level plays.
        ferry::Sprite* picture = ferry::Sprite::create(kLedgePicture);
        if (!picture) continue;
        picture->setAnchorPoint(ledge.anchor);
        picture->setFlippedX(ledge.mirrored);
        picture->setPosition(ledge.at);
        m_world->addChild(picture, kLedgeZ);
    }
    return true;
}

bool Game18::init() { return ThreeStopScr::init() && initMap() && initVariant(kHelpPicture, kCast, kMissingAllowed); }

// The snakes to the island while a tiger eats a cheese on the right bank, and the ferry back empty. The sheep
// then rides in every crossing to the end, so no tiger or cabbage is ever left with it: it takes the cheese to
// the left bank, then each cabbage; from the island a snake, then the cheese to the island for the other
// snake, which it takes over; each tiger to the island, the cheese riding back to the right bank between them;
// last the cheese to the left bank, where the empty ferry leaves it with the sheep for a snake to eat, and the
// two tigers cross, winning on arrival with seven of nine. P is the pause while a cheese is eaten.
void Game18::initActionGuideGame() { recordAnswer("56LP56R82LL8RR3LL3RR4LL4R5L58R86L6RR0L08R81L1R8LL82RP01L"); }
