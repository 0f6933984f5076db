// BenchGame: the game as the in-process benchmarks run it. One engine for the whole program (the recording
// headless backend, the built resource tree, settings in a scratch folder, a scripted host so nothing reaches
// the network), a fresh director and fresh settings for every measurement, and the list of levels taken from
// the level table: every row whose factory builds a scene, so a new level joins the benchmarks by itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/GameScr.h"

namespace bench {

struct LevelRow {
    int level;             // row of the level table
    std::string puzzle;    // the class it opens
    bool sellsAnswer;      // has a worked answer to buy
};

class BenchGame {
public:
    // recording: the recorder in front of the headless backend (the rendered-frame comparison needs it).
    static bool install(const std::string& scratchDir, bool recording);
    static void uninstall();
    static const std::string& scratchDir();

    static void fresh();                               // a new director and settings from defaults
    static const std::vector<LevelRow>& levels();
    static GameScr* openLevel(int level);              // on stage, help card hidden, transition over; or null
    static bool openMenu();                            // the main menu, two seconds after it opened
    static void drawEveryFrame(bool draw);             // the headless backend renders every frame
    static void step(int frames = 1);                  // fixed frames, drawn when drawing is on
};

// LevelPlayer: plays a level the way a player who knows the answer does. It takes the level's own worked answer
// (recorded on the played level itself) and performs one step at a time, each at the moment the answer's
// delays say, between frames, so the moves run through the same code as a player's taps.
class LevelPlayer {
public:
    explicit LevelPlayer(GameScr* level);
    void frame();                                      // the step due now, if any, then one frame
    size_t stepsDone() const { return m_next; }
    size_t stepsTotal() const { return m_steps.size(); }
    // Plays into the middle of the answer: the step half-way through has just started its move.
    void playToMiddle();

private:
    ferry::RefPtr<GameScr> m_level;
    std::vector<GuideGame> m_steps;
    size_t m_next = 0;
    int m_waitFrames = 0;
};

// A new folder under `parent` (created), or "" on failure.
std::string makeScratchDir(const std::string& parent, const std::string& prefix);
std::string executableDir();

}  // namespace bench
