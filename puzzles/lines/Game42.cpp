#include "puzzles/lines/Game42.h"

#include <string>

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
#include "services/Common.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kStickPicture = "chapter42/42_lines.png";   // one matchstick, drawn upright
constexpr const char* kHelpPicture = "chapter3738/help_38.png";
constexpr const char* kTouchMarkPicture = "empty_touch.png";
constexpr const char* kRemoveCaption = "SticksToRemove";
constexpr const char* kSquaresCaption = "SquaresToLeave";
constexpr const char* kSticksMark = "##1##";
constexpr const char* kSquaresMark = "##2##";

constexpr int kBackgroundZ = 0;
constexpr int kStickZ = 0;
constexpr int kPanelZ = 3;
constexpr int kHelpZ = 10;
constexpr int kTouchMarkZ = 99;

void jumpSound() { Sound::getInstance()->startSound(Sound::kJump); }

void replaceAll(std::string& text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

const std::array<StickBoard::Goal, StickBoard::kStageCount> StickBoard::kGoals = {{{8, 5}, {10, 3}, {8, 3}}};

const std::array<std::vector<int>, StickBoard::kSquareCount> StickBoard::kSquareSides = {{
    {1, 4, 13, 16},                               // 1 bottom left
    {2, 5, 16, 19},                               // 2 bottom centre
    {3, 6, 19, 22},                               // 3 bottom right
    {4, 7, 14, 17},                               // 4 left centre
    {5, 8, 17, 20},                               // 5 centre
    {6, 9, 20, 23},                               // 6 right centre
    {7, 10, 15, 18},                              // 7 top left
    {8, 11, 18, 21},                              // 8 top centre
    {9, 12, 21, 24},                              // 9 top right
    {1, 2, 19, 20, 8, 7, 14, 13},                 // 10 lower left 2 x 2
    {2, 3, 22, 23, 9, 8, 17, 16},                 // 11 lower right 2 x 2
    {4, 5, 20, 21, 11, 10, 15, 14},               // 12 upper left 2 x 2
    {5, 6, 23, 24, 12, 11, 18, 17},               // 13 upper right 2 x 2
    {1, 2, 3, 22, 23, 24, 10, 11, 12, 13, 14, 15},  // 14 the whole grid
}};

StickSet StickBoard::of(const std::vector<int>& tags) {
    StickSet set = 0;
    for (int tag : tags) set |= stick(tag);
    return set;
}

StickSet StickBoard::sidesOf(int square) {
    if (square < 1 || square > kSquareCount) return 0;
    return of(kSquareSides[size_t(square - 1)]);
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

SquareSet StickBoard::completeSquares(StickSet sticks) {
    SquareSet complete = 0;
    for (int square = 1; square <= kSquareCount; ++square) {
        StickSet sides = sidesOf(square);
        if ((sticks & sides) == sides) complete |= SquareSet(1) << square;
    }
    return complete;
}

StickSet StickBoard::strays(StickSet sticks) {
    StickSet used = 0;
    SquareSet complete = completeSquares(sticks);
    for (int square = 1; square <= kSquareCount; ++square)
        if (complete & (SquareSet(1) << square)) used |= sidesOf(square);
    return sticks & kAllSticks & ~used;
}

bool StickBoard::apply(int tag) {
    if (status() != Status::Playing || !has(tag)) return false;
    m_sticks &= ~stick(tag);
    ++m_removed;
    return true;
}

StickBoard::Status StickBoard::status() const {
    if (sticksToRemove() > 0) return Status::Playing;
    if (strays(m_sticks) != 0) return Status::Strays;
    if (count(completeSquares(m_sticks)) != goal().squaresToLeave) return Status::WrongCount;
    return m_stage < kStageCount ? Status::StageCleared : Status::Won;
}

bool StickBoard::nextStage() {
    if (status() != Status::StageCleared) return false;
    m_sticks = kAllSticks;
    m_removed = 0;
    ++m_stage;
    return true;
}

void Game42::checkWin() {
    if (m_finished) return;
    switch (m_board.status()) {
        case StickBoard::Status::Playing:
            return;
        case StickBoard::Status::Strays:
            wobble(StickBoard::strays(m_board.sticks()));
            runEffectLoss();
            return;
        case StickBoard::Status::WrongCount:
            runEffectLoss();
            return;
        case StickBoard::Status::StageCleared:
            // No touch until the next goal is up.
            m_finished = true;
            refreshSquares();
            runAction(ferry::Sequence::create(ferry::DelayTime::create(kNextStageSeconds),
                                              ferry::CallFunc::create([this] {
                                                  if (m_board.nextStage()) createMap();
                                              })));
            return;
        case StickBoard::Status::Won:
            runEffectWin();
            return;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

ferry::Vec2 Game42::stickPosition(int tag) {
    if (isHorizontal(tag)) {
        const int line = (tag - 1) / 3 + 1, column = (tag - 1) % 3 + 1;
        return {kGridCentre.x + kSide * float(column - 2), kGridCentre.y + kSide * (float(line) - 2.5f)};
    }
    const int line = (tag - 13) / 3 + 1, row = (tag - 13) % 3 + 1;
    return {kGridCentre.x + kSide * (float(line) - 2.5f), kGridCentre.y + kSide * float(row - 2)};
}

ferry::Sprite* Game42::stickByTag(int tag) const {
    return StickBoard::isStick(tag) && size_t(tag) <= m_sticks.size() ? m_sticks[size_t(tag - 1)].get() : nullptr;
}

bool Game42::init() {
    if (!GameScr::init()) return false;
    m_board = StickBoard();
    m_sticks.clear();
    m_touchedStick = nullptr;

    // The reader logs a missing or malformed layout; the field is then plain, and the level still plays.
    if (ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        addChild(background, kBackgroundZ);
        // A table of sticks, no river: the banks are not in this level.
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, bank)) w->setVisible(false);
    }

    // Tags in creation order, so a stick's place in m_sticks is its tag - 1. Scripts take one with `tap-tag N`.
    for (int tag = 1; tag <= StickBoard::kStickCount; ++tag) {
        ferry::Sprite* stick = ferry::Sprite::create(kStickPicture);
        stick->setTag(tag);
        stick->setPosition(stickPosition(tag));
        if (isHorizontal(tag)) stick->setRotation(90);
        addChild(stick, kStickZ);
        m_sticks.emplace_back(stick);
    }

    m_removePanel = CounterPlaque::create(0, kRemoveCaption);
    m_removePanel->setPosition(kRemovePanelAt);
    addChild(m_removePanel, kPanelZ);
    m_squaresPanel = CounterPlaque::create(0, kSquaresCaption);
    m_squaresPanel->setPosition(kSquaresPanelAt);
    addChild(m_squaresPanel, kPanelZ);

    // The card's text is the goal of the stage, filled in by refreshHelp.
    if (ferry::Sprite* card = HelpCard::create(kHelpPicture, getIDAnswer())) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
        m_helpLabel = HelpCard::textOf(card);
    }
    m_btGo->setVisible(false);

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ferry::Touch* touch, ferry::Event*) { return onTouchBegan(touch->getLocation()); };
    listener->onTouchMoved = [](ferry::Touch*, ferry::Event*) {};
    listener->onTouchEnded = [this](ferry::Touch*, ferry::Event*) { releaseTouchedStick(); };
    listener->onTouchCancelled = [this](ferry::Touch*, ferry::Event*) { dropTouchedStick(); };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    createMap();   // stage 1; it also runs the help card's display
    return true;
}

