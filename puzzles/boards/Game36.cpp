#include "puzzles/boards/Game36.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundPicture = "chapter36/background.png";
constexpr const char* kLeafPicture = "chapter36/la.png";
constexpr const char* kTargetPicture = "chapter36/la1.png";
constexpr const char* kFrogPicture = "chapter36/ech1.png";
constexpr const char* kHelpPicture = "chapter36/help_36.png";
constexpr ferry::Vec2 kHelpAt{640, 400};

// The start layout, top row first: L a leaf, F the leaf under the frog.
constexpr const char* kStartRows[LeafCell::kRows] = {
    "...LL...",   // row 6
    "...LL...",   // row 5
    "LLL..LL.",   // row 4
    ".L.L...F",   // row 3
    ".L..LLL.",   // row 2
    "..L..LL.",   // row 1
    "..LL.L..",   // row 0
};

constexpr int kBackgroundZ = 0;
constexpr int kPieceZ = 1;
constexpr int kHelpZ = 10;

// The four ways a frog can jump, in the order its targets are marked.
struct Way {
    int dRow, dCol;
    int forbiddenFacing;   // the facing that would make this way the way back
};
constexpr Way kWays[] = {
    {0, 1, LeafPond::kLeft},    // right
    {0, -1, LeafPond::kRight},  // left
    {1, 0, LeafPond::kDown},    // up
    {-1, 0, LeafPond::kUp},     // down
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

LeafPond::LeafPond() {
    for (int line = 0; line < LeafCell::kRows; ++line) {
        int row = LeafCell::kRows - 1 - line;
        for (int col = 0; col < LeafCell::kCols; ++col)
            if (kStartRows[line][col] != '.') m_leaves[size_t(LeafCell{row, col}.index())] = 1;
    }
}

int LeafPond::leafCount() const { return int(std::count(m_leaves.begin(), m_leaves.end(), 1)); }

// ---------------------------------------------------------------------------------------------------------------
// Rules

std::vector<LeafCell> LeafPond::targets() const {
    std::vector<LeafCell> out;
    for (const Way& way : kWays) {
        if (m_facing == way.forbiddenFacing) continue;
        // The nearest leaf that way, over any water; a leaf behind it is out of reach.
        for (LeafCell at{m_frog.row + way.dRow, m_frog.col + way.dCol}; at.onPond(); at = {at.row + way.dRow, at.col + way.dCol}) {
            if (hasLeaf(at)) {
                out.push_back(at);
                break;
            }
        }
    }
    return out;
}

bool LeafPond::apply(LeafCell to) {
    std::vector<LeafCell> reachable = targets();
    if (std::find(reachable.begin(), reachable.end(), to) == reachable.end()) return false;
    m_leaves[size_t(m_frog.index())] = 0;   // the leaf it leaves sinks
    if (to.col < m_frog.col) m_facing = kLeft;
    else if (to.col > m_frog.col) m_facing = kRight;
    else if (to.row < m_frog.row) m_facing = kDown;
    else m_facing = kUp;
    m_frog = to;
    return true;
}

LeafPond::Status LeafPond::status() const {
    if (!targets().empty()) return Status::Playing;
    return leafCount() < 2 ? Status::Won : Status::Lost;
}

void Game36::checkJump() {
    m_isJumping = false;
    m_targets.clear();
    for (LeafCell cell : m_pond.targets()) {
        for (const ferry::RefPtr<ferry::Sprite>& leaf : m_leaves) {
            if (leaf->getTag() != cell.index()) continue;
            leaf->setTexture(kTargetPicture);
            leaf->setTag(cell.index() + kTargetTag);
            m_targets.push_back(leaf);
        }
    }
    if (!m_targets.empty() || m_finished) return;
    if (m_pond.status() == LeafPond::Status::Won) runEffectWin();
    else runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

ferry::Vec2 Game36::indexToPosition(int row, int col) const {
    return ferry::Vec2(m_originX + kGridLeft + kCellWidth * float(col) + kCellWidth / 2,
                       m_originY + kGridBottom + kCellHeight * float(row) + kCellHeight / 2);
}

LeafCell Game36::positionToIndex(const ferry::Vec2& p) const {
    // Truncation toward zero, as the pond has always counted its cells.
    return {int((p.y - m_originY - kGridBottom) / kCellHeight), int((p.x - m_originX - kGridLeft) / kCellWidth)};
}

bool Game36::init() {
    if (!GameScr::init()) return false;
    m_pond = LeafPond();
    m_leaves.clear();
    m_targets.clear();

    ferry::Director* director = ferry::Director::getInstance();
    ferry::Size visible = director->getVisibleSize();
    // Only the visible size places the grid, so it matches the pond picture on a design-sized screen: cells
    // x 290-1090, y 12-677.
    m_originX = (visible.width - 800 - 100) * 0.5f;
    m_originY = (visible.height - 700 - 100) * 0.5f;

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    m_btGo->setVisible(false);

    ferry::Sprite* background = ferry::Sprite::create(kBackgroundPicture);
    background->setPosition(director->getVisibleOrigin() + ferry::Vec2(visible.width / 2, visible.height / 2));
    addChild(background, kBackgroundZ);

    // A missing picture gives an empty box (logged by the sprite) and no touch area; the level still opens.
    for (int index = 0; index < int(m_pond.leaves().size()); ++index) {
        LeafCell cell = LeafCell::fromIndex(index);
        if (!m_pond.hasLeaf(cell)) continue;
        ferry::Sprite* leaf = ferry::Sprite::create(kLeafPicture);
        leaf->setPosition(indexToPosition(cell.row, cell.col));
        leaf->setTag(index);   // scripts tap a marked leaf with `tap-tag <index + 100>`
        addChild(leaf, kPieceZ);
        m_leaves.emplace_back(leaf);
    }
    m_frog = ferry::Sprite::create(kFrogPicture);
    m_frog->setRotation(float(m_pond.facing()));
    m_frog->setPosition(indexToPosition(m_pond.frog().row, m_pond.frog().col));
    addChild(m_frog, kPieceZ);
    checkJump();

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](ferry::Touch*, ferry::Event*) { return true; };
    listener->onTouchEnded = [this](ferry::Touch* touch, ferry::Event*) { onTouchEnded(touch->getLocation()); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

void Game36::onTouchEnded(const ferry::Vec2& p) {
    // A finished pond takes no more jumps, and the frog in the air must land before the next tap.
    if (m_finished || m_isJumping) return;
    for (const ferry::RefPtr<ferry::Sprite>& target : m_targets) {
        if (!target->getBoundingBox().containsPoint(p)) continue;
        jumpTo(target.get());
        return;
    }
}

void Game36::jumpTo(ferry::Sprite* target) {
    LeafCell from = m_pond.frog();
    LeafCell to = positionToIndex(target->getPosition());
    if (!m_pond.apply(to)) return;
    ferry::EventLog::emit("move", {{"from", std::to_string(from.index())}, {"to", std::to_string(to.index())}});

    // The leaf it leaves sinks.
    for (auto it = m_leaves.begin(); it != m_leaves.end(); ++it) {
        if ((*it)->getTag() % kTargetTag != from.index()) continue;
        (*it)->removeFromParent();
        m_leaves.erase(it);
        break;
    }
    m_frog->setRotation(float(m_pond.facing()));
    Sound::getInstance()->startSound(Sound::kJump);
    m_isJumping = true;

    ferry::Vec2 delta = target->getPosition() - m_frog->getPosition();
    float seconds = std::max(std::fabs(delta.x), std::fabs(delta.y)) / kJumpSpeed;
    m_frog->runAction(ferry::Sequence::create(ferry::JumpTo::create(seconds, target->getPosition(), kJumpHeight, 1),
                                              ferry::CallFunc::create([this] { checkJump(); })));
    unmarkTargets();
}

void Game36::unmarkTargets() {
    for (const ferry::RefPtr<ferry::Sprite>& leaf : m_targets) {
        leaf->setTag(leaf->getTag() - kTargetTag);
        leaf->stopAllActions();
        leaf->setTexture(kLeafPicture);
    }
    m_targets.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game36::runEffectWin() {
    m_finished = true;
    GameScr::runEffectWin();
}

void Game36::runEffectLoss() {
    m_finished = true;
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: 21 jumps, one tap each, until the frog stands on the last leaf. Each pause (0.35 s a cell)
// outlasts its jump (0.2 s a cell).

const std::array<Game36::AnswerStep, 21> Game36::kWorkedAnswer = {{
    {{3, 3}, 4}, {{5, 3}, 2}, {{6, 3}, 1}, {{6, 4}, 1}, {{5, 4}, 1}, {{2, 4}, 3}, {{2, 1}, 3},
    {{3, 1}, 1}, {{4, 1}, 1}, {{4, 2}, 1}, {{4, 5}, 3}, {{2, 5}, 2}, {{1, 5}, 1}, {{0, 5}, 1},
    {{0, 3}, 2}, {{0, 2}, 1}, {{1, 2}, 1}, {{1, 6}, 4}, {{2, 6}, 1}, {{4, 6}, 2}, {{4, 0}, 7},
}};

void Game36::createFuncTouch(int row, int col, int n) {
    m_guideSteps.emplace_back([this, row, col] { onTouchEnded(indexToPosition(row, col)); }, float(n) * kGuideCellDelay);
}

void Game36::initActionGuideGame() {
    for (const AnswerStep& step : kWorkedAnswer) createFuncTouch(step.to.row, step.to.col, step.pause);
}

float Game36::lastGuideMoveSeconds() const {
    // From (4, 6) to (4, 0).
    return 6 * kCellWidth / kJumpSpeed;
}
