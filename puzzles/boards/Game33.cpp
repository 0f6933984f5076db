/*
 * Runs a sliding-block level: nine blocks on a 4 x 4 board, won when the 2 x 2 block reaches the
 * bottom-left corner and lost when the countdown ends. SlidingBoard holds the rules and the true
 * position; the cell and block sprites only mirror it. A drag or a replayed step enters through
 * moveBoxByTurn, and a block's slide() hands the request to applySlide, which changes the board
 * first, then refreshes the cell flags, the block's cells and its resting point. The sprite then
 * glides to that point, and the win is tested on the cells, not on the picture's position. Once
 * m_finished is set, drags, steps and ticks are ignored.
 */
#include "puzzles/boards/Game33.h"

#include <algorithm>
#include <cmath>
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
#include "framework/HelpCard.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kFramePicture = "gameLayer/g33_bgbox.png";
constexpr const char* kHelpPicture = "gameLayer/help_33.png";
constexpr float kHelpFontSize = 38;
constexpr ferry::Vec2 kHelpAt{250, 318};   // below the answer hint's hand, left of the board
// The answer hint covers the card's upper half for the first 10 s: the text sits in the lower half, under the
// card's picture of the aim.
constexpr float kHelpTextY = 155;
constexpr const char* kClockPicture = "gameLayer/g33_clock.png";
constexpr ferry::Vec2 kTimePanelAt = GameScr::kLevelCounterAt;
constexpr ferry::Vec2 kFrameAt{810, 400};
// The one name under which the countdown is scheduled in init and unscheduled at each end of the
// level; the uses must agree or the clock runs on.
constexpr const char* kTimeKey = "g33_time";

constexpr int kBackgroundZ = 0;
constexpr int kFrameZ = 0;
constexpr int kTimePanelZ = 3;
constexpr int kHelpZ = 6;
constexpr int kCellZ = 0;   // in the frame
// Higher than kCellZ, so that blocks are drawn over the cells they stand on.
constexpr int kBlockZ = 3;  // in the frame

