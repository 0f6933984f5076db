#include "puzzles/frogs_jugs/Game6.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "framework/CounterPlaque.h"
#include "services/Common.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG5/gameBG5.ExportJson";
constexpr const char* kRiverWidget = "Nuocsong";   // the frogs' pond and stakes, not used here
constexpr const char* kStakeWidget = "COC%d";
constexpr int kStakes = 7;
constexpr const char* kJugPicture = "gameLayer/coc%dl.png";
constexpr const char* kStickerPicture = "gameLayer/text%dl.png";
constexpr const char* kStreamPicture = "gameLayer/g6_stream.png";
constexpr ferry::Vec2 kHelpAt{850, 500};

// The pours counter's caption, above the plaque.
constexpr const char* kCaptionKey = "JugsPoursLeft";

// The stand's tap: the stream runs from its mouth, just under the upper tray, to the bottom of the jug below
// (the liquid in that jug hides the part that has reached it).
constexpr float kTapMouthY = 448;

// The three glasses: all 130 wide, with the liquid's full height inside them 101, 165 and 263 (the liquid
// picture's full height is the large jug's inside).
struct JugSize {
    int picture;                 // the number in the glass's file name
    ferry::Vec2 tablePlace;      // anchored at the bottom centre
    float fullScale;             // the liquid's vertical scale when the jug is full
    std::array<int, 2> capacities;   // what this glass holds in Game6 and in Game27
};
constexpr JugSize kSizes[JugRack::kJugs] = {
    {3, {1200, 128}, 0.38403043f, {3, 6}},
    {5, {1000, 128}, 0.62737644f, {5, 11}},
    {8, {800, 128}, 1.0f, {8, 16}},
};

constexpr int kBackgroundZ = 0;
constexpr int kStreamZ = 2;
constexpr int kJugZ = 3;
constexpr int kPlaqueZ = 5;
constexpr int kHelpZ = 10;
constexpr int kLiquidZ = -1;   // behind the glass, which is see-through
constexpr int kStickerZ = 1;

int sizeClassOf(int capacity) {
    for (int i = 0; i < JugRack::kJugs; ++i)
        for (int c : kSizes[i].capacities)
            if (c == capacity) return i;
    return -1;
}

// Pour 6 leaves 3, 4, 1: the middle jug, poured from, holds 4.
constexpr JugPour kWorkedAnswer6[] = {{2, 1}, {1, 0}, {0, 2}, {1, 0}, {2, 1}, {1, 0}};

}  // namespace

const JugLevel Game6::kLevel = {{{3, 5, 8}, 4, 10}, "gameLayer/help_6.png", "Dapan6", kWorkedAnswer6};

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: the jugs' contents and the pours left

JugRack::JugRack(const Rules& rules) : m_rules(rules), m_poursLeft(rules.pours) {
    m_volume[kJugs - 1] = rules.capacity[kJugs - 1];
}

bool JugRack::canPour(const JugPour& pour) const {
    auto valid = [](int jug) { return jug >= 0 && jug < kJugs; };
    if (status() != Status::Playing || !valid(pour.from) || !valid(pour.to) || pour.from == pour.to) return false;
    return volume(pour.from) > 0 && volume(pour.to) < capacity(pour.to);
}

int JugRack::apply(const JugPour& pour) {
    if (!canPour(pour)) return 0;
    int moved = std::min(volume(pour.from), capacity(pour.to) - volume(pour.to));
    m_volume[size_t(pour.from)] -= moved;
    m_volume[size_t(pour.to)] += moved;
    --m_poursLeft;
    return moved;
}

JugRack::Status JugRack::status() const {
    // Only the two jugs of a pour change, so "a jug holds the goal" is the same as "the jug poured from or into
    // holds it"; and no glass smaller than the goal can meet it.
    if (std::find(m_volume.begin(), m_volume.end(), m_rules.goal) != m_volume.end()) return Status::Won;
    return m_poursLeft <= 0 ? Status::Lost : Status::Playing;
}

Item6* Item6::create(GameScr* game, int capacity) { return createJug<Item6>(game, capacity); }

