/*
 * Plays two peg solitaire levels, a 33-hole cross and a 37-hole octagon, which run on the same
 * code and differ here in the data their pegLevel() returns. PegBoard holds the rules and knows
 * nothing of pictures; the hole and peg sprites mirror it and are linked to each other both ways.
 * A player's drag and a replayed step both end in funcAutoMoveEnd, which asks the board first and
 * changes the pictures only when the jump is accepted. init must fill the board before the holes
 * are built, and the holes before the pegs. Once m_finished is set, touches, countdown ticks and
 * replay steps do nothing.
 */
#include "puzzles/boards/Game31.h"

#include <cstdlib>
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
#include "engine/ui/LayoutReader.h"
#include "framework/CounterPlaque.h"
#include "services/Common.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kBankWidgets[] = {"bosong_trai", "bosong_phai"};   // the river banks: not in this level
constexpr const char* kHelpPicture = "gameLayer/help_31.png";
// Indexed by peg colour, which G31_BOX::create narrows to 1 or 2, so entry 0 is never picked.
constexpr const char* kPegPicture[] = {"", "gameLayer/g30_egg5.png", "gameLayer/g30_egg6.png"};

constexpr ferry::Vec2 kFrameAt{790, 400};
// The rules card lies over the board while it shows: the answer hint's bubble takes the left of the screen.
constexpr ferry::Vec2 kHelpAt{790, 420};
constexpr ferry::Vec2 kTimePanelAt = GameScr::kLevelCounterAt;

constexpr int kBackgroundZ = 0;
// The same order as the background: equal orders draw in the order of adding, so init must add the
// background first for the frame to show over it.
constexpr int kFrameZ = 0;
constexpr int kTimePanelZ = 3;
constexpr int kHelpZ = 6;
constexpr int kHoleZ = 1;                          // in the board
constexpr int kPegZ = 2;
// Above kPegZ, so a moving peg passes over the resting ones and not under them.
constexpr int kDraggedZ = 3;
constexpr float kLiftedScale = 1.12f;             // a peg in the hand looks lifted off the board

// Indexed by the value of G31Guide, so the order here must follow the enum's.
const char* const kDirectionName[] = {"left", "right", "up", "down"};

}  // namespace

// Shared by the whole program: init sets it from the level's data before initBox runs, because
// G31_BOX::create takes no argument and reads the colour here.
int Game31::colorBox = 1;

// ---------------------------------------------------------------------------------------------------------------
// The rules

PegJump PegJump::toward(PegHole from, G31Guide direction) {
    // Rows count from the bottom of the board, so Up adds to the row: {1, 3} Up lands on {3, 3}.
    // The target may lie off the board, as {0, 2} Down gives row -2; isLegal refuses it later.
    switch (direction) {
        case G31Guide::Left: return {from, {from.row, from.col - 2}};
        case G31Guide::Right: return {from, {from.row, from.col + 2}};
        case G31Guide::Up: return {from, {from.row + 2, from.col}};
        case G31Guide::Down: break;
    }
    return {from, {from.row - 2, from.col}};
}

PegLayout::PegLayout(const std::array<const char*, kSize>& rows, PegHole empty) : m_empty(empty) {
    for (int line = 0; line < kSize; ++line)
        for (int col = 0; col < kSize && rows[size_t(line)][col] != '\0'; ++col)
            if (rows[size_t(line)][col] == 'o') m_holes.set(size_t((kSize - 1 - line) * kSize + col));
}

// Starts with the centre empty, so 32 pegs stand on the 33 holes.
const PegLayout PegLayout::kCross33({"  ooo  ",
                                     "  ooo  ",
                                     "ooooooo",
                                     "ooooooo",
                                     "ooooooo",
                                     "  ooo  ",
                                     "  ooo  "},
                                    {3, 3});

// The empty hole is the left one of the three in the bottom line, since row 0 is the last line of
// the text.
const PegLayout PegLayout::kOctagon37({"  ooo  ",
                                       " ooooo ",
                                       "ooooooo",
                                       "ooooooo",
                                       "ooooooo",
                                       " ooooo ",
                                       "  ooo  "},
                                      {0, 2});

// Both coordinates are checked before the bit is looked up, because a column off the edge would
// land on a hole of another row: {2, 7} gives 2 * 7 + 7 = 21, which is {3, 0}.
bool PegLayout::has(PegHole hole) const {
    return hole.row >= 0 && hole.row < kSize && hole.col >= 0 && hole.col < kSize &&
           m_holes.test(size_t(hole.row * kSize + hole.col));
}

