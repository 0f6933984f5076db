/*
 * Runs the game from start-up to exit code: setUp() prepares logging, script and backend, a loop
 * steps the director, and run() saves and tears down. Script input, key-focus taps and window
 * events meet in deliver(), which passes them to the dispatcher, the hooks or the director. The
 * headless loop steps without pacing, the windowed one follows the backend's clock, and both take
 * script commands through runScriptUntilWait() between frames while m_waitFrames counts down a
 * wait. A quit calls Director::end(), which the loops notice through isEnding().
 */
#include "engine/runner/Runner.h"

#include <sys/stat.h>

#include <csignal>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <chrono>

#include "engine/backend/Backend.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

namespace ferry {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kAnswerLimitSeconds = 600;
constexpr std::chrono::milliseconds kBackgroundPoll{16};
constexpr double kMaxRunSeconds = 86400;  // --seconds: a game day at most

// SIGTERM and SIGINT: the loop sees the flag and ends the game as a quit would. A second signal, while the
// first is still being handled, ends the process the usual way.
volatile std::sig_atomic_t g_stopSignal = 0;
// Setting a sig_atomic_t is about all a handler may portably do; the logging and Director::end()
// are left to stopRequested() on the main thread.
extern "C" void onStopSignal(int signal) { g_stopSignal = signal; }

// Lives as long as run() and puts the previous handlers back afterwards. The flag is cleared
// first, so a signal from an earlier run does not end this one. SA_RESETHAND gives a signal its
// default action back once it has been caught.
struct SignalGuard {
    struct sigaction oldTerm {}, oldInt {};
    SignalGuard() {
        g_stopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(SIGTERM, &sa, &oldTerm);
        sigaction(SIGINT, &sa, &oldInt);
    }
    ~SignalGuard() {
        sigaction(SIGTERM, &oldTerm, nullptr);
        sigaction(SIGINT, &oldInt, nullptr);
    }
};

// savedPlacement() and saveState() use these by index, so the order is fixed: x, y, width, height,
// fullscreen.
constexpr const char* kWindowKeys[] = {"window_x", "window_y", "window_width", "window_height", "window_fullscreen"};

// Gives nothing when no usable size is stored, so the backend gets no placement. A width stored
// with another type reads as the default 0 and is refused by the range test, which accepts 1 to
// 100000.
std::optional<WindowPlacement> savedPlacement() {
    UserDefault* ud = UserDefault::getInstance();
    if (!ud->hasKey("window_width") || !ud->hasKey("window_height")) return std::nullopt;
    WindowPlacement p;
    p.x = ud->getIntegerForKey(kWindowKeys[0]);
    p.y = ud->getIntegerForKey(kWindowKeys[1]);
    p.width = ud->getIntegerForKey(kWindowKeys[2]);
    p.height = ud->getIntegerForKey(kWindowKeys[3]);
    p.fullscreen = ud->getBoolForKey(kWindowKeys[4]);
    if (p.width <= 0 || p.height <= 0 || p.width > 100000 || p.height > 100000) return std::nullopt;
    return p;
}

struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey kScriptKeys[] = {
    {"back", keys::kBack}, {"escape", keys::kBack}, {"left", keys::kLeft}, {"right", keys::kRight},
    {"up", keys::kUp}, {"down", keys::kDown}, {"tab", keys::kTab}, {"shift-tab", keys::kShiftTab},
    {"enter", keys::kEnter}, {"space", keys::kSpace}, {"f11", keys::kF11},
    {"wheel-up", keys::kWheelUp}, {"wheel-down", keys::kWheelDown},
};

// Rounds to the nearest frame: 0.2 s gives 12 frames, 0.5 s gives 30, and 0.005 s gives 0.
uint64_t framesFor(double seconds) { return uint64_t(std::llround(seconds * 60.0)); }

// %g keeps six significant digits and drops trailing zeros, so event lines show 640 or 640.5.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A node shows only if its ancestors do as well, so the whole way up to the root is tested.
bool visibleChain(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Lists a node before its descendants, in sorted child order, so that the "nth" of findNodeByTag()
// counts in a definite order.
void collectByTag(Node* n, int tag, std::vector<Node*>& out) {
    n->sortChildren();
    for (Node* c : n->getChildren()) {
        if (c->getTag() == tag) out.push_back(c);
        collectByTag(c, tag, out);
    }
}

// Depth first, and the first visible match wins. A hidden node of the same name is passed over and
// the search goes on.
Node* findNameIn(Node* n, const std::string& name) {
    n->sortChildren();
    for (Node* c : n->getChildren()) {
        if (c->getName() == name && visibleChain(c)) return c;
        if (Node* f = findNameIn(c, name)) return f;
    }
    return nullptr;
}

// The middle is taken in the node's own space and then transformed, so it also holds for a rotated
// or scaled node.
Vec2 worldCentre(const Node* n) {
    const Size& s = n->getContentSize();
    return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

}  // namespace

void releaseEngineCaches() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

Node* findVisibleNodeByName(Node* root, const std::string& name) { return root ? findNameIn(root, name) : nullptr; }

Node* findNodeByTag(Node* root, int tag, int nth) {
    if (!root || nth < 1) return nullptr;
    // The puzzle is the scene's main layer: look among its direct children first, then deeper.
    Node* layer = root->getChildrenCount() > 0 ? root->getChildren().front() : root;
    std::vector<Node*> direct;
    for (Node* c : layer->getChildren())
        if (c->getTag() == tag) direct.push_back(c);
    // The direct children count only if there are enough of them. With two direct matches and nth
    // = 3, the count starts afresh over the whole tree rather than going on from the two.
    if (int(direct.size()) >= nth) return direct[size_t(nth - 1)];
    std::vector<Node*> all;
    collectByTag(root, tag, all);
    return int(all.size()) >= nth ? all[size_t(nth - 1)] : nullptr;
}

std::string runnerUsage(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--script FILE|-] [--events] [--data-dir DIR] [--seed N] [--level N]\n"
           "       [--play-answer N] [--lang CODE] [--resources DIR] [--seconds S] [--first-frame]\n"
           "       [--exit-after-event TEXT] [--frame-times FILE]\n";
}

// Starts at 1 because args[0] is the program name. A repeated option overwrites the earlier value.
// On false, `error` is set and `out` may already hold the options read so far.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& out, std::string& error) {
    // Takes the next argument whatever it looks like, even one that starts with dashes, and moves
    // the caller's index past it.
    auto needValue = [&](size_t& i, std::string& value) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    auto toInt = [&](const std::string& opt, const std::string& v, long long& n) {
        try {
            size_t used = 0;
            n = std::stoll(v, &used);
            // stoll stops at the first character it cannot use, so "12abc" gives 12 with used = 2;
            // comparing with the length rejects it.
            if (used == v.size()) return true;
        } catch (...) {
        }
        error = opt + " expects a whole number, got \"" + escapeForLog(v) + "\"";
        return false;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        // `a` stays bound to the option's own name after needValue() has moved i on, so the
        // messages below name the option and not its value.
        const std::string& a = args[i];
        std::string v;
        long long n = 0;
        if (a == "--headless") out.headless = true;
        else if (a == "--events") out.events = true;
        else if (a == "--first-frame") out.firstFrame = true;
        else if (a == "--help" || a == "-h") out.help = true;
        else if (a == "--script") { if (!needValue(i, out.script)) return false; }
        else if (a == "--data-dir") { if (!needValue(i, out.dataDir)) return false; }
        else if (a == "--lang") { if (!needValue(i, out.lang)) return false; }
        else if (a == "--resources") { if (!needValue(i, out.resources)) return false; }
        else if (a == "--frame-times") { if (!needValue(i, out.frameTimes)) return false; }
        else if (a == "--exit-after-event") {
            if (!needValue(i, out.exitAfterEvent)) return false;
            if (out.exitAfterEvent.empty()) {
                error = "--exit-after-event needs an event text";
                return false;
            }
        }
        else if (a == "--seed") {
            if (!needValue(i, v) || !toInt(a, v, n)) return false;
            // A negative seed is accepted and wraps around: -1 becomes the largest 64-bit value.
            out.seed = uint64_t(n);
        } else if (a == "--level" || a == "--play-answer") {
            if (!needValue(i, v) || !toInt(a, v, n)) return false;
            if (n < 0 || n > 1000) {
                error = a + " out of range";
                return false;
            }
            (a == "--level" ? out.level : out.playAnswer) = int(n);
        } else if (a == "--seconds") {
            if (!needValue(i, v)) return false;
            double seconds = 0;
            size_t used = 0;
            try {
                seconds = std::stod(v, &used);
            } catch (...) {
                used = 0;
            }
            // An empty text leaves used equal to its size 0, hence its own test. stod also reads
            // "inf" and "nan", which isfinite() refuses.
            if (v.empty() || used != v.size() || !std::isfinite(seconds)) {
                error = "--seconds expects a number of game seconds, got \"" + escapeForLog(v) + "\"";
                return false;
            }
            if (seconds <= 0 || seconds > kMaxRunSeconds) {
                error = "--seconds must be above 0 and at most " + std::to_string(int(kMaxRunSeconds)) + ", got " +
                        escapeForLog(v);
                return false;
            }
            out.seconds = seconds;
        } else {
            error = "unknown option \"" + escapeForLog(a) + "\"";
            return false;
        }
    }
    return true;
}

