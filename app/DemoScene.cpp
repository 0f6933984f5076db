/*
 * Builds a one-layer scene: two coloured backdrops, a picture that turns without end, and a box
 * that jumps across the screen when touched. createScene wraps the layer that init fills, and from
 * then on the touch listener does the work. No field remembers the box's side; its position
 * decides the next direction.
 */
#include "app/DemoScene.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"

using namespace ferry;

namespace brinmoor {

Scene* DemoScene::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(DemoScene::create());
    return scene;
}

bool DemoScene::init() {
    if (!Layer::init()) return false;
    addChild(LayerColor::create(Color4B(150, 205, 235, 255)), -2);
    addChild(LayerColor::create(Color4B(120, 180, 90, 255), 1280, 220), -1);

    Sprite* spinner = Sprite::create("loadingicon.png");
    spinner->setPosition(640, 520);
    spinner->setName("demo_spinner");
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 180)));
    addChild(spinner, 1);

    LayerColor* box = LayerColor::create(Color4B(230, 120, 60, 255), 140, 140);
    box->setPosition(240, 220);
    box->setName("demo_box");
    addChild(box, 2);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [box](Touch* touch, Event*) {
        return box->getBoundingBox().containsPoint(touch->getLocation());
    };
    listener->onTouchEnded = [box](Touch*, Event*) {
        // A touch during a jump is dropped; a second jump started in mid-air would leave the box
        // off its two resting places, x 240 and 1000.
        if (box->getNumberOfRunningActions() > 0) return;
        // At 240 the box is left of 640, so +760 takes it to 1000; there -760 brings it back.
        float dx = box->getPositionX() < 640 ? 760 : -760;
        EventLog::emit("jump", {{"tag", "demo_box"}, {"status", dx > 0 ? "right" : "left"}});
        box->runAction(Sequence::create(JumpBy::create(0.5f, Vec2(dx, 0), 150, 1),
                                        CallFunc::create([] { EventLog::emit("demo-landed"); })));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, box);
    return true;
}

}  // namespace brinmoor
