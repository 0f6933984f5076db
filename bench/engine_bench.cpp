// Engine benchmarks: the cost of one fixed frame step and of one rendered frame of a busy scene.
// `brinmoor_bench --short` runs every benchmark briefly (CI uses it so the program never rots).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Runner.h"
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

void setUpHeadless(bool draw) {
    if (!backend()) setBackend(createHeadlessBackend({}));
    if (auto* h = headlessBackend()) h->setAlwaysDraw(draw);
    FileUtils::getInstance()->setResourceRoot(BRINMOOR_RESOURCE_DIR);
    Director::getInstance()->runWithScene(busyScene());
}

void BM_FrameStep(benchmark::State& state) {
    setUpHeadless(false);
    for (auto _ : state) Director::getInstance()->stepFrame();
    Director::reset();
}
BENCHMARK(BM_FrameStep);

void BM_RenderedFrame(benchmark::State& state) {
    setUpHeadless(true);
    for (auto _ : state) {
        Director::getInstance()->stepFrame();
        Director::getInstance()->drawFrame();
    }
    Director::reset();
    if (auto* h = headlessBackend()) h->setAlwaysDraw(false);
}
BENCHMARK(BM_RenderedFrame);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    static char shortTime[] = "--benchmark_min_time=0.01";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) args.push_back(shortTime);
        else args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseEngineCaches();
    setBackend(nullptr);
    return 0;
}