Runner::Runner(RunnerOptions options, GameHooks hooks) : m_options(std::move(options)), m_hooks(std::move(hooks)) {}

Runner::~Runner() {
    // The sink and the overlay point at this runner.
    if (!m_options.exitAfterEvent.empty()) EventLog::setSink(nullptr);
    // run() resets the director at its end, so there may be none left here.
    if (Director* d = Director::getInstanceIfExists()) d->setOverlay(nullptr);
}

static int scriptKeyCode(const std::string& name) {
    for (const NamedKey& k : kScriptKeys)
        if (name == k.name) return k.code;
    return 0;
}

bool Runner::setUp() {
    // Taken before anything else, so that the time reported by --first-frame includes the set-up
    // below.
    auto t0 = std::chrono::steady_clock::now();
    EventLog::setEnabled(m_options.events);
    EventLog::setClock([] { return Director::getInstance()->getGameSeconds(); });
    if (!m_options.exitAfterEvent.empty()) {
        // Matched on the line without its time, so "scene name=MainMenu" is exactly what --events would show.
        EventLog::setSink([this](const std::string& line) {
            // The time is whatever stands before the first space. The rest is matched as a prefix,
            // so "scene name=Main" is satisfied by "scene name=MainMenu" too. The flag is read by
            // endsAtThisFrame().
            size_t text = line.find(' ');
            if (text != std::string::npos && line.compare(text + 1, m_options.exitAfterEvent.size(), m_options.exitAfterEvent) == 0)
                m_awaitedEventSeen = true;
        });
    }
    if (!m_options.lang.empty()) Device::setLanguageOverride(m_options.lang);
    if (!m_options.resources.empty()) FileUtils::getInstance()->setResourceRoot(m_options.resources);
    // Must come before savedPlacement() below, which loads the settings: the window would
    // otherwise open where the default folder's settings say.
    if (!m_options.dataDir.empty()) FileUtils::getInstance()->setWritablePath(m_options.dataDir);

    // The script is read and parsed before a backend exists, so a mistake in it ends the run
    // without a window having opened.
    if (!m_options.script.empty()) {
        std::string text;
        if (m_options.script == "-") {
            std::ostringstream ss;
            ss << std::cin.rdbuf();
            text = ss.str();
        } else {
            // A folder opens as a stream that reads nothing, which would run as an empty script.
            std::string name = escapeForLog(m_options.script);
            struct stat st {};
            if (stat(m_options.script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                std::fprintf(stderr, "cannot read script \"%s\": it is a folder\n", name.c_str());
                return false;
            }
            std::ifstream f(m_options.script, std::ios::binary);
            if (!f) {
                std::fprintf(stderr, "cannot read script \"%s\": %s\n", name.c_str(), std::strerror(errno));
                return false;
            }
            std::ostringstream ss;
            ss << f.rdbuf();
            // Copying an empty file sets the fail bit on `ss` and not the bad bit on `f`, so it is
            // not mistaken for a read error.
            if (f.bad()) {
                std::fprintf(stderr, "cannot read script \"%s\"\n", name.c_str());
                return false;
            }
            text = ss.str();
        }
        std::string error;
        if (!parseScript(text, m_script, error)) {
            std::fprintf(stderr, "script: %s\n", error.c_str());
            return false;
        }
        m_hasScript = true;
    }

    BackendConfig config;
    config.title = "Brinmoor";
    if (!m_options.headless) config.placement = savedPlacement();
    // The backend keeps a pointer to this runner through the callback, so it must be gone before
    // the runner is; run() drops it at its end.
    config.onDisplayLost = [this] { saveState(); };
    auto sinceStart = [t0] {
        return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
    };
    std::unique_ptr<Backend> b;
    // A factory, when set, takes precedence over --headless in choosing the backend.
    if (m_backendFactory) {
        b = m_backendFactory(config);
        if (!b) return false;
    } else if (!m_options.headless) {
        b = createSdlBackend(config);
        if (!b) {
            std::fprintf(stderr, "no window could be opened; run with --headless\n");
            return false;
        }
    } else {
        b = createHeadlessBackend(config);
        if (!b) return false;
    }
    setBackend(std::move(b));
    // Moves t0 onto the backend's clock, which did not exist at the start. If that clock reads
    // 5000000 and 300000 microseconds have passed, the start is 4700000.
    m_startWallUs = backend()->wallMicros() - sinceStart();

    // Runs on every set. The flag tells saveState() that there is something to flush, and a
    // secret's value arrives already hidden, so the event log does not show it.
    UserDefault::getInstance()->setWriteObserver([this](const std::string& key, const std::string& value) {
        m_settingsWritten = true;
        EventLog::emit("setting", {{"key", key}, {"value", value}});
    });
    HttpClient::Observer observer;
    observer.onSent = [](const std::string& url, const std::string& tag) {
        EventLog::emit("http", {{"url", url}, {"tag", tag}});
    };
    observer.onDone = [](const std::string& tag, bool ok, long status) {
        EventLog::emit("http-done", {{"tag", tag}, {"ok", ok ? "1" : "0"}, {"status", std::to_string(status)}});
    };
    HttpClient::getInstance()->setObserver(observer);
    return true;
}

// Runs whole frames, each a step and a draw, and stops early once the director is ending. It does
// not touch m_waitFrames; the loops count that down themselves.
void Runner::stepFrames(uint64_t frames) {
    Director* d = Director::getInstance();
    HttpClient* http = HttpClient::getInstance();
    for (uint64_t i = 0; i < frames && !d->isEnding(); ++i) {
        // Headless frames run far faster than a network answers. While a request is in flight each frame waits
        // (a few seconds at most) for an answer, so a script sees answers at the same game time on any machine;
        // after one such wait runs out, frames wait no more until the next request is sent.
        if (m_options.headless && http->pendingCount() > 0 && http->sentCount() != m_gaveUpWaitingAt &&
            !http->waitForAnswer(kNetworkWaitSeconds))
            m_gaveUpWaitingAt = http->sentCount();
        d->stepFrame();
        d->drawFrame();
    }
}

// The single way in for input, whether from the window, a script or the key focus, so all three
// produce the same events and the same log lines.
void Runner::deliver(const InputEvent& e) {
    Director* d = Director::getInstance();
    EventDispatcher* ed = d->getEventDispatcher();
    switch (e.kind) {
        case InputKind::TouchBegan:
            // A real touch hides the focus mark. A tap made by Enter or Space arrives here as
            // well, and m_keyTap keeps the mark visible for it.
            if (!m_keyTap) m_focus.hide();
            EventLog::emit("tap", {{"x", num(e.location.x)}, {"y", num(e.location.y)}});
            ed->touchBegan(e.touchId, e.location);
            break;
        case InputKind::TouchMoved: ed->touchMoved(e.touchId, e.location); break;
        case InputKind::TouchEnded: ed->touchEnded(e.touchId, e.location); break;
        case InputKind::KeyPressed: {
            using Move = KeyFocus::Move;
            std::optional<Move> move;
            switch (e.keyCode) {
                case keys::kLeft: move = Move::Left; break;
                case keys::kRight: move = Move::Right; break;
                case keys::kUp: move = Move::Up; break;
                case keys::kDown: move = Move::Down; break;
                case keys::kTab: move = Move::Next; break;
                case keys::kShiftTab: move = Move::Previous; break;
                default: break;
            }
            if (move || e.keyCode == keys::kEnter || e.keyCode == keys::kSpace)
                d->setOverlay([this](Renderer& renderer) { m_focus.draw(renderer); });
            if (move) {
                m_focus.move(*move);
            } else if (e.keyCode == keys::kEnter || e.keyCode == keys::kSpace) {
                // The focus may have nothing to activate; then no tap is made. Otherwise the tap
                // runs through deliver() again, nested in this call, and m_keyTap is set just for
                // that time.
                if (std::optional<Vec2> at = m_focus.activate()) {
                    m_keyTap = true;
                    tapAt(*at);
                    m_keyTap = false;
                }
            } else if (e.keyCode == keys::kF11 && backend()) {
                backend()->setFullscreen(!backend()->isFullscreen());
            }
            // The game receives the key in any case, after the focus has used it: Enter on a
            // focused node gives touch began, touch ended, then key pressed.
            ed->keyPressed(e.keyCode);
            break;
        }
        case InputKind::KeyReleased: ed->keyReleased(e.keyCode); break;
        // This only marks the end. The loops leave when they next test isEnding(), and run() still
        // saves the settings.
        case InputKind::Quit: d->end(); break;
        case InputKind::EnterBackground:
            if (m_hooks.enterBackground) m_hooks.enterBackground();
            break;
        case InputKind::EnterForeground:
            if (m_hooks.enterForeground) m_hooks.enterForeground();
            break;
    }
}

// No frame runs between the two events, so the game sees the press and the release at the same
// game time.
void Runner::tapAt(const Vec2& location) {
    deliver({InputKind::TouchBegan, 0, location, 0});
    deliver({InputKind::TouchEnded, 0, location, 0});
}

// Carries out one command and returns how many frames to wait before the next. Only a wait gives
// more than 0; after 0 the caller goes straight on. Coordinates are read by position: at(0) is the
// first pair, at(2) the second.
uint64_t Runner::execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    Director* d = Director::getInstance();
    const auto& n = c.numbers;
    auto at = [&n](size_t i) { return Vec2(float(n[i]), float(n[i + 1])); };
    auto touch = [this](InputKind kind, const Vec2& location) { deliver({kind, 0, location, 0}); };
    switch (c.kind) {
        case K::Tap: tapAt(at(0)); return 0;
        case K::Down: touch(InputKind::TouchBegan, at(0)); return 0;
        case K::Move: touch(InputKind::TouchMoved, at(0)); return 0;
        case K::Up: touch(InputKind::TouchEnded, at(0)); return 0;
        case K::Swipe: {
            // The fifth number is the optional duration. The default 0.2 s makes 12 frames, and at
            // least one is run, which also keeps the division below from dividing by zero.
            double seconds = n.size() > 4 ? n[4] : 0.2;
            uint64_t frames = std::max<uint64_t>(1, framesFor(seconds));
            Vec2 a = at(0), b = at(2);
            touch(InputKind::TouchBegan, a);
            for (uint64_t i = 1; i <= frames; ++i) {
                // The frame comes before the move, so the game has a step with the finger down at
                // the start point. A swipe of 120 units in 12 frames moves 10 a frame, and the
                // last move lands on the end point.
                stepFrames(1);
                touch(InputKind::TouchMoved, a + (b - a) * (float(i) / float(frames)));
            }
            touch(InputKind::TouchEnded, b);
            return 0;
        }
        case K::Press: {
            Node* node = findVisibleNodeByName(d->getRunningScene(), c.text);
            // A node that is not found does not stop the script: the remaining commands still run,
            // and m_failed turns the exit code into 1 at the end.
            if (!node) {
                std::fprintf(stderr, "script line %d: no visible node named \"%s\"\n", c.line, escapeForLog(c.text).c_str());
                m_failed = true;
                return 0;
            }
            tapAt(worldCentre(node));
            return 0;
        }
        case K::TapTag: {
            int nth = n.size() > 1 ? int(n[1]) : 1;
            Node* node = findNodeByTag(d->getRunningScene(), int(n[0]), nth);
            if (!node) {
                std::fprintf(stderr, "script line %d: no node with tag %d (#%d)\n", c.line, int(n[0]), nth);
                m_failed = true;
                return 0;
            }
            // The bounding box is in the parent's space, so it is the parent's transform that
            // takes it to the world; a node without a parent needs none.
            Rect box = node->getParent() ? node->getParent()->getNodeToWorldTransform().applyToRect(node->getBoundingBox())
                                         : node->getBoundingBox();
            tapAt(Vec2(box.getMidX(), box.getMidY()));
            return 0;
        }
        case K::Wait: return framesFor(n[0]);
        case K::Key: {
            int code = scriptKeyCode(c.text);
            deliver({InputKind::KeyPressed, 0, {}, code});
            deliver({InputKind::KeyReleased, 0, {}, code});
            return 0;
        }
        case K::Level:
            if (m_hooks.openLevel) m_hooks.openLevel(int(n[0]));
            return 0;
        case K::Set: {
            UserDefault* ud = UserDefault::getInstance();
            const std::string& v = c.value;
            char* end = nullptr;
            // The text decides the type: "42" is stored as an integer, while "0.5", where strtoll
            // stops at the point, and "5000000000", which is beyond 32 bits, become strings. An
            // empty value is a string too.
            long long asInt = std::strtoll(v.c_str(), &end, 10);
            if (v == "true" || v == "false") ud->setBoolForKey(c.text, v == "true");
            else if (!v.empty() && end && *end == '\0' && asInt >= INT32_MIN && asInt <= INT32_MAX)
                ud->setIntegerForKey(c.text, int(asInt));
            else ud->setStringForKey(c.text, v);
            ud->flush();
            return 0;
        }
        case K::Screenshot:
            d->captureScreen(c.text, [](bool ok, const std::string& path) {
                EventLog::emit("screenshot", {{"file", path}, {"ok", ok ? "1" : "0"}});
            });
            // Draws at once, without a step, so the game does not move on between the request and
            // this frame.
            d->drawFrame();
            return 0;
        case K::Quit: deliver({InputKind::Quit, 0, {}, 0}); return 0;
    }
    return 0;
}

