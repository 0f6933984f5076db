// HelpCard: the card most levels show at the start, carrying the level's rules in the player's language in the
// common style (the game font, dark grey with a white outline, centred and wrapped inside the card's frame). The
// level places the card, gives it to GameScr as m_helpPicture and calls initAutoDisPlayhelp(); fading and the
// help box are GameScr's.
#pragma once

#include <string>

namespace ferry {
class Label;
class Sprite;
}  // namespace ferry

class HelpCard {
public:
    static constexpr float kFontSize = 40;
    // Wrapped to the full width, the longest line runs into the card's frame: the text keeps this far inside
    // each side edge.
    static constexpr float kTextInset = 40;

    // The card picture with the localised text of `textKey` centred on it. A missing picture is logged by the
    // sprite and gives an empty card, so the level still opens.
    static ferry::Sprite* create(const std::string& picture, const std::string& textKey, float fontSize = kFontSize);
    static ferry::Label* textOf(ferry::Sprite* card);   // the card's text label, or null
};
