/*
 * Assembles the home screen in init, which fails without the level grid but carries on without a
 * background or ranking button. The ranking calls live in one static Social shared by every menu,
 * so setSocial can run before a menu exists, and has to if addRankButton is to see the real login
 * state. The ranking button runs processRank, which pauses, starts the installed flow and records
 * that the ranking was opened; the next menu reads that record when it decides about the hint.
 */
#include "app/MainMenu.h"

#include "services/Common.h"
#include "app/SelectChapter.h"
#include "services/Sound.h"
#include "coins/BuyGCoins.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "host/ZoEngine.h"

namespace {

const ferry::Vec2 kRankButtonPosition(1170, 720);
const ferry::Vec2 kExitPosition(80, 60);

MainMenu::Social& installedSocial() {
    static MainMenu::Social social;
    return social;
}

bool socialIsLogin() {
    const auto& call = installedSocial().isLogin;
    return call ? call() : false;
}

void socialUpdateFriends() {
    if (const auto& call = installedSocial().updateFriendFromFaceBook) {
        call();
        return;
    }
    ferry::logOnce("menu-ranking", "MainMenu: the ranking flow is not available yet");
    Common::getInstance()->__resume();
}

void endApplication() { ferry::Director::getInstance()->end(); }

}  // namespace

void MainMenu::setSocial(Social social) { installedSocial() = std::move(social); }

ferry::Scene* MainMenu::createScene() {
    ferry::Scene* scene = ferry::Scene::create();
    if (MainMenu* layer = MainMenu::create()) scene->addChild(layer);
    return scene;
}

bool MainMenu::init() {
    if (!Layer::init()) return false;
    addBackground();

    SelectChapter* grid = SelectChapter::create();
    if (!grid) return false;
    grid->setPosition(0, 0);
    addChild(grid, 10);

    ferry::UserDefault* store = ferry::UserDefault::getInstance();
    // The stored value means "sound off", whatever the key suggests: true silences the game, and a
    // player with no stored value starts with sound.
    Sound::getInstance()->setSoundOff(store->getBoolForKey("SOUND_ON_OFF", false));

    auto* keys = ferry::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, ferry::Event*) { onKeyReleased(keyCode); };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    setKeypadEnabled(true);

    if (ZoEngine::isEnableFaceBookSDK()) addRankButton();

    scheduleOnce([](float) { BuyGCoins::getInstance()->showGiftDayDiglog(); }, kGiftDelaySeconds, "gift_day");

    ferry::ui::Button* exit = ferry::ui::Button::create("exit1.png", "exit2.png");
    exit->setPosition(kExitPosition);
    exit->addTouchEventListener([](ferry::Ref*, ferry::ui::Widget::TouchEventType type) {
        if (type == ferry::ui::Widget::TouchEventType::BEGAN) Sound::getInstance()->startSound(Sound::kClick);
        else if (type == ferry::ui::Widget::TouchEventType::ENDED) endApplication();
    });
    addChild(exit, 9999);
    return true;
}

void MainMenu::addBackground() {
    ferry::ui::Widget* background = ferry::ui::LayoutReader::widgetFromFile(kBackgroundFile);
    if (!background) return;  // the reader has said why; the menu still works on a bare screen
    addChild(background);
    // The menu shows open water: the banks are for the levels that stand pieces on them.
    for (const char* bank : {"bosong_trai", "bosong_phai"}) {
        if (ferry::ui::Widget* w = ferry::ui::Helper::seekWidgetByName(background, bank)) w->setVisible(false);
        else ferry::logOnce(std::string("menu-bank-") + bank, "MainMenu: %s has no widget \"%s\"", kBackgroundFile, bank);
    }
}

