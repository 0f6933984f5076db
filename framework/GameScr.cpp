#include "framework/GameScr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "app/Common.h"
#include "app/MainMenu.h"
#include "app/ScreenManager.h"
#include "app/Sound.h"
#include "coins/BuyGCoins.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/backend/Backend.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Dictionary.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "framework/HelpCard.h"
#include "framework/Item.h"
#include "host/ZoEngine.h"

int GameScr::m_stt = 0;
bool GameScr::m_hiddenHelpWhenStart = false;
int GameScr::s_resetCount = 0;

namespace {

constexpr const char* kLayoutFile = "gameLayerUI/gameLayerUI.ExportJson";
constexpr const char* kConfigFile = "configString.xml";
constexpr const char* kFont = "fonts/architep.ttf";
constexpr const char* kCounterFont = "futura-48.fnt";
constexpr const char* kTimeRanksKey = "updateTimeRanks";
constexpr int kLayoutZ = 6;
constexpr float kDesignWidth = 1280, kDesignHeight = 800;

ferry::UserDefault* store() { return ferry::UserDefault::getInstance(); }
ferry::EventDispatcher* dispatcher() { return ferry::Director::getInstance()->getEventDispatcher(); }
void click() { Sound::getInstance()->startSound(Sound::kClick); }

// A control the layout lacks (or gives as another kind of widget) becomes a hidden stand-in, so the level still
// runs and no code path meets a null control.
template <class W>
W* seekControl(ferry::Node* root, const std::string& name) {
    if (W* found = dynamic_cast<W*>(ferry::ui::Helper::seekWidgetByName(root, name))) return found;
    ferry::logOnce("gameLayerUI-missing:" + name, "%s: no usable widget \"%s\"; the level runs without it",
                   kLayoutFile, name.c_str());
    W* standIn = W::create();
    standIn->setName(name);
    standIn->setVisible(false);
    root->addChild(standIn);
    return standIn;
}

// A widget's position in the layer's space (the layout root may be moved or nested by a layout file).
ferry::Vec2 positionIn(const ferry::Node* layer, const ferry::Node* widget) {
    const ferry::Node* parent = widget->getParent();
    if (!parent) return widget->getPosition();
    return layer->convertToNodeSpace(parent->convertToWorldSpace(widget->getPosition()));
}

void setVisibleAll(std::initializer_list<ferry::Node*> nodes, bool visible) {
    for (ferry::Node* node : nodes)
        if (node) node->setVisible(visible);
}

void fadeInFromZero(ferry::Node* node, float seconds) {
    node->setOpacity(0);
    node->runAction(ferry::FadeIn::create(seconds));
}

ferry::Label* counterLabel(const std::string& text) {
    ferry::Label* label = ferry::Label::createWithBMFont(kCounterFont, text);
    label->setAnchorPoint(ferry::Vec2(0.5f, 0.5f));
    return label;
}

std::string bestScoreKey(int level) { return ferry::format("bestscore_%d", level); }

}  // namespace

