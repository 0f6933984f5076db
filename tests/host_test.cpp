// The host bridge: ZoEngine's wrappers and their events, hosts that lack methods, the video plug-ins and
// their natives, and the desktop host (network probe on loopback, links, shares, the daily gift).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/TarvelToast.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "host/DesktopHost.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "tests/support/Headless.h"

namespace {

// Puts a scripted host behind ZoEngine for each test and gathers the event log's lines in
// `events`. ZoEngine takes over the host, so `host` is a borrowed pointer: once a test installs
// another host, it must no longer be used.
class HostTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        auto owned = std::make_unique<ScriptedHost>();
        host = owned.get();
        ZoEngine::setHost(std::move(owned));
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        ferry::EventLog::setSink([this](const std::string& line) { events.push_back(line); });
    }
    void TearDown() override {
        ferry::EventLog::setSink(nullptr);
        ZoEngine::setHost(nullptr);
        // This callback lives in a namespace, not in the fixture. The tests store lambdas there
        // that refer to their own local variables, so one left behind would point at dead locals
        // in the next test.
        supersonic::_callback = nullptr;
        HeadlessTest::TearDown();
    }
    ScriptedHost* host = nullptr;
    std::vector<std::string> events;
};

// Calls each wrapper in a fixed order, then compares call i with row i of the table twice: once in
// what the host recorded and once in what the event log received.
TEST_F(HostTest, Wrappers_ReachTheHostAndLogEachCall) {
    host->answers.online = true;
    host->answers.facebook = true;
    host->answers.giftDue = true;
    // Only this package is listed, so the query for the other one answers false. That call is
    // still recorded and logged like the rest.
    host->answers.installed = {"org.example.app"};
    EXPECT_TRUE(ZoEngine::tryIsInternetConnection());
    EXPECT_TRUE(ZoEngine::isEnableFaceBookSDK());
    EXPECT_TRUE(ZoEngine::isReceiverGiftDaySuccess());
    EXPECT_TRUE(ZoEngine::isAppInstalled("org.example.app"));
    EXPECT_FALSE(ZoEngine::isAppInstalled("org.example.other"));
    ZoEngine::moreGame();
    ZoEngine::openURL("https://example.org/a b");
    ZoEngine::processWhenAccBaned("https://example.org/ban");
    ZoEngine::processWhenAppUpdate("https://example.org/update");
    ZoEngine::showNetworkOfflineAlertDialog();
    ZoEngine::no_sdk_shareIMG("/tmp/screen.png");
    ZoEngine::no_sdk_shareLink("Play this");

    // The rows follow the order of the calls above, so a wrapper added there needs its row at the
    // same position here.
    const std::vector<std::pair<HostMethod, std::string>> expected = {
        {HostMethod::tryIsInternetConnection, ""},
        {HostMethod::isEnableFaceBookSDK, ""},
        {HostMethod::isReceiverGiftDaySuccess, ""},
        {HostMethod::isAppInstalled, "org.example.app"},
        {HostMethod::isAppInstalled, "org.example.other"},
        {HostMethod::moreGame, ""},
        {HostMethod::openURL, "https://example.org/a b"},
        {HostMethod::processWhenAccBaned, "https://example.org/ban"},
        {HostMethod::processWhenAppUpdate, "https://example.org/update"},
        {HostMethod::showNetworkOfflineAlertDialogJNI, ""},
        {HostMethod::no_sdk_shareIMG, "/tmp/screen.png"},
        {HostMethod::no_sdk_shareLink, "Play this"},
    };
    // Both sizes are asserted, not just expected, because the loop indexes both vectors by the
    // table's length.
    ASSERT_EQ(host->calls.size(), expected.size());
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host->calls[i].method, expected[i].first) << i;
        EXPECT_EQ(host->calls[i].arg, expected[i].second) << i;
        // Only the method name is looked for in the event, so the rest of the line is free to
        // differ from call to call.
        std::string call = "host call=" + std::string(hostMethodName(expected[i].first));
        EXPECT_NE(events[i].find(call), std::string::npos) << events[i];
    }
    // Event 6 is the openURL call. Its address contains a space, so the log has to put quotes
    // around it to keep it readable as one value.
    EXPECT_NE(events[6].find("arg=\"https://example.org/a b\""), std::string::npos) << events[6];
}

