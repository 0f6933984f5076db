#include "puzzles/frogs_jugs/Game5.h"

#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG5/gameBG5.ExportJson";
constexpr const char* kHiddenWidgets[] = {"MayBia", "NenCo"};  // the jugs' dispenser and the meadow
constexpr const char* kFrogPicture[] = {"gameLayer/ech1.png", "gameLayer/ech2.png"};   // facing right, left
constexpr const char* kHelpPicture = "gameLayer/help_5.png";
// In the open sky between the top bar and the frogs, which stand up to y 390.
constexpr ferry::Vec2 kHelpAt{640, 540};

constexpr int kBackgroundZ = 0;
constexpr int kFrogZ = 4;
constexpr int kHelpZ = 10;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

FrogsBoard::FrogsBoard() {
    m_frogOn.fill(kNone);
    for (int frog = 0; frog < kFrogs; ++frog) m_frogOn[size_t(startOf(frog))] = frog;
}

int FrogsBoard::stoneOf(int frog) const {
    for (int stone = 0; stone < kStones; ++stone)
        if (frog != kNone && m_frogOn[size_t(stone)] == frog) return stone;
    return kNone;
}

int FrogsBoard::frogOn(int stone) const { return stone >= 0 && stone < kStones ? m_frogOn[size_t(stone)] : kNone; }

bool FrogsBoard::isFinished(int frog) const { return frog >= 0 && frog < kFrogs && m_finished[size_t(frog)]; }

// ---------------------------------------------------------------------------------------------------------------
// Rules

int FrogsBoard::targetOf(int frog) const {
    int from = stoneOf(frog);
    if (from == kNone) return kNone;
    int ahead = movesUp(frog) ? 1 : -1;
    if (isFree(from + ahead)) return from + ahead;
    // A hop clears exactly one frog: the stake in front is taken (else the step above would have been made).
    if (frogOn(from + ahead) != kNone && isFree(from + 2 * ahead)) return from + 2 * ahead;
    return kNone;
}

bool FrogsBoard::apply(int frog) {
    int to = targetOf(frog);
    if (to == kNone) return false;
    m_frogOn[size_t(stoneOf(frog))] = kNone;
    m_frogOn[size_t(to)] = frog;
    // The other half: past the middle stake, on either side.
    if (movesUp(frog) ? to > kFreeAtStart : to < kFreeAtStart) m_finished[size_t(frog)] = true;
    return true;
}

FrogsBoard::Status FrogsBoard::status() const {
    bool allFinished = true;
    bool anyMove = false;
    for (int frog = 0; frog < kFrogs; ++frog) {
        allFinished = allFinished && isFinished(frog);
        anyMove = anyMove || canMove(frog);
    }
    if (allFinished) return Status::Won;
    return anyMove ? Status::Playing : Status::Lost;
}

std::optional<ferry::Vec2> Game5::checkJump(Item5* frog) {
    if (!frog || !m_board.apply(frog->getNumber())) return std::nullopt;
    markStones();
    return stonePosition(m_board.stoneOf(frog->getNumber()));
}

bool Game5::checkMove(Item5* frog) const { return frog && m_board.canMove(frog->getNumber()); }

bool Game5::checkFocusForItem(Item* item) {
    if (m_finished || !m_canGo || !m_readyToTouch) return false;
    std::optional<ferry::Vec2> landing = checkJump(dynamic_cast<Item5*>(item));
    if (!landing) return false;
    // The frog's jump reads its landing back through getPostionBoat().
    m_jumpTarget = *landing;
    m_readyToTouch = false;
    return true;
}

void Game5::processWhenJumpFinish(Item*) {
    checkWin();
    m_readyToTouch = true;
}

