// Director: the running scene, scene replacement, the design resolution and the fixed frame step.
//
// Time advances only in fixed frames of 1/60 s on one integer microsecond clock (frame n is at
// round(n * 1e6 / 60) us). A frame applies a pending scene change, steps actions, then timers and per-frame
// updates, then delivers network answers, then drains the release pool, then hands the settings flushed in
// the frame to their writer thread. Only the desktop loop reads the wall clock, to decide how many frames to
// run; the same inputs give the same run in a window or headless.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace ferry {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TransitionFade;

class Director {
public:
    static Director* getInstance();
    static Director* getInstanceIfExists();
    // Drops the scene, every service and pending object; a fresh director starts at frame 0 (tests).
    static void reset();

    ActionManager* getActionManager() const { return m_actions.get(); }
    Scheduler* getScheduler() const { return m_scheduler.get(); }
    EventDispatcher* getEventDispatcher() const { return m_dispatcher.get(); }

    // Design space: the whole design area is stretched to the window (exact fit, x and y independently).
    void setDesignResolutionSize(float width, float height) { m_designSize = Size(width, height); }
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }  // recorded; frames are 1/60 s
    double getAnimationInterval() const { return m_animationInterval; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);          // a TransitionFade fades; takes effect at the next frame
    Scene* getRunningScene() const { return m_running; }
    bool isInTransition() const { return m_transition != nullptr; }

    void stepFrame();                         // one fixed frame
    // Renders into the backend when it wants a frame, unless the picture would be the one already shown.
    void drawFrame();
    uint64_t getFramesDrawn() const { return m_framesDrawn; }
    uint64_t getFramesKept() const { return m_framesKept; }   // skipped: nothing on screen would change
    uint64_t getFrameCount() const { return m_frame; }
    int64_t getNowMicros() const { return m_nowUs; }
    double getGameSeconds() const { return double(m_nowUs) / 1e6; }
    static int64_t frameToMicros(uint64_t frame) { return int64_t((frame * 1000000ULL + 30) / 60); }

    // Background handling: the desktop loop stops stepping frames while the animation is stopped.
    void stopAnimation() { m_animationStopped = true; }
    void startAnimation() { m_animationStopped = false; }
    bool isAnimationStopped() const { return m_animationStopped; }
    void end() { m_ending = true; }
    bool isEnding() const { return m_ending; }

    // Writes the next rendered frame as a PNG and calls back on the main thread with (succeeded, path).
    void captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done);
    bool hasPendingCapture() const { return !m_captures.empty(); }

    // Work run once per frame after the timers (the HTTP client delivers its answers here).
    void addFrameHook(std::function<void()> hook) { m_frameHooks.push_back(std::move(hook)); }
    // Runs `task` once in the next frame step, after the HTTP answers: how a service answers "later" without
    // a network round trip. Tasks posted by a task run in the frame after.
    void runNextFrame(std::function<void()> task) { m_nextFrame.push_back(std::move(task)); }
    // Drawn above the scene in every frame outside a transition (the keyboard's focus ring); empty for none.
    void setOverlay(std::function<void(Renderer&)> draw) { m_overlay = std::move(draw); }

    ~Director();

private:
    Director();
    void applyPendingScene();
    void finishTransition();
    void drawScene(Scene* scene);

    std::unique_ptr<ActionManager> m_actions;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<EventDispatcher> m_dispatcher;
    std::unique_ptr<Renderer> m_renderer;
    Size m_designSize{1280, 800};
    double m_animationInterval = 1.0 / 60;
    Scene* m_running = nullptr;
    Scene* m_pending = nullptr;
    Scene* m_outgoing = nullptr;
    TransitionFade* m_transition = nullptr;
    int64_t m_transitionStartUs = 0;
    uint64_t m_frame = 0;
    uint64_t m_framesDrawn = 0, m_framesKept = 0;
    int64_t m_nowUs = 0;
    bool m_animationStopped = false;
    bool m_ending = false;
    struct Capture {
        std::string path;
        std::function<void(bool, const std::string&)> done;
    };
    std::vector<Capture> m_captures;
    std::vector<std::function<void()>> m_frameHooks;
    std::vector<std::function<void()>> m_nextFrame;
    std::function<void(Renderer&)> m_overlay;
};

}  // namespace ferry
