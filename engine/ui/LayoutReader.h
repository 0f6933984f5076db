// LayoutReader: builds a widget tree from a layout file in our own JSON format (described in LAYOUT_FORMAT.md
// beside this file). The file's extension does not matter: the game's ".ExportJson" and ".csb" names both hold
// that JSON. The file is outside input: every member's type and range is checked, and a malformed file gives
// one log line and null, never a partial tree or a crash. The root comes back at (0, 0) with anchor (0, 0) and
// the design size unless the file says otherwise, and never takes touches.
#pragma once

#include <string>

#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

namespace ferry::ui {

class LayoutReader {
public:
    // Through FileUtils (search paths, resource root); null (logged) when missing or malformed.
    static Widget* widgetFromFile(const std::string& file);
    // The same from text; `sourceName` names it in log lines.
    static Widget* widgetFromString(const std::string& json, const std::string& sourceName = "<string>");
    // Recursive, first match; see Helper.
    static Widget* seekWidgetByName(Node* root, const std::string& name) { return Helper::seekWidgetByName(root, name); }

    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxNodes = 20000;
};

}  // namespace ferry::ui
