/*
 * Provides what the levels share around their puzzle: the control bar, the countdown that is also
 * the score, the help card, the paid answer, the end displays and the saved progress. initPlay
 * calls the virtual init, then adds the countdown; onEnter fixes the level number that resets,
 * scores and logs use. A level reports its result through runEffectWin or runEffectLoss. Settings,
 * purchases, best scores and progress live in the UserDefault store and are flushed after each
 * change. A replay, marked by m_isGuide, shows the win but scores and unlocks nothing.
 */
#include "framework/GameScr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "services/Common.h"
#include "services/ScreenManager.h"
#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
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

// Static because a reset replaces the whole screen: the count of retries has to outlive the layer.
// It returns to 0 when the answer hint shows or an unbought answer is asked for.
int GameScr::s_resetCount = 0;

namespace {

constexpr const char* kLayoutFile = "gameLayerUI/gameLayerUI.ExportJson";
constexpr const char* kConfigFile = "configString.xml";
constexpr const char* kFont = "fonts/architep.ttf";
constexpr const char* kCounterFont = "futura-48.fnt";
constexpr const char* kTimeRanksKey = "updateTimeRanks";
constexpr int kLayoutZ = 6;
constexpr int kHintZ = 99;
constexpr const char* kHintBubblePicture = "tut3.png";
constexpr float kHintFontSize = 24;
constexpr float kHintTextWidth = 164;   // the bubble's body, right of its tail
constexpr float kHintTailWidth = 18;
constexpr float kHintSeconds = 10;
constexpr const char* kScorePlaquePicture = "gameLayerUI/score_plaque.png";
constexpr ferry::Vec2 kScorePlaqueAt{640, 350};
constexpr float kScoreFontSize = 44;
constexpr float kScoreLineGap = 30;   // each line's centre above or below the plaque's
constexpr float kDesignWidth = 1280, kDesignHeight = 800;

ferry::UserDefault* store() { return ferry::UserDefault::getInstance(); }
void click() { Sound::getInstance()->startSound(Sound::kClick); }

// A control the layout lacks (or gives as another kind of widget) becomes a hidden stand-in, so the level still
// runs and no code path meets a null control.
template <class W>
W* seekControl(ferry::Node* root, const std::string& name) {
    // The cast also gives null for a widget of the wrong kind, so that case takes the same path as
    // a missing one.
    if (W* found = dynamic_cast<W*>(ferry::ui::Helper::seekWidgetByName(root, name))) return found;
    ferry::logOnce("gameLayerUI-missing:" + name, "%s: no usable widget \"%s\"; the level runs without it",
                   kLayoutFile, name.c_str());
    W* standIn = W::create();
    standIn->setName(name);
    standIn->setVisible(false);
    root->addChild(standIn);
    return standIn;
}

// Null entries are skipped, as a level may have no help card or countdown.
void setVisibleAll(std::initializer_list<ferry::Node*> nodes, bool visible) {
    for (ferry::Node* node : nodes)
        if (node) node->setVisible(visible);
}

// The opacity drops to 0 at once, so the node does not flash at full strength before the fade
// starts.
void fadeInFromZero(ferry::Node* node, float seconds) {
    node->setOpacity(0);
    node->runAction(ferry::FadeIn::create(seconds));
}

ferry::Label* counterLabel(const std::string& text) {
    ferry::Label* label = ferry::Label::createWithBMFont(kCounterFont, text);
    label->setAnchorPoint(ferry::Vec2(0.5f, 0.5f));
    return label;
}

// Level 7 keeps its best under "bestscore_7". runEffectWin writes these keys and getRankScores
// adds them up, so both must build them here.
std::string bestScoreKey(int level) { return ferry::format("bestscore_%d", level); }

}  // namespace

// Gives a control's position in this layer's coordinates, going through world space, so that nodes
// added to the layer itself can be lined up with it.
ferry::Vec2 GameScr::controlPosition(const ferry::Node* control) const {
    // The layout root may be moved or nested by a layout file.
    const ferry::Node* parent = control->getParent();
    if (!parent) return control->getPosition();
    return convertToNodeSpace(parent->convertToWorldSpace(control->getPosition()));
}

GameScr::~GameScr() {
    // The notification centre holds plain pointers; a layer that dies without leaving the stage must not stay.
    ferry::NotificationCenter::getInstance()->removeAllObservers(this);
    // Each button in the list must carry a reference of its own, which is given back here; one put
    // in without a retain would be released once too often.
    for (ferry::Node* node : m_videoButtons) node->release();
}