bool Item6::init(GameScr* game, int capacity) {
    m_sizeClass = sizeClassOf(capacity);
    if (m_sizeClass < 0) {
        ferry::log("Item6: there is no jug of %d litres", capacity);
        return false;
    }
    const JugSize& size = kSizes[m_sizeClass];
    // A missing picture still gives an (empty) jug, logged by the sprite, so the level stays playable.
    if (!initWithFile(ferry::format(kJugPicture, size.picture))) return false;
    m_game = game;
    m_defaultVolume = capacity;
    m_maxWaterScale = size.fullScale;
    setTag(capacity);   // scripts tap a jug by its capacity: `tap-tag 8`
    setAnchorPoint({0.5f, 0});
    setPosition(size.tablePlace);
    setPosRightOnLand(size.tablePlace);
    setPosLeftOnLand(size.tablePlace);
    setStatus(kStatusOnTable);
    setTouchEnnable();

    const ferry::Size& box = getContentSize();
    m_water = ferry::Sprite::create(kLiquidPicture);
    if (m_water) {
        m_water->setAnchorPoint({0, 0});
        m_water->setPosition(kLiquidAt);
        m_water->setScaleY(m_maxWaterScale);
        addChild(m_water, kLiquidZ);
    }
    if (ferry::Sprite* sticker = ferry::Sprite::create(ferry::format(kStickerPicture, capacity))) {
        sticker->setAnchorPoint({0.5f, 0});
        sticker->setPosition(box.width / 2, 0);
        addChild(sticker, kStickerZ);
    }
    return true;
}

int Item6::getVolume() { return m_volume; }
int Item6::getDefaultVolume() { return m_defaultVolume; }

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool Game6::checkFocusForItem(Item* item) {
    if (indexOf(dynamic_cast<Item6*>(item)) < 0 || m_finished || !m_canGo || !m_readyToTouch) return false;
    // With both places taken, only a lifted jug may move (back to the table).
    if (m_source && m_target && item->getStatus() == Item6::kStatusOnTable) return false;
    m_readyToTouch = false;
    return true;
}

void Game6::processWhenJumpFinish(Item* item) {
    m_readyToTouch = true;
    auto* jug = dynamic_cast<Item6*>(item);
    if (indexOf(jug) < 0) return;
    if (jug->getStatus() == Item6::kStatusOnTable) {
        // Just lifted: it went to the place getPostionBoat gave, the tray first.
        if (!m_source) {
            m_source = jug;
            jug->setStatus(Item6::kStatusSource);
        } else if (!m_target) {
            m_target = jug;
            jug->setStatus(Item6::kStatusTarget);
        }
        return;
    }
    // Just put back on the table: its place is free again.
    if (jug->getStatus() == Item6::kStatusSource && m_source == jug) m_source = nullptr;
    else if (jug->getStatus() == Item6::kStatusTarget && m_target == jug) m_target = nullptr;
    jug->setStatus(Item6::kStatusOnTable);
}

void Game6::processWhenGoFinish() {
    m_canGo = true;
    // The goal is judged before the count, so reaching it with the last allowed pour wins.
    checkWin();
    updateTimeCount();
}

void Game6::checkWin() {
    if (!m_finished && m_rack.status() == JugRack::Status::Won) runEffectWin();
}

void Game6::updateTimeCount() {
    if (m_movesLabel) m_movesLabel->setString(ferry::format("%d", std::max(m_rack.poursLeft(), 0)));
    if (m_rack.poursLeft() <= 0 && !m_finished) runEffectLoss();
}

