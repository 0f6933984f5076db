/*
 * Builds the dialogs' layer, panels, texts and buttons, and carries them from opening to removal.
 * present() pauses the running scene's listeners and finishClose() resumes them through the
 * dialog's parent, so the two must stay paired. The ok button enters runOfferFlow(), which calls
 * the host, waits, records and pays the award and shows the success panel. The close button, a
 * failed connection test and a touch on the success panel lead to closeDialog(), where m_closing
 * is set so that closing happens once. The waits run as actions on the dialog itself, while the
 * panels carry just their own animations.
 */
#include "coins/UIRewardDialog.h"

#include "services/Common.h"
#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "coins/PressFeedback.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "host/ZoEngine.h"

using ferry::Vec2;
using TouchType = ferry::ui::Widget::TouchEventType;

namespace {
const ferry::Color4B kInk(74, 52, 38, 255);            // brown ink on the paper panel
const ferry::Color4B kPaper(255, 246, 227, 255);
const ferry::Size kPanelSize(288, 420);                  // the panel picture's size, for when it is missing
constexpr float kAnimation = 0.2f;
// Must stay longer than kAnimation: the 0.2 s shrink then ends 0.1 s before the dialog is removed.
constexpr float kCloseDelay = 0.3f;
constexpr float kClosedScale = 0.7f;
}  // namespace

// Accepts the null of a failed creation, so callers need no test of their own. Without a running
// scene it returns before pausing anything, since no dialog would be there to resume the listeners
// later.
bool UIRewardDialog::present(UIRewardDialog* dialog) {
    if (!dialog) return false;
    auto* director = ferry::Director::getInstance();
    ferry::Scene* scene = director->getRunningScene();
    if (!scene) {
        ferry::log("%s: no running scene to open on", dialog->className());
        return false;
    }
    // The dialog is not in the scene yet, so its own buttons stay live.
    director->getEventDispatcher()->pauseEventListenersForTarget(scene, true);
    scene->addChild(dialog, kDialogZOrder);
    ferry::EventLog::emit("dialog", {{"name", dialog->className()}});
    return true;
}

bool UIRewardDialog::init() {
    ferry::Size win = ferry::Director::getInstance()->getWinSize();
    // The dimming over the screen behind: the layer's own colour, one filled rectangle (a picture stretched over
    // the whole screen costs a software renderer many times more each frame).
    return initWithColor(ferry::Color4B(0, 0, 0, 150), win.width, win.height);
}

Vec2 UIRewardDialog::screenCentre() const {
    ferry::Size win = ferry::Director::getInstance()->getWinSize();
    return Vec2(win.width / 2, win.height / 2);
}

// --- Building -----------------------------------------------------------------------------------------------

ferry::Label* UIRewardDialog::addText(ferry::Node* parent, const std::string& text, float size,
                                      const Vec2& position, float maxWidth, bool wrap) {
    ferry::Label* label = wrap ? ferry::Label::createWithTTF(text, kFont, size, ferry::Size(maxWidth, 0),
                                                             ferry::TextHAlignment::CENTER)
                               : ferry::Label::createWithTTF(text, kFont, size);
    label->setTextColor(kInk);
    label->enableOutline(kPaper, 2);
    label->setPosition(position);
    float width = label->getContentSize().width;
    if (!wrap && width > maxWidth) label->setScale(maxWidth / width);
    parent->addChild(label);
    return label;
}

ferry::Label* UIRewardDialog::addKeyText(ferry::Node* parent, const std::string& key, float size,
                                         const Vec2& position, float maxWidth, bool wrap) {
    return addText(parent, Common::getInstance()->getStringforKey(key), size, position, maxWidth, wrap);
}

ferry::Sprite* UIRewardDialog::addPicture(ferry::Node* parent, const std::string& file, const Vec2& position) {
    ferry::Sprite* sprite = ferry::Sprite::create(file);
    sprite->setPosition(position);
    // Passes a fade on to the picture's own children; the badge needs this so that its amount and
    // coin fade together with the panel.
    sprite->setCascadeOpacityEnabled(true);
    parent->addChild(sprite);
    return sprite;
}

ferry::ui::Button* UIRewardDialog::addButton(ferry::Node* parent, const std::string& file, const Vec2& position,
                                             const ferry::Size& fallbackSize, std::function<void()> onRelease) {
    // The same picture serves both button states, so the pressed look comes from
    // givePressFeedback() alone.
    ferry::ui::Button* button = ferry::ui::Button::create(file, file);
    if (button->getContentSize().width <= 0) button->setContentSize(fallbackSize);
    button->setPosition(position);
    button->setTouchEnabled(true);
    givePressFeedback(button, std::move(onRelease));
    parent->addChild(button);
    return button;
}

// Returned without a parent or a listener. The caller must add both, because what a touch does
// differs: the gift panel pays and closes, the success panel just closes.
ferry::ui::Button* UIRewardDialog::createPanelButton() {
    ferry::ui::Button* panel = ferry::ui::Button::create(kPanelPicture, kPanelPicture);
    if (panel->getContentSize().width <= 0) panel->setContentSize(kPanelSize);
    panel->setPosition(screenCentre());
    panel->setTouchEnabled(true);
    return panel;
}