// ---------------------------------------------------------------------------------------------------------------
// Building the level

bool GameScr::init() {
    if (!Layer::init()) return false;
    // Go and the pieces start unlocked. processBTGo clears m_canGo and the level sets it again
    // when its move ends; m_readyToTouch is false while a piece is jumping.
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
    // Stays hidden until runEffectWin shows it.
    m_btNext->setVisible(false);

    m_btDapAn = seekControl<ferry::ui::CheckBox>(ui, "BT_DapAn");
    // Ticked and unticked share one background; the cross picture alone tells the states apart.
    m_btDapAn->loadTextureBackGround("DA1e.png");
    m_btDapAn->loadTextureBackGroundSelected("DA1e.png");
    m_btDapAn->loadTextureFrontCross("DA2e.png");
    m_btDapAn->addEventListener([this](ferry::Ref* sender, BoxEvent type) { touchEventBT_DapAn(sender, type); });
    m_btSound = seekControl<ferry::ui::CheckBox>(ui, "BT_Sound");
    m_btSound->addEventListener([this](ferry::Ref* sender, BoxEvent type) { touchEventBT_Sound(sender, type); });
    m_btHelp = seekControl<ferry::ui::CheckBox>(ui, "BT_Help");
    m_btHelp->addEventListener([this](ferry::Ref* sender, BoxEvent type) { touchEventBT_Help(sender, type); });

    // The stored flag means "off", so a missing key leaves the sound on, and a ticked box means
    // silence.
    bool soundOff = store()->getBoolForKey("SOUND_ON_OFF", false);
    Sound::getInstance()->setSoundOff(soundOff);
    m_btSound->setSelected(soundOff);
    // Ticked because the help card is open at the start; processAutoOffDisplayHelp unticks it.
    m_btHelp->setSelected(true);

    m_imgEffect = seekControl<ferry::ui::ImageView>(ui, "IMG_Effect");
    m_imgGameOver = seekControl<ferry::ui::ImageView>(ui, "IMG_GameOver");
    m_imgGameWin = seekControl<ferry::ui::ImageView>(ui, "IMG_GameWin");

    m_gcoinsLabel = ferry::Label::createWithTTF("99", kFont, 30);
    m_gcoinsLabel->setPosition(100, 114);
    m_gcoinsLabel->enableOutline(ferry::Color4B(255, 255, 255, 135), 1);
    // A child of the answer box, so the balance hides along with it.
    m_btDapAn->addChild(m_gcoinsLabel);
    m_gcoinsLabel->setString(ferry::format("%d", BuyGCoins::getInstance()->getAllGCoins()));

    // The answer hint: the hand points up at the answer box from below it, and the bubble sits in the top bar
    // between the box and Share, its tail at the box. Both stay out of the play area, so the hint never covers
    // the help card or a piece, and only the bubble itself takes taps.
    m_tutAnswer = ferry::Sprite::create("tut1.png");
    addChild(m_tutAnswer, kHintZ);
    m_tutAnswer->setAnchorPoint(ferry::Vec2(0.5f, 1));
    ferry::Vec2 answerAt = controlPosition(m_btDapAn);
    // The anchor is the hand's top centre: for a box 70 high, the fingertip side lies 20 below the
    // box's centre.
    m_tutAnswer->setPosition(answerAt.x, answerAt.y - m_btDapAn->getContentSize().height / 3.5f);
    m_tutBubble = ferry::ui::Button::create(kHintBubblePicture, kHintBubblePicture);
    m_tutBubble->setName(kHintBubbleName);
    m_tutBubble->setAnchorPoint(ferry::Vec2(0, 0.5f));
    // Anchored at its left middle, the bubble starts at the answer box's right edge, at Share's
    // height.
    m_tutBubble->setPosition(answerAt.x + m_btDapAn->getContentSize().width / 2, controlPosition(m_btShare).y);
    addChild(m_tutBubble, kHintZ);
    m_tutBubble->addTouchEventListener([this](ferry::Ref*, TouchType type) {
        if (type == TouchType::ENDED) setAnswerHintVisible(false);
    });
    std::string hint = Common::getInstance()->getStringforKey("usingGcoinsToOpenAnswer");
    ferry::Label* bubbleText = ferry::Label::createWithTTF(hint, kFont, kHintFontSize, ferry::Size(kHintTextWidth, 0),
                                                           ferry::TextHAlignment::CENTER);
    bubbleText->setTextColor(ferry::Color4B(0, 0, 0, 255));
    const ferry::Size& bubbleSize = m_tutBubble->getContentSize();
    // Shifted right by half the tail so the text is centred on the body: in a bubble 200 wide it
    // goes to x = (200 + 18) / 2 = 109.
    bubbleText->setPosition((bubbleSize.width + kHintTailWidth) / 2, bubbleSize.height / 2);
    m_tutBubble->addChild(bubbleText);
    // Starts hidden; initAutoDisPlayhelp decides whether to show it.
    setAnswerHintVisible(false);
    return true;
}

