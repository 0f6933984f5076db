/*
 * Turns taps into knight's jumps and ends the level when the two colours have changed sides or the
 * move budget is spent. Player taps and replay taps both enter through onTouchEnded: a tap on a
 * horse goes to selectHorse, which places the markers, and a tap on a shown marker goes to
 * moveSelectedHorse. KnightsBoard changes first and the sprite then runs to its cell; checkWin
 * reads the board once the sprite has landed. The scene keeps no table from horse to cell but
 * derives the cell from the sprite's resting position, so taps are refused while m_readyToTouch is
 * false.
 */
#include "puzzles/boards/Game10.h"

#include <cstdlib>

#include "services/Common.h"
#include "services/Sound.h"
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
#include "framework/CounterPlaque.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundPicture = "chapter10/background.png";
constexpr const char* kBoardPicture = "chapter10/map1.png";
constexpr const char* kMarkerPicture = "chapter10/set12.png";
constexpr const char* kHelpPicture = "chapter10/help_10.png";
constexpr ferry::Vec2 kHelpAt{640, 400};
constexpr ferry::Vec2 kMovePanelAt = GameScr::kLevelCounterAt;

// Normal and selected pictures, by colour value (1 brown, 2 black).
constexpr const char* kHorsePicture[] = {"", "chapter10/brownhorse.png", "chapter10/blackhorse.png"};
// Entry 0 only keeps the index equal to the colour value: colourOf returns 1 or 2, so the empty
// name is not loaded.
constexpr const char* kSelectedPicture[] = {"", "chapter10/brownhorse1.png", "chapter10/blackhorse1.png"};

// Horses 0..3 start here: brown in the left corners, black in the right ones.
constexpr KnightsCell kStartCell[] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};

constexpr int kBackgroundZ = 0;
constexpr int kBoardZ = 1;
constexpr int kPieceZ = 2;
constexpr int kMovePanelZ = 5;
constexpr int kHelpZ = 10;

