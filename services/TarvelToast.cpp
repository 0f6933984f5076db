/*
 * Builds a small hidden-size bubble, then show() fits it to its text, grows it and schedules its
 * removal. init() must have succeeded first, because show() uses the label without a test.
 */
#include "services/TarvelToast.h"

#include <algorithm>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/text/Label.h"

namespace {
const ferry::Color4B kInk(74, 52, 38, 255);   // the ink of text on paper-coloured bubbles
}

bool TarvelToast::init() {
    if (!Node::init()) return false;
    m_background = ferry::Scale9Sprite::create("toast.png");
    // The background is optional, but without a label init() fails.
    if (m_background) {
        m_background->setOpacity(250);
        addChild(m_background, 0);
    }
    m_label = ferry::Label::createWithTTF(" ", "fonts/architep.ttf", 42);
    if (!m_label) return false;
    m_label->setTextColor(kInk);
    addChild(m_label, 1);
    setScale(0.1f);
    return true;
}

void TarvelToast::show(const std::string& text, float seconds) {
    ferry::EventLog::emit("toast", {{"text", text}});
    m_label->setString(text);
    const ferry::Size& size = m_label->getContentSize();
    // Sized after the text is set, since the label's size depends on it: 200 by 50 gives 240 by
    // 70.
    if (m_background) m_background->setContentSize(ferry::Size(size.width + 40, size.height + 20));
    seconds = std::clamp(seconds, 1.0f, 20.0f);
    runAction(ferry::ScaleTo::create(0.25f, 1.0f));
    // Runs beside the growth, so the quarter second counts towards the time shown.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(seconds),
                                      ferry::CallFunc::create([this] { onHiden(); })));
}

void TarvelToast::onHiden() { removeFromParentAndCleanup(true); }