void UIRewardDialog::addSuccessContent(ferry::Node* panel, int amount) {
    addKeyText(panel, "Congratulations", 32, Vec2(139, 152));
    addKeyText(panel, "You_have_received_a_gift", 24, Vec2(139, 105));
    addText(panel, std::to_string(amount), 30, Vec2(157, 59));
    addPicture(panel, kCoinPicture, Vec2(118, 59));
}

void UIRewardDialog::buildOfferPanel(const Offer& offer) {
    // Kept as a copy because the ok button and the delayed payment read it after the caller's
    // local Offer is gone.
    m_offer = offer;
    ferry::Sprite* panel = ferry::Sprite::create(kPanelPicture);
    if (!panel->getTexture()) panel->setContentSize(kPanelSize);
    panel->setPosition(screenCentre());
    panel->setCascadeOpacityEnabled(true);
    addChild(panel);
    m_panel = panel;

    ferry::Sprite* badge = addPicture(panel, "BuyGCoins/rate_bg2.png", Vec2(216, 322));
    // The amount and the coin are children of the badge, so these positions are in the badge's
    // coordinates, not the panel's.
    addText(badge, std::to_string(offer.amount), 30, Vec2(41, 55));
    addPicture(badge, kCoinPicture, Vec2(69, 55));
    addKeyText(panel, offer.headingKey, offer.headingSize, offer.headingPosition);

    m_close = addButton(panel, "BuyGCoins/button_x.png", Vec2(268, 416), ferry::Size(50, 50),
                        [this] { closeFromOffer(); });
    m_action = addButton(panel, "BuyGCoins/rate_button.png", Vec2(141, 6), ferry::Size(186, 62),
                         [this] { runOfferFlow(); });
    ferry::Label* ok = ferry::Label::createWithTTF("ok", kFont, 40);
    ok->setTextColor(ferry::Color4B(255, 255, 255, 255));
    ok->enableOutline(ferry::Color4B(76, 127, 46, 255), 3);
    ok->setPosition(Vec2(93, 31));
    m_action->addChild(ok);

    // Built together with the offer but hidden until the reward is paid. It belongs to the dialog
    // rather than to m_panel, so hiding m_panel in runOfferFlow() does not hide it too.
    m_success = createPanelButton();
    m_success->setVisible(false);
    m_success->addTouchEventListener([this](ferry::Ref*, TouchType type) {
        if (type == TouchType::BEGAN) closeDialog(m_success);
    });
    addSuccessContent(m_success, offer.amount);
    addChild(m_success);
    runOpening(m_panel);
}

// --- Flows --------------------------------------------------------------------------------------------------

void UIRewardDialog::runOfferFlow() {
    if (m_closing) return;
    // Hides the close and ok buttons along with the panel while the host call and the delay run.
    m_panel->setVisible(false);
    if (!ZoEngine::tryIsInternetConnection()) {
        // No award is recorded or paid on this path, so the offer can come up again another time.
        // The panel is already hidden, so the player sees just the dimming until the dialog goes.
        closeFromOffer();
        return;
    }
    m_offer.hostCall();
    // The reward is paid on trust: the host gives no word on whether the player really rated or shared.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(m_offer.rewardDelay), ferry::CallFunc::create([this] {
        m_success->setVisible(true);
        auto* store = ferry::UserDefault::getInstance();
        // Recorded and flushed before the coins are added: if the game dies in between, the reward
        // is lost rather than paid a second time.
        store->setBoolForKey(m_offer.awardKey, true);
        store->flush();
        addGCoins(m_offer.amount);
        runOpening(m_success);
    })));
}

void UIRewardDialog::runOpening(ferry::Node* panel) {
    // The starting scale and opacity are set at once, so the panel does not flash at full size
    // before the zoom begins.
    panel->setScale(kClosedScale);
    panel->setOpacity(0);
    panel->runAction(ferry::Spawn::create(ferry::ScaleTo::create(kAnimation, 1.0f), ferry::FadeIn::create(kAnimation)));
}

// Leaves m_closing for closeDialog() to set; setting it here would make that call return early and
// the dialog would stay open.
void UIRewardDialog::closeFromOffer() {
    if (m_closing) return;
    m_close->setVisible(false);
    m_action->setVisible(false);
    closeDialog(m_panel);
}

void UIRewardDialog::closeDialog(ferry::Node* touched) {
    if (m_closing) return;
    m_closing = true;
    // The timer runs on the dialog, not on `touched`, so stopAllActions() below cannot cancel it
    // and a null `touched` still closes.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kCloseDelay),
                                      ferry::CallFunc::create([this] { finishClose(); })));
    if (touched) {
        // Ends an opening zoom that may still be running. Touched 0.1 s in, the panel is at about
        // 0.85, and the opening would go on pulling it towards 1 while the close shrinks it to
        // 0.7.
        touched->stopAllActions();
        touched->runAction(ferry::Spawn::create(ferry::ScaleTo::create(kAnimation, kClosedScale),
                                                ferry::FadeOut::create(kAnimation)));
    }
}

void UIRewardDialog::finishClose() {
    ferry::RefPtr<UIRewardDialog> keep(this);  // removal drops the parent's reference in the middle of this call
    // The parent is the scene whose listeners present() paused. It has to be read and resumed
    // before removeFromParent(), which cuts the link to it.
    ferry::Node* parent = getParent();
    if (!parent) return;
    ferry::Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(parent, true);
    removeFromParent();
}

void UIRewardDialog::addGCoins(int amount) { BuyGCoins::getInstance()->addGcoinsInvite(amount, false); }
