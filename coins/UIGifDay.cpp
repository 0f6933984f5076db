/*
 * Refuses to open unless the host reports a gift due, and otherwise shows a single panel that is
 * itself the button.
 */
#include "coins/UIGifDay.h"

#include "engine/ui/Button.h"
#include "host/ZoEngine.h"

bool UIGifDay::init() {
    if (!ZoEngine::isReceiverGiftDaySuccess()) return false;
    if (!UIRewardDialog::init()) return false;

    ferry::ui::Button* panel = createPanelButton();
    panel->addTouchEventListener([this, panel](ferry::Ref*, ferry::ui::Widget::TouchEventType type) {
        // Pays at touch-down; isClosing() keeps further touches during the closing delay from
        // paying again.
        if (type != ferry::ui::Widget::TouchEventType::BEGAN || isClosing()) return;
        addGCoins(kReward);
        closeDialog(panel);
    });
    addSuccessContent(panel, kReward);
    addChild(panel);
    m_panel = panel;
    runOpening(panel);
    return true;
}
