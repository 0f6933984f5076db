// UIRateMe: the dialog that pays 10 coins, once, for rating the game. It is offered only to a player who has
// already bought something with coins and has not had the reward yet; "ok" opens the store's rating page when
// online and pays a second later, and offline it just closes.
#pragma once

#include "coins/UIRewardDialog.h"

class UIRateMe : public UIRewardDialog {
public:
    FERRY_CREATE_FUNC(UIRateMe)
    static constexpr int kReward = 10;
    const char* className() const override { return "UIRateMe"; }

protected:
    bool init() override;                                     // fails when the dialog is not due

private:
    UIRateMe() = default;
};