// Runs commands until one asks for frames, and returns whether the script still needs attention.
// When the last command is a wait this returns true, so the wait runs out first; the next call
// finds nothing left and returns false.
bool Runner::runScriptUntilWait() {
    while (m_next < m_script.size() && !Director::getInstance()->isEnding()) {
        m_waitFrames = execute(m_script[m_next++]);
        if (m_waitFrames > 0) return true;
    }
    return m_next < m_script.size();
}

int Runner::loopHeadless() {
    Director* d = Director::getInstance();
    bool answer = m_options.playAnswer >= 0;
    // --seconds comes first, then 600 game seconds for a worked answer, else 10, which is 600
    // frames. A script without an answer is not bound by this limit and ends when its commands and
    // waits are done.
    double limit = m_options.seconds > 0 ? m_options.seconds : (answer ? kAnswerLimitSeconds : 10.0);
    uint64_t limitFrames = framesFor(limit);
    uint64_t frames = 0;
    bool scriptDone = !m_hasScript;
    while (!d->isEnding() && !stopRequested()) {
        if (!scriptDone && m_waitFrames == 0) scriptDone = !runScriptUntilWait();
        if (d->isEnding()) break;
        if (scriptDone && m_waitFrames == 0 && m_hasScript && !answer) break;
        // Tested before the limit, so a win on the very last allowed frame still counts as one.
        if (answer && m_hooks.answerReplayWon && m_hooks.answerReplayWon()) break;
        if ((!m_hasScript || answer) && frames >= limitFrames) {
            if (answer) {
                std::fprintf(stderr, "the worked answer did not win within %g game seconds\n", limit);
                return 1;
            }
            break;
        }
        stepFrames(1);
        ++frames;
        // Counted after the frame, so a wait of 30 runs exactly 30 frames before the next command.
        if (m_waitFrames > 0) --m_waitFrames;
        if (endsAtThisFrame()) break;
    }
    return m_failed ? 1 : 0;
}

