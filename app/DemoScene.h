// DemoScene: a small scene that exercises the engine end to end (pictures, actions, touches, the event log)
// until the game's own start-up takes over.
#pragma once

#include "engine/scene/Scene.h"

namespace brinmoor {

class DemoScene : public ferry::Layer {
public:
    FERRY_CREATE_FUNC(DemoScene)
    static ferry::Scene* createScene();
    bool init() override;
};

}  // namespace brinmoor
