// The SDL2_mixer functions the window backend calls, loaded from the shared library at the first call instead
// of when the program starts. The mixer brings some forty libraries of its own (MIDI synthesis, codecs, sound
// servers) that a headless run never uses and whose loading was a large part of its start-up. Each function
// here has the mixer's own prototype and forwards to the real one; when the library cannot be loaded, opening
// the audio fails (the game then runs silent, with one log line) and the others do nothing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <mutex>
#include <type_traits>

#include "engine/base/Log.h"

namespace ferry {
namespace {

struct Mixer {
    int (*init)(int);
    void (*quit)();
    int (*openAudio)(int, Uint16, int, int);
    void (*closeAudio)();
    int (*allocateChannels)(int);
    Mix_Chunk* (*loadWav)(const char*);
    void (*freeChunk)(Mix_Chunk*);
    int (*playChannel)(int, Mix_Chunk*, int);
    void (*pause)(int);
    void (*resume)(int);
    void (*pauseMusic)();
    void (*resumeMusic)();
};

const Mixer* library() {
    static Mixer mixer{};
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            log("cannot load the sound library (%s)", dlerror());
            return;
        }
        bool ok = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn;
        };
        get(mixer.init, "Mix_Init");
        get(mixer.quit, "Mix_Quit");
        get(mixer.openAudio, "Mix_OpenAudio");
        get(mixer.closeAudio, "Mix_CloseAudio");
        get(mixer.allocateChannels, "Mix_AllocateChannels");
        get(mixer.loadWav, "Mix_LoadWAV");
        get(mixer.freeChunk, "Mix_FreeChunk");
        get(mixer.playChannel, "Mix_PlayChannel");
        get(mixer.pause, "Mix_Pause");
        get(mixer.resume, "Mix_Resume");
        get(mixer.pauseMusic, "Mix_PauseMusic");
        get(mixer.resumeMusic, "Mix_ResumeMusic");
        if (!ok) {
            log("the sound library found lacks a function this program needs");
            return;
        }
        loaded = true;  // stays loaded for the life of the process
    });
    return loaded ? &mixer : nullptr;
}

}  // namespace
}  // namespace ferry

using ferry::library;

extern "C" {

int Mix_Init(int flags) { return library() ? library()->init(flags) : 0; }
void Mix_Quit() {
    if (library()) library()->quit();
}
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
    if (library()) return library()->openAudio(frequency, format, channels, chunkSize);
    SDL_SetError("the sound library could not be loaded");
    return -1;
}
void Mix_CloseAudio() {
    if (library()) library()->closeAudio();
}
int Mix_AllocateChannels(int channels) { return library() ? library()->allocateChannels(channels) : 0; }
Mix_Chunk* Mix_LoadWAV(const char* file) { return library() ? library()->loadWav(file) : nullptr; }
void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (library()) library()->freeChunk(chunk);
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return library() ? library()->playChannel(channel, chunk, loops) : -1;
}
void Mix_Pause(int channel) {
    if (library()) library()->pause(channel);
}
void Mix_Resume(int channel) {
    if (library()) library()->resume(channel);
}
void Mix_PauseMusic() {
    if (library()) library()->pauseMusic();
}
void Mix_ResumeMusic() {
    if (library()) library()->resumeMusic();
}

}  // extern "C"
