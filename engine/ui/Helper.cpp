/*
 * Searches a node tree with one shared walk, seek(), which the public lookups call with different
 * tests. A null root or no match gives null.
 */
#include "engine/ui/Helper.h"

#include <functional>
#include <vector>

namespace ferry::ui {
namespace {

// Iterative, so a hostile, very deep tree cannot exhaust the stack.
Node* seek(Node* root, const std::function<bool(Node*)>& match) {
    if (!root) return nullptr;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (match(n)) return n;
        // Brings the children into draw order before they are read, as the first match depends on
        // it.
        n->sortChildren();
        const auto& children = n->getChildren();
        // Pushed in reverse, so the first child is popped first and its whole subtree is searched
        // before its siblings.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    // The type is part of the test, so a plain node of the same name does not end the search.
    return dynamic_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n) != nullptr; }));
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return dynamic_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getTag() == tag && dynamic_cast<Widget*>(n) != nullptr; }));
}

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    return seek(root, [&](Node* n) { return n->getName() == name; });
}

}  // namespace ferry::ui
