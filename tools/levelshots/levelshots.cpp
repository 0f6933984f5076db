// levelshots: pictures of every built level as it plays, made by the game itself (headless, in-process).
//
//   levelshots thumbs <resource dir>                 each built level's grid tile, selectChapter/frame<N>.png
//   levelshots sheets <resource dir> <out dir> LANG  review sheets: start, mid-play, win and loss of every level
//
// thumbs: the level's start frame without the controls, the help card and the answer hint, scaled into the
// 307 x 250 tile under frame.png's rim and ribbon; the picture name is the level table's. Rows not built keep
// the tile tools/gridart draws. The software renderer and the fixed frames make it byte-for-byte repeatable.
//
// sheets: for each built level one row of four frames: a second after it opens (help card and hint up, as a new
// player sees it), half-way through its worked answer, just after the answer's win, and after its countdown has
// run out (300 s; a level whose clock never ends it shows that frame anyway, captioned "no loss"). Written as
// sheet-<LANG>-<k>.png, ten levels a sheet, with sheet-<LANG>.txt naming the rows.
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/LevelTable.h"
#include "coins/BuyGCoins.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "framework/AnswerAutoplay.h"
#include "framework/GameScr.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "services/ScreenManager.h"
#include "tools/common/Image.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTileW = 307, kTileH = 250;
constexpr int kRim = 12;                 // frame.png's rim
constexpr int kShotW = 400, kShotH = 250;   // a frame on the review sheets
constexpr int kGap = 12;
constexpr int kLevelsPerSheet = 10;
constexpr double kLossSeconds = 302;     // past the 300 s countdown and its game-over display

void fresh();

// The rows of the level table whose factory builds a scene.
std::vector<int> builtLevels() {
    fresh();
    std::vector<int> levels;
    for (int level = 0; level < kLevelCount; ++level) {
        const LevelEntry& entry = kListGameBrinmoor[size_t(level)];
        ferry::RefPtr<ferry::Scene> built(entry.factory ? entry.factory() : nullptr);
        if (built) levels.push_back(level);
    }
    ferry::ReleasePool::getInstance()->drain();
    return levels;
}

std::string g_dataDir;
std::string g_capture;

void step(int frames) {
    for (int i = 0; i < frames; ++i) ferry::Director::getInstance()->stepFrame();
}

void fresh() {
    ferry::Director::reset();
    std::error_code ec;
    fs::remove(g_dataDir + "/settings.json", ec);
    ferry::UserDefault::getInstance()->resetForTests(g_dataDir);
    BuyGCoins::resetForTests();
    GameScr::m_stt = 0;
    GameScr::m_hiddenHelpWhenStart = false;
    GameScr::s_resetCount = 0;
    ferry::Director::getInstance()->runWithScene(ferry::Scene::create());
}

GameScr* open(int level) {
    fresh();
    ScreenManager::getInstance()->switchScreen(level, true);
    ferry::Director* d = ferry::Director::getInstance();
    for (int frames = 0; frames < int(AnswerAutoplay::kMaxOpenSeconds * 60); ++frames) {
        step(1);
        GameScr* played = AnswerAutoplay::playedLevel();
        if (played && played->getLevel() == level && !d->isInTransition()) return played;
    }
    std::fprintf(stderr, "levelshots: level %d did not open\n", level);
    return nullptr;
}

tools::Image capture() {
    bool ok = false;
    ferry::Director* d = ferry::Director::getInstance();
    d->captureScreen(g_capture, [&ok](bool written, const std::string&) { ok = written; });
    d->drawFrame();
    std::string error;
    tools::Image shot = ok ? tools::loadImage(g_capture, &error) : tools::Image();
    if (shot.empty()) std::fprintf(stderr, "levelshots: no frame captured %s\n", error.c_str());
    return shot;
}

// Plays the level's own worked answer from where it is, up to step `upTo`, each step at its delay.
void playAnswer(GameScr* level, size_t upTo, int framesAfter) {
    const std::vector<GuideGame> steps = level->getGuideSteps();
    upTo = std::min(upTo, steps.size());
    for (size_t k = 0; k < upTo; ++k) {
        if (steps[k].m_action) steps[k].m_action();
        step(int(std::lround(steps[k].m_delay * 60)));
    }
    step(framesAfter);
}

// The level's start frame as its grid tile: the whole width inside the rim, standing on the bottom rim, the sky
// carried up under the ribbon from the frame's top row; transparent outside the rim, where frame.png rounds.
tools::Image tileOf(const tools::Image& shot) {
    tools::Image tile(kTileW, kTileH, {0, 0, 0, 0});
    const int w = kTileW - 2 * kRim + 8;
    const int h = int(std::lround(double(shot.height) * w / shot.width));
    tools::Image scaled = shot.scaledTo(w, h);
    for (tools::Rgba& p : scaled.pixels) p.a = 255;   // the frame's alpha is the renderer's, not the picture's
    const int x0 = kRim - 4, y0 = kTileH - kRim + 4 - h;
    for (int y = kRim - 4; y < y0; ++y)
        for (int x = 0; x < w; ++x) tile.at(x0 + x, y) = scaled.at(x, 0);
    tile.drawOver(scaled, x0, y0);
    return tile;
}

