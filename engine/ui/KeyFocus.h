// KeyFocus: keyboard play. A focus ring rests on one of the things a player could tap on the running scene;
// the arrow keys and Tab move it, and the runner turns Enter or Space into a tap at the centre of what it
// rests on, so a key tap is the same input (and the same `tap` event line) as a finger's.
//
// What counts, found afresh on every key from the scene graph, so no level needs code of its own:
//   - a touch-enabled widget (buttons, check boxes, cards) whose own listener is live; a large touch-enabled
//     layout (a backdrop that swallows touches) and scrolling containers do not count, their children may;
//   - an enabled item of an enabled menu;
//   - a tagged node with a picture (a piece, a cell, a marker) whose nearest touch listener, on itself or an
//     ancestor, is live;
//   - a node marked Node::KeyFocus::Always, and the extra rectangles a node adds (Node::setKeyFocusTargets).
// A node marked Never does not count. Only visible things on the design screen count, and only those a tap at
// their centre would reach: paused listeners (under a dialog) leave them out, and so does a swallowing
// listener drawn above them that covers that centre. Inside a target nothing else counts.
// Order: Tab goes in reading order (rows from the top, left to right in a row), Shift+Tab back, both wrap; an
// arrow goes to the nearest target in its direction and stays put when there is none.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"

namespace ferry {

class Node;
class Renderer;

struct FocusTarget {
    Node* node = nullptr;
    int extra = -1;   // -1 for the node itself, else the index of one of its extra rectangles
    Rect box;         // in world (design) units
};

// The running scene's targets in reading order.
std::vector<FocusTarget> collectFocusTargets(Node* scene);

class KeyFocus {
public:
    enum class Move { Left, Right, Up, Down, Next, Previous };

    bool isShown() const { return m_shown; }
    void hide() { m_shown = false; }
    // A navigation key. The first key after the ring was hidden only shows it (on what it rested on before, when
    // that still counts, else on the first target); later keys move it. False when nothing can be focused.
    bool move(Move move);
    // Enter or Space: the point to tap, or nothing when the ring was hidden (it shows now) or has no target.
    std::optional<Vec2> activate();
    // Where the ring is drawn now (it follows a moving piece); nothing while hidden or without a target.
    std::optional<Rect> ringBox();
    // Draws the ring above everything (the director's overlay).
    void draw(Renderer& renderer);

private:
    // Finds the current target among `targets` (the same node, else the one nearest to where the ring was).
    int locate(const std::vector<FocusTarget>& targets) const;
    void take(const FocusTarget& target);

    bool m_shown = false;
    bool m_hasFocus = false;
    const Node* m_node = nullptr;   // compared only, never followed: it may be gone
    int m_extra = -1;
    Rect m_box;
};

}  // namespace ferry
