/*
 * Opens a level and presses its answer box from code, stepping the director by hand until the
 * scene change is over. The order in start matters: the level must be on stage before its box is
 * looked up, and the coins must be there before the press. Once it returns true the caller has to
 * keep frames running, since replayWon only looks at the state and advances nothing.
 */
#include "framework/AnswerAutoplay.h"

#include <cmath>

#include "services/ScreenManager.h"
#include "coins/BuyGCoins.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "framework/GameScr.h"

namespace {
void stepFrame() {
    ferry::Director* d = ferry::Director::getInstance();
    d->stepFrame();
    d->drawFrame();
}
}  // namespace

GameScr* AnswerAutoplay::playedLevel() {
    ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Guide levels are skipped, so a replay is never mistaken for the level being played.
    for (ferry::Node* child : scene->getChildren())
        if (auto* level = dynamic_cast<GameScr*>(child); level && !level->isGuide()) return level;
    return nullptr;
}

bool AnswerAutoplay::start(int level) {
    ferry::Director* d = ferry::Director::getInstance();
    ScreenManager::getInstance()->switchScreen(level, false);
    // The change starts at the next frame; from then on the incoming scene is the running one.
    stepFrame();
    GameScr* played = playedLevel();
    if (!played || played->getLevel() != level) {
        ferry::log("play-answer: level %d opens no puzzle", level);
        return false;
    }
    // A budget of 3.0 * 60 = 180 frames. Running out is not a failure: the loop ends and the
    // checks below decide.
    int frames = int(std::lround(kMaxOpenSeconds * 60));
    while (d->isInTransition() && frames-- > 0) stepFrame();

    auto* answerBox = dynamic_cast<ferry::ui::CheckBox*>(ferry::ui::Helper::seekWidgetByName(played, "BT_DapAn"));
    if (!answerBox || !answerBox->isVisible() || played->getGuideSteps().empty()) {
        ferry::log("play-answer: level %d (%s) offers no worked answer", level, played->className());
        return false;
    }
    // An answer already bought needs no coins. Otherwise only the shortfall is added: were the
    // price 5 and the balance 3, the wallet would gain 2.
    bool bought = ferry::UserDefault::getInstance()->getBoolForKey(played->getIDAnswer(), false);
    BuyGCoins* wallet = BuyGCoins::getInstance();
    if (!bought && wallet->getAllGCoins() < GameScr::kAnswerPrice)
        wallet->addGcoinsInvite(GameScr::kAnswerPrice - wallet->getAllGCoins(), false);
    // As a tap does it: the box turns selected, then its handler hears the selection.
    answerBox->setSelected(true);
    played->touchEventBT_DapAn(answerBox, ferry::ui::CheckBox::EventType::SELECTED);
    // The replay partner is the proof that the press worked; without one, start reports failure.
    if (!played->getGuidePartner()) {
        ferry::log("play-answer: level %d did not open its replay", level);
        return false;
    }
    return true;
}

bool AnswerAutoplay::replayWon() {
    // No level, no replay and a replay still under way all give false.
    GameScr* played = playedLevel();
    GameScr* replay = played ? played->getGuidePartner() : nullptr;
    return replay && replay->hasWon();
}