PegBoard::PegBoard(const PegLayout& layout) : m_holes(layout.holes()), m_filled(layout.holes()) {
    // An empty hole that is not part of the layout is ignored, and the board then starts
    // completely full.
    if (layout.has(layout.empty())) m_filled.reset(size_t(indexOf(layout.empty())));
}

bool PegBoard::hasHole(PegHole hole) const {
    return hole.row >= 0 && hole.row < PegLayout::kSize && hole.col >= 0 && hole.col < PegLayout::kSize &&
           m_holes.test(size_t(indexOf(hole)));
}

// A place off the board or without a hole counts as not filled, so callers may ask about any
// coordinates. That is why isLegal asks hasHole as well for the target: "not filled" alone would
// accept a place with no hole.
bool PegBoard::isFilled(PegHole hole) const { return hasHole(hole) && m_filled.test(size_t(indexOf(hole))); }

bool PegBoard::isLegal(const PegJump& jump) const {
    const int rows = std::abs(jump.from.row - jump.to.row);
    const int cols = std::abs(jump.from.col - jump.to.col);
    // Exactly two holes along a row or a column. A diagonal gives 2 and 2 and a drop on the peg's
    // own hole gives 0 and 0, and both are refused before the hole between is looked at.
    const bool straight = (rows == 2 && cols == 0) || (rows == 0 && cols == 2);
    return straight && isFilled(jump.from) && isFilled(jump.over()) && hasHole(jump.to) && !isFilled(jump.to);
}

// The one way a jump changes the board. The check comes before any change, so a refused jump
// leaves the board as it was; an accepted one empties two holes and fills one, which takes exactly
// one peg off.
bool PegBoard::apply(const PegJump& jump) {
    if (!isLegal(jump)) return false;
    m_filled.reset(size_t(indexOf(jump.from)));
    m_filled.reset(size_t(indexOf(jump.over())));
    m_filled.set(size_t(indexOf(jump.to)));
    return true;
}

std::vector<PegJump> PegBoard::legalJumps() const {
    std::vector<PegJump> out;
    // Tries four directions for each peg and lets isLegal drop those that leave the board, so the
    // result runs by row from the bottom, then by column.
    for (PegHole peg : pegs())
        for (G31Guide direction : {G31Guide::Left, G31Guide::Right, G31Guide::Up, G31Guide::Down})
            if (PegJump jump = PegJump::toward(peg, direction); isLegal(jump)) out.push_back(jump);
    return out;
}

std::vector<PegHole> PegBoard::pegs() const {
    std::vector<PegHole> out;
    for (int row = 0; row < PegLayout::kSize; ++row)
        for (int col = 0; col < PegLayout::kSize; ++col)
            if (isFilled({row, col})) out.push_back({row, col});
    return out;
}

PegBoard::Status PegBoard::status() const {
    // Must be asked before the jumps: a single peg has nothing to jump over, so the last peg of a
    // won game would otherwise read as lost.
    if (pegCount() == 1) return Status::Won;
    return legalJumps().empty() ? Status::Lost : Status::Playing;
}

void Game31::checkWin() {
    // The end effects must start once only; the countdown or disPlayGameOver may already have
    // ended the level.
    if (m_finished) return;
    switch (m_board.status()) {
        case PegBoard::Status::Won: runEffectWin(); break;
        case PegBoard::Status::Lost: runEffectLoss(); break;
        case PegBoard::Status::Playing: break;
    }
}

