#include "puzzles/crossings/Game29.h"

#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "framework/CounterPlaque.h"
#include "framework/HelpCard.h"
#include "framework/StopPiece.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr float kBankY = 225;
constexpr float kIslandY = 235;
constexpr float kLeftBankX = 375, kRightBankX = 2175;
constexpr float kBankGap = 370 / 5.5f;
// The island's places, by list index, clear of the ferry's berth (its hull spans x 1110 to 1410 there): the
// danger cheese, the cabbage and cheese A on its left, cheese B, the tiger and the buffalo on its right.
constexpr float kIslandX[Game29::kPieceCount] = {943, 1011, 1509, 1577, 1079, 1441};

constexpr ferry::Vec2 kStopsPlaqueAt = GameScr::kLevelCounterAt;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The pieces and the ferry

const char* Item29::pictureOf(int type) {
    switch (type) {
        case kWolf: return "gameLayer/g17_soi.png";
        case kSheep: return "gameLayer/g17_cuu.png";
        case kSnake: return "gameLayer/g17_ran.png";
        case kHyena: return "gameLayer/g17_linhcau.png";
        case kCheese: return "gameLayer/g17_phomat.png";
        case kTiger: return "gameLayer/g17_ho.png";
        case kBuffalo: return "gameLayer/g17_trau.png";
        case kDangerCheese: return "gameLayer/g29_phomat_danger.png";
        default: return "gameLayer/g17_bapcai.png";
    }
}

std::array<int, Item29::kMaxFoods> Item29::foodsOf(int type) {
    switch (type) {
        case kWolf: return {kSheep};
        case kSheep: return {kCabbage};
        case kSnake: return {kSheep, kWolf, kTiger, kBuffalo};
        case kHyena: return {kSnake};
        case kTiger: return {kSheep, kBuffalo};
        case kBuffalo: return {kCabbage};
        default: return {};
    }
}

Item29* Item29::create(GameScr* game, int type) {
    Item29* piece = new (std::nothrow) Item29();
    if (piece && piece->init(game, type)) {
        piece->autorelease();
        return piece;
    }
    delete piece;
    return nullptr;
}

bool Item29::init(GameScr* game, int type) { return initPiece(game, type, pictureOf(type)); }

Boat29* Boat29::create(ferry::Sprite* back) { return createBoat<Boat29>(back); }

bool Boat29::init(ferry::Sprite* back) { return initFerry(back, kFrontPicture, {0}, kStops); }

Item29* Game29::getPiece(size_t i) const {
    return i < m_pieces.size() ? static_cast<Item29*>(m_pieces[i].get()) : nullptr;
}

ferry::Vec2 Game29::getPosLeftItem(int i) { return {kLeftBankX - float(i) * kBankGap, kBankY}; }
ferry::Vec2 Game29::getPosRightItem(int i) { return {kRightBankX + float(i) * kBankGap, kBankY}; }
ferry::Vec2 Game29::getPosMidItem(int i) {
    return {i >= 0 && i < kPieceCount ? kIslandX[i] : kIslandX[0], kIslandY};
}