GameScr::~GameScr() {
    // The notification centre holds plain pointers; a layer that dies without leaving the stage must not stay.
    ferry::NotificationCenter::getInstance()->removeAllObservers(this);
    for (ferry::Node* node : m_videoButtons) node->release();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the level

bool GameScr::init() {
    if (!Layer::init()) return false;
    m_canGo = true;
    m_readyToTouch = true;
    m_finished = false;

    ferry::Node* ui = ferry::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!ui) {
        ferry::logOnce("gameLayerUI-unreadable", "%s: unreadable; the level runs without its controls", kLayoutFile);
        ui = ferry::ui::Layout::create();
    }
    addChild(ui, kLayoutZ);

    using TouchType = ferry::ui::Widget::TouchEventType;
    using BoxEvent = ferry::ui::CheckBox::EventType;
    m_btGo = seekControl<ferry::ui::Button>(ui, "BT_Go");
    // Through the virtual hook, so a puzzle that overrides it is heard.
    m_btGo->addTouchEventListener([this](ferry::Ref* sender, TouchType type) { touchEventBT_Go(sender, type); });
    m_btShare = seekControl<ferry::ui::Button>(ui, "BT_Share");
    m_btShare->addTouchEventListener([this](ferry::Ref* sender, TouchType type) { touchEventBT_Share(sender, type); });
    m_btReset = seekControl<ferry::ui::Button>(ui, "BT_Reset");
    m_btReset->addTouchEventListener([this](ferry::Ref* sender, TouchType type) { touchEventBT_Reset(sender, type); });
    m_btBack = seekControl<ferry::ui::Button>(ui, "BT_Back");
    m_btBack->addTouchEventListener([this](ferry::Ref* sender, TouchType type) { touchEventBT_Back(sender, type); });
    m_btNext = seekControl<ferry::ui::Button>(ui, "BT_Next");
    m_btNext->addTouchEventListener([this](ferry::Ref* sender, TouchType type) { touchEventBT_Next(sender, type); });
    m_btNext->setVisible(false);

    m_btDapAn = seekControl<ferry::ui::CheckBox>(ui, "BT_DapAn");
    m_btDapAn->loadTextureBackGround("DA1e.png");
    m_btDapAn->loadTextureBackGroundSelected("DA1e.png");
    m_btDapAn->loadTextureFrontCross("DA2e.png");
    m_btDapAn->addEventListener([this](ferry::Ref* sender, BoxEvent type) { touchEventBT_DapAn(sender, type); });
    m_btSound = seekControl<ferry::ui::CheckBox>(ui, "BT_Sound");
    m_btSound->addEventListener([this](ferry::Ref* sender, BoxEvent type) { touchEventBT_Sound(sender, type); });
    m_btHelp = seekControl<ferry::ui::CheckBox>(ui, "BT_Help");
    m_btHelp->addEventListener([this](ferry::Ref* sender, BoxEvent type) { touchEventBT_Help(sender, type); });

    bool soundOff = store()->getBoolForKey("SOUND_ON_OFF", false);
    Sound::getInstance()->setSoundOff(soundOff);
    m_btSound->setSelected(soundOff);
    m_btHelp->setSelected(true);

    m_imgEffect = seekControl<ferry::ui::ImageView>(ui, "IMG_Effect");
    m_imgGameOver = seekControl<ferry::ui::ImageView>(ui, "IMG_GameOver");
    m_imgGameWin = seekControl<ferry::ui::ImageView>(ui, "IMG_GameWin");

    m_gcoinsLabel = ferry::Label::createWithTTF("99", kFont, 30);
    m_gcoinsLabel->setPosition(100, 114);
    m_gcoinsLabel->enableOutline(ferry::Color4B(255, 255, 255, 135), 1);
    m_btDapAn->addChild(m_gcoinsLabel);
    m_gcoinsLabel->setString(ferry::format("%d", BuyGCoins::getInstance()->getAllGCoins()));

    // The hand that points at the answer button, with its bubble hanging to the lower right.
    m_tutAnswer = ferry::Sprite::create("tut1.png");
    addChild(m_tutAnswer, 99);
    m_tutAnswer->setAnchorPoint(ferry::Vec2(0.5f, 1));
    ferry::Vec2 answerAt = positionIn(this, m_btDapAn);
    m_tutAnswer->setPosition(answerAt.x, answerAt.y - m_btDapAn->getContentSize().height / 3.5f);
    m_tutAnswer->setVisible(false);
    ferry::ui::Button* bubble = ferry::ui::Button::create("tut2.png", "tut2.png");
    bubble->setAnchorPoint(ferry::Vec2(0, 1));
    bubble->setPosition(-10, 8);
    m_tutAnswer->addChild(bubble, -1);
    bubble->addTouchEventListener([this](ferry::Ref*, TouchType type) {
        if (type == TouchType::ENDED) m_tutAnswer->setVisible(false);
    });
    std::string hint = Common::getInstance()->getStringforKey("usingGcoinsToOpenAnswer");
    ferry::Label* bubbleText =
        ferry::Label::createWithTTF(hint, kFont, 40, ferry::Size(320, 0), ferry::TextHAlignment::CENTER);
    bubbleText->setTextColor(ferry::Color4B(0, 0, 0, 255));
    bubbleText->setPosition(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2);
    bubble->addChild(bubbleText);
    return true;
}

