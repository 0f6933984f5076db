/*
 * Lets the player pick two pies and move both their numbers together, up or down, until every
 * number is in range or the presses run out. PieBoard holds the numbers, the two picks, the press
 * count and the status, and decides which input is accepted; Game15 passes it the button events.
 * An accepted press starts a schedule that calls updateGame, which ticks the board until the
 * movement ends and then leads through processWhenJumpFinish to checkWin. showBoard copies the
 * board's state to the pies, buttons and counter, so it has to follow each change made outside the
 * ticks.
 */
#include "puzzles/boards/Game15.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "framework/CounterPlaque.h"
#include "framework/HelpCard.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kTableLayout = "gameBG15/gameBG15.ExportJson";
constexpr const char* kManPicture = "gameLayer/g15_man.png";
constexpr const char* kEffectPicture = "gameLayer/g15_effect.png";
constexpr const char* kHelpPicture = "gameLayer/help_15.png";
constexpr float kHelpFontSize = 36;
// Under the table's top (the pies stand on it from y 460), left of the baker and above Up and Down.
constexpr ferry::Vec2 kHelpAt{560, 330};
constexpr ferry::Vec2 kManStart{1000, 235};
constexpr ferry::Vec2 kManWinAt{280, 235};
constexpr float kManWalkSeconds = 0.5f;
constexpr float kLossDelay = 0.5f;
// The same key starts and stops the movement's schedule, so updateGame and both endings can cancel
// it by name.
constexpr const char* kMovementKey = "pies-movement";

constexpr int kBackgroundZ = 0;
constexpr int kTableZ = 1;
constexpr int kPieZ = 3;
constexpr int kManZ = 5;
constexpr int kCounterZ = 5;
constexpr int kHelpZ = 10;

// The values are the last number in the picture names: piePicture(2, kSelectedLook) gives
// "gameLayer/g15_pie_2_2.png".
enum Look { kInRangeLook = 1, kSelectedLook = 2, kOutOfRangeLook = 3 };
std::string piePicture(int n, int look) { return ferry::format("gameLayer/g15_pie_%d_%d.png", n, look); }

const char* directionName(PieBoard::Direction direction) {
    // None would also read "down", but the caller asks only after press has accepted the
    // direction, and press refuses None.
    return direction == PieBoard::Direction::Up ? "up" : "down";
}

std::string joined(const PieBoard::Numbers& numbers) {
    std::string out;
    // The comma goes before each number except the first, so 3, 10 and 7 become "3,10,7".
    for (int number : numbers) out += (out.empty() ? "" : ",") + std::to_string(number);
    return out;
}

