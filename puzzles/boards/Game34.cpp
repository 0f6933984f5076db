#include "puzzles/boards/Game34.h"

#include <bit>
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
constexpr const char* kFramePicture = "gameLayer/g34_bgbox.png";
constexpr const char* kOffPicture = "gameLayer/g34_box_off.png";
constexpr const char* kOnPicture = "gameLayer/g34_box_on.png";
constexpr const char* kHelpPicture = "gameLayer/help_34.png";
constexpr float kHelpFontSize = 38;
// Low on the left, clear of the board frame (from x 500) and of the answer hint, which a new player sees over the
// same first seconds under the answer button (down to y 370).
constexpr ferry::Vec2 kHelpAt{250, 185};
constexpr ferry::Vec2 kTimePanelAt = GameScr::kLevelCounterAt;
constexpr const char* kCountdownKey = "lights-countdown";

constexpr int kBackgroundZ = 0;
constexpr int kFrameZ = 0;
constexpr int kTimePanelZ = 3;
constexpr int kHelpZ = 6;

void jumpSound() { Sound::getInstance()->startSound(Sound::kJump); }

std::string joined(const std::vector<int>& values) {
    std::string out;
    for (int value : values) out += (out.empty() ? "" : ",") + std::to_string(value);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state

std::vector<int> LightsBoard::neighbours(int index) {
    std::vector<int> out;
    if (!onBoard(index)) return out;
    const int col = colOf(index), row = rowOf(index);
    if (row + 1 < kSide) out.push_back(indexOf(col, row + 1));
    if (row > 0) out.push_back(indexOf(col, row - 1));
    if (col + 1 < kSide) out.push_back(indexOf(col + 1, row));
    if (col > 0) out.push_back(indexOf(col - 1, row));
    return out;
}

LightsBoard LightsBoard::scrambled(const std::vector<int>& presses) {
    LightsBoard board;
    for (int index : presses)
        if (onBoard(index)) board.toggle(index);
    return board;
}

int LightsBoard::litCount() const { return std::popcount(m_lit); }

LightsBoard::Status LightsBoard::status() const {
    if (m_lit == kAllOn) return Status::Won;
    return m_secondsLeft <= 0 ? Status::Lost : Status::Playing;
}

// ---------------------------------------------------------------------------------------------------------------
// Rules

void LightsBoard::toggle(int index) {
    m_lit ^= 1u << index;
    for (int beside : neighbours(index)) m_lit ^= 1u << beside;
}

bool LightsBoard::apply(int index) {
    if (!onBoard(index) || status() != Status::Playing) return false;
    toggle(index);
    return true;
}

bool LightsBoard::tick() {
    if (status() != Status::Playing) return false;
    --m_secondsLeft;
    return true;
}

void Game34::checkWin() {
    if (m_finished) return;
    if (m_board.status() == LightsBoard::Status::Won) runEffectWin();
}

void Game34::updateTimeCount(float) {
    if (m_finished || !m_board.tick()) return;
    if (m_timeLabel) m_timeLabel->setString(ferry::format("%d", m_board.secondsLeft()));
    if (m_board.status() == LightsBoard::Status::Lost) {
        unschedule(kCountdownKey);
        runEffectLoss();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The lights

G34_BOX* G34_BOX::create() {
    G34_BOX* light = new (std::nothrow) G34_BOX();
    if (light && light->initLight()) {
        light->autorelease();
        return light;
    }
    delete light;
    return nullptr;
}

bool G34_BOX::initLight() {
    // A missing picture gives an empty box (logged by the sprite); the level still opens.
    if (!initWithFile(kOffPicture)) return false;
    m_litSprite = ferry::Sprite::create(kOnPicture);
    const ferry::Size& size = getContentSize();
    m_litSprite->setPosition(size.width / 2, size.height / 2);
    addChild(m_litSprite);
    setIsON(false);
    return true;
}

ferry::Rect G34_BOX::boundingBox() const {
    return getParent() ? getParent()->getNodeToWorldTransform().applyToRect(getBoundingBox()) : getBoundingBox();
}

void G34_BOX::setIsON(bool on) {
    m_isOn = on;
    m_litSprite->setVisible(on);
}

G34_BOX* Game34::light(int index) const {
    return LightsBoard::onBoard(index) && size_t(index) < m_lights.size() ? m_lights[size_t(index)].get() : nullptr;
}

G34_BOX* Game34::findBox(int row, int col) const {
    for (const auto& light : m_lights)
        if (light->getROW() == row && light->getCOL() == col) return light.get();
    return nullptr;
}

std::vector<G34_BOX*> Game34::findBoxAroundBox(const G34_BOX* light) const {
    std::vector<G34_BOX*> out;
    if (!light) return out;
    const int row = light->getROW(), col = light->getCOL();
    for (G34_BOX* beside : {findBox(row + 1, col), findBox(row - 1, col), findBox(row, col + 1), findBox(row, col - 1)})
        if (beside) out.push_back(beside);
    return out;
}

void Game34::showBoard() {
    for (size_t index = 0; index < m_lights.size(); ++index) m_lights[index]->setIsON(m_board.isOn(int(index)));
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool Game34::init() {
    if (!GameScr::init()) return false;
    m_board = LightsBoard();
    m_lights.clear();
    m_scramble.clear();

    // The reader logs a missing or malformed layout; the scene is then plain, and the level still plays.
    if (ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        addChild(background, kBackgroundZ);
        // Open water: no piece stands on a bank here.
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, bank)) w->setVisible(false);
    }

    // The text is centred on the card, 40 inside each side edge (the card is 460 wide, so 380 of text).
    if (ferry::Sprite* card = HelpCard::create(kHelpPicture, getIDAnswer(), kHelpFontSize)) {
        card->setPosition(kHelpAt);
        addChild(card, kHelpZ);
        m_helpPicture = card;
    }

    CounterPlaque* panel = CounterPlaque::create(m_board.secondsLeft(), "SecondsLeft");
    panel->setPosition(kTimePanelAt);
    addChild(panel, kTimePanelZ);
    m_timeLabel = panel->getLabel();
    schedule([this](float dt) { updateTimeCount(dt); }, 1.0f, kCountdownKey);

    initBGBox();
    initBox();

    initAutoDisPlayhelp();
    m_btGo->setVisible(false);

    auto* listener = ferry::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<ferry::Touch*>& touches, ferry::Event*) {
        if (!touches.empty()) onTouchesBegan(touches.front()->getLocation());
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Game34::initBGBox() {
    m_boxFrame = ferry::Sprite::create(kFramePicture);
    m_boxFrame->setPosition(kFrameX, kFrameY);
    addChild(m_boxFrame, kFrameZ);
}

void Game34::initBox() {
    // Column by column, so a light's place in the list is its index.
    for (int col = 0; col < LightsBoard::kSide; ++col) {
        for (int row = 0; row < LightsBoard::kSide; ++row) {
            G34_BOX* light = G34_BOX::create();
            if (!light) return;
            light->setCOL(col);
            light->setROW(row);
            light->setPosition(kFirstLight + kLightStep * float(col), kFirstLight + kLightStep * float(row));
            light->setTag(kLightTag + LightsBoard::indexOf(col, row));   // scripts press it with `tap-tag`
            m_boxFrame->addChild(light);
            m_lights.emplace_back(light);
        }
    }
    createMapValue();
}

void Game34::createMapValue() {
    // Never the same light twice in a row. An odd count of presses never cancels out on this board, so the
    // level always starts unsolved.
    Common* common = Common::getInstance();
    int previous = -1;
    for (int press = 0; press < kScramblePresses; ++press) {
        previous = common->ZOrandom(0, LightsBoard::kCount - 1, previous, -1, 0);
        m_scramble.push_back(previous);
        jumpSound();
    }
    m_board = LightsBoard::scrambled(m_scramble);
    showBoard();
    // The draw, so a script can be written against a seed.
    std::vector<std::pair<std::string, std::string>> fields{{"cells", joined(m_scramble)}};
    if (m_isGuide) fields.emplace_back("replay", "1");
    ferry::EventLog::emit("scramble", fields);
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

bool Game34::processBTGo() {
    if (GameScr::processBTGo()) checkWin();
    return true;
}

void Game34::onTouchesBegan(const ferry::Vec2& p) {
    if (m_finished) return;
    for (const auto& light : m_lights) {
        if (light->boundingBox().containsPoint(p)) {
            changeIsON(light.get());
            return;   // the lights do not overlap
        }
    }
}

void Game34::changeIsON(G34_BOX* light) {
    // A won or lost level takes no more presses, the replay's included.
    if (!light || m_finished) return;
    const int index = LightsBoard::indexOf(light->getCOL(), light->getROW());
    if (!m_board.apply(index)) return;
    ferry::EventLog::emit("move", {{"cell", std::to_string(index)}});
    light->setIsON(m_board.isOn(index));
    for (G34_BOX* beside : findBoxAroundBox(light))
        beside->setIsON(m_board.isOn(LightsBoard::indexOf(beside->getCOL(), beside->getROW())));
    jumpSound();
    checkWin();
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void Game34::runEffectWin() {
    m_finished = true;
    unschedule(kCountdownKey);
    GameScr::runEffectWin();
}

void Game34::runEffectLoss() {
    m_finished = true;
    unschedule(kCountdownKey);
    GameScr::runEffectLoss();
}

void Game34::disPlayGameOver() {
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f),
                                      ferry::CallFunc::create([this] { runEffectLoss(); })));
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: the scramble pressed again, last press first. Each press undoes its own toggles, so the board is
// all on at the latest after the seventh; a step that comes after the win is refused like a player's press.

void Game34::createFuncClick(int row, int col) {
    m_guideSteps.emplace_back(
        [this, row, col] {
            G34_BOX* light = findBoxByRowCol(row, col);
            if (!light || m_finished) return;
            changeIsON(light);
            onEffectGuideTouch(light);
        },
        kGuidePressDelay);
}

void Game34::initActionGuideGame() {
    for (auto press = m_scramble.rbegin(); press != m_scramble.rend(); ++press)
        createFuncClick(LightsBoard::rowOf(*press), LightsBoard::colOf(*press));
}