bool GameScr::initPlay() {
    m_isGuide = false;
    m_guidePartner = nullptr;
    // A level whose init failed is destroyed by its factory; there is nothing to add to it.
    if (!init()) return false;
    callRunguideGame();

    m_bgTimeRanks = ferry::Sprite::create("bgtimeRank.png");
    ferry::Vec2 resetAt = positionIn(this, m_btReset);
    m_bgTimeRanks->setPosition(resetAt.x + 0.9f * m_btReset->getBoundingBox().size.width, resetAt.y);
    addChild(m_bgTimeRanks, 20);
    m_timeRanks = kStartSeconds;
    m_timeRanksLabel = counterLabel(ferry::format("%d", m_timeRanks));
    const ferry::Size& plaque = m_bgTimeRanks->getContentSize();
    m_timeRanksLabel->setPosition(plaque.width / 2, plaque.height / 2);
    m_bgTimeRanks->addChild(m_timeRanksLabel);
    m_bgTimeRanks->setOpacity(180);
    m_timeRanksLabel->setOpacity(170);
    schedule([this](float dt) { updateTimeRanks(dt); }, 1.0f, kTimeRanksKey);
    return true;
}

void GameScr::updateTimeRanks(float) {
    // Reaching 0 does not end the level: it can still be won, for a score of 0.
    m_timeRanks = std::max(0, m_timeRanks - 1);
    if (m_timeRanksLabel) m_timeRanksLabel->setString(ferry::format("%d", m_timeRanks));
    if (m_timeRanks <= 0 || m_finished) unschedule(kTimeRanksKey);
}

void GameScr::onEnter() {
    Layer::onEnter();
    m_level = m_stt;
    ferry::NotificationCenter::getInstance()->addObserver(
        this, [this](ferry::Ref* sender) { onEventUpdateGcoins(sender); }, BuyGCoins::kUpdateNotification);
    if (!m_isGuide) ferry::EventLog::emit("scene", {{"name", className()}, {"level", std::to_string(m_level)}});
}

void GameScr::onExit() {
    Layer::onExit();
    ferry::NotificationCenter::getInstance()->removeAllObservers(this);
}

void GameScr::onEventUpdateGcoins(ferry::Ref*) {
    if (m_gcoinsLabel) m_gcoinsLabel->setString(ferry::format("%d", BuyGCoins::getInstance()->getAllGCoins()));
}

// ---------------------------------------------------------------------------------------------------------------
// Controls

bool GameScr::processBTGo() {
    if (!m_canGo || m_finished) return false;
    if (!m_readyToTouch) return false;
    // The puzzle sets it again when the move it starts now has finished.
    m_canGo = false;
    ferry::EventLog::emit("go");
    return true;
}

void GameScr::touchEventBT_Go(ferry::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) click();
    else if (type == TouchEventType::ENDED) processBTGo();
}

void GameScr::touchEventBT_Share(ferry::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) click();
    else if (type == TouchEventType::ENDED) ZoEngine::sdkCaptureAndShare();
}

void GameScr::touchEventBT_Reset(ferry::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) click();
    else if (type == TouchEventType::ENDED) resetGame();
}

void GameScr::touchEventBT_Back(ferry::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        click();
    } else if (type == TouchEventType::ENDED) {
        ferry::Director::getInstance()->replaceScene(
            ferry::TransitionFade::create(0.75f, MainMenu::createScene(), ferry::Color3B(0, 255, 255)));
    }
}

void GameScr::touchEventBT_Next(ferry::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) click();
    else if (type == TouchEventType::ENDED) nextGame();
}

void GameScr::resetGame() {
    ++s_resetCount;
    ScreenManager::getInstance()->switchScreen(m_level, true);
}

void GameScr::nextGame() { ScreenManager::getInstance()->switchScreen(m_level + 1, false); }

void GameScr::touchEventBT_Sound(ferry::Ref*, ferry::ui::CheckBox::EventType type) {
    // Before the switch: turning sound off still clicks, turning it on does not.
    click();
    bool off = type == ferry::ui::CheckBox::EventType::SELECTED;
    if (ferry::Backend* b = ferry::backend()) {
        if (off) b->pauseMusic();
        else b->resumeMusic();
    }
    Sound::getInstance()->setSoundOff(off);
    store()->setBoolForKey("SOUND_ON_OFF", off);
    store()->flush();
}

