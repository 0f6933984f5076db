/*
 * Runs a two-stage balance puzzle: sheep are dragged onto two pans and weighed, and after the last
 * weighing one tap names the odd one. A drag goes from the touch listener through onTouchBegan()
 * and onTouchEnded() to putOnPan(), which asks SheepScale for a place and then moves the picture
 * to match. Go calls weigh() at once, while a two-second delay holds back the counter and the
 * choice until the beam has settled. The naming tap also enters by checkFocusForItem() and ends in
 * checkWin(), which schedules the win or the loss. Winning the first stage replaces the scene with
 * a new Game13 for the second.
 */
#include "puzzles/deduction/Game13.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "framework/CounterPlaque.h"
#include "framework/HelpCard.h"
#include "services/Common.h"
#include "services/Sound.h"

// Static because the two stages are separate layers: runEffectWin() of the first writes it and
// initPlay() of the second reads it.
int Game13::m_Time_13_1 = 0;

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

using Pan = SheepScale::Pan;
using Tilt = SheepScale::Tilt;

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kLedgePicture = "gameLayer/choicanh.png";
constexpr const char* kSheepPicture = "gameLayer/g13_cuu.png";
constexpr const char* kLighterPicture = "gameLayer/g13_soi.png";
constexpr const char* kHeavierPicture = "gameLayer/g13_ho.png";
constexpr const char* kBeamPicture = "gameLayer/g13_cau1.png";
constexpr const char* kStandPicture = "gameLayer/g13_cau2.png";
constexpr const char* kChoosePicture = "gameLayer/g13_findDiff.png";
constexpr const char* kNumberFont = "gameBG15/fontWhite.fnt";
constexpr const char* kFont = "fonts/architep.ttf";
constexpr const char* kHelpPicture[] = {"gameLayer/help_13_1.png", "gameLayer/help_13_2.png"};
constexpr const char* kHelpKey[] = {"Dapan13a", "Dapan13b"};
constexpr const char* kChooseKey = "Dapan13Find";

constexpr ferry::Vec2 kLedgeRightAt{1120, 212};
constexpr ferry::Vec2 kLedgeLeftAt{160, 212};
constexpr ferry::Vec2 kBridgeAt{640, 180};
constexpr ferry::Vec2 kChooseAt{640, 500};
constexpr ferry::Vec2 kHelpAt{640, 490};
constexpr float kGoShift = -220;                 // Go steps aside for the balance's stand
// The level counter's corner, a little in from it: "weighings left" is a wide caption.
constexpr ferry::Vec2 kCounterAt = GameScr::kLevelCounterAt - ferry::Vec2(25, 0);

// The homes: two rows a side, the grass and the ledge's top.
constexpr float kFrontRowY = 235 - 13;
constexpr float kBackRowY = 235 + 212;
constexpr float kHomeStep = 300 / 3.5f;
// Twelve sheep stand closer on the pans (50 apart) than eight (75), so they are drawn smaller.
constexpr float kSecondStageScale = 0.65f;
// The pans' drop areas, in the balance's frame.
const ferry::Rect kLeftPanArea(-350, 160, 350, 250);
// Starts at 1 while the left area ends at 0, so no drop point belongs to both pans.
const ferry::Rect kRightPanArea(1, 160, 350, 250);

constexpr int kBackgroundZ = 0;
constexpr int kLedgeZ = 2;
constexpr int kBridgeZ = 3;
constexpr int kCounterZ = 5;
constexpr int kSheepZ = 5;
// One above the resting sheep, so a dragged one passes in front of them, yet below the panel and
// the help card.
constexpr int kHeldZ = 6;
constexpr int kPanelZ = 10;
constexpr int kHelpZ = 10;

// Longer than kRevealSeconds, so the hops are still running when the stage's end effect begins;
// dimAllButTheOdd() allows for that.
constexpr float kJumpSeconds = 1.0f;             // the named sheep's three hops
constexpr float kJumpHeight = 40;
constexpr uint8_t kDimmed = 170;