void jumpSound() { Sound::getInstance()->startSound(Sound::kJump); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

KnightsBoard::KnightsBoard() {
    // Horses 0 and 1 give 0 / 2 + 1 = 1 (brown) and horses 2 and 3 give 2 (black), the same
    // formula as Game10::colourOf. The cells start as 1 0 2 / 0 0 0 / 1 0 2, read from index 0.
    for (int horse = 0; horse < 4; ++horse) m_cells[size_t(kStartCell[horse].index())] = horse / 2 + 1;
}

int KnightsBoard::at(KnightsCell cell) const { return cell.onBoard() ? m_cells[size_t(cell.index())] : kEmpty; }

bool KnightsBoard::isSwapped() const {
    // Indices 0 and 6 are the left corners, 2 and 8 the right ones. Which of the two like-coloured
    // horses stands in which corner does not matter.
    return m_cells[0] == kBlack && m_cells[6] == kBlack && m_cells[2] == kBrown && m_cells[8] == kBrown;
}

KnightsBoard::Status KnightsBoard::status() const {
    // The win is tested before the budget. With one move left, a completing move is not charged by
    // apply and gives Won; any other move brings the count to 0 and gives Lost.
    if (isSwapped()) return Status::Won;
    return m_movesLeft <= 0 ? Status::Lost : Status::Playing;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool KnightsBoard::canJump(KnightsCell from, KnightsCell to) const {
    // at() reports an off-board cell as empty, so onBoard has to be asked separately. Whether a
    // horse stands at `from` is not asked here; isLegal does that.
    if (!to.onBoard() || at(to) > kEmpty) return false;
    // The product is 2 only for steps of 1 and 2: (0,0) to (1,2) gives 1 * 2, while (0,0) to (2,2)
    // gives 4 and a straight step gives 0. From or to the centre cell it is at most 1, so no horse
    // can reach the centre.
    return std::abs(from.row - to.row) * std::abs(from.col - to.col) == 2;
}

bool KnightsBoard::isLegal(const KnightsMove& move) const {
    return status() == Status::Playing && move.from.onBoard() && at(move.from) != kEmpty && canJump(move.from, move.to);
}

bool KnightsBoard::apply(const KnightsMove& move) {
    if (!isLegal(move)) return false;
    m_cells[size_t(move.to.index())] = m_cells[size_t(move.from.index())];
    m_cells[size_t(move.from.index())] = kEmpty;
    // isSwapped must see the cells after the jump. The sixteen-move worked answer is therefore
    // charged for fifteen moves, 25 - 15 = 10 left.
    if (!isSwapped()) --m_movesLeft;
    return true;
}

std::vector<KnightsCell> KnightsBoard::targets(KnightsCell from) const {
    std::vector<KnightsCell> out;
    // A corner or edge cell has two knight's moves on this board and the centre has none, so the
    // result holds at most two cells and the two markers suffice. From (0,0) the candidates come
    // in index order: (1,2), then (2,1).
    for (int index = 0; index < 9; ++index)
        if (canJump(from, KnightsCell::fromIndex(index))) out.push_back(KnightsCell::fromIndex(index));
    return out;
}

void Game10::checkWin() {
    if (m_finished) return;
    KnightsBoard::Status status = m_board.status();
    if (status == KnightsBoard::Status::Won) {
        runEffectWin();
        return;
    }
    // The winning branch can skip this, because the winning move leaves the count as it was
    // already shown.
    if (m_movesLeftLabel) m_movesLeftLabel->setString(ferry::format("%d", m_board.movesLeft()));
    if (status == KnightsBoard::Status::Lost) runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

ferry::Vec2 Game10::indexToPosition(int row, int col) const {
    // With a visible size of 1280 x 720 the origin is (338, 17), so row 2, column 1 has its centre
    // at x 338 + 100 + 200 = 638 and y 17 + 100 + 400 = 517. The row goes with y and the column
    // with x; positionToIndex undoes this.
    return ferry::Vec2(m_originX + kCellSize / 2 + kCellSize * float(col), m_originY + kCellSize / 2 + kCellSize * float(row));
}

KnightsCell Game10::positionToIndex(const ferry::Vec2& p) const {
    // Truncation toward zero, as the board has always counted its cells.
    return {int((p.y - m_originY) / kCellSize), int((p.x - m_originX) / kCellSize)};
}

bool Game10::init() {
    if (!GameScr::init()) return false;
    m_board = KnightsBoard();
    m_selectedHorse = 0;

    ferry::Director* director = ferry::Director::getInstance();
    ferry::Size visible = director->getVisibleSize();
    ferry::Vec2 centre = director->getVisibleOrigin() + ferry::Vec2(visible.width / 2, visible.height / 2);
    // Only the visible size places the grid, so it matches the board picture on a design-sized screen.
    m_originX = (visible.width - kBoardSize) * 0.5f + kGridLeft;
    m_originY = (visible.height - kBoardSize) * 0.5f + kGridBottom - kBoardDrop;

    ferry::Sprite* background = ferry::Sprite::create(kBackgroundPicture);
    background->setPosition(centre);
    addChild(background, kBackgroundZ);
    ferry::Sprite* map = ferry::Sprite::create(kBoardPicture);
    map->setPosition(centre - ferry::Vec2(0, kBoardDrop));
    addChild(map, kBoardZ);

    // A missing picture gives an empty box (logged by the sprite) and no touch area; the level still opens.
    for (int horse = 0; horse < 4; ++horse) {
        ferry::Sprite* sprite = ferry::Sprite::create(kHorsePicture[colourOf(horse)]);
        sprite->setPosition(indexToPosition(kStartCell[horse].row, kStartCell[horse].col));
        sprite->setTag(kHorseTag + horse);
        addChild(sprite, kPieceZ);
        m_horses[size_t(horse)] = sprite;
    }
    m_marker1 = ferry::Sprite::create(kMarkerPicture);
    m_marker2 = ferry::Sprite::create(kMarkerPicture);
    for (ferry::Sprite* marker : {m_marker1, m_marker2}) {
        marker->setVisible(false);
        marker->setTag(kMarkerTag + (marker == m_marker2 ? 1 : 0));
        addChild(marker, kPieceZ);
    }

    CounterPlaque* panel = CounterPlaque::create(m_board.movesLeft(), "MovesLeft");
    panel->setPosition(kMovePanelAt);
    addChild(panel, kMovePanelZ);
    m_movesLeftLabel = panel->getLabel();

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();

    m_btGo->setVisible(false);

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    // Every touch is accepted at its start; the game acts on the release, at the point where the
    // finger leaves.
    listener->onTouchBegan = [](ferry::Touch*, ferry::Event*) { return true; };
    listener->onTouchMoved = [](ferry::Touch*, ferry::Event*) {};
    listener->onTouchEnded = [this](ferry::Touch* touch, ferry::Event*) { onTouchEnded(touch->getLocation()); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

int Game10::checkTouch(const ferry::Vec2& p) const {
    // The test uses the picture's box, not the cell, so where two pictures overlap the horse with
    // the lower number gets the tap.
    for (int horse = 0; horse < 4; ++horse)
        if (m_horses[size_t(horse)] && m_horses[size_t(horse)]->getBoundingBox().containsPoint(p)) return horse;
    return -1;
}

int Game10::checkMarker(const ferry::Vec2& p) const {
    // A hidden marker still has a box where it was last shown; only a shown one stands for a move.
    for (int index = 0; index < 2; ++index) {
        const ferry::Sprite* shown = marker(index);
        if (shown && shown->isVisible() && shown->getBoundingBox().containsPoint(p)) return index;
    }
    return -1;
}

void Game10::onTouchEnded(const ferry::Vec2& p) {
    // A lost or won board takes no more moves, and a horse on its way must land before the next tap.
    if (m_finished || !m_readyToTouch) return;
    // Horses come before markers: where a horse's picture overlaps a shown marker, the tap changes
    // the selection and does not jump.
    int horse = checkTouch(p);
    if (horse >= 0) {
        selectHorse(horse);
        return;
    }
    int marked = checkMarker(p);
    if (marked >= 0) moveSelectedHorse(m_markerCells[size_t(marked)]);
}

void Game10::selectHorse(int horse) {
    jumpSound();
    for (int other = 0; other < 4; ++other)
        if (m_horses[size_t(other)]) m_horses[size_t(other)]->setTexture(kHorsePicture[colourOf(other)]);
    m_selectedHorse = horse;
    m_horses[size_t(horse)]->setTexture(kSelectedPicture[colourOf(horse)]);
    // Old markers go first, because fewer than two targets may be found. If (1,2) is occupied, a
    // horse at (0,0) gets one marker, and the second would otherwise still offer a cell of the
    // previous selection.
    hideMarkers();

    // From the horse's own cell: its picture may spill into a neighbour, and a tap there must not mark from it.
    KnightsCell from = positionToIndex(m_horses[size_t(horse)]->getPosition());
    std::vector<KnightsCell> targets = m_board.targets(from);
    for (size_t i = 0; i < targets.size() && i < m_markerCells.size(); ++i) {
        ferry::Sprite* shown = marker(int(i));
        shown->setPosition(indexToPosition(targets[i].row, targets[i].col));
        shown->setVisible(true);
        m_markerCells[i] = targets[i];
    }
}

void Game10::moveSelectedHorse(KnightsCell to) {
    ferry::Sprite* horse = m_horses[size_t(m_selectedHorse)].get();
    // This is valid only while the horse rests at a cell centre; halfway through a run it would
    // give a cell the horse is just passing. The board has the horse in its new cell as soon as
    // apply returns, a quarter of a second before the picture gets there.
    KnightsCell from = positionToIndex(horse->getPosition());
    if (!m_board.apply({from, to})) return;
    ferry::EventLog::emit("move", {{"from", std::to_string(from.index())}, {"to", std::to_string(to.index())}});

    m_readyToTouch = false;
    horse->runAction(ferry::Sequence::create(ferry::MoveTo::create(kMoveSeconds, indexToPosition(to.row, to.col)),
                                             ferry::CallFunc::create([this] {
                                                 // Touches are opened before checkWin, which sets
                                                 // m_finished on a win or loss, so an ended level
                                                 // still refuses the next tap.
                                                 m_readyToTouch = true;
                                                 checkWin();
                                             })));
    jumpSound();
    horse->setTexture(kHorsePicture[colourOf(m_selectedHorse)]);
    hideMarkers();
}

void Game10::hideMarkers() {
    m_marker1->setVisible(false);
    m_marker2->setVisible(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game10::runEffectWin() {
    m_finished = true;
    GameScr::runEffectWin();
}

void Game10::runEffectLoss() {
    m_finished = true;
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: sixteen moves, each a tap on the horse and a tap on its target; it wins with 10 moves to spare.

void Game10::createFuncTouch(int row, int col) {
    // The position is worked out when the step runs, and the tap obeys the same rules as a
    // player's. The 1.25 s between taps leaves time for the 0.25 s run; a tap during the run would
    // be dropped and the remaining replay would go astray.
    m_guideSteps.emplace_back([this, row, col] { onTouchEnded(indexToPosition(row, col)); }, kGuideTapDelay);
}

// The eight outer cells form a single ring of knight's jumps, so horses cannot pass each other and
// must all travel round it. The first eight moves take each horse two jumps on, leaving black in
// the bottom corners and brown in the top ones; the last eight do the same again. The order
// matters, since each target must be empty when its turn comes.
const std::array<KnightsMove, 16> Game10::kWorkedAnswer = {{
    {{2, 2}, {1, 0}}, {{0, 2}, {2, 1}}, {{1, 0}, {0, 2}}, {{0, 0}, {1, 2}},
    {{2, 1}, {0, 0}}, {{2, 0}, {0, 1}}, {{1, 2}, {2, 0}}, {{0, 1}, {2, 2}},
    {{0, 2}, {2, 1}}, {{0, 0}, {1, 2}}, {{2, 0}, {0, 1}}, {{1, 2}, {2, 0}},
    {{2, 1}, {0, 0}}, {{2, 2}, {1, 0}}, {{0, 1}, {2, 2}}, {{1, 0}, {0, 2}},
}};

void Game10::initActionGuideGame() {
    for (const KnightsMove& move : kWorkedAnswer) {
        createFuncTouch(move.from.row, move.from.col);
        createFuncTouch(move.to.row, move.to.col);
    }
}