void Game29::setPosItem(Item29* piece, int i) {
    piece->setTag(i);
    piece->setPosLeftOnLand(getPosLeftItem(i));
    piece->setPosRightOnLand(getPosRightItem(i));
    piece->setPosMidOnLand(getPosMidItem(i));
    piece->setStartPos(Ferry::kRight);
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

namespace {

constexpr int kAnimalsAndPlants[] = {Game29::kCabbage, Game29::kTiger, Game29::kBuffalo};
constexpr int kCheeses[] = {Game29::kDanger, Game29::kCheeseA, Game29::kCheeseB};

}  // namespace

Game29::Pieces Game29::startPieces() {
    Pieces pieces;
    pieces[kDanger] = {Item29::kDangerCheese, Ferry::kRight, false};
    pieces[kCabbage] = {Item29::kCabbage, Ferry::kRight, false};
    pieces[kTiger] = {Item29::kTiger, Ferry::kRight, false};
    pieces[kBuffalo] = {Item29::kBuffalo, Ferry::kLeft, false};
    pieces[kCheeseA] = {Item29::kCheese, Ferry::kIsland, false};
    pieces[kCheeseB] = {Item29::kCheese, Ferry::kIsland, false};
    return pieces;
}

Arrival29 Game29::judgeArrival(const Pieces& pieces, int ferry, int stopsLeft) {
    Arrival29 arrival;
    arrival.stopsLeft = stopsLeft;
    bool home = pieces[kDanger].stop == Ferry::kLeft;
    for (int i : kAnimalsAndPlants) home = home && pieces[size_t(i)].stop == Ferry::kLeft;
    if (home) {
        arrival.outcome = Arrival29::kWin;
        return arrival;
    }
    arrival.stopsLeft = stopsLeft - 1;
    if (arrival.stopsLeft < 1) {
        arrival.outcome = Arrival29::kOutOfStops;
        return arrival;
    }

    auto count = [&pieces](int type, int stop) {
        int n = 0;
        for (int i : kAnimalsAndPlants) {
            const Piece29& p = pieces[size_t(i)];
            n += p.type == type && p.stop == stop && !p.eaten;
        }
        return n;
    };
    for (int e : kAnimalsAndPlants) {
        const Piece29& eater = pieces[size_t(e)];
        if (eater.eaten || eater.stop == ferry) continue;
        // Any cheese beside it first (the cabbage eats none): the danger cheese, then the golden ones.
        if (eater.type != Item29::kCabbage) {
            for (int c : kCheeses) {
                const Piece29& cheese = pieces[size_t(c)];
                if (cheese.eaten || cheese.stop != eater.stop) continue;
                arrival.outcome = c == kDanger ? Arrival29::kEaten : Arrival29::kBait;
                arrival.eater = e;
                arrival.food = c;
                return arrival;
            }
        }
        int food = -1;
        for (int type : Item29::foodsOf(eater.type)) {
            if (type == 0) break;
            for (int f : kAnimalsAndPlants) {
                const Piece29& p = pieces[size_t(f)];
                if (f != e && p.type == type && p.stop == eater.stop && !p.eaten) {
                    food = f;
                    break;
                }
            }
            if (food >= 0) break;
        }
        if (food < 0) continue;
        int foodType = pieces[size_t(food)].type;
        bool eats = true;
        if (eater.type == Item29::kTiger)
            eats = foodType == Item29::kSheep ||
                   (foodType == Item29::kBuffalo &&
                    count(Item29::kBuffalo, eater.stop) < count(Item29::kTiger, eater.stop));
        else if (eater.type == Item29::kWolf)
            eats = count(Item29::kSheep, eater.stop) <= count(Item29::kWolf, eater.stop);
        if (!eats) continue;
        arrival.outcome = Arrival29::kEaten;
        arrival.eater = e;
        arrival.food = food;
        return arrival;
    }
    return arrival;
}

Game29::Pieces Game29::rulesView() const {
    Pieces pieces;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Item29* piece = getPiece(i);
        if (!piece) continue;
        pieces[i] = {piece->getTypeAnimal(), piece->getStatus(), piece->getIsDestroy()};
    }
    return pieces;
}

void Game29::checkWin() {
    if (m_finished || m_pieces.size() != kPieceCount) return;
    Arrival29 arrival = judgeArrival(rulesView(), m_boat->getStatus(), m_stopsLeft);
    if (arrival.outcome == Arrival29::kWin) {
        runEffectWin();
        return;
    }
    m_stopsLeft = arrival.stopsLeft;
    updateTimeCount();
    switch (arrival.outcome) {
        case Arrival29::kOutOfStops: runEffectLoss(); break;
        case Arrival29::kBait: eatBait(getPiece(size_t(arrival.eater)), getPiece(size_t(arrival.food))); break;
        case Arrival29::kEaten: eat(getPiece(size_t(arrival.eater)), getPiece(size_t(arrival.food))); break;
        default: break;
    }
}

