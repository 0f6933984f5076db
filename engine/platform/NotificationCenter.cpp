/*
 * Keeps one flat list of shared observer records and scans it in order for each post; a removal
 * both erases the record and flags it for posts still running.
 */
#include "engine/platform/NotificationCenter.h"

#include <algorithm>

namespace ferry {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return &instance;
}

template <class Match>
void NotificationCenter::removeIf(Match match) {
    auto end = std::remove_if(m_observers.begin(), m_observers.end(), [&](const std::shared_ptr<Observer>& o) {
        if (!match(*o)) return false;
        // A running post holds its own pointer to the record, so erasing it from the list alone
        // would not stop the call.
        o->removed = true;
        return true;
    });
    m_observers.erase(end, m_observers.end());
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name) {
    // Re-registering moves the target to the back: A, B, then A again delivers B, A.
    removeObserver(target, name);
    m_observers.push_back(std::make_shared<Observer>(Observer{target, std::move(callback), name}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

void NotificationCenter::removeAllObservers(Ref* target) {
    removeIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    // The snapshot keeps each observer (and its callback) alive while it runs, even if it removes itself.
    std::vector<std::shared_ptr<Observer>> receivers;
    for (const auto& o : m_observers) {
        if (o->name == name) receivers.push_back(o);
    }
    // Callbacks may add or remove observers, invalidating iterators into m_observers, so only the
    // copy is walked.
    for (const auto& o : receivers) {
        if (!o->removed && o->callback) o->callback(sender);
    }
}

}  // namespace ferry