void GameScr::touchEventBT_Help(ferry::Ref*, ferry::ui::CheckBox::EventType type) {
    if (m_helpPicture) {
        m_helpPicture->stopAllActions();
        m_helpPicture->setOpacity(255);
    }
    click();
    if (m_helpPicture) m_helpPicture->setVisible(type == ferry::ui::CheckBox::EventType::SELECTED);
}

void GameScr::touchEventBT_DapAn(ferry::Ref*, ferry::ui::CheckBox::EventType type) {
    click();
    processWhenClickAnswer(type == ferry::ui::CheckBox::EventType::SELECTED);
}

// ---------------------------------------------------------------------------------------------------------------
// The answer purchase

void GameScr::processWhenClickAnswer(bool selected) {
    bool bought = store()->getBoolForKey(getIDAnswer(), false);
    if (!selected) return;
    if (!bought) {
        doBuyAnswer();
        s_resetCount = 0;
    } else if (!m_guideSteps.empty()) {
        showVideoGuide();
    }
    m_btHelp->setSelected(false);
    if (m_helpPicture) m_helpPicture->setVisible(false);
    m_tutAnswer->setVisible(false);
}

void GameScr::doBuyAnswer() {
    if (BuyGCoins::getInstance()->buyItemWithGcoins(kAnswerPrice)) {
        doBuyAnswerSuccess();
        ZoEngine::displayMessage(Common::getInstance()->getStringforKey("buy_answer_success"));
    } else {
        m_btDapAn->setSelected(false);
        BuyGCoins::getInstance()->showBuyGCoins();
    }
}

void GameScr::doBuyAnswerSuccess() {
    // Bought for good: later presses replay it without charging.
    store()->setBoolForKey(getIDAnswer(), true);
    store()->flush();
    if (!m_guideSteps.empty()) showVideoGuide();
}

// ---------------------------------------------------------------------------------------------------------------
// Help card and answer hint

void GameScr::addHelpCard(const std::string& picture, const ferry::Vec2& at, int z) {
    ferry::Sprite* card = HelpCard::create(picture, getIDAnswer());
    if (!card) return;
    card->setPosition(at);
    addChild(card, z);
    m_helpPicture = card;
}

void GameScr::initAutoDisPlayhelp() {
    if (m_helpPicture) {
        m_helpPicture->setCascadeOpacityEnabled(true);
        m_helpPicture->setOpacity(255);
        m_helpPicture->setVisible(true);
        if (m_hiddenHelpWhenStart) {
            m_helpPicture->setVisible(false);
            processAutoOffDisplayHelp();
        } else {
            m_helpPicture->runAction(
                ferry::Sequence::create(ferry::DelayTime::create(11), ferry::FadeOut::create(0.3f),
                                        ferry::CallFunc::create([this] { processAutoOffDisplayHelp(); })));
        }
    } else {
        processAutoOffDisplayHelp();
    }

    if (ferry::Dictionary::valueForKey(kConfigFile, getIDAnswer()).empty()) m_btDapAn->setVisible(false);

    bool bought = store()->getBoolForKey(getIDAnswer(), false);
    bool newBuyerOrStuck = !BuyGCoins::getInstance()->isNotFirstBuy() || s_resetCount > 2;
    if (!bought && newBuyerOrStuck && m_btDapAn->isVisible() && !m_isGuide) {
        m_tutAnswer->setVisible(true);
        m_tutAnswer->runAction(ferry::RepeatForever::create(ferry::JumpBy::create(0.75f, ferry::Vec2(0, 0), 20, 1)));
        m_tutAnswer->runAction(ferry::Sequence::create(ferry::DelayTime::create(10), ferry::Hide::create()));
        s_resetCount = 0;
    }
}

void GameScr::processAutoOffDisplayHelp() {
    if (!m_finished) m_btHelp->setSelected(false);
}

// ---------------------------------------------------------------------------------------------------------------
// End of the level

void GameScr::runEffectLoss() {
    Sound::getInstance()->startSound(Sound::kGameOver);
    m_imgEffect->runAction(ferry::FadeIn::create(0.5f));
    m_imgGameOver->runAction(ferry::FadeIn::create(0.5f));
    setVisibleAll({m_bgTimeRanks, m_btDapAn, m_btGo, m_btShare, m_btHelp, m_btSound, m_helpPicture}, false);
    // Retry or leave; Next stays hidden.
    fadeInFromZero(m_btReset, 0.5f);
    fadeInFromZero(m_btBack, 0.5f);
    if (!m_isGuide) ferry::EventLog::emit("loss", {{"level", std::to_string(m_level)}});
}

