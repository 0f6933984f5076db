#include "puzzles/crossings/Game11.h"

#include <string>

#include "engine/base/Log.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kHelpPicture = "gameLayer/help_11.png";
constexpr ferry::Vec2 kHelpAt{640, 410};
constexpr int kHelpZ = 10;
constexpr int kMoneyZ = 1;

// Piece i (1 to 6) in list order: man 1 and his bag, man 2 and his, man 3 and his. A man grinning over the money
// shows the picture of his own value.
struct PieceLook {
    const char* picture;
    const char* grin;
};
constexpr PieceLook kLooks[Item11::kCount] = {
    {"gameLayer/man1.png", "gameLayer/man1haha.png"}, {"gameLayer/bag1.png", nullptr},
    {"gameLayer/man2.png", "gameLayer/man2haha.png"}, {"gameLayer/bag2.png", nullptr},
    {"gameLayer/man3.png", "gameLayer/man3haha.png"}, {"gameLayer/bag3.png", nullptr},
};

// The six stand 50 apart on each bank, counted from the river outwards: right from x 1000, left from x 280; a bag
// stands 50 lower, in front of the men.
constexpr float kRightBankStart = 950;
constexpr float kLeftBankStart = 330;
constexpr float kSpacing = 300.0f / Item11::kCount;
constexpr float kStandY = 320;
constexpr float kBagLower = 50;

bool isOnSide(int status, int side) { return status * side > 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: the six pieces and the boat, each knowing its side

BankPiece::Setup Item11::setupFor(int i) {
    const float y = kStandY - (Game11::isMan(i - 1) ? 0 : kBagLower);
    return {kLooks[i - 1].picture, kFirstTag - 1 + i, {kRightBankStart + float(i) * kSpacing, y},
            {kLeftBankStart - float(i) * kSpacing, y}};
}

bool Item11::init(GameScr* game, int i) {
    if (i < 1 || i > kCount) {
        ferry::log("Item11: there is no piece %d; the pieces are 1 to %d", i, kCount);
        return false;
    }
    if (!initPiece(game, setupFor(i))) return false;
    m_isHuman = Game11::isMan(i - 1);
    m_value = Game11::kValues[i - 1];
    m_bunusHeight = m_isHuman ? 0 : kBagLower;

    // The money a man takes, hidden over his shoulder until then. A missing picture leaves it out; the level plays.
    if (ferry::Sprite* money = ferry::Sprite::create(kMoneyPicture)) {
        const ferry::Size& size = getContentSize();
        const ferry::Size& note = money->getContentSize();
        money->setTag(kMoneyTag);
        money->setPosition(size.width + 0.25f * note.width, size.height + 0.25f * note.height);
        money->setVisible(false);
        addChild(money, kMoneyZ);
    }
    return true;
}

bool Item11::getIsHuman() { return m_isHuman; }
void Item11::setIsHuman(bool isHuman) { m_isHuman = isHuman; }
int Item11::getValue() { return m_value; }
void Item11::setValue(int value) { m_value = value; }
float Item11::getBunusHeight() { return m_bunusHeight; }

std::vector<Item11*> Game11::onSide(int side, bool men) const {
    std::vector<Item11*> found;
    for (const ferry::RefPtr<Item>& piece : m_pieces) {
        auto* p = static_cast<Item11*>(piece.get());
        if (p->getIsHuman() == men && isOnSide(p->getStatus(), side)) found.push_back(p);
    }
    return found;
}

std::vector<Item11*> Game11::getBag(int side) const { return onSide(side, false); }
std::vector<Item11*> Game11::getHuman(int side) const { return onSide(side, true); }

int Game11::getValueVecItem(const std::vector<Item11*>& pieces) {
    int sum = 0;
    for (Item11* piece : pieces) sum += piece->getValue();
    return sum;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

Game11::Verdict Game11::judge(const std::array<int, Item11::kCount>& statuses) {
    Verdict verdict;
    bool allAshoreLeft = true;
    for (int status : statuses) allAshoreLeft = allAshoreLeft && status == -2;
    if (allAshoreLeft) {
        verdict.win = true;
        return verdict;
    }
    for (int side : {1, -1}) {
        int men = 0, bags = 0;
        for (int i = 0; i < Item11::kCount; ++i) {
            if (!isOnSide(statuses[size_t(i)], side)) continue;
            (isMan(i) ? men : bags) += kValues[i];
        }
        if (men > 0 && men < bags) {
            verdict.losingSide = side;
            return verdict;
        }
    }
    return verdict;
}

void Game11::checkWin() {
    // A finished level is judged no more: not by a late jump, nor by a boat arriving after a loss.
    if (m_finished) return;
    std::array<int, Item11::kCount> statuses{};
    for (size_t i = 0; i < m_pieces.size() && i < statuses.size(); ++i) statuses[i] = m_pieces[i]->getStatus();
    const Verdict verdict = judge(statuses);
    if (verdict.win) {
        runEffectWin();
        return;
    }
    if (verdict.losingSide == 0) return;

    // Over from now on: the men grab the money, and the loss shows a second later.
    loseLater();
    const std::vector<Item11*> bags = getBag(verdict.losingSide);
    for (Item11* man : getHuman(verdict.losingSide)) {
        logAttack(man, bags.empty() ? nullptr : bags.front());
        man->attack(bags.empty() ? man->getPosition() : bags.front()->getPosition());
    }
    for (Item11* bag : bags) bag->destroy();
}

bool Game11::canCross() {
    for (Item* rider : m_boat->riders()) {
        auto* piece = dynamic_cast<Item11*>(rider);
        if (piece && piece->getIsHuman()) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game11::init() {
    if (!CrossingScr::init()) return false;

    if (!placeBoat(Boat2::create(ferry::Sprite::create(Boat2::kBackPicture)))) return false;
    for (int i = 1; i <= Item11::kCount; ++i)
        if (!addPiece(Item11::create(this, i))) return false;

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item11::attack(const ferry::Vec2&) {
    if (!m_isHuman) return;
    stopAllActions();
    const char* grin = m_value == 8 ? kLooks[0].grin : m_value == 5 ? kLooks[4].grin : kLooks[2].grin;
    setTexture(grin);   // a missing picture is logged and the man keeps his own
    if (ferry::Node* money = getChildByTag(kMoneyTag)) money->setVisible(true);
}

void Game11::runEffectWin() {
    // A loss already decided stays a loss: no score, no unlock, no coin.
    if (m_finished) return;
    CrossingScr::runEffectWin();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the third man takes his bag over and comes back; the first man takes the second bag over and
// comes back; the second and third men cross, and the third brings his bag back; the first man takes his own
// bag over, and the second man brings his back; the second and third men cross, the first man fetches the second
// bag, and the third man his own. Thirteen crossings, and the last two step ashore.

void Game11::initActionGuideGame() {
    for (const char* crossing : kAnswerCrossings) {
        for (const char* tap = crossing; *tap; ++tap) createFuncGuideTouchItem(getPiece(size_t(*tap - '0')));
        createFuncGuideTouchGo(kGuideGoDelay);
    }
    for (const char* tap = kAnswerLanding; *tap; ++tap) createFuncGuideTouchItem(getPiece(size_t(*tap - '0')));
}
