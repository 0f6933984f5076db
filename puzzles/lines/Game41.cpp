#include "puzzles/lines/Game41.h"

#include <cmath>
#include <numeric>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kPointPicture = "chapter41/41_point.png";
constexpr const char* kWalkerPicture = "chapter41/41_human.png";
constexpr const char* kArrowPicture = "chapter41/41_arrow.png";
constexpr const char* kHelpPicture = "chapter3738/help_38.png";
constexpr ferry::Vec2 kHelpAt{940, 55};

// The 5 x 5 grid, rows from the bottom: 1 marks a point. Points are numbered row by row from the bottom, left
// to right. Columns are 200 apart about the middle of the screen; rows are 120 apart, so the top row stays
// below the controls' bar and the bottom row above the help banner.
constexpr int kGridSize = 5;
constexpr int kMask[kGridSize * kGridSize] = {
    1, 0, 1, 0, 1,
    0, 1, 1, 1, 0,
    1, 1, 1, 1, 1,
    0, 1, 1, 1, 0,
    1, 0, 1, 0, 1,
};
constexpr ferry::Vec2 kGridMiddle{640, 400};
constexpr float kColumnStep = 200;
constexpr float kRowStep = 120;

constexpr float kTurnSeconds = 2;   // the walker turns round once in this time, for ever

constexpr int kBackgroundZ = 0;
constexpr int kLineZ = 0;
constexpr int kPointZ = 3;
constexpr int kWalkerZ = 4;
constexpr int kHelpZ = 10;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

const std::array<StrokeLine, StrokeFigure::kLineCount> StrokeFigure::kLines = {{
    {0, 1, 2},   {1, 2, 2},   {1, 4, 2},   {0, 3, 1},   {0, 6, 1},   {2, 5, 1},   {2, 10, 1},  {14, 15, 2},
    {15, 16, 2}, {15, 12, 2}, {14, 6, 1},  {14, 11, 1}, {16, 13, 1}, {16, 10, 1}, {3, 4, 2},   {4, 5, 2},
    {11, 12, 2}, {12, 13, 2}, {3, 7, 1},   {7, 11, 1},  {5, 9, 1},   {9, 13, 1},
    {7, 6, 1, G41Direct::kAToB},   {9, 10, 1, G41Direct::kAToB},
    {7, 8, 1},   {8, 9, 1},   {3, 8, 2},   {5, 8, 2},   {12, 8, 2},
    {8, 4, 2, G41Direct::kAToB},   {8, 11, 2, G41Direct::kAToB},   {8, 13, 2, G41Direct::kAToB},
}};

StrokeFigure::StrokeFigure() {
    for (size_t line = 0; line < kLines.size(); ++line) m_lives[line] = kLines[line].lives;
}

int StrokeFigure::walksLeft() const { return std::accumulate(m_lives.begin(), m_lives.end(), 0); }

