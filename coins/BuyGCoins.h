// BuyGCoins: the coin wallet. It keeps the balance in the settings store, takes payments, pays rewards and
// opens the reward dialogs; every change of the balance goes through one place, which flushes the store, posts
// "brinmoor_update_gcoins" and writes `coins from=A to=B` to the event stream. It also carries the rewarded-video
// settings that start-up configures. A process-wide singleton, created on first use.
//
// Stored balances the game could not have written are read so that they never hand out coins: a missing key is
// a new player's 10, a negative balance counts as 0, and a value that is not an integer (a hand-edited or damaged
// settings file) counts as 0 and stays in the file until the next balance change replaces it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

struct AppGcoinEntry;
class InforAppBuyGCoins;

class BuyGCoins : public ferry::Ref {
public:
    static constexpr const char* kUpdateNotification = "brinmoor_update_gcoins";
    static constexpr const char* kBalanceKey = "NumberGcoins";
    static constexpr const char* kNotFirstBuyKey = "notfirstBuy";
    static constexpr const char* kAwardForRateKey = "award_for_rate";
    static constexpr const char* kAwardForShareKey = "award_for_share";
    static constexpr int kNewPlayerBalance = 10;

    static BuyGCoins* getInstance();
    // Forgets the instance, so the next getInstance() starts from the defaults again (tests).
    static void resetForTests();

    ~BuyGCoins() override = default;
    virtual int getTypeOs() const { return m_typeOs; }       // sent to the promoted-app server
    virtual void setTypeOs(int typeOs) { m_typeOs = typeOs; }
    virtual int getGcoinsVideoAds() const { return m_gcoinsVideoAds; }  // coins paid per rewarded video
    virtual void setGcoinsVideoAds(int coins) { m_gcoinsVideoAds = coins; }
    virtual bool getEnableVideoAds() const { return m_enableVideoAds; }  // the rewarded-video button is offered
    void setEnableVideoAds(bool enabled) { m_enableVideoAds = enabled; }

    int getAllGCoins();                                      // the balance, as it may be spent (never below 0)
    // Spends `price` if the balance covers it: stores the rest, marks the first purchase, announces the
    // change silently. False (and nothing changed) when it does not.
    bool buyItemWithGcoins(int price);
    // Pays `amount`, announced with a toast when `announce`, and plays the coin sound.
    void addGcoinsInvite(int amount, bool announce);
    bool isNotFirstBuy();

    // Each opens its dialog on the running scene when the dialog's conditions hold, else does nothing.
    void showRateMeDiglog();
    void showShareMeDiglog();
    void showGiftDayDiglog();
    // The get-coins dialog, on the running scene, with the promoted-app cards.
    void showBuyGCoins();

    // The promoted apps whose install pays: the list is fetched once at start-up and replaced only by a new
    // list answer; the cards keep their state between openings of the get-coins dialog.
    void onPostRequestListAppGcoin();
    void setListApp(const std::vector<AppGcoinEntry>& entries);    // a list answer's cards, less the game itself
    const std::vector<ferry::RefPtr<InforAppBuyGCoins>>& getListApp() const { return m_listApp; }
    void requestToServerAppInstalledSuccess(const std::string& id);  // the install report

private:
    BuyGCoins() = default;
    // The one way the balance changes: store, flush, announce.
    void commitBalance(int from, int to);

    int m_typeOs = 1;
    bool m_enableVideoAds = false;
    int m_gcoinsVideoAds = 1;
    std::vector<ferry::RefPtr<InforAppBuyGCoins>> m_listApp;
};
