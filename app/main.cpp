// brinmoor: the game in a window, or the headless runner for tests and scripted play (see README.md).
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    ferry::RunnerOptions options;
    std::string error;
    if (!ferry::parseRunnerOptions(args, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), ferry::runnerUsage(args[0]).c_str());
        return 2;
    }
    if (options.resources.empty()) options.resources = BRINMOOR_RESOURCE_DIR;

    ferry::GameHooks hooks;
    hooks.launched = [] {
        ferry::Director::getInstance()->runWithScene(brinmoor::DemoScene::createScene());
        return true;
    };
    ferry::Runner runner(options, hooks);
    return runner.run();
}