StrokeFigure::Status StrokeFigure::status() const {
    if (walksLeft() == 0) return Status::Won;
    if (m_walker != kNoPoint && !canLeave(m_walker)) return Status::Lost;
    return Status::Playing;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool StrokeFigure::checkDir(int line, int from, int to) const {
    if (line < 0 || line >= kLineCount || m_lives[size_t(line)] < 1) return false;
    const StrokeLine& l = kLines[size_t(line)];
    if (from == l.a && to == l.b) return l.direct != G41Direct::kBToA;
    if (from == l.b && to == l.a) return l.direct != G41Direct::kAToB;
    return false;
}

int StrokeFigure::getLine(int from, int to) const {
    for (int line = 0; line < kLineCount; ++line)
        if (checkDir(line, from, to)) return line;
    return kNoLine;
}

bool StrokeFigure::canLeave(int point) const {
    for (int to = 0; to < kPointCount; ++to)
        if (to != point && getLine(point, to) != kNoLine) return true;
    return false;
}

bool StrokeFigure::apply(int point) {
    if (point < 0 || point >= kPointCount || status() != Status::Playing) return false;
    if (m_walker == kNoPoint) {
        m_walker = point;
        return true;
    }
    int line = getLine(m_walker, point);
    if (line == kNoLine) return false;
    --m_lives[size_t(line)];
    m_walker = point;
    return true;
}

void Game41::checkWin() {
    if (m_finished) return;
    switch (m_figure.status()) {
        case StrokeFigure::Status::Won: runEffectWin(); break;
        case StrokeFigure::Status::Lost: disPlayGameOver(); break;
        case StrokeFigure::Status::Playing: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

ferry::Vec2 Game41::pointPosition(int point) {
    int seen = 0;
    for (int cell = 0; cell < kGridSize * kGridSize; ++cell) {
        if (!kMask[cell]) continue;
        if (seen++ == point) {
            float column = float(cell % kGridSize - kGridSize / 2), row = float(cell / kGridSize - kGridSize / 2);
            return kGridMiddle + ferry::Vec2(kColumnStep * column, kRowStep * row);
        }
    }
    return kGridMiddle;
}

ferry::DrawNode* G41Line::makeStroke(const ferry::Color4B& colour) {
    ferry::DrawNode* stroke = ferry::DrawNode::create();
    addChild(stroke);
    if (!m_spA || !m_spB) return stroke;
    ferry::Vec2 a = m_spA->getPosition(), b = m_spB->getPosition();
    stroke->drawSegment(a, b, kStrokeRadius, ferry::Color4F(colour));
    if (m_direct != G41Direct::kBoth) {
        ferry::Sprite* arrow = ferry::Sprite::create(kArrowPicture);
        arrow->setPosition((a + b) * 0.5f);
        arrow->setRotation(getAngle(ferry::Vec2(0, 1), m_direct == G41Direct::kAToB ? b - a : a - b));
        stroke->addChild(arrow);
    }
    return stroke;
}

void G41Line::refreshLine() {
    if (!m_strokeOneLife) m_strokeOneLife = makeStroke(kOneLifeColour);
    if (!m_strokeTwoLives) m_strokeTwoLives = makeStroke(kTwoLivesColour);
    m_strokeOneLife->setVisible(m_lives == 1);
    m_strokeTwoLives->setVisible(m_lives >= 2);
}

float G41Line::getAngle(const ferry::Vec2& u, const ferry::Vec2& v) {
    constexpr float kPi = 3.14159265358979f;
    return -std::atan2(u.x * v.y - v.x * u.y, u.x * v.x + u.y * v.y) * 180 / kPi;
}

bool Game41::init() {
    if (!GameScr::init()) return false;
    m_figure = StrokeFigure();
    m_path.clear();
    m_points.clear();
    m_lines.clear();
    m_pressed = StrokeFigure::kNoPoint;

    // The reader logs a missing or malformed layout; the field is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::Node* widget = ferry::ui::Helper::seekWidgetByName(background, bank)) widget->setVisible(false);
        addChild(background, kBackgroundZ);
    }

    // A missing picture gives an empty box (logged by the sprite) and no touch area; the level still opens.
    for (int k = 0; k < StrokeFigure::kPointCount; ++k) {
        ferry::Sprite* point = ferry::Sprite::create(kPointPicture);
        point->setPosition(pointPosition(k));
        point->setTag(kFirstPointTag + k);
        addChild(point, kPointZ);
        m_points.emplace_back(point);
    }
    for (const StrokeLine& l : StrokeFigure::kLines) {
        G41Line* line = G41Line::create();
        line->setspA(point(l.a));
        line->setspB(point(l.b));
        line->setGDirect(l.direct);
        line->setNumberLives(l.lives);
        line->refreshLine();
        addChild(line, kLineZ);
        m_lines.emplace_back(line);
    }

    m_walker = ferry::Sprite::create(kWalkerPicture);
    m_walker->setVisible(false);
    addChild(m_walker, kWalkerZ);
    m_walker->runAction(ferry::RepeatForever::create(ferry::RotateBy::create(kTurnSeconds, 360)));

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    m_btGo->setVisible(false);

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ferry::Touch* touch, ferry::Event*) { return onTouchBegan(touch->getLocation()); };
    listener->onTouchMoved = [](ferry::Touch*, ferry::Event*) {};
    listener->onTouchEnded = [this](ferry::Touch*, ferry::Event*) { onTouchEnded(); };
    listener->onTouchCancelled = [this](ferry::Touch*, ferry::Event*) {
        if (m_pressed != StrokeFigure::kNoPoint) point(m_pressed)->setScale(1);
        m_pressed = StrokeFigure::kNoPoint;
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

int Game41::pointAt(const ferry::Vec2& p) const {
    for (int k = 0; k < StrokeFigure::kPointCount; ++k)
        if (m_points[size_t(k)] && m_points[size_t(k)]->getBoundingBox().containsPoint(p)) return k;
    return StrokeFigure::kNoPoint;
}

bool Game41::onTouchBegan(const ferry::Vec2& p) {
    // A finished figure takes no more taps, and a walk must have used up its line before the next one starts:
    // a quick tap back along a line with one walk left would otherwise walk it a second time.
    if (m_finished || !m_readyToTouch) return false;
    int k = pointAt(p);
    if (k == StrokeFigure::kNoPoint) return false;
    m_pressed = k;
    point(k)->setScale(kPressedScale);
    Sound::getInstance()->startSound(Sound::kJump);
    return true;
}

void Game41::onTouchEnded() {
    int k = m_pressed;
    m_pressed = StrokeFigure::kNoPoint;
    if (k == StrokeFigure::kNoPoint) return;
    point(k)->setScale(1);
    walkTo(k);
}

void Game41::onTouchPoint(int k) {
    if (m_finished || !m_readyToTouch || k < 0 || k >= StrokeFigure::kPointCount) return;
    Sound::getInstance()->startSound(Sound::kJump);
    onEffectGuideTouch(point(k));
    walkTo(k);
}

void Game41::walkTo(int k) {
    if (m_finished || !m_readyToTouch) return;
    int from = m_figure.walkerAt();
    int line = from == StrokeFigure::kNoPoint ? StrokeFigure::kNoLine : m_figure.getLine(from, k);
    // A point no usable line leads to is ignored; the walker stays.
    if (!m_figure.apply(k)) return;
    m_path.push_back(k);
    if (line == StrokeFigure::kNoLine) {
        // The first tap: the walk starts here. Nothing is judged yet.
        m_walker->setPosition(point(k)->getPosition());
        m_walker->setVisible(true);
        return;
    }
    ferry::EventLog::emit("move", {{"from", std::to_string(from)}, {"to", std::to_string(k)}});
    m_readyToTouch = false;
    m_walker->runAction(ferry::Sequence::create(ferry::MoveTo::create(kWalkSeconds, point(k)->getPosition()),
                                                ferry::DelayTime::create(kUseUpSeconds),
                                                ferry::CallFunc::create([this, line] { useUpLine(line); })));
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Game41::useUpLine(int index) {
    // The figure took the life when it accepted the walk; the line shows it once the walker has arrived.
    line(index)->setNumberLives(m_figure.livesOf(index));
    line(index)->refreshLine();
    m_readyToTouch = true;
    checkWin();
}

void Game41::runEffectWin() {
    m_finished = true;
    GameScr::runEffectWin();
}

void Game41::runEffectLoss() {
    m_finished = true;
    m_walker->stopAllActions();
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the start at point 10, then 48 walks that end at point 6 with every line gone. Each step runs
// the same code as a player's tap.

const std::array<int, 49> Game41::kWorkedAnswer = {
    10, 2,  5,  9,  10, 16, 13, 9,  8,  13, 12, 8,  11, 12, 8,  4,  3,  8,  13, 12, 11, 14, 15, 16, 15,
    12, 15, 14, 6,  0,  1,  2,  1,  4,  1,  0,  3,  8,  4,  5,  8,  11, 7,  3,  4,  5,  8,  7,  6,
};

void Game41::createFuncTouch(int k) {
    m_guideSteps.emplace_back([this, k] { onTouchPoint(k); }, kGuideTapDelay);
}

void Game41::initActionGuideGame() {
    for (int k : kWorkedAnswer) createFuncTouch(k);
}