// Steps the game at a fixed 60 frames a second against the wall clock. `start` is the moment frame
// 0 belongs to, so the frames due are the time since then divided by the frame length. At 40 ms
// two are due, and the third comes at 50 ms. A finished script leaves the window open.
int Runner::loopWindow() {
    Director* d = Director::getInstance();
    Backend* b = backend();
    uint64_t start = b->wallMicros();
    uint64_t frames = 0;
    bool scriptDone = !m_hasScript;
    bool answer = m_options.playAnswer >= 0;
    std::vector<InputEvent> events;
    bool firstShown = false;
    // Shifts `start` so that exactly the frames already run are due now; time spent in the
    // background is thereby not caught up.
    auto resync = [&] { start = b->wallMicros() - uint64_t(double(frames) * kFrame * 1e6); };
    // What each presented frame cost, and how much of it was stepping, for the benchmarks: a hitch shows as a
    // long one, and whether the game or the drawing made it.
    std::unique_ptr<FILE, int (*)(FILE*)> frameTimes(nullptr, &std::fclose);
    if (!m_options.frameTimes.empty()) {
        // A file that cannot be opened costs only the timings: the run goes on, and unique_ptr
        // does not call fclose on null.
        frameTimes.reset(std::fopen(m_options.frameTimes.c_str(), "w"));
        if (!frameTimes) log("--frame-times: cannot write %s", escapeForLog(m_options.frameTimes).c_str());
    }
    while (!d->isEnding() && !stopRequested()) {
        events.clear();
        b->pollEvents(events);
        for (const auto& e : events) {
            deliver(e);
            if (e.kind == InputKind::EnterForeground) resync();
        }
        if (d->isAnimationStopped()) {
            // In the background: no frames, but every event still arrives above (a restore, a quit); look
            // for them about once a frame instead of spinning.
            if (!d->isEnding()) std::this_thread::sleep_for(kBackgroundPoll);
            resync();
            continue;
        }
        uint64_t due = uint64_t(double(b->wallMicros() - start) / (kFrame * 1e6));
        if (due > frames + 5) {  // a stall (debugger, dragged window): do not race to catch up
            // Example: after 100 frames a stall of two seconds makes about 220 due. Only 105 are
            // allowed, and moving `start` forgets the rest, so the next pass owes nothing more.
            start = b->wallMicros() - uint64_t(double(frames + 5) * kFrame * 1e6);
            due = frames + 5;
        }
        bool stepped = false;
        const uint64_t frameStart = b->wallMicros();
        // Several steps may run for one draw below, so slow drawing lowers the picture rate and
        // not the speed of the game.
        while (frames < due && !d->isEnding()) {
            if (!scriptDone && m_waitFrames == 0) scriptDone = !runScriptUntilWait();
            if (d->isEnding()) break;
            d->stepFrame();
            ++frames;
            stepped = true;
            if (m_waitFrames > 0) --m_waitFrames;
            if (answer && m_hooks.answerReplayWon && m_hooks.answerReplayWon()) d->end();
        }
        // The very first picture is drawn even when no step was due yet, so the window does not
        // wait for one.
        if (stepped || !firstShown) {
            const uint64_t drawStart = b->wallMicros();
            d->drawFrame();
            firstShown = true;
            // The columns are game time in seconds, then milliseconds for steps and drawing
            // together, then milliseconds for the steps alone.
            if (frameTimes)
                std::fprintf(frameTimes.get(), "%.3f %.3f %.3f\n", double(frames) * kFrame,
                             double(b->wallMicros() - frameStart) / 1000.0, double(drawStart - frameStart) / 1000.0);
            if (endsAtThisFrame()) d->end();
        } else {
            // Nothing due: sleep until the next frame is (a still screen draws nothing, so nothing else paces).
            uint64_t next = start + uint64_t(double(frames + 1) * kFrame * 1e6), now = b->wallMicros();
            // At most 16 ms, so events and stop signals are looked at about once a frame; if the
            // next frame is already late, the sleep is 0.
            std::this_thread::sleep_for(std::chrono::microseconds(next > now ? std::min<uint64_t>(next - now, 16000) : 0));
        }
    }
    return m_failed ? 1 : 0;
}