int thumbs(const std::string& resources) {
    int written = 0;
    for (int level : builtLevels()) {
        const LevelEntry& entry = kListGameBrinmoor[size_t(level)];
        GameScr* played = open(level);
        if (!played) return 1;
        step(60);
        ferry::Node* hidden[] = {played->getHelpPicture(), played->getAnswerHand(),
                                 ferry::ui::Helper::seekNodeByName(played, GameScr::kHintBubbleName),
                                 ferry::ui::Helper::seekNodeByName(played, "gameLayerUI"), played->getTimeRanksPlaque()};
        for (ferry::Node* node : hidden)
            if (node) node->setVisible(false);
        const tools::Image shot = capture();
        if (shot.empty()) return 1;
        std::string error;
        const std::string out = (fs::path(resources) / entry.chapterPicture).string();
        if (!tools::savePng(tileOf(shot), out + ".part", &error)) {
            std::fprintf(stderr, "levelshots: %s\n", error.c_str());
            return 1;
        }
        fs::rename(out + ".part", out);
        ++written;
    }
    std::printf("levelshots: %d level tiles drawn from their start frames\n", written);
    return 0;
}

int sheets(const std::string& outDir, const std::string& lang) {
    const std::vector<int> levels = builtLevels();
    fs::create_directories(outDir);
    std::ofstream legend(fs::path(outDir) / ("sheet-" + lang + ".txt"));
    legend << "Rows: level (class); columns: start, mid-play, win, loss (countdown run out)\n";
    for (size_t first = 0; first < levels.size(); first += kLevelsPerSheet) {
        const size_t count = std::min<size_t>(kLevelsPerSheet, levels.size() - first);
        tools::Image sheet(4 * kShotW + 5 * kGap, int(count) * (kShotH + kGap) + kGap, {246, 241, 232, 255});
        legend << "sheet-" << lang << "-" << first / kLevelsPerSheet + 1 << ".png\n";
        for (size_t row = 0; row < count; ++row) {
            const int level = levels[first + row];
            std::vector<tools::Image> shots;
            std::string name = "?", win = "win", loss = "loss";
            if (GameScr* played = open(level)) {
                name = played->className();
                step(60);
                shots.push_back(capture());
                const size_t total = played->getGuideSteps().size();
                playAnswer(played, total / 2 + 1, 15);
                shots.push_back(capture());
            }
            if (GameScr* played = open(level)) {   // the win: the whole answer from a fresh start
                if (played->getGuideSteps().empty()) win = "no answer (a later frame)";
                step(60);
                playAnswer(played, played->getGuideSteps().size(), 90);
                // A level of stages in scenes of their own opens the next one on a stage's win: its answer
                // plays on, up to the level's own win.
                for (int stage = 0; stage < 4; ++stage) {
                    for (int frames = 0; frames < 120 && ferry::Director::getInstance()->isInTransition(); ++frames) step(1);
                    GameScr* next = AnswerAutoplay::playedLevel();
                    if (!next || next->isFinished()) break;
                    step(60);
                    playAnswer(next, next->getGuideSteps().size(), 90);
                }
                shots.push_back(capture());
            }
            if (GameScr* played = open(level)) {
                step(int(kLossSeconds * 60));
                if (!played->isFinished()) loss = "no loss";
                shots.push_back(capture());
            }
            legend << "  " << level << " (" << name << "): start, mid, " << win << ", " << loss << "\n";
            for (size_t k = 0; k < shots.size(); ++k) {
                if (shots[k].empty()) continue;
                sheet.drawOver(shots[k].scaledTo(kShotW, kShotH), kGap + int(k) * (kShotW + kGap),
                               kGap + int(row) * (kShotH + kGap));
            }
        }
        std::string error;
        const std::string out =
            (fs::path(outDir) / ("sheet-" + lang + "-" + std::to_string(first / kLevelsPerSheet + 1) + ".png")).string();
        if (!tools::savePng(sheet, out, &error)) {
            std::fprintf(stderr, "levelshots: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("levelshots: %zu levels on the %s sheets in %s\n", levels.size(), lang.c_str(), outDir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "thumbs" && argc == 3) || (mode == "sheets" && argc == 5))) {
        std::fprintf(stderr,
                     "usage: levelshots thumbs <resource dir>\n"
                     "       levelshots sheets <resource dir> <out dir> <lang>\n");
        return 2;
    }
    char scratch[] = "/tmp/levelshots-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    g_dataDir = std::string(scratch) + "/data";
    g_capture = std::string(scratch) + "/frame.png";
    fs::create_directories(g_dataDir);
    if (mode == "sheets") ferry::Device::setLanguageOverride(argv[4]);
    else ferry::Device::setLanguageOverride("en");

    auto backend = std::make_unique<ferry::HeadlessBackend>();
    if (!backend->init({})) return 1;
    ferry::setBackend(std::move(backend));
    ferry::FileUtils::getInstance()->setResourceRoot(argv[2]);
    ferry::FileUtils::getInstance()->setWritablePath(g_dataDir);
    ferry::UserDefault::getInstance()->resetForTests(g_dataDir);
    ZoEngine::setHost(std::make_unique<ScriptedHost>());
    GameApp::LaunchOptions launch;
    launch.seed = 1;
    launch.headless = true;
    if (!GameApp::launch(launch)) return 1;

    const int status = mode == "thumbs" ? thumbs(argv[2]) : sheets(argv[3], argv[4]);

    ferry::HttpClient::getInstance()->shutdown();
    ferry::Director::reset();
    ZoEngine::setHost(nullptr);
    ferry::setBackend(nullptr);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return status;
}
