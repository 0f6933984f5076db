// CounterPlaque: the wooden plaque "gameLayer/bgtime.png" with a number on it, shared by the levels that count
// something down (time units, moves, pours). The number is a "fonts/bule112.fnt" label; that font draws its
// digits below the label's node, so the label sits above the plaque's centre by kLabelRise and the digits land
// in the middle.
#pragma once

#include "engine/scene/Sprite.h"

namespace ferry {
class Label;
}

class CounterPlaque : public ferry::Sprite {
public:
    static constexpr const char* kPicture = "gameLayer/bgtime.png";
    static constexpr const char* kFont = "fonts/bule112.fnt";
    static constexpr float kLabelRise = 32;

    static CounterPlaque* create(int value);
    using ferry::Sprite::init;
    bool init(int value);
    void setValue(int value);                   // shows it as "%d"
    ferry::Label* getLabel() const { return m_label; }

protected:
    CounterPlaque() = default;

private:
    ferry::Label* m_label = nullptr;            // a child
};