void GameScr::setAnswerHintVisible(bool visible) {
    for (ferry::Node* part : {static_cast<ferry::Node*>(m_tutAnswer), static_cast<ferry::Node*>(m_tutBubble)}) {
        if (!part) continue;
        // Ends the hand's endless bounce and the bubble's pending timer, so a hint closed by a tap
        // leaves nothing running.
        if (!visible) part->stopAllActions();
        part->setVisible(visible);
    }
}

bool GameScr::initPlay() {
    // Cleared before init, which is virtual: a level's own building code may already ask whether
    // this is a replay.
    m_isGuide = false;
    m_guidePartner = nullptr;
    // A level whose init failed is destroyed by its factory; there is nothing to add to it.
    if (!init()) return false;
    callRunguideGame();

    m_bgTimeRanks = ferry::Sprite::create("bgtimeRank.png");
    ferry::Vec2 resetAt = controlPosition(m_btReset);
    // Placed to the right of Reset by 0.9 of its width: 90 units for a button 100 wide.
    m_bgTimeRanks->setPosition(resetAt.x + 0.9f * m_btReset->getBoundingBox().size.width, resetAt.y);
    addChild(m_bgTimeRanks, 20);
    m_timeRanks = kStartSeconds;
    m_timeRanksLabel = counterLabel(ferry::format("%d", m_timeRanks));
    const ferry::Size& plaque = m_bgTimeRanks->getContentSize();
    m_timeRanksLabel->setPosition(plaque.width / 2, plaque.height / 2);
    m_bgTimeRanks->addChild(m_timeRanksLabel);
    m_bgTimeRanks->setOpacity(180);
    m_timeRanksLabel->setOpacity(170);
    // The key lets updateTimeRanks cancel this timer by name.
    schedule([this](float dt) { updateTimeRanks(dt); }, 1.0f, kTimeRanksKey);
    return true;
}

// Runs once a second. The number left here is the score that runEffectWin records.
void GameScr::updateTimeRanks(float) {
    // Reaching 0 does not end the level: it can still be won, for a score of 0.
    m_timeRanks = std::max(0, m_timeRanks - 1);
    if (m_timeRanksLabel) m_timeRanksLabel->setString(ferry::format("%d", m_timeRanks));
    // The tick that finds the level finished still counts before it unschedules, so the number can
    // drop by one after m_finished is set.
    if (m_timeRanks <= 0 || m_finished) unschedule(kTimeRanksKey);
}

void GameScr::onEnter() {
    Layer::onEnter();
    // m_stt must hold the level's number before the layer enters the stage; from here on the code
    // uses m_level.
    m_level = m_stt;
    // Added on every entry and removed in onExit, so the two must stay paired or an update would
    // be handled more than once.
    ferry::NotificationCenter::getInstance()->addObserver(
        this, [this](ferry::Ref* sender) { onEventUpdateGcoins(sender); }, BuyGCoins::kUpdateNotification);
    if (!m_isGuide) ferry::EventLog::emit("scene", {{"name", className()}, {"level", std::to_string(m_level)}});
}

void GameScr::onExit() {
    Layer::onExit();
    ferry::NotificationCenter::getInstance()->removeAllObservers(this);
}

void GameScr::onEventUpdateGcoins(ferry::Ref*) {
    // Keeps the balance on the answer box current when coins are bought or spent elsewhere.
    if (m_gcoinsLabel) m_gcoinsLabel->setString(ferry::format("%d", BuyGCoins::getInstance()->getAllGCoins()));
}

// ---------------------------------------------------------------------------------------------------------------
// Controls

float GameScr::lastGuideMoveSeconds() const { return Item::kJumpSeconds; }

