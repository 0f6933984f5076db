/*
 * Runs the real game in-process for benchmarks, on one engine that install builds and uninstall
 * takes down. Between measurements, fresh discards the director, the settings and the game's
 * static state, and openLevel, openMenu and levels all start from it, so whatever was on stage
 * before is gone after calling them. Time moves only through explicit frames, from step or from
 * LevelPlayer, at 60 to the second. The folder paths and the installed flag are file-wide state,
 * so there is one game per process.
 */
#include "bench/BenchGame.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "services/Common.h"
#include "app/GameApp.h"
#include "app/LevelTable.h"
#include "app/MainMenu.h"
#include "services/ScreenManager.h"
#include "bench/RecordingBackend.h"
#include "coins/BuyGCoins.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Dictionary.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/runner/Runner.h"
#include "engine/scene/Scene.h"
#include "framework/AnswerAutoplay.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"

namespace bench {
namespace {

std::string g_scratch;
std::string g_dataDir;
bool g_installed = false;

// With recording on, the installed backend is the recorder, so the headless one has to be fetched
// from inside it.
ferry::HeadlessBackend* headless() {
    if (RecordingBackend* r = recordingBackend()) return &r->inner();
    return ferry::headlessBackend();
}

// Looks at direct children only; a scene without a GameScr among them gives null.
GameScr* puzzleOf(ferry::Scene* scene) {
    if (!scene) return nullptr;
    for (ferry::Node* child : scene->getChildren())
        if (auto* level = dynamic_cast<GameScr*>(child)) return level;
    return nullptr;
}

}  // namespace

// Falls back to the system's temporary folder when the link cannot be read, so the result is still
// usable as a parent for scratch folders.
std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::temp_directory_path().string() : exe.parent_path().string();
}