int Game6::indexOf(const Item6* jug) const {
    if (!jug) return -1;
    auto at = std::find(m_jugs.begin(), m_jugs.end(), jug);
    return at == m_jugs.end() ? -1 : int(at - m_jugs.begin());
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game6::init() {
    if (!GameScr::init()) return false;
    m_source = nullptr;
    m_target = nullptr;

    // The reader logs a missing or malformed layout; the scene is then plain, and the level still plays.
    if (ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        addChild(background, kBackgroundZ);
        if (ferry::ui::Widget* river = ferry::ui::LayoutReader::seekWidgetByName(background, kRiverWidget))
            river->setVisible(false);
        for (int i = 1; i <= kStakes; ++i)
            if (ferry::ui::Widget* stake =
                    ferry::ui::LayoutReader::seekWidgetByName(background, ferry::format(kStakeWidget, i)))
                stake->setVisible(false);
    }

    addHelpCard(m_levelData.helpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();

    for (int i = 0; i < JugRack::kJugs; ++i) {
        Item6* jug = createJug(m_rack.capacity(i));
        if (!jug) {
            ferry::log("Game6: the %d-litre jug could not be built; the level is not opened", m_rack.capacity(i));
            return false;
        }
        m_jugs[size_t(i)] = jug;
        addChild(jug, kJugZ);
        jug->setVolume(m_rack.volume(i));
    }

    ferry::Vec2 plaqueAt = controlPosition(m_btGo) + kPlaqueFromGo;
    CounterPlaque* plaque = CounterPlaque::create(m_rack.poursLeft(), kCaptionKey);
    if (!plaque) return false;
    plaque->setPosition(plaqueAt);
    addChild(plaque, kPlaqueZ);
    m_movesLabel = plaque->getLabel();

    m_stream = ferry::Sprite::create(kStreamPicture);
    if (m_stream) {
        m_stream->setAnchorPoint({0.5f, 1});
        m_stream->setPosition(kSourcePlace.x, kTapMouthY);
        float length = kTapMouthY - (kTargetPlace.y + Item6::kLiquidAt.y);
        if (m_stream->getContentSize().height > 0) m_stream->setScaleY(length / m_stream->getContentSize().height);
        m_stream->setVisible(false);
        addChild(m_stream, kStreamZ);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

ferry::Vec2 Game6::getPostionBoat() {
    if (!m_source) return kSourcePlace;
    if (!m_target) return kTargetPlace;
    return ferry::Vec2();
}

bool Game6::processBTGo() {
    // Refused while a pour or a jump runs: the gate stays as it is, so nothing else is taken meanwhile.
    if (!GameScr::processBTGo()) return false;
    int from = indexOf(m_source);
    int to = indexOf(m_target);
    if (from < 0 || to < 0 || !m_rack.canPour({from, to})) {
        // Nothing to pour (a place empty, the source empty, the target full): no pour, nothing counted.
        m_canGo = true;
        return false;
    }
    m_rack.apply({from, to});
    ferry::EventLog::emit("pour", {{"from", std::to_string(m_source->getDefaultVolume())},
                                   {"to", std::to_string(m_target->getDefaultVolume())}});
    m_source->setVolume(m_rack.volume(from));
    m_target->setVolume(m_rack.volume(to));
    showStream();
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kPourSeconds),
                                      ferry::CallFunc::create([this] { processWhenGoFinish(); })));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item6::setVolume(int volume) {
    m_volume = volume;
    if (!m_water || m_defaultVolume <= 0) return;
    m_water->stopAllActions();
    float scale = float(volume) / float(m_defaultVolume) * m_maxWaterScale;
    m_water->runAction(ferry::ScaleTo::create(kFillSeconds, 1, scale));
}

void Game6::showStream() {
    if (!m_stream) return;
    m_stream->stopAllActions();
    m_stream->setVisible(true);
    m_stream->runAction(ferry::Sequence::create(ferry::DelayTime::create(kPourSeconds), ferry::Hide::create()));
}

// The jugs stay as they are under the end overlay.
void Game6::runEffectLoss() {
    m_finished = true;
    GameScr::runEffectLoss();
}

void Game6::runEffectWin() {
    m_finished = true;
    GameScr::runEffectWin();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: each pour lifts its source and its target and presses Go; every pour after the first begins by
// putting the two jugs of the one before back on the table, the source first. The taps and Go run the same code
// as a player's.

void Game6::initActionGuideGame() {
    const std::span<const JugPour> pours = m_levelData.workedAnswer;
    for (size_t i = 0; i < pours.size(); ++i) {
        if (i > 0) {
            createFuncGuideTouchItem(m_jugs[size_t(pours[i - 1].from)]);
            createFuncGuideTouchItem(m_jugs[size_t(pours[i - 1].to)]);
        }
        createFuncGuideTouchItem(m_jugs[size_t(pours[i].from)]);
        createFuncGuideTouchItem(m_jugs[size_t(pours[i].to)]);
        createFuncGuideTouchGo(kGuideGoDelay);
    }
}