// Defaults for a level without jumping pieces: no tap is accepted, and landings change nothing.
// CrossingScr overrides these for the boat levels.
bool GameScr::checkFocusForItem(Item*) { return false; }
ferry::Vec2 GameScr::getPostionBoat() { return ferry::Vec2(); }
void GameScr::processWhenJumpFinish(Item*) {}
void GameScr::disPlayGameOver() { runEffectLoss(); }

// A true result means the move is accepted and Go is locked; an override that gets it must see
// that m_canGo is set again, or Go stays dead. False changes nothing.
bool GameScr::processBTGo() {
    if (!m_canGo || m_finished) return false;
    // A piece in mid-jump has not been seated yet, so the move has to wait for its landing.
    if (!m_readyToTouch) return false;
    // The puzzle sets it again when the move it starts now has finished.
    m_canGo = false;
    ferry::EventLog::emit("go");
    return true;
}

// The sound comes on the press and the action on the release; a touch that ends in any other way
// does nothing. The other buttons follow the same pattern.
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
        ScreenManager::getInstance()->switchToMenu();
    }
}

void GameScr::touchEventBT_Next(ferry::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) click();
    else if (type == TouchEventType::ENDED) nextGame();
}

void GameScr::resetGame() {
    // Counted before the switch, since the new screen reads it in initAutoDisPlayhelp to decide on
    // the hint.
    ++s_resetCount;
    ScreenManager::getInstance()->switchScreen(m_level, true);
}

// No upper limit is applied here: after the last level this asks switchScreen for kLastLevel + 1.
void GameScr::nextGame() { ScreenManager::getInstance()->switchScreen(m_level + 1, false); }

void GameScr::touchEventBT_Sound(ferry::Ref*, ferry::ui::CheckBox::EventType type) {
    // Before the switch: turning sound off still clicks, turning it on does not.
    click();
    bool off = type == ferry::ui::CheckBox::EventType::SELECTED;
    if (off) ferry::AudioEngine::getInstance()->pauseBackgroundMusic();
    else ferry::AudioEngine::getInstance()->resumeBackgroundMusic();
    // Sound is told after the music has been paused or resumed, then the choice is saved for the
    // next init to read.
    Sound::getInstance()->setSoundOff(off);
    store()->setBoolForKey("SOUND_ON_OFF", off);
    store()->flush();
}

void GameScr::touchEventBT_Help(ferry::Ref*, ferry::ui::CheckBox::EventType type) {
    // Cancels the automatic fade. Once that fade has run, the card is still visible but at opacity
    // 0, so without the reset to 255 a later tick of Help would show nothing.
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
    // getIDAnswer names the purchase flag in the store, and also the answer's entry in the config
    // file and the help text, so changing a level's ID loses its earlier purchase.
    bool bought = store()->getBoolForKey(getIDAnswer(), false);
    // Unticking the box neither charges nor closes anything.
    if (!selected) return;
    if (!bought) {
        doBuyAnswer();
        // Reset whether or not the purchase went through.
        s_resetCount = 0;
    } else if (!m_guideSteps.empty()) {
        showVideoGuide();
    }
    // The help card and the hint make way in either case, even for a bought answer that has no
    // steps to replay.
    m_btHelp->setSelected(false);
    if (m_helpPicture) m_helpPicture->setVisible(false);
    setAnswerHintVisible(false);
}

// The coins are taken first and the answer is granted on success. A refusal unticks the box, so
// the next press counts as a fresh request, and opens the coin shop.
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
    // Saved before the replay starts, so leaving during it does not lose the purchase.
    store()->flush();
    if (!m_guideSteps.empty()) showVideoGuide();
}

// ---------------------------------------------------------------------------------------------------------------
// Help card and answer hint

void GameScr::addHelpCard(const std::string& picture, const ferry::Vec2& at, int z) {
    ferry::Sprite* card = HelpCard::create(picture, getIDAnswer());
    // Without a card m_helpPicture stays as it was; the code that uses it checks for null.
    if (!card) return;
    card->setPosition(at);
    addChild(card, z);
    m_helpPicture = card;
    m_helpTextKey = getIDAnswer();
}

