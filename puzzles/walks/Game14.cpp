/*
 * Plays a tour of knight's moves over a board whose tiles fall once the horse leaves them, except
 * the one it started on. HorseTour holds the rules and state; Game14 and Item14 show them. A tap
 * passes from Item14::processJumping to Game14::checkFocusForItem, which applies the move to the
 * tour and starts the jump. On landing, processWhenJumpFinish reopens touch and checkWin lights
 * the next targets or ends the level, so the tour is one move ahead of the picture while the horse
 * is in the air.
 */
#include "puzzles/walks/Game14.h"

#include <cstdlib>
#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "services/Common.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kHorsePicture = "gameLayer/g14_horse.png";
constexpr const char* kHelpPicture = "gameLayer/help_14.png";
constexpr const char* kScalePicture = "gameLayer/g14_15_1.png";   // the horse is drawn to this tile's height
constexpr ferry::Vec2 kHelpAt{640, 550};
constexpr ferry::Vec2 kBoardAt{640, 266};
constexpr float kBoardScale = 1.2f;
constexpr ferry::Vec2 kHorseStart{1000, 235};
constexpr ferry::Vec2 kHorseWinAt{280, 235};
constexpr float kJumpHeight = 150;
constexpr float kFallDepth = 100;       // times the tile's horse scale
constexpr float kLossDelay = 0.5f;

constexpr int kBackgroundZ = 0;
constexpr int kBoardZ = 4;
constexpr int kHorseZ = 5;
constexpr int kHelpZ = 10;

