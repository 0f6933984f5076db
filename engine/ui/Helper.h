// Helper: lookups in widget and node trees. The game finds layout widgets by name anywhere below a layout
// root; the search is depth first in draw order, the root itself first, and the first match wins. It walks
// plain nodes too, so it works on any subtree (a layer holding a layout, a card with labels).
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace ferry::ui {

class Helper {
public:
    static Widget* seekWidgetByName(Node* root, const std::string& name);  // the first widget of that name
    static Widget* seekWidgetByTag(Node* root, int tag);
    static Node* seekNodeByName(Node* root, const std::string& name);      // the first node of any kind
};

}  // namespace ferry::ui
