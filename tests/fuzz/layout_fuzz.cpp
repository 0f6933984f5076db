// Layout files, as a damaged or hand-edited asset could hold them. Beyond not crashing: a tree that loads is
// rooted at a widget that takes no touches, and every widget in it can be found again by its name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"

using namespace ferry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        setLogQuiet(true);
        setBackend(createHeadlessBackend({}));
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (ui::Widget* root = ui::LayoutReader::widgetFromString(text, "fuzz")) {
        if (root->isTouchEnabled()) __builtin_trap();
        std::vector<Node*> stack{root};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (!n->getName().empty() && !ui::Helper::seekWidgetByName(root, n->getName())) __builtin_trap();
            for (Node* c : n->getChildren()) stack.push_back(c);
        }
    }
    ReleasePool::getInstance()->drain();
    return 0;
}
