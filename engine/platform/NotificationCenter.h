// NotificationCenter: named broadcasts from one part of the game to whoever listens ("the coin balance
// changed"), without the sender knowing the listeners.
//
// A post is delivered at once, in registration order, to the observers registered when it starts. Observers
// may remove themselves or others, or post, from inside a callback: a removed observer is not called again,
// even later in the same post. Targets are not retained, so an observer must be removed before its target
// dies (scenes do it when they leave the stage). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace ferry {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* sender)>;

    static NotificationCenter* getInstance();

    // A second registration of the same target and name replaces the first, so re-entering the stage never
    // doubles the calls.
    void addObserver(Ref* target, Callback callback, const std::string& name);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* sender = nullptr);

private:
    struct Observer {
        Ref* target;
        Callback callback;
        std::string name;
        bool removed = false;                       // set when removed while a post still holds it
    };

    NotificationCenter() = default;
    template <class Match>
    void removeIf(Match match);

    std::vector<std::shared_ptr<Observer>> m_observers;  // in registration order
};

}  // namespace ferry
