// The runner's one door for input: every scripted command and every window event is delivered once and logged
// once, and the window loop keeps hearing the window while it is minimised.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/EventLog.h"
#include "engine/input/EventDispatcher.h"
#include "engine/runner/Runner.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"

using namespace ferry;

namespace {

std::vector<std::string> linesOf(const std::vector<std::string>& lines, const std::string& event) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        size_t text = line.find(' ');
        if (text != std::string::npos && line.compare(text + 1, event.size() + 1, event + " ") == 0)
            out.push_back(line.substr(text + 1));
    }
    return out;
}

class RunnerInputTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        EventLog::setSink([this](const std::string& line) { lines.push_back(line); });
        auto* touches = EventListenerTouchAllAtOnce::create();
        touches->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { heard.push_back("began"); };
        touches->onTouchesMoved = [this](const std::vector<Touch*>&, Event*) { ++moves; };
        touches->onTouchesEnded = [this](const std::vector<Touch*>&, Event*) { heard.push_back("ended"); };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](int key, Event*) { heard.push_back("key-down " + std::to_string(key)); };
        keys->onKeyReleased = [this](int key, Event*) { heard.push_back("key-up " + std::to_string(key)); };
        Node* layer = Node::create();
        layer->setContentSize({1280, 800});
        scene->addChild(layer);
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        Node* button = Node::create();
        button->setName("the_button");
        button->setContentSize({100, 40});
        button->setPosition({200, 300});   // anchor at the corner: the centre is (250, 320)
        layer->addChild(button);
        Node* piece = Node::create();
        piece->setTag(7);
        piece->setContentSize({60, 60});
        piece->setPosition({900, 100});
        layer->addChild(piece);
    }
    void TearDown() override {
        EventLog::setSink(nullptr);
        HeadlessTest::TearDown();
    }
    uint64_t run(const std::string& line) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(parseScript(line + "\n", commands, error)) << error;
        uint64_t frames = 0;
        for (const ScriptCommand& c : commands) frames += runner.execute(c);
        return frames;
    }

    Runner runner{RunnerOptions{}, GameHooks{}};
    std::vector<std::string> lines;
    std::vector<std::string> heard;
    int moves = 0;
};

using Lines = std::vector<std::string>;

TEST_F(RunnerInputTest, EveryDoorLogsATapOnceAndDeliversTheTouch) {
    struct Case {
        const char* script;
        Lines taps;
        Lines heard;
        int moves;
    };
    const Case cases[] = {
        {"tap 10 20", {"tap x=10 y=20"}, {"began", "ended"}, 0},
        {"tap 10.5 0.25", {"tap x=10.5 y=0.25"}, {"began", "ended"}, 0},
        {"down 30 40\nmove 50 60\nup 70 80", {"tap x=30 y=40"}, {"began", "ended"}, 1},
        {"swipe 100 400 900 400 0.1", {"tap x=100 y=400"}, {"began", "ended"}, 6},
        {"press the_button", {"tap x=250 y=320"}, {"began", "ended"}, 0},
        {"tap-tag 7", {"tap x=930 y=130"}, {"began", "ended"}, 0},
        {"key back", {}, {"key-down 6", "key-up 6"}, 0},
    };
    for (const Case& c : cases) {
        lines.clear();
        heard.clear();
        moves = 0;
        run(c.script);
        EXPECT_EQ(linesOf(lines, "tap"), c.taps) << c.script;
        EXPECT_EQ(heard, c.heard) << c.script;
        EXPECT_EQ(moves, c.moves) << c.script;   // a swipe moves once a frame
    }

    // The window's events take the same door.
    lines.clear();
    heard.clear();
    runner.deliver({InputKind::TouchBegan, 0, {640, 400}, 0});
    runner.deliver({InputKind::TouchMoved, 0, {650, 400}, 0});
    runner.deliver({InputKind::TouchEnded, 0, {660, 400}, 0});
    runner.deliver({InputKind::KeyReleased, 0, {}, 6});
    EXPECT_EQ(linesOf(lines, "tap"), Lines{"tap x=640 y=400"});
    EXPECT_EQ(heard, (Lines{"began", "ended", "key-up 6"}));
}