void Game29::updateTimeCount() {
    if (m_stopsPlaque && m_stopsLeft >= 0) m_stopsPlaque->setValue(m_stopsLeft);
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game29::initUIGame() {
    if (!placeFerry(Boat29::create(ferry::Sprite::create(Boat29::kBackPicture)))) return false;
    // Mirrored, the moored ferry faces the right bank, the way it is said to have last moved.
    m_boat->setFlippedX(true);
    m_boat->getBoatBack()->setFlippedX(true);
    getBoat()->setAnchorBoat(Ferry::kRight);
    return true;
}

bool Game29::init() {
    if (!ThreeStopScr::init() || !initUIGame()) return false;
    Pieces start = startPieces();
    for (int i = 0; i < kPieceCount; ++i) {
        Item29* piece = Item29::create(this, start[size_t(i)].type);
        if (!addPiece(piece, StopPiece::kLandZ)) return false;
        setPosItem(piece, i);
        if (start[size_t(i)].stop != Ferry::kRight) piece->setStartPos(start[size_t(i)].stop);
    }
    m_stopsLeft = kStopLimit;
    m_stopsPlaque = CounterPlaque::create(m_stopsLeft, kStopsCaption);
    if (m_stopsPlaque) {
        m_stopsPlaque->setPosition(kStopsPlaqueAt);
        addChild(m_stopsPlaque, kCounterZ);
    }
    if (ferry::Sprite* card = HelpCard::create(kHelpPicture, getIDAnswer(), kHelpFontSize)) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
    }
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

ferry::Action* Game29::boatTrip(float across, float seconds) {
    int heading = across < 0 ? Ferry::kLeft : Ferry::kRight;
    Boat29* boat = getBoat();
    bool turns = heading != boat->getAnchorBoat();
    boat->setAnchorBoat(heading);
    if (!turns) return ThreeStopScr::boatTrip(across, seconds);
    // The turn comes out of the trip's time, so the ferry is at its stop when the arrows come back.
    return turnThenSlide(across, seconds - kBoatTurnSeconds);
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Game29::eatBait(Item29* eater, Item29* cheese) {
    if (!eater || !cheese) return;
    // A golden cheese is a decoy: the view goes to it while it is eaten and comes back to the ferry.
    logAttack(eater, cheese);
    eater->attackPhomat(cheese->getPosition());
    cheese->destroy();
    moveView(ferry::Sequence::create(centring(cheese->getPositionX(), kCheeseViewSeconds),
                                     ferry::DelayTime::create(kCheeseWatchSeconds),
                                     centring(m_boat->getPositionX(), kCheeseViewSeconds)));
}

void Game29::eat(Item29* eater, Item29* food) {
    if (!eater || !food) return;
    logAttack(eater, food);
    eater->attack(food->getPosition());
    food->destroy();
    centreViewOn(food->getPositionX(), kVictimViewSeconds);
    loseLater();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the danger cheese to the left bank and the buffalo back to the right; the cabbage across; both
// golden cheeses from the island to the left bank, as bait; the buffalo to the island, the tiger to the left
// bank, where it eats one cheese while the danger cheese goes to the island; the buffalo across (the tiger eats
// the other cheese meanwhile) and the danger cheese last, winning on arrival after 20 stops. Pieces by list
// index: 0 danger cheese, 1 cabbage, 2 tiger, 3 buffalo, 4 and 5 the golden cheeses; L and R are the arrows, W a
// wait while a cheese is eaten.

void Game29::createFuncGuideTouchDelay(float seconds) { m_guideSteps.emplace_back([] {}, seconds); }

void Game29::initActionGuideGame() {
    const char* kSteps = "0LL03RR31LL1R4L4R5L5RR3L3R2LL20RW03L3RW0L";
    for (const char* step = kSteps; *step; ++step) {
        if (*step == 'L') createFuncGuideTouchArrow(kLeftArrow, kGuideStepSeconds);
        else if (*step == 'R') createFuncGuideTouchArrow(kRightArrow, kGuideStepSeconds);
        else if (*step == 'W') createFuncGuideTouchDelay(kGuideStepSeconds);
        else createFuncGuideTouchItem(getPiece(size_t(*step - '0')));
    }
}