// A whole decimal number and nothing else; anything else is no number.
bool parseNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that does not fit, so "12a" is refused because `at`
    // is short of the end, although `out` already holds 12. A leading space or plus sign is
    // refused too; a minus sign is accepted.
    auto [at, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && at == end && !text.empty();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

PieBoard::PieBoard(const Numbers& numbers, int presses) : m_numbers(numbers), m_presses(std::max(presses, 0)) {}

bool PieBoard::canPress(Direction direction) const {
    // Outside Idle both directions are closed, whatever the two flags say. This covers a running
    // movement as well as a won or lost board.
    if (m_status != Status::Idle) return false;
    if (direction == Direction::Up) return m_upFree;
    if (direction == Direction::Down) return m_downFree;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool PieBoard::select(int pie) {
    if (m_status != Status::Idle || !onTable(pie) || isSelected(pie)) return false;
    // The picks work as a queue of two: with pie 1 picked before pie 2, picking pie 4 lets pie 1
    // go and leaves 2 and 4. Refusing a pie that is already picked keeps the two different, which
    // tick needs in order to move two separate numbers.
    m_older = m_newer;
    m_newer = pie;
    // The open directions depend on the picked pair, so a new pick can open or close Up and Down
    // without any number changing.
    checkButtons();
    return true;
}

bool PieBoard::press(Direction direction) {
    if (!canPress(direction)) return false;
    m_moving = direction;
    m_ticks = 0;
    m_status = Status::Moving;
    m_upFree = m_downFree = false;
    // The press is paid for at the start, not when the movement ends. canPress does not look at
    // the count, so the floor keeps it from going negative on a board that starts with no presses;
    // judge then calls that movement a loss.
    m_presses = std::max(m_presses - 1, 0);
    return true;
}

bool PieBoard::tick() {
    if (m_status != Status::Moving) return false;
    // Both numbers take the same step on each tick, so the difference between the two pies stays
    // the same through a movement.
    const int step = m_moving == Direction::Up ? 1 : -1;
    int& a = m_numbers[size_t(m_older)];
    int& b = m_numbers[size_t(m_newer)];
    a += step;
    b += step;
    ++m_ticks;
    // The limits are tested after the step, so a number can land exactly on its limit and end the
    // movement there. If the higher number starts at kTop - 3, Up stops after three steps, even if
    // the other pie and kUpSteps would allow more.
    const bool goesOn = m_moving == Direction::Up ? (a < kTop && b < kTop && m_ticks < kUpSteps)
                                                  : (a > kBottom && b > kBottom && m_ticks < kDownSteps);
    if (goesOn) return true;
    // The status is still Moving here; judge replaces it with Idle, Won or Lost, so input opens
    // again only after the result is known.
    m_moving = Direction::None;
    judge();
    return false;
}

void PieBoard::checkButtons() {
    const int hi = std::max(number(m_older), number(m_newer));
    const int lo = std::min(number(m_older), number(m_newer));
    // The first row that fits decides: a number at the top leaves only Down, one at the bottom only Up.
    if (hi >= kTop) {
        m_upFree = false;
        m_downFree = true;
    } else if (lo <= kBottom) {
        m_upFree = true;
        m_downFree = false;
    } else {
        m_upFree = m_downFree = true;
    }
    // Only the two picked numbers can have changed, so the other pies keep the flags they had.
    for (int pie : {m_older, m_newer}) m_finished[size_t(pie)] = inRange(m_numbers[size_t(pie)]);
}

void PieBoard::judge() {
    // This has to come first, because it refreshes the in-range flags that the win test below
    // reads. As a win also needs a press left over, the eight-press worked answer needs at least
    // nine presses at the start.
    checkButtons();
    // The presses first: the movement that spends the last press loses, even with every pie in range.
    if (m_presses <= 0) {
        m_status = Status::Lost;
        return;
    }
    m_status = std::all_of(m_finished.begin(), m_finished.end(), [](bool f) { return f; }) ? Status::Won
                                                                                            : Status::Idle;
}

void Game15::checkWin() {
    // The board has left Moving by now, so this redraw brings back the looks and buttons that the
    // ticks left alone. It comes before the endings, which then play over the final numbers.
    showBoard();
    ferry::EventLog::emit("pies", {{"numbers", joined(m_board.numbers())}, {"left", std::to_string(m_board.pressesLeft())}});
    if (m_finished) return;
    if (m_board.status() == PieBoard::Status::Lost)
        runEffectLoss();
    else if (m_board.status() == PieBoard::Status::Won)
        runEffectWin();
}

void Game15::processWhenJumpFinish(Item*) {
    m_readyToTouch = true;
    checkWin();
}

// ---------------------------------------------------------------------------------------------------------------
// The pies

Item15* Item15::create(ferry::ui::Button* button, ferry::ui::Text* label) {
    auto* pie = new (std::nothrow) Item15();
    // init refuses a null button, and the pie is then deleted and null returned. A finished pie is
    // autoreleased, so the caller has to keep it; initItem does so through addChild and m_pies.
    if (pie && pie->init(button, label)) {
        pie->autorelease();
        return pie;
    }
    delete pie;
    return nullptr;
}

bool Item15::init(ferry::ui::Button* button, ferry::ui::Text* label) {
    if (!button || !ferry::Sprite::init()) return false;
    m_button = button;
    m_label = label;
    // The picture number comes from the button's tag in the layout, not from the order in which
    // the pies are made.
    const int n = button->getTag();
    // In this order, so the picked look lies over the out-of-range one when both show. A missing picture gives
    // an empty look (logged by the sprite); the pie still plays.
    m_outLook = ferry::Sprite::create(piePicture(n, kOutOfRangeLook));
    m_inLook = ferry::Sprite::create(piePicture(n, kInRangeLook));
    m_selectLook = ferry::Sprite::create(piePicture(n, kSelectedLook));
    for (ferry::Sprite* look : {m_outLook, m_inLook, m_selectLook}) {
        look->setVisible(false);
        addChild(look);
    }
    if (ferry::Node* parent = button->getParent()) {
        // This leaves a world position, because the button's parent belongs to the table layout
        // and not to the pie's later parent. initItem converts it before adding the pie.
        setPosition(parent->convertToWorldSpace(button->getPosition()));
        setScaleX(parent->getScaleX());
        setScaleY(parent->getScaleY());
    }
    updateLooks();
    return true;
}

void Item15::swicthSttSelectted(bool selected) {
    m_selected = selected;
    updateLooks();
}

void Item15::swicthSttFinished(bool finished) {
    m_finished = finished;
    updateLooks();
}

void Item15::showNumber(int number) {
    if (m_label) m_label->setString(std::to_string(number));
}

void Item15::updateLooks() {
    // An out-of-range pie shows its own look, with the picked one over it when selected. An
    // in-range pie shows one look: picked if selected, in-range otherwise.
    m_outLook->setVisible(!m_finished);
    m_selectLook->setVisible(m_selected);
    m_inLook->setVisible(m_finished && !m_selected);
}

Item15* Game15::findItem(const ferry::ui::Button* button) const {
    for (const auto& pie : m_pies)
        if (pie->getButtonInSide() == button) return pie.get();
    return nullptr;
}

void Game15::showBoard() {
    for (size_t i = 0; i < m_pies.size(); ++i) {
        const int pie = int(i);
        m_pies[i]->showNumber(m_board.number(pie));
        m_pies[i]->swicthSttFinished(m_board.isFinished(pie));
        // Once the level is over no pie is shown as picked, although the board still remembers its
        // last pair.
        m_pies[i]->swicthSttSelectted(!m_finished && m_board.isSelected(pie));
    }
    // The layout's two looks are drawn the other way round: a bright button is the unavailable one.
    if (m_btUp) m_btUp->setBright(!m_board.canPress(PieBoard::Direction::Up));
    if (m_btDown) m_btDown->setBright(!m_board.canPress(PieBoard::Direction::Down));
    if (m_counter) m_counter->setValue(m_board.pressesLeft());
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game15::init() {
    if (!GameScr::init()) return false;
    m_pies.clear();

    // The reader logs a missing or malformed layout; the scene is then plain, and the level still opens.
    if (ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        addChild(background, kBackgroundZ);
        // The table's meadow stands where the river's banks would.
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, bank)) w->setVisible(false);
    }
    m_btGo->setVisible(false);

    if (ferry::Sprite* card = HelpCard::create(kHelpPicture, getIDAnswer(), kHelpFontSize)) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
    }
    initAutoDisPlayhelp();
    initItem();
    return true;
}