// A headless backend standing in for a window: the test hands the loop its events poll by poll.
class FedBackend : public HeadlessBackend {
public:
    std::function<void(int poll, std::vector<InputEvent>& out)> feed;
    int polls = 0;
    void pollEvents(std::vector<InputEvent>& out) override {
        HeadlessBackend::pollEvents(out);
        if (feed) feed(++polls, out);
    }
};

struct WindowRun {
    int status = -1;
    int polls = 0;
    int backgrounds = 0, foregrounds = 0;
    bool gaveUp = false;          // the loop never ended by itself
    std::vector<std::string> lines;
};

// Runs the window loop over a fed backend. After 3000 polls the run is ended from outside, so a loop that loses
// its events fails the test instead of hanging it.
WindowRun runWindow(std::function<void(int poll, std::vector<InputEvent>& out, WindowRun& run)> feed) {
    WindowRun result;
    RunnerOptions options;   // no --headless: the window loop
    GameHooks hooks;
    hooks.launched = [] {
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    };
    hooks.enterBackground = [&result] {
        ++result.backgrounds;
        Director::getInstance()->stopAnimation();
    };
    hooks.enterForeground = [&result] {
        ++result.foregrounds;
        Director::getInstance()->startAnimation();
    };
    Runner runner(options, hooks);
    runner.setBackendFactory([&](const BackendConfig& config) -> std::unique_ptr<Backend> {
        auto b = std::make_unique<FedBackend>();
        if (!b->init(config)) return nullptr;
        b->feed = [&result, &feed](int poll, std::vector<InputEvent>& out) {
            result.polls = poll;
            if (poll > 3000) {
                result.gaveUp = true;
                Director::getInstance()->end();
                return;
            }
            feed(poll, out, result);
        };
        return b;
    });
    EventLog::setSink([&result](const std::string& line) { result.lines.push_back(line); });
    result.status = runner.run();   // ends with the director reset and the backend gone
    EventLog::setSink(nullptr);
    EventLog::setClock(nullptr);
    return result;
}

TEST(RunnerWindow, AQuitWhileMinimisedEndsTheRunAndTheLoopWaitsMeanwhile) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point minimised;
    WindowRun r = runWindow([&](int poll, std::vector<InputEvent>& out, WindowRun& run) {
        if (poll == 1) {
            out.push_back({InputKind::EnterBackground, 0, {}, 0});
            minimised = Clock::now();
        } else if (run.backgrounds == 1 && Clock::now() - minimised >= std::chrono::milliseconds(100)) {
            out.push_back({InputKind::Quit, 0, {}, 0});
        }
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.gaveUp) << "the quit was lost";
    EXPECT_EQ(r.backgrounds, 1);
    EXPECT_EQ(r.foregrounds, 0);
    // A tenth of a second in the background is a handful of looks at the window, not a busy loop.
    EXPECT_LE(r.polls, 30);
}

TEST(RunnerWindow, ARestoreAndATouchWhileMinimisedAreHandled) {
    WindowRun r = runWindow([](int poll, std::vector<InputEvent>& out, WindowRun& run) {
        if (poll == 1) out.push_back({InputKind::EnterBackground, 0, {}, 0});
        if (poll == 2) {
            out.push_back({InputKind::TouchBegan, 0, {5, 6}, 0});
            out.push_back({InputKind::TouchEnded, 0, {5, 6}, 0});
            out.push_back({InputKind::EnterForeground, 0, {}, 0});
        }
        // Back in the foreground the game runs again; then the window closes.
        if (run.foregrounds == 1 && Director::getInstance()->getGameSeconds() >= 0.05)
            out.push_back({InputKind::Quit, 0, {}, 0});
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.gaveUp) << "the restore or the quit was lost";
    EXPECT_EQ(r.foregrounds, 1);
    EXPECT_EQ(linesOf(r.lines, "tap"), Lines{"tap x=5 y=6"});
}

}  // namespace