// Both loops call this before each pass. It ends the director too, so code that tests isEnding()
// agrees with the loop.
bool Runner::stopRequested() {
    if (!g_stopSignal) return false;
    log("ending on signal %d", int(g_stopSignal));
    Director::getInstance()->end();
    return true;
}

// Called at the end of run() and when the display is lost. The backend must still be installed for
// the window's place to be saved.
void Runner::saveState() {
    UserDefault* ud = UserDefault::getInstance();
    if (Backend* b = backend()) {
        // An unchanged placement is not written again. The fullscreen key has its own test because
        // a missing one reads as false and would look the same as a window that is not fullscreen.
        if (std::optional<WindowPlacement> p = b->placement(); p && (p != savedPlacement() || !ud->hasKey(kWindowKeys[4]))) {
            ud->setIntegerForKey(kWindowKeys[0], p->x);
            ud->setIntegerForKey(kWindowKeys[1], p->y);
            ud->setIntegerForKey(kWindowKeys[2], p->width);
            ud->setIntegerForKey(kWindowKeys[3], p->height);
            ud->setBoolForKey(kWindowKeys[4], p->fullscreen);
        }
    }
    // The placement setters above raise this flag through the write observer, so a moved window is
    // flushed even if the game itself set nothing. flush() only marks the store; waitForWrites()
    // below hands it over, as no frame end may follow.
    if (m_settingsWritten) ud->flush();
    m_settingsWritten = false;
    // Settings are written off the main thread; what was flushed reaches the disk before the program ends (or
    // the display-lost path exits).
    ud->waitForWrites();
}