void GameScr::runEffectWin() {
    Sound::getInstance()->startSound(Sound::kWin);
    m_imgEffect->runAction(ferry::FadeIn::create(0.5f));
    m_imgGameWin->runAction(ferry::FadeIn::create(0.5f));
    m_won = true;
    if (m_isGuide) {
        // A replay scores nothing and unlocks nothing.
        if (m_btPauseVideo) m_btPauseVideo->setVisible(false);
        ferry::EventLog::emit("replay-win", {{"level", std::to_string(m_level)}});
        return;
    }

    setVisibleAll({m_bgTimeRanks, m_btDapAn, m_btGo, m_btShare, m_btHelp, m_btSound, m_btBack, m_helpPicture}, false);
    m_btNext->setVisible(true);
    fadeInFromZero(m_btReset, 0.5f);
    fadeInFromZero(m_btNext, 0.5f);

    // Drawn under the overlay (z -1), which fades in with them.
    ferry::Label* score = counterLabel("Score : " + formatScore(m_timeRanks));
    score->setPosition(640, 380);
    m_imgEffect->addChild(score, -1);
    std::string key = bestScoreKey(m_level);
    int best = store()->getIntegerForKey(key, 0);
    if (best < m_timeRanks) {
        store()->setIntegerForKey(key, m_timeRanks);
        store()->flush();
        best = m_timeRanks;
    }
    ferry::Label* bestLabel = counterLabel(ferry::format("Best  : %d", best));
    bestLabel->setPosition(640, 320);
    m_imgEffect->addChild(bestLabel, -1);
    ferry::EventLog::emit("win", {{"level", std::to_string(m_level)}, {"score", std::to_string(m_timeRanks)}});

    int level = m_level;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f), ferry::CallFunc::create([level] {
                                          if (level % 3 == 0) BuyGCoins::getInstance()->showRateMeDiglog();
                                          else if (level % 4 == 0) BuyGCoins::getInstance()->showShareMeDiglog();
                                      })));

    // Only the first win of the highest unlocked level moves progress on, and only from level 3 does it pay.
    if (store()->getIntegerForKey("gamelevel", 1) == m_level) {
        store()->setIntegerForKey("gamelevel", m_level + 1);
        store()->flush();
        if (m_level > 2) BuyGCoins::getInstance()->addGcoinsInvite(1, true);
    }
}

std::string GameScr::formatScore(int score) {
    std::string digits = std::to_string(score < 0 ? -int64_t(score) : int64_t(score));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return score < 0 ? "-" + out : out;
}

// ---------------------------------------------------------------------------------------------------------------
// Progress for the ranking

int GameScr::getStages() {
    int stages = std::max(0, store()->getIntegerForKey("gamelevel", 1) - 1);
    if (stages > kLastLevel) {
        store()->setIntegerForKey("gamelevel", kLastLevel + 1);
        store()->flush();
        return kLastLevel;
    }
    return stages;
}

int GameScr::getRankScores() {
    int stages = getStages();
    // Wide sums: a hand-edited settings file must not overflow the total.
    int64_t total = int64_t(kStartSeconds) * stages;
    for (int level = 0; level <= stages; ++level) total += store()->getIntegerForKey(bestScoreKey(level), 0);
    return int(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

// ---------------------------------------------------------------------------------------------------------------
// The worked answer and its replay

void GameScr::showVideoGuide() {}
void GameScr::initActionGuideGame() {}

void GameScr::createFuncGuideTouchItem(Item* piece) {
    if (!piece) return;
    // Held by the step, so a piece the puzzle removes meanwhile (eaten, vanished) is still safe to address.
    ferry::RefPtr<Item> held(piece);
    m_guideSteps.emplace_back(
        [this, held] {
            held->processJumping();
            onEffectGuideTouch(held.get());
        },
        kGuideTapDelay);
}

void GameScr::createFuncGuideTouchGo(float delay) {
    m_guideSteps.emplace_back(
        [this] {
            click();
            processBTGo();
        },
        delay);
}

void GameScr::callRunguideGame() {
    m_guideSteps.clear();
    initActionGuideGame();
    if (!m_isGuide) return;
    initFuncGuideBegin();
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kGuideCountInSeconds),
                                      ferry::CallFunc::create([this] { runActionGuideGame(); })));
}

