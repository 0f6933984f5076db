// The coin wallet (balance, purchases, payments, damaged stored balances) and the rate, share and daily-gift
// dialogs: when they open, what they pay, offline behaviour, and that the scene below takes no touches while
// one is open.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "coins/BuyGCoins.h"
#include "coins/UIGifDay.h"
#include "coins/UIRateMe.h"
#include "coins/UIShareMe.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "tests/support/GameTest.h"

using namespace ferry;

namespace {

// The fixture puts the host online and counts the wallet's update notifications in `posts`, so a
// test can tell a change that was announced from one that was not.
class CoinsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        host()->answers.online = true;
        // The callback captures the fixture, so the registration must not outlive it; TearDown
        // removes it by the same target.
        NotificationCenter::getInstance()->addObserver(
            &observer, [this](Ref*) { ++posts; }, BuyGCoins::kUpdateNotification);
    }
    void TearDown() override {
        NotificationCenter::getInstance()->removeAllObservers(&observer);
        GameTest::TearDown();
    }

    static BuyGCoins* wallet() { return BuyGCoins::getInstance(); }
    // What a later run would read: the store forgets memory and reads the file again.
    int storedBalanceAfterRestart() {
        store()->reload();
        // The default of -1000 is a balance no test expects, so a missing key cannot pass for a
        // stored 0.
        return store()->getIntegerForKey(BuyGCoins::kBalanceKey, -1000);
    }
    // Writes past the wallet, so no notification is posted and no purchase is recorded. The flush
    // matters because a later reload would otherwise bring back the old file.
    void setBalance(int coins) {
        store()->setIntegerForKey(BuyGCoins::kBalanceKey, coins);
        store()->flush();
    }
    void writeSettingsFile(const std::string& json) {
        // The temporary stream closes at the end of this statement, so the reload after it reads
        // the complete text.
        std::ofstream(store()->getFilePath()) << json;
        store()->reload();
    }
    // The space added to the name makes it match as a whole word: "coins" finds "coins from=10
    // to=0" but no event whose name merely starts with those letters.
    std::vector<std::string> eventsNamed(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.compare(0, name.size() + 1, name + " ") == 0) out.push_back(e);
        return out;
    }
    // Looks at the scene's direct children and returns the first dialog found. Null therefore also
    // serves as the sign that a dialog has finished closing and left the scene.
    UIRewardDialog* openDialog() const {
        for (Node* child : scene->getChildren())
            if (auto* d = dynamic_cast<UIRewardDialog*>(child)) return d;
        return nullptr;
    }
    // A full-screen listener on the scene below, counting the touches it hears.
    void listenBelow() {
        Node* below = Node::create();
        below->setContentSize({1280, 800});
        scene->addChild(below);
        auto* l = EventListenerTouchOneByOne::create();
        // The comma counts the touch and then returns true, which claims it.
        l->onTouchBegan = [this](Touch*, Event*) { return ++touchesBelow, true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    }

    struct Target : Ref {} observer;  // a notification target only
    int posts = 0;
    int touchesBelow = 0;
};

// --- The wallet ---------------------------------------------------------------------------------------------

TEST_F(CoinsTest, FreshInstall_HoldsTenAndBuysOneAnswer_ThenCannotBuyAgain) {
    EXPECT_EQ(wallet()->getAllGCoins(), 10);
    EXPECT_FALSE(wallet()->isNotFirstBuy());

    // A balance equal to the price is enough: 10 - 10 = 0.
    EXPECT_TRUE(wallet()->buyItemWithGcoins(10));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(eventsNamed("coins"), (std::vector<std::string>{"coins from=10 to=0"}));
    EXPECT_TRUE(eventsNamed("sound").empty());  // a purchase is silent
    EXPECT_EQ(storedBalanceAfterRestart(), 0);  // flushed, not just in memory
    // The reload above dropped the store's memory, so this flag too is read from the file.
    EXPECT_TRUE(wallet()->isNotFirstBuy());

    EXPECT_FALSE(wallet()->buyItemWithGcoins(10));
    EXPECT_EQ(posts, 1);
}

TEST_F(CoinsTest, BalanceNine_BuyingTen_FailsStoresNothingPostsNothing) {
    setBalance(9);
    // Drops what opening the test logged, so the empty list below speaks for the refused purchase
    // alone.
    events.clear();
    EXPECT_FALSE(wallet()->buyItemWithGcoins(10));
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(storedBalanceAfterRestart(), 9);
    // A refused purchase must not count as the first one, since that flag opens the way to the
    // rate and share offers.
    EXPECT_FALSE(store()->hasKey(BuyGCoins::kNotFirstBuyKey));
}

