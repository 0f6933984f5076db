#include "puzzles/timing/Game25.h"

#include <algorithm>
#include <new>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/OrbitCamera.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "framework/Boat.h"
#include "framework/CounterPlaque.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kStandPicture = "gameLayer/g25_cotda.png";
constexpr const char* kChildPicture = "gameLayer/child2.png";
constexpr const char* kSandFont = "gameBG15/fontWhite.fnt";
constexpr const char* kMinutesCaption = "MinutesPassed";
constexpr const char* kTimeKey = "updateTimeGame";

// The stone columns in the river, anchored at their foot; the sand number sits on each column's plaque, just under
// its top and above the ferryman's hat (the font draws its digits 32 below the label's point).
constexpr ferry::Vec2 kStandAt[HourglassClock::kGlasses] = {{480, 177.78f}, {800, 177.78f}};
constexpr ferry::Vec2 kSandLabelAt{51, 232};
constexpr float kGlassSink = 0.4f;     // a glass's centre above its column's top, in glass heights
constexpr ferry::Vec2 kHelpAt{640, 530};
constexpr float kSeatDrop = 20;        // the boat's seat below its centre

constexpr int kBackgroundZ = 0;
constexpr int kSceneryZ = 3;           // columns, the boat's rear half, the child
constexpr int kGlassZ = 4;
constexpr int kBoatZ = 5;
constexpr int kPlaqueZ = 5;
constexpr int kHelpZ = 6;
constexpr int kSandZ = 1;              // inside a glass: over its bulbs, under its front
constexpr int kFrontZ = 5;

// Go runs both until the 5 is empty (5); the 5 turned runs 2 more with the 7 (7); the 5, turned with 2 on top,
// runs them alone (9); the 7, turned full, runs alone to 16.
constexpr HourglassStep kWorkedAnswer25[] = {
    {HourglassStep::kGo, 5.5f}, {0}, {HourglassStep::kGo, 2.5f}, {0},
    {HourglassStep::kGo, 2.5f}, {1}, {HourglassStep::kGo, 7.5f},
};

}  // namespace

const HourglassLevel Game25::kLevel = {{{5, 7}, 16}, "gameLayer/help_25.png", "Dapan25", kWorkedAnswer25};

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: the sand in each glass and the minutes gone by

HourglassClock::HourglassClock(const Rules& rules) : m_rules(rules), m_upper(rules.capacity) {}

bool HourglassClock::canTurn(int glass) const {
    return glass >= 0 && glass < kGlasses && !m_running && status() == Status::Playing;
}

bool HourglassClock::turn(int glass) {
    if (!canTurn(glass)) return false;
    m_upper[size_t(glass)] = lower(glass);
    return true;
}

bool HourglassClock::start() {
    if (m_running || status() != Status::Playing) return false;
    for (int g = 0; g < kGlasses; ++g) m_runs[size_t(g)] = upper(g) > 0;
    m_running = std::find(m_runs.begin(), m_runs.end(), true) != m_runs.end();
    return m_running;
}

bool HourglassClock::tick() {
    if (!m_running) return false;
    for (int g = 0; g < kGlasses; ++g)
        if (m_runs[size_t(g)] && upper(g) == 0) {
            m_running = false;
            m_runs = {};
            return false;
        }
    for (int g = 0; g < kGlasses; ++g)
        if (m_runs[size_t(g)]) --m_upper[size_t(g)];
    ++m_elapsed;
    return true;
}

HourglassClock::Status HourglassClock::status() const {
    // A run that passes the target goes on until its glass is empty; only stopped time is judged.
    if (m_running || m_elapsed < m_rules.target) return Status::Playing;
    return m_elapsed == m_rules.target ? Status::Won : Status::Lost;
}

// ---------------------------------------------------------------------------------------------------------------
// The hourglass

Item25* Item25::create(GameScr* game, int minutes) {
    auto* glass = new (std::nothrow) Item25();
    if (glass && glass->init(game, minutes)) {
        glass->autorelease();
        return glass;
    }
    delete glass;
    return nullptr;
}

bool Item25::init(GameScr* game, int minutes) {
    if (!initWithFile(kPicture)) return false;
    m_game = game;
    m_volumeUp = minutes;
    m_volumeDown = 0;
    setTag(minutes);
    setTouchEnnable();

    const ferry::Size& box = getContentSize();
    ferry::Sprite* front = ferry::Sprite::create(kFrontPicture);
    float frontHeight = box.height;
    if (front) {
        front->setPosition(box.width / 2, box.height / 2);
        addChild(front, kFrontZ);
        frontHeight = front->getContentSize().height;
    }
    // Both sand pictures stand on their bulb's floor: the upper one on the neck, the lower one on the frame's
    // bottom plate, where the front ends.
    m_sandUp = ferry::Sprite::create(kSandPicture);
    m_sandDown = ferry::Sprite::create(kSandPicture);
    if (!m_sandUp || !m_sandDown) return false;
    m_sandUp->setAnchorPoint({0.5f, 0});
    m_sandUp->setPosition(box.width / 2, box.height / 2);
    m_sandDown->setAnchorPoint({0.5f, 0});
    m_sandDown->setPosition(box.width / 2, box.height / 2 - frontHeight / 2);
    m_sandDown->setScaleY(0);
    addChild(m_sandUp, kSandZ);
    addChild(m_sandDown, kSandZ);
    return true;
}

