#include "app/SplashScr.h"

#include "app/MainMenu.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Sprite.h"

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
    return true;
}

void SplashScr::onEnter() {
    Layer::onEnter();
    ferry::EventLog::emit("scene", {{"name", "SplashScr"}});
}

void SplashScr::loadFinish() {
    ferry::Scene* menu = MainMenu::createScene();
    ferry::Director::getInstance()->replaceScene(ferry::TransitionFade::create(0.75f, menu, ferry::Color3B(0, 255, 255)));
}
