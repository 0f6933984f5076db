#include "puzzles/classic/Game40.h"

#include "services/Common.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kHelpPicture = "gameLayer/help_1.png";   // shared with level 1
constexpr ferry::Vec2 kHelpAt{640, 500};
constexpr int kHelpZ = 2;

constexpr const char* kBuzzPrefix = "gameLayer/buzz";   // the victim's bite and dust puff, frames 1 to 5
constexpr int kBuzzFirst = 1, kBuzzLast = 5;
constexpr float kBuzzFrameSeconds = 0.12f;
constexpr float kBuzzDelay = 0.3f;        // the tiger is on its way
constexpr float kShrinkSeconds = 0.2f;    // the puff shrinks to nothing

// The point a piece stands on: its position lowered by half its height.
ferry::Vec2 feetOf(const Item* piece) {
    return piece->getPosition() - ferry::Vec2(0, piece->getContentSize().height / 2);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The pieces

bool Piece40::initAnimal(GameScr* game, const char* picture, int tag, size_t index) {
    const float i = float(index);
    if (!initPiece(game, {picture, tag, {kRightFirstX + kSpacing * i, kFeetY}, {kLeftFirstX - kSpacing * i, kFeetY}}))
        return false;
    // Placed by its centre: half its height above the grass.
    const ferry::Vec2 up(0, getContentSize().height / 2);
    setPosRightOnLand(getPosRightOnLand() + up);
    setPosLeftOnLand(getPosLeftOnLand() + up);
    setPosition(getPosRightOnLand());
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

std::vector<Item*> Game40::piecesWithStatus(int status) const {
    std::vector<Item*> found;
    for (const ferry::RefPtr<Item>& piece : m_pieces)
        if (piece->getStatus() == status) found.push_back(piece.get());
    return found;
}

void Game40::checkWin() {
    if (m_finished) return;
    if (getVecItemLandL().size() == kCount) {
        runEffectWin();
        return;
    }
    // Animals aboard count on neither bank; the bank the boat is not at is the one left unguarded.
    doCheckGameOver(m_boat->getStatus() == 1 ? getVecItemLandL() : getVecItemLandR());
}

bool Game40::doCheckGameOver(const std::vector<Item*>& bank) {
    std::vector<Item*> sheep, buffaloes, tigers;
    for (Item* piece : bank) {
        if (piece->getTag() == Sheep40::kTag) sheep.push_back(piece);
        else if (piece->getTag() == Buffalo40::kTag) buffaloes.push_back(piece);
        else if (piece->getTag() == Tiger40::kTag) tigers.push_back(piece);
    }
    Item* victim = nullptr;
    std::vector<Item*> attackers;
    if (!buffaloes.empty() && tigers.size() > buffaloes.size()) {
        // Checked first: outnumbered, the first buffalo falls to every tiger there, sheep or no sheep.
        victim = buffaloes.front();
        attackers = tigers;
    } else if (!sheep.empty() && !tigers.empty()) {
        victim = sheep.front();
        attackers = {tigers.front()};
    } else {
        return false;
    }
    const ferry::Vec2 target = feetOf(victim);
    for (Item* tiger : attackers) {
        logAttack(tiger, victim);
        tiger->attack(target);
    }
    victim->destroy();
    loseLater();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game40::init() {
    if (!OneSeatCrossingScr::init()) return false;

    if (!addPiece(Sheep40::create(this, 0)) || !addPiece(Buffalo40::create(this, 1)) ||
        !addPiece(Tiger40::create(this, 2)) || !addPiece(Buffalo40::create(this, 3)) ||
        !addPiece(Tiger40::create(this, 4)))
        return false;

    if (!placeOneSeatBoat()) return false;

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);

    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Tiger40::attack(const ferry::Vec2& target) {
    stopAllActions();
    const ferry::Vec2 home = getPosition();
    const ferry::Vec2 landing = target + ferry::Vec2(0, getContentSize().height / 2);
    runAction(ferry::Sequence::create(ferry::JumpTo::create(kPounceSeconds, landing, kPounceHeight, 1),
                                      ferry::MoveTo::create(kBackSeconds, home)));
}

void Piece40::runBuzzAway() {
    ferry::Action* shrink = ferry::ScaleBy::create(kShrinkSeconds, 0);
    ferry::Animate* buzz = Common::getInstance()->createAnimation(kBuzzPrefix, kBuzzFirst, kBuzzLast, kBuzzFrameSeconds);
    // Without its frames (logged by the loader) the victim still vanishes, on time.
    ferry::Action* puff = buzz ? static_cast<ferry::Action*>(buzz)
                               : ferry::DelayTime::create(kBuzzFrameSeconds * (kBuzzLast - kBuzzFirst + 1));
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kBuzzDelay), puff, shrink));
}

// The end: the boat stops where it is; the tigers finish their pounce and the victim its puff, undimmed.
void Game40::settleAtEnd() { stopBoat(); }

// ---------------------------------------------------------------------------------------------------------------
// Worked answer, by the pieces' list places (0 the sheep, 1 and 3 the buffaloes, 2 and 4 the tigers): the sheep
// over and back empty; tiger 2 over, the sheep back; tiger 4 over, back empty; buffalo 1 over, tiger 2 back; the
// sheep over, tiger 4 back; buffalo 3 over, back empty; tiger 2 over, the sheep back; tiger 4 over, back empty;
// the sheep over.

void Game40::initActionGuideGame() {
    const int steps[] = {0, -1, 0, -1, 2, -1, 2, 0, -1, 0, 4, -1, 4, -1, 1, -1, 1, 2, -1, 2, 0, -1,
                         0, 4,  -1, 4, 3, -1, 3, -1, 2, -1, 2, 0, -1, 0, 4, -1, 4, -1, 0, -1, 0};
    for (int step : steps) {
        if (step < 0) createFuncGuideTouchGo(kGuideGoDelay);
        else createFuncGuideTouchItem(m_pieces[size_t(step)].get());
    }
}
