/*
 * Plays one level in which a swipe slides a coloured box over a tile map until something blocks
 * it. A BoxSlideBoard built from the map decides every move at once; the scene then redraws the
 * box layer one tile a frame until it reaches the stop the board has already recorded. A swipe and
 * a replayed answer step both go through startSlide, and m_direction other than G39_IDLE marks a
 * slide in progress and holds back the next one. The level ends through finishSlide when the board
 * is won or through updateTimeCount when the seconds run out, and m_finished keeps either ending
 * from being followed by the other.
 */
#include "puzzles/boards/Game39.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "framework/CounterPlaque.h"
#include "framework/HelpCard.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kBankWidgets[] = {"bosong_trai", "bosong_phai"};   // the river banks: not in this level
constexpr const char* kHelpPicture = "chapter39/help_39.png";
constexpr float kHelpFontSize = 32;
constexpr ferry::Vec2 kHelpAt{835, 95};   // over the bottom wall, left of the countdown
constexpr ferry::Vec2 kMapCentre{640, 400};
constexpr ferry::Vec2 kTimePanelAt = GameScr::kLevelCounterAt;
constexpr const char* kSelectLayer = "select";
constexpr const char* kTimeKey = "box-slide-countdown";

// Background and map share a z value, so only the order in which init adds them, background first,
// tells them apart.
constexpr int kBackgroundZ = 0;
constexpr int kMapZ = 0;
constexpr int kTimePanelZ = 3;
constexpr int kHelpZ = 10;

// A map that fits the screen at the level's scale; anything larger would put boxes out of reach.
constexpr float kMaxMapWidth = 1280;
constexpr float kMaxMapHeight = 800;

