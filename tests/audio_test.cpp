// The engine's audio facade: silent without a backend, and effects that follow the backend they play through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Runner.h"

using namespace ferry;

namespace {

void installFreshBackend() {
    Director::reset();
    releaseEngineCaches();
    setBackend(createHeadlessBackend({}));
}

// The file a headless backend was asked to play last.
std::string lastPlayed(HeadlessBackend* b) {
    if (b->playedSounds().empty()) return "";
    return b->loadedSounds().at(size_t(b->playedSounds().back()));
}

TEST(AudioEngine, SilentWithoutABackendAndReloadedForANewOne) {
    AudioEngine* audio = AudioEngine::getInstance();
    FileUtils::getInstance()->setResourceRoot(BRINMOOR_RESOURCE_DIR);
    Director::reset();
    releaseEngineCaches();
    setBackend(nullptr);
    EXPECT_FALSE(audio->isAvailable());
    audio->preloadEffect("sounds/_click.wav");   // remembered, loaded once there is a backend
    audio->playEffect("sounds/_click.wav");
    audio->pauseAllEffects();
    audio->pauseBackgroundMusic();

    installFreshBackend();
    HeadlessBackend* first = headlessBackend();
    ASSERT_TRUE(audio->isAvailable());
    audio->preloadEffect("sounds/_win.mp3");
    audio->playEffect("sounds/_click.wav");
    EXPECT_NE(lastPlayed(first).find("sounds/_click.wav"), std::string::npos) << lastPlayed(first);

    // Another backend: the handles of the first mean nothing there, so every effect loads again, in order.
    installFreshBackend();
    HeadlessBackend* second = headlessBackend();
    audio->playEffect("sounds/_win.mp3");
    ASSERT_EQ(second->playedSounds().size(), 1u);
    EXPECT_NE(lastPlayed(second).find("sounds/_win.mp3"), std::string::npos) << lastPlayed(second);
    const std::vector<std::string>& loaded = second->loadedSounds();
    auto at = [&](const char* file) {
        for (size_t i = 0; i < loaded.size(); ++i)
            if (loaded[i].find(file) != std::string::npos) return int(i);
        return -1;
    };
    EXPECT_GE(at("sounds/_click.wav"), 0);
    EXPECT_LT(at("sounds/_click.wav"), at("sounds/_win.mp3"));

    audio->pauseAllEffects();
    audio->pauseBackgroundMusic();
    EXPECT_TRUE(second->soundsPaused());
    EXPECT_TRUE(second->musicPaused());
    audio->resumeAllEffects();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(second->soundsPaused());
    EXPECT_FALSE(second->musicPaused());
}

}  // namespace