// mkdtemp replaces the six X characters inside tmpl itself, which is why the string is mutable and
// the pattern must end with them.
std::string makeScratchDir(const std::string& parent, const std::string& prefix) {
    std::string tmpl = parent + "/" + prefix + "-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

// The order matters: the backend, resource root, settings folder and host are in place before
// GameApp::launch runs. The closing fresh then replaces the scene that start-up opened, so the
// first measurement begins like the later ones.
bool BenchGame::install(const std::string& scratchDir, bool recording) {
    g_scratch = scratchDir;
    g_dataDir = scratchDir + "/data";
    std::error_code ec;
    std::filesystem::create_directories(g_dataDir, ec);
    auto inner = std::make_unique<ferry::HeadlessBackend>();
    if (!inner->init({})) return false;
    if (recording) ferry::setBackend(std::make_unique<RecordingBackend>(std::move(inner)));
    else ferry::setBackend(std::move(inner));
    ferry::FileUtils::getInstance()->setResourceRoot(BRINMOOR_RESOURCE_DIR);
    ferry::FileUtils::getInstance()->setWritablePath(g_dataDir);
    ferry::UserDefault::getInstance()->resetForTests(g_dataDir);
    ZoEngine::setHost(std::make_unique<ScriptedHost>());
    // The real start-up once, for what it sets up beyond the first scene (sounds, search paths, the seed).
    GameApp::LaunchOptions launch;
    launch.seed = 1;
    launch.headless = true;
    if (!GameApp::launch(launch)) return false;
    g_installed = true;
    fresh();
    return true;
}

// Does nothing unless install completed. The backend goes last, after the director and the engine
// caches have let go of what they hold.
void BenchGame::uninstall() {
    if (!g_installed) return;
    ferry::HttpClient::getInstance()->shutdown();
    ferry::Director::reset();
    ferry::releaseEngineCaches();
    ZoEngine::setHost(nullptr);
    ferry::UserDefault::getInstance()->resetForTests("");
    ferry::setBackend(nullptr);
    g_installed = false;
}

const std::string& BenchGame::scratchDir() { return g_scratch; }

// Leaves an empty scene running, so callers can replace it as they would during play. The settings
// file is deleted before the store is reset onto the same folder, and a file that does not exist
// is ignored through ec.
void BenchGame::fresh() {
    ferry::Director::reset();
    std::error_code ec;
    std::filesystem::remove(g_dataDir + "/settings.json", ec);
    ferry::UserDefault::getInstance()->resetForTests(g_dataDir);
    BuyGCoins::resetForTests();
    // Statics outlive the director and its scenes, so they are put back by hand; otherwise one
    // measurement could affect the next.
    GameScr::m_stt = 0;
    GameScr::m_hiddenHelpWhenStart = false;
    GameScr::s_resetCount = 0;
    ferry::Director::getInstance()->runWithScene(ferry::Scene::create());
}

// Builds every level once, on the first call, and keeps the rows for the rest of the program. That
// first call resets the stage twice, so make it before opening a level, not while one is being
// measured.
const std::vector<LevelRow>& BenchGame::levels() {
    static std::vector<LevelRow> rows = [] {
        std::vector<LevelRow> out;
        fresh();
        for (int level = 0; level < kLevelCount; ++level) {
            const LevelEntry& entry = kListGameBrinmoor[size_t(level)];
            ferry::Scene* built = entry.factory ? entry.factory() : nullptr;
            if (!built) continue;
            GameScr* puzzle = puzzleOf(built);
            LevelRow row{level, puzzle ? puzzle->className() : "scene", false};
            // An answer counts as sold only when the level has guide steps and its answer id has a
            // non-empty entry in configString.xml.
            if (puzzle)
                row.sellsAnswer = !puzzle->getGuideSteps().empty() &&
                                  !ferry::Dictionary::valueForKey("configString.xml", puzzle->getIDAnswer()).empty();
            out.push_back(row);
            // No frame runs in this loop, so the pool is drained by hand; otherwise the
            // autoreleased scenes of all levels would pile up until the end.
            ferry::ReleasePool::getInstance()->drain();
        }
        fresh();
        return out;
    }();
    return rows;
}

// Steps frames until the requested level is the one being played and the transition is over,
// giving up after kMaxOpenSeconds of game time. The frame count bounds the wait, so a slow machine
// gets just as many frames as a fast one.
GameScr* BenchGame::openLevel(int level) {
    fresh();
    ScreenManager::getInstance()->switchScreen(level, true);
    ferry::Director* d = ferry::Director::getInstance();
    for (int frames = 0; frames < int(AnswerAutoplay::kMaxOpenSeconds * 60); ++frames) {
        step();
        GameScr* played = AnswerAutoplay::playedLevel();
        if (played && played->getLevel() == level && !d->isInTransition()) {
            step(60);   // settled: the player looks before the first move
            // Asked again rather than reusing the earlier pointer, because sixty more frames have
            // run since.
            return AnswerAutoplay::playedLevel();
        }
    }
    ferry::log("bench: level %d did not open", level);
    return nullptr;
}

// The 120 frames are two seconds of game time. True requires the menu to be the first child of the
// running scene.
bool BenchGame::openMenu() {
    fresh();
    ferry::Director::getInstance()->replaceScene(MainMenu::createScene());
    step(120);
    ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene();
    return scene && scene->getChildrenCount() > 0 && dynamic_cast<MainMenu*>(scene->getChildren().front());
}

void BenchGame::drawEveryFrame(bool draw) {
    if (ferry::HeadlessBackend* h = headless()) h->setAlwaysDraw(draw);
}

void BenchGame::step(int frames) {
    ferry::Director* d = ferry::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        d->stepFrame();
        d->drawFrame();
    }
}

// A null level is accepted: it has no steps, so frame then only advances the engine.
LevelPlayer::LevelPlayer(GameScr* level) : m_level(level) {
    if (level) m_steps = level->getGuideSteps();
}

// Performs at most one step per call, and a step's delay is waited after it, before the next. A
// delay of 0.5 gives lround(30), so the next step runs 30 calls later; a delay of 0 lets it run on
// the next call. Nothing is drawn here, unlike in BenchGame::step.
void LevelPlayer::frame() {
    if (m_waitFrames == 0 && m_next < m_steps.size()) {
        const GuideGame& s = m_steps[m_next++];
        if (s.m_action) s.m_action();
        m_waitFrames = int(std::lround(s.m_delay * 60));
    }
    ferry::Director::getInstance()->stepFrame();
    if (m_waitFrames > 0) --m_waitFrames;
}

void LevelPlayer::playToMiddle() {
    // A level without a worked answer has no moves to play: it is timed as it opens, not left to run out its clock.
    size_t middle = m_steps.empty() ? 0 : m_steps.size() / 2 + 1;
    // With four steps, middle is 3, so the loop ends once the third has been performed. The limit
    // of 36000 frames, ten minutes of game time, stops an answer with very long delays from
    // holding up the run.
    for (int frames = 0; m_next < middle && frames < 600 * 60; ++frames) frame();
    for (int i = 0; i < 15; ++i) frame();   // a quarter of a second into that move
}

}  // namespace bench