const char* panName(Pan pan) { return pan == Pan::Left ? "left" : pan == Pan::Right ? "right" : "home"; }
const char* tiltName(Tilt tilt) { return tilt == Tilt::LeftDown ? "left" : tilt == Tilt::RightDown ? "right" : "level"; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

SheepScale::SheepScale(int perSide, int oddSheep, int oddWeight)
    : m_perSide(std::max(1, perSide)),
      m_oddSheep(std::clamp(oddSheep, 0, 2 * m_perSide - 1)),
      m_oddWeight(oddWeight),
      m_pan(size_t(2 * m_perSide), Pan::Home),
      m_place(size_t(2 * m_perSide), -1),
      m_weighingsLeft(weighingsFor(m_perSide)) {}

// An index outside the flock simply counts as ordinary.
int SheepScale::weightOf(int sheep) const { return sheep == m_oddSheep ? m_oddWeight : kOrdinary; }

Pan SheepScale::panOf(int sheep) const {
    return sheep >= 0 && sheep < sheepCount() ? m_pan[size_t(sheep)] : Pan::Home;
}

int SheepScale::placeOf(int sheep) const { return sheep >= 0 && sheep < sheepCount() ? m_place[size_t(sheep)] : -1; }

// Place 0 is the outermost and higher places come nearer the pivot. With 4 a side the step is 300
// / 4 = 75, so the left places lie at -330, -255, -180 and -105; with 6 it is 50, from -330 to
// -80. The right pan mirrors them.
float SheepScale::placeDistance(int perSide, Pan pan, int place) {
    const int step = kPlaceSpan / std::max(1, perSide);   // whole units, as the beam's marks are
    if (pan == Pan::Left) return float(place * step - kOuterPlace);
    if (pan == Pan::Right) return float(kOuterPlace - place * step);
    return 0;
}

float SheepScale::distanceOf(int sheep) const { return placeDistance(m_perSide, panOf(sheep), placeOf(sheep)); }

// Walks the places in order and looks up who stands there, which gives the outermost-first order.
// Sheep at home have place -1, so asking for Pan::Home yields an empty list.
std::vector<int> SheepScale::sheepOn(Pan pan) const {
    std::vector<int> on;
    for (int place = 0; place < m_perSide; ++place)
        for (int sheep = 0; sheep < sheepCount(); ++sheep)
            if (m_pan[size_t(sheep)] == pan && m_place[size_t(sheep)] == place) on.push_back(sheep);
    return on;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool SheepScale::put(int sheep, Pan pan) {
    // A refusal here leaves the sheep's pan and place as they were, unlike the false for a full
    // pan below.
    if (m_status != Status::Weighing || sheep < 0 || sheep >= sheepCount()) return false;
    // Off its pan first, so its place is free again (a sheep moved within a pan takes the outermost free one).
    m_pan[size_t(sheep)] = Pan::Home;
    m_place[size_t(sheep)] = -1;
    if (pan == Pan::Home) return true;
    // The lowest free place is the outermost. Sheep already on the pan never shift: if places 0, 1
    // and 2 are held and the one at 0 leaves, the next arrival takes 0, not 3.
    for (int place = 0; place < m_perSide; ++place) {
        bool taken = false;
        for (int other = 0; other < sheepCount(); ++other)
            taken = taken || (m_pan[size_t(other)] == pan && m_place[size_t(other)] == place);
        if (taken) continue;
        m_pan[size_t(sheep)] = pan;
        m_place[size_t(sheep)] = place;
        return true;
    }
    return false;   // full: it went home
}

// Only the sums count, not how far out the sheep stand. The last weighing still returns its tilt
// although it switches the status to Choosing in the same call; calls after that change nothing
// and report Level.
SheepScale::Tilt SheepScale::weigh() {
    if (m_status != Status::Weighing) return Tilt::Level;
    int left = 0, right = 0;
    for (int sheep : sheepOn(Pan::Left)) left += weightOf(sheep);
    for (int sheep : sheepOn(Pan::Right)) right += weightOf(sheep);
    // Empty pans weigh nothing, and cost nothing.
    if (left + right > 0 && --m_weighingsLeft <= 0) {
        m_weighingsLeft = 0;
        m_status = Status::Choosing;
    }
    // The heavier sum goes down. With four sheep on each pan and the lighter one on the left, 35
    // stands against 40, so the answer is RightDown.
    if (right < left) return Tilt::LeftDown;
    if (left < right) return Tilt::RightDown;
    return Tilt::Level;
}

// Leaves Choosing whatever the answer, so a second call returns false even after a win.
bool SheepScale::choose(int sheep) {
    if (m_status != Status::Choosing) return false;
    m_status = sheep == m_oddSheep ? Status::Won : Status::Lost;
    return m_status == Status::Won;
}

// ---------------------------------------------------------------------------------------------------------------
// The pieces

Item13* Item13::create(int index) {
    // The new sheep is autoreleased, so the caller must add it to a parent to keep it. On failure
    // it is deleted here and null comes back.
    auto* sheep = new (std::nothrow) Item13();
    if (sheep && sheep->initSheep(index)) {
        sheep->autorelease();
        return sheep;
    }
    delete sheep;
    return nullptr;
}

bool Item13::initSheep(int index) {
    // A missing picture is logged by the sprite; the sheep is then an empty box and the level still opens.
    if (!initWithFile(kSheepPicture) && !Sprite::init()) return false;
    m_index = index;
    // Anchored at the bottom middle, so a sheep's position is where its feet stand: the home and
    // pan points are foot points.
    setAnchorPoint(ferry::Vec2(0.5f, 0));
    // The number shown is the index plus one, as in the event log.
    m_number = ferry::Label::createWithBMFont(kNumberFont, std::to_string(index + 1));
    m_number->setColor(ferry::Color3B(0, 0, 0));
    m_number->setScale(0.9f);
    const ferry::Size& size = getContentSize();
    m_number->setPosition(size.width / 2, 0.85f * size.height);
    addChild(m_number);
    return true;
}

void Item13::setPosition(const ferry::Vec2& position) {
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end.
    ferry::Sprite::setPosition(position);
    setFlippedX(position.x < 640);   // every sheep faces the middle
}

// Takes the facing from the goal, not from the present spot. Earlier actions are stopped first, so
// an unfinished walk cannot pull against the new one; the move and the turn then run side by side.
void Item13::moveToPoint(const ferry::Vec2& point, float angle) {
    setFlippedX(point.x < 640);
    stopAllActions();
    runAction(ferry::MoveTo::create(Game13::kDragSeconds, point));
    runAction(ferry::RotateTo::create(Game13::kDragSeconds, angle));
}

void Item13::moveToPointRoot() { moveToPoint(m_pointRoot, 0); }

// The number goes at once, the picture changes half a second later. That delay runs on the sheep
// itself, so a stopAllActions() on it within that time would cancel the reveal.
void Item13::attack() {
    if (m_number) m_number->setVisible(false);
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f), ferry::CallFunc::create([this] { destroy(); })));
}

