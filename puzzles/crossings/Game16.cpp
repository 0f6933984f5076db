#include "puzzles/crossings/Game16.h"

#include <cstdio>
#include <new>

#include "engine/base/Log.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

// The eight stand 370 / 7.5 apart on each bank, counted from the river outwards: from x 375 on the left, from
// x 2175 on the right. On the island four stand either side of the ferry's berth, clear of it.
constexpr float kBankY = 320;
constexpr float kIslandY = 330;
constexpr float kLeftBankX = 375, kRightBankX = 2175;
constexpr float kBankGap = 370 / 7.5f;
constexpr float kIslandMidX = 1280, kIslandGap = 50;
constexpr float kTurn = 360;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The people and the ferry

Item16* Item16::create(GameScr* game, int i) {
    Item16* person = new (std::nothrow) Item16();
    if (person && person->init(game, i)) {
        person->autorelease();
        return person;
    }
    delete person;
    return nullptr;
}

bool Item16::init(GameScr* game, int i) {
    if (i < 1 || i > kCount) {
        ferry::log("Item16: there is no person %d; the people are 1 to %d", i, kCount);
        return false;
    }
    m_isWife = i % 2 == 0;
    m_couple = (i + 1) / 2;
    char picture[32];
    std::snprintf(picture, sizeof picture, m_isWife ? "gameLayer/wo%d.png" : "gameLayer/man%d.png", m_couple);
    // A missing picture still gives a person (an empty box, logged by the sprite): the level stays playable.
    if (!initWithFile(picture)) return false;
    m_game = game;
    setTag(kFirstTag - 1 + i);
    float d = float(i - 1) * kBankGap;
    setPosLeftOnLand({kLeftBankX - d, kBankY});
    setPosRightOnLand({kRightBankX + d, kBankY});
    setPosMidOnLand({kIslandMidX + float(i <= 4 ? i - 8 : i - 2) * kIslandGap, kIslandY});
    setTouchEnnable();
    setStartPos(Ferry::kRight);
    return true;
}

float Item16::jumpTurn(int stop, bool boarding) {
    // The seat lies towards the river from each bank, and towards the berth from either side of the island.
    bool seatToTheRight = stop < 0 || (stop == 0 && m_posMidOnLand.x <= kIslandMidX);
    bool goingRight = seatToTheRight == boarding;
    return goingRight ? kTurn : -kTurn;
}

Boat16* Boat16::create(ferry::Sprite* back) { return createBoat<Boat16>(back); }

bool Boat16::init(ferry::Sprite* back) {
    return initFerry(back, kFrontPicture, {-kSeatHalfGap, kSeatHalfGap}, kStops);
}

Item16* Game16::getPerson(size_t i) const {
    return i < m_pieces.size() ? static_cast<Item16*>(m_pieces[i].get()) : nullptr;
}

Item16* Game16::findWifeFor(Item16* husband) {
    if (!husband || husband->getIsWife()) return nullptr;
    for (size_t i = 0; i < m_pieces.size(); ++i)
        if (m_pieces[i]->getTag() == husband->getTag() + 1) return getPerson(i);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

std::vector<couples::Person> Game16::rulesView() const {
    std::vector<couples::Person> people;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        Item16* person = getPerson(i);
        people.push_back({person->getIsWife(), person->getCouple(), person->getStatus()});
    }
    return people;
}

void Game16::checkWin() {
    if (m_finished) return;
    const std::vector<couples::Person> people = rulesView();
    size_t onLeft = 0;
    for (const couples::Person& p : people) onLeft += p.place == Ferry::kLeft;
    if (onLeft == people.size()) {
        // The last riders need not land: the ferry lying at the left bank is enough.
        runEffectWin();
        return;
    }
    int angry = couples::firstJealousHusband(people);
    if (angry < 0) return;
    Item16* husband = getPerson(size_t(angry));
    logAttack(husband, findWifeFor(husband));
    husband->attack(husband->getPosition());
    centreViewOn(husband->getPositionX(), kAngerViewSeconds);
    loseLater();
}

void Game16::processWhenJumpFinish(Item* item) {
    ThreeStopScr::processWhenJumpFinish(item);
    checkWin();
}

bool Game16::arrowAvailable(int direction) {
    return m_boat && !m_boat->isEmpty() && ThreeStopScr::arrowAvailable(direction);
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game16::init() {
    if (!ThreeStopScr::init()) return false;
    if (!placeFerry(Boat16::create(ferry::Sprite::create(Boat16::kBackPicture)))) return false;
    for (int i = 1; i <= Item16::kCount; ++i)
        if (!addPiece(Item16::create(this, i), StopPiece::kLandZ)) return false;
    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item16::attack(const ferry::Vec2& target) { couples::playAnger(this, m_couple, target); }

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the first couple over, and the first husband back; couple 2 to the island and its husband back
// for the first; he leaves the second husband on the island and fetches couple 3; the second and third wives go
// to the first wife, the third comes back for her husband, the second husband goes home and takes the first over;
// the couples then gather on the left bank, the third couple going back for the fourth husband, and the first
// wife fetches the last two wives. Nobody is ever left among other men without her husband.

void Game16::initActionGuideGame() {
    // People by list index (0 husband 1, 1 wife 1, ... 6 husband 4, 7 wife 4): a digit taps that person (on or
    // off the ferry), L and R press the arrows.
    const char* kSteps = "01LL1RR023L3R0L2R045L43L3R52R0LL21R14L403R1L134R5R56LL461RR5LL5RR7LL";
    for (const char* step = kSteps; *step; ++step) {
        if (*step == 'L') createFuncBtnLeft();
        else if (*step == 'R') createFuncBtnRight();
        else createFuncGuideTouchItem(getPerson(size_t(*step - '0')));
    }
}
