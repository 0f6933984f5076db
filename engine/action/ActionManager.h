// ActionManager: steps every running action once per frame, in the order the actions were started.
//
// Each entry keeps the clock of its own action: a frame's step is added only while the target is on stage
// and not paused, so paused or off-stage nodes hold their actions exactly where they were. Actions started
// during a frame begin counting from that moment. Stopping marks entries; they are swept after the pass, so
// a call may stop or start actions (even on its own node) while the manager is stepping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"

namespace ferry {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void update(int64_t nowUs);
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        Node* target;
        RefPtr<Action> action;
        int64_t elapsedUs;
        int64_t lastUs;
        bool stopped;
    };
    void stopEntry(Entry& e);
    void sweep();   // drops the stopped entries
    std::vector<Entry> m_entries;
    int64_t m_nowUs = 0;
    bool m_updating = false;
};

}  // namespace ferry
