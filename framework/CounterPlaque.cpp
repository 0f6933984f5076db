/*
 * Builds a picture with a number label on it and, when a caption key is given, a caption above it.
 * The number label is required, so failing to make it fails the build; failing to make the caption
 * just leaves m_caption null.
 */
#include "framework/CounterPlaque.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "services/Common.h"

CounterPlaque* CounterPlaque::create(int value, const std::string& captionKey) {
    CounterPlaque* plaque = new (std::nothrow) CounterPlaque();
    if (plaque && plaque->init(value, captionKey)) {
        plaque->autorelease();
        return plaque;
    }
    delete plaque;
    return nullptr;
}

bool CounterPlaque::init(int value, const std::string& captionKey) {
    // A missing picture still gives a plaque (an empty box, logged by the sprite): the number still shows.
    if (!initWithFile(kPicture)) return false;
    m_label = ferry::Label::createWithBMFont(kFont, ferry::format("%d", value));
    if (!m_label) return false;
    const ferry::Size& size = getContentSize();
    // On a plaque 100 high the label's node lies at y = 50 + 32 = 82.
    m_label->setPosition(size.width / 2, size.height / 2 + kLabelRise);
    addChild(m_label);

    if (!captionKey.empty()) {
        m_caption = ferry::Label::createWithTTF(Common::getInstance()->getStringforKey(captionKey), kCaptionFont,
                                                kCaptionSize);
        if (m_caption) {
            m_caption->setTextColor(ferry::Color4B(66, 66, 66, 255));
            m_caption->enableOutline(ferry::Color4B(255, 255, 255, 220), 4);
            m_caption->setAnchorPoint(ferry::Vec2(0.5f, 0));
            m_caption->setPosition(size.width / 2, size.height + kCaptionGap);
            addChild(m_caption);
        }
    }
    return true;
}

// Needs a plaque that create returned: m_label is null until init has run, and it is not checked
// here.
void CounterPlaque::setValue(int value) { m_label->setString(ferry::format("%d", value)); }
