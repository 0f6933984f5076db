/*
 * A single touch listener on the button handles both its look and its action, replacing whatever
 * listener the button had.
 */
#include "coins/PressFeedback.h"

#include "services/Sound.h"
#include "engine/ui/Button.h"

void givePressFeedback(ferry::ui::Button* button, std::function<void()> onRelease, float scale) {
    using TouchType = ferry::ui::Widget::TouchEventType;
    button->addTouchEventListener([button, scale, onRelease = std::move(onRelease)](ferry::Ref*, TouchType type) {
        switch (type) {
            case TouchType::BEGAN:
                Sound::getInstance()->startSound(Sound::kClick);
                button->setScale(scale);
                break;
            case TouchType::MOVED:
            case TouchType::CANCELED:
                button->setScale(1.0f);
                break;
            case TouchType::ENDED:
                button->setScale(1.0f);
                // The action comes last, after the scale is reset, because it may close the dialog
                // and take the button with it.
                onRelease();
                break;
        }
    });
}
