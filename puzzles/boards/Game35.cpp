/*
 * Runs a number-matching level on a 9 x 9 board: dragging a straight line between two equal
 * numbers clears the boxes along it. NumberLineBoard holds the rules, meaning the values, which
 * boxes are on and the seconds left, while each G35_BOX is only a picture brought into step with
 * it. A drag collects neighbouring boxes in m_line, and lifting the finger sends the two ends to
 * the board through checkWin, which then tests for a win or loss. A one-second timer ticks the
 * same board. Once m_finished is set, presses, moves and ticks are ignored.
 */
#include "puzzles/boards/Game35.h"

#include <algorithm>
#include <new>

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
#include "services/Common.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
// The same frame picture as Game34 uses.
constexpr const char* kFramePicture = "gameLayer/g34_bgbox.png";
constexpr const char* kOnPicture = "gameLayer/g35_box_on.png";
constexpr const char* kSelectedPicture = "gameLayer/g35_box_selected.png";
constexpr const char* kOffPicture = "gameLayer/g35_box_off.png";
constexpr const char* kHelpPicture = "gameLayer/help_35.png";
constexpr const char* kValueFont = "gameBG15/fontWhite.fnt";
constexpr float kValueRise = 32;   // that font draws its glyphs this far below the label's node
constexpr float kHelpFontSize = 32;
// Low on the left, clear of the board frame (from x 500) and of the answer hint, which a new player sees over the
// same first seconds under the answer button (down to y 581).
constexpr ferry::Vec2 kHelpAt{250, 220};
constexpr ferry::Vec2 kTimePanelAt = GameScr::kLevelCounterAt;
// Names the timer in schedule, so that either ending can stop it with unschedule.
constexpr const char* kCountdownKey = "numberline-countdown";

constexpr int kBackgroundZ = 0;
constexpr int kFrameZ = 0;
constexpr int kTimePanelZ = 3;
constexpr int kHelpZ = 6;
// The off cover goes on top, over both the number and the selection mark.
constexpr int kValueZ = 0, kSelectionZ = 1, kOffZ = 2;   // in a box

// The four layouts, row 8 (the top) first, a character a box from column 0; "a" is 10 and "b" 11.
constexpr const char* kLayouts[NumberLineBoard::kLayoutCount][NumberLineBoard::kSide] = {
    {"123455624", "373348334", "73941ab3a", "2464b65ba", "745437638", "418143311", "9a75627a9", "143128317",
     "4367b734a"},
    {"123344315", "146667333", "85954a815", "964767677", "82a517951", "9655aaaba", "aa4b61913", "a2a6b676b",
     "996343677"},
    {"112324446", "224547846", "551512496", "5315363a5", "15b483211", "63554a359", "5778342b6", "38b3532a4",
     "288212145"},
    {"123331122", "142156786", "7813955a7", "7167a2971", "131754353", "282581552", "32698199a", "266635522",
     "777954397"},
};

// Expects only the characters used in kLayouts; there is no check for others. '7' gives 7, 'a'
// gives 10 and 'b' gives 11.
int valueOf(char c) { return c == 'a' ? 10 : c == 'b' ? 11 : c - '0'; }

// The inverse of valueOf: a label shows the one character that stands for the value in the
// layouts, so 10 appears as "a". The two must change together.
std::string valueText(int value) { return value == 10 ? "a" : value == 11 ? "b" : ferry::format("%d", value); }

std::string cellText(int index) {
    return ferry::format("%d,%d", NumberLineBoard::colOf(index), NumberLineBoard::rowOf(index));
}

