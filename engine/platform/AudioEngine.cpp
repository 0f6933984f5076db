/*
 * Maps sound file names to backend handles and passes play, pause and resume on to the current
 * backend. Each effect remembers the backend generation it was loaded under, and playEffect
 * reloads those whose generation differs before it plays. Without a backend, calls do nothing
 * except that preloadEffect still records the name.
 */
#include "engine/platform/AudioEngine.h"

#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ferry {

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

bool AudioEngine::isAvailable() const { return backend() != nullptr; }

// The reference points into m_effects, so a later call that adds an effect may invalidate it.
AudioEngine::Effect& AudioEngine::effectFor(const std::string& file) {
    for (Effect& e : m_effects)
        if (e.file == file) return e;
    m_effects.push_back({file, -1, 0});
    return m_effects.back();
}

// Needs a backend; both callers check for one first.
void AudioEngine::load(Effect& effect) {
    // Stamped even when the file turns out missing, so playEffect does not search for it again
    // under this backend; preloadEffect does.
    effect.loadedInto = backendGeneration();
    std::string path = FileUtils::getInstance()->fullPathForFilename(effect.file);
    if (path.empty()) {
        logOnce("sound-missing:" + effect.file, "sound %s not found", effect.file.c_str());
        effect.handle = -1;
        return;
    }
    effect.handle = backend()->loadSound(path);
}

void AudioEngine::preloadEffect(const std::string& file) {
    Effect& effect = effectFor(file);
    if (backend()) load(effect);
}

void AudioEngine::playEffect(const std::string& file) {
    Backend* b = backend();
    if (!b) return;
    size_t index = size_t(&effectFor(file) - m_effects.data());
    // Handles of another backend mean nothing to this one: load everything again, in order.
    for (Effect& e : m_effects)
        if (e.loadedInto != backendGeneration()) load(e);
    if (m_effects[index].handle >= 0) b->playSound(m_effects[index].handle);
}

void AudioEngine::pauseAllEffects() {
    if (Backend* b = backend()) b->pauseAllSounds();
}

void AudioEngine::resumeAllEffects() {
    if (Backend* b = backend()) b->resumeAllSounds();
}

void AudioEngine::pauseBackgroundMusic() {
    if (Backend* b = backend()) b->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (Backend* b = backend()) b->resumeMusic();
}

}  // namespace ferry
