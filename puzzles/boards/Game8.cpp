#include "puzzles/boards/Game8.h"

#include <algorithm>
#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "framework/CounterPlaque.h"
#include "services/Common.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG5/gameBG5.ExportJson";
// The frogs' river, and the jugs' pouring stand and table, which would stand across the pegs.
constexpr const char* kHiddenWidgets[] = {"Nuocsong", "MayBia", "NenCo"};
constexpr const char* kStakeWidget = "COC%d";
constexpr int kStakes = 7;
constexpr int kPegStake[RingPiles::kPiles] = {2, 4, 6};   // the stakes that carry pegs 0, 1 and 2
constexpr float kStakeLift = 100;                          // every stake stands this much higher than the frogs'
constexpr float kStakeTopFallback[RingPiles::kPiles] = {320, 640, 960};   // x, without the layout
constexpr float kStakeTopY = 290;
constexpr float kStakeHalfWidth = 28;

constexpr const char* kRingPicture = "gameLayer/vong%d.png";
constexpr const char* kHelpPicture = "gameLayer/help_8.png";
constexpr ferry::Vec2 kHelpAt{640, 536};
constexpr const char* kDestinationKey = "RingsDestination";
constexpr const char* kFont = "fonts/architep.ttf";
constexpr float kDestinationFontSize = 50;
constexpr float kDestinationFadeSeconds = 2;

constexpr float kGuideJumpHeight = 200;

constexpr int kBackgroundZ = 0;
constexpr int kRingZ = 3;
constexpr int kHeldRingZ = 4;   // the ring in the hand passes in front of the others
constexpr int kMovePanelZ = 5;
constexpr int kHelpZ = 99;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

RingPiles::RingPiles() {
    for (int volume = kRings; volume >= 1; --volume) m_piles[0].push_back(volume);
}

int RingPiles::top(int pile) const {
    return valid(pile) && !m_piles[size_t(pile)].empty() ? m_piles[size_t(pile)].back() : 0;
}

int RingPiles::count(int pile) const { return valid(pile) ? int(m_piles[size_t(pile)].size()) : 0; }

int RingPiles::pileOf(int volume) const {
    for (int pile = 0; pile < kPiles; ++pile) {
        const std::vector<int>& rings = m_piles[size_t(pile)];
        if (std::find(rings.begin(), rings.end(), volume) != rings.end()) return pile;
    }
    return -1;
}

