#include "puzzles/walks/WalkScr.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "puzzles/walks/Bridges_nor.h"
#include "services/Sound.h"

// ---------------------------------------------------------------------------------------------------------------
// Constants

namespace {

constexpr const char* kBackgroundLayout = "gameBG1/gameBG1.ExportJson";
constexpr int kBackgroundZ = 0;
constexpr int kHelpZ = 10;

void jumpSound() { Sound::getInstance()->startSound(Sound::kJump); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Building the scene

bool WalkScr::init() {
    if (!GameScr::init()) return false;
    m_current = -1;
    m_moving = false;
    // Before any tile: every picture of the walks is a frame of this sheet. A missing sheet is logged by the
    // cache, and the tiles are then empty, but the level opens.
    ferry::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);

    // The reader logs a missing or malformed layout; the scene is then plain, and the level still plays.
    if (ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundLayout)) {
        addChild(background, kBackgroundZ);
        // Open water: the walks use no bank.
        for (const char* bank : {"bosong_trai", "bosong_phai"})
            if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, bank)) w->setVisible(false);
    }
    m_btGo->setVisible(false);

    // On the layer itself, so it ranks below the layer's children: the controls hear their taps first.
    auto* listener = ferry::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ferry::Touch* touch, ferry::Event*) {
        if (Bridges_norTile* tile = tileOf(tileUnder(touch->getLocation()))) onTouchSquare(tile);
        return true;
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void WalkScr::finishScene(ferry::Node* parent, const ferry::Vec2& walkerAnchor, int walkerZ) {
    m_walker = ferry::Sprite::createWithSpriteFrameName(kWalkerFrame);
    if (!m_walker) m_walker = ferry::Sprite::create();   // no sheet: an empty walker, so the walks still play
    m_walker->setAnchorPoint(walkerAnchor);
    m_walker->setScale(kWalkerScale);
    m_walker->setVisible(false);
    parent->addChild(m_walker, walkerZ);

    addHelpCard(kHelpPicture, kHelpAt, kHelpZ);
    initAutoDisPlayhelp();
}

// ---------------------------------------------------------------------------------------------------------------
// Touch to move

void WalkScr::onTouchSquare(Bridges_norTile* tile) {
    if (!tile || m_finished) return;
    const int index = tile->getIndex();
    if (!m_walker->isVisible()) {
        if (!placeOnBoard(index)) return;
        m_current = index;
        m_walker->setPosition(tile->getPosition());
        m_walker->setVisible(true);
        onPlaced(index);
        jumpSound();
        return;
    }
    if (m_moving || index == m_current) return;
    std::vector<int> path = walkOnBoard(index);
    if (path.empty()) return;
    const int from = m_current;
    m_current = path.back();
    m_moving = true;
    m_readyToTouch = false;
    jumpSound();
    stepAlong(std::move(path), 0, from);
}

void WalkScr::stepAlong(std::vector<int> path, size_t next, int from) {
    const int to = path[next];
    Bridges_norTile* target = tileOf(to);
    ferry::EventLog::emit("move", {{"from", std::to_string(from)}, {"to", std::to_string(to)}});
    const ferry::Vec2 place = target ? target->getPosition() : m_walker->getPosition();
    auto arrived = [this, path = std::move(path), next, from, to]() mutable {
        onStepDone(from, to);
        if (next + 1 < path.size()) {
            stepAlong(std::move(path), next + 1, to);
            return;
        }
        m_moving = false;
        m_readyToTouch = true;
        judge();
    };
    m_walker->runAction(ferry::Sequence::create(ferry::MoveTo::create(stepSeconds(), place),
                                                ferry::CallFunc::create(std::move(arrived))));
}

void WalkScr::judge() {
    if (m_finished) return;
    switch (walkStatus()) {
        case WalkStatus::Won: runEffectWin(); break;
        case WalkStatus::Lost: runEffectLoss(); break;
        case WalkStatus::Playing: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Animation: the end of the level

void WalkScr::runEffectWin() {
    m_finished = true;
    GameScr::runEffectWin();
}

void WalkScr::runEffectLoss() {
    m_finished = true;
    GameScr::runEffectLoss();
}

// ---------------------------------------------------------------------------------------------------------------
// Worked answer

void WalkScr::createFuncTouch(int index, float delay) {
    m_guideSteps.emplace_back(
        [this, index] {
            Bridges_norTile* tile = tileOf(index);
            if (!tile || m_finished) return;
            onTouchSquare(tile);
            onEffectGuideTouch(tile);
        },
        delay);
}
