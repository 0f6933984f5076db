/*
 * Runs the game one fixed frame at a time and draws the result. replaceScene() only parks a scene
 * in m_pending; the next stepFrame() swaps it in before actions and timers run, so a scene isn't
 * replaced in the middle of an update. During a fade the outgoing and incoming scenes are both
 * held, and finishTransition() lets the old one go. The scene pointers are raw but counted: each
 * non-null one owns a reference that has to be released or passed on.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TransitionFade.h"
#include "engine/text/Label.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

namespace ferry {
namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::getInstanceIfExists() { return g_director; }

Director::Director()
    : m_actions(std::make_unique<ActionManager>()),
      m_scheduler(std::make_unique<Scheduler>()),
      m_dispatcher(std::make_unique<EventDispatcher>()),
      m_renderer(std::make_unique<Renderer>()) {}

Director::~Director() = default;

void Director::reset() {
    if (!g_director) return;
    Director* d = g_director;
    auto dropScene = [](Scene*& s) {
        if (!s) return;
        // A scene that is already fading out had its onExit() in applyPendingScene(), so it is
        // called only if the scene still runs.
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
        s = nullptr;
    };
    if (d->m_transition) {
        d->m_transition->release();
        d->m_transition = nullptr;
    }
    dropScene(d->m_outgoing);
    dropScene(d->m_running);
    if (d->m_pending) {
        d->m_pending->release();
        d->m_pending = nullptr;
    }
    // g_director still points to the old director here, so destructors run by the drain can reach
    // its services.
    ReleasePool::getInstance()->drain();
    d->m_dispatcher->removeAllEventListeners();
    // Nodes still alive (held by a test) unregister themselves through getInstanceIfExists(), which now
    // returns the fresh director: clear the old services first so nothing dangles.
    g_director = nullptr;
    delete d;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_running) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    m_running = scene;
    m_running->onEnter();
    m_running->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!m_running) {
        // With no scene on screen there is nothing to fade from, so the incoming scene starts
        // directly.
        if (auto* t = dynamic_cast<TransitionFade*>(scene)) scene = t->getInScene();
        runWithScene(scene);
        return;
    }
    // Retaining before releasing keeps the scene alive when the same one is requested twice. The
    // last request before the next frame wins; an earlier one is dropped without ever being
    // entered.
    scene->retain();
    if (m_pending) m_pending->release();
    m_pending = scene;
}

void Director::applyPendingScene() {
    if (!m_pending) return;
    // A fade still under way is completed first, which frees m_outgoing and gives the current
    // scene its onEnterTransitionDidFinish() before it is left in turn.
    if (m_transition) finishTransition();
    Scene* next = m_pending;
    m_pending = nullptr;
    Scene* out = m_running;
    if (auto* t = dynamic_cast<TransitionFade*>(next)) {
        m_transition = t;  // keeps the reference taken in replaceScene
        m_outgoing = out;  // keeps the running reference
        // Only onExit() comes now. The old scene is still drawn for the first half of the fade, so
        // cleanup() and the release wait for finishTransition().
        if (m_outgoing) m_outgoing->onExit();
        m_running = t->getInScene();
        // The director takes its own reference, because the transition object is released at the
        // end of the fade while this scene runs on.
        m_running->retain();
        m_transitionStartUs = m_nowUs;
        m_dispatcher->setTouchesEnabled(false);
        m_running->onEnter();
        return;
    }
    if (out) {
        out->onExit();
        out->cleanup();
        out->release();
    }
    m_running = next;
    m_running->onEnter();
    m_running->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
    if (m_outgoing) {
        m_outgoing->cleanup();
        m_outgoing->release();
        m_outgoing = nullptr;
    }
    if (m_transition) {
        m_transition->release();
        m_transition = nullptr;
    }
    m_dispatcher->setTouchesEnabled(true);
    if (m_running) m_running->onEnterTransitionDidFinish();
}

void Director::stepFrame() {
    ++m_frame;
    // The clock moves before the scene change, so a fade beginning in this frame starts at elapsed
    // time 0.
    m_nowUs = frameToMicros(m_frame);
    applyPendingScene();
    m_actions->update(m_nowUs);
    m_scheduler->update(m_nowUs);
    // A 0.5 s fade begun in frame 60 (1000000 us) ends in frame 90 (1500000 us), after that
    // frame's actions and timers.
    if (m_transition && m_nowUs - m_transitionStartUs >= int64_t(std::llround(m_transition->getTransitionDuration() * 1e6)))
        finishTransition();
    HttpClient::getInstance()->dispatchResponses();
    if (!m_nextFrame.empty()) {
        std::vector<std::function<void()>> tasks;
        // A task may call runNextFrame(), which would grow the list being walked; after the swap
        // it goes to the next frame's list.
        tasks.swap(m_nextFrame);
        for (auto& task : tasks) task();
    }
    for (auto& hook : m_frameHooks) hook();
    ReleasePool::getInstance()->drain();
    // Text changed in this frame gets its picture (after the pool drained: a label already gone needs none).
    Label::rasterizePending();
    // Every flush of this frame becomes one write, done off this thread.
    UserDefault::getInstance()->commitPendingFlush();
}

void Director::drawScene(Scene* scene) {
    if (scene) scene->visit(*m_renderer, AffineTransform::identity(), 255, false, 0);
}

void Director::drawFrame() {
    Backend* b = backend();
    if (!b) return;
    if (!m_captures.empty()) b->requestFrame();
    // Captures stay queued when the backend declines the frame, and are served by a later call.
    if (!b->wantsFrame()) return;
    if (m_transition) {
        // The lower bound keeps a fade of zero length from dividing by zero.
        float duration = std::max(0.001f, m_transition->getTransitionDuration());
        float p = std::clamp(float(m_nowUs - m_transitionStartUs) / (duration * 1e6f), 0.0f, 1.0f);
        // The cover rises and falls again: p 0.25 gives alpha 0.5 over the old scene, p 0.5 gives
        // 1, and p 0.75 gives 0.5 over the new one. The scenes change places under full cover, so
        // the switch isn't seen.
        float alpha = p < 0.5f ? p * 2 : (1 - p) * 2;
        drawScene(p < 0.5f ? m_outgoing : m_running);
        Color3B c = m_transition->getFadeColor();
        m_renderer->drawQuad(0, AffineTransform::identity(), Rect(0, 0, m_designSize.width, m_designSize.height), 0, 0, 1,
                             1, Color4B(c, uint8_t(std::lround(alpha * 255))), 1e9f);
    } else {
        drawScene(m_running);
        if (m_overlay) m_overlay(*m_renderer);
    }
    // A still screen: the same triangles as last time would give the same picture, which is still shown.
    if (m_captures.empty() && m_renderer->sameAsLastFrame() && b->keepsLastFrame()) {
        m_renderer->discard();
        ++m_framesKept;
        return;
    }
    b->beginFrame(Color4B(0, 0, 0, 255));
    m_renderer->flush(*b);
    b->endFrame();
    ++m_framesDrawn;
    if (!m_captures.empty()) {
        std::vector<Capture> captures;
        // A callback may ask for another capture; the swap leaves that one for a later frame and
        // keeps this loop valid.
        captures.swap(m_captures);
        Image image;
        // The frame is read once and serves every capture queued for it.
        bool read = b->readLastFrame(image);
        for (auto& c : captures) {
            // A failed write has said why itself; only a frame that could not be read is told here.
            bool ok = read && b->savePng(image, c.path);
            if (!read) log("screen capture to \"%s\" failed: the frame could not be read", escapeForLog(c.path).c_str());
            if (c.done) c.done(ok, c.path);
        }
    }
}

void Director::captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done) {
    m_captures.push_back({path, std::move(done)});
}

}  // namespace ferry
