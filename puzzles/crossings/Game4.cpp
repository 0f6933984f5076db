#include "puzzles/crossings/Game4.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "framework/Couples.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

// Person i's picture: couple k's husband is "gameLayer/man<k>.png" and his wife "gameLayer/wo<k>.png".
constexpr const char* kPictures[Item4::kCount] = {"gameLayer/man1.png", "gameLayer/wo1.png", "gameLayer/man2.png",
                                                   "gameLayer/wo2.png",  "gameLayer/man3.png", "gameLayer/wo3.png"};
constexpr const char* kHelpPicture = "gameLayer/help_4.png";
constexpr ferry::Vec2 kHelpAt{640, 445};

constexpr int kHelpZ = 99;

// The six stand 50 apart on each bank, counted from the river outwards: right from x 1000, left from x 280.
constexpr float kRightBankStart = 950;
constexpr float kLeftBankStart = 330;
constexpr float kSpacing = 300.0f / Item4::kCount;
constexpr float kStandY = 320;

int sideOf(Item* person) { return person->getStatus() < 0 ? -1 : 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: the six people and the boat, each knowing its side

BankPiece::Setup Item4::setupFor(int i) {
    return {kPictures[(i - 1) % kCount], kFirstTag - 1 + i, {kRightBankStart + float(i) * kSpacing, kStandY},
            {kLeftBankStart - float(i) * kSpacing, kStandY}};
}

bool Item4::init(GameScr* game, int i) {
    if (i < 1 || i > kCount) {
        ferry::log("Item4: there is no person %d; the people are 1 to %d", i, kCount);
        return false;
    }
    if (!initPiece(game, setupFor(i))) return false;
    m_isWife = i % 2 == 0;
    m_couple = (i + 1) / 2;
    return true;
}

Item4* Game4::getPerson(size_t i) const {
    return i < m_pieces.size() ? static_cast<Item4*>(m_pieces[i].get()) : nullptr;
}

Item4* Game4::findWifeFor(Item4* husband) {
    if (!husband || husband->getIsWife()) return nullptr;
    for (size_t i = 0; i < m_pieces.size(); ++i)
        if (m_pieces[i]->getTag() == husband->getTag() + 1) return getPerson(i);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

void Game4::checkWin() {
    if (m_finished) return;
    std::vector<couples::Person> people;
    size_t onLeft = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        Item4* person = getPerson(i);
        people.push_back({person->getIsWife(), person->getCouple(), sideOf(person)});
        onLeft += sideOf(person) < 0;
    }
    if (onLeft == m_pieces.size()) {
        // The last riders need not land: reaching the left bank is enough.
        runEffectWin();
        return;
    }
    int angry = couples::firstJealousHusband(people);
    if (angry < 0) return;
    Item4* husband = getPerson(size_t(angry));
    // The event log says who is angry, and for whom: the loss line alone does not tell the couple.
    logAttack(husband, findWifeFor(husband));
    // His jump on the spot and the loss both take a second: started first, the jump lands before the freeze.
    husband->attack(husband->getPosition());
    loseLater();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game4::init() {
    if (!CrossingScr::init()) return false;

    if (!placeBoat(Boat2::create(ferry::Sprite::create(Boat2::kBackPicture)))) return false;
    for (int i = 1; i <= Item4::kCount; ++i)
        if (!addPiece(Item4::create(this, i))) return false;

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item4::attack(const ferry::Vec2& target) { couples::playAnger(this, m_couple, target); }

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: two wives over and one back, until all three wives have been across; then two husbands over,
// a couple back, two husbands over, and the wife on the left fetches the other two. Nobody is ever left among
// other men without her husband.

void Game4::initActionGuideGame() {
    // Each crossing's taps before its Go, by list index (0 husband 1, 1 wife 1, 2 husband 2, 3 wife 2, 4 husband 3,
    // 5 wife 3); a tapped person boards, or lands on the bank the boat lies at.
    static constexpr const char* kCrossings[] = {
        "13",    // wives 1 and 2 to the left
        "1",     // wife 1 lands; wife 2 goes back
        "5",     // wife 3 boards; wives 2 and 3 to the left
        "3",     // wife 2 lands; wife 3 goes back
        "502",   // wife 3 lands, husbands 1 and 2 board; to the left
        "21",    // husband 2 lands, wife 1 boards; husband 1 and wife 1 go back
        "14",    // wife 1 lands, husband 3 boards; husbands 1 and 3 to the left
        "403",   // both land, wife 2 boards; back alone
        "1",     // wife 1 boards; wives 2 and 1 to the left
        "1",     // wife 1 lands; wife 2 goes back
        "5",     // wife 3 boards; wives 2 and 3 to the left: all six on the left side
    };
    for (const char* crossing : kCrossings) {
        for (const char* tap = crossing; *tap; ++tap) createFuncGuideTouchItem(getPerson(size_t(*tap - '0')));
        createFuncGuideTouchGo(kGuideGoDelay);
    }
}