// Takes the map as const, as fromMap holds it, and returns the first layer of that name, or null
// when none has it.
const ferry::TMXLayer* layerNamed(const ferry::TMXTiledMap& map, const std::string& name) {
    for (ferry::TMXLayer* layer : map.getLayers())
        if (layer->getLayerName() == name) return layer;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

const char* BoxSlide::nameOf(Game39_Direction direction) {
    // The default covers G39_IDLE and also a number outside the enum, so the caller never gets a
    // null string.
    switch (direction) {
        case G39_LEFT: return "left";
        case G39_RIGHT: return "right";
        case G39_DOWN: return "down";
        case G39_UP: return "up";
        default: return "idle";
    }
}

// Does no bounds check: {0, 3} stepped left gives {-1, 3}. Callers rely on isWall counting such a
// tile as wall.
BoxTile BoxTile::step(Game39_Direction direction) const {
    switch (direction) {
        case G39_LEFT: return {x - 1, y};
        case G39_RIGHT: return {x + 1, y};
        case G39_DOWN: return {x, y + 1};
        case G39_UP: return {x, y - 1};
        default: return *this;
    }
}

std::string BoxTile::name() const { return std::to_string(x) + "," + std::to_string(y); }

// There are three outcomes. No properties gives the paint that matches anything; a "color"
// property gives that colour; other properties without "color" give an empty colour, which matches
// only a match-anything paint or another empty colour.
BoxPaint BoxPaint::of(const ferry::TileProperties& properties) {
    if (properties.empty()) return {};
    auto colour = properties.find("color");
    return named(colour == properties.end() ? std::string() : colour->second);
}

// Negative sizes become 0, which leaves an empty board. The other vectors take their length from
// m_walls, so m_width, m_height and m_walls must stay declared before them in the class: members
// are initialised in declaration order, not in the order written here.
BoxSlideBoard::BoxSlideBoard(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_walls(size_t(m_width) * size_t(m_height), false),
      m_hasBox(m_walls.size(), false),
      m_boxes(m_walls.size()),
      m_hasTarget(m_walls.size(), false),
      m_targets(m_walls.size()) {}

// Fills a local board and moves it into `out` only at the very end, so a refused map leaves `out`
// as it was. `why` is written only on failure.
bool BoxSlideBoard::fromMap(const ferry::TMXTiledMap& map, BoxSlideBoard& out, std::string& why) {
    for (const char* name : {kBoxLayer, kWallLayer, kTargetLayer})
        if (!layerNamed(map, name)) {
            why = ferry::format("no \"%s\" layer", name);
            return false;
        }
    // The loop above has found all three layers, so none of these lookups can return null.
    const ferry::TMXLayer& boxes = *layerNamed(map, kBoxLayer);
    const ferry::TMXLayer& walls = *layerNamed(map, kWallLayer);
    const ferry::TMXLayer& targets = *layerNamed(map, kTargetLayer);

    const ferry::Size size = map.getMapSize();
    BoxSlideBoard board(int(size.width), int(size.height));
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            const ferry::Vec2 at{float(x), float(y)};
            // In a tile map a GID of 0 means an empty cell, so any other value in the wall layer
            // makes a wall, whatever tile is drawn there.
            const bool wall = walls.getTileGIDAt(at) != 0;
            if (wall) board.setWall({x, y});
            if (uint32_t gid = boxes.getTileGIDAt(at)) {
                if (wall) {
                    why = ferry::format("a box inside the wall at %d,%d", x, y);
                    return false;
                }
                board.putBox({x, y}, BoxPaint::of(map.getPropertiesForGID(gid)));
            }
            if (uint32_t gid = targets.getTileGIDAt(at)) board.putTarget({x, y}, BoxPaint::of(map.getPropertiesForGID(gid)));
        }
    // A board without targets must be refused here because isWon would hold for it from the start.
    // When both kinds are missing, the reason given is "no box".
    if (board.boxCount() == 0 || board.targetCount() == 0) {
        why = board.boxCount() == 0 ? "no box" : "no target";
        return false;
    }
    out = std::move(board);
    return true;
}

// The onBoard test matters because index does not check its input: on a board 10 wide, {-1, 2}
// would come out as 19, which is really tile {9, 1}.
void BoxSlideBoard::setWall(BoxTile at) {
    if (onBoard(at)) m_walls[index(at)] = true;
}

// Putting a box where one already stands replaces its paint and leaves the count unchanged.
void BoxSlideBoard::putBox(BoxTile at, const BoxPaint& paint) {
    if (!onBoard(at)) return;
    m_hasBox[index(at)] = true;
    m_boxes[index(at)] = paint;
}

void BoxSlideBoard::putTarget(BoxTile at, const BoxPaint& paint) {
    if (!onBoard(at)) return;
    m_hasTarget[index(at)] = true;
    m_targets[index(at)] = paint;
}

// onBoard comes first so that the vector is never read with an index from outside the grid.
bool BoxSlideBoard::isWall(BoxTile at) const { return !onBoard(at) || m_walls[index(at)]; }

bool BoxSlideBoard::hasBox(BoxTile at) const { return onBoard(at) && m_hasBox[index(at)]; }

// The pointer leads into the board's own storage, so a later putBox or apply on that tile changes
// what it shows. Don't keep it across moves.
const BoxPaint* BoxSlideBoard::boxAt(BoxTile at) const { return hasBox(at) ? &m_boxes[index(at)] : nullptr; }

const BoxPaint* BoxSlideBoard::targetAt(BoxTile at) const {
    return onBoard(at) && m_hasTarget[index(at)] ? &m_targets[index(at)] : nullptr;
}

int BoxSlideBoard::boxCount() const { return int(std::count(m_hasBox.begin(), m_hasBox.end(), true)); }

int BoxSlideBoard::targetCount() const { return int(std::count(m_hasTarget.begin(), m_hasTarget.end(), true)); }

// ---------------------------------------------------------------------------------------------------------------
// Rules

BoxTile BoxSlideBoard::slideEnd(const BoxSlide& slide) const {
    // The loop looks one tile ahead and advances only when that tile is free, starting beyond
    // `from` so the box never blocks itself. A box at {2, 5} going up towards a wall at {2, 2}
    // passes {2, 4} and {2, 3} and stops at {2, 3}. It must end, since every tile off the grid is
    // a wall.
    BoxTile at = slide.from;
    if (!hasBox(at) || slide.direction < G39_LEFT || slide.direction > G39_UP) return at;
    for (BoxTile next = at.step(slide.direction); !isWall(next) && !hasBox(next); next = next.step(slide.direction))
        at = next;
    return at;
}

bool BoxSlideBoard::apply(const BoxSlide& slide) {
    // A won board is frozen, so a later slide cannot pull a box off its target again.
    if (isWon()) return false;
    const BoxTile end = slideEnd(slide);
    if (end == slide.from) return false;
    // The paint is copied to the new tile before the old one is cleared; the other way round, the
    // box would lose its colour.
    putBox(end, m_boxes[index(slide.from)]);
    m_hasBox[index(slide.from)] = false;
    // Boards are compared member by member, paints of empty tiles included. Without this reset,
    // two boards with the same boxes could differ by a leftover colour.
    m_boxes[index(slide.from)] = {};
    return true;
}

// Goes by the targets alone: a box standing elsewhere does not matter, and one empty or mismatched
// target is enough to say no.
bool BoxSlideBoard::isWon() const {
    for (size_t i = 0; i < m_hasTarget.size(); ++i) {
        if (!m_hasTarget[i]) continue;
        if (!m_hasBox[i] || !m_boxes[i].matches(m_targets[i])) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game39::init() {
    if (!GameScr::init()) return false;
    m_timeLeft = kStartSeconds;

    // Without a card the level goes on and m_helpPicture is simply not set here.
    if (ferry::Sprite* card = HelpCard::create(kHelpPicture, getIDAnswer(), kHelpFontSize)) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
    }
    initAutoDisPlayhelp();

    // The reader logs a missing or malformed layout; the field is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        for (const char* bank : kBankWidgets)
            if (ferry::Node* widget = ferry::ui::Helper::seekWidgetByName(background, bank)) widget->setVisible(false);
        addChild(background, kBackgroundZ);
    }

    // The map is outside input: one that cannot be played keeps the level closed rather than half built.
    if (!initWithMap(mapFile())) return false;

    CounterPlaque* panel = CounterPlaque::create(m_timeLeft, "SecondsLeft");
    panel->setPosition(kTimePanelAt);
    addChild(panel, kTimePanelZ);
    m_timeLabel = panel->getLabel();
    // Started only after the map has been accepted, so a refused level never counts down. The key
    // lets both endings stop this timer by name.
    schedule([this](float dt) { updateTimeCount(dt); }, 1.0f, kTimeKey);

    m_btGo->setVisible(false);
    return true;
}

// m_map is assigned only after the last check. On a first load that is refused it therefore stays
// null, which the touch handlers and startSlide test before doing anything. m_board may already be
// filled by then.
bool Game39::initWithMap(const std::string& path) {
    m_direction = G39_IDLE;
    // The engine's reader has logged why a map it cannot read at all is refused.
    ferry::TMXTiledMap* map = ferry::TMXTiledMap::create(path);
    if (!map) {
        ferry::log("box slide: the map \"%s\" cannot be read; the level stays closed", path.c_str());
        return false;
    }
    // Always returns false, so each failed check can log and leave in one statement.
    auto refuse = [&path](const std::string& why) {
        ferry::log("box slide: the map \"%s\" cannot be played (%s); the level stays closed", path.c_str(), why.c_str());
        return false;
    };

    // The limits apply to the size on screen. With 78-pixel tiles at scale 1, 16 columns (1248)
    // and 10 rows (780) fit, while 17 columns (1326) or 11 rows (858) do not.
    const ferry::Size content = map->getContentSize();
    if (content.width * kMapScale > kMaxMapWidth || content.height * kMapScale > kMaxMapHeight)
        return refuse(ferry::format("%.0f x %.0f does not fit the screen", content.width, content.height));
    std::string why;
    if (!BoxSlideBoard::fromMap(*map, m_board, why)) return refuse(why);
    ferry::TMXLayer* select = map->getLayer(kSelectLayer);
    if (!select) return refuse("no \"select\" layer");

    // The selection glow: the tile found last, column by column, the first in each column.
    const ferry::Size size = map->getMapSize();
    m_mapWidth = int32_t(size.width);
    m_mapHeight = int32_t(size.height);
    m_selectMarker = nullptr;
    // The break leaves only the inner loop, so later columns override earlier ones. With tiles at
    // (1, 4), (3, 2) and (3, 6), the marker becomes the one at (3, 2).
    for (int x = 0; x < m_mapWidth; ++x)
        for (int y = 0; y < m_mapHeight; ++y)
            if (select->getTileGIDAt(ferry::Vec2(float(x), float(y))) != 0) {
                m_selectMarker = select->getTileAt(ferry::Vec2(float(x), float(y)));
                break;
            }
    if (!m_selectMarker) return refuse("no selection tile in the \"select\" layer");
    m_selectMarker->setVisible(false);

    m_map = map;
    m_boxLayer = map->getLayer(BoxSlideBoard::kBoxLayer);
    m_wallLayer = map->getLayer(BoxSlideBoard::kWallLayer);
    m_destLayer = map->getLayer(BoxSlideBoard::kTargetLayer);
    m_map->setScale(kMapScale);
    // Half the scaled size is taken off the centre to get the map's lower left corner. A map of
    // 858 x 546 goes to (640 - 429, 400 - 273) = (211, 127).
    m_map->setPosition(kMapCentre - ferry::Vec2(content.width, content.height) * (0.5f * kMapScale));
    addChild(m_map, kMapZ);

    // On the layer itself, under its controls; all at once, so the first touch of each delivery is the swipe.
    auto* listener = ferry::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty()) onTouchesBegan(touches.front()->getLocation());
    };
    listener->onTouchesEnded = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty()) onTouchesEnded(touches.front()->getLocation());
    };
    // Registered for this node, which is how finishSlide and runEffectLoss can later remove it by
    // target without keeping the listener.
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

