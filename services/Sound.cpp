#include "services/Sound.h"

#include <string>

#include "engine/backend/Backend.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {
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
    ferry::Backend* b = ferry::backend();
    if (!b) return;
    for (int id = 0; id < kEffectCount; ++id) {
        std::string path = ferry::FileUtils::getInstance()->fullPathForFilename(kFiles[id]);
        if (path.empty()) {
            ferry::logOnce(std::string("sound-missing:") + kFiles[id], "sound %s not found", kFiles[id]);
            m_handles[size_t(id)] = -1;
            continue;
        }
        m_handles[size_t(id)] = b->loadSound(path);
    }
    m_loadedInto = b;
}

void Sound::startSound(int id) {
    if (m_soundOff || !fileFor(id)) return;
    ferry::Backend* b = ferry::backend();
    if (!b) return;
    // Handles belong to the backend that loaded them; a new backend (tests) needs the files again.
    if (m_loadedInto != b) preLoadSound();
    ferry::EventLog::emit("sound", {{"id", std::to_string(id)}});
    if (m_handles[size_t(id)] >= 0) b->playSound(m_handles[size_t(id)]);
}