void Item13::destroy() {
    // Meant for the odd sheep, whose weight is 5 or 20. An ordinary 10 would also pass the test
    // and get the heavier picture. Despite the method's name, the node stays in the scene.
    setTexture(m_weight > 9 ? kHeavierPicture : kLighterPicture);
    setAnchorPoint(ferry::Vec2(0.5f, 0));
    setFlippedX(getPositionX() < 640);
}

Bridge* Bridge::create() {
    auto* bridge = new (std::nothrow) Bridge();
    if (bridge && bridge->init()) {
        bridge->autorelease();
        return bridge;
    }
    delete bridge;
    return nullptr;
}

bool Bridge::init() {
    if (!Node::init()) return false;
    ferry::Sprite* stand = ferry::Sprite::create(kStandPicture);
    stand->setAnchorPoint(ferry::Vec2(0.5f, 1));
    stand->setPosition(0, 8);
    addChild(stand, 0);
    m_beam = ferry::Sprite::create(kBeamPicture);
    // With its anchor at the bottom middle and its position at (0, 0), the beam turns about the
    // balance's own origin. panPoint() relies on this.
    m_beam->setAnchorPoint(ferry::Vec2(0.5f, 0));
    m_beam->setPosition(0, 0);
    addChild(m_beam, 1);
    m_animating = false;
    scheduleUpdate();
    return true;
}