RingPiles::Status RingPiles::status() const {
    if (count(kDestination) == kRings) return Status::Won;
    return m_movesLeft <= 0 ? Status::Lost : Status::Playing;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool RingPiles::canMove(const RingMove& move) const {
    if (status() != Status::Playing || !valid(move.from) || !valid(move.to) || move.from == move.to) return false;
    int ring = top(move.from);
    return ring > 0 && (top(move.to) == 0 || top(move.to) > ring);
}

bool RingPiles::apply(const RingMove& move) {
    if (!canMove(move)) return false;
    m_piles[size_t(move.to)].push_back(m_piles[size_t(move.from)].back());
    m_piles[size_t(move.from)].pop_back();
    --m_movesLeft;
    return true;
}

bool Game8::checkFocusForItem(Item* item) {
    if (m_finished || !m_canGo || !m_readyToTouch) return false;
    auto* ring = dynamic_cast<Item8*>(item);
    if (!ring || m_board.top(m_board.pileOf(ring->getVolume())) != ring->getVolume()) return false;
    m_readyToTouch = false;   // one ring in the hand at a time
    return true;
}

void Game8::processWhenJumpFinish(Item* item) {
    auto* ring = dynamic_cast<Item8*>(item);
    if (!ring) return;
    m_readyToTouch = true;
    if (m_held == ring) m_held = nullptr;
    ring->setLocalZOrder(kRingZ);

    int from = m_board.pileOf(ring->getVolume());
    int to = pileUnder(ring->getPosition());
    if (!m_finished && to >= 0 && to != from && m_board.apply({from, to})) {
        ferry::EventLog::emit("move", {{"from", std::to_string(from)}, {"to", std::to_string(to)}});
        Sound::getInstance()->startSound(Sound::kJump);
        slideTo(ring, restingPlace(to, m_board.count(to) - 1));
        checkWin();
        return;
    }
    // Between pegs, onto its own peg, onto a smaller ring or after the end: back to the top of its own peg,
    // and no move is spent.
    slideTo(ring, restingPlace(from, m_board.count(from) - 1));
}

void Game8::checkWin() {
    if (m_movesLeftLabel) m_movesLeftLabel->setString(ferry::format("%d", m_board.movesLeft()));
    if (m_finished) return;
    switch (m_board.status()) {
        case RingPiles::Status::Won: runEffectWin(); break;
        case RingPiles::Status::Lost: runEffectLoss(); break;
        case RingPiles::Status::Playing: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

Item8* Item8::create(Game8* game, int volume) {
    auto* ring = new (std::nothrow) Item8();
    if (ring && ring->init(game, volume)) {
        ring->autorelease();
        return ring;
    }
    delete ring;
    return nullptr;
}

bool Item8::init(Game8* game, int volume) {
    // A missing picture still gives an (empty) ring, logged by the sprite, so the level stays playable.
    if (!initWithFile(ferry::format(kRingPicture, volume))) return false;
    m_game = game;
    m_volume = volume;
    setTag(volume);   // scripts find a ring by its size: `tap-tag 1` is the smallest
    return true;
}

ferry::Vec2 Game8::restingPlace(int pile, int slot) const {
    // The pile grows from a fixed floor, whatever the stake's own height.
    return {m_pileAt[size_t(pile)].x, kRestBottom + kRestStep * float(slot)};
}

bool Game8::init() {
    if (!GameScr::init()) return false;
    m_board = RingPiles();
    m_held = nullptr;
    m_btGo->setVisible(false);

    for (int pile = 0; pile < RingPiles::kPiles; ++pile) {
        m_pileDefault[size_t(pile)] = ferry::Vec2(kStakeTopFallback[pile], kStakeTopY);
        m_pileAt[size_t(pile)] = m_pileDefault[size_t(pile)] + ferry::Vec2(0, kStakeLift - kStakeHalfWidth);
    }

    // The reader logs a missing or malformed layout; the rings then stack where the pegs would stand.
    ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout);
    if (background) {
        addChild(background, kBackgroundZ);
        for (const char* name : kHiddenWidgets)
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, name)) w->setVisible(false);
        for (int stake = 1; stake <= kStakes; ++stake) {
            std::string name = ferry::format(kStakeWidget, stake);
            ferry::ui::Widget* widget = ferry::ui::Helper::seekWidgetByName(background, name);
            if (!widget) {
                ferry::logOnce("gameBG5-missing:" + name, "%s: no widget \"%s\"", kBackgroundLayout, name.c_str());
                continue;
            }
            const int* peg = std::find(std::begin(kPegStake), std::end(kPegStake), stake);
            if (peg == std::end(kPegStake)) {
                widget->setVisible(false);
            } else {
                size_t pile = size_t(peg - std::begin(kPegStake));
                ferry::Vec2 at = controlPosition(widget);
                m_pileAt[pile] = at + ferry::Vec2(0, kStakeLift - widget->getContentSize().width * 0.5f);
                m_pileDefault[pile] = at;
                widget->setVisible(true);
            }
            widget->setPosition(widget->getPosition() + ferry::Vec2(0, kStakeLift));
            if (stake == kPegStake[RingPiles::kDestination]) {
                const ferry::Size& size = widget->getContentSize();
                m_destinationLabel = ferry::Label::createWithTTF(Common::getInstance()->getStringforKey(kDestinationKey),
                                                                 kFont, kDestinationFontSize);
                m_destinationLabel->setTextColor(ferry::Color4B(255, 255, 255, 255));
                m_destinationLabel->enableOutline(ferry::Color4B(13, 14, 19, 200), 2);
                m_destinationLabel->setPosition(size.width / 2, size.height / 2);
                m_destinationLabel->setRotation(-90);
                m_destinationLabel->runAction(ferry::RepeatForever::create(ferry::Sequence::create(
                    ferry::FadeIn::create(kDestinationFadeSeconds), ferry::FadeOut::create(kDestinationFadeSeconds))));
                widget->addChild(m_destinationLabel);
            }
        }
    }

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();

    CounterPlaque* panel = CounterPlaque::create(m_board.movesLeft(), "MovesLeft");
    panel->setPosition(kLevelCounterAt);
    addChild(panel, kMovePanelZ);
    m_movesLeftLabel = panel->getLabel();

    // The largest ring first, each on the one below it.
    for (int volume = RingPiles::kRings; volume >= 1; --volume) {
        Item8* ring = Item8::create(this, volume);
        if (!ring) {
            ferry::log("Game8: ring %d could not be built; the level is not opened", volume);
            return false;
        }
        ring->setPosition(restingPlace(0, RingPiles::kRings - volume));
        addChild(ring, kRingZ);
        m_rings[size_t(volume - 1)] = ring;
    }

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ferry::Touch* touch, ferry::Event*) { return onTouchBegan(touch->getLocation()); };
    listener->onTouchMoved = [this](ferry::Touch* touch, ferry::Event*) { onTouchMoved(touch->getLocation()); };
    listener->onTouchEnded = [this](ferry::Touch* touch, ferry::Event*) { onTouchEnded(touch->getLocation()); };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move: press on a top ring, drag it, let go over a peg

