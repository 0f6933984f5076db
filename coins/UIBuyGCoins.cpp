#include "coins/UIBuyGCoins.h"

#include <algorithm>

#include "services/Common.h"
#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "coins/PressFeedback.h"
#include "coins/InforAppBuyGCoins.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "host/ZoEngine.h"

using ferry::Vec2;

namespace {

UIBuyGCoins* g_open = nullptr;

const ferry::Color4B kBackground(240, 240, 240, 255);
const ferry::Color4B kWhite(255, 255, 255, 255);
const ferry::Color4B kDarkOutline(13, 14, 19, 200);
const char* const kOfferPicture = "BuyGCoins/btnIAP.png";
const ferry::Size kFallbackBar(1280, 120);
const ferry::Size kFallbackOffer(220, 100);
const ferry::Size kFallbackClose(80, 80);
constexpr float kSlide = 0.5f;
constexpr float kVideoPayDelay = 0.5f;
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;     // the dialog is laid out for this height and stretched to the screen's
constexpr float kListWidth = 1250;
constexpr float kNoOffersSize = 36;       // the note shown where an empty list would be
constexpr float kNoOffersWidth = 900;
constexpr float kBalanceWidth = 320;     // between the two offer buttons, on the bar's plaque

ferry::Size winSize() { return ferry::Director::getInstance()->getWinSize(); }

void silenceGame() {
    ferry::AudioEngine* audio = ferry::AudioEngine::getInstance();
    audio->pauseAllEffects();
    audio->pauseBackgroundMusic();
}

void unsilenceGame() {
    ferry::AudioEngine* audio = ferry::AudioEngine::getInstance();
    audio->resumeAllEffects();
    audio->resumeBackgroundMusic();
}

// The video callbacks stay stored in the video wrappers after the dialog has gone, so they never hold it: they
// look for the dialog on screen when they run.
void onVideoStarted() {
    if (UIBuyGCoins* dialog = UIBuyGCoins::getOpenDialog()) dialog->show_video_started();
    else silenceGame();
}

void onVideoFinished(bool rewarded) {
    if (UIBuyGCoins* dialog = UIBuyGCoins::getOpenDialog()) {
        dialog->show_video_finished(rewarded);
        return;
    }
    unsilenceGame();
    if (rewarded) BuyGCoins::getInstance()->addGcoinsInvite(BuyGCoins::getInstance()->getGcoinsVideoAds(), true);
}


// Shrinks a label that is wider than `maxWidth`, so a long translation or balance keeps to its place.
void fitWidth(ferry::Label* label, float maxWidth) {
    float width = label->getContentSize().width;
    label->setScale(width > maxWidth && width > 0 ? maxWidth / width : 1.0f);
}

// A text in the dialog's style (white, dark outline), no wider than `maxWidth`.
ferry::Label* addText(ferry::Node* parent, const std::string& text, float size, const Vec2& position, int outline,
                      float maxWidth) {
    ferry::Label* label = ferry::Label::createWithTTF(text, UIBuyGCoins::kFont, size);
    label->setTextColor(kWhite);
    label->enableOutline(kDarkOutline, outline);
    label->setPosition(position);
    fitWidth(label, maxWidth);
    parent->addChild(label);
    return label;
}

}  // namespace