void Game15::initItem() {
    // The baker is built before the table is loaded, so m_man exists for the ending even if the
    // table is missing and the function returns early.
    m_man = ferry::Sprite::create(kManPicture);
    m_man->setTag(kManTag);
    // With the anchor at the bottom middle, positions mean the baker's feet. Start and goal share
    // y 235, so the winning walk is level: 720 units to the left in half a second.
    m_man->setAnchorPoint(ferry::Vec2(0.5f, 0));
    m_man->setPosition(kManStart);
    addChild(m_man, kManZ);
    ferry::Sprite* effect = ferry::Sprite::create(kEffectPicture);
    const ferry::Size& man = m_man->getContentSize();
    const ferry::Size& bubble = effect->getContentSize();
    // As a child of the baker the bubble moves along with him. For a baker of 200 x 300 and a
    // bubble of 80 x 40 it is placed at (220, 310) in his own coordinates.
    effect->setPosition(man.width + 0.25f * bubble.width, man.height + 0.25f * bubble.height);
    effect->setTag(kEffectTag);
    effect->setVisible(false);
    m_man->addChild(effect, 0);

    ferry::ui::Widget* table = ferry::ui::LayoutReader::widgetFromFile(kTableLayout);
    if (!table) return;   // logged by the reader: the level shows no pies
    addChild(table, kTableZ);
    auto widget = [&](const std::string& name) {
        ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(table, name);
        if (!w) ferry::logOnce("gameBG15-missing:" + name, "%s: no widget \"%s\"", kTableLayout, name.c_str());
        return w;
    };
    auto numberIn = [&](ferry::ui::Text* label, int fallback) {
        int value = fallback;
        if (label && !parseNumber(label->getString(), value)) {
            ferry::log("%s: \"%s\" is no whole number, %s starts at %d", kTableLayout, label->getString().c_str(),
                       label->getName().c_str(), fallback);
            // The reset is needed because a refused text may already have written its leading
            // digits into value, such as 12 from "12a". A missing label skips this branch and
            // gives the fallback without a second message, as widget has logged it.
            value = fallback;
        }
        return value;
    };

    // The cast also turns a widget of another type into null, so a wrong type in the layout is
    // handled below like a missing button.
    m_btUp = dynamic_cast<ferry::ui::Button*>(widget("g15_bt_up"));
    m_btDown = dynamic_cast<ferry::ui::Button*>(widget("g15_bt_down"));
    for (ferry::ui::Button* button : {m_btUp, m_btDown})
        if (button)
            button->addTouchEventListener([this](ferry::Ref* sender, TouchEventType type) { touchEventBT_UPDOWN(sender, type); });

    // The layout's label gives the presses to start with; the plaque at the common counter place shows them.
    auto* time = dynamic_cast<ferry::ui::Text*>(widget("g15_time"));
    const int presses = numberIn(time, kDefaultPresses);
    if (time) {
        time->setColor(ferry::Color3B(0, 0, 0));
        time->setVisible(false);
    }
    m_counter = CounterPlaque::create(presses, "MovesLeft");
    m_counter->setPosition(GameScr::kLevelCounterAt);
    addChild(m_counter, kCounterZ);

    PieBoard::Numbers numbers = kDefaultNumbers;
    for (int i = 1; i <= PieBoard::kPies; ++i) {
        auto* button = dynamic_cast<ferry::ui::Button*>(widget(ferry::format("g15_bt_pie%d", i)));
        auto* label = dynamic_cast<ferry::ui::Text*>(widget(ferry::format("g15_tf_pie%d", i)));
        // The number is read before the button is checked, so the board gets a value for each of
        // the five pies even when a button is absent.
        numbers[size_t(i - 1)] = numberIn(label, kDefaultNumbers[size_t(i - 1)]);
        if (!button) continue;
        ferry::log("btn : %d --- value %s", button->getTag(), label ? label->getString().c_str() : "");
        button->addTouchEventListener([this](ferry::Ref* sender, TouchEventType type) { touchEventBT_Item(sender, type); });
        if (Item15* pie = Item15::create(button, label)) {
            pie->setTag(i);   // scripts pick it with `tap-tag i`, or press its button by name
            // init left the position in world space; the pie becomes a child of this layer and
            // needs it in the layer's own space.
            pie->setPosition(convertToNodeSpace(pie->getPosition()));
            addChild(pie, kPieZ);
            m_pies.emplace_back(pie);
        }
    }
    if (m_pies.size() != size_t(PieBoard::kPies)) ferry::log("%s: %zu pies of 5", kTableLayout, m_pies.size());

    // The board is built last, from the values read out of the labels. From here on the labels are
    // only written, by showNumber, and the board is the one source of the numbers.
    m_board = PieBoard(numbers, presses);
    showBoard();
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move: a pie's button picks it; Up and Down start a movement.

void Game15::touchEventBT_Item(ferry::Ref* sender, TouchEventType type) {
    // The sound answers the press of the finger and the pick waits for the release, so a pick that
    // is refused is still heard.
    if (type == TouchEventType::BEGAN) Sound::getInstance()->startSound(Sound::kJump);
    if (type == TouchEventType::ENDED) processTOuchItem(dynamic_cast<ferry::ui::Button*>(sender));
}

void Game15::processTOuchItem(ferry::ui::Button* button) {
    Item15* pie = findItem(button);
    if (!pie || m_finished) return;
    const auto found = std::find(m_pies.begin(), m_pies.end(), pie);
    // The place in m_pies serves as the board's pie number and counts from 0. Tags, widget names
    // and the event log count from 1.
    selectPie(int(found - m_pies.begin()));
}

void Game15::selectPie(int pie) {
    if (m_finished || !m_board.select(pie)) return;
    ferry::EventLog::emit("move", {{"pie", std::to_string(pie + 1)}});
    showBoard();
}

void Game15::touchEventBT_UPDOWN(ferry::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) Sound::getInstance()->startSound(Sound::kClick);
    if (type == TouchEventType::ENDED) processTOuchUPDOWN(dynamic_cast<ferry::ui::Button*>(sender));
}