// With --first-frame alone this is true after the first frame; with an awaited event it holds out
// until the event was seen, and with both options the time is printed then. It prints whenever
// that option makes it true, so the caller has to end the run on true.
bool Runner::endsAtThisFrame() {
    bool awaiting = !m_options.exitAfterEvent.empty();
    if (!m_options.firstFrame && !awaiting) return false;
    if (awaiting && !m_awaitedEventSeen) return false;
    if (m_options.firstFrame) {
        // The game time tells how much of the wait was the game's own (a splash), not start-up cost.
        std::printf("first-frame %.3f ms game %.3f s\n", double(backend()->wallMicros() - m_startWallUs) / 1000.0,
                    Director::getInstance()->getGameSeconds());
        std::fflush(stdout);
    }
    return true;
}

// The exit codes are 0 for success or help, 1 for a failed script, answer or awaited event, 2 when
// setUp() fails, and 3 when the launched hook refuses. A failed setUp() returns directly; a
// refused launch still goes through the clean-up below.
int Runner::run() {
    if (m_options.help) {
        std::fputs(runnerUsage("brinmoor").c_str(), stdout);
        return 0;
    }
    SignalGuard signals;
    if (!setUp()) return 2;
    Director* d = Director::getInstance();
    int status = 0;
    if (m_hooks.launched && !m_hooks.launched()) {
        status = 3;
    } else {
        if (m_options.level >= 0 && m_hooks.openLevel) m_hooks.openLevel(m_options.level);
        if (m_options.playAnswer >= 0 &&
            (!m_hooks.startAnswerReplay || !m_hooks.startAnswerReplay(m_options.playAnswer))) {
            std::fprintf(stderr, "level %d has no worked answer\n", m_options.playAnswer);
            status = 1;
        } else {
            status = m_options.headless ? loopHeadless() : loopWindow();
            // An awaited event that did not come makes the run fail, even when the loop itself
            // ended well.
            if (!m_options.exitAfterEvent.empty() && !m_awaitedEventSeen) {
                std::fprintf(stderr, "no event \"%s\" came before the run ended\n", m_options.exitAfterEvent.c_str());
                status = 1;
            }
        }
    }
    // Every way out ends the same: settings written, the engine's pictures and backend released.
    saveState();
    d->setOverlay(nullptr);
    HttpClient::getInstance()->shutdown();
    Director::reset();
    releaseEngineCaches();
    // The backend goes last, because saveState() above still asks it for the window's placement.
    // `d` must not be used once Director::reset() has run.
    setBackend(nullptr);
    return status;
}

}  // namespace ferry
