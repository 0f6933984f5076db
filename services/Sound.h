// Sound: the game's five sound effects and the sound-off switch. Effects are loaded once (preLoadSound at
// start-up) and played through the engine's AudioEngine; every effect that plays is also an event (`sound id=N`).
#pragma once

class Sound {
public:
    enum Effect { kClick = 0, kGameOver = 1, kWin = 2, kJump = 3, kCoins = 4 };
    static constexpr int kEffectCount = 5;

    static Sound* getInstance();
    virtual ~Sound() = default;

    virtual bool getSoundOff() const { return m_soundOff; }
    virtual void setSoundOff(bool off) { m_soundOff = off; }

    void preLoadSound();                    // the five files in effect order
    void startSound(int id);                // once; nothing when sound is off or the id is not 0..4
    static const char* fileFor(int id);     // null outside 0..4

private:
    Sound() = default;
    bool m_soundOff = false;
};