int Item25::getVolumeUp() { return m_volumeUp; }
void Item25::setVolumeUp(int minutes) { m_volumeUp = minutes; }
int Item25::getVolumeDown() { return m_volumeDown; }
void Item25::setVolumeDown(int minutes) { m_volumeDown = minutes; }

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool Game25::checkFocusForItem(Item* item) {
    int index = indexOf(item);
    if (index < 0 || m_finished || !m_canGo || !m_readyToTouch || !m_clock.turn(index)) return false;
    m_readyToTouch = false;
    ferry::EventLog::emit("turn", {{"glass", std::to_string(m_clock.capacity(index))},
                                   {"up", std::to_string(m_clock.upper(index))}});
    auto* glass = m_glasses[size_t(index)];
    glass->setVolumeUp(m_clock.upper(index));
    glass->setVolumeDown(m_clock.lower(index));
    return true;
}

void Game25::processWhenJumpFinish(Item*) {
    m_readyToTouch = true;
    updateTfVolume();
}

void Game25::checkFinishUpdateTimeGame() {
    if (m_clock.tick()) {
        for (int g = 0; g < HourglassClock::kGlasses; ++g) {
            m_glasses[size_t(g)]->setVolumeUp(m_clock.upper(g));
            m_glasses[size_t(g)]->setVolumeDown(m_clock.lower(g));
            m_glasses[size_t(g)]->updateDisplayVolume(kMinuteSeconds);
        }
        updateTfVolume();
        updateTfCountTime();
        return;
    }
    // Time stops: the first running glass is empty.
    unschedule(kTimeKey);
    ferry::EventLog::emit("stop", {{"minutes", std::to_string(m_clock.elapsed())}});
    m_canGo = true;
    checkWin();
}

void Game25::checkWin() {
    if (m_finished) return;
    switch (m_clock.status()) {
    case HourglassClock::Status::Won: runEffectWin(); break;
    case HourglassClock::Status::Lost: runEffectLoss(); break;
    case HourglassClock::Status::Playing: break;
    }
}

