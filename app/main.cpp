// brinmoor: the game in a window, or the headless runner for tests and scripted play (see README.md).
// `--demo` runs the engine's demo scene instead of the game (the runner's own tests use it).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/GameApp.h"
#include "services/ScreenManager.h"
#include "engine/director/Director.h"
#include "engine/runner/Runner.h"
#include "framework/AnswerAutoplay.h"
#include "host/ZoEngine.h"

namespace {

// An installed program keeps its resources in ../share/brinmoor beside its own folder, wherever it was installed;
// a program in the build tree reads the build's resource tree.
std::string defaultResources() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string exe(self, size_t(n));
        std::string installed = exe.substr(0, exe.rfind('/')) + "/../share/brinmoor";
        struct stat st {};
        if (stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
    }
    return BRINMOOR_RESOURCE_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    auto demoArg = std::find(args.begin() + 1, args.end(), "--demo");
    bool demo = demoArg != args.end();
    if (demo) args.erase(demoArg);

    ferry::RunnerOptions options;
    std::string error;
    if (!ferry::parseRunnerOptions(args, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), ferry::runnerUsage(args[0]).c_str());
        return 2;
    }
    if (options.resources.empty()) options.resources = defaultResources();

    ferry::GameHooks hooks;
    if (demo) {
        hooks.launched = [] {
            ferry::Director::getInstance()->runWithScene(brinmoor::DemoScene::createScene());
            return true;
        };
    } else {
        GameApp::LaunchOptions launch;
        launch.seed = options.seed;
        launch.headless = options.headless;
        hooks.launched = [launch] { return GameApp::launch(launch); };
        hooks.openLevel = [](int level) { ScreenManager::getInstance()->switchScreen(level, false); };
        hooks.startAnswerReplay = [](int level) { return AnswerAutoplay::start(level); };
        hooks.answerReplayWon = [] { return AnswerAutoplay::replayWon(); };
        hooks.enterBackground = [] { GameApp::enterBackground(); };
        hooks.enterForeground = [] { GameApp::enterForeground(); };
    }
    int status = ferry::Runner(options, hooks).run();
    ZoEngine::setHost(nullptr);
    return status;
}