void Game42::createMap() {
    m_finished = false;
    refreshHelp();
    refreshNumber();
    const StickBoard::Goal& goal = m_board.goal();
    std::vector<std::pair<std::string, std::string>> fields{{"number", std::to_string(m_board.stage())},
                                                            {"remove", std::to_string(goal.sticksToRemove)},
                                                            {"leave", std::to_string(goal.squaresToLeave)}};
    if (m_isGuide) fields.emplace_back("replay", "1");
    ferry::EventLog::emit("stage", fields);
}

void Game42::refreshHelp() {
    std::string text = Common::getInstance()->getStringforKey(getIDAnswer());
    replaceAll(text, kSticksMark, std::to_string(m_board.goal().sticksToRemove));
    replaceAll(text, kSquaresMark, std::to_string(m_board.goal().squaresToLeave));
    if (m_helpLabel) m_helpLabel->setString(text);

    // The display runs again at every stage. What the last one left pending goes first: the card's fade would
    // otherwise close the new goal early, and a second bob would pile onto the answer hint's.
    if (m_helpPicture) m_helpPicture->stopAllActions();
    setAnswerHintVisible(false);
    initAutoDisPlayhelp();
    // The card is up again: the help box says so, so that one press closes it.
    if (m_helpPicture && m_helpPicture->isVisible() && m_btHelp) m_btHelp->setSelected(true);
}