// The start: each block's bottom-left cell and size. Row 3 is the top row:
//   3  7  8  8
//   2  7  8  8
//   .  1  6  6
//   0  .  4  5
constexpr SlidingBoard::Block kStartBlocks[SlidingBoard::kBlockCount] = {
    {0, 0, 1, 1}, {1, 1, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {0, 2, 1, 1},
    {0, 3, 1, 1}, {1, 2, 2, 1}, {2, 1, 1, 2}, {2, 2, 2, 2},
};

// A step of one cell in each direction, by G33Guide.
constexpr int kRowStep[] = {0, 0, 1, -1};
// Read together with kRowStep at the same index: up is row +1 and column 0, because row 0 is the
// bottom row.
constexpr int kColStep[] = {-1, 1, 0, 0};
constexpr const char* kDirectionName[] = {"left", "right", "up", "down"};

// Guards the three tables above, which have four entries each; a direction must pass here before
// it is used as an index.
bool knownDirection(int direction) { return direction >= G33_LEFT && direction <= G33_DOWN; }

// The centre of a cell in the frame's own coordinates. Cell (row 2, column 3) lies at x = 4 cell
// sizes and y = 3 cell sizes; the extra one puts (0, 0) a full cell size in from the frame's
// corner.
ferry::Vec2 frameCellPoint(int row, int col) {
    return {Game33::kCellSize + Game33::kCellSize * float(col), Game33::kCellSize + Game33::kCellSize * float(row)};
}

// A block that covers two cells rests halfway between them. A missing cell gives (0, 0), the same
// fallback the 1 x 1 block uses.
ferry::Vec2 midpoint(const G33_POSBOX* a, const G33_POSBOX* b) {
    if (!a || !b) return {0, 0};
    return (a->getPosition() + b->getPosition()) * 0.5f;
}

// The node's own rectangle, from its origin to its content size, in world coordinates.
ferry::Rect worldBox(const ferry::Node& node) {
    const ferry::Size& size = node.getContentSize();
    ferry::Vec2 a = node.convertToWorldSpace({0, 0});
    ferry::Vec2 b = node.convertToWorldSpace({size.width, size.height});
    // Min and abs keep the width and height positive even if a parent mirrors the node and swaps
    // the two corners.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Shared factory of cells and blocks. The piece comes back autoreleased, so the caller must give
// it an owner, as init does by adding it to the frame and keeping it in a list. Null means that
// allocation or initialisation failed, and init then gives up the level.
template <class T>
T* createPiece(const char* picture) {
    T* piece = new (std::nothrow) T();
    // A missing picture gives an empty sprite (logged by it): the level still opens.
    if (piece && piece->initWithFile(picture)) {
        piece->autorelease();
        return piece;
    }
    delete piece;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

SlidingBoard::SlidingBoard() {
    // Free first, then the blocks stamped over it: the cells no block covers, (0, 1) and (1, 0) at
    // the start, stay free.
    m_cells.fill(kFree);
    for (int number = 0; number < kBlockCount; ++number) {
        m_blocks[size_t(number)] = kStartBlocks[number];
        fill(number, number);
    }
}

// Writes value over the rectangle the block has now in m_blocks, so what it touches depends on
// whether the block's row and column were changed before the call. It checks no bounds: the block
// must lie wholly on the board.
void SlidingBoard::fill(int number, int value) {
    const Block& b = m_blocks[size_t(number)];
    for (int r = b.row; r < b.row + b.height; ++r)
        for (int c = b.col; c < b.col + b.width; ++c) m_cells[size_t(r * kSize + c)] = value;
}

// Accepts places outside the board, so canSlide can probe past an edge without a bounds test of
// its own.
int SlidingBoard::at(int row, int col) const {
    if (row < 0 || row >= kSize || col < 0 || col >= kSize) return kOffBoard;
    return m_cells[size_t(row * kSize + col)];
}

// Stays at 2 throughout play: the blocks cover 14 of the 16 cells, and a slide frees as many cells
// as it takes.
int SlidingBoard::freeCount() const { return int(std::count(m_cells.begin(), m_cells.end(), kFree)); }

// The corner is enough: the block is 2 x 2 and its position is its bottom-left cell, so at (0, 0)
// it covers rows 0 and 1 of columns 0 and 1.
bool SlidingBoard::isSolved() const {
    const Block& big = m_blocks[kBigBlock];
    return big.row == 0 && big.col == 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool SlidingBoard::canSlide(const BlockSlide& slide) const {
    // Must come first: both numbers index arrays in the lines below.
    if (slide.block < 0 || slide.block >= kBlockCount || !knownDirection(slide.direction)) return false;
    const Block& b = m_blocks[size_t(slide.block)];
    const int dr = kRowStep[slide.direction], dc = kColStep[slide.direction];
    // Every cell of the moved block is either its own already or must be free: that tests exactly the row or
    // column it enters.
    for (int r = b.row + dr; r < b.row + dr + b.height; ++r)
        for (int c = b.col + dc; c < b.col + dc + b.width; ++c) {
            // From the start, block 1 may go down because (0, 1) is free. Block 6 may not, since
            // (0, 2) holds block 4, and block 0 may not go left, since (0, -1) is off the board.
            int there = at(r, c);
            if (there != kFree && there != slide.block) return false;
        }
    return true;
}

// Moves a block by one cell. A refused slide, which includes any slide once the board is no longer
// in play, returns false and changes nothing.
bool SlidingBoard::apply(const BlockSlide& slide) {
    if (status() != Status::Playing || !canSlide(slide)) return false;
    // The old cells must be cleared before row and column change, because fill works from the
    // block's current position. Stamping comes last, so cells shared by the old and new places end
    // up taken.
    fill(slide.block, kFree);
    Block& b = m_blocks[size_t(slide.block)];
    b.row += kRowStep[slide.direction];
    b.col += kColStep[slide.direction];
    fill(slide.block, slide.block);
    return true;
}

// Carries one slide from the board to the sprites. It sets only where the block should rest;
// slide() starts the movement afterwards.
bool Game33::applySlide(G33_BOX& box, int direction) {
    const int number = box.getNumber();
    // A copy, not a reference: apply changes the stored block, and the event below still needs the
    // old place.
    const SlidingBoard::Block before = m_board.block(number);
    // Also vouches for the direction: an unknown one is refused here, before it indexes
    // kDirectionName.
    if (!m_board.apply({number, direction})) return false;
    const SlidingBoard::Block& after = m_board.block(number);
    syncPosBoxes();
    box.placeAt(*this, after.row, after.col);
    // Only after placeAt, since the centre is worked out from the cells the block has just been
    // given.
    box.setPrePoint(box.getCenterPoint());
    // Cells are logged as row * 4 + column: the first worked step, block 1 from (1, 1) down to (0,
    // 1), gives from 5 and to 1.
    ferry::EventLog::emit("move", {{"block", std::to_string(number)},
                                   {"dir", kDirectionName[direction]},
                                   {"from", std::to_string(before.row * SlidingBoard::kSize + before.col)},
                                   {"to", std::to_string(after.row * SlidingBoard::kSize + after.col)}});
    return true;
}

// The cells' free flags are a copy of the board's state, so this must follow each change of the
// board; otherwise the neighbour checks below answer from the previous position.
void Game33::syncPosBoxes() {
    for (const auto& cell : m_posBoxes) cell->setIsFree(m_board.isFree(cell->getROW(), cell->getCOL()));
}

// The common way in for drags and replayed steps. The result tells the drag whether to keep hold
// of the block; the win is tested only after a real move, before this returns.
bool Game33::moveBoxByTurn(G33_BOX* box, int direction) {
    if (m_finished || !box) return false;
    bool moved = false;
    switch (direction) {
        case G33_LEFT: moved = box->moveToLeft(); break;
        case G33_RIGHT: moved = box->moveToRight(); break;
        case G33_UP: moved = box->moveToTop(); break;
        case G33_DOWN: moved = box->moveToBottom(); break;
        default: return false;
    }
    if (moved) checkWin();
    return moved;
}

// The m_finished test keeps the win effect from starting a second time or after a loss.
void Game33::checkWin() {
    if (m_finished || !m_bigBox || !m_bigBox->checkWin()) return;
    runEffectWin();
}

void Game33::updateTimeCount(float) {
    if (m_finished || m_timeLeft <= 0) return;
    --m_timeLeft;
    if (m_timeLabel) m_timeLabel->setString(ferry::format("%d", m_timeLeft));
    // Reached once, since the guard above turns away calls when the count is already 0.
    if (m_timeLeft == 0) {
        unschedule(kTimeKey);
        runEffectLoss();
    }
}

// Go is accepted only if the base class agrees, yet the answer is true either way. Slides test for
// the win by themselves, so this check matters only for a block already at its goal.
bool Game33::processBTGo() {
    if (GameScr::processBTGo()) {
        m_canGo = true;
        checkWin();
    }
    return true;
}

// Null for a place off the board. The neighbour lookups rely on this: left of (0, 0) asks for
// column -1 and finds nothing.
G33_POSBOX* Game33::findPosBox(int row, int col) const {
    for (const auto& cell : m_posBoxes)
        if (cell->getROW() == row && cell->getCOL() == col) return cell.get();
    return nullptr;
}

G33_POSBOX* Game33::findPosBox(const G33_POSBOX* cell, int direction) const {
    if (!cell || !knownDirection(direction)) return nullptr;
    return findPosBox(cell->getROW() + kRowStep[direction], cell->getCOL() + kColStep[direction]);
}

namespace {
// Folds "no such cell" and "cell taken" into one null answer, so callers cannot tell an edge from
// a block.
G33_POSBOX* ifFree(G33_POSBOX* cell) { return cell && cell->getIsFree() ? cell : nullptr; }
}  // namespace

G33_POSBOX* Game33::checkLeftFreeOfPosBox(const G33_POSBOX* cell) const { return ifFree(findPosBox(cell, G33_LEFT)); }
G33_POSBOX* Game33::checkRightFreeOfPosBox(const G33_POSBOX* cell) const { return ifFree(findPosBox(cell, G33_RIGHT)); }
G33_POSBOX* Game33::checkTopFreeOfPosBox(const G33_POSBOX* cell) const { return ifFree(findPosBox(cell, G33_UP)); }
G33_POSBOX* Game33::checkBottomFreeOfPosBox(const G33_POSBOX* cell) const { return ifFree(findPosBox(cell, G33_DOWN)); }

// ---------------------------------------------------------------------------------------------------------------
// The pieces

G33_POSBOX* G33_POSBOX::create() { return createPiece<G33_POSBOX>(kPicture); }

ferry::Rect G33_POSBOX::boundingBox() const { return worldBox(*this); }

ferry::Rect G33_BOX::boundingBox() const { return worldBox(*this); }

// Heads for the resting point even when the slide is refused: a block at rest stays still, and one
// caught mid-glide starts a fresh glide to the same place.
bool G33_BOX::slide(int direction) {
    bool moved = m_game33 && m_game33->applySlide(*this, direction);
    moveToPrePoint();
    return moved;
}

// Does nothing, and makes no sound, when the block is already at its resting point.
void G33_BOX::moveToPrePoint() {
    if (getPosition() == m_prePoint) return;
    // Ends a glide still under way, so two moves do not pull at the block together; the new one
    // starts from wherever the block is now.
    stopAllActions();
    runAction(ferry::MoveTo::create(kSlideSeconds, m_prePoint));
    Sound::getInstance()->startSound(Sound::kJump);
}

G33_BOX_1_1* G33_BOX_1_1::create() { return createPiece<G33_BOX_1_1>(kPicture); }
G33_BOX_2_1* G33_BOX_2_1::create() { return createPiece<G33_BOX_2_1>(kPicture); }
G33_BOX_1_2* G33_BOX_1_2::create() { return createPiece<G33_BOX_1_2>(kPicture); }
G33_BOX_2_2* G33_BOX_2_2::create() { return createPiece<G33_BOX_2_2>(kPicture); }

ferry::Vec2 G33_BOX_1_1::getCenterPoint() const { return m_posBox ? m_posBox->getPosition() : ferry::Vec2(0, 0); }
// Block 6 starts on (1, 2) and (1, 3), whose centres are at x = 3 and 4 cell sizes, so it rests at
// x = 3.5 and y = 2.
ferry::Vec2 G33_BOX_2_1::getCenterPoint() const { return midpoint(m_posBoxL, m_posBoxR); }
ferry::Vec2 G33_BOX_1_2::getCenterPoint() const { return midpoint(m_posBoxT, m_posBoxB); }
ferry::Vec2 G33_BOX_2_2::getCenterPoint() const {
    // The midpoint below looks at two opposite corners only; this makes a block with either of the
    // other two missing fall back to (0, 0) as well.
    if (!m_rightBottom || !m_leftTop) return {0, 0};
    return midpoint(m_topRight, m_bottomLeft);
}

// In each placeAt, row and col name the block's bottom-left cell, as in SlidingBoard::Block. The
// pointers go to cells owned by the game's list, and are null for a place off the board.
void G33_BOX_1_1::placeAt(const Game33& game, int row, int col) { m_posBox = game.findPosBox(row, col); }

void G33_BOX_2_1::placeAt(const Game33& game, int row, int col) {
    m_posBoxL = game.findPosBox(row, col);
    m_posBoxR = game.findPosBox(row, col + 1);
}

void G33_BOX_1_2::placeAt(const Game33& game, int row, int col) {
    m_posBoxB = game.findPosBox(row, col);
    // Row + 1 is the upper cell, as rows count from the bottom.
    m_posBoxT = game.findPosBox(row + 1, col);
}

void G33_BOX_2_2::placeAt(const Game33& game, int row, int col) {
    m_bottomLeft = game.findPosBox(row, col);
    m_rightBottom = game.findPosBox(row, col + 1);
    m_leftTop = game.findPosBox(row + 1, col);
    m_topRight = game.findPosBox(row + 1, col + 1);
}

// Asks the cells the block stands on for their goal marks, set once in init. It turns true as soon
// as placeAt has run, while the sprite may still be gliding.
bool G33_BOX_2_2::checkWin() const {
    for (const G33_POSBOX* cell : {m_topRight, m_rightBottom, m_bottomLeft, m_leftTop})
        if (!cell || !cell->getIsWin()) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game33::init() {
    // The order below matters: the frame comes before the cells and blocks added to it, and the
    // cells before the blocks, which look up their cells as they are placed.
    if (!GameScr::init()) return false;
    m_timeLeft = kStartSeconds;
    m_board = SlidingBoard();

    // The reader logs a missing or malformed layout; the field is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::Node* widget = ferry::ui::Helper::seekWidgetByName(background, bank)) widget->setVisible(false);
        addChild(background, kBackgroundZ);
    }

    if (ferry::Sprite* card = HelpCard::create(kHelpPicture, getIDAnswer(), kHelpFontSize)) {
        if (ferry::Label* text = HelpCard::textOf(card)) text->setPositionY(kHelpTextY);
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
    }

    CounterPlaque* panel = CounterPlaque::create(m_timeLeft, "SecondsLeft");
    panel->setPosition(kTimePanelAt);
    addChild(panel, kTimePanelZ);
    // Kept so that each tick can rewrite the number without rebuilding the plaque.
    m_timeLabel = panel->getLabel();
    // Pinned over the plaque's left end: the number reads as time in either language.
    ferry::Sprite* clock = ferry::Sprite::create(kClockPicture);
    clock->setPosition(0, panel->getContentSize().height / 2);
    panel->addChild(clock, 1);
    schedule([this](float dt) { updateTimeCount(dt); }, 1.0f, kTimeKey);

    m_boxFrame = ferry::Sprite::create(kFramePicture);
    m_boxFrame->setPosition(kFrameAt);
    addChild(m_boxFrame, kFrameZ);

    m_posBoxes.clear();
    for (int col = 0; col < SlidingBoard::kSize; ++col)
        for (int row = 0; row < SlidingBoard::kSize; ++row) {
            G33_POSBOX* cell = G33_POSBOX::create();
            if (!cell) return false;
            cell->setROW(row);
            cell->setCOL(col);
            // The only place goal cells are marked; the big block's checkWin reads these marks.
            cell->setIsWin(SlidingBoard::isGoalCell(row, col));
            cell->setPosition(frameCellPoint(row, col));
            m_boxFrame->addChild(cell, kCellZ);
            // The list holds the cells for the lookups, beside the frame that draws them.
            m_posBoxes.emplace_back(cell);
        }

    m_boxes.clear();
    for (int number = 0; number < SlidingBoard::kBlockCount; ++number) {
        const SlidingBoard::Block& b = m_board.block(number);
        G33_BOX* box = nullptr;
        // The 2 x 2 case must come first, as the width test after it would also match. The start
        // has just one such block, and m_bigBox keeps it for the win test.
        if (b.width == 2 && b.height == 2) box = m_bigBox = G33_BOX_2_2::create();
        else if (b.width == 2) box = G33_BOX_2_1::create();
        else if (b.height == 2) box = G33_BOX_1_2::create();
        else box = G33_BOX_1_1::create();
        if (!box) return false;
        setInitPosBox(box, number);
    }
    // The cells were made before any block was placed and know nothing of the start until this
    // call.
    syncPosBoxes();
    // The drag must beat the width of the smallest block; a missing picture falls back to the cell size.
    float smallest = m_boxes.front()->getContentSize().width;
    // A threshold of 0 would let the slightest movement of a finger push a block.
    m_dragThreshold = smallest > 0 ? smallest : kCellSize;

    initAutoDisPlayhelp();
    // No Go button is needed: each successful slide tests for the win.
    m_btGo->setVisible(false);

    // On the layer itself, under its controls; all at once, so a touch the controls take still ends a drag.
    auto* listener = ferry::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty()) onTouchesBegan(touches.front()->getLocation());
    };
    listener->onTouchesMoved = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty()) onTouchesMoved(touches.front()->getLocation());
    };
    listener->onTouchesEnded = [this](const std::vector<ferry::Touch*>&, ferry::Event*) { onTouchesEnded(); };
    listener->onTouchesCancelled = [this](const std::vector<ferry::Touch*>&, ferry::Event*) { onTouchesEnded(); };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Ties a new sprite to its block on the board. Called in number order, so a block's place in
// m_boxes equals its number.
void Game33::setInitPosBox(G33_BOX* box, int number) {
    const SlidingBoard::Block& b = m_board.block(number);
    box->setNumber(number);
    box->setTag(kBlockTag + number);
    box->placeAt(*this, b.row, b.col);
    box->setPosition(box->getCenterPoint());
    // Same point as the position, so the block counts as being at rest and does not glide when the
    // level opens.
    box->setPrePoint(box->getCenterPoint());
    m_boxFrame->addChild(box, kBlockZ);
    m_boxes.emplace_back(box);
    // Until this is set, slide() refuses to move the block.
    box->setGame33(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

void Game33::onTouchesBegan(const ferry::Vec2& p) {
    if (m_finished) return;
    // A drag that begins off every block moves nothing, whatever the last drag held.
    m_selectedBox = nullptr;
    // There is no break, so if two rectangles hold the point, as can happen while a block glides
    // past another, the one with the higher number is taken.
    for (const auto& box : m_boxes)
        if (box->isVisible() && box->boundingBox().containsPoint(p)) m_selectedBox = box.get();
}

void Game33::onTouchesMoved(const ferry::Vec2& p) {
    if (m_finished || !m_selectedBox) return;
    const ferry::Node* parent = m_selectedBox->getParent();
    // Measured from where the block is to rest, not from where the finger went down or where the
    // glide has got to. After a slide the resting point is one cell further on, so the finger must
    // travel about another cell to trigger the next.
    ferry::Vec2 rest = parent ? parent->convertToWorldSpace(m_selectedBox->getPrePoint()) : ferry::Vec2(0, 0);
    ferry::Vec2 d = p - rest;
    const float t = m_dragThreshold;
    // Across before along: a diagonal drag beyond the threshold both ways moves the block sideways.
    int direction = -1;
    // The tests are strict: a finger exactly at the threshold moves nothing. With a threshold of
    // t, an offset of (-1.2 t, 1.5 t) goes left, not up.
    if (d.x < -t) direction = G33_LEFT;
    else if (d.x > t) direction = G33_RIGHT;
    else if (d.y < -t) direction = G33_DOWN;
    else if (d.y > t) direction = G33_UP;
    if (direction < 0) return;
    // A block that moved stays in the finger, so one long drag takes it on from its new resting point; one that
    // is blocked ends the drag.
    if (!moveBoxByTurn(m_selectedBox, direction)) m_selectedBox = nullptr;
}

// Lifting the finger needs no snapping back: the block itself never follows the finger, it only
// glides from cell to cell.
void Game33::onTouchesEnded() { m_selectedBox = nullptr; }

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game33::disPlayGameOver() {
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f), ferry::CallFunc::create([this] { runEffectLoss(); })));
}