// Map points count y upwards and tiles count it downwards, hence the subtraction from the full
// height. With 78-pixel tiles and 7 rows, (200, 100) gives 200 / 78 = 2.56 and (546 - 100) / 78 =
// 5.72, so tile (2, 5). Without a map the answer is (-1, -1), which is no tile.
ferry::Vec2 Game39::tileCoordForPosition(const ferry::Vec2& p) const {
    if (!m_map) return {-1, -1};
    const ferry::Size& tile = m_map->getTileSize();
    // Truncation toward zero, as the map has always counted its tiles.
    return {std::trunc(p.x / tile.width), std::trunc((float(m_mapHeight) * tile.height - p.y) / tile.height)};
}

// The reverse of tileCoordForPosition, aimed at the middle of the tile. In the same 7-row map,
// tile (2, 5) lies at (2.5 x 78, 1.5 x 78) = (195, 117) before the conversion to world space.
ferry::Vec2 Game39::screenPointOfTile(int x, int y) const {
    if (!m_map) return {0, 0};
    const ferry::Size& tile = m_map->getTileSize();
    return m_map->convertToWorldSpace(
        ferry::Vec2((float(x) + 0.5f) * tile.width, (float(m_mapHeight - y) - 0.5f) * tile.height));
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

BoxTile Game39::tileOfTouch(const ferry::Vec2& p) const {
    // convertToNodeSpace takes out the map's position and scale, as tileCoordForPosition expects.
    // Callers must have checked m_map first.
    ferry::Vec2 tile = tileCoordForPosition(m_map->convertToNodeSpace(p));
    return {int(tile.x), int(tile.y)};
}

void Game39::onTouchesBegan(const ferry::Vec2& p) {
    // A finished level takes no swipe, and a sliding box must stop before the next one starts.
    if (m_finished || m_direction != G39_IDLE || !m_map) return;
    const BoxTile t = tileOfTouch(p);
    m_currentTile = ferry::Vec2(float(t.x), float(t.y));
    // The bounds are checked before the layer is asked for a tile, since a touch may land anywhere
    // on the screen.
    if (t.x < 0 || t.y < 0 || t.x >= m_mapWidth || t.y >= m_mapHeight) return;
    m_movingGid = m_boxLayer->getTileGIDAt(m_currentTile);
    if (m_movingGid == 0) return;
    m_selectMarker->setPosition(m_boxLayer->getPositionAt(m_currentTile));
    m_selectMarker->setVisible(true);
}

void Game39::onTouchesEnded(const ferry::Vec2& p) {
    if (m_finished || m_direction != G39_IDLE || !m_map) return;
    // The glow doubles as the record that the swipe began on a box. A touch that began during a
    // slide never lit it, so its end is ignored even if the slide has stopped by then.
    const bool selected = m_selectMarker->isVisible();
    m_selectMarker->setVisible(false);
    const BoxTile t{int(m_currentTile.x), int(m_currentTile.y)};
    const BoxTile u = tileOfTouch(p);
    // Lifting the finger on the starting tile is a tap and moves nothing. The sound below plays
    // for every real swipe, even when the box turns out to be blocked.
    if (!selected || u == t) return;
    Sound::getInstance()->startSound(Sound::kJump);
    // Only the direction counts, not the distance. From {2, 5} to {5, 4} the legs are 3 and -1, so
    // the box goes right; to {4, 3} they are 2 and -2, a tie, so it goes up.
    const int dx = u.x - t.x, dy = u.y - t.y;
    // Along the longer leg; a tie goes up or down.
    Game39_Direction direction = std::abs(dx) > std::abs(dy) ? (dx > 0 ? G39_RIGHT : G39_LEFT) : (dy > 0 ? G39_DOWN : G39_UP);
    startSlide(t, direction);
}

bool Game39::startSlide(BoxTile from, Game39_Direction direction) {
    if (m_finished || m_direction != G39_IDLE || !m_map) return false;
    const BoxSlide slide{from, direction};
    // Must be asked before apply: afterwards `from` is empty and slideEnd would just return
    // `from`.
    const BoxTile end = m_board.slideEnd(slide);
    // A box blocked at once stays; the board did not change, so neither did its judgement.
    if (!m_board.apply(slide)) return false;
    ferry::EventLog::emit("move", {{"from", from.name()}, {"to", end.name()}, {"dir", BoxSlide::nameOf(direction)}});
    // Set again here because a replayed step has had no touch to set it. The GID can still be read
    // at `from`, since apply changes the board but not the layer.
    m_currentTile = ferry::Vec2(float(from.x), float(from.y));
    m_movingGid = m_boxLayer->getTileGIDAt(m_currentTile);
    m_slideEnd = end;
    // This starts the animation: from the next update on, moveBox runs, and new swipes and steps
    // are turned away until finishSlide.
    m_direction = direction;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the slide, a tile a frame, and the end of the level

void Game39::update(float) {
    if (m_direction != G39_IDLE) moveBox();
}

// The arrival is noticed in a frame of its own, so a slide of 3 tiles takes 4 frames: three moves
// and one to finish.
void Game39::moveBox() {
    const BoxTile at{int(m_currentTile.x), int(m_currentTile.y)};
    if (at == m_slideEnd) {
        finishSlide();
        return;
    }
    const BoxTile next = at.step(m_direction);
    const ferry::Vec2 nextTile(float(next.x), float(next.y));
    // The board had no box or wall on this tile when the slide was accepted, so nothing is
    // overwritten. m_currentTile must still be the old tile when removeTileAt uses it.
    m_boxLayer->setTileGID(m_movingGid, nextTile);
    m_boxLayer->removeTileAt(m_currentTile);
    m_currentTile = nextTile;
}

void Game39::finishSlide() {
    // Cleared before the win test so that input opens again after a slide that does not win.
    m_direction = G39_IDLE;
    // A slide that was running when the time ran out still lands, but wins nothing.
    if (m_finished || !isGameWin()) return;
    // Set before the short delay, not after it, so that neither the clock nor another slide can
    // step in while the win is pending.
    m_finished = true;
    unschedule(kTimeKey);
    ferry::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this, false);
    scheduleOnce([this](float) { runEffectWin(); }, kWinDelay, "box-slide-win");
}

void Game39::updateTimeCount(float) {
    // Keeps a tick after the end from lowering the count further or calling the loss twice.
    if (m_finished || m_timeLeft <= 0) return;
    --m_timeLeft;
    if (m_timeLabel) m_timeLabel->setString(ferry::format("%d", m_timeLeft));
    if (m_timeLeft == 0) runEffectLoss();
}

// Sets the flag and stops the clock again for callers that come here directly instead of through
// finishSlide.
void Game39::runEffectWin() {
    m_finished = true;
    unschedule(kTimeKey);
    GameScr::runEffectWin();
}

void Game39::runEffectLoss() {
    m_finished = true;
    unschedule(kTimeKey);
    // A lost board takes no swipe, as a won one does not.
    ferry::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this, false);
    // The time may run out while a finger still holds a box, and its release will no longer put
    // the glow out.
    if (m_selectMarker) m_selectMarker->setVisible(false);
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: 74 slides, each through the same move a swipe makes; the two colours swap sides.

const std::array<BoxSlide, 74> Game39::kWorkedAnswer = {{
    {{2, 5}, G39_UP},    {{3, 5}, G39_LEFT},  {{2, 5}, G39_UP},    {{4, 5}, G39_LEFT},  {{2, 5}, G39_UP},
    {{1, 5}, G39_RIGHT}, {{4, 5}, G39_UP},    {{2, 3}, G39_DOWN},  {{2, 5}, G39_RIGHT}, {{2, 2}, G39_DOWN},
    {{2, 5}, G39_RIGHT}, {{2, 1}, G39_DOWN},  {{2, 5}, G39_LEFT},  {{3, 5}, G39_LEFT},  {{2, 5}, G39_UP},
    {{4, 5}, G39_LEFT},  {{2, 5}, G39_UP},    {{1, 5}, G39_RIGHT}, {{4, 5}, G39_UP},    {{2, 2}, G39_DOWN},
    {{2, 5}, G39_RIGHT}, {{2, 1}, G39_DOWN},  {{2, 5}, G39_RIGHT}, {{8, 5}, G39_UP},    {{7, 5}, G39_RIGHT},
    {{8, 5}, G39_UP},    {{6, 5}, G39_RIGHT}, {{8, 5}, G39_UP},    {{9, 5}, G39_LEFT},  {{6, 5}, G39_UP},
    {{8, 3}, G39_DOWN},  {{8, 5}, G39_LEFT},  {{8, 2}, G39_DOWN},  {{8, 5}, G39_LEFT},  {{8, 1}, G39_DOWN},
    {{8, 5}, G39_RIGHT}, {{7, 5}, G39_RIGHT}, {{8, 5}, G39_UP},    {{6, 5}, G39_RIGHT}, {{8, 5}, G39_UP},
    {{6, 3}, G39_DOWN},  {{6, 5}, G39_RIGHT}, {{4, 3}, G39_RIGHT}, {{6, 3}, G39_DOWN},  {{6, 5}, G39_RIGHT},
    {{4, 4}, G39_UP},    {{4, 3}, G39_RIGHT}, {{6, 3}, G39_DOWN},  {{4, 5}, G39_UP},    {{4, 3}, G39_RIGHT},
    {{6, 3}, G39_DOWN},  {{3, 5}, G39_RIGHT}, {{4, 5}, G39_UP},    {{4, 3}, G39_RIGHT}, {{8, 1}, G39_LEFT},
    {{2, 1}, G39_DOWN},  {{2, 5}, G39_RIGHT}, {{8, 2}, G39_UP},    {{8, 1}, G39_LEFT},  {{2, 1}, G39_DOWN},
    {{2, 5}, G39_RIGHT}, {{8, 5}, G39_UP},    {{8, 1}, G39_LEFT},  {{2, 1}, G39_DOWN},  {{2, 5}, G39_LEFT},
    {{9, 5}, G39_LEFT},  {{8, 5}, G39_UP},    {{8, 1}, G39_LEFT},  {{2, 1}, G39_DOWN},  {{7, 5}, G39_RIGHT},
    {{6, 5}, G39_RIGHT}, {{6, 4}, G39_DOWN},  {{6, 5}, G39_RIGHT}, {{6, 3}, G39_DOWN},
}};

// The values are captured by copy because the step runs long after this call. startSlide drops a
// step that comes while a box is still moving; the 0.5 s delay is 30 frames at 60 a second, room
// for a slide of up to 29 tiles.
void Game39::createFuncMoveBox(int x, int y, Game39_Direction direction) {
    // No sound and no glow: the replay's slide starts as a swipe's does once the swipe has ended.
    m_guideSteps.emplace_back([this, x, y, direction] { startSlide({x, y}, direction); }, kGuideSlideDelay);
}

// Plays the answer on a copy, so the real board stays at its start for the replay. m_board must be
// loaded and still unplayed when this is called.
void Game39::initActionGuideGame() {
    // The last slide's length gives the moment of the win; it is read off the board the answer is played on.
    BoxSlideBoard board = m_board;
    m_lastSlideTiles = 0;
    for (const BoxSlide& slide : kWorkedAnswer) {
        const BoxTile end = board.slideEnd(slide);
        // One of the two differences is always 0, so the sum is the number of tiles. Each pass
        // overwrites the last, leaving the final slide's: from {6, 3} down to {6, 5} would give 2.
        m_lastSlideTiles = std::abs(end.x - slide.from.x) + std::abs(end.y - slide.from.y);
        board.apply(slide);
        createFuncMoveBox(slide.from.x, slide.from.y, slide.direction);
    }
}

float Game39::lastGuideMoveSeconds() const {
    // A tile a frame, the frame that finds the box stopped, then the pause before the win.
    const float frame = 1.0f / 60;
    // With a last slide of 2 tiles this is 3 / 60 + 0.25 = 0.3 s.
    return float(m_lastSlideTiles + 1) * frame + kWinDelay;
}