bool GameScr::initGuide(GameScr* host) {
    m_isGuide = true;
    m_guidePartner = host;
    if (!init()) return false;
    callRunguideGame();
    if (m_guideSteps.empty()) return false;

    // The puzzle stays visible under a pulsing shade while the answer plays.
    ferry::Sprite* shade = ferry::Sprite::create("shadow.png");
    shade->setPosition(640, 400);
    shade->setOpacity(0);
    addChild(shade, 999);
    shade->runAction(ferry::RepeatForever::create(
        ferry::Sequence::create(ferry::FadeIn::create(1), ferry::FadeOut::create(1))));

    ferry::Label* countIn = ferry::Label::createWithTTF("This is video Guide.", kFont, 70);
    countIn->setPosition(640, 400);
    countIn->setTextColor(ferry::Color4B(235, 235, 235, 255));
    countIn->enableOutline(ferry::Color4B(66, 66, 66, 160), 5);
    addChild(countIn, 9999);
    auto say = [countIn](const char* text) {
        return ferry::CallFunc::create([countIn, text] {
            countIn->setString(text);
            countIn->runAction(
                ferry::Sequence::create(ferry::ScaleTo::create(0.25f, 2.5f), ferry::ScaleTo::create(0.25f, 1)));
        });
    };
    // Ends as the first step of the answer begins.
    auto second = [] { return ferry::DelayTime::create(1); };
    runAction(ferry::Sequence::create({say("3"), second(), say("2"), second(), say("1"), second(), say("Let's Go"),
                                       second(), ferry::CallFunc::create([countIn] { countIn->removeFromParent(); })}));
    return true;
}

void GameScr::initFuncGuideBegin() {
    setVisibleAll({m_btShare, m_btBack, m_btNext, m_btHelp, m_btSound, m_btDapAn, m_btGo, m_btReset, m_helpPicture},
                  false);
    // The replay's pieces and controls never hear the player; only the three replay controls below do.
    dispatcher()->removeEventListenersForTarget(this, true);

    using TouchType = ferry::ui::Widget::TouchEventType;
    ferry::ui::Button* stop = ferry::ui::Button::create("stopVideo1.png", "stopVideo2.png");
    stop->setPosition(positionIn(this, m_btReset));
    addChild(stop, 9999);
    stop->addTouchEventListener([this](ferry::Ref*, TouchType type) {
        if (type == TouchType::BEGAN) click();
        else if (type == TouchType::ENDED) runActionRestartVideo();
    });

    ferry::ui::Button* exit = ferry::ui::Button::create("exitVideo1.png", "exitVideo2.png");
    const ferry::Size& exitSize = exit->getContentSize();
    exit->setPosition(kDesignWidth - exitSize.width / 2, kDesignHeight - exitSize.height / 2);
    addChild(exit, 9999);
    exit->addTouchEventListener([this](ferry::Ref*, TouchType type) {
        if (type == TouchType::BEGAN) click();
        else if (type == TouchType::ENDED) runActionHidenVideo();
    });

    m_btPauseVideo = ferry::ui::CheckBox::create("pauseVideo2.png", "", "pauseVideo1.png");
    m_btPauseVideo->setPosition(positionIn(this, m_btShare));
    addChild(m_btPauseVideo, 9999);
    m_btPauseVideo->addEventListener([this](ferry::Ref*, ferry::ui::CheckBox::EventType type) {
        click();
        runActionPauseVideo(type == ferry::ui::CheckBox::EventType::SELECTED);
    });

    for (ferry::Node* control : std::initializer_list<ferry::Node*>{stop, exit, m_btPauseVideo}) {
        control->retain();
        m_videoButtons.push_back(control);
    }
}

void GameScr::runActionGuideGame() {
    std::vector<ferry::Action*> steps;
    for (const GuideGame& step : m_guideSteps) {
        steps.push_back(ferry::CallFunc::create(step.m_action));
        steps.push_back(ferry::DelayTime::create(step.m_delay));
    }
    if (ferry::Sequence* sequence = ferry::Sequence::create(steps)) runAction(sequence);
}