void Game15::processTOuchUPDOWN(ferry::ui::Button* button) {
    if (!button || m_finished) return;
    const PieBoard::Direction direction = button == m_btUp     ? PieBoard::Direction::Up
                                          : button == m_btDown ? PieBoard::Direction::Down
                                                               : PieBoard::Direction::None;
    // A button that is neither Up nor Down gives None, which press refuses like a closed
    // direction. Nothing is logged or scheduled then.
    if (!m_board.press(direction)) return;
    ferry::EventLog::emit("move", {{"dir", directionName(direction)}, {"left", std::to_string(m_board.pressesLeft())}});
    m_readyToTouch = false;
    // The board is now Moving, so both buttons turn to their unavailable look, and the counter
    // shows the press as spent before the first step.
    showBoard();
    // The first step comes half a second after the press.
    schedule([this](float dt) { updateGame(dt); }, kTickSeconds, kMovementKey);
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the movement's steps, and the end of the level

void Game15::updateGame(float) {
    // tick also returns false when no movement is running, so a stray call ends the schedule.
    // During the movement only the two moving numbers are rewritten; looks and buttons wait for
    // checkWin.
    const bool goesOn = m_board.tick();
    for (int pie : {m_board.older(), m_board.newer()})
        if (size_t(pie) < m_pies.size()) m_pies[size_t(pie)]->showNumber(m_board.number(pie));
    if (goesOn) return;
    unschedule(kMovementKey);
    processWhenJumpFinish(nullptr);
}

void Game15::runEffectWin() {
    // This flag means the level is over, unlike the per-pie flags of the same name in PieBoard and
    // Item15. It must be set before showBoard, which reads it to drop the picked looks.
    m_finished = true;
    unschedule(kMovementKey);
    showBoard();   // every pie let go: the in-range looks show
    if (ferry::Node* effect = m_man->getChildByTag(kEffectTag)) effect->setVisible(true);
    m_man->runAction(ferry::MoveTo::create(kManWalkSeconds, kManWinAt));
    GameScr::runEffectWin();
}

void Game15::runEffectLoss() {
    m_finished = true;
    // The loss can also arrive through disPlayGameOver while a movement is running, so the ticks
    // are stopped here as well.
    unschedule(kMovementKey);
    GameScr::runEffectLoss();
}

void Game15::disPlayGameOver() {
    // A movement already under way goes on ticking during the delay. If it ends in that time,
    // checkWin stops at this flag, so it can bring neither a win nor a second loss.
    m_finished = true;   // nothing more is taken while the loss is on its way
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kLossDelay),
                                      ferry::CallFunc::create([this] { runEffectLoss(); })));
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: eight presses, each pair picked first. Starting from pies 1 and 2 picked, it moves pie 1 by -10,
// pie 2 by +8, pie 3 by -2 and pies 4 and 5 by +3, every movement at its full length on the layout's table.

