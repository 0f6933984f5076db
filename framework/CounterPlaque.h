// CounterPlaque: the wooden plaque "gameLayer/bgtime.png" with a number on it, shared by the levels that count
// something down (time units, moves, pours). The number is a "fonts/bule112.fnt" label; that font draws its
// digits below the label's node, so the label sits above the plaque's centre by kLabelRise and the digits land
// in the middle. Every counter says what it counts: a caption in the player's language stands above the plank.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace ferry {
class Label;
}

class CounterPlaque : public ferry::Sprite {
public:
    static constexpr const char* kPicture = "gameLayer/bgtime.png";
    static constexpr const char* kFont = "fonts/bule112.fnt";
    static constexpr float kLabelRise = 32;

    static constexpr const char* kCaptionFont = "fonts/architep.ttf";
    static constexpr float kCaptionSize = 28;
    static constexpr float kCaptionGap = 6;      // between the plank's top and the caption

    // `captionKey` names the caption's text in the language files ("MovesLeft"); "" gives none.
    static CounterPlaque* create(int value, const std::string& captionKey = "");
    using ferry::Sprite::init;
    bool init(int value, const std::string& captionKey);
    void setValue(int value);                   // shows it as "%d"
    ferry::Label* getLabel() const { return m_label; }
    ferry::Label* getCaption() const { return m_caption; }   // null without one

protected:
    CounterPlaque() = default;

private:
    ferry::Label* m_label = nullptr;            // a child
    ferry::Label* m_caption = nullptr;          // a child, above the plank
};