void Game31::updateTimeCount() {
    // A win leaves the countdown scheduled, and this test is what holds the number still from then
    // on.
    if (m_finished || m_timeLeft <= 0) return;
    --m_timeLeft;
    if (m_timePanel) m_timePanel->setValue(m_timeLeft);
    // The panel already shows 0 when the loss starts, in the same tick that took the count from 1
    // to 0.
    if (m_timeLeft == 0) {
        unschedule("pegsCountdown");
        runEffectLoss();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The pictures

G31_POSBOX* G31_POSBOX::create(PegHole hole) {
    G31_POSBOX* sprite = new (std::nothrow) G31_POSBOX();
    if (sprite && sprite->initWithFile(kPicture)) {
        sprite->m_hole = hole;
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// In world coordinates, unlike getBoundingBox, which is in the parent's space. Touches and peg
// centres are compared with it in world coordinates too, so the frame may be moved or scaled
// without upsetting the hit tests.
ferry::Rect G31_POSBOX::boundingBox() const {
    ferry::Node* parent = getParent();
    return parent ? parent->getNodeToWorldTransform().applyToRect(getBoundingBox()) : getBoundingBox();
}

// Sets both ends of the link, hole to peg and peg to hole, so the two cannot disagree after a
// move. With null only the hole's end is cleared.
void G31_POSBOX::receiverBox(G31_BOX* box) {
    m_box = box;
    if (box) box->setPosBox(this);
}

G31_BOX* G31_BOX::create() {
    // Any value other than 2 counts as 1, which keeps the index inside kPegPicture.
    const int colour = Game31::colorBox == 2 ? 2 : 1;
    G31_BOX* sprite = new (std::nothrow) G31_BOX();
    if (sprite && sprite->initWithFile(kPegPicture[colour])) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

ferry::Rect G31_BOX::boundingBox() const {
    ferry::Node* parent = getParent();
    return parent ? parent->getNodeToWorldTransform().applyToRect(getBoundingBox()) : getBoundingBox();
}

void G31_BOX::reZOrder(int z) {
    // Raised twice (a drag taken over a replayed slide), it still goes back to its own order.
    if (!getParent() || getLocalZOrder() == z) return;
    // Saved only when the order really changes; saving on a second raise would record the raised
    // order as the peg's own.
    m_savedZOrder = getLocalZOrder();
    getParent()->reorderChild(this, z);
}

void G31_BOX::restoreZOrder() {
    if (getParent() && getLocalZOrder() != m_savedZOrder) getParent()->reorderChild(this, m_savedZOrder);
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

const std::array<PegStep, 31> Game31::kWorkedAnswer = {{
    {1, 3, G31Guide::Up},    {2, 5, G31Guide::Left},  {0, 4, G31Guide::Up},    {0, 2, G31Guide::Right},
    {2, 3, G31Guide::Right}, {2, 6, G31Guide::Left},  {2, 2, G31Guide::Down},  {2, 0, G31Guide::Right},
    {3, 4, G31Guide::Down},  {0, 4, G31Guide::Up},    {3, 6, G31Guide::Left},  {3, 4, G31Guide::Down},
    {3, 2, G31Guide::Down},  {0, 2, G31Guide::Up},    {3, 0, G31Guide::Right}, {3, 2, G31Guide::Down},
    {5, 4, G31Guide::Down},  {4, 6, G31Guide::Left},  {4, 4, G31Guide::Down},  {1, 4, G31Guide::Up},
    {3, 4, G31Guide::Left},  {4, 2, G31Guide::Down},  {1, 2, G31Guide::Up},    {4, 0, G31Guide::Right},
    {4, 3, G31Guide::Left},  {6, 2, G31Guide::Down},  {3, 2, G31Guide::Up},    {6, 4, G31Guide::Left},
    {6, 2, G31Guide::Down},  {4, 1, G31Guide::Right}, {5, 3, G31Guide::Down},
}};

// 36 pegs stand at the start and each jump takes one off, so coming down to a single peg takes
// exactly 35 steps. The first one, {0, 4} Left, jumps into the only empty hole, {0, 2}; each later
// step relies on the board the earlier ones left.
const std::array<PegStep, 35> Game32::kWorkedAnswer = {{
    {0, 4, G31Guide::Left},  {2, 3, G31Guide::Down},  {1, 1, G31Guide::Right}, {0, 3, G31Guide::Up},
    {1, 5, G31Guide::Left},  {2, 3, G31Guide::Down},  {0, 2, G31Guide::Right}, {3, 4, G31Guide::Down},
    {0, 4, G31Guide::Up},    {3, 6, G31Guide::Left},  {3, 4, G31Guide::Down},  {2, 6, G31Guide::Left},
    {1, 4, G31Guide::Up},    {3, 2, G31Guide::Down},  {2, 0, G31Guide::Right}, {1, 2, G31Guide::Up},
    {4, 2, G31Guide::Down},  {3, 0, G31Guide::Right}, {2, 2, G31Guide::Up},    {5, 2, G31Guide::Down},
    {4, 0, G31Guide::Right}, {3, 2, G31Guide::Up},    {3, 4, G31Guide::Left},  {5, 4, G31Guide::Down},
    {4, 6, G31Guide::Left},  {3, 4, G31Guide::Up},    {6, 4, G31Guide::Down},  {5, 2, G31Guide::Right},
    {4, 4, G31Guide::Left},  {3, 2, G31Guide::Up},    {5, 5, G31Guide::Left},  {6, 3, G31Guide::Down},
    {6, 2, G31Guide::Down},  {4, 3, G31Guide::Left},  {5, 1, G31Guide::Down},
}};

const PegLevel& Game31::pegLevel() const {
    static const PegLevel level{PegLayout::kCross33, "gameLayer/g31_bgbox.png", 1, "Dapan31", kWorkedAnswer};
    return level;
}

// Colour 2 selects the second peg picture; the layout, frame, answer name and steps belong
// together, as the steps are legal only from this layout's start.
const PegLevel& Game32::pegLevel() const {
    static const PegLevel level{PegLayout::kOctagon37, "gameLayer/g32_bgbox.png", 2, "Dapan32", kWorkedAnswer};
    return level;
}

// Uses the same grid formula as initPosBox, so the two must change together. Before the frame
// exists the result stays in the frame's own coordinates.
ferry::Vec2 Game31::holeOnScreen(int row, int col) const {
    ferry::Vec2 inFrame(kHoleX0 + kHoleDX * float(col), kHoleY0 + kHoleDY * float(row));
    return m_boxFrame ? m_boxFrame->convertToWorldSpace(inFrame) : inFrame;
}

bool Game31::init() {
    if (!GameScr::init()) return false;
    colorBox = pegLevel().colour;
    m_timeLeft = kCountdownSeconds;
    // The three values above and this board are read by the building steps below: the panel shows
    // m_timeLeft, initPosBox asks the board for holes and initBox asks it for pegs.
    m_board = PegBoard(pegLevel().layout);

    // The reader logs a missing or malformed layout; the level then plays on a plain background.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        for (const char* bank : kBankWidgets)
            if (ferry::Node* widget = background->findDescendantByName(bank)) widget->setVisible(false);
        addChild(background, kBackgroundZ);
    }

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    m_btGo->setVisible(false);

    m_timePanel = CounterPlaque::create(m_timeLeft, "SecondsLeft");
    if (m_timePanel) {
        m_timePanel->setPosition(kTimePanelAt);
        addChild(m_timePanel, kTimePanelZ);
    }
    // Runs by name, so that updateTimeCount and runEffectLoss can stop it with the same key. It
    // counts even if the panel could not be made.
    schedule([this](float) { updateTimeCount(); }, 1.0f, "pegsCountdown");

    initBGBox();
    initPosBox();
    initBox();

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<ferry::Touch*>& t, ferry::Event*) { onTouchesBegan(t); };
    listener->onTouchesMoved = [this](const std::vector<ferry::Touch*>& t, ferry::Event*) { onTouchesMoved(t); };
    listener->onTouchesEnded = [this](const std::vector<ferry::Touch*>& t, ferry::Event*) { onTouchesEnded(t, false); };
    listener->onTouchesCancelled = [this](const std::vector<ferry::Touch*>& t, ferry::Event*) {
        onTouchesEnded(t, true);
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// The frame is the parent of the holes and the pegs, so their positions are in its space and it
// has to be built first.
void Game31::initBGBox() {
    m_boxFrame = ferry::Sprite::create(pegLevel().framePicture);
    m_boxFrame->setPosition(kFrameAt);
    addChild(m_boxFrame, kFrameZ);
}

void Game31::initPosBox() {
    // Column by column, each from the bottom up.
    m_holes.clear();
    for (int col = 0; col < PegLayout::kSize; ++col)
        for (int row = 0; row < PegLayout::kSize; ++row) {
            if (!m_board.hasHole({row, col})) continue;
            G31_POSBOX* hole = G31_POSBOX::create({row, col});
            if (!hole) continue;
            hole->setPosition(kHoleX0 + kHoleDX * float(col), kHoleY0 + kHoleDY * float(row));
            m_boxFrame->addChild(hole, kHoleZ);
            m_holes.push_back(hole);
        }
}

void Game31::initBox() {
    m_pegs.clear();
    for (G31_POSBOX* hole : m_holes) {
        if (!m_board.isFilled(hole->getHole())) continue;
        G31_BOX* peg = G31_BOX::create();
        if (!peg) continue;
        peg->setPosition(hole->getPosition());
        m_boxFrame->addChild(peg, kPegZ);
        // Only pegs linked to a hole can be picked up, so this link is what brings the peg into
        // play.
        hole->receiverBox(peg);
        m_pegs.push_back(peg);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

G31_POSBOX* Game31::findBoxbyRowCol(int row, int col) const {
    for (G31_POSBOX* hole : m_holes)
        if (hole->getROW() == row && hole->getCOL() == col) return hole;
    return nullptr;
}

// Judges a drop by the peg's centre alone: the finger may hold the peg by its edge, and the hole
// under the finger may be a different one. A centre between holes gives null, which sends the peg
// home.
G31_POSBOX* Game31::findPosBoxForBox(const G31_BOX* peg) const {
    if (!peg) return nullptr;
    ferry::Vec2 centre = peg->getParent() ? peg->getParent()->convertToWorldSpace(peg->getPosition()) : ferry::Vec2();
    for (G31_POSBOX* hole : m_holes)
        if (hole->boundingBox().containsPoint(centre)) return hole;
    return nullptr;
}

bool Game31::processBTGo() {
    GameScr::processBTGo();
    return true;
}

// One event can carry several fingers. The drag follows the id stored when it began, so moves and
// lifts of other fingers give null and are ignored.
const ferry::Touch* Game31::dragTouch(const std::vector<ferry::Touch*>& touches) const {
    for (const ferry::Touch* touch : touches)
        if (touch && touch->getId() == m_dragTouchId) return touch;
    return nullptr;
}

void Game31::onTouchesBegan(const std::vector<ferry::Touch*>& touches) {
    // One peg at a time: a second finger does not take over the first one's drag.
    if (m_finished || m_selectedBox || touches.empty() || !touches.front()) return;
    const ferry::Touch* touch = touches.front();
    G31_BOX* picked = nullptr;
    // A peg that was jumped over is hidden and has no hole, so it is passed by. Where the boxes of
    // two pegs both hold the touch, the later one in m_pegs is taken.
    for (G31_BOX* peg : m_pegs)
        if (peg->isVisible() && peg->getPosBox() && peg->boundingBox().containsPoint(touch->getLocation())) picked = peg;
    if (!picked) return;
    // A peg still settling from its last drop is taken from where it is.
    picked->stopAllActions();
    picked->reZOrder(kDraggedZ);
    picked->setScale(kLiftedScale);
    m_selectedBox = picked;
    m_dragTouchId = touch->getId();
}

void Game31::onTouchesMoved(const std::vector<ferry::Touch*>& touches) {
    if (m_finished || !m_selectedBox) return;
    const ferry::Touch* touch = dragTouch(touches);
    if (!touch) return;
    ferry::Node* parent = m_selectedBox->getParent();
    // Both points are converted before subtracting, so the peg keeps pace with the finger whatever
    // the frame's scale: at half size, 10 points on the screen become 20 in the frame. Moving by a
    // difference also keeps the peg from jumping its centre to the finger.
    ferry::Vec2 delta = parent ? parent->convertToNodeSpace(touch->getLocation()) -
                                     parent->convertToNodeSpace(touch->getPreviousLocation())
                               : touch->getDelta();
    m_selectedBox->setPosition(m_selectedBox->getPosition() + delta);
}

void Game31::onTouchesEnded(const std::vector<ferry::Touch*>& touches, bool cancelled) {
    if (m_finished || !m_selectedBox || !dragTouch(touches)) return;
    G31_BOX* peg = m_selectedBox;
    // Cleared before the drop is handled: if this drop ends the level, releaseDrag then finds
    // nothing held and does not send the peg back from its new hole.
    m_selectedBox = nullptr;
    // A drag the system took away is no drop: the peg goes home.
    if (cancelled) slideBack(peg);
    else funcAutoMoveEnd(peg);
}

// The common end of a player's drag and a replayed slide. It works from where the peg now lies,
// not from an intended target, so both are held to the same rules. Let go near its own hole, the
// peg is refused as a jump of length 0 and slides home.
void Game31::funcAutoMoveEnd(G31_BOX* peg) {
    peg->restoreZOrder();
    peg->setScale(1);
    G31_POSBOX* from = peg->getPosBox();
    G31_POSBOX* to = findPosBoxForBox(peg);
    if (!from || !to || m_finished) {
        slideBack(peg);
        return;
    }
    const PegJump jump{from->getHole(), to->getHole()};
    // The board decides and changes in one call. Below this point the jump is a fact and the
    // pictures must follow it completely; above it nothing has been relinked, so sliding back is
    // enough.
    if (!m_board.apply(jump)) {
        slideBack(peg);
        return;
    }
    G31_POSBOX* takenHole = findBoxbyRowCol(jump.over().row, jump.over().col);
    if (G31_BOX* taken = takenHole ? takenHole->getBox() : nullptr) {
        // Gone for good: no hole knows it any more, so nothing can move it again.
        taken->stopAllActions();
        taken->setVisible(false);
        taken->setPosBox(nullptr);
        // The player may be holding the very peg that a replayed step jumps over; the drag ends
        // here, or the finger would go on moving a peg that has left the game.
        if (taken == m_selectedBox) m_selectedBox = nullptr;
    }
    if (takenHole) takenHole->sendBox();
    // The old hole lets go before the new one takes the peg, so the peg's own link ends up on the
    // new hole.
    from->sendBox();
    to->receiverBox(peg);
    // Only the picture still has to settle. The board and the links are already up to date, so the
    // next pick need not wait for this slide.
    peg->runAction(ferry::MoveTo::create(kDropSeconds, to->getPosition()));
    ferry::EventLog::emit("move", {{"from", jump.from.name()}, {"to", jump.to.name()}});
    Sound::getInstance()->startSound(Sound::kJump);
    // Last, because ending the level may send another held peg home, which needs the links in
    // their final state.
    checkWin();
}

// Also reached directly from a cancelled or released drag, so it undoes the lift itself; after
// funcAutoMoveEnd that part changes nothing. A peg without a hole stays where it is.
void Game31::slideBack(G31_BOX* peg) {
    peg->restoreZOrder();
    peg->setScale(1);
    if (G31_POSBOX* home = peg->getPosBox()) peg->runAction(ferry::MoveTo::create(kDropSeconds, home->getPosition()));
}

void Game31::releaseDrag() {
    if (!m_selectedBox) return;
    G31_BOX* peg = m_selectedBox;
    m_selectedBox = nullptr;
    slideBack(peg);
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game31::runEffectWin() {
    // Set before anything else, so that no touch, tick or replay step can act on the board while
    // the effect plays.
    m_finished = true;
    releaseDrag();
    GameScr::runEffectWin();
}

// Does not test m_finished itself, because disPlayGameOver sets that flag half a second before
// calling here.
void Game31::runEffectLoss() {
    m_finished = true;
    releaseDrag();
    unschedule("pegsCountdown");
    GameScr::runEffectLoss();
}

void Game31::disPlayGameOver() {
    // Locks the level during the delay, so neither a last jump nor the countdown can start a
    // second ending. A peg held at this moment stays lifted until runEffectLoss releases it.
    m_finished = true;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f),
                                      ferry::CallFunc::create([this] { runEffectLoss(); })));
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: each step slides the peg to its target and drops it there, as a player's drag does.

void Game31::createFuncMoveBox(int row, int col, G31Guide direction) {
    // Only queues the step. The holes and pegs are looked up when it runs, since which peg stands
    // on {row, col} depends on the jumps made before it.
    m_guideSteps.emplace_back(
        [this, row, col, direction] {
            const PegJump jump = PegJump::toward({row, col}, direction);
            G31_POSBOX* from = findBoxbyRowCol(jump.from.row, jump.from.col);
            G31_POSBOX* to = findBoxbyRowCol(jump.to.row, jump.to.col);
            // An emptied hole has no peg to move: such a step does nothing, as a drag from there cannot start.
            G31_BOX* peg = from ? from->getBox() : nullptr;
            // The target is not checked for being free: the peg slides there anyway, and
            // funcAutoMoveEnd refuses the jump and sends it back.
            if (!to || !peg || m_finished) {
                ferry::log("pegs: no peg to jump %s from (%d, %d)", kDirectionName[int(direction)], row, col);
                return;
            }
            // The replay takes the peg out of the player's hand, so that the finger and the slide
            // do not both move it.
            if (peg == m_selectedBox) m_selectedBox = nullptr;
            peg->stopAllActions();
            peg->reZOrder(kDraggedZ);
            // The jump counts only when the slide arrives. If the player grabs the peg on the way,
            // onTouchesBegan stops the whole sequence, this last call included, and the drop is
            // then the player's.
            peg->runAction(ferry::Sequence::create(ferry::MoveTo::create(kGuideMoveSeconds, to->getPosition()),
                                                   ferry::CallFunc::create([this, peg] { funcAutoMoveEnd(peg); })));
        },
        kGuideStepDelay);
}

void Game31::initActionGuideGame() {
    // Queued in the order of the answer, which is valid only from the level's starting position;
    // out of order, a step may find its hole empty or its jump refused.
    for (const PegStep& step : pegLevel().workedAnswer) createFuncMoveBox(step.row, step.col, step.direction);
}
