// UIShareMe: the dialog that pays 5 coins, once, for sharing the game's link. Offered on the same terms as the
// rate dialog; "ok" shares when online and pays 1.5 s later, and offline it just closes.
#pragma once

#include "coins/UIRewardDialog.h"
#include "host/ZoEngine.h"

class UIShareMe : public UIRewardDialog {
public:
    FERRY_CREATE_FUNC(UIShareMe)
    static constexpr int kReward = 5;
    // The link shared: the game's store page.
    static constexpr const char* kStoreLink = ZoEngine::kStoreLink;
    const char* className() const override { return "UIShareMe"; }

protected:
    bool init() override;                                     // fails when the dialog is not due

private:
    UIShareMe() = default;
};