int Game8::pileUnder(const ferry::Vec2& p) const {
    for (int pile = 0; pile < RingPiles::kPiles; ++pile) {
        const ferry::Vec2& at = m_pileAt[size_t(pile)];
        ferry::Rect band(at.x - kPileHalfWidth, at.y - kPileHalfHeight, 2 * kPileHalfWidth, 2 * kPileHalfHeight);
        if (band.containsPoint(p)) return pile;
    }
    return -1;
}

bool Game8::onTouchBegan(const ferry::Vec2& p) {
    if (m_held) return true;
    for (int pile = 0; pile < RingPiles::kPiles; ++pile) {
        int volume = m_board.top(pile);
        if (volume == 0) continue;
        Item8* candidate = ring(volume);
        // A lower ring under the finger is not taken: only the tops can leave their pegs.
        if (!candidate->getBoundingBox().containsPoint(p) || !checkFocusForItem(candidate)) continue;
        candidate->stopAllActions();   // caught while still sliding into place
        candidate->setLocalZOrder(kHeldRingZ);
        m_held = candidate;
        m_lastTouch = p;
        break;
    }
    return true;
}

void Game8::onTouchMoved(const ferry::Vec2& p) {
    if (!m_held) return;
    ferry::Vec2 next = m_held->getPosition() + (p - m_lastTouch);
    m_lastTouch = p;
    // The ring follows the finger but never leaves the screen.
    const ferry::Size& size = m_held->getContentSize();
    ferry::Size screen = ferry::Director::getInstance()->getVisibleSize();
    next.x = std::clamp(next.x, size.width / 2, screen.width - size.width / 2);
    next.y = std::clamp(next.y, size.height / 2, screen.height - size.height / 2);
    m_held->setPosition(next);
}

void Game8::onTouchEnded(const ferry::Vec2& p) {
    if (!m_held) return;
    onTouchMoved(p);
    processWhenJumpFinish(m_held);
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Game8::slideTo(Item8* ring, const ferry::Vec2& place) {
    ring->stopAllActions();
    ring->runAction(ferry::MoveTo::create(kSlideSeconds, place));
}

void Game8::freezeRings() {
    // A ring still in the hand goes back to its peg; the others finish their slides.
    if (Item8* held = m_held) {
        m_held = nullptr;
        m_readyToTouch = true;
        held->setLocalZOrder(kRingZ);
        int pile = m_board.pileOf(held->getVolume());
        slideTo(held, restingPlace(pile, m_board.count(pile) - 1));
    }
}

void Game8::runEffectWin() {
    m_finished = true;
    freezeRings();
    GameScr::runEffectWin();
}

void Game8::runEffectLoss() {
    m_finished = true;
    freezeRings();
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: 31 moves, the smallest ring every other move; each ring jumps over to its peg and is dropped
// there through the player's own drop.

void Game8::createFuncMoveItem(int volume, int pile) {
    if (volume < 1 || volume > RingPiles::kRings) volume = 1;
    m_guideSteps.emplace_back(
        [this, volume, pile] {
            Item8* moving = ring(volume);
            if (!checkFocusForItem(moving)) return;
            moving->stopAllActions();
            moving->setLocalZOrder(kHeldRingZ);
            ferry::Vec2 aim = m_pileDefault[size_t(pile)] + ferry::Vec2(0, kStakeLift);
            moving->runAction(ferry::Sequence::create(
                ferry::JumpTo::create(kGuideJumpSeconds, aim, kGuideJumpHeight, 1),
                ferry::CallFunc::create([this, moving] { processWhenJumpFinish(moving); })));
            onEffectGuideTouch(moving);
        },
        kGuideStepDelay);
}

const std::array<std::array<int, 2>, 31> Game8::kWorkedAnswer = {{
    {1, 2}, {2, 1}, {1, 1}, {3, 2}, {1, 0}, {2, 2}, {1, 2}, {4, 1},
    {1, 1}, {2, 0}, {1, 0}, {3, 1}, {1, 2}, {2, 1}, {1, 1}, {5, 2},
    {1, 0}, {2, 2}, {1, 2}, {3, 0}, {1, 1}, {2, 0}, {1, 0}, {4, 2},
    {1, 2}, {2, 1}, {1, 1}, {3, 2}, {1, 0}, {2, 2}, {1, 2},
}};

void Game8::initActionGuideGame() {
    for (const auto& [volume, pile] : kWorkedAnswer) createFuncMoveItem(volume, pile);
}
