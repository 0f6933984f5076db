/*
 * Applies one-off changes to the target node, or runs a callable, when the action is executed.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace ferry {

CallFunc* CallFunc::create(std::function<void()> func) { return makeAction<CallFunc>(std::move(func)); }
void CallFunc::execute() {
    // stop() clears m_target and the owner may drop this action during the call, so both are held
    // by local references.
    RefPtr<Node> hold(m_target);
    RefPtr<Action> self(this);
    auto func = m_func;  // the call may destroy this action's owner
    if (func) func();
}

Show* Show::create() { return makeAction<Show>(); }
void Show::execute() { m_target->setVisible(true); }

Hide* Hide::create() { return makeAction<Hide>(); }
void Hide::execute() { m_target->setVisible(false); }

Place* Place::create(const Vec2& p) { return makeAction<Place>(p); }
void Place::execute() { m_target->setPosition(m_position); }

RemoveSelf* RemoveSelf::create() { return makeAction<RemoveSelf>(); }
void RemoveSelf::execute() {
    // Removal may drop the last other reference to the target.
    RefPtr<Node> hold(m_target);
    m_target->removeFromParentAndCleanup(true);
}

}  // namespace ferry