// In degrees, negative when the left pan is down.
float Bridge::getAngleCurrent() const { return m_beam->getRotation(); }

// Gives a point in the balance's parent, where the sheep live too. With the balance at (640, 180)
// and the beam at -5 degrees, distance -330 lands near (297, 311) and 330 near (955, 368); on a
// level beam both are at height 340.
ferry::Vec2 Bridge::panPoint(float distance) const {
    // The point (distance, pan height) of the beam's frame, turned with the beam about its foot.
    const float radius = std::sqrt(distance * distance + kPanHeight * kPanHeight);
    // The point's angle away from the beam's upright, negative on the left pan. The divisor is a
    // non-zero constant, so distance 0 is fine.
    const float a = std::atan(distance / kPanHeight);
    // The sprite's rotation grows clockwise while cos and sin count anticlockwise, hence 90 minus
    // the rotation, turned into radians.
    const float phi = (90 - getAngleCurrent()) * std::numbers::pi_v<float> / 180;
    return getPosition() + ferry::Vec2(radius * std::cos(phi - a), radius * std::sin(phi - a));
}

// The drop areas do not turn with the beam. With the balance at (640, 180) the left one covers x
// 290 to 640 and y 340 to 590, on a tilted beam as well.
bool Bridge::inLeftPan(const ferry::Vec2& p) const { return kLeftPanArea.containsPoint(p - getPosition()); }
bool Bridge::inRightPan(const ferry::Vec2& p) const { return kRightPanArea.containsPoint(p - getPosition()); }
ferry::Vec2 Bridge::leftPanCentre() const {
    return getPosition() + ferry::Vec2(kLeftPanArea.getMidX(), kLeftPanArea.getMidY());
}
ferry::Vec2 Bridge::rightPanCentre() const {
    return getPosition() + ferry::Vec2(kRightPanArea.getMidX(), kRightPanArea.getMidY());
}

// The beam swings to and fro before it settles on the last angle. Coming to level from a tilt
// takes two turns, one second; the other cases take three, 1.5 seconds. Both end within
// Game13::kWeighSeconds, so the beam rests before the next weighing.
void Bridge::runEffect(Tilt tilt) {
    std::vector<float> turns;
    const float now = getAngleCurrent();
    if (tilt == Tilt::LeftDown) turns = {-kTilt, kTilt, -kTilt};
    else if (tilt == Tilt::RightDown) turns = {kTilt, -kTilt, kTilt};
    else if (now < 0) turns = {kTilt, 0};
    else if (now > 0) turns = {-kTilt, 0};
    else turns = {-kTilt, kTilt, 0};
    std::vector<ferry::Action*> steps;
    for (float angle : turns) steps.push_back(ferry::RotateTo::create(kTurnSeconds, angle));
    // Once the flag is off, update() no longer moves the riders, so they are placed one last time
    // at the final angle.
    steps.push_back(ferry::CallFunc::create([this] {
        m_animating = false;
        placeRiders();
    }));
    m_animating = true;
    m_beam->stopAllActions();
    m_beam->runAction(ferry::Sequence::create(steps));
}

// Riders are pinned to the beam only while it swings. At rest they are left alone, or a dropped
// sheep would snap to its place instead of walking there.
void Bridge::update(float) {
    if (m_animating) placeRiders();
}