void Game15::createFuncSelectItem(int pie) {
    // The step skips the touch listener, so it plays the pick sound itself. The pie is given as
    // the player counts, from 1, and becomes the board's number from 0.
    m_guideSteps.emplace_back(
        [this, pie] {
            Sound::getInstance()->startSound(Sound::kJump);
            selectPie(pie - 1);
        },
        kGuideSelectSeconds);
}

void Game15::createFuncBtnUp() {
    // The step takes the same path as a released button. The board refuses picks and presses while
    // a movement runs, so the steps' timing must let each movement finish, or the rest of the
    // answer acts on the wrong pair.
    m_guideSteps.emplace_back(
        [this] {
            Sound::getInstance()->startSound(Sound::kClick);
            onEffectGuideTouch(m_btUp);
            processTOuchUPDOWN(m_btUp);
        },
        kGuideUpSeconds);
}

void Game15::createFuncBtndown() {
    m_guideSteps.emplace_back(
        [this] {
            Sound::getInstance()->startSound(Sound::kClick);
            onEffectGuideTouch(m_btDown);
            processTOuchUPDOWN(m_btDown);
        },
        kGuideDownSeconds);
}

void Game15::initActionGuideGame() {
    // At full length Up adds 8 and Down takes 13. Pie 1 gets +8 -13 -13 +8 = -10 and pie 4 gets +8
    // -13 +8 = +3.
    createFuncSelectItem(4);
    createFuncSelectItem(1);
    createFuncBtnUp();
    createFuncBtndown();
    createFuncSelectItem(3);
    createFuncSelectItem(5);
    createFuncBtnUp();
    createFuncBtndown();
    // One pick is enough here: pie 5 was picked last, so it stays and pie 4 replaces pie 3.
    createFuncSelectItem(4);
    createFuncBtnUp();
    createFuncSelectItem(3);
    createFuncSelectItem(1);
    createFuncBtndown();
    createFuncBtnUp();
    // The order of these two picks matters. Pies 3 and 1 are still picked, so asking for 3 first
    // would be refused; picking 2 lets 3 go, and 3 can then be picked again in place of 1.
    createFuncSelectItem(2);
    createFuncSelectItem(3);
    createFuncBtnUp();
}