void MainMenu::addRankButton() {
    auto* item = ferry::ui::MenuItemImage::create("rank_button1.png", "rank_button2.png",
                                                  [this](ferry::Ref* sender) { processRank(sender); });
    if (!item) return;
    item->setPosition(kRankButtonPosition);
    ferry::ui::Menu* menu = ferry::ui::Menu::create(item);
    if (!menu) return;
    // With the menu at the origin, the item's position is also a position in this layer, which the
    // hint below relies on.
    menu->setPosition(0, 0);
    addChild(menu, 99);

    // A missing key counts as a first visit. A logged-out player gets the hint whatever is stored,
    // with the login text; when the hint is skipped, m_rankHint stays null.
    bool firstOpen = ferry::UserDefault::getInstance()->getBoolForKey(kFirstOpenRankKey, true);
    bool logged = socialIsLogin();
    // A logged-in player who has opened the ranking before knows the button.
    if (logged && !firstOpen) return;

    ferry::Sprite* hint = ferry::Sprite::create("tut1.png");
    hint->setName(kRankHintName);
    hint->setAnchorPoint(ferry::Vec2(0.5f, 1));
    // The hint's anchor is its top centre, so it hangs from the button. For an item 140 high, 140
    // / 3.5 = 40 puts that point at y 720 - 40 = 680.
    hint->setPosition(item->getPosition() - ferry::Vec2(0, item->getContentSize().height / 3.5f));
    addChild(hint, 999);
    m_rankHint = hint;

    ferry::ui::Button* card = ferry::ui::Button::create("tut2.png", "tut2.png");
    // Anchored by its top right corner, the card extends left and down, away from the screen edge
    // close to the button. As a child of the hint it bobs and hides with it.
    card->setAnchorPoint(ferry::Vec2(1, 1));
    card->setPosition(40, 8);
    card->addTouchEventListener([hint](ferry::Ref*, ferry::ui::Widget::TouchEventType type) {
        if (type == ferry::ui::Widget::TouchEventType::BEGAN) Sound::getInstance()->startSound(Sound::kClick);
        else if (type == ferry::ui::Widget::TouchEventType::ENDED) hint->setVisible(false);
    });
    hint->addChild(card, -1);

    std::string text = Common::getInstance()->getStringforKey(logged ? "Click_view_Rank" : "Login_view_Rank");
    if (ferry::Label* label = ferry::Label::createWithTTF(text, "fonts/architep.ttf", 40, ferry::Size(320, 0),
                                                          ferry::TextHAlignment::CENTER)) {
        label->setTextColor(ferry::Color4B(0, 0, 0, 255));
        const ferry::Size& size = card->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        card->addChild(label);
    }

    // The two actions run side by side. The jump has no displacement, so each 0.75 s bob ends
    // where it began and does not drift; after 10 s the hint is hidden, not removed, so m_rankHint
    // still points to it.
    hint->runAction(ferry::RepeatForever::create(ferry::JumpBy::create(0.75f, ferry::Vec2(0, 0), 20, 1)));
    hint->runAction(ferry::Sequence::create(ferry::DelayTime::create(kHintSeconds), ferry::Hide::create()));
}

void MainMenu::onEnter() {
    Layer::onEnter();
    ferry::EventLog::emit("scene", {{"name", "MainMenu"}});
}

void MainMenu::onExit() {
    ferry::NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

void MainMenu::onKeyReleased(int keyCode) {
    if (keyCode != ferry::EventListenerKeyboard::kKeyBack) return;
    ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene();
    // Back closes nothing under the open ranking board, and must not quit the game from behind it.
    if (scene && scene->getChildByName(kRankPanelName)) return;
    endApplication();
}

void MainMenu::processRank(ferry::Ref*) {
    // Checked before anything is paused or stored, so an offline press does not use up the first
    // visit.
    if (!ZoEngine::tryIsInternetConnection()) {
        ZoEngine::showNetworkOfflineAlertDialog();
        return;
    }
    // The pause comes first because the flow may resume before it returns: with no installed call,
    // socialUpdateFriends resumes at once, and a pause made after that would not be undone here.
    Common::getInstance()->__pause();
    socialUpdateFriends();
    ferry::UserDefault* store = ferry::UserDefault::getInstance();
    // Recorded once the flow call returns, whatever came of it. The hint already on screen is not
    // touched; the next menu's init reads the new value.
    store->setBoolForKey(kFirstOpenRankKey, false);
    store->flush();
}