void Bridge::placeRiders() {
    for (auto& [sheep, distance] : m_riders) {
        sheep->setPosition(panPoint(distance));
        sheep->setRotation(getAngleCurrent());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

ferry::Scene* Game13::createScene() { return createScene(kFirstStagePerSide); }

// Returns null if the stage cannot be built; runEffectWin() checks for that before it changes
// scenes.
ferry::Scene* Game13::createScene(int perSide) {
    Game13* layer = create(perSide);
    if (!layer) {
        ferry::log("Game13: the stage of %d sheep a side failed to build", perSide);
        return nullptr;
    }
    ferry::Scene* scene = ferry::Scene::create();
    scene->addChild(layer);
    return scene;
}

Game13* Game13::create(int perSide) {
    auto* layer = new (std::nothrow) Game13();
    // Set before initPlay(), which reads it. A size other than 6 falls back to the first stage's
    // 4.
    if (layer) layer->m_perSide = perSide == kSecondStagePerSide ? kSecondStagePerSide : kFirstStagePerSide;
    if (layer && layer->initPlay()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Game13::initPlay() {
    if (!GameScr::initPlay()) return false;
    // The second stage goes on with the first stage's clock; with nothing left, it shows none.
    if (m_perSide == kSecondStagePerSide) {
        // Done after the base call, so the carried-over seconds replace the time it set up.
        m_timeRanks = std::max(0, m_Time_13_1);
        if (m_timeRanksLabel) m_timeRanksLabel->setString(ferry::format("%d", m_timeRanks));
        if (m_timeRanks <= 0) {
            unschedule("updateTimeRanks");
            if (m_bgTimeRanks) m_bgTimeRanks->setVisible(false);
        }
    }
    return true;
}

bool Game13::init() {
    if (!GameScr::init()) return false;

    Common* common = Common::getInstance();
    // The draws come from the game's random source, so their number and order decide which level a
    // seed gives. The second draw below is made only in the second stage.
    const int odd = common->ZOrandom(0, 2 * m_perSide - 1);
    int weight = SheepScale::kLighter;
    if (m_perSide == kSecondStagePerSide && common->ZOrandom(0, 100) >= 61) weight = SheepScale::kHeavier;
    // Must come before the plaque and the sheep are built, since both take their values from it.
    m_scale = SheepScale(m_perSide, odd, weight);
    m_choosing = false;
    m_held = nullptr;
    m_chosen = nullptr;

    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout))
        addChild(background, kBackgroundZ);
    ferry::Sprite* ledgeRight = ferry::Sprite::create(kLedgePicture);
    ledgeRight->setAnchorPoint(ferry::Vec2(0.5f, 0));
    ledgeRight->setPosition(kLedgeRightAt);
    addChild(ledgeRight, kLedgeZ);
    ferry::Sprite* ledgeLeft = ferry::Sprite::create(kLedgePicture);
    ledgeLeft->setAnchorPoint(ferry::Vec2(0.5f, 0));
    ledgeLeft->setFlippedX(true);
    ledgeLeft->setPosition(kLedgeLeftAt);
    addChild(ledgeLeft, kLedgeZ);

    m_bridge = Bridge::create();
    m_bridge->setPosition(kBridgeAt);
    addChild(m_bridge, kBridgeZ);

    m_btGo->setPosition(m_btGo->getPosition() + ferry::Vec2(kGoShift, 0));
    m_weighingsPlaque = CounterPlaque::create(m_scale.weighingsLeft(), "WeighingsLeft");
    m_weighingsPlaque->setPosition(kCounterAt);
    addChild(m_weighingsPlaque, kCounterZ);

    // Homes: each side in two rows of half its sheep, the front row on the grass, the back one on the ledge.
    const int half = m_perSide / 2;
    const float inset = m_perSide == kFirstStagePerSide ? 100 : 45;
    m_sheep.clear();
    for (int index = 0; index < 2 * m_perSide; ++index) {
        Item13* sheep = Item13::create(index);
        sheep->setTag(kSheepTag + index);
        // The sheep's copy of the weight serves only to pick its picture at the reveal; weighing
        // reads m_scale.
        sheep->setWeight(m_scale.weightOf(index));
        if (m_perSide == kSecondStagePerSide) sheep->setScale(kSecondStageScale);
        const bool left = index < m_perSide;
        const int m = left ? index : index - m_perSide;
        // The column within the row. With 4 a side, half is 2, so indices 0 and 1 stand in front
        // and 2 and 3 behind them in the same columns.
        const int j = m < half ? m : m - half;
        const float y = m < half ? kFrontRowY : kBackRowY;
        // Columns run outward from the middle. In the first stage the left ones are at 180 and
        // about 94, the right ones at 1100 and about 1186; in the second the left side has 235,
        // about 149 and about 64.
        const float x = left ? 280 - float(j) * kHomeStep - inset : 1000 + float(j) * kHomeStep + inset;
        sheep->setPointRoot(ferry::Vec2(x, y));
        sheep->setPosition(sheep->getPointRoot());
        addChild(sheep, kSheepZ);
        m_sheep.push_back(sheep);
    }

    ferry::Sprite* panel = ferry::Sprite::create(kChoosePicture);
    // Built hidden; updateTimeCount() shows it when the choice opens.
    panel->setPosition(kChooseAt);
    panel->setVisible(false);
    ferry::Label* find = ferry::Label::createWithTTF(common->getStringforKey(kChooseKey), kFont, 32,
                                                     ferry::Size(std::max(0.0f, panel->getContentSize().width - 60), 0),
                                                     ferry::TextHAlignment::CENTER);
    find->setTextColor(ferry::Color4B(66, 66, 66, 255));
    find->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2 - 5);
    find->setRotation(-1);
    panel->addChild(find);
    addChild(panel, kPanelZ);
    m_choosePanel = panel;

    const int stage = m_perSide == kFirstStagePerSide ? 0 : 1;
    if (ferry::Sprite* card = HelpCard::create(kHelpPicture[stage], kHelpKey[stage])) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
        m_helpTextKey = kHelpKey[stage];
    }
    initAutoDisPlayhelp();

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ferry::Touch* touch, ferry::Event*) {
        // One sheep at a time: a second finger while one is held starts nothing and takes nothing from it.
        if (m_held) return false;
        onTouchBegan(touch->getLocation());
        // True claims the touch for a drag. The tap that names a sheep returns false, because it
        // leaves nothing held.
        return m_held != nullptr;
    };
    listener->onTouchMoved = [this](ferry::Touch* touch, ferry::Event*) { onTouchMoved(touch->getDelta()); };
    listener->onTouchEnded = [this](ferry::Touch* touch, ferry::Event*) { onTouchEnded(touch->getLocation()); };
    // The home points lie outside both drop areas, so this drop ends in putOnPan() with Pan::Home.
    listener->onTouchCancelled = [this](ferry::Touch*, ferry::Event*) {
        // A drag cut short puts the sheep back where it came from.
        if (m_held) onTouchEnded(m_held->getPointRoot());
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

Item13* Game13::sheepAt(const ferry::Vec2& p) const {
    // Searched from the last index back, so where two sheep overlap the higher number gets the
    // touch.
    for (auto it = m_sheep.rbegin(); it != m_sheep.rend(); ++it)
        if ((*it)->isVisible() && (*it)->getBoundingBox().containsPoint(p)) return *it;
    return nullptr;
}

// More than a test. When it returns true it has also locked out further drags, and the caller must
// end with processWhenMoveFinish() to unlock them.
bool Game13::checkFocusForItem(Item13* sheep) {
    if (!sheep || m_finished || !m_canGo || !m_readyToTouch) return false;
    if (m_choosing) {
        // The tap that names the odd sheep; it starts no drag.
        m_choosing = false;
        // Sets m_finished, so later taps are turned away by the first test.
        checkWin(sheep);
        return false;
    }
    m_readyToTouch = false;
    return true;
}

// Picking up changes only the picture: in m_scale the sheep keeps its pan and place until it is
// dropped.
void Game13::onTouchBegan(const ferry::Vec2& p) {
    m_held = nullptr;
    Item13* sheep = sheepAt(p);
    if (!checkFocusForItem(sheep)) return;
    m_held = sheep;
    sheep->setIsHolding(true);
    sheep->stopAllActions();
    sheep->setRotation(0);
    reorderChild(sheep, kHeldZ);
}

// Moves by the finger's step, so the sheep keeps its offset from the finger and does not jump to
// it.
void Game13::onTouchMoved(const ferry::Vec2& delta) {
    if (m_held) m_held->setPosition(m_held->getPosition() + delta);
}

// The finger's last point, not the sheep's feet, decides which pan gets it.
void Game13::onTouchEnded(const ferry::Vec2& p) {
    Item13* sheep = m_held;
    m_held = nullptr;
    if (!sheep) return;
    sheep->setIsHolding(false);
    reorderChild(sheep, kSheepZ);
    processWhenMoveFinish(sheep, p);
}

void Game13::processWhenMoveFinish(Item13* sheep, const ferry::Vec2& dropAt) {
    m_readyToTouch = true;
    if (m_bridge->inLeftPan(dropAt)) addItemLeft(sheep);
    else if (m_bridge->inRightPan(dropAt)) addItemRight(sheep);
    else putOnPan(sheep, Pan::Home);
}

// The rules go first and the picture follows their answer: a fifth sheep on a pan of four is
// refused, so it walks home and the log says home.
void Game13::putOnPan(Item13* sheep, Pan pan) {
    const int index = sheep->getIndex();
    const bool placed = m_scale.put(index, pan);
    ferry::EventLog::emit("move", {{"sheep", std::to_string(index + 1)}, {"to", panName(placed ? pan : Pan::Home)}});
    Sound::getInstance()->startSound(Sound::kJump);
    // Aims at the beam as it now stands, so a sheep dropped after a tilted weighing lands on the
    // slope and leans with it.
    if (placed && pan != Pan::Home) sheep->moveToPoint(m_bridge->panPoint(m_scale.distanceOf(index)), m_bridge->getAngleCurrent());
    else sheep->moveToPointRoot();
    updateRiders();
}

// Rebuilds the whole list from m_scale, so a sheep that went home drops out without being looked
// for.
void Game13::updateRiders() {
    std::vector<std::pair<Item13*, float>> riders;
    for (Pan pan : {Pan::Left, Pan::Right})
        for (int index : m_scale.sheepOn(pan)) riders.emplace_back(m_sheep[size_t(index)], m_scale.distanceOf(index));
    m_bridge->setRiders(std::move(riders));
}

bool Game13::processBTGo() {
    // The stage's own conditions come first, so the base class is not asked once the stage is over
    // or the choice is open.
    if (m_finished || m_choosing || !GameScr::processBTGo()) return false;
    // The pan sheep stop walking and ride the beam from their places.
    for (Pan pan : {Pan::Left, Pan::Right})
        for (int index : m_scale.sheepOn(pan)) m_sheep[size_t(index)]->stopAllActions();
    int left = 0, right = 0;
    for (int index : m_scale.sheepOn(Pan::Left)) left += m_scale.weightOf(index);
    for (int index : m_scale.sheepOn(Pan::Right)) right += m_scale.weightOf(index);
    // Worked out before weigh(), which returns only the tilt, by the same test that weigh() uses.
    // Empty pans still swing the beam and take the two seconds, but leave the plaque alone.
    const bool counted = left + right > 0;
    const Tilt tilt = m_scale.weigh();
    ferry::EventLog::emit("weigh", {{"left", std::to_string(m_scale.sheepOn(Pan::Left).size())},
                                    {"right", std::to_string(m_scale.sheepOn(Pan::Right).size())},
                                    {"down", tiltName(tilt)}});
    m_bridge->runEffect(tilt);
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kWeighSeconds),
                                      ferry::CallFunc::create([this, counted] {
                                          // The plaque and the choice wait until here, although
                                          // weigh() has already lowered the count and changed the
                                          // status.
                                          if (counted) updateTimeCount();
                                          processWhenBridgeGoFinish();
                                      })));
    return true;
}

