// GuideGame: one step of a worked answer. A puzzle records its answer as a list of these at every init; the
// replay instance plays them in order, waiting each step's delay before the next. The step runs the same code a
// player's tap or Go press runs, so a step that comes too early is refused by the puzzle's own gates.
#pragma once

#include <functional>
#include <utility>

class GuideGame {
public:
    GuideGame() = default;
    GuideGame(std::function<void()> action, float delay) : m_action(std::move(action)), m_delay(delay) {}

    std::function<void()> m_action;   // performs the step on the replay instance
    float m_delay = 0;                // seconds to wait after the step
};