// Look 2 is the plain tile, 3 its highlight and 1 its start marker; tile 15 with look 1 gives
// "gameLayer/g14_15_1.png".
std::string tilePicture(int number, int look) { return ferry::format("gameLayer/g14_%d_%d.png", number, look); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

bool HorseTour::isKnightMove(TourTile from, TourTile to) {
    // The product is 2 only for one step one way and two the other: {2, 1} to {3, 3} gives 1 * 2,
    // while a straight move gives 0 and a diagonal one 1, 4 or 9.
    return std::abs(from.row - to.row) * std::abs(from.col - to.col) == 2;
}

int HorseTour::standingCount() const {
    int count = 0;
    for (bool standing : m_standing) count += standing ? 1 : 0;
    return count;
}

// Worked out from the tour at every call, so no stored result can fall out of step. Targets come
// before the win test because the horse may pass over the start early and go on from there.
HorseTour::Status HorseTour::status() const {
    if (!m_placed) return Status::Placing;
    if (!targets().empty()) return Status::Playing;
    // The start never falls, so a count of 1 with the horse on it means the other tiles are gone.
    // Stuck elsewhere, or on the start with tiles still standing out of reach, is a loss.
    return m_horse == m_start && standingCount() == 1 ? Status::Won : Status::Lost;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool HorseTour::canMoveTo(TourTile tile) const {
    if (!m_placed) return tile.exists();
    return status() == Status::Playing && isStanding(tile) && isKnightMove(m_horse, tile);
}

// A refused move changes nothing. The first accepted tile becomes both the start and the horse's
// place, and no tile falls for it.
bool HorseTour::apply(TourTile to) {
    if (!canMoveTo(to)) return false;
    if (!m_placed) {
        m_placed = true;
        m_start = to;
    } else if (!(m_horse == m_start)) {
        // m_horse still names the tile being left, so this must come before the assignment below.
        // Tile numbers count from 1, the array from 0.
        m_standing[size_t(m_horse.number() - 1)] = false;   // the tile it leaves falls; the start stays
    }
    m_horse = to;
    return true;
}

// Empty before the horse is placed, although canMoveTo then accepts any existing tile. Later the
// start is offered again whenever it is a knight's move away, since it still stands; the horse's
// own tile never is, as its product is 0.
std::vector<TourTile> HorseTour::targets() const {
    std::vector<TourTile> out;
    if (!m_placed) return out;
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) {
            TourTile tile{row, col};
            if (isStanding(tile) && isKnightMove(m_horse, tile)) out.push_back(tile);
        }
    return out;
}

bool Game14::checkFocusForItem(Item* item) {
    auto* tile = dynamic_cast<Item14*>(item);
    if (!tile || tile == m_current || m_finished || !m_canGo || !m_readyToTouch) return false;
    // apply stays last in these checks because it changes the tour: once it returns true the move
    // is made, and the rest only shows it.
    if (!tile->getIsCanJump() || !m_tour.apply(tile->tile())) return false;

    if (m_current) {
        ferry::EventLog::emit("move", {{"from", std::to_string(m_current->tile().number())},
                                       {"to", std::to_string(tile->tile().number())}});
        // The start ignores this call, in step with the tour, which keeps it standing.
        m_current->switchStatusDie();
    } else {
        ferry::EventLog::emit("start", {{"tile", std::to_string(tile->tile().number())}});
    }

    // The tile sits in the scaled board and the horse in the scene, so the place goes through
    // world space: x 100 on the board becomes 640 + 100 * 1.2 = 760 in the scene.
    ferry::Vec2 target = tile->getParent()->convertToWorldSpace(tile->getPosition());
    target = convertToNodeSpace(target);
    m_horse->setFlippedX(target.x < 640);
    m_horse->runAction(ferry::Spawn::create(
        ferry::Sequence::create(ferry::JumpTo::create(kJumpSeconds, target, kJumpHeight, 1),
                                ferry::CallFunc::create([this, tile] { processWhenJumpFinish(tile); })),
        ferry::ScaleTo::create(kJumpSeconds, tile->getZOScale())));

    m_current = tile;
    if (m_firstMove) {
        tile->switchStatusFirstJump();
        // Before the first move any tile could be tapped; the others close here, and checkWin
        // opens those within reach on landing.
        for (const auto& other : m_tiles)
            if (other.get() != tile) other->setIsCanJump(false);
        m_firstMove = false;
    }
    m_readyToTouch = false;
    Sound::getInstance()->startSound(Sound::kJump);
    return true;
}

void Game14::processWhenJumpFinish(Item*) {
    m_readyToTouch = true;
    checkWin();
}

// Clears the looks and jump flags before opening the current targets, so none is left over from
// the last position. With no target left, the placed tour can only be won or lost.
void Game14::checkWin() {
    if (m_finished) return;
    // The tile under the horse loses its highlight too; a tap on it is refused anyway.
    for (const auto& tile : m_tiles) tile->switchStatusNormal();
    std::vector<Item14*> targets = findItemCanJumpTo();
    if (!targets.empty()) {
        for (Item14* tile : targets) tile->switchStatusCanJump();
        return;
    }
    if (m_tour.status() == HorseTour::Status::Won)
        runEffectWin();
    else
        disPlayGameOver();
}

Item14* Game14::findItemByRowCol(int row, int col) const {
    for (const auto& tile : m_tiles)
        if (tile->getRow() == row && tile->getCol() == col) return tile.get();
    return nullptr;
}

std::vector<Item14*> Game14::findItemCanJumpTo() const {
    std::vector<Item14*> out;
    for (TourTile target : m_tour.targets())
        if (Item14* tile = findItemByRowCol(target.row, target.col)) out.push_back(tile);
    return out;
}

int Game14::getNumberNoDie() const { return m_tour.standingCount(); }

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

Item14* Item14::create(Game14* scene, int row, int col) {
    auto* tile = new (std::nothrow) Item14();
    int number = TourTile{row, col}.number();
    // A missing picture gives an empty box (logged by the sprite) and no touch area; the level still opens.
    if (!tile || !tile->initWithFile(tilePicture(number, 2))) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    tile->m_game = scene;
    tile->m_row = row;
    tile->m_col = col;
    tile->setTag(number);   // scripts tap it with `tap-tag <number>`

    const ferry::Size& size = tile->getContentSize();
    ferry::Vec2 centre(size.width / 2, size.height / 2);
    tile->m_highlight = ferry::Sprite::create(tilePicture(number, 3));
    tile->m_startMarker = ferry::Sprite::create(tilePicture(number, 1));
    for (ferry::Sprite* look : {tile->m_highlight, tile->m_startMarker}) {
        look->setPosition(centre);
        look->setVisible(false);
        tile->addChild(look);
    }
    ferry::Sprite* scale = ferry::Sprite::create(kScalePicture);
    float reference = scale ? scale->getContentSize().height : 0;
    // Fits the horse to the tile's height: a tile 80 high against a reference of 100 gives 0.8.
    // Without a usable reference it stays 1, which also avoids dividing by zero.
    tile->m_horseScale = reference > 0 ? size.height / reference : 1;
    tile->setTouchEnnable();
    return tile;
}

bool Game14::init() {
    if (!GameScr::init()) return false;

    // The reader logs a missing or malformed layout; the field is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout))
        addChild(background, kBackgroundZ);
    m_btGo->setVisible(false);   // a tap is the whole move

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();

    m_horse = ferry::Sprite::create(kHorsePicture);
    m_horse->setTag(kHorseTag);
    // Anchored at the middle of its bottom edge, the horse stands on a tile's centre and keeps its
    // footing while it is scaled.
    m_horse->setAnchorPoint(ferry::Vec2(0.5f, 0));
    m_horse->setPosition(kHorseStart);
    addChild(m_horse, kHorseZ);
    initItem();
    return true;
}

void Game14::initItem() {
    m_board = ferry::Node::create();
    m_board->setPosition(kBoardAt);
    m_board->setScale(kBoardScale);
    addChild(m_board, kBoardZ);
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) {
            if (!TourTile{row, col}.exists()) continue;
            Item14* tile = Item14::create(this, row, col);
            if (!tile) continue;
            const ferry::Size& size = tile->getContentSize();
            // The outer columns of the upper rows sit closer in; the bottom row's two tiles spread wider.
            float spread = (row == 4 || col == 2 || col == 3) ? 1.25f : 1.1f;
            // Columns are centred on 2.5 and rows on 2: for a tile 100 wide, column 1 lies at -165
            // and column 2 at -62.5, while row 4 is 2.5 tile heights below row 2.
            tile->setPosition(float(col) * spread * size.width - 2.5f * spread * size.width,
                              (2.0f - float(row)) * 1.25f * size.height);
            m_board->addChild(tile, col);
            m_tiles.emplace_back(tile);
        }
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move: the tiles hear their own touches (Item); a tile that may be jumped to asks for the move.

void Item14::processJumping() {
    if (m_game && m_canJump && !m_fallen) m_game->checkFocusForItem(this);
}

// Replayed taps skip processJumping but meet the same checks in checkFocusForItem.
void Game14::processWhenAutoclickBtnByItem(Item14* tile) {
    if (tile) checkFocusForItem(tile);
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the tiles' looks, their fall, and the end of the level

void Item14::switchStatusFirstJump() {
    // Nothing here clears this flag again; it keeps the marker showing and makes switchStatusDie
    // do nothing.
    m_isStart = true;
    m_startMarker->setVisible(true);
    m_highlight->setVisible(false);
}

void Item14::switchStatusCanJump() {
    if (m_fallen) return;
    m_canJump = true;
    // The start can be jumped to again, but shows its marker in place of the highlight.
    if (m_isStart) return;
    m_highlight->setVisible(true);
    m_startMarker->setVisible(false);
}

void Item14::switchStatusNormal() {
    if (m_fallen) return;
    m_canJump = false;
    if (m_isStart) return;
    m_highlight->setVisible(false);
    m_startMarker->setVisible(false);
}

void Item14::switchStatusDie() {
    if (m_isStart) return;
    // Must run before m_fallen is set, because switchStatusNormal leaves a fallen tile alone and
    // the highlight would stay on.
    switchStatusNormal();
    m_fallen = true;
    // The depth follows the tile's size: at a horse scale of 0.8 it sinks 80 units on the board,
    // 96 in the scene.
    runAction(ferry::Sequence::create(
        ferry::MoveBy::create(Game14::kFallSeconds, ferry::Vec2(0, -kFallDepth * m_horseScale)),
        ferry::CallFunc::create([this] { finishDie(); })));
}

// Hidden, not removed, so m_tiles and the lookups by row and column still hold the tile.
void Item14::finishDie() { setVisible(false); }

void Game14::disPlayGameOver() {
    m_finished = true;   // nothing more is taken while the loss is on its way
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kLossDelay), ferry::CallFunc::create([this] {
                                          GameScr::runEffectLoss();
                                      })));
}

