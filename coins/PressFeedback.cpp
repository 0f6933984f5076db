#include "coins/PressFeedback.h"

#include "services/Sound.h"
#include "engine/ui/Button.h"

namespace {
constexpr float kPressedScale = 1.05f;
}

void givePressFeedback(ferry::ui::Button* button, std::function<void()> onRelease) {
    using TouchType = ferry::ui::Widget::TouchEventType;
    button->addTouchEventListener([button, onRelease = std::move(onRelease)](ferry::Ref*, TouchType type) {
        switch (type) {
            case TouchType::BEGAN:
                Sound::getInstance()->startSound(Sound::kClick);
                button->setScale(kPressedScale);
                break;
            case TouchType::MOVED:
            case TouchType::CANCELED:
                button->setScale(1.0f);
                break;
            case TouchType::ENDED:
                button->setScale(1.0f);
                onRelease();
                break;
        }
    });
}