void Game5::checkWin() {
    if (m_finished) return;
    switch (m_board.status()) {
        case FrogsBoard::Status::Playing: return;
        case FrogsBoard::Status::Won:
            m_finished = true;
            runEffectWin();
            return;
        case FrogsBoard::Status::Lost:
            // No tap counts from now on; the player sees the stuck frogs a moment before the loss.
            m_finished = true;
            runAction(ferry::Sequence::create(ferry::DelayTime::create(kLossDelay),
                                              ferry::CallFunc::create([this] { disPlayGameOver(); })));
            return;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

Item5* Item5::create(Game5* game, int n) {
    Item5* frog = new (std::nothrow) Item5();
    if (frog && frog->init(game, n)) {
        frog->autorelease();
        return frog;
    }
    delete frog;
    return nullptr;
}

bool Item5::init(Game5* game, int n) {
    if (!game || n < 0 || n >= FrogsBoard::kFrogs) {
        ferry::log("Item5: there is no frog %d; the frogs are 0 to %d", n, FrogsBoard::kFrogs - 1);
        return false;
    }
    bool up = FrogsBoard::movesUp(n);
    // A missing picture still gives a frog (an empty box, logged by the sprite): the level stays playable.
    if (!initWithFile(kFrogPicture[up ? 0 : 1])) return false;
    m_game = game;
    m_board = &game->getBoard();
    m_number = n;
    setTag(n);
    setStatus(up ? kFacingRight : kFacingLeft);
    setAnchorPoint(ferry::Vec2(0.5f, 0));
    setPosition(game->stonePosition(FrogsBoard::startOf(n)));
    setTouchEnnable();
    return true;
}

int Item5::getIndex() { return m_board->stoneOf(m_number); }
bool Item5::getIsFinish() { return m_board->isFinished(m_number); }

ferry::Vec2 Game5::stonePosition(int i) const {
    return i >= 0 && i < FrogsBoard::kStones ? m_stonePositions[size_t(i)] : ferry::Vec2();
}

void Game5::markStones() {
    for (int stone = 0; stone < FrogsBoard::kStones; ++stone)
        if (m_stones[size_t(stone)]) m_stones[size_t(stone)]->setFocused(m_board.isFree(stone));
}

bool Game5::init() {
    if (!GameScr::init()) return false;
    m_board = FrogsBoard();
    m_btGo->setVisible(false);

    // The reader logs a missing or malformed layout; the frogs then stand where the stakes would, and the level
    // still plays.
    ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout);
    if (background) {
        addChild(background, kBackgroundZ);
        for (const char* name : kHiddenWidgets)
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, name)) w->setVisible(false);
    }
    for (int stone = 0; stone < FrogsBoard::kStones; ++stone) {
        std::string name = ferry::format("COC%d", stone + 1);   // COC1..COC7, left to right
        ferry::ui::Widget* widget = background ? ferry::ui::Helper::seekWidgetByName(background, name) : nullptr;
        m_stones[size_t(stone)] = widget;
        if (widget) {
            m_stonePositions[size_t(stone)] = controlPosition(widget);
        } else {
            if (background) ferry::logOnce("gameBG5-missing:" + name, "%s: no widget \"%s\"", kBackgroundLayout, name.c_str());
            m_stonePositions[size_t(stone)] = ferry::Vec2(kStakeSpacing * float(stone + 1), kStakeTop);
        }
    }
    markStones();

    for (int n = 0; n < FrogsBoard::kFrogs; ++n) {
        Item5* frog = Item5::create(this, n);
        if (!frog) {
            ferry::log("Game5: frog %d could not be built; the level is not opened", n);
            return false;
        }
        m_pieces[size_t(n)] = frog;
        addChild(frog, kFrogZ);
    }

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game5::freezeFrogs() {
    for (Item5* frog : m_pieces) {
        frog->stopAllActions();
        // A landing and the end can fall in one frame, before the jump's own last step: finish it by hand.
        frog->setPosition(stonePosition(frog->getIndex()));
        frog->setRotation(0);
        frog->setOpacity(kEndOpacity);
    }
}

void Game5::runEffectLoss() {
    freezeFrogs();
    GameScr::runEffectLoss();
}

void Game5::runEffectWin() {
    freezeFrogs();
    GameScr::runEffectWin();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: fifteen taps, each group leapfrogging the other in turn; frog 5 steps home last.

const std::array<int, 15> Game5::kWorkedAnswer = {3, 2, 1, 3, 4, 5, 2, 1, 0, 3, 4, 5, 1, 0, 5};

void Game5::initActionGuideGame() {
    for (int n : kWorkedAnswer) createFuncGuideTouchItem(m_pieces[size_t(n)]);
}
