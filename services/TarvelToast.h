// TarvelToast: a short message bubble. The label sits on a nine-slice background sized to the text, the
// bubble grows from a tenth of its size in a quarter second, and removes itself after its time (1 to 20 s).
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace ferry {
class Label;
class Scale9Sprite;
}  // namespace ferry

class TarvelToast : public ferry::Node {
public:
    FERRY_CREATE_FUNC(TarvelToast)
    bool init() override;
    void show(const std::string& text, float seconds);   // seconds clamped to 1..20
    void onHiden();                                       // removes the toast from its parent
    ferry::Label* getLabel() const { return m_label; }
    ferry::Scale9Sprite* getBackground() const { return m_background; }

private:
    ferry::Scale9Sprite* m_background = nullptr;          // null when toast.png is missing
    ferry::Label* m_label = nullptr;
};
