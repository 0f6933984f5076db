// SplashScr: the first screen. The title picture fades in over 3 s, then the main menu takes over through a
// fade in (0, 255, 255). There is no way back to it.
#pragma once

#include "engine/scene/Scene.h"

class SplashScr : public ferry::Layer {
public:
    FERRY_CREATE_FUNC(SplashScr)
    static ferry::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void loadFinish();           // the fade-in has ended: on to the main menu

private:
    void warmUp();               // loads what the levels' first frames share, while the splash shows
};
