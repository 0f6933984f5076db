/*
 * Maps effect numbers to sound files, loads them ahead of time and plays one on request, unless
 * the shared switch is off.
 */
#include "services/Sound.h"

#include <string>

#include "engine/base/EventLog.h"
#include "engine/platform/AudioEngine.h"

namespace {
// Indexed by the Effect values, so the order must match that enum.
constexpr const char* kFiles[Sound::kEffectCount] = {
    "sounds/_click.wav", "sounds/_gameover.wav", "sounds/_win.mp3", "sounds/_jump.wav", "sounds/_coins.mp3",
};
}  // namespace

Sound* Sound::getInstance() {
    static Sound* instance = new Sound();
    return instance;
}

const char* Sound::fileFor(int id) { return id >= 0 && id < kEffectCount ? kFiles[id] : nullptr; }

void Sound::preLoadSound() {
    for (const char* file : kFiles) ferry::AudioEngine::getInstance()->preloadEffect(file);
}

void Sound::startSound(int id) {
    if (m_soundOff || !fileFor(id)) return;
    ferry::AudioEngine* audio = ferry::AudioEngine::getInstance();
    if (!audio->isAvailable()) return;
    // Emitted after the checks, so a muted or unavailable sound leaves no event.
    ferry::EventLog::emit("sound", {{"id", std::to_string(id)}});
    audio->playEffect(kFiles[id]);
}
