/*
 * Builds a help card as a picture sprite with its text label as a named child, so the label can
 * later be found from the card alone by that name.
 */
#include "framework/HelpCard.h"

#include <algorithm>

#include "services/Common.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace {

constexpr const char* kFont = "fonts/architep.ttf";
constexpr const char* kTextName = "helpText";

}  // namespace

ferry::Sprite* HelpCard::create(const std::string& picture, const std::string& textKey, float fontSize) {
    ferry::Sprite* card = ferry::Sprite::create(picture);
    if (!card) return nullptr;
    const ferry::Size& cardSize = card->getContentSize();
    // The inset is taken from both sides: a card 600 wide wraps its text at 600 - 2 * 40 = 520. A
    // card 80 wide or narrower gives 0 instead of a negative width.
    ferry::Size wrap(std::max(0.0f, cardSize.width - 2 * kTextInset), 0);
    ferry::Label* text = ferry::Label::createWithTTF(Common::getInstance()->getStringforKey(textKey), kFont, fontSize,
                                                     wrap, ferry::TextHAlignment::CENTER);
    text->setTextColor(ferry::Color4B(66, 66, 66, 255));
    text->enableOutline(ferry::Color4B(255, 255, 255, 200), 4);
    text->setPosition(cardSize.width / 2, cardSize.height / 2);
    text->setName(kTextName);
    card->addChild(text);
    return card;
}

ferry::Label* HelpCard::textOf(ferry::Sprite* card) {
    return card ? dynamic_cast<ferry::Label*>(card->getChildByName(kTextName)) : nullptr;
}
