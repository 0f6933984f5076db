// Runner: the program's main loop, in a window or headless, and the scripted input that drives it.
//
// Options: --headless, --script FILE (- for standard input), --events, --data-dir DIR, --seed N, --level N,
// --play-answer N, --lang CODE, --resources DIR, --seconds S (headless time limit without a script),
// --first-frame (print the wall time to the first presented frame and exit), --exit-after-event TEXT (stop
// after the first frame presented once an event line starting with TEXT was emitted, e.g. "scene name=MainMenu";
// with --first-frame that is the frame whose time is printed).
// The game supplies hooks for what only it knows (its first scene, opening a level, the answer replay).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/runner/Script.h"
#include "engine/ui/KeyFocus.h"

namespace ferry {

struct RunnerOptions {
    bool headless = false;
    std::string script;           // file name, "-" for standard input, "" for none
    bool events = false;
    std::string dataDir;
    std::optional<uint64_t> seed;
    int level = -1;
    int playAnswer = -1;
    std::string lang;
    std::string resources;
    double seconds = -1;          // headless limit; default 10 s without a script
    bool firstFrame = false;
    std::string exitAfterEvent;   // event text (without the time) to wait for; "" for none
    std::string frameTimes;       // in a window: a line per presented frame, "<game s> <ms>", written here
    bool help = false;
};

// Parses the command line; false with `error` set on a bad option.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& out, std::string& error);
std::string runnerUsage(const std::string& program);

struct GameHooks {
    std::function<bool()> launched;                    // configures the game and runs its first scene
    std::function<void(int)> openLevel;                // `level N` and --level N
    std::function<bool(int)> startAnswerReplay;        // --play-answer N; false when the level has none
    std::function<bool()> answerReplayWon;             // polled every frame while --play-answer runs
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

class Runner {
public:
    Runner(RunnerOptions options, GameHooks hooks);
    ~Runner();
    int run();                                         // the exit status of the program

    // Executes one command now (tests drive the engine through this without a loop). Returns the number of
    // frames the command asks to wait.
    uint64_t execute(const ScriptCommand& command);
    void stepFrames(uint64_t frames);                 // step (and draw when wanted) that many frames

    // The one door for input: every event from the window and every scripted touch, key or quit comes
    // through here. A touch that begins is logged (`tap x=X y=Y`) before the listeners hear it. Keys: the
    // arrows and Tab move the focus ring (engine/ui/KeyFocus.h), Enter and Space tap the centre of what it
    // rests on (through here again, so the tap is logged and heard like any other), F11 toggles full screen;
    // every key then reaches the keyboard listeners. A touch that is no key tap hides the ring.
    void deliver(const InputEvent& event);
    KeyFocus& keyFocus() { return m_focus; }

    // Makes the backend instead of the usual choice (tests run the window loop over a headless backend that
    // feeds it events). Set before run().
    using BackendFactory = std::function<std::unique_ptr<Backend>(const BackendConfig&)>;
    void setBackendFactory(BackendFactory factory) { m_backendFactory = std::move(factory); }

private:
    bool setUp();
    int loopHeadless();
    int loopWindow();
    bool runScriptUntilWait();                        // false when the script has ended
    void tapAt(const Vec2& location);                 // a touch that begins and ends in place
    bool endsAtThisFrame();                           // --first-frame / --exit-after-event: stop after this frame
    bool stopRequested();                             // SIGTERM or SIGINT came: the loop ends the game
    void saveState();                                 // the window's placement and every unsaved setting

    RunnerOptions m_options;
    GameHooks m_hooks;
    BackendFactory m_backendFactory;
    std::vector<ScriptCommand> m_script;
    size_t m_next = 0;
    uint64_t m_waitFrames = 0;
    static constexpr double kNetworkWaitSeconds = 3.0;
    uint64_t m_gaveUpWaitingAt = ~uint64_t(0);   // the sent count when a wait for an answer last ran out
    bool m_hasScript = false;
    bool m_failed = false;
    uint64_t m_startWallUs = 0;   // wall clock when set-up began
    bool m_awaitedEventSeen = false;
    KeyFocus m_focus;
    bool m_keyTap = false;          // the touch being delivered is Enter or Space on the focused thing
    bool m_settingsWritten = false; // a setting changed since the last save at exit
};

// Drops every cached picture and frame (before the backend goes away at exit).
void releaseEngineCaches();

// Scene-graph search used by `press` and `tap-tag`, exposed for tests.
class Node;
Node* findVisibleNodeByName(Node* root, const std::string& name);
Node* findNodeByTag(Node* root, int tag, int nth);   // nth counts from 1 in scene-graph order

}  // namespace ferry
