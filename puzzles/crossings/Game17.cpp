#include "puzzles/crossings/Game17.h"

#include <new>
#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/base/EventLog.h"
#include "engine/scene/Sprite.h"
#include "framework/HelpCard.h"
#include "services/Common.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

// The cast, by list index, all on the right bank: the snake, the cabbage, three sheep, two wolves.
constexpr Game17::StartPlace kCast[Game17::kPieceCount] = {
    {Item17::kSnake, Ferry::kRight}, {Item17::kCabbage, Ferry::kRight}, {Item17::kSheep, Ferry::kRight},
    {Item17::kSheep, Ferry::kRight}, {Item17::kSheep, Ferry::kRight},   {Item17::kWolf, Ferry::kRight},
    {Item17::kWolf, Ferry::kRight},
};

constexpr float kBankY = 225;
constexpr float kIslandY = 235;
constexpr float kLeftBankX = 375, kRightBankX = 2175;
constexpr float kBankGap = 370 / 6.5f;
constexpr float kIslandMidX = 1280, kIslandGap = 50;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The pieces and the ferry

const char* Item17::pictureOf(int type) {
    switch (type) {
        case kWolf: return "gameLayer/g17_soi.png";
        case kSheep: return "gameLayer/g17_cuu.png";
        case kSnake: return "gameLayer/g17_ran.png";
        case kCheese: return "gameLayer/g17_phomat.png";
        case kTiger: return "gameLayer/g17_ho.png";
        case kBuffalo: return "gameLayer/g17_trau.png";
        default: return "gameLayer/g17_bapcai.png";
    }
}

Item17* Item17::create(GameScr* game, int type) {
    Item17* piece = new (std::nothrow) Item17();
    if (piece && piece->init(game, type)) {
        piece->autorelease();
        return piece;
    }
    delete piece;
    return nullptr;
}

bool Item17::init(GameScr* game, int type) { return initPiece(game, type, pictureOf(type)); }

bool Item17::initPiece(GameScr* game, int type, const char* picture) {
    // A missing picture still gives a piece (an empty box, logged by the sprite): the level stays playable.
    if (!initWithFile(picture)) return false;
    m_game = game;
    m_typeAnimal = type;
    setAnchorPoint(ferry::Vec2(0.5f, 0));   // placed by its feet
    setTouchEnnable();
    setStatus(1);
    return true;
}

void Item17::processJumping() {
    if (m_isDestroy) return;
    StopPiece::processJumping();
}

Boat17* Boat17::create(ferry::Sprite* back) { return createBoat<Boat17>(back); }

bool Boat17::init(ferry::Sprite* back) {
    return initFerry(back, kFrontPicture, {-kSeatHalfGap, kSeatHalfGap}, kStops);
}

Item17* Game17::getPiece(size_t i) const {
    return i < m_pieces.size() ? static_cast<Item17*>(m_pieces[i].get()) : nullptr;
}

ferry::Vec2 Game17::getPosLeftItem(int i) { return {kLeftBankX - float(i) * kBankGap, kBankY}; }
ferry::Vec2 Game17::getPosRightItem(int i) { return {kRightBankX + float(i) * kBankGap, kBankY}; }
ferry::Vec2 Game17::getPosMidItem(int i) {
    // Five to the left of the ferry's berth and the rest to its right: x 980..1180, then 1430, 1480.
    return {kIslandMidX + float(i <= 4 ? i - 6 : i - 2) * kIslandGap, kIslandY};
}

void Game17::setPosItem(Item17* piece, int i) {
    piece->setTag(i);
    piece->setPosLeftOnLand(getPosLeftItem(i));
    piece->setPosRightOnLand(getPosRightItem(i));
    piece->setPosMidOnLand(getPosMidItem(i));
    piece->setStartPos(Ferry::kRight);
}

std::vector<Item17*> Game17::uneatenAt(int stop) const {
    std::vector<Item17*> at;
    for (Item* piece : piecesAt(stop)) {
        auto* item = static_cast<Item17*>(piece);
        if (!item->getIsDestroy()) at.push_back(item);
    }
    return at;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

Meal Game17::findMeal(const std::vector<int>& types) {
    auto first = [&types](int type) {
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i] == type) return int(i);
        return -1;
    };
    auto count = [&types](int type) {
        int n = 0;
        for (int t : types) n += t == type;
        return n;
    };
    using T = Item17::Type;

    if (int cheese = first(T::kCheese); cheese >= 0)
        for (int eater : {T::kSnake, T::kTiger, T::kBuffalo, T::kWolf, T::kSheep})
            if (first(eater) >= 0) return {first(eater), cheese, true};
    if (int snake = first(T::kSnake); snake >= 0)
        for (int food : {T::kTiger, T::kBuffalo, T::kWolf, T::kSheep})
            if (first(food) >= 0) return {snake, first(food)};
    if (int tiger = first(T::kTiger); tiger >= 0) {
        if (first(T::kSheep) >= 0) return {tiger, first(T::kSheep)};
        int buffaloes = count(T::kBuffalo);
        if (buffaloes > 0 && count(T::kTiger) > buffaloes) return {tiger, first(T::kBuffalo)};
    }
    int wolves = count(T::kWolf), sheep = count(T::kSheep);
    if (wolves > 0 && sheep > 0 && wolves >= sheep) return {first(T::kWolf), first(T::kSheep)};
    if (sheep > 0 && first(T::kCabbage) >= 0) return {first(T::kSheep), first(T::kCabbage)};
    return {};
}

