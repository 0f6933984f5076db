/*
 * Checks that the offer is due, fills an Offer for the base class to build and run, then draws the
 * body.
 */
#include "coins/UIRateMe.h"

#include "coins/BuyGCoins.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/Label.h"
#include "host/ZoEngine.h"

// The base class sets this flag when it pays, so a paid reward makes init() fail from then on.
bool UIRateMe::init() {
    if (!BuyGCoins::getInstance()->isNotFirstBuy() ||
        ferry::UserDefault::getInstance()->getBoolForKey(BuyGCoins::kAwardForRateKey, false))
        return false;
    if (!UIRewardDialog::init()) return false;

    Offer offer;
    offer.amount = kReward;
    offer.awardKey = BuyGCoins::kAwardForRateKey;
    offer.rewardDelay = 1.0f;
    offer.hostCall = [] { ZoEngine::tryRateApp(); };
    offer.headingKey = "rate";
    offer.headingSize = 35;
    offer.headingPosition = ferry::Vec2(144, 174);
    buildOfferPanel(offer);

    // Five stars "and" a +1.
    for (int i = 0; i < 5; ++i) addPicture(m_panel, "BuyGCoins/rate_star.png", ferry::Vec2(74 + 35 * i, 126));
    // m_panel exists only once buildOfferPanel() has run, so the body must come after it.
    addKeyText(m_panel, "and", 32, ferry::Vec2(107, 77), 120)->setRotation(5);
    addPicture(m_panel, "BuyGCoins/rate_gplus.png", ferry::Vec2(179, 75));
    return true;
}
