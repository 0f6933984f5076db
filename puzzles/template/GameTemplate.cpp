#include "puzzles/template/GameTemplate.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr const char* kSheepPicture = "gameLayer/cuu0.png";
constexpr const char* kHelpPicture = "gameLayer/help_1.png";
constexpr ferry::Vec2 kHelpAt{640, 500};
constexpr ferry::Vec2 kPlaces[] = {{1100, 270}, {1000, 270}};   // the start, then the pen

constexpr int kBackgroundZ = 0;
constexpr int kPieceZ = 4;
constexpr int kHelpZ = 10;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The puzzle's state and its rules

bool TemplateBoard::apply(int toPlace) {
    if (status() != Status::Playing || toPlace != m_at + 1) return false;
    m_at = toPlace;
    return true;
}

void GameTemplate::checkWin() {
    if (m_finished || m_board.status() != TemplateBoard::Status::Won) return;
    m_finished = true;
    runEffectWin();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool GameTemplate::init() {
    if (!GameScr::init()) return false;

    // The reader logs a missing or malformed layout; the field is then plain, and the level still plays.
    if (ferry::Node* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout))
        addChild(background, kBackgroundZ);

    m_sheep = ferry::Sprite::create(kSheepPicture);
    m_sheep->setTag(kSheepTag);   // scripts tap it with `tap-tag 1`
    m_sheep->setPosition(kPlaces[0]);
    addChild(m_sheep, kPieceZ);

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
    m_btGo->setVisible(false);   // a tap is the whole move

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](ferry::Touch*, ferry::Event*) { return true; };
    listener->onTouchEnded = [this](ferry::Touch* touch, ferry::Event*) { onTouchEnded(touch->getLocation()); };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

void GameTemplate::onTouchEnded(const ferry::Vec2& p) {
    // A finished level takes no more moves, and a sheep on its way must arrive before the next tap.
    if (m_finished || !m_readyToTouch) return;
    if (m_sheep->getBoundingBox().containsPoint(p)) moveSheep();
}

void GameTemplate::moveSheep() {
    int from = m_board.sheepAt();
    if (!m_board.apply(from + 1)) return;
    ferry::EventLog::emit("move", {{"from", std::to_string(from)}, {"to", std::to_string(from + 1)}});
    walkTo(kPlaces[m_board.sheepAt()]);
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

void GameTemplate::walkTo(const ferry::Vec2& place) {
    Sound::getInstance()->startSound(Sound::kJump);
    // No tap is taken on the way; the board is judged where the walk ends.
    m_readyToTouch = false;
    m_sheep->runAction(ferry::Sequence::create(ferry::MoveTo::create(kMoveSeconds, place), ferry::CallFunc::create([this] {
                                                   m_readyToTouch = true;
                                                   checkWin();
                                               })));
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer: one tap on the sheep. The step runs the same code as a player's tap.

void GameTemplate::initActionGuideGame() {
    m_guideSteps.emplace_back([this] { onTouchEnded(m_sheep->getPosition()); }, kGuideTapDelay);
}