void Game17::checkWin() {
    if (m_finished) return;
    if (int(getVecItemLandL().size()) + m_missingAllowed >= int(m_pieces.size())) {
        runEffectWin();
        return;
    }
    if (judgeStopsWithoutFerry()) loseLater();
}

bool Game17::doCheckGameOver(const std::vector<Item17*>& place) {
    std::vector<int> types;
    for (Item17* piece : place) types.push_back(piece->getTypeAnimal());
    Meal meal = findMeal(types);
    if (!meal.happens()) return false;
    Item17* eater = place[size_t(meal.eater)];
    Item17* food = place[size_t(meal.food)];
    if (!m_isGuide) {
        ferry::EventLog::emit("attack", {{"tag", std::to_string(eater->getTag())},
                                         {"target", std::to_string(food->getTag())}});
    }
    food->destroy();
    if (meal.decoy) {
        // The cheese is a decoy: the view goes to it while it is eaten and comes back to the ferry.
        eater->attackPhomat(food->getPosition());
        moveView(ferry::Sequence::create(centring(food->getPositionX(), kCheeseViewSeconds),
                                         ferry::DelayTime::create(kCheeseWatchSeconds),
                                         centring(m_boat->getPositionX(), kCheeseViewSeconds)));
        return false;
    }
    eater->attack(food->getPosition());
    centreViewOn(food->getPositionX(), kVictimViewSeconds);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game17::initUIGame() {
    if (!placeFerry(Boat17::create(ferry::Sprite::create(Boat17::kBackPicture)))) return false;
    m_missingAllowed = 0;
    return true;
}

bool Game17::addCast(std::span<const StartPlace> cast) {
    for (size_t i = 0; i < cast.size(); ++i) {
        Item17* piece = Item17::create(this, cast[i].type);
        if (!addPiece(piece, StopPiece::kLandZ)) return false;
        setPosItem(piece, int(i));
        if (cast[i].stop != Ferry::kRight) piece->setStartPos(cast[i].stop);
    }
    return true;
}

bool Game17::initVariant(const char* helpPicture, std::span<const StartPlace> cast, int missingAllowed) {
    if (ferry::Sprite* card = HelpCard::create(helpPicture, getIDAnswer(), kVariantHelpFontSize)) {
        card->setPosition(kVariantHelpAt);
        addChild(card, kVariantHelpZ);
        m_helpPicture = card;
    }
    initAutoDisPlayhelp();
    if (!addCast(cast)) return false;
    m_missingAllowed = missingAllowed;
    return true;
}

bool Game17::init() {
    if (!ThreeStopScr::init() || !initUIGame() || !addCast(kCast)) return false;
    // The card carries its rules in pictures, with no words.
    if (ferry::Sprite* card = ferry::Sprite::create(kHelpPicture)) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
    }
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item17::attack(const ferry::Vec2& target) {
    stopAllActions();
    runAction(ferry::JumpTo::create(kAttackSeconds, target, kAttackHeight, 1));
}

void Item17::attackPhomat(const ferry::Vec2& target) {
    stopAllActions();
    // Zero jumps: a straight run there and back.
    ferry::Vec2 from = getPosition();
    runAction(ferry::Sequence::create(ferry::JumpTo::create(kAttackSeconds, target, kAttackHeight, 0),
                                      ferry::DelayTime::create(kNibbleSeconds),
                                      ferry::JumpTo::create(kAttackSeconds, from, kAttackHeight, 0)));
}

void Item17::destroy() {
    m_isDestroy = true;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kPuffDelay),
                                      Common::getInstance()->createAnimation("gameLayer/buzz", 1, 5, kPuffFrameSeconds),
                                      ferry::ScaleBy::create(kVanishSeconds, 0)));
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: snake and cabbage to the island and the ferry back; a sheep and a wolf over, the wolf left on
// the island for the snake, the sheep to the left bank; the snake back to the island and the wolf home; the
// other two sheep across, the two wolves across, and from the island the snake and the cabbage, winning on
// arrival. Pieces by list index: 0 snake, 1 cabbage, 2 to 4 sheep, 5 and 6 wolves; L and R are the arrows.

void Game17::initActionGuideGame() { recordAnswer("01L01R25L50L2R05R534LL34RR56LL56R01L"); }

void Game17::recordAnswer(std::string_view steps) {
    for (char step : steps) {
        if (step == 'L') createFuncBtnLeft();
        else if (step == 'R') createFuncBtnRight();
        else if (step == 'P') createFuncGuideTouchDelay(kGuidePauseSeconds);
        else createFuncGuideTouchItem(getPiece(size_t(step - '0')));
    }
}

void Game17::createFuncGuideTouchDelay(float seconds) {
    m_guideSteps.emplace_back([this] { onGuidePause(); }, seconds);
}