// Call it after init and after the help card is added. It opens or hides the card, hides the
// answer box when the level has no answer, and then decides on the hint, which depends on that box
// being visible.
void GameScr::initAutoDisPlayhelp() {
    if (m_helpPicture) {
        // Lets the card's children fade together with it.
        m_helpPicture->setCascadeOpacityEnabled(true);
        m_helpPicture->setOpacity(255);
        m_helpPicture->setVisible(true);
        if (m_hiddenHelpWhenStart) {
            // The card is hidden but keeps full opacity, ready for the Help box.
            m_helpPicture->setVisible(false);
            processAutoOffDisplayHelp();
        } else {
            // Shown for 11 seconds and faded over 0.3, so the Help box unticks at about 11.3
            // seconds. Pressing Help earlier stops this sequence.
            m_helpPicture->runAction(
                ferry::Sequence::create(ferry::DelayTime::create(11), ferry::FadeOut::create(0.3f),
                                        ferry::CallFunc::create([this] { processAutoOffDisplayHelp(); })));
        }
    } else {
        processAutoOffDisplayHelp();
    }

    // An empty config entry means there is no answer to sell.
    if (ferry::Dictionary::valueForKey(kConfigFile, getIDAnswer()).empty()) m_btDapAn->setVisible(false);

    bool bought = store()->getBoolForKey(getIDAnswer(), false);
    // The hint is for a player who has not bought before, or one at the third reset or later: a
    // count of 3 passes, 2 does not.
    bool newBuyerOrStuck = !BuyGCoins::getInstance()->isNotFirstBuy() || s_resetCount > 2;
    if (!bought && newBuyerOrStuck && m_btDapAn->isVisible() && !m_isGuide) {
        setAnswerHintVisible(true);
        // A jump by (0, 0) returns to its start, so the hand bobs 20 units up and back every 0.75
        // seconds.
        m_tutAnswer->runAction(ferry::RepeatForever::create(ferry::JumpBy::create(0.75f, ferry::Vec2(0, 0), 20, 1)));
        m_tutBubble->runAction(ferry::Sequence::create(ferry::DelayTime::create(kHintSeconds),
                                                       ferry::CallFunc::create([this] { setAnswerHintVisible(false); })));
        // A player who has bought before must reset three more times to see it again.
        s_resetCount = 0;
    }
}

void GameScr::processAutoOffDisplayHelp() {
    // Once the level is over the end display has taken over the controls, so a late callback
    // leaves the box alone.
    if (!m_finished) m_btHelp->setSelected(false);
}

// ---------------------------------------------------------------------------------------------------------------
// End of the level

void GameScr::runEffectLoss() {
    // Shows the loss and leaves the player with Reset and Back. It does not set m_finished; a
    // crossing does so before calling here.
    Sound::getInstance()->startSound(Sound::kGameOver);
    // The hint would point at an answer box that is gone, over the banner.
    setAnswerHintVisible(false);
    m_imgEffect->runAction(ferry::FadeIn::create(0.5f));
    m_imgGameOver->runAction(ferry::FadeIn::create(0.5f));
    // The help card and the countdown may be null, which setVisibleAll allows.
    setVisibleAll({m_bgTimeRanks, m_btDapAn, m_btGo, m_btShare, m_btHelp, m_btSound, m_helpPicture}, false);
    // Retry or leave; Next stays hidden.
    fadeInFromZero(m_btReset, 0.5f);
    fadeInFromZero(m_btBack, 0.5f);
    if (!m_isGuide) ferry::EventLog::emit("loss", {{"level", std::to_string(m_level)}});
}

