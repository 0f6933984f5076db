/*
 * Describes the share reward as an Offer for the base class to build and run, adding just a body
 * text.
 */
#include "coins/UIShareMe.h"

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "host/ZoEngine.h"

bool UIShareMe::init() {
    // Tested before the base init(), so a dialog that is not due builds nothing.
    if (!BuyGCoins::getInstance()->isNotFirstBuy() ||
        ferry::UserDefault::getInstance()->getBoolForKey(BuyGCoins::kAwardForShareKey, false))
        return false;
    if (!UIRewardDialog::init()) return false;

    Offer offer;
    offer.amount = kReward;
    offer.awardKey = BuyGCoins::kAwardForShareKey;
    offer.rewardDelay = 1.5f;
    offer.hostCall = [] { ZoEngine::sdkShareLink(); };
    offer.headingKey = "sharaFB_title";
    offer.headingSize = 32;
    offer.headingPosition = ferry::Vec2(139, 152);
    buildOfferPanel(offer);

    // Wrapped at 250, so a long text keeps size 24 instead of being scaled down onto one line.
    addKeyText(m_panel, "sharaFB_content", 24, ferry::Vec2(139, 105), 250, true);
    return true;
}
