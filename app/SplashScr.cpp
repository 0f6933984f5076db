#include "app/SplashScr.h"

#include "app/MainMenu.h"
#include "coins/UIRewardDialog.h"
#include "engine/action/ActionComposite.h"
#include "engine/backend/Backend.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/LayoutReader.h"

ferry::Scene* SplashScr::createScene() {
    ferry::Scene* scene = ferry::Scene::create();
    if (SplashScr* layer = SplashScr::create()) scene->addChild(layer);
    return scene;
}

bool SplashScr::init() {
    if (!Layer::init()) return false;
    ferry::Sprite* picture = ferry::Sprite::create("splashCsr.jpg");
    picture->setPosition(640, 400);
    picture->setOpacity(0);
    addChild(picture);
    picture->runAction(ferry::Sequence::create(ferry::FadeIn::create(3.0f),
                                               ferry::CallFunc::create([this] { loadFinish(); })));
    // Headless, nothing is drawn, so there is nothing to warm.
    if (ferry::backend() && !ferry::backend()->isHeadless()) warmUp();
    return true;
}

void SplashScr::warmUp() {
    // While the splash shows, what every level's first frame would otherwise load: the shared controls' pictures
    // (their pixels are decoded off the frame and kept in the picture cache) and the game font at the sizes the
    // levels' cards and hints use. Built and dropped; nothing of it is shown.
    ferry::ui::LayoutReader::widgetFromFile("gameLayerUI/gameLayerUI.ExportJson");
    ferry::ui::LayoutReader::widgetFromFile("gameBG1/gameBG1.ExportJson");
    for (const char* picture : {"tut1.png", "tut3.png", "bgtimeRank.png", "gameLayer/bgtime.png", "DA1e.png", "DA2e.png"})
        ferry::Sprite::create(picture);
    // The reward dialogs (the daily gift opens a second after the menu, on top of it, with no fade to hide a
    // picture still decoding).
    for (const char* picture : {UIRewardDialog::kPanelPicture, UIRewardDialog::kCoinPicture, "BuyGCoins/rate_bg2.png", "BuyGCoins/button_x.png", "BuyGCoins/rate_button.png"})
        ferry::Sprite::create(picture);
    for (float size : {24.0f, 30.0f, 38.0f, 40.0f}) ferry::Label::createWithTTF("Brinmoor", "fonts/architep.ttf", size);
}

void SplashScr::onEnter() {
    Layer::onEnter();
    ferry::EventLog::emit("scene", {{"name", "SplashScr"}});
}

void SplashScr::loadFinish() {
    ferry::Scene* menu = MainMenu::createScene();
    ferry::Director::getInstance()->replaceScene(ferry::TransitionFade::create(0.75f, menu, ferry::Color3B(0, 255, 255)));
}