void Game14::runEffectLoss() {
    m_finished = true;
    GameScr::runEffectLoss();
}

void Game14::runEffectWin() {
    m_horse->runAction(ferry::JumpTo::create(kJumpSeconds, kHorseWinAt, kJumpHeight, 1));
    m_horse->setFlippedX(true);
    // Undoes the size taken from the last tile while the horse leaps off the board.
    m_horse->runAction(ferry::ScaleTo::create(kJumpSeconds, 1));
    m_finished = true;
    GameScr::runEffectWin();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the closed tour from row 2, column 1, each step a tap on the next tile.

const std::array<TourTile, 15> Game14::kWorkedAnswer = {{
    {2, 1}, {3, 3}, {1, 4}, {2, 2}, {4, 3}, {2, 4}, {1, 2}, {3, 1},
    {2, 3}, {1, 1}, {3, 2}, {1, 3}, {3, 4}, {4, 2}, {2, 1},
}};

// The tile is looked up when the step runs, not when it is queued. The step time must outlast the
// jump, as a tap before the landing is refused.
void Game14::createFuncTouchBtnByPos(int row, int col) {
    m_guideSteps.emplace_back(
        [this, row, col] {
            Item14* tile = findItemByRowCol(row, col);
            if (!tile) return;
            processWhenAutoclickBtnByItem(tile);
            onEffectGuideTouch(tile);
        },
        kGuideStepSeconds);
}

// Queues 15 taps: the first places the horse on {2, 1}, and the last returns there from {4, 2},
// which falls and leaves the start standing alone.
void Game14::initActionGuideGame() {
    for (TourTile tile : kWorkedAnswer) createFuncTouchBtnByPos(tile.row, tile.col);
}