void GameScr::onEffectGuideTouch(Item* piece) {
    if (!piece) return;
    ferry::Sprite* marker = ferry::Sprite::create("empty_touch.png");
    const ferry::Size& size = piece->getContentSize();
    marker->setPosition(size.width / 2, size.height / 2);
    marker->setScale(0);
    piece->addChild(marker, 99);
    marker->runAction(ferry::Sequence::create(ferry::ScaleTo::create(0.5f, 1), ferry::RemoveSelf::create()));
    marker->runAction(ferry::FadeTo::create(0.5f, 250));
}

ferry::Node* GameScr::replayFrame() const { return m_isGuide ? getParent() : nullptr; }

void GameScr::openVideoGuide(GameScr* (*createGuide)(GameScr* host)) {
    ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (!m_guidePartner) {
        GameScr* guide = createGuide ? createGuide(this) : nullptr;
        if (!guide) {
            ferry::log("%s: no worked answer to replay", className());
            return;
        }
        m_guidePartner = guide;
        // Everything on screen now goes quiet; the frame added next brings the replay's own controls.
        dispatcher()->pauseEventListenersForTarget(scene, true);
        ferry::Layer* frame = ferry::Layer::create();
        frame->addChild(guide, 9999);
        scene->addChild(frame, 99999);
    } else {
        // The hidden replay comes back: only the played level needs silencing, the frame stays live.
        dispatcher()->pauseEventListenersForTarget(this, true);
    }
    m_guidePartner->runActionShowVideo();
}

void GameScr::runActionShowVideo() {
    ferry::Node* frame = replayFrame();
    if (!frame) return;
    // A hide still under way would hand the touches back to the level while the replay is up.
    frame->stopAllActions();
    frame->setPosition(0, -kDesignHeight);
    frame->runAction(ferry::EaseBackOut::create(ferry::MoveTo::create(kVideoShowSeconds, ferry::Vec2(0, 0))));
    if (m_guidePartner) {
        m_guidePartner->m_btDapAn->setSelected(false);
        ferry::EventLog::emit("replay-open", {{"level", std::to_string(m_guidePartner->m_level)}});
    }
}

void GameScr::runActionHidenVideo() {
    ferry::Node* frame = replayFrame();
    if (!frame) return;
    frame->stopAllActions();
    const ferry::Vec2 below(0, -kDesignHeight);
    frame->runAction(ferry::EaseBackIn::create(ferry::MoveTo::create(kVideoHideSeconds, below)));
    pauseVideo();
    m_btPauseVideo->setSelected(true);
    auto hidden = [this, frame] {
        GameScr* host = m_guidePartner;
        if (host) dispatcher()->resumeEventListenersForTarget(host, true);
        // A finished replay is dropped; an unfinished one waits below the screen, paused, for the next press.
        if (m_finished) {
            if (host) host->m_guidePartner = nullptr;
            frame->removeFromParent();
        }
    };
    frame->runAction(
        ferry::Sequence::create(ferry::DelayTime::create(kVideoHideSeconds), ferry::CallFunc::create(hidden)));
}

void GameScr::runActionRestartVideo() {
    ferry::Node* frame = replayFrame();
    if (!frame) return;
    if (GameScr* host = m_guidePartner) {
        dispatcher()->resumeEventListenersForTarget(host, true);
        host->m_guidePartner = nullptr;
        host->showVideoGuide();
    }
    frame->runAction(ferry::Sequence::create(ferry::DelayTime::create(kVideoShowSeconds), ferry::RemoveSelf::create()));
}

void GameScr::runActionPauseVideo(bool pause) {
    if (pause) pauseVideo();
    else resumeVideo();
}

void GameScr::pauseVideo() {
    std::vector<ferry::Node*> children = getChildren();
    for (ferry::Node* child : children)
        if (std::find(m_videoButtons.begin(), m_videoButtons.end(), child) == m_videoButtons.end()) child->pause();
    pause();
}

void GameScr::resumeVideo() {
    std::vector<ferry::Node*> children = getChildren();
    for (ferry::Node* child : children)
        if (std::find(m_videoButtons.begin(), m_videoButtons.end(), child) == m_videoButtons.end()) child->resume();
    resume();
}
