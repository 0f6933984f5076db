// UIGifDay: the daily gift. Opened whenever the host says a gift is due (the host alone keeps track of gift
// days; this dialog stores nothing); the first touch on its panel pays 1 coin and closes it.
#pragma once

#include "coins/UIRewardDialog.h"

class UIGifDay : public UIRewardDialog {
public:
    FERRY_CREATE_FUNC(UIGifDay)
    static constexpr int kReward = 1;
    const char* className() const override { return "UIGifDay"; }

protected:
    bool init() override;                                     // fails when no gift is due

private:
    UIGifDay() = default;
};