void GameScr::runEffectWin() {
    Sound::getInstance()->startSound(Sound::kWin);
    setAnswerHintVisible(false);
    m_imgEffect->runAction(ferry::FadeIn::create(0.5f));
    m_imgGameWin->runAction(ferry::FadeIn::create(0.5f));
    m_won = true;
    if (m_isGuide) {
        // A replay scores nothing and unlocks nothing.
        if (m_btPauseVideo) m_btPauseVideo->setVisible(false);
        ferry::EventLog::emit("replay-win", {{"level", std::to_string(m_level)}});
        // Leaves before the controls change, the score is stored or progress moves.
        return;
    }

    // Back goes too, unlike after a loss: a win offers Reset and Next.
    setVisibleAll({m_bgTimeRanks, m_btDapAn, m_btGo, m_btShare, m_btHelp, m_btSound, m_btBack, m_helpPicture}, false);
    m_btNext->setVisible(true);
    fadeInFromZero(m_btReset, 0.5f);
    fadeInFromZero(m_btNext, 0.5f);

    std::string key = bestScoreKey(m_level);
    int best = store()->getIntegerForKey(key, 0);
    // With a saved best of 120, a score of 150 is stored and shown on both lines, while 90 shows
    // 90 beside a best of 120. A tie writes nothing.
    if (best < m_timeRanks) {
        store()->setIntegerForKey(key, m_timeRanks);
        store()->flush();
        best = m_timeRanks;
    }
    addScorePlaque(formatScore(m_timeRanks), best);
    ferry::EventLog::emit("win", {{"level", std::to_string(m_level)}, {"score", std::to_string(m_timeRanks)}});

    // Copied by value so that the delayed callback does not need this layer's fields. Level 6 asks
    // for a rating and level 8 for a share; 12 divides by both and gets the rating, as 3 is tested
    // first.
    int level = m_level;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(0.5f), ferry::CallFunc::create([level] {
                                          if (level % 3 == 0) BuyGCoins::getInstance()->showRateMeDiglog();
                                          else if (level % 4 == 0) BuyGCoins::getInstance()->showShareMeDiglog();
                                      })));

    // Only the first win of the highest unlocked level moves progress on, and only from level 3 does it pay.
    if (store()->getIntegerForKey("gamelevel", 1) == m_level) {
        // "gamelevel" is the highest unlocked level, 1 by default. The first win of level 3 makes
        // it 4 and pays one coin; winning level 3 again finds 4 and changes nothing.
        store()->setIntegerForKey("gamelevel", m_level + 1);
        store()->flush();
        if (m_level > 2) BuyGCoins::getInstance()->addGcoinsInvite(1, true);
    }
}

void GameScr::addScorePlaque(const std::string& score, int best) {
    // On the overlay, which fades in with them, and above its dimming, like the banner; on a wooden plaque, so
    // the lines read over whatever the level shows beneath.
    ferry::Sprite* plaque = ferry::Sprite::create(kScorePlaquePicture);
    plaque->setPosition(kScorePlaqueAt);
    // The plaque and the lines are siblings in the overlay, so order 1 against 2 keeps the text on
    // the wood.
    m_imgEffect->addChild(plaque, 1);
    Common* texts = Common::getInstance();
    const std::string lines[] = {texts->getStringforKey("Score") + " : " + score,
                                 texts->getStringforKey("Best") + " : " + std::to_string(best)};
    for (int i = 0; i < 2; ++i) {
        ferry::Label* line = ferry::Label::createWithTTF(lines[i], kFont, kScoreFontSize);
        line->setTextColor(ferry::Color4B(255, 246, 227, 255));
        line->enableOutline(ferry::Color4B(62, 36, 18, 255), 4);
        // Score sits at y = 350 + 30 = 380 and Best at 320.
        line->setPosition(kScorePlaqueAt + ferry::Vec2(0, i == 0 ? kScoreLineGap : -kScoreLineGap));
        m_imgEffect->addChild(line, 2);
    }
}

// Groups the digits in threes with dots: 1234567 becomes "1.234.567", and -1234 becomes "-1.234".
std::string GameScr::formatScore(int score) {
    // Widened before the sign is flipped, because the negative of the smallest int does not fit in
    // an int.
    std::string digits = std::to_string(score < 0 ? -int64_t(score) : int64_t(score));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three: in 12345 at i = 2,
        // with 3 left, giving "12.345". The i > 0 test keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return score < 0 ? "-" + out : out;
}

// ---------------------------------------------------------------------------------------------------------------
// Progress for the ranking

int GameScr::getStages() {
    // The stages won are one fewer than the highest unlocked level, so a new player has 0; a
    // stored value below 1 also gives 0.
    int stages = std::max(0, store()->getIntegerForKey("gamelevel", 1) - 1);
    if (stages > kLastLevel) {
        // Writes the limit back as well as returning it, so a stored level beyond the end is
        // corrected for later readers; kLastLevel + 1 stands for every level won.
        store()->setIntegerForKey("gamelevel", kLastLevel + 1);
        store()->flush();
        return kLastLevel;
    }
    return stages;
}

// Each stage won is worth kStartSeconds plus its saved best, so progress and speed both raise the
// rank.
int GameScr::getRankScores() {
    int stages = getStages();
    // Wide sums: a hand-edited settings file must not overflow the total.
    int64_t total = int64_t(kStartSeconds) * stages;
    // With 2 stages won this adds the bests stored for levels 0, 1 and 2; a level with none saved
    // adds 0.
    for (int level = 0; level <= stages; ++level) total += store()->getIntegerForKey(bestScoreKey(level), 0);
    // Limited to the range of int before narrowing, so a huge total stays at the extreme instead
    // of changing sign.
    return int(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}