TEST_F(CoinsTest, Payment_WithToast_AnnouncesAmountStoresAndPlaysCoinSound) {
    setBalance(3);
    wallet()->addGcoinsInvite(5, true);
    EXPECT_EQ(storedBalanceAfterRestart(), 8);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(eventsNamed("coins"), (std::vector<std::string>{"coins from=3 to=8"}));
    EXPECT_EQ(eventsNamed("toast"), (std::vector<std::string>{"toast text=\"You have received 5 Gcoins.\""}));
    EXPECT_EQ(eventsNamed("sound"), (std::vector<std::string>{"sound id=4"}));

    events.clear();
    // Without the toast the payment still counts: 8 + 1 = 9.
    wallet()->addGcoinsInvite(1, false);
    EXPECT_TRUE(eventsNamed("toast").empty());
    EXPECT_EQ(wallet()->getAllGCoins(), 9);
}

TEST_F(CoinsTest, HostileAmounts_NeitherMintNorSpend) {
    // Keeps the former log setting so that the last line can put it back for the tests that
    // follow.
    bool quiet = setLogQuiet(true);
    setBalance(5);
    EXPECT_FALSE(wallet()->buyItemWithGcoins(-10));  // a negative price would pay the buyer
    wallet()->addGcoinsInvite(-3, false);
    wallet()->addGcoinsInvite(0, false);
    EXPECT_EQ(wallet()->getAllGCoins(), 5);
    EXPECT_EQ(posts, 0);
    // A balance at the top of the range is not wrapped into a debt by one more coin.
    setBalance(2147483647);
    wallet()->addGcoinsInvite(1, false);
    EXPECT_EQ(wallet()->getAllGCoins(), 2147483647);
    setLogQuiet(quiet);
}

// A settings file edited by hand or damaged: a stored balance the game never writes counts as an empty
// wallet (nothing to spend, no free 10), and the next payment starts from 0.
TEST_F(CoinsTest, DamagedStoredBalance_CountsAsZero_CannotBuy_PaymentStartsFromZero) {
    bool quiet = setLogQuiet(true);
    // One row for each way a balance can be wrong: negative, a string, a fraction, a boolean,
    // null, an array, and a number above the int limit of 2147483647.
    for (const char* value : {"-5", "\"12\"", "12.5", "true", "null", "[20]", "99999999999"}) {
        SCOPED_TRACE(value);
        writeSettingsFile(std::string("{\"NumberGcoins\": ") + value + "}");
        // The payment at the end of the previous round posted, so the count starts again here.
        posts = 0;
        EXPECT_EQ(wallet()->getAllGCoins(), 0);
        EXPECT_FALSE(wallet()->buyItemWithGcoins(10));
        EXPECT_EQ(posts, 0);
        wallet()->addGcoinsInvite(1, false);
        // The payment replaces the damaged value by a proper one, 0 + 1 = 1, and that reaches the
        // file.
        EXPECT_EQ(storedBalanceAfterRestart(), 1);
    }
    setLogQuiet(quiet);
}