// The first call comes before `online` is set and must stop inside the wrapper. The second gets
// through, which takes the host's count from 0 to 1.
TEST_F(HostTest, RateApp_AsksTheHostOnlyWhenOnline) {
    ZoEngine::tryRateApp();
    EXPECT_EQ(host->count(HostMethod::tryRateApp), 0);
    host->answers.online = true;
    ZoEngine::tryRateApp();
    EXPECT_EQ(host->count(HostMethod::tryRateApp), 1);
}

TEST_F(HostTest, AMissingMethod_DoesNothingAndQueriesAnswerFalse) {
    // The script is filled with yes answers, so each false below can only come from the method
    // being missing and not from the script.
    host->answers = {true, true, true, {"pkg"}, true, true, false};
    // Walks the enum by number, which relies on its values running from 0 to kHostMethodCount - 1
    // without gaps.
    for (int m = 0; m < kHostMethodCount; ++m) host->setMissing(HostMethod(m));
    // Calls to missing methods write to the log, so it is silenced for the expected ones and
    // switched back on at the end of the test.
    ferry::setLogQuiet(true);
    EXPECT_FALSE(ZoEngine::tryIsInternetConnection());
    EXPECT_FALSE(ZoEngine::isEnableFaceBookSDK());
    EXPECT_FALSE(ZoEngine::isReceiverGiftDaySuccess());
    EXPECT_FALSE(ZoEngine::isAppInstalled("pkg"));
    EXPECT_FALSE(vungle::isVideoAvailabled());
    EXPECT_FALSE(supersonic::isVideoAvailabled());
    ZoEngine::tryRateApp();
    ZoEngine::moreGame();
    ZoEngine::openURL("https://example.org");
    ZoEngine::showNetworkOfflineAlertDialog();
    ZoEngine::no_sdk_shareLink("x");
    vungle::resetPlugin();
    supersonic::resetPlugin();
    // A skipped call leaves no record at the host at all, not even for the queries that returned a
    // value.
    EXPECT_TRUE(host->calls.empty());

    // The same holds with no host installed at all.
    ZoEngine::setHost(nullptr);
    // The pointer is cleared together with its owner, so nothing further down can reach the old
    // host through it.
    host = nullptr;
    EXPECT_FALSE(ZoEngine::tryIsInternetConnection());
    EXPECT_FALSE(ZoEngine::isAppInstalled("pkg"));
    ZoEngine::moreGame();
    ferry::setLogQuiet(false);
}

// One gap must not disable the rest: moreGame is dropped, the next query is answered, and it is
// the single call on record.
TEST_F(HostTest, OnlyTheMissingMethodIsSkipped) {
    host->answers.online = true;
    host->setMissing(HostMethod::moreGame);
    ferry::setLogQuiet(true);
    ZoEngine::moreGame();
    ferry::setLogQuiet(false);
    EXPECT_TRUE(ZoEngine::tryIsInternetConnection());
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, HostMethod::tryIsInternetConnection);
}

