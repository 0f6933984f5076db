#include "puzzles/classic/Game3.h"

#include <algorithm>

#include "engine/action/OrbitCamera.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "framework/CounterPlaque.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kPersonPictures = "gameLayer/c%d.png";
constexpr const char* kHelpPicture = "gameLayer/help_3.png";
constexpr const char* kTimeLinePicture = "gameLayer/time_line.png";
constexpr const char* kTimeKey = "updateTime";
constexpr ferry::Vec2 kHelpAt{640, 415};

// Under the controls' layout (z 6): Go covers the ends of the line, and the end overlay dims the plaque.
constexpr int kTimeLineZ = 5;
constexpr int kPlaqueZ = 5;
// Above the pieces and the boat: the rules are read before the first move.
constexpr int kHelpZ = 6;

constexpr float kPersonY = 320;
constexpr float kRightX0 = 950, kLeftX0 = 330, kPersonGap = 60;   // person n stands at x0 +/- 60 n
// The badge on each person's shirt, in the piece's space: the pictures draw it there (the taller the person,
// the higher the shirt).
constexpr float kBadgeY[Item3::kCount] = {87, 113, 131, 139, 129};
constexpr const char* kBadgeFont = "fonts/architep.ttf";
constexpr float kBadgeFontSize = 24, kBadgeFontSizeTwoDigits = 20;

// Where a layout widget is in the level layer's space (the layout root may be moved by its file).
ferry::Vec2 positionIn(const ferry::Node* layer, const ferry::Node* widget) {
    const ferry::Node* parent = widget->getParent();
    if (!parent) return widget->getPosition();
    return layer->convertToNodeSpace(parent->convertToWorldSpace(widget->getPosition()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state: five people and the boat, each knowing its side, and the budget

bool Item3::init(GameScr* game, int n) {
    if (n < 1 || n > kCount) return false;
    std::string picture = ferry::format(kPersonPictures, n);
    Setup setup{picture.c_str(), kTagBase + n, {kRightX0 + kPersonGap * float(n), kPersonY},
                {kLeftX0 - kPersonGap * float(n), kPersonY}};
    if (!initPiece(game, setup)) return false;
    // Dimmed with the person at the end of the level.
    setCascadeOpacityEnabled(true);
    m_timeMove = kTimes[n - 1];
    m_shirtNumber = ferry::Label::createWithTTF(ferry::format("%d", m_timeMove), kBadgeFont,
                                                m_timeMove < 10 ? kBadgeFontSize : kBadgeFontSizeTwoDigits);
    m_shirtNumber->setTextColor(ferry::Color4B(74, 52, 38, 255));
    m_shirtNumber->setPosition(getContentSize().width / 2, kBadgeY[n - 1]);
    addChild(m_shirtNumber);
    return true;
}

int Item3::getTimeMove() { return m_timeMove; }

void Item3::setTimeMove(int units) {
    m_timeMove = units;
    if (m_shirtNumber) m_shirtNumber->setString(ferry::format("%d", units));
}

void Item3::turnAbout(float seconds, float fromAngle, float byAngle) {
    runAction(ferry::OrbitCamera::create(seconds, 1, 0, fromAngle, byAngle, 0, 0));
    // Turned by the same angle inside the turning picture, the badge is scaled by cos^2: never mirrored.
    if (m_shirtNumber) m_shirtNumber->runAction(ferry::OrbitCamera::create(seconds, 1, 0, fromAngle, byAngle, 0, 0));
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

void Game3::onPieceAshore(Item* piece) {
    float from = piece->getStatus() == 2 ? -180 : 0;
    float by = piece->getStatus() == 2 ? -180 : 180;
    if (auto* person = dynamic_cast<Item3*>(piece)) person->turnAbout(kTurnSeconds, from, by);
}

void Game3::checkWin() {
    if (m_finished || m_timeLeft < 0) return;
    for (const ferry::RefPtr<Item>& piece : m_pieces)
        if (piece->getStatus() >= 0) return;
    runEffectWin();
}

void Game3::startScheduleUpdateTime(int units) {
    m_crossTicks = units;
    schedule([this](float dt) { updateTime(dt); }, 1.0f, kTimeKey);
}

void Game3::updateTime(float) {
    --m_crossTicks;
    --m_timeLeft;
    if (m_timeLabel) m_timeLabel->setString(ferry::format("%d", m_timeLeft));
    if (m_crossTicks <= 0) unschedule(kTimeKey);
    // The arrival of this same second was judged first (actions run before timers in a frame): a crossing that
    // spends the last unit and brings everybody over has won, and the spent budget is no loss.
    if (m_finished) {
        unschedule(kTimeKey);
        return;
    }
    if (m_timeLeft <= 0) {
        disPlayGameOver();
        unschedule(kTimeKey);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game3::init() {
    if (!CrossingScr::init()) return false;

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();

    if (!placeBoat(Boat2::create(ferry::Sprite::create(Boat2::kBackPicture)))) return false;
    for (int n = 1; n <= Item3::kCount; ++n)
        if (!addPiece(Item3::create(this, n))) return false;

    // Go steps aside for the budget: the line runs from Go to the plaque, centred where Go was.
    m_timeLeft = kBudget;
    ferry::Vec2 goAt = positionIn(this, m_btGo);
    m_btGo->setPositionX(m_btGo->getPositionX() - kGoShift);
    ferry::Sprite* line = ferry::Sprite::create(kTimeLinePicture);
    line->setPosition(goAt);
    addChild(line, kTimeLineZ);
    CounterPlaque* plaque = CounterPlaque::create(m_timeLeft, "TimeLeft");
    if (!plaque) return false;
    plaque->setPosition(goAt + ferry::Vec2(kGoShift, 0));
    addChild(plaque, kPlaqueZ);
    m_timeLabel = plaque->getLabel();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

int Game3::slowestRider() {
    int units = 0;
    for (Item* rider : m_boat->riders())
        if (auto* person = dynamic_cast<Item3*>(rider)) units = std::max(units, person->getTimeMove());
    return units;
}

bool Game3::processBTGo() {
    int units = slowestRider();
    if (!CrossingScr::processBTGo()) return false;
    startScheduleUpdateTime(units);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the two fastest over and the 1 back; the two slowest over together and the 3 back; the two
// fastest over, the 1 back, and the 1 with the 6: 3 + 1 + 12 + 3 + 3 + 1 + 6 = 29 units. People by n - 1.

void Game3::initActionGuideGame() {
    // A Go step waits half a second longer than its crossing.
    auto tap = [this](int i) { createFuncGuideTouchItem(m_pieces[size_t(i)].get()); };
    tap(0);
    tap(1);
    createFuncGuideTouchGo(3.5f);
    tap(1);
    createFuncGuideTouchGo(1.5f);
    tap(0);
    tap(3);
    tap(4);
    createFuncGuideTouchGo(12.5f);
    tap(3);
    tap(4);
    tap(1);
    createFuncGuideTouchGo(3.5f);
    tap(0);
    createFuncGuideTouchGo(3.5f);
    tap(1);
    createFuncGuideTouchGo(1.5f);
    tap(2);
    createFuncGuideTouchGo(6.5f);
}