void Game42::refreshNumber() {
    if (m_removePanel) m_removePanel->setValue(m_board.sticksToRemove());
    if (m_squaresPanel) m_squaresPanel->setValue(m_board.goal().squaresToLeave);
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

ferry::Sprite* Game42::stickAt(const ferry::Vec2& p) const {
    for (const auto& stick : m_sticks)
        if (stick->isVisible() && stick->getBoundingBox().containsPoint(p)) return stick.get();
    return nullptr;
}

bool Game42::onTouchBegan(const ferry::Vec2& p) {
    // One stick at a time: a second finger while one is held is refused, so one touch takes one stick.
    if (m_finished || m_touchedStick) return false;
    ferry::Sprite* stick = stickAt(p);
    if (!stick) return false;
    holdStick(stick);
    return true;
}

void Game42::holdStick(ferry::Sprite* stick) {
    m_touchedStick = stick;
    stick->setScale(kHeldScale);
    jumpSound();
}

void Game42::releaseTouchedStick() {
    ferry::Sprite* stick = m_touchedStick;
    m_touchedStick = nullptr;
    if (!stick) return;
    stick->setScale(1);
    if (m_finished || !m_board.apply(stick->getTag())) return;
    stick->setVisible(false);
    ferry::EventLog::emit("move", {{"stick", std::to_string(stick->getTag())},
                                   {"left", std::to_string(m_board.sticksToRemove())}});
    refreshNumber();
    if (m_board.sticksToRemove() == 0) checkWin();
}

void Game42::dropTouchedStick() {
    if (m_touchedStick) m_touchedStick->setScale(1);
    m_touchedStick = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Game42::refreshSquares() {
    for (const auto& stick : m_sticks) {
        stick->stopAllActions();
        if (stick->isVisible()) {
            stick->runAction(
                ferry::Sequence::create(ferry::FadeOut::create(kBlinkSeconds), ferry::FadeIn::create(kBlinkSeconds)));
        } else {
            stick->setOpacity(0);
            stick->setVisible(true);
            stick->runAction(
                ferry::Sequence::create(ferry::DelayTime::create(kBlinkSeconds), ferry::FadeIn::create(kBlinkSeconds)));
        }
    }
}

void Game42::wobble(StickSet sticks) {
    for (const auto& stick : m_sticks) {
        if (!(sticks & StickBoard::stick(stick->getTag()))) continue;
        const float at = stick->getRotation();
        stick->runAction(ferry::RepeatForever::create(
            ferry::Sequence::create(ferry::RotateTo::create(kWobbleSeconds, at + kWobbleDegrees),
                                    ferry::RotateTo::create(kWobbleSeconds, at - kWobbleDegrees))));
    }
}

void Game42::hidePanels() {
    for (ferry::Node* panel : {static_cast<ferry::Node*>(m_removePanel), static_cast<ferry::Node*>(m_squaresPanel)})
        if (panel) panel->setVisible(false);
}

void Game42::runEffectWin() {
    m_finished = true;
    hidePanels();
    GameScr::runEffectWin();
}

void Game42::runEffectLoss() {
    m_finished = true;
    hidePanels();
    GameScr::runEffectLoss();
}

void Game42::markTouch(const ferry::Vec2& at) {
    // On the layer over the stick, not on it: the stick is taken away before the mark has grown.
    ferry::Sprite* mark = ferry::Sprite::create(kTouchMarkPicture);
    mark->setPosition(at);
    mark->setScale(0);
    addChild(mark, kTouchMarkZ);
    mark->runAction(ferry::Sequence::create(ferry::ScaleTo::create(0.5f, 1), ferry::RemoveSelf::create()));
    mark->runAction(ferry::FadeTo::create(0.5f, 250));
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: 8 sticks leave a cross of five squares, 10 leave two unit squares beside a 2 x 2 one, and 8 leave
// the outer frame with the two top corners. Every touch runs the player's hold and release.

const std::array<std::vector<int>, StickBoard::kStageCount> Game42::kWorkedAnswer = {{
    {1, 13, 15, 10, 12, 24, 22, 3},
    {7, 8, 17, 18, 1, 13, 12, 24, 9, 23},
    {4, 5, 6, 16, 17, 19, 20, 8},
}};

void Game42::onTouchPoint(ferry::Sprite* stick) {
    // Refused like a player's touch: after the end, between stages, on a stick already gone, or while one is held.
    if (!stick || m_finished || m_touchedStick || !stick->isVisible()) return;
    markTouch(stick->getPosition());
    holdStick(stick);
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kGuideReleaseSeconds),
                                      ferry::CallFunc::create([this] { releaseTouchedStick(); })));
}

void Game42::createFuncTouch(int tag) {
    m_guideSteps.emplace_back([this, tag] { onTouchPoint(stickByTag(tag)); }, kGuideTouchDelay);
}

void Game42::createFuncNextDelay() { m_guideSteps.emplace_back([] {}, kGuideStageDelay); }

void Game42::initActionGuideGame() {
    for (size_t stage = 0; stage < kWorkedAnswer.size(); ++stage) {
        if (stage > 0) createFuncNextDelay();
        for (int tag : kWorkedAnswer[stage]) createFuncTouch(tag);
    }
}