int Game25::indexOf(const Item* glass) const {
    if (!glass) return -1;
    auto at = std::find(m_glasses.begin(), m_glasses.end(), glass);
    return at == m_glasses.end() ? -1 : int(at - m_glasses.begin());
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game25::init() {
    if (!GameScr::init()) return false;

    // The reader logs a missing or malformed layout; the river is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout))
        addChild(background, kBackgroundZ);

    addHelpCard(m_levelData.helpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    initGame();
    return m_glasses[0] && m_glasses[1];
}

void Game25::initGame() {
    for (int g = 0; g < HourglassClock::kGlasses; ++g) {
        ferry::Sprite* stand = ferry::Sprite::create(kStandPicture);
        stand->setAnchorPoint({0.5f, 0});
        stand->setPosition(kStandAt[g]);
        addChild(stand, kSceneryZ);
        ferry::Label* label = ferry::Label::createWithBMFont(kSandFont, std::to_string(m_clock.upper(g)));
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(kSandLabelAt);
        stand->addChild(label);
        m_sandLabels[size_t(g)] = label;

        Item25* glass = Item25::create(this, m_clock.capacity(g));
        if (!glass) {
            ferry::log("%s: the %d-minute hourglass could not be built; the level is not opened", className(),
                       m_clock.capacity(g));
            return;
        }
        float standHeight = stand->getContentSize().height;
        glass->setPosition(kStandAt[g] + ferry::Vec2(0, standHeight + kGlassSink * glass->getContentSize().height));
        addChild(glass, kGlassZ);
        m_glasses[size_t(g)] = glass;
    }

    // The boat faces the far bank; it is a picture here, nobody boards it before the win.
    m_boat = Boat::create(ferry::Sprite::create(Boat::kBackPicture));
    if (m_boat) {
        for (ferry::Sprite* half : {static_cast<ferry::Sprite*>(m_boat), m_boat->getBoatBack()}) {
            half->setPosition(kBoatStart);
            half->setFlippedX(true);
        }
        addChild(m_boat->getBoatBack(), kSceneryZ);
        addChild(m_boat, kBoatZ);
    }
    m_child = ferry::Sprite::create(kChildPicture);
    m_child->setPosition(kChildAt);
    addChild(m_child, kSceneryZ);

    m_minutesPlaque = CounterPlaque::create(0, kMinutesCaption);
    if (m_minutesPlaque) {
        m_minutesPlaque->setPosition(kLevelCounterAt);
        addChild(m_minutesPlaque, kPlaqueZ);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

ferry::Vec2 Game25::getPostionBoat() {
    ferry::Vec2 at = m_boat ? m_boat->getPosition() : kBoatStart;
    return at - ferry::Vec2(0, kSeatDrop);
}

bool Game25::processBTGo() {
    if (!GameScr::processBTGo()) return false;
    if (!m_clock.start()) {
        // Both tops empty: nothing runs, and Go stays open.
        m_canGo = true;
        return false;
    }
    schedule([this](float) { checkFinishUpdateTimeGame(); }, kMinuteSeconds, kTimeKey);
    return true;
}

void Item25::processJumping() {
    if (!m_game || !m_game->checkFocusForItem(this)) return;
    Sound::getInstance()->startSound(Sound::kJump);
    // The level has turned the glass over already: the sand changes bulbs during the hop.
    runAction(ferry::JumpBy::create(kTurnSeconds, ferry::Vec2(0, 0), kTurnHeight, 1));
    runAction(ferry::RotateBy::create(kTurnSeconds, kTurnSpin));
    updateDisplayVolume(kTurnSeconds);
    GameScr* game = m_game;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kTurnSeconds),
                                      ferry::CallFunc::create([this, game] { game->processWhenJumpFinish(this); })));
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void Item25::updateDisplayVolume(float seconds) {
    int total = m_volumeUp + m_volumeDown;
    if (total <= 0) return;
    for (auto [sand, share] : {std::pair{m_sandUp, m_volumeUp}, std::pair{m_sandDown, m_volumeDown}}) {
        sand->stopAllActions();
        sand->runAction(ferry::ScaleTo::create(seconds, 1, float(share) / float(total)));
    }
}

void Game25::updateTfVolume() {
    for (int g = 0; g < HourglassClock::kGlasses; ++g)
        if (m_sandLabels[size_t(g)]) m_sandLabels[size_t(g)]->setString(std::to_string(m_clock.upper(g)));
}

void Game25::updateTfCountTime() {
    if (m_minutesPlaque) m_minutesPlaque->setValue(m_clock.elapsed());
    moveBoat();
}

void Game25::moveBoat() {
    if (!m_boat) return;
    const int minute = m_clock.elapsed(), target = m_clock.target();
    if (minute <= target) {
        float x = kBoatStart.x + float(minute) * kBoatTrip / float(target);
        m_boat->runAction(ferry::MoveTo::create(kMinuteSeconds, ferry::Vec2(x, kBoatStart.y)));
    } else if (minute == target + 1) {
        // Past the target the child is missed: the boat turns about and heads home.
        m_boat->runAction(ferry::Sequence::create(ferry::OrbitCamera::create(kMinuteSeconds, 1, 0, 0, 180, 0, 0),
                                                  ferry::MoveTo::create(kMinuteSeconds, kBoatStart)));
    }
}

void Game25::runEffectWin() {
    m_finished = true;
    // The child steps aboard and rides home with the boat.
    if (m_boat && m_child) {
        ferry::Vec2 seat = getPostionBoat() + ferry::Vec2(0, m_child->getContentSize().height / 2);
        ferry::Vec2 home = kBoatStart - m_boat->getPosition();
        m_child->runAction(ferry::Sequence::create(ferry::MoveTo::create(kMinuteSeconds, seat),
                                                   ferry::DelayTime::create(kMinuteSeconds),
                                                   ferry::MoveBy::create(kMinuteSeconds, home)));
        m_boat->runAction(ferry::Sequence::create(ferry::DelayTime::create(2 * kMinuteSeconds),
                                                  ferry::MoveTo::create(kMinuteSeconds, kBoatStart)));
    }
    GameScr::runEffectWin();
}

void Game25::disPlayGameOver() {
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kMinuteSeconds),
                                      ferry::CallFunc::create([this] { runEffectLoss(); })));
}

void Game25::runEffectLoss() {
    m_finished = true;
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: turns and Go presses, through the same code as a player's taps and presses.

void Game25::initActionGuideGame() {
    for (const HourglassStep& step : m_levelData.workedAnswer) {
        if (step.glass == HourglassStep::kGo) createFuncGuideTouchGo(step.wait);
        else createFuncGuideTouchItem(m_glasses[size_t(step.glass)]);
    }
}

float Game25::lastGuideMoveSeconds() const {
    // The worked answer played on a clock of its own: the last run's minutes, then the tick that stops time.
    HourglassClock clock(m_levelData.rules);
    int lastRun = 0;
    for (const HourglassStep& step : m_levelData.workedAnswer) {
        if (step.glass != HourglassStep::kGo) {
            clock.turn(step.glass);
            continue;
        }
        lastRun = 0;
        if (clock.start())
            while (clock.tick()) ++lastRun;
    }
    return float(lastRun + 1) * kMinuteSeconds;
}
