// AudioEngine: the game's one way to sound. Sound effects are named by their resource file and loaded into
// the installed backend; the background-music channel and every effect can be paused for a while (the game
// in the background, a video playing over it). Everything is silent, never an error, while no backend is
// installed, and a file that is missing or cannot be decoded is logged once and plays as silence.
//
// Loaded effects belong to the backend that loaded them: when another backend is installed (tests), the next
// play loads every effect again, in the order they were first preloaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferry {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    bool isAvailable() const;                         // a backend is installed to play through
    void preloadEffect(const std::string& file);      // (re)resolves and loads the file now
    void playEffect(const std::string& file);         // once; loads it first if it is not loaded yet
    void pauseAllEffects();
    void resumeAllEffects();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

private:
    struct Effect {
        std::string file;
        int handle = -1;                 // the backend's, -1 when the file could not be loaded
        uint64_t loadedInto = 0;         // the backend the handle belongs to (its backendGeneration)
    };
    AudioEngine() = default;
    Effect& effectFor(const std::string& file);
    static void load(Effect& effect);

    std::vector<Effect> m_effects;   // in the order of their first preload
};

}  // namespace ferry