void Game13::processWhenBridgeGoFinish() { m_canGo = true; }

void Game13::updateTimeCount() {
    m_weighingsPlaque->setValue(m_scale.weighingsLeft());
    // If the stage ended while the beam was swinging, the choice does not open.
    if (m_scale.status() == SheepScale::Status::Choosing && !m_finished) {
        m_choosing = true;
        m_choosePanel->setVisible(true);
        if (m_helpPicture) {
            // The card sits almost where the choice panel appears and on the same layer, so it is
            // hidden to keep the question readable.
            m_helpPicture->stopAllActions();
            m_helpPicture->setVisible(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Rules: the choice

Item13* Game13::findItemDiff() const {
    const int odd = m_scale.oddSheep();
    return odd >= 0 && odd < int(m_sheep.size()) ? m_sheep[size_t(odd)] : nullptr;
}

void Game13::checkWin(Item13* sheep) {
    m_choosePanel->setVisible(false);
    const bool right = m_scale.choose(sheep->getIndex());
    ferry::EventLog::emit("choose", {{"sheep", std::to_string(sheep->getIndex() + 1)}});
    ferry::EventLog::emit("odd", {{"sheep", std::to_string(m_scale.oddSheep() + 1)},
                                  {"weight", m_scale.weightOf(m_scale.oddSheep()) < SheepScale::kOrdinary ? "lighter" : "heavier"}});
    // Three hops on the spot, so it lands where it stood (on its pan, or at home).
    auto hops = [] { return ferry::JumpBy::create(kJumpSeconds, ferry::Vec2(0, 0), kJumpHeight, 3); };
    m_chosen = sheep;
    // Nothing else moves from here on.
    m_finished = true;
    // Must precede both the hops and attack(): it ends a walk still under way, and placed later it
    // would cancel them.
    sheep->stopAllActions();
    sheep->runAction(hops());
    if (right) {
        sheep->attack();
        // From the tap, the true form shows at 0.5 s, the win effect starts at 0.75 s and the hops
        // end at 1 s. The delay runs on the layer, so stopping the sheep's actions does not affect
        // it.
        runAction(ferry::Sequence::create(ferry::DelayTime::create(kRevealSeconds),
                                          ferry::CallFunc::create([this] { runEffectWin(); })));
    } else {
        disPlayGameOver();
        // A wrong choice also reveals the real odd sheep, while the named one just finishes its
        // hops.
        if (Item13* odd = findItemDiff()) odd->attack();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of a stage

void Game13::disPlayGameOver() {
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kRevealSeconds),
                                      ferry::CallFunc::create([this] { runEffectLoss(); })));
}

// The odd sheep is skipped entirely and keeps its full brightness. A wrongly named sheep is dimmed
// like the rest.
void Game13::dimAllButTheOdd() {
    Item13* odd = findItemDiff();
    for (Item13* sheep : m_sheep) {
        if (sheep == odd) continue;
        // The named sheep finishes its hops rather than hang in the air.
        if (sheep != m_chosen) sheep->stopAllActions();
        // Lets the number, a child of the sheep, fade along with the picture.
        sheep->setCascadeOpacityEnabled(true);
        sheep->setOpacity(kDimmed);
    }
}

void Game13::runEffectWin() {
    m_finished = true;
    if (m_perSide == kFirstStagePerSide) {
        // The first stage is only the way in: the second starts with the seconds it left.
        m_Time_13_1 = m_timeRanks;
        // Stops this layer's countdown once its seconds are saved, so it does not run on during
        // the fade to the next scene.
        unschedule("updateTimeRanks");
        ferry::EventLog::emit("stage", {{"number", "2"}});
        Sound::getInstance()->startSound(Sound::kWin);
        // A new stage brings new rules: its card shows even after a restart.
        m_hiddenHelpWhenStart = false;
        if (ferry::Scene* next = createScene(kSecondStagePerSide))
            ferry::Director::getInstance()->replaceScene(
                ferry::TransitionFade::create(0.75f, next, ferry::Color3B(0, 255, 255)));
        // Returns before GameScr::runEffectWin(), so the first stage never triggers the level's
        // own win.
        return;
    }
    dimAllButTheOdd();
    GameScr::runEffectWin();
}

// Has no case for the stage: a wrong choice in the first one loses the level too.
void Game13::runEffectLoss() {
    m_finished = true;
    dimAllButTheOdd();
    GameScr::runEffectLoss();
}