UIBuyGCoins* UIBuyGCoins::create(const Cards& cards) {
    auto* dialog = new (std::nothrow) UIBuyGCoins();
    if (dialog && dialog->initWithCards(cards)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

UIBuyGCoins* UIBuyGCoins::getOpenDialog() { return g_open; }

bool UIBuyGCoins::show(const Cards& cards) {
    auto* director = ferry::Director::getInstance();
    ferry::Scene* scene = director->getRunningScene();
    if (!scene) {
        ferry::log("UIBuyGCoins: no running scene to open on");
        return false;
    }
    if (g_open) return false;  // a second tap while it slides in
    // Paused before the dialog joins the scene, so only what lies beneath goes quiet.
    auto* events = director->getEventDispatcher();
    events->pauseEventListenersForTarget(scene, true);
    UIBuyGCoins* dialog = create(cards);
    if (!dialog) {
        events->resumeEventListenersForTarget(scene, true);
        return false;
    }
    ferry::EventLog::emit("dialog", {{"name", "UIBuyGCoins"}});
    ferry::Size win = winSize();
    dialog->setPosition(Vec2(0, -win.height));
    scene->addChild(dialog, kZOrder);
    dialog->runAction(ferry::EaseBackOut::create(ferry::MoveTo::create(kSlide, Vec2(0, 0))));
    return true;
}

UIBuyGCoins::~UIBuyGCoins() {
    releaseCards();
    if (g_open == this) g_open = nullptr;
}

// --- Building -----------------------------------------------------------------------------------------------

ferry::ui::Button* UIBuyGCoins::addButton(ferry::Node* parent, const std::string& file, const std::string& name,
                                          std::function<void()> onRelease) {
    ferry::ui::Button* button = ferry::ui::Button::create(file, file);
    button->setName(name);
    button->setTouchEnabled(true);
    givePressFeedback(button, std::move(onRelease));
    parent->addChild(button);
    return button;
}

ferry::ui::Button* UIBuyGCoins::addOfferButton(ferry::Node* bar, float x, const std::string& key,
                                               const std::string& amount, const std::string& name,
                                               std::function<void()> onRelease) {
    ferry::ui::Button* button = addButton(bar, kOfferPicture, name, std::move(onRelease));
    if (button->getContentSize().width <= 0) button->setContentSize(kFallbackOffer);
    ferry::Size size = button->getContentSize();
    button->setPosition(Vec2(x, bar->getContentSize().height / 2));
    float room = size.width - 24;
    addText(button, Common::getInstance()->getStringforKey(key), 38, Vec2(size.width / 2, size.height / 2 + 22), 1,
            room);
    addText(button, amount, 38, Vec2(size.width / 2, size.height / 2 - 22), 1, room);
    return button;
}

bool UIBuyGCoins::initWithCards(const Cards& cards) {
    ferry::Size win = winSize();
    if (!initWithColor(kBackground, win.width, win.height)) return false;
    const float sx = win.width / kDesignWidth, sy = win.height / kDesignHeight;
    m_firstOpen = ferry::UserDefault::getInstance()->getBoolForKey(kFirstOpenKey, true);

    m_bar = ferry::Sprite::create("BuyGCoins/tille.png");
    if (!m_bar->getTexture()) m_bar->setContentSize(kFallbackBar);
    m_bar->setScale(sx, sy);
    m_bar->setAnchorPoint(Vec2(0.5f, 1));
    m_bar->setPosition(Vec2(win.width / 2, win.height));
    addChild(m_bar);
    const ferry::Size bar = m_bar->getContentSize();

    BuyGCoins* wallet = BuyGCoins::getInstance();
    float offerWidth = ferry::TextureCache::getInstance()->getImageSize(kOfferPicture).width;
    if (offerWidth <= 0) offerWidth = kFallbackOffer.width;
    if (wallet->getEnableVideoAds()) {
        m_video = addOfferButton(m_bar, 1.5f * offerWidth + 10, "WatchVideo",
                                 ferry::format("+%d GCoins", wallet->getGcoinsVideoAds()), "btnIAP_video",
                                 [this] { processWatchVideoAds(); });
    }
    if (ZoEngine::isEnableFaceBookSDK()) {
        m_invite = addOfferButton(m_bar, bar.width - 1.5f * offerWidth - 10, "InviteFriends", "+1 Gcoins",
                                  "btnIAP_invite", [] { ZoEngine::sdkInvite(); });
    }

    m_balance = wallet->getAllGCoins();
    m_balanceLabel = addText(m_bar, ferry::format("GCoins : %d", m_balance), 50, Vec2(bar.width / 2, bar.height / 2),
                             2, kBalanceWidth);

    m_close = addButton(m_bar, "BuyGCoins/btnExit.png", "btnExit", [this] { close(); });
    if (m_close->getContentSize().width <= 0) m_close->setContentSize(kFallbackClose);
    m_close->setPosition(Vec2(bar.width - 50, bar.height - 50));

    m_list = ferry::ui::ListView::create();
    m_list->setAnchorPoint(Vec2(0, 0));
    m_list->setContentSize(ferry::Size(kListWidth, kDesignHeight - bar.height));
    m_list->setScale(sx, sy);
    m_list->setPosition(Vec2(15 * sx, 0));
    addChild(m_list, 10);

    m_cards = cards;
    autoSortApp(m_cards);
    for (const auto& card : m_cards) {
        if (card->getParent()) card->removeFromParent();
        card->setZOtarget(this);
        ferry::ui::Button* install = card->getInstallButton();
        InforAppBuyGCoins* raw = card.get();  // the dialog holds the card for as long as the button can call
        givePressFeedback(install, [this, raw] { processInstallApp(raw); });
        // An earlier dialog's removal took the button's listener with it; enabling again brings it back.
        install->setTouchEnabled(false);
        install->setTouchEnabled(true);
        install->setScale(1.0f);
        m_list->pushBackCustomItem(card.get());
    }
    if (m_cards.empty()) addNoOffersNote(sx, sy, bar.height);

    schedule([this](float dt) { updateBuyGCoins(dt); }, 1.0f, "updateBuyGCoins");

    // Back (Escape on a desktop) closes it like its close button; what lies beneath is paused meanwhile, so the
    // key reaches nothing else.
    auto* keys = ferry::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, ferry::Event*) {
        if (keyCode == ferry::EventListenerKeyboard::kKeyBack) close();
    };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    vungle::resetPlugin();
    supersonic::resetPlugin();
    return true;
}

void UIBuyGCoins::addNoOffersNote(float sx, float sy, float barHeight) {
    // Where the list would be: no empty grey page, but a word on where coins come from meanwhile.
    m_noOffers = ferry::Label::createWithTTF(Common::getInstance()->getStringforKey("NoOffers"), kFont, kNoOffersSize,
                                             ferry::Size(kNoOffersWidth, 0), ferry::TextHAlignment::CENTER);
    if (!m_noOffers) return;
    m_noOffers->setTextColor(ferry::Color4B(74, 52, 38, 255));
    m_noOffers->setScale(sx, sy);
    m_noOffers->setPosition(Vec2(kDesignWidth / 2 * sx, (kDesignHeight - barHeight) / 2 * sy));
    addChild(m_noOffers, 10);
}

// --- Life on screen -----------------------------------------------------------------------------------------

void UIBuyGCoins::onEnter() {
    LayerColor::onEnter();
    g_open = this;
    ferry::NotificationCenter::getInstance()->addObserver(
        this, [this](ferry::Ref*) { refreshBalance(); }, BuyGCoins::kUpdateNotification);
    refreshBalance();
    // The first look at the cards, at once; the timer takes over from here, a second apart.
    if (!m_lookedOnce) {
        m_lookedOnce = true;
        updateBuyGCoins(0);
    }
}

void UIBuyGCoins::onExit() {
    ferry::NotificationCenter::getInstance()->removeAllObservers(this);
    releaseCards();
    if (g_open == this) g_open = nullptr;
    // A video reward still waiting for its half-second is paid now rather than lost with the dialog.
    if (m_videoRewardPending) {
        m_videoRewardPending = false;
        BuyGCoins::getInstance()->addGcoinsInvite(BuyGCoins::getInstance()->getGcoinsVideoAds(), true);
    }
    LayerColor::onExit();
}

void UIBuyGCoins::releaseCards() {
    for (const auto& card : m_cards) {
        if (card->getZOtarget() != this) continue;
        card->setZOtarget(nullptr);
        card->getInstallButton()->addTouchEventListener(nullptr);  // it would call this dialog
    }
}

void UIBuyGCoins::refreshBalance() {
    m_balance = BuyGCoins::getInstance()->getAllGCoins();
    m_balanceLabel->setString(ferry::format("GCoins : %d", m_balance));
    fitWidth(m_balanceLabel, kBalanceWidth);
}

void UIBuyGCoins::close() {
    if (m_closing) return;
    m_closing = true;
    ferry::Size win = winSize();
    runAction(ferry::EaseBackIn::create(ferry::MoveTo::create(kSlide, Vec2(0, -win.height))));
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kSlide), ferry::CallFunc::create([this] {
        ferry::RefPtr<UIBuyGCoins> keep(this);  // removal drops the parent's reference in the middle of this call
        ferry::Node* parent = getParent();
        if (!parent) return;
        ferry::Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(parent, true);
        removeFromParent();
    })));
}

