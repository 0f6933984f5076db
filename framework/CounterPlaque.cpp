#include "framework/CounterPlaque.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/text/Label.h"

CounterPlaque* CounterPlaque::create(int value) {
    CounterPlaque* plaque = new (std::nothrow) CounterPlaque();
    if (plaque && plaque->init(value)) {
        plaque->autorelease();
        return plaque;
    }
    delete plaque;
    return nullptr;
}

bool CounterPlaque::init(int value) {
    // A missing picture still gives a plaque (an empty box, logged by the sprite): the number still shows.
    if (!initWithFile(kPicture)) return false;
    m_label = ferry::Label::createWithBMFont(kFont, ferry::format("%d", value));
    if (!m_label) return false;
    const ferry::Size& size = getContentSize();
    m_label->setPosition(size.width / 2, size.height / 2 + kLabelRise);
    addChild(m_label);
    return true;
}

void CounterPlaque::setValue(int value) { m_label->setString(ferry::format("%d", value)); }
