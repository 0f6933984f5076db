/*
 * Keeps the coin balance in the settings store and holds the promoted-app cards in memory.
 * Purchases and payments both read the balance through getAllGCoins and write it through
 * commitBalance, so nothing caches it here. The app list arrives by callback, and the get-coins
 * dialog is handed whatever cards exist then.
 */
#include "coins/BuyGCoins.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "services/Common.h"
#include "services/Sound.h"
#include "coins/InforAppBuyGCoins.h"
#include "coins/ListAppGcoin.h"
#include "coins/UIBuyGCoins.h"
#include "coins/UIGifDay.h"
#include "coins/UIRateMe.h"
#include "coins/UIShareMe.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "host/Vorlix.h"
#include "host/ZoEngine.h"

namespace {
BuyGCoins* g_instance = nullptr;
}

BuyGCoins* BuyGCoins::getInstance() {
    if (!g_instance) g_instance = new BuyGCoins();
    return g_instance;
}

void BuyGCoins::resetForTests() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

int BuyGCoins::getAllGCoins() {
    auto* store = ferry::UserDefault::getInstance();
    // The default is returned without being stored: a new player who spends 4 has 6 written by
    // that purchase, and the key exists from then on.
    if (!store->hasKey(kBalanceKey)) return kNewPlayerBalance;
    // Two different defaults tell a stored integer from a value of another type, which reads as a default.
    // The store itself logs the type once, so no second line here.
    int stored = store->getIntegerForKey(kBalanceKey, 0);
    // A stored 25 reads as 25 both times, but a value of another type reads as 0 and then 1, and
    // the mismatch gives 0.
    if (stored != store->getIntegerForKey(kBalanceKey, 1)) return 0;
    if (stored < 0) {
        ferry::logOnce("gcoins-negative", "BuyGCoins: the stored balance %d is negative; counting it as 0", stored);
        return 0;
    }
    return stored;
}

bool BuyGCoins::buyItemWithGcoins(int price) {
    if (price < 0) {
        ferry::log("BuyGCoins: refused a purchase at the negative price %d", price);
        return false;
    }
    int balance = getAllGCoins();
    if (balance < price) return false;
    // Set before commitBalance so that its one flush covers the flag and the new balance together.
    // A price of 0 also gets here and marks the first purchase.
    ferry::UserDefault::getInstance()->setBoolForKey(kNotFirstBuyKey, true);
    commitBalance(balance, balance - price);
    return true;
}

void BuyGCoins::addGcoinsInvite(int amount, bool announce) {
    if (amount <= 0) {
        ferry::log("BuyGCoins: refused a payment of %d coins", amount);
        return;
    }
    if (announce) {
        std::string prefix = Common::getInstance()->getStringforKey("receiverGcoinsSuccess");
        ZoEngine::displayMessage(ferry::format("%s %d Gcoins.", prefix.c_str(), amount));
    }
    // The sum below is taken in 64 bits: INT_MAX - 5 plus 10 would overflow an int, and is cut to
    // INT_MAX instead.
    int balance = getAllGCoins();
    // A balance at the top of the range stays there rather than wrapping round to a debt.
    int paid = int(std::min<int64_t>(int64_t(balance) + amount, INT_MAX));
    commitBalance(balance, paid);
    Sound::getInstance()->startSound(Sound::kCoins);
}

// The store is updated before the notification goes out, so an observer that calls getAllGCoins
// reads the new balance.
void BuyGCoins::commitBalance(int from, int to) {
    auto* store = ferry::UserDefault::getInstance();
    store->setIntegerForKey(kBalanceKey, to);
    store->flush();
    ferry::EventLog::emit("coins", {{"from", std::to_string(from)}, {"to", std::to_string(to)}});
    ferry::NotificationCenter::getInstance()->postNotification(kUpdateNotification);
}

bool BuyGCoins::isNotFirstBuy() { return ferry::UserDefault::getInstance()->getBoolForKey(kNotFirstBuyKey, false); }

void BuyGCoins::showRateMeDiglog() { UIRewardDialog::present(UIRateMe::create()); }

void BuyGCoins::showShareMeDiglog() { UIRewardDialog::present(UIShareMe::create()); }

void BuyGCoins::showGiftDayDiglog() { UIRewardDialog::present(UIGifDay::create()); }

void BuyGCoins::showBuyGCoins() { UIBuyGCoins::show(m_listApp); }

// The type is read when the request is made, so setTypeOs has to come before this call to affect
// it.
void BuyGCoins::onPostRequestListAppGcoin() {
    // The wallet lives for the whole run, so the answer may safely find it again.
    ListAppGcoin::requestList(m_typeOs, [](std::vector<AppGcoinEntry> entries) { getInstance()->setListApp(entries); });
}

// Replaces the whole list, so an empty answer leaves no cards. Each card is held by the list
// before its image download starts.
void BuyGCoins::setListApp(const std::vector<AppGcoinEntry>& entries) {
    m_listApp.clear();
    const std::string own = Vorlix::getInstance()->getPackage();
    for (const AppGcoinEntry& entry : entries) {
        if (entry.package == own) continue;
        InforAppBuyGCoins* card = InforAppBuyGCoins::create(entry);
        if (!card) continue;
        m_listApp.emplace_back(card);
        card->onDownloadImageApp();
    }
}

// Sends the report only; no coins are paid here.
void BuyGCoins::requestToServerAppInstalledSuccess(const std::string& id) { ListAppGcoin::reportInstall(m_typeOs, id); }