TEST_F(HostTest, Vungle_StartsThenFinishes_OrFails_AndTheLatestCallbacksWin) {
    std::vector<std::string> seen;
    // playAd takes the outcome callback first and the start callback second. The tag is captured
    // by value because the callbacks are kept after this lambda returns, and the tag shows whose
    // callbacks were run.
    auto play = [&](const std::string& tag) {
        vungle::playAd([&seen, tag](bool ok) { seen.push_back(tag + (ok ? ":done" : ":failed")); },
                       [&seen, tag] { seen.push_back(tag + ":start"); });
    };
    host->answers.videoAvailable = true;
    play("a");
    // Without deferVideo, both the start and the outcome arrive before playAd returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:start", "a:done"}));

    seen.clear();
    host->answers.videoFinishes = false;
    play("b");
    // A video that does not finish reports only its failure here, with no start before it.
    EXPECT_EQ(seen, (std::vector<std::string>{"b:failed"}));

    // A held video: the start comes at once, the outcome when the host reports it, to the latest callbacks.
    seen.clear();
    host->answers.videoFinishes = true;
    host->answers.deferVideo = true;
    play("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"c:start"}));
    host->finishPendingVideo();
    EXPECT_EQ(seen, (std::vector<std::string>{"c:start", "c:done"}));

    // Callbacks stay stored: the host may report again; a cached-ad notice does nothing.
    seen.clear();
    Java_tollan_vungle_Vungle_nativeVungleCachedAdAvailable("");
    EXPECT_TRUE(seen.empty());
    // Calls the native entry point directly, as the Java side would. It goes to the callbacks of
    // "c", the last ones stored, although they have already run once.
    Java_tollan_vungle_Vungle_nativeVungleFinished("");
    EXPECT_EQ(seen, (std::vector<std::string>{"c:done"}));

    // Without the host method the video cannot start: on-finished(false) at once.
    seen.clear();
    host->setMissing(HostMethod::vunglePlayAd);
    ferry::setLogQuiet(true);
    play("d");
    ferry::setLogQuiet(false);
    // The failure goes to "d" and not to "c", so the new callbacks are in place even when the host
    // method turns out to be missing.
    EXPECT_EQ(seen, (std::vector<std::string>{"d:failed"}));
    // Three calls reached the host, for "a", "b" and "c". The one for "d" was skipped and is not
    // counted.
    EXPECT_EQ(host->count(HostMethod::vunglePlayAd), 3);
}

// The plug-in turns a reward amount into a yes or no: 0 gives false, 3 gives true. The stored
// callback is not used up by a report, so the natives can call it again.
TEST_F(HostTest, Supersonic_StoresItsCallback_AndARewardAboveZeroMeansSuccess) {
    std::vector<bool> results;
    host->answers.videoAvailable = true;
    supersonic::playAd([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_TRUE(supersonic::_callback);
    Java_tollan_vungle_Supersonics_nativeSonicReward(0);
    Java_tollan_vungle_Supersonics_nativeSonicReward(3);
    EXPECT_EQ(results, (std::vector<bool>{true, false, true}));

    // A missing method is only logged: the callback is stored but nobody calls it.
    results.clear();
    host->setMissing(HostMethod::supersonicPlayAd);
    ferry::setLogQuiet(true);
    // This callback records the opposite of what it is told. The reward of 1 below arrives as true
    // and is stored as false, which shows that this callback ran and not the earlier one, which
    // would have stored true.
    supersonic::playAd([&](bool ok) { results.push_back(!ok); });
    ferry::setLogQuiet(false);
    // Vungle reports a failure at once in the same situation; here the caller hears nothing until
    // a native call comes in.
    EXPECT_TRUE(results.empty());
    Java_tollan_vungle_Supersonics_nativeSonicReward(1);
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(HostTest, DisplayMessage_WithoutARunningScene_DoesNothing) {
    // Drops the scene that the fixture was running, so the message has nothing to be attached to.
    ferry::Director::reset();
    ZoEngine::displayMessage("nobody sees this");
    EXPECT_EQ(ferry::Director::getInstance()->getRunningScene(), nullptr);
}

// --- The desktop host ---

// A listening loopback socket, or a port known to refuse.
class Loopback {
public:
    // Binds to port 0, left so by the zeroed address, which makes the system pick a free port.
    // getsockname then reads back which one it was. Tests running side by side therefore do not
    // collide on a fixed number.
    explicit Loopback(bool listening) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Listening is enough for a probe that only connects: the system completes the connection
        // from the backlog, so nobody has to call accept.
        if (listening) listen(m_fd, 4);
        else {
            // With the socket closed nothing listens on the port. The -1 keeps the destructor from
            // closing the same descriptor number twice.
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Loopback() {
        if (m_fd >= 0) close(m_fd);
    }
    // Gives the host:port form that the probe address setting expects.
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
private:
    int m_fd = -1;
    int m_port = 0;
};

// Moves the writable folder and the settings into a temporary directory, so that shares, gift days
// and links from settings stay within one test. The scripted host of the base fixture stays
// installed until a test replaces it with one from make().
class DesktopHostTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ferry::FileUtils::getInstance()->setWritablePath(dir.path());
        ferry::UserDefault::getInstance()->resetForTests(dir.path());
    }
    void TearDown() override {
        // The settings and the file utilities are singletons that outlive the test, so neither may
        // keep the path of this test's folder.
        ferry::UserDefault::getInstance()->resetForTests("");
        ferry::FileUtils::getInstance()->setWritablePath("");
        HostTest::TearDown();
    }
    std::unique_ptr<DesktopHost> make(DesktopHost::Config config = {}) {
        return std::make_unique<DesktopHost>(std::move(config));
    }
    // An opener that writes how many arguments it got and the first one, as a shell would never pass it.
    std::string fakeOpener() {
        // The script writes to opened.tmp first and then renames it. The reader polls only for the
        // existence of `opened`, so writing there directly could let it read a half-written file.
        std::string path = dir.path() + "/opener.sh";
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << dir.path() << "/opened.tmp'\nmv '"
                            << dir.path() << "/opened.tmp' '" << dir.path() << "/opened'\n";
        // The opener is started as a program, so the script needs its executable bit.
        chmod(path.c_str(), 0755);
        return path;
    }
    // Waits at most 500 times 10 ms, about five seconds, for the opener, which runs as a separate
    // process. The file is removed after reading, so the next call waits for the next link. If
    // nothing was opened, the result is an empty string.
    std::string waitForOpened() {
        std::string path = dir.path() + "/opened";
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream f(path);
        std::stringstream ss;
        ss << f.rdbuf();
        std::filesystem::remove(path);
        return ss.str();
    }
    // With the error code a shares folder that does not exist yet gives an empty list instead of
    // an exception. The names are sorted because a directory is listed in no particular order.
    std::vector<std::string> shares() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/shares", ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    testsupport::TempDir dir;
};

TEST_F(DesktopHostTest, Probe_ReportsALoopbackListenerOnline_AndARefusedPortOffline) {
    Loopback up(true);
    // The setting is written before make(), so that the new host finds the address when it starts
    // its probe.
    ferry::UserDefault::getInstance()->setStringForKey(DesktopHost::kProbeAddressKey, up.address());
    auto online = make();
    ASSERT_TRUE(online->waitForProbe(std::chrono::seconds(5)));
    EXPECT_TRUE(online->tryIsInternetConnection());

    Loopback down(false);
    ferry::UserDefault::getInstance()->setStringForKey(DesktopHost::kProbeAddressKey, down.address());
    auto offline = make();
    // A true from waitForProbe means that the probe has ended, not that it succeeded: it is true
    // here as well, while the answer is offline.
    ASSERT_TRUE(offline->waitForProbe(std::chrono::seconds(5)));
    EXPECT_FALSE(offline->tryIsInternetConnection());

    // No address, or one that is not host:port, means no probe and offline.
    ferry::setLogQuiet(true);
    // In turn: empty, no port, port zero, a port above 65535, and no host. No probe is started for
    // these, so waitForProbe answers false.
    for (const char* address : {"", "nonsense", "127.0.0.1:0", "127.0.0.1:99999", ":80"}) {
        ferry::UserDefault::getInstance()->setStringForKey(DesktopHost::kProbeAddressKey, address);
        auto none = make();
        EXPECT_FALSE(none->waitForProbe(std::chrono::milliseconds(1))) << address;
        EXPECT_FALSE(none->tryIsInternetConnection()) << address;
    }
    ferry::setLogQuiet(false);
}

TEST_F(DesktopHostTest, OpensOnlyPlainWebLinks) {
    // The scheme matches in upper or lower case, and a user name, a port, a query and a fragment
    // are all allowed.
    const char* good[] = {"https://example.org/a?b=c&d=e#f", "HTTP://example.org", "http://user@host:8080/x"};
    // Besides the other schemes, this covers links without a host, with or without a port, and
    // links holding a space, a line break, a double quote or a byte outside ASCII.
    const char* bad[] = {
        "javascript:alert(1)", "file:///etc/passwd", "ftp://example.org", "http://", "https://a b",
        "https://example.org/\n--help", "https://x/\"; rm -rf ~", "https://ex\xC3\xA4mple.org", "http://:80/",
        "example.org", "-https://x",
    };
    for (const char* url : good) EXPECT_TRUE(DesktopHost::isOpenableUrl(url)) << url;
    for (const char* url : bad) EXPECT_FALSE(DesktopHost::isOpenableUrl(url)) << url;
    // Each character here is allowed; the link of 3020 characters is refused for its length alone.
    EXPECT_FALSE(DesktopHost::isOpenableUrl("https://example.org/" + std::string(3000, 'a')));
}

TEST_F(DesktopHostTest, Links_GoToTheOpenerAsOneArgument_AndMoreGamesComesFromSettings) {
    DesktopHost::Config config;
    config.opener = fakeOpener();
    // Replaces the scripted host, so from here on the wrappers reach the desktop host and `host`
    // is out of use.
    ZoEngine::setHost(make(config));

    // Shell metacharacters are legal in a URL; without a shell they stay inert text.
    const std::string tricky = "https://example.org/?q=$(touch%20x);b&c=1|2";
    ZoEngine::openURL(tricky);
    // The first line is the number of arguments and the second is the first argument. A count of 1
    // shows that the link was neither split nor joined by other arguments.
    EXPECT_EQ(waitForOpened(), "1\n" + tricky + "\n");

    ferry::UserDefault* settings = ferry::UserDefault::getInstance();
    settings->setStringForKey(DesktopHost::kMoreGamesUrlKey, "https://example.org/more");
    ZoEngine::moreGame();
    EXPECT_EQ(waitForOpened(), "1\nhttps://example.org/more\n");

    // A hostile link from settings is refused; the next good one is the first thing opened.
    settings->setStringForKey(DesktopHost::kMoreGamesUrlKey, "file:///etc/passwd");
    settings->setStringForKey(DesktopHost::kStoreUrlKey, "https://example.org/store");
    ferry::setLogQuiet(true);
    ZoEngine::moreGame();
    ferry::setLogQuiet(false);
    // Asks the host directly, because the ZoEngine wrapper would stop first: with no probe address
    // set, this host counts as offline.
    static_cast<DesktopHost*>(ZoEngine::getHost())->tryRateApp();
    EXPECT_EQ(waitForOpened(), "1\nhttps://example.org/store\n");
}

TEST_F(DesktopHostTest, Shares_AreSavedInTheSharesFolderAndAnnounced) {
    ZoEngine::setHost(make());
    // The two control bytes at the end make the comparison below cover binary content and not only
    // text.
    std::string picture = "PNG bytes \x01\x02";
    std::ofstream(dir.path() + "/screen.png", std::ios::binary) << picture;

    // A bare name is looked up in the writable folder, so this line and the next share the same
    // picture. Two files must result, so the second share may not overwrite the first.
    ZoEngine::no_sdk_shareIMG("screen.png");
    ZoEngine::no_sdk_shareIMG(dir.path() + "/screen.png");
    ZoEngine::no_sdk_shareLink("https://example.org/store");
    std::vector<std::string> names = shares();
    ASSERT_EQ(names.size(), 3u);
    int pictures = 0;
    for (const std::string& name : names) {
        std::ifstream f(dir.path() + "/shares/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        if (name.ends_with(".png")) {
            ++pictures;
            EXPECT_EQ(ss.str(), picture);
        } else {
            EXPECT_TRUE(name.ends_with(".txt")) << name;
            EXPECT_EQ(ss.str(), "https://example.org/store\n");
        }
    }
    EXPECT_EQ(pictures, 2);
    int toasts = 0;
    // The toast says where the picture is in full, so the player can find it.
    const std::string where = "toast text=\"Picture saved in " + dir.path() + "/shares/share-";
    // Each comparison adds 0 or 1, so this counts the picture toasts. The link share does not
    // match this text.
    for (const auto& e : events) toasts += e.find(where) != std::string::npos;
    EXPECT_EQ(toasts, 2);

    // Names that climb out of the writable folder, and missing files, share nothing.
    ferry::setLogQuiet(true);
    ZoEngine::no_sdk_shareIMG("../screen.png");
    ZoEngine::no_sdk_shareIMG(dir.path() + "/missing.png");
    ferry::setLogQuiet(false);
    EXPECT_EQ(shares().size(), 3u);
}

TEST_F(DesktopHostTest, GiftIsDueOncePerCalendarDay_AndTheDayIsStored) {
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from zero, so the 2 below becomes month 03 in the stored
    // day. The -1 for tm_isdst leaves it to mktime to work out whether daylight saving applies.
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 14;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    std::time_t now = std::mktime(&noon);
    DesktopHost::Config config;
    // The clock holds `now` by reference, so moving `now` forward moves the time for both hosts
    // made from this config.
    config.clock = [&now] { return now; };
    auto desktop = make(config);

    // The question also claims the gift: a true answer stores the day, which is why asking again
    // on the same day gives false.
    EXPECT_TRUE(desktop->isReceiverGiftDaySuccess());
    now += 3600 * 11;   // 23:00, the same day
    EXPECT_FALSE(desktop->isReceiverGiftDaySuccess());

    // The day survives a restart: a fresh host over the settings file read again.
    ferry::UserDefault::getInstance()->reload();
    EXPECT_EQ(ferry::UserDefault::getInstance()->getStringForKey(DesktopHost::kGiftDayKey), "2026-03-14");
    auto restarted = make(config);
    EXPECT_FALSE(restarted->isReceiverGiftDaySuccess());
    // 23:00 plus two hours is 01:00 on the next calendar day. Only 13 hours have passed since the
    // first gift, so it is the date that counts and not a span of 24 hours.
    now += 3600 * 2;    // past midnight
    EXPECT_TRUE(restarted->isReceiverGiftDaySuccess());
    EXPECT_FALSE(restarted->isReceiverGiftDaySuccess());
}

TEST_F(DesktopHostTest, NoticesAreToasts_AndNoVideoIsEverAvailable) {
    ZoEngine::setHost(make());
    ZoEngine::processWhenAppUpdate("https://example.org/update");
    ZoEngine::processWhenAccBaned("https://example.org/ban");
    ZoEngine::showNetworkOfflineAlertDialog();
    int toasts = 0;
    // The toasts are attached to the running scene, so they are counted among its children by
    // type.
    for (ferry::Node* child : scene->getChildren()) toasts += dynamic_cast<TarvelToast*>(child) != nullptr;
    EXPECT_EQ(toasts, 3);

    EXPECT_FALSE(vungle::isVideoAvailabled());
    EXPECT_FALSE(supersonic::isVideoAvailabled());
    std::vector<std::string> seen;
    vungle::playAd([&](bool ok) { seen.push_back(ok ? "done" : "failed"); }, [&] { seen.push_back("start"); });
    supersonic::playAd([&](bool ok) { seen.push_back(ok ? "reward" : "none"); });
    // Both plug-ins answer no at once, and vungle reports no start first, so a caller waiting for
    // an outcome is not left hanging.
    EXPECT_EQ(seen, (std::vector<std::string>{"failed", "none"}));
    EXPECT_FALSE(ZoEngine::isAppInstalled("org.example.app"));
    EXPECT_FALSE(ZoEngine::tryIsInternetConnection()) << "the test settings name no probe address";
}

}  // namespace