// The store already says that the balance has the wrong type; the wallet does not say it a second time.
TEST_F(CoinsTest, StoredBalanceOfAnotherType_IsReportedInOneLogLine) {
    writeSettingsFile("{\"NumberGcoins\": \"300\"}");
    // Capturing starts after the file was loaded, so the count covers the two balance reads and
    // nothing the load may have printed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(wallet()->getAllGCoins(), 0);
    EXPECT_EQ(wallet()->getAllGCoins(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Counts the log prefix; searching on from `at + 1` steps past the match just found, so the
    // loop ends.
    for (size_t at = err.find("[ferry] "); at != std::string::npos; at = err.find("[ferry] ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << err;
    EXPECT_NE(err.find("NumberGcoins"), std::string::npos) << err;
}

// --- Rate and share -----------------------------------------------------------------------------------------

struct OfferCase {
    const char* name;
    // A pointer to the wallet method that offers the dialog, called as (wallet()->*c.show)().
    void (BuyGCoins::*show)();
    // Set once the reward is paid; from then on the dialog is no longer offered.
    const char* awardKey;
    int reward;
    double delay;                 // seconds from ok to the reward
    HostMethod hostCall;
};

// The two offers follow the same course and differ in these values, so both tests below loop over
// this table.
const OfferCase kOffers[] = {
    {"UIRateMe", &BuyGCoins::showRateMeDiglog, BuyGCoins::kAwardForRateKey, 10, 1.0, HostMethod::tryRateApp},
    {"UIShareMe", &BuyGCoins::showShareMeDiglog, BuyGCoins::kAwardForShareKey, 5, 1.5, HostMethod::no_sdk_shareLink},
};

TEST_F(CoinsTest, RateAndShare_OfferedOnlyAfterFirstPurchase_PayOnce_ThenNeverAgain) {
    for (const OfferCase& c : kOffers) {
        SCOPED_TRACE(c.name);
        // A settings file of its own gives each offer a fresh wallet of 10 coins with no purchase
        // and no award flag left by the round before.
        store()->resetForTests(dir.path() + "/" + c.name);
        (wallet()->*c.show)();
        EXPECT_EQ(openDialog(), nullptr) << "before the first purchase";

        ASSERT_TRUE(wallet()->buyItemWithGcoins(10));
        // The purchase emptied the wallet. Starting from 20 makes the sums plain: 30 after the
        // rate reward, 25 after the share reward.
        setBalance(20);
        events.clear();
        (wallet()->*c.show)();
        UIRewardDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLocalZOrder(), UIRewardDialog::kDialogZOrder);
        EXPECT_EQ(eventsNamed("dialog"), (std::vector<std::string>{std::string("dialog name=") + c.name}));
        stepSeconds(0.25);  // past the opening zoom

        press(dialog->getActionButton());
        EXPECT_FALSE(dialog->getPanel()->isVisible());
        EXPECT_EQ(host()->count(c.hostCall), 1);
        // Brackets the payment from both sides: for the rate dialog the balance is read at 0.95 s
        // and again at 1.05 s, for the share dialog at 1.45 s and 1.55 s.
        stepSeconds(c.delay - 0.05);
        EXPECT_EQ(wallet()->getAllGCoins(), 20) << "paid before the delay";
        stepSeconds(0.1);
        EXPECT_EQ(wallet()->getAllGCoins(), 20 + c.reward);
        EXPECT_TRUE(dialog->getSuccessPanel()->isVisible());
        // Without this reload the flag would be read from memory and the check would say nothing
        // about the file.
        store()->reload();
        EXPECT_TRUE(store()->getBoolForKey(c.awardKey, false)) << "the award flag is flushed";
        EXPECT_EQ(eventsNamed("sound").back(), "sound id=4");

        stepSeconds(0.25);
        press(dialog->getSuccessPanel());
        // Longer than the close delay: the modality test below still finds the dialog blocking
        // touches at 0.25 s and gone at 0.35 s.
        stepSeconds(0.35);
        EXPECT_EQ(openDialog(), nullptr) << "a touch on the success panel closes";

        (wallet()->*c.show)();
        EXPECT_EQ(openDialog(), nullptr) << "after the reward";
    }
}

TEST_F(CoinsTest, RateAndShare_Offline_CloseWithoutRewardAndAreOfferedAgain) {
    host()->answers.online = false;
    for (const OfferCase& c : kOffers) {
        SCOPED_TRACE(c.name);
        store()->resetForTests(dir.path() + "/" + c.name);
        // Spends the fresh 10, which unlocks the offer and leaves 0, so a reward paid by mistake
        // would show in the balance check.
        ASSERT_TRUE(wallet()->buyItemWithGcoins(10));
        (wallet()->*c.show)();
        UIRewardDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        stepSeconds(0.25);
        press(dialog->getActionButton());
        EXPECT_FALSE(dialog->getCloseButton()->isVisible());
        // Waits half a second past the moment the reward would have come, 1.5 s for rate and 2 s
        // for share, so a late payment is caught too.
        stepSeconds(c.delay + 0.5);
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_EQ(host()->count(c.hostCall), 0);
        EXPECT_EQ(wallet()->getAllGCoins(), 0);
        EXPECT_FALSE(store()->hasKey(c.awardKey));

        (wallet()->*c.show)();
        ASSERT_NE(openDialog(), nullptr) << "not rewarded, so offered again";
        press(openDialog()->getCloseButton());
        stepSeconds(0.35);
        EXPECT_EQ(openDialog(), nullptr);
    }
}

TEST_F(CoinsTest, DialogButton_GrowsWhilePressed_ActsOnlyOnRelease) {
    // The rate dialog is not offered before a first purchase.
    wallet()->buyItemWithGcoins(10);
    wallet()->showRateMeDiglog();
    UIRewardDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    stepSeconds(0.25);
    ui::Button* close = dialog->getCloseButton();
    // A point inside the button in its own coordinates, turned into the world coordinates that the
    // dispatcher takes.
    Vec2 at = close->convertToWorldSpace(Vec2(25, 25));
    auto* touches = Director::getInstance()->getEventDispatcher();

    touches->touchBegan(0, at);
    EXPECT_FLOAT_EQ(close->getScale(), 1.05f);
    // A move of 2 units, still on the button, is enough to end the enlarged look.
    touches->touchMoved(0, at + Vec2(2, 0));
    EXPECT_FLOAT_EQ(close->getScale(), 1.0f);
    touches->touchEnded(0, at + Vec2(200, 0));  // released off the button: cancelled
    EXPECT_FALSE(dialog->isClosing());

    // The cancelled touch must leave the button usable: the same finger pressing and releasing on
    // it now closes the dialog.
    touches->touchBegan(0, at);
    touches->touchEnded(0, at);
    EXPECT_FLOAT_EQ(close->getScale(), 1.0f);
    EXPECT_TRUE(dialog->isClosing());
}

// --- Daily gift ---------------------------------------------------------------------------------------------

TEST_F(CoinsTest, Gift_OpensWheneverHostSaysDue_PaysOneEachTime_StoresNothingElse) {
    wallet()->showGiftDayDiglog();
    EXPECT_EQ(openDialog(), nullptr) << "no gift due";

    host()->answers.giftDue = true;
    // Three gifts in a row while the host keeps saying one is due: the balance reads 11, 12 and
    // 13, and no earlier gift stands in the way of the next.
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE(day);
        wallet()->showGiftDayDiglog();
        UIRewardDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->className(), "UIGifDay");
        auto* touches = Director::getInstance()->getEventDispatcher();
        touches->touchBegan(0, {640, 400});  // the touch begin pays, before any release
        EXPECT_EQ(wallet()->getAllGCoins(), 10 + day);
        touches->touchEnded(0, {640, 400});
        tap(640, 400);  // a second touch while it closes pays nothing
        EXPECT_EQ(wallet()->getAllGCoins(), 10 + day);
        stepSeconds(0.35);
        EXPECT_EQ(openDialog(), nullptr);
    }
    // 10 + 3 gifts of 1, read back from the file.
    EXPECT_EQ(storedBalanceAfterRestart(), 13);
    EXPECT_FALSE(store()->hasKey(BuyGCoins::kAwardForRateKey));
    EXPECT_FALSE(store()->hasKey(BuyGCoins::kAwardForShareKey));
}

// --- Modality -----------------------------------------------------------------------------------------------

TEST_F(CoinsTest, OpenDialog_SceneBelowHearsNoTouches_UntilTheCloseDelayHasPassed) {
    listenBelow();
    // A control tap: it proves that the listener works at this point, so the silence under the
    // dialog later means something.
    tap(20, 20);
    ASSERT_EQ(touchesBelow, 1);

    host()->answers.giftDue = true;
    wallet()->showGiftDayDiglog();
    tap(20, 20);  // on the backdrop, outside the panel
    EXPECT_EQ(touchesBelow, 1);
    tap(640, 400);  // the gift panel: pays and starts closing
    stepSeconds(0.25);
    // At 0.25 s the gift dialog has been touched and paid but is still in the scene, so it must go
    // on swallowing touches.
    tap(20, 20);
    EXPECT_EQ(touchesBelow, 1) << "still modal during the close delay";
    stepSeconds(0.1);
    ASSERT_EQ(openDialog(), nullptr);
    tap(20, 20);
    EXPECT_EQ(touchesBelow, 2);

    // The same with the rate dialog closed by its close button.
    wallet()->buyItemWithGcoins(10);
    // The purchase above unlocks this offer; three more coins are not needed, as the gift had
    // brought the balance to 11.
    wallet()->showRateMeDiglog();
    tap(20, 20);
    EXPECT_EQ(touchesBelow, 2);
    press(openDialog()->getCloseButton());
    stepSeconds(0.35);
    tap(20, 20);
    EXPECT_EQ(touchesBelow, 3);
}

}  // namespace