void jumpSound() { Sound::getInstance()->startSound(Sound::kJump); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

int NumberLineBoard::layoutOfDraw(int draw) {
    // Each test relies on the ones before it: 0 to 24 picks layout 0, 25 to 49 layout 1, 50 to 74
    // layout 2, and anything higher layout 3. A draw of 60 fails the first two tests and gives 2.
    if (draw <= 24) return 0;
    if (draw <= 49) return 1;
    if (draw <= 74) return 2;
    return 3;
}

// Builds a full board with each box on. A layout number out of range falls back to layout 0 rather
// than reading past the table.
NumberLineBoard NumberLineBoard::ofLayout(int layout) {
    if (layout < 0 || layout >= kLayoutCount) layout = 0;
    NumberLineBoard board;
    for (int line = 0; line < kSide; ++line) {
        const int row = kSide - 1 - line;
        for (int col = 0; col < kSide; ++col)
            board.m_values[size_t(indexOf(col, row))] = int8_t(valueOf(kLayouts[layout][line][col]));
    }
    board.m_on.fill(1);
    return board;
}

// Lists the cells from one end to the other, both included, in drag order. The list is empty when
// an end is off the board, when both ends are the same cell, or when they share neither row nor
// column; canClear uses that emptiness as its straight-line test.
std::vector<int> NumberLineBoard::lineCells(int from, int to) {
    std::vector<int> cells;
    if (!onBoard(from) || !onBoard(to) || from == to) return cells;
    const int dc = colOf(to) - colOf(from), dr = rowOf(to) - rowOf(from);
    if (dc != 0 && dr != 0) return cells;
    // Indices run column by column, so one column sideways is kSide apart and one row up is 1
    // apart. From column 2, row 4 (22) to column 5, row 4 (49) the step is 9, giving 22, 31, 40,
    // 49.
    const int step = dc != 0 ? (dc > 0 ? kSide : -kSide) : (dr > 0 ? 1 : -1);
    for (int at = from;; at += step) {
        cells.push_back(at);
        if (at == to) break;
    }
    return cells;
}

// Relies on m_on holding exactly 1 for a box that is on; another non-zero value would not be
// counted.
int NumberLineBoard::onCount() const { return int(std::count(m_on.begin(), m_on.end(), uint8_t(1))); }

// Only the two ends have to be on and equal. The cells between them may hold other numbers or be
// off already.
bool NumberLineBoard::canClear(int from, int to) const {
    return isOn(from) && isOn(to) && value(from) == value(to) && !lineCells(from, to).empty();
}

// Tells whether a legal move is left. It must accept the same pairs as canClear, or the level
// could be lost with a move still open. Starting b after a tests each pair once, which is enough
// because a line can be drawn from either end.
bool NumberLineBoard::hasPair() const {
    for (int a = 0; a < kCount; ++a) {
        if (!isOn(a)) continue;
        for (int b = a + 1; b < kCount; ++b)
            if (isOn(b) && value(a) == value(b) && (colOf(a) == colOf(b) || rowOf(a) == rowOf(b))) return true;
    }
    return false;
}

NumberLineBoard::Status NumberLineBoard::status() const {
    // The win comes first: an empty board has no pair left and would otherwise count as lost. For
    // the same reason, clearing the last boxes wins whatever the clock shows.
    if (onCount() == 0) return Status::Won;
    if (m_secondsLeft <= 0 || !hasPair()) return Status::Lost;
    return Status::Playing;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool NumberLineBoard::apply(int from, int to) {
    if (status() != Status::Playing || !canClear(from, to)) return false;
    // The whole line goes, not just its ends. In row 0 of layout 0, joining the 4 at column 0 to
    // the 4 at column 7 clears eight boxes: 4 3 6 7 b 7 3 4. Cells that were off stay off.
    for (int cell : lineCells(from, to)) m_on[size_t(cell)] = 0;
    return true;
}

// The tick from 1 to 0 still returns true, so the caller can show the 0 and end the level; the
// next call returns false.
bool NumberLineBoard::tick() {
    if (status() != Status::Playing) return false;
    --m_secondsLeft;
    return true;
}

// Gives the direction from a to b when they are direct neighbours. Diagonal or more distant boxes,
// the same box twice and null all give kNone, which is how onTouchesMoved notices a bend or a
// skipped box.
int Game35::checkIsBoxAroundBox(const G35_BOX* a, const G35_BOX* b) {
    if (!a || !b || a == b) return kNone;
    const int dc = b->getCOL() - a->getCOL(), dr = b->getROW() - a->getROW();
    if (dr == 0 && dc == 1) return kRight;
    if (dr == 0 && dc == -1) return kLeft;
    if (dc == 0 && dr == 1) return kUp;
    if (dc == 0 && dr == -1) return kDown;
    return kNone;
}

// Compares the numbers and positions held by the pictures. It doesn't look at whether the boxes
// are on, and a box compared with itself passes.
bool Game35::checkIsSaveValue(const G35_BOX* a, const G35_BOX* b) {
    return a && b && a->getTYPE() == b->getTYPE() && (a->getCOL() == b->getCOL() || a->getROW() == b->getROW());
}

// Judges the picked line. A tap on one box, or a line already dropped, leaves fewer than two boxes
// in m_line and does nothing. Only the ends go to the board, which works out the cells between
// them itself.
void Game35::checkWin() {
    if (m_finished || m_line.size() < 2) return;
    const G35_BOX* first = m_line.front().get();
    const G35_BOX* last = m_line.back().get();
    const int from = NumberLineBoard::indexOf(first->getCOL(), first->getROW());
    const int to = NumberLineBoard::indexOf(last->getCOL(), last->getROW());
    if (m_board.apply(from, to)) {
        ferry::EventLog::emit("move", {{"from", cellText(from)}, {"to", cellText(to)}});
        setCurrentFocusBoxOff();
    }
    // The status is read after the move, since a clear can empty the board or remove the last
    // pair; the second loses at once, with time still on the clock.
    switch (m_board.status()) {
    case NumberLineBoard::Status::Won: runEffectWin(); break;
    case NumberLineBoard::Status::Lost: runEffectLoss(); break;
    case NumberLineBoard::Status::Playing: break;
    }
}

void Game35::updateTimeCount(float) {
    if (m_finished || !m_board.tick()) return;
    if (m_timeLabel) m_timeLabel->setString(ferry::format("%d", m_board.secondsLeft()));
    // The tick succeeded, so a pair was still there a moment ago; only the clock can have ended
    // the game here.
    if (m_board.secondsLeft() <= 0) {
        unschedule(kCountdownKey);
        runEffectLoss();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The boxes

G35_BOX* G35_BOX::create(int value) {
    G35_BOX* box = new (std::nothrow) G35_BOX();
    if (box && box->initBox(value)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

// Builds the number, the selection mark and the off cover as children. They must exist before
// setIsON and setIsSelected, which use them without a null check.
bool G35_BOX::initBox(int value) {
    // A missing picture gives an empty box (logged by the sprite); the level still opens.
    if (!initWithFile(kOnPicture)) return false;
    const ferry::Size& size = getContentSize();
    m_valueLabel = ferry::Label::createWithBMFont(kValueFont, valueText(value));
    m_valueLabel->setColor(ferry::Color3B(0, 0, 0));
    m_valueLabel->setPosition(size.width / 2, size.height / 2 + kValueRise);
    addChild(m_valueLabel, kValueZ);
    m_selection = ferry::Sprite::create(kSelectedPicture);
    m_selection->setPosition(size.width / 2, size.height / 2);
    addChild(m_selection, kSelectionZ);
    m_offCover = ferry::Sprite::create(kOffPicture);
    m_offCover->setPosition(size.width / 2, size.height / 2);
    addChild(m_offCover, kOffZ);
    m_type = value;
    setIsON(true);
    setIsSelected(false);
    return true;
}

// Changes the number on the picture only. The board keeps its own values, and those decide what
// can be cleared.
void G35_BOX::setTYPE(int value) {
    m_type = value;
    m_valueLabel->setString(valueText(value));
}

// Converts from the parent's coordinates to the world's, because boxAt compares the result with
// touch points.
ferry::Rect G35_BOX::boundingBox() const {
    return getParent() ? getParent()->getNodeToWorldTransform().applyToRect(getBoundingBox()) : getBoundingBox();
}

void G35_BOX::setIsON(bool on) {
    m_isOn = on;
    m_offCover->setVisible(!on);
    m_valueLabel->setVisible(on);
}

void G35_BOX::setIsSelected(bool selected) { m_selection->setVisible(selected); }

// The mark's visibility is the only record of the selection; there is no separate flag to keep in
// step.
bool G35_BOX::isSelected() const { return m_selection->isVisible(); }

// Null for an index off the board, and also for a box initBox has not added to the list.
G35_BOX* Game35::box(int index) const {
    return NumberLineBoard::onBoard(index) && size_t(index) < m_boxes35.size() ? m_boxes35[size_t(index)].get()
                                                                              : nullptr;
}

// A box centre in the scene's coordinates: 310 is half the frame, so the subtraction finds its
// bottom-left corner. The rest must match the positions given in initBox.
ferry::Vec2 Game35::boxCentre(int col, int row) {
    // The frame is 620 square, centred at (kFrameX, kFrameY).
    return {kFrameX - 310 + kFirstBox + kBoxStep * float(col), kFrameY - 310 + kFirstBox + kBoxStep * float(row)};
}

void Game35::showBoard() {
    for (size_t index = 0; index < m_boxes35.size(); ++index) m_boxes35[index]->setIsON(m_board.isOn(int(index)));
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game35::init() {
    if (!GameScr::init()) return false;
    m_boxes35.clear();
    m_line.clear();
    m_firstBox = m_lastBox = nullptr;
    m_lineBroken = false;
    m_lineDirection = kNone;

    // The reader logs a missing or malformed layout; the scene is then plain, and the level still plays.
    if (ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        addChild(background, kBackgroundZ);
        // Open water: no piece stands on a bank here.
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, bank)) w->setVisible(false);
    }

    // The text is centred on the card, 40 inside each side edge.
    if (ferry::Sprite* card = HelpCard::create(kHelpPicture, getIDAnswer(), kHelpFontSize)) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
    }

    // The plaque needs a board to read its starting seconds from. initBox replaces this one with
    // the layout it draws.
    m_board = NumberLineBoard::ofLayout(0);
    CounterPlaque* panel = CounterPlaque::create(m_board.secondsLeft(), "SecondsLeft");
    panel->setPosition(kTimePanelAt);
    addChild(panel, kTimePanelZ);
    m_countdownPanel = panel;
    m_timeLabel = panel->getLabel();
    schedule([this](float dt) { updateTimeCount(dt); }, 1.0f, kCountdownKey);

    // The frame has to come first, as initBox adds the boxes to it as children.
    initBGBox();
    initBox();

    initAutoDisPlayhelp();
    m_btGo->setVisible(false);

    // Only the first touch draws a line.
    auto* listener = ferry::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty()) onTouchesBegan(touches.front()->getLocation());
    };
    listener->onTouchesMoved = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        // The start point goes along too, so that onTouchesMoved can tell whether this touch began
        // on the line's first box.
        if (!touches.empty()) onTouchesMoved(touches.front()->getLocation(), touches.front()->getStartLocation());
    };
    listener->onTouchesEnded = [this](const std::vector<ferry::Touch*>&, ferry::Event*) { onTouchesEnded(); };
    listener->onTouchesCancelled = [this](const std::vector<ferry::Touch*>&, ferry::Event*) { onTouchesCancelled(); };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Game35::initBGBox() {
    m_boxFrame = ferry::Sprite::create(kFramePicture);
    m_boxFrame->setPosition(kFrameX, kFrameY);
    addChild(m_boxFrame, kFrameZ);
}

void Game35::initBox() {
    m_layout = NumberLineBoard::layoutOfDraw(Common::getInstance()->ZOrandom(0, 100));
    m_board = NumberLineBoard::ofLayout(m_layout);
    // Column by column, so a box's place in the list is its index.
    for (int col = 0; col < NumberLineBoard::kSide; ++col) {
        for (int row = 0; row < NumberLineBoard::kSide; ++row) {
            const int index = NumberLineBoard::indexOf(col, row);
            G35_BOX* box = G35_BOX::create(m_board.value(index));
            if (!box) return;
            box->setCOL(col);
            box->setROW(row);
            box->setPosition(kFirstBox + kBoxStep * float(col), kFirstBox + kBoxStep * float(row));
            box->setTag(kBoxTag + index);
            m_boxFrame->addChild(box);
            m_boxes35.emplace_back(box);
        }
    }
    showBoard();
    // The draw, so a script can be written against a seed.
    ferry::EventLog::emit("layout", {{"name", std::string(1, NumberLineBoard::layoutName(m_layout))}});
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move: a drag picks the line

bool Game35::processBTGo() {
    // Returns true whatever the base class answers. Without a picked line of at least two boxes,
    // checkWin does nothing.
    if (GameScr::processBTGo()) checkWin();
    return true;
}

// Boxes that are off are found too, so a line can cross a gap left by an earlier clear. A line
// that begins or ends on one is refused later by canClear.
G35_BOX* Game35::boxAt(const ferry::Vec2& p) const {
    for (const auto& box : m_boxes35)
        if (box->boundingBox().containsPoint(p)) return box.get();
    return nullptr;
}

// Boxes join in drag order, so the front and back of m_line are the two ends that checkWin
// compares.
void Game35::addCurrentFocusBox(G35_BOX* box) {
    jumpSound();
    m_line.emplace_back(box);
    box->setIsSelected(true);
}

void Game35::resetCurrentFocusBox() {
    for (const auto& box : m_line) box->setIsSelected(false);
    m_line.clear();
    m_lineDirection = kNone;
}

// Updates only the boxes in m_line instead of redrawing the board. That is enough because a line
// grows straight from neighbour to neighbour, so it holds the same cells the board has just
// cleared.
void Game35::setCurrentFocusBoxOff() {
    for (const auto& box : m_line) {
        box->setIsSelected(false);
        box->setIsON(false);
    }
    m_line.clear();
    m_lineDirection = kNone;
}

void Game35::onTouchesBegan(const ferry::Vec2& p) {
    // While a line is being drawn, m_firstBox is set and a second finger's press cannot start
    // another.
    if (m_finished || m_firstBox) return;
    m_lineBroken = false;
    m_firstBox = boxAt(p);
    if (m_firstBox) addCurrentFocusBox(m_firstBox);
}

void Game35::onTouchesMoved(const ferry::Vec2& p, const ferry::Vec2& start) {
    // A touch that did not start on the first box is ignored, so another finger cannot extend the
    // line.
    if (m_finished || !m_firstBox || m_lineBroken || !m_firstBox->boundingBox().containsPoint(start)) return;
    G35_BOX* reached = boxAt(p);
    // Moves within the latest box, over a gap between boxes or back onto the first box change
    // nothing.
    if (!reached || reached == m_firstBox || reached == m_lastBox) return;
    const G35_BOX* from = m_lastBox ? m_lastBox : m_firstBox;
    // The first step sets the line's direction and later ones must repeat it. After column 2 to
    // column 3 in row 4, reaching column 4, row 4 extends the line, while column 3, row 5 drops
    // it.
    const int direction = checkIsBoxAroundBox(from, reached);
    m_lastBox = reached;
    // The line grows straight on from box to neighbouring box; a bend, a step back or a skipped box drops the
    // selection, and nothing joins the line again until the finger lifts.
    if (direction != kNone && (m_lineDirection == kNone || direction == m_lineDirection)) {
        m_lineDirection = direction;
        addCurrentFocusBox(reached);
    } else {
        resetCurrentFocusBox();
        m_lineBroken = true;
    }
}

void Game35::onTouchesEnded() {
    if (!m_firstBox) return;
    // Must run before the reset below, which empties the line it judges. If the move was refused,
    // the reset takes the selection marks off.
    checkWin();
    m_firstBox = m_lastBox = nullptr;
    m_lineBroken = false;
    resetCurrentFocusBox();
}

void Game35::onTouchesCancelled() {
    // A touch taken away (a dialog, the window lost) clears nothing.
    m_firstBox = m_lastBox = nullptr;
    m_lineBroken = false;
    resetCurrentFocusBox();
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game35::runEffectWin() {
    // Set before anything else, so that further touches and ticks are refused while the ending
    // plays.
    m_finished = true;
    unschedule(kCountdownKey);
    if (m_countdownPanel) m_countdownPanel->setVisible(false);
    GameScr::runEffectWin();
}

// Reached from the countdown and from a move that leaves no pair, so it stops the timer itself.
void Game35::runEffectLoss() {
    m_finished = true;
    unschedule(kCountdownKey);
    if (m_countdownPanel) m_countdownPanel->setVisible(false);
    GameScr::runEffectLoss();
}