void Game33::runEffectWin() {
    // Set before the base class starts its effect, so that a touch or tick arriving during it can
    // no longer move a block or end the level again.
    m_finished = true;
    m_selectedBox = nullptr;
    unschedule(kTimeKey);
    GameScr::runEffectWin();
}

void Game33::runEffectLoss() {
    m_finished = true;
    m_selectedBox = nullptr;
    // A loss can come from the clock or from disPlayGameOver; in the second case the countdown is
    // still scheduled and has to be stopped here.
    unschedule(kTimeKey);
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: 61 slides, each through the same move a drag makes; the last one brings the big block home.

const std::array<BlockSlide, 61> Game33::kWorkedAnswer = {{
    {1, G33_DOWN}, {6, G33_LEFT}, {6, G33_LEFT}, {4, G33_UP}, {4, G33_RIGHT},
    {1, G33_RIGHT}, {1, G33_UP}, {0, G33_RIGHT}, {0, G33_RIGHT}, {6, G33_DOWN},
    {7, G33_DOWN}, {3, G33_RIGHT}, {2, G33_UP}, {7, G33_LEFT}, {1, G33_LEFT},
    {1, G33_UP}, {4, G33_LEFT}, {4, G33_LEFT}, {8, G33_DOWN}, {3, G33_RIGHT},
    {3, G33_RIGHT}, {2, G33_RIGHT}, {2, G33_RIGHT}, {7, G33_UP}, {4, G33_LEFT},
    {1, G33_DOWN}, {7, G33_RIGHT}, {4, G33_UP}, {4, G33_UP}, {1, G33_LEFT},
    {1, G33_UP}, {6, G33_UP}, {0, G33_LEFT}, {0, G33_LEFT}, {5, G33_LEFT},
    {5, G33_LEFT}, {8, G33_DOWN}, {3, G33_DOWN}, {2, G33_RIGHT}, {7, G33_RIGHT},
    {4, G33_RIGHT}, {1, G33_UP}, {6, G33_UP}, {0, G33_UP}, {5, G33_LEFT},
    {8, G33_LEFT}, {3, G33_DOWN}, {3, G33_DOWN}, {2, G33_DOWN}, {2, G33_DOWN},
    {7, G33_RIGHT}, {4, G33_RIGHT}, {4, G33_DOWN}, {1, G33_RIGHT}, {1, G33_RIGHT},
    {6, G33_UP}, {0, G33_UP}, {0, G33_RIGHT}, {5, G33_UP}, {5, G33_UP},
    {8, G33_LEFT},
}};

// Only queues the step: the slide runs later, through moveBoxByTurn, and so obeys the same rules
// and win test as a drag. A refused slide is passed over without stopping the steps after it.
void Game33::createFuncMoveItem(G33_BOX* box, int direction) {
    if (!box) return;
    // The queued step may run long after this call returns, so it holds its own reference to keep
    // the block alive.
    ferry::RefPtr<G33_BOX> held(box);
    m_guideSteps.emplace_back(
        [this, held, direction] {
            onEffectGuideTouch(held.get());
            moveBoxByTurn(held.get(), direction);
        },
        kGuideMoveDelay);
}

// The steps fit only the starting position and only in this order: the second slides block 6 left
// into (1, 1), which the first has just emptied by moving block 1 down. Block 8 starts at (2, 2),
// and its two downs and two lefts bring it to (0, 0) on the last step.
void Game33::initActionGuideGame() {
    for (const BlockSlide& slide : kWorkedAnswer) createFuncMoveItem(box(slide.block), slide.direction);
}
