// Engine benchmarks on a synthetic busy scene: the cost of one fixed frame step and of one rendered frame with
// no game code at all, to tell the engine's share of a level's figures from the level's own.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

using namespace ferry;

namespace {

// Sixty coloured pieces jumping back and forth: roughly what a busy level keeps moving.
Scene* busyScene() {
    Scene* scene = Scene::create();
    for (int i = 0; i < 60; ++i) {
        LayerColor* piece = LayerColor::create(Color4B(uint8_t(40 * i), 120, 200, 255), 60, 80);
        piece->setPosition(float(20 * i), float(100 + (i % 5) * 100));
        piece->runAction(RepeatForever::create(
            Sequence::create(JumpBy::create(0.5f, {200, 0}, 100, 1), JumpBy::create(0.5f, {-200, 0}, 100, 1))));
        scene->addChild(piece);
    }
    return scene;
}

void setUpBusyScene(bool draw) {
    bench::BenchGame::fresh();
    bench::BenchGame::drawEveryFrame(draw);
    Director::getInstance()->replaceScene(busyScene());
    Director::getInstance()->stepFrame();
}

void BM_EngineBusySceneStep(benchmark::State& state) {
    setUpBusyScene(false);
    for (auto _ : state) Director::getInstance()->stepFrame();
    bench::BenchGame::fresh();
}
BENCHMARK(BM_EngineBusySceneStep);

void BM_EngineBusySceneRendered(benchmark::State& state) {
    setUpBusyScene(true);
    for (auto _ : state) {
        Director::getInstance()->stepFrame();
        Director::getInstance()->drawFrame();
    }
    bench::BenchGame::drawEveryFrame(false);
    bench::BenchGame::fresh();
}
BENCHMARK(BM_EngineBusySceneRendered);

}  // namespace
