// Event listeners bound to a node. Their priority is the node's place in the scene graph: what is drawn on
// top hears first. A listener is live only while its node is on stage and the listener is not paused.
//
// - EventListenerTouchOneByOne: began returns whether it claims the touch; only a claimed touch brings
//   moved, ended or cancelled. With swallowing on, a claimed touch reaches nobody below.
// - EventListenerTouchAllAtOnce: hears every touch nobody swallowed, and never consumes it.
// - EventListenerKeyboard: key presses and releases (6 is the back key).
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace ferry {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard };
    Kind getKind() const { return m_kind; }
    Node* getTarget() const { return m_target; }
    bool isPaused() const { return m_paused; }
    bool isRegistered() const { return m_registered; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

protected:
    explicit EventListener(Kind kind) : m_kind(kind) {}
private:
    friend class EventDispatcher;
    Kind m_kind;
    Node* m_target = nullptr;
    bool m_paused = false;
    bool m_registered = false;
    bool m_enabled = true;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
private:
    bool m_swallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static constexpr int kKeyBack = 6;
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

}  // namespace ferry