// --- Coins --------------------------------------------------------------------------------------------------

void UIBuyGCoins::autoSortApp(Cards& cards) {
    std::stable_sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) {
        if (a->getStatus() != b->getStatus()) return a->getStatus() < b->getStatus();
        return a->getGcoins() > b->getGcoins();
    });
}

void UIBuyGCoins::updateBuyGCoins(float) {
    for (const auto& card : m_cards) card->updateInfor();
    if (m_firstOpen) {
        auto* store = ferry::UserDefault::getInstance();
        store->setBoolForKey(kFirstOpenKey, false);
        store->flush();
        m_firstOpen = false;
    }
}

void UIBuyGCoins::addGCoins(int amount) {
    if (m_firstOpen || amount <= 0) return;
    // The wallet announces it (toast, store, notification, coin sound); the label follows at once even before
    // the dialog is on stage and hears the notification.
    BuyGCoins::getInstance()->addGcoinsInvite(amount, true);
    refreshBalance();
}

void UIBuyGCoins::processInstallApp(InforAppBuyGCoins* card) {
    if (!card || card->getStatus() != 0 || card->getLinkApk().empty()) return;
    ZoEngine::openURL(card->getLinkApk());
}

// --- Videos -------------------------------------------------------------------------------------------------

void UIBuyGCoins::processWatchVideoAds() {
    if (vungle::isVideoAvailabled()) {
        vungle::playAd(onVideoFinished, onVideoStarted);
    } else if (supersonic::isVideoAvailabled()) {
        show_video_started();
        supersonic::playAd(onVideoFinished);
    } else {
        ZoEngine::displayMessage(Common::getInstance()->getStringforKey("No_ads_available"));
    }
}

void UIBuyGCoins::show_video_started() { silenceGame(); }

void UIBuyGCoins::show_video_finished(bool rewarded) {
    unsilenceGame();
    if (!rewarded) return;
    m_videoRewardPending = true;
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kVideoPayDelay), ferry::CallFunc::create([this] {
        if (!m_videoRewardPending) return;
        m_videoRewardPending = false;
        addGCoins(BuyGCoins::getInstance()->getGcoinsVideoAds());
    })));
}
