// The get-coins dialog, the promoted-app cards and the app information request, played against the reference
// app service (server/) running on loopback inside each test; hostile answers come from a second loopback
// server that says whatever the test wants. Also the desktop host's answer to "is this app installed".
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/Common.h"
#include "coins/AppIcon.h"
#include "coins/BuyGCoins.h"
#include "coins/InforAppBuyGCoins.h"
#include "coins/ListAppGcoin.h"
#include "coins/UIBuyGCoins.h"
#include "engine/base/EventLog.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "host/DesktopHost.h"
#include "host/ScriptedHost.h"
#include "host/Vorlix.h"
#include "host/ZoEngine.h"
#include "server/AppDatabase.h"
#include "server/AppServer.h"
#include "server/DemoApps.h"
#include "tests/support/Headless.h"

using namespace ferry;
using namespace std::chrono_literals;
namespace srv = brinmoor::server;

namespace {

// The service offers this package as well. SetUp passes it to demoApps and to Vorlix::setPackage,
// so the list answer holds a card for the game itself, which the wallet has to leave out.
constexpr const char* kOwnPackage = "org.brinmoor.puzzles";
constexpr const char* kFennick = "org.brinmoor.fennick";        // pays 5
constexpr const char* kMarshHop = "org.brinmoor.marshhop";      // pays 3
constexpr const char* kLantern = "org.brinmoor.lanternlane";    // pays 8

// A loopback server that answers each path with whatever the test set, counting the requests.
class CannedServer {
public:
    // The handler runs on the server's own thread while a test calls set() and hits(), so m_mutex
    // guards both maps. The port is bound here, before the listening thread starts, so m_port is
    // settled by the time url() can be called.
    CannedServer() {
        m_server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counted before the lookup, so a request for a path that was never set also counts,
            // although it gets a 404.
            ++m_hits[req.path];
            auto it = m_bodies.find(req.path);
            if (it == m_bodies.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Listening starts on the other thread, so wait until it runs, for about two seconds at
        // most (2000 naps of 1 ms), before a test can send the first request.
        for (int i = 0; i < 2000 && !m_server.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    // stop() makes listen_after_bind return, which lets join() finish. Both must happen before the
    // members go, because the thread and its handler use the server, the mutex and the maps.
    ~CannedServer() {
        m_server.stop();
        m_thread.join();
    }
    void set(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bodies[path] = body;
    }
    // Not const, because operator[] adds a zero entry for a path that was never requested.
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hits[path];
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    std::map<std::string, int> m_hits;
    int m_port = 0;
};

// Shared fixture. It points the singletons (settings, wallet, Vorlix, host, HTTP client, event
// log) at a temporary folder and a loopback service, and records what is sent and logged. These
// singletons outlive a test, so whatever SetUp changes in them has to be undone in TearDown.
class PromoTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dataDir = dir.path() + "/data/";
        // Settings and icons go into this test's own temporary folder, so one test's leftovers
        // cannot change what the next one finds on disk.
        FileUtils::getInstance()->setWritablePath(dataDir);
        store()->resetForTests(dataDir);
        BuyGCoins::resetForTests();
        Vorlix::resetForTests();
        auto scripted = std::make_unique<ScriptedHost>();
        // The unique_ptr is moved into ZoEngine below, so this raw pointer is kept for setting
        // answers and reading recorded calls. Once a test installs another host, it must no longer
        // be used.
        host = scripted.get();
        // Requests are not sent while the host says offline, so the tests start online and switch
        // it off where they need to.
        host->answers.online = true;
        ZoEngine::setHost(std::move(scripted));

        ASSERT_TRUE(db.open(":memory:"));
        for (const srv::PromotedApp& app : srv::demoApps(kOwnPackage)) ASSERT_TRUE(db.putApp(app));
        server = std::make_unique<srv::AppServer>(db, srv::AppServer::Options{});
        // The system picks a free port, so the service address can be written to the settings only
        // after this call.
        ASSERT_GT(server->bindToAnyPort("127.0.0.1"), 0);
        server->start();
        useService("http://127.0.0.1:" + std::to_string(server->port()));
        Vorlix::getInstance()->setPackage(kOwnPackage);

        HttpClient::Observer observer;
        // Records each request as it leaves, whatever the answer turns out to be. Counts over this
        // vector therefore tell how often the game asked, not how often it succeeded.
        observer.onSent = [this](const std::string& url, const std::string& tag) { sent.push_back({url, tag}); };
        HttpClient::getInstance()->setObserver(observer);
        // Drops everything up to and including the first space, so tests can compare with plain
        // text such as "dialog name=UIBuyGCoins". In a line without a space, find returns npos,
        // and npos + 1 wraps to 0, which keeps the whole line.
        EventLog::setSink([this](const std::string& line) { events.push_back(line.substr(line.find(' ') + 1)); });
    }

    void TearDown() override {
        // Stop the client first, so that no answer comes in while the rest is taken apart. The
        // observer and the event sink capture this fixture, so they must be cleared before it is
        // destroyed.
        HttpClient::getInstance()->shutdown();
        HttpClient::getInstance()->setObserver({});
        EventLog::setSink(nullptr);
        server.reset();
        HeadlessTest::TearDown();
        BuyGCoins::resetForTests();
        Vorlix::resetForTests();
        ZoEngine::setHost(nullptr);
        store()->resetForTests("");
        FileUtils::getInstance()->setWritablePath("");
    }

    static UserDefault* store() { return UserDefault::getInstance(); }
    static BuyGCoins* wallet() { return BuyGCoins::getInstance(); }
    void useService(const std::string& address) {
        store()->setStringForKey(Vorlix::kServerKey, address);
        // Flushed at once because restartGame() reloads the settings from disk. A value held only
        // in memory would not count as having survived the restart.
        store()->flush();
    }
    void setBool(const std::string& key, bool value) {
        store()->setBoolForKey(key, value);
        store()->flush();
    }
    void setBalance(int coins) {
        store()->setIntegerForKey(BuyGCoins::kBalanceKey, coins);
        store()->flush();
    }

    // Delivers answers without advancing game time, until nothing is in flight (every follow-up request, such
    // as the icons a list answer asks for, included).
    void waitForNetwork() {
        // The limit is real time, not game time, because the answers come from real threads.
        // Dispatching an answer may start new requests, so the loop looks at the pending count
        // again after every round instead of waiting for a fixed number of answers.
        auto deadline = std::chrono::steady_clock::now() + 5s;
        HttpClient* http = HttpClient::getInstance();
        while (http->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            http->dispatchResponses();
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion leaves only this helper. The test that called it carries on, so its
        // later expectations may fail as well after a timeout.
        ASSERT_EQ(http->pendingCount(), 0u) << "the service did not answer in time";
    }
    void fetchList() {
        wallet()->onPostRequestListAppGcoin();
        waitForNetwork();
    }
    // What a new run would hold: only what reached the disk, a fresh wallet and app information client.
    void restartGame() {
        // The dialog shows the wallet's cards, so it is removed before the wallet is reset. The
        // host, sent and events are kept: answers such as installed apps still hold after the
        // restart, and request counts cover both runs.
        if (UIBuyGCoins* open = UIBuyGCoins::getOpenDialog()) open->removeFromParent();
        BuyGCoins::resetForTests();
        Vorlix::resetForTests();
        // The reset drops the package name, and without it the next list answer could not be
        // filtered for the game's own card.
        Vorlix::getInstance()->setPackage(kOwnPackage);
        store()->reload();
    }

    // Gives a borrowed pointer, or nullptr if the package is not in the list. Look the card up
    // again after a restart or a new list answer instead of keeping the pointer.
    InforAppBuyGCoins* card(const std::string& package) const {
        for (const auto& c : wallet()->getListApp())
            if (c->getPackage() == package) return c.get();
        return nullptr;
    }
    std::vector<std::string> packagesOf(const std::vector<RefPtr<InforAppBuyGCoins>>& cards) const {
        std::vector<std::string> out;
        for (const auto& c : cards) out.push_back(c->getPackage());
        return out;
    }
    // Matches any part of the URL. Searching for "install.php" does not count list requests, since
    // "installListIcon.php" does not contain that text.
    int sentWith(const std::string& piece) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first.find(piece) != std::string::npos; }));
    }
    int hostCalls(HostMethod method) const { return host->count(method); }
    bool fileExists(const std::string& path) const {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    // Turns the middle of the node into world coordinates and taps there, so the touch goes
    // through normal dispatch. The node has to be at its final place on screen, which is why
    // openDialog() lets the slide finish first.
    void press(Node* node) {
        Vec2 at = node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        tap(at.x, at.y);
    }
    UIBuyGCoins* openDialog() {
        wallet()->showBuyGCoins();
        UIBuyGCoins* dialog = UIBuyGCoins::getOpenDialog();
        EXPECT_NE(dialog, nullptr);
        // The slide takes half a second, so this leaves a small margin. It also uses up 0.6 s of
        // the dialog's life, which matters to tests that time its once-a-second check for
        // installed apps.
        stepSeconds(0.6);  // slid in
        return dialog;
    }
    // The log lines a call writes, leaving out the names the list answer logs by design.
    int logLinesOf(const std::function<void()>& run) {
        // Google Test allows one stderr capture at a time, so the function passed in must not
        // start its own.
        testing::internal::CaptureStderr();
        run();
        std::string err = testing::internal::GetCapturedStderr();
        int lines = 0;
        size_t at = 0;
        while ((at = err.find("[ferry] ", at)) != std::string::npos) {
            // The excluded prefix is exactly 28 characters long: 8 for "[ferry] ", 5 for "name ",
            // 5 for "game " and 10 for "BuyGCoins ". If that text changes, the length has to
            // change with it. The search then moves on by 8, just past the marker.
            if (err.compare(at, 28, "[ferry] name game BuyGCoins ") != 0) ++lines;
            at += 8;
        }
        return lines;
    }

    testsupport::TempDir dir;
    std::string dataDir;
    ScriptedHost* host = nullptr;
    srv::AppDatabase db;
    std::unique_ptr<srv::AppServer> server;
    std::vector<std::pair<std::string, std::string>> sent;  // url, tag
    std::vector<std::string> events;
};

// --- The list and the icons ---------------------------------------------------------------------------------

TEST_F(PromoTest, ListArrives_OwnPackageDropped_IconsDownloadedOnceAndKeptAcrossRestarts) {
    fetchList();
    EXPECT_EQ(sentWith("/Vorlix/admin/installListIcon.php?cmd=3&typeos=1&location=1"), 1);
    ASSERT_EQ(packagesOf(wallet()->getListApp()), (std::vector<std::string>{kFennick, kMarshHop, kLantern}));
    InforAppBuyGCoins* lantern = card(kLantern);
    EXPECT_EQ(lantern->getID(), "lantern_lane");
    EXPECT_EQ(lantern->getGcoins(), 8);
    EXPECT_EQ(lantern->getTitleLabel()->getString(), "Lantern Lane");
    EXPECT_EQ(lantern->getRewardLabel()->getString(), "+8 GCoins");
    EXPECT_EQ(lantern->getLinkApk(), "https://brinmoor.example/store/lantern_lane");
    for (const auto& c : wallet()->getListApp()) {
        // The id becomes part of the file name, as in "buygcoinslantern_lane.png". That is why the
        // hostile answers below try an id with "../" in it.
        EXPECT_EQ(c->getPathImage(), dataDir + "buygcoins" + c->getID() + ".png");
        EXPECT_TRUE(fileExists(c->getPathImage()));
        ASSERT_NE(c->getIcon(), nullptr);
        // The width on screen is the picture's width times its scale. A picture 128 wide has to be
        // scaled by about 0.977 to give 125.
        EXPECT_FLOAT_EQ(c->getIcon()->getContentSize().width * c->getIcon()->getScaleX(), 125);
    }
    EXPECT_EQ(sentWith("/Vorlix/icons/"), 3);
    EXPECT_FALSE(fileExists(dataDir + "buygcoinsbrinmoor.png"));  // the game's own card never fetched its icon

    restartGame();
    fetchList();
    ASSERT_EQ(wallet()->getListApp().size(), 3u);
    for (const auto& c : wallet()->getListApp()) EXPECT_NE(c->getIcon(), nullptr);
    // sent is not cleared by the restart, so a total that is still 3 means the second run took its
    // icons from disk.
    EXPECT_EQ(sentWith("/Vorlix/icons/"), 3);
}

TEST_F(PromoTest, DamagedIconFile_IsFetchedAgain) {
    // The file has exactly the name Fennick's card will look for, but it cannot be decoded. Merely
    // finding a file must not be enough to skip the download.
    std::ofstream(dataDir + "buygcoinsfennick.png") << "half a picture";
    fetchList();
    EXPECT_EQ(sentWith("/Vorlix/icons/fennick.png"), 1);
    EXPECT_NE(card(kFennick)->getIcon(), nullptr);
}

// Each answer is ignored or read as far as it is sound, with one log line at most, and nothing lands outside the
// writable directory.
TEST_F(PromoTest, HostileListAnswers_AreIgnoredOrTrimmed_WithOneLogLineAtMost) {
    // Puts the three real icons on disk, so that the reference fetches in the loop below find them
    // there.
    fetchList();
    CannedServer hostile;
    useService(hostile.url());
    const std::string list = "/Vorlix/admin/installListIcon.php";
    // 1 << 20 is 1,048,576 characters, sent in full so that the cut to kMaxNameBytes has something
    // to cut.
    const std::string hugeName(1 << 20, 'x');
    std::string bigPng = srv::demoIconPng(0);
    bigPng[16] = bigPng[17] = 0x7f;  // the header now claims a picture thousands of pixels wide...
    // A PNG chunk's checksum covers its type and data: for the header that is 4 + 13 = 17 bytes
    // from offset 12. It is stored from offset 29, highest byte first. With a stale checksum the
    // picture would be refused for that reason, and the size limit would go untested.
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bigPng.data() + 12), 17);
    for (int i = 0; i < 4; ++i) bigPng[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);  // ...with a good checksum
    hostile.set("/notapicture.png", "GIF89a and then some text");
    hostile.set("/big.png", bigPng);
    hostile.set("/good.png", srv::demoIconPng(1));

    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> packages;   // the list afterwards; {"old"} means unchanged
        bool icon;                           // the one card has an icon
    };
    const std::string old = "old";
    const std::vector<Case> cases = {
        {"not JSON", "<html>502 Bad Gateway</html>", {old}, false},
        {"empty", "", {old}, false},
        {"an object, not an array", R"({"id":"1","package":"org.a.b"})", {old}, false},
        {"cut short", R"([{"id":"1","package":"org.a.b")", {old}, false},
        {"members of the wrong types",
         R"([{"id":5,"name":["x"],"coin":7,"package":"org.a.b","icon":{},"linkApk":null}, 3, "x"])", {"org.a.b"}, false},
        {"a huge name", R"([{"id":"h","name":")" + hugeName + R"(","package":"org.a.b"}])", {"org.a.b"}, false},
        {"an id that climbs out", R"([{"id":"../../evil","package":"org.a.b","icon":")" + hostile.url() + R"(/good.png"}])",
         {"org.a.b"}, false},
        {"packages that are no package names",
         R"([{"package":"NumberGcoins"},{"package":"../x"},{"package":""},{"id":"ok","package":"org.a.b"}])",
         {"org.a.b"}, false},
        {"an icon that is not a picture", R"([{"id":"n","package":"org.a.b","icon":")" + hostile.url() + R"(/notapicture.png"}])",
         {"org.a.b"}, false},
        {"an icon of absurd size", R"([{"id":"b","package":"org.a.b","icon":")" + hostile.url() + R"(/big.png"}])",
         {"org.a.b"}, false},
        {"a negative reward", R"([{"id":"c","package":"org.a.b","coin":"-50","icon":")" + hostile.url() + R"(/good.png"}])",
         {"org.a.b"}, true},
        {"a reward that is no number", R"([{"id":"d","name":"D","package":"org.a.b","coin":"ten\u001b[2J"}])", {"org.a.b"}, false},
        {"a huge reward", R"([{"id":"e","name":"E","package":"org.a.b","coin":"99999999999"}])", {"org.a.b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh wallet filled by the reference service. Otherwise
        // "unchanged" would mean whatever list the case before had left behind.
        restartGame();
        useService("http://127.0.0.1:" + std::to_string(server->port()));
        fetchList();
        ASSERT_EQ(wallet()->getListApp().size(), 3u);
        useService(hostile.url());
        hostile.set(list, c.body);
        // Covers the list answer and the icon downloads it sets off, so a bad list and a bad icon
        // share the limit of one line.
        int lines = logLinesOf([this] { fetchList(); });
        EXPECT_LE(lines, 1);
        // An ignored answer has to log exactly one line, while a trimmed one may log none. The
        // icon column is not looked at for these cases, because the loop goes on before that
        // check.
        if (c.packages == std::vector<std::string>{old}) {
            EXPECT_EQ(packagesOf(wallet()->getListApp()), (std::vector<std::string>{kFennick, kMarshHop, kLantern}));
            EXPECT_EQ(lines, 1);
            continue;
        }
        ASSERT_EQ(packagesOf(wallet()->getListApp()), c.packages);
        InforAppBuyGCoins* only = wallet()->getListApp()[0].get();
        EXPECT_EQ(only->getIcon() != nullptr, c.icon);
        // Holds for "-50", for text and for 99999999999, which is beyond the 2,147,483,647 a
        // 32-bit int can hold. None of them may end up as a negative reward that would take coins
        // away.
        EXPECT_GE(only->getGcoins(), 0);
        EXPECT_LE(only->getTitleLabel()->getString().size(), ListAppGcoin::kMaxNameBytes);
    }
    EXPECT_EQ(hostile.hits("/good.png"), 1);  // never for the climbing id
    // Nothing but the writable directory in the test's folder, and nothing but settings and icons inside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "data");
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        std::string name = entry.path().filename();
        // "buygcoins" and ".png" make 13 characters, so a longer name means that an id stands
        // between them. The settings test looks only at the start of the name, so a file that adds
        // a suffix to settings.json passes too.
        EXPECT_TRUE(name.rfind("settings.json", 0) == 0 || (name.rfind("buygcoins", 0) == 0 && name.size() > 13 &&
                                                            name.compare(name.size() - 4, 4, ".png") == 0))
            << name;
    }
}

TEST_F(PromoTest, IconHeaders_OnlyModestPngAndJpegPass) {
    int w = 0, h = 0;
    std::string png = srv::demoIconPng(2);
    EXPECT_EQ(AppIcon::sniff(png, w, h), AppIcon::Kind::Png);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    Image image;
    EXPECT_TRUE(AppIcon::decode(png, image));
    EXPECT_EQ(image.width, 128);

    // SOI, an APP0 segment, a frame header of 300 x 200, then the scan.
    std::string jpeg = std::string("\xff\xd8\xff\xe0\x00\x04..", 8) + std::string("\xff\xc0\x00\x0b\x08\x00\xc8\x01\x2c\x01\x01\x11\x00", 13) +
                       std::string("\xff\xda\x00\x02", 4);
    // The string pieces are built with explicit lengths (8, 13 and 4) because they contain zero
    // bytes, at which a plain literal would end.
    EXPECT_EQ(AppIcon::sniff(jpeg, w, h), AppIcon::Kind::Jpeg);
    // A JPEG frame header gives the height before the width: 00 c8 is 200 and 01 2c is 300. Mixing
    // up the two would show here, since they differ.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    // Where the PNG cases cut or change the file: 20 bytes end after the width and before the
    // height. IEND takes the last 12 bytes (length, type and checksum). The header chunk ends at
    // byte 32, so byte 40 is the last letter of the next chunk's type, which that chunk's checksum
    // covers.
    const std::vector<std::string> refused = {
        "", "GIF89a", png.substr(0, 20),
        std::string("\xff\xd8\xff\xe0\x00\x40..", 8),             // a segment running past the end
        std::string("\xff\xd8\xff\xda\x00\x02", 6),               // a scan with no frame before it
        std::string("\xff\xd8\x00\xff\xc0", 5),                   // garbage between segments
        png.substr(0, png.size() - 12),                            // no IEND: the decoder would read past the end
        [&] { std::string bad = png; bad[40] ^= 1; return bad; }(), // a chunk with a bad checksum
    };
    for (const std::string& bytes : refused) EXPECT_EQ(AppIcon::sniff(bytes, w, h), AppIcon::Kind::Unknown);

    // A chunk running past the end of the file: the PNG decoder, handed this, loops on stale bytes for ever.
    std::ifstream in(BRINMOOR_SOURCE_DIR "/tests/data/promo/truncated-chunk.png", std::ios::binary);
    std::string hang((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file would give an empty string, which is refused as well, so the check below
    // would pass without testing anything.
    ASSERT_GT(hang.size(), 100u);
    EXPECT_FALSE(AppIcon::decode(hang, image));
    // The same bytes pass sniff() above, so knowing the kind and size of a picture does not yet
    // mean that it can be shown.
    EXPECT_FALSE(AppIcon::decode(jpeg, image));  // a header alone does not decode
}

// --- The dialog ---------------------------------------------------------------------------------------------

// With no app to offer (no service set, the default, or an empty list) the dialog says so where the list would
// be, instead of an empty page; with apps, the list alone.
TEST_F(PromoTest, Dialog_WithoutOffers_SaysWhereCoinsComeFrom) {
    // Opened before any list has been fetched, so the wallet has no cards yet.
    UIBuyGCoins* empty = openDialog();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getCards().empty());
    ASSERT_NE(empty->getNoOffersNote(), nullptr);
    EXPECT_EQ(empty->getNoOffersNote()->getString(), Common::getInstance()->getStringforKey("NoOffers"));
    // The comparison above would also hold if both texts were empty, so the note is checked for
    // actual content too.
    EXPECT_FALSE(empty->getNoOffersNote()->getString().empty());
    empty->close();
    // The old dialog counts as open until it has slid out, and a new one does not open over it, so
    // it needs this time before the next openDialog().
    stepSeconds(1);

    fetchList();
    UIBuyGCoins* offers = openDialog();
    ASSERT_NE(offers, nullptr);
    EXPECT_FALSE(offers->getCards().empty());
    EXPECT_EQ(offers->getNoOffersNote(), nullptr);
}

TEST_F(PromoTest, Dialog_SlidesIn_ShowsBalance_ClosesAndGivesTouchesBack) {
    fetchList();
    setBalance(4);
    int touchesBelow = 0;
    Node* below = Node::create();
    scene->addChild(below);
    auto* listener = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true to claim it. The counter goes up
    // only when a touch gets past the dialog to this node.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touchesBelow, true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

    wallet()->showBuyGCoins();
    UIBuyGCoins* dialog = UIBuyGCoins::getOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(std::find(events.begin(), events.end(), "dialog name=UIBuyGCoins"), events.end());
    // No game time has passed yet, so this is the starting place of the slide, 800 below its end.
    EXPECT_FLOAT_EQ(dialog->getPositionY(), -800);
    wallet()->showBuyGCoins();  // a second tap opens no second dialog
    EXPECT_EQ(UIBuyGCoins::getOpenDialog(), dialog);
    stepSeconds(0.5);
    EXPECT_NEAR(dialog->getPositionY(), 0, 0.01);
    EXPECT_EQ(dialog->getBalanceLabel()->getString(), "GCoins : 4");
    EXPECT_EQ(dialog->getList()->getItems().size(), 3u);
    // Two calls to showBuyGCoins() came before this, so a count of one shows that the second did
    // not set up the plug-ins again.
    EXPECT_EQ(hostCalls(HostMethod::vungleResetPlugin), 1);
    EXPECT_EQ(hostCalls(HostMethod::supersonicResetPlugin), 1);

    wallet()->addGcoinsInvite(2, false);  // any change of the balance shows
    // Read without a step in between: 4 + 2 = 6 has to show at once, not after the next timed
    // check.
    EXPECT_EQ(dialog->getBalanceLabel()->getString(), "GCoins : 6");

    tap(640, 400);
    EXPECT_EQ(touchesBelow, 0);
    press(dialog->getCloseButton());
    // The two steps enclose the end of the half-second slide: still open at 0.45 s, gone at 0.55
    // s. Touches reach the node below again only after that.
    stepSeconds(0.45);
    EXPECT_EQ(UIBuyGCoins::getOpenDialog(), dialog);
    stepSeconds(0.1);
    EXPECT_EQ(UIBuyGCoins::getOpenDialog(), nullptr);
    tap(640, 400);
    EXPECT_EQ(touchesBelow, 1);

    // The cards outlive the dialog and work again in the next one.
    dialog = openDialog();
    press(card(kFennick)->getInstallButton());
    ASSERT_EQ(hostCalls(HostMethod::openURL), 1);
    // Looks at the newest recorded call, so the press must not lead to another host call after
    // openURL.
    EXPECT_EQ(host->calls.back().arg, "https://brinmoor.example/store/fennick");
}

TEST_F(PromoTest, Sorting_InstalledLast_ThenHigherRewardFirst) {
    auto make = [](const char* package, int coins, int status) {
        AppGcoinEntry entry;
        entry.package = package;
        entry.coins = coins;
        RefPtr<InforAppBuyGCoins> c(InforAppBuyGCoins::create(entry));
        c->onChangeAppStatus(status);
        return c;
    };
    // The input mixes both kinds, so that either rule alone would give a wrong order. The 50-coin
    // app is installed and still has to come after the 1-coin ones, and b.poor and e.poor tie at 1
    // and are expected in the order they came in.
    UIBuyGCoins::Cards cards = {make("a.installed.rich", 50, 1), make("b.poor", 1, 0), make("c.installed", 2, 1),
                                make("d.rich", 9, 0), make("e.poor", 1, 0)};
    UIBuyGCoins::autoSortApp(cards);
    EXPECT_EQ(packagesOf(cards),
              (std::vector<std::string>{"d.rich", "b.poor", "e.poor", "a.installed.rich", "c.installed"}));
    // Index 3 is now a.installed.rich. Status 1 hides its install button, so there is nothing left
    // to press for it.
    EXPECT_FALSE(cards[3]->getInstallButton()->isVisible());
}

TEST_F(PromoTest, FirstOpening_AlreadyInstalledApp_IsMarkedAndReportedButNotPaid) {
    fetchList();
    host->answers.installed = {kFennick};
    UIBuyGCoins* dialog = openDialog();
    EXPECT_EQ(card(kFennick)->getStatus(), 1);
    EXPECT_EQ(card(kFennick)->getStatusLabel()->getString(), "Installed");
    // The package name itself is the settings key. Once set, it marks the app as dealt with, so
    // later checks and later runs do not pay for it.
    EXPECT_TRUE(store()->getBoolForKey(kFennick, false));
    // No balance was set in this test, and 10 is what a new wallet is expected to hold. Paying for
    // Fennick would have made it 15.
    EXPECT_EQ(wallet()->getAllGCoins(), 10);
    // The fallback passed in is true, so reading false proves that opening the dialog has written
    // the key.
    EXPECT_FALSE(store()->getBoolForKey(UIBuyGCoins::kFirstOpenKey, true));
    waitForNetwork();
    EXPECT_EQ(sentWith("/Vorlix/admin/install.php?typeos=1&package=fennick&cmd=0"), 1);

    // The next opening lists it last, and later installs pay: the first opening is over.
    press(dialog->getCloseButton());
    stepSeconds(0.6);
    dialog = openDialog();
    // Lantern Lane (8) comes before Marsh Hop (3), and the installed Fennick comes last although
    // it pays 5.
    EXPECT_EQ(dialog->getList()->getItems(),
              (std::vector<ui::Widget*>{card(kLantern), card(kMarshHop), card(kFennick)}));
    host->answers.installed.insert(kMarshHop);
    stepSeconds(1.0);
    // 10 + 3 for Marsh Hop. It appeared after the first opening, so unlike Fennick it is paid.
    EXPECT_EQ(wallet()->getAllGCoins(), 13);
}

TEST_F(PromoTest, AppInstalledWhileOpen_PaidWithinASecondExactlyOnce_AndNeverAfterRestart) {
    // Without this, the dialog would treat an app it finds as one that had been there all along,
    // and would not pay for it.
    setBool(UIBuyGCoins::kFirstOpenKey, false);
    setBalance(2);
    fetchList();
    UIBuyGCoins* dialog = openDialog();
    stepSeconds(0.3);  // 0.9 s into the dialog's life
    host->answers.installed = {kLantern};
    // Goes from 0.9 s to 1.05 s, just past the check at one second. The balance becomes 2 + 8 =
    // 10.
    stepSeconds(0.15);
    EXPECT_EQ(wallet()->getAllGCoins(), 10);
    EXPECT_EQ(dialog->getBalanceLabel()->getString(), "GCoins : 10");
    EXPECT_EQ(card(kLantern)->getStatus(), 1);
    EXPECT_FALSE(card(kLantern)->getInstallButton()->isVisible());
    EXPECT_NE(std::find(events.begin(), events.end(), "toast text=\"You have received 8 Gcoins.\""), events.end());
    // Lets several more checks go by with the app still installed, and the balance must not move
    // again.
    stepSeconds(3);
    EXPECT_EQ(wallet()->getAllGCoins(), 10);
    waitForNetwork();
    EXPECT_EQ(sentWith("install.php"), 1);
    auto counts = db.installCounts();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].appId, "lantern_lane");

    restartGame();
    fetchList();
    // The status lives only on the card, which is new after a restart. The paid mark is in the
    // settings, so the card can return to "installed" below without a second payment or report.
    EXPECT_EQ(card(kLantern)->getStatus(), 0);  // a new list: the card learns it again from the host
    dialog = openDialog();
    stepSeconds(2);
    EXPECT_EQ(card(kLantern)->getStatus(), 1);
    EXPECT_EQ(wallet()->getAllGCoins(), 10);
    waitForNetwork();
    EXPECT_EQ(sentWith("install.php"), 1);
}

TEST_F(PromoTest, InstallReport_RepeatedByTheSameClient_IsRecordedOnce) {
    wallet()->requestToServerAppInstalledSuccess("fennick");
    wallet()->requestToServerAppInstalledSuccess("fennick");
    wallet()->requestToServerAppInstalledSuccess("no-such-app");
    waitForNetwork();
    // The wallet sends every report it is asked to send. The repeat and the unknown id are dropped
    // on the service's side, which leaves one app with a count of one.
    EXPECT_EQ(sentWith("install.php"), 3);
    auto counts = db.installCounts();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].appId, "fennick");
    EXPECT_EQ(counts[0].count, 1);
}

TEST_F(PromoTest, Video_PaysHalfASecondAfterItEnds_OrSaysNoneIsAvailable) {
    setBool(UIBuyGCoins::kFirstOpenKey, false);
    setBalance(0);
    // Set before the dialog opens, because the test expects the video button to be there from the
    // start.
    wallet()->setEnableVideoAds(true);
    wallet()->setGcoinsVideoAds(1);
    UIBuyGCoins* dialog = openDialog();
    ASSERT_NE(dialog->getVideoButton(), nullptr);
    EXPECT_EQ(dialog->getInviteButton(), nullptr);  // no social plug-in on this host

    press(dialog->getVideoButton());
    EXPECT_NE(std::find(events.begin(), events.end(), "toast text=\"No video available right now\""), events.end());

    host->answers.videoAvailable = true;
    // Holds back the end of the video until finishPendingVideo(), so the test decides whether the
    // dialog is open or closed when the reward falls due.
    host->answers.deferVideo = true;
    press(dialog->getVideoButton());
    ASSERT_TRUE(host->hasPendingVideo());
    host->finishPendingVideo();
    // Together with the next step this encloses the half-second delay: nothing paid at 0.45 s, one
    // coin at 0.55 s.
    stepSeconds(0.45);
    EXPECT_EQ(wallet()->getAllGCoins(), 0);
    stepSeconds(0.1);
    EXPECT_EQ(wallet()->getAllGCoins(), 1);

    // A video that ends after the dialog has closed still pays, and touches nothing of the dialog.
    press(dialog->getVideoButton());
    press(dialog->getCloseButton());
    stepSeconds(0.6);
    ASSERT_EQ(UIBuyGCoins::getOpenDialog(), nullptr);
    host->finishPendingVideo();
    // There is no step before this check: with the dialog gone the coin is paid at once, not after
    // the delay.
    EXPECT_EQ(wallet()->getAllGCoins(), 2);
}

// --- The app information request ---------------------------------------------------------------------------

TEST_F(PromoTest, AppInformation_BothFlags_BanThenUpdate_WithTheSameLink) {
    ASSERT_TRUE(db.putGameInfo({kOwnPackage, 7, true, 1.9, "https://brinmoor.example/store/brinmoor-new"}));
    // The service's 1.9 is above 1.8, which gives the update flag. The float 1.8f is not exactly
    // 1.8, so the "version=1.8" expected below also checks that the number is sent in its short
    // form.
    Vorlix::getInstance()->setVersionCode(1.8f);
    Vorlix::getInstance()->onPostRequestInfoMyApp();
    waitForNetwork();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].first.find("/Vorlix/processRequest.php?cmd=0&typeos=1&version=1.8&package=org.brinmoor.puzzles&typeadmob=1"),
              std::string::npos);
    EXPECT_EQ(sent[0].second, Vorlix::kRequestTag);
    std::vector<std::pair<HostMethod, std::string>> notices;
    for (const auto& call : host->calls)
        if (call.method == HostMethod::processWhenAccBaned || call.method == HostMethod::processWhenAppUpdate)
            notices.push_back({call.method, call.arg});
    const std::string link = "https://brinmoor.example/store/brinmoor-new";
    // Comparing whole vectors checks the order and the number of notices too: the ban first, then
    // the update, each once.
    EXPECT_EQ(notices, (std::vector<std::pair<HostMethod, std::string>>{{HostMethod::processWhenAccBaned, link},
                                                                         {HostMethod::processWhenAppUpdate, link}}));
}

TEST_F(PromoTest, AppInformation_FlagWithoutLink_KeepsTheLinkHeldBefore) {
    ASSERT_TRUE(db.putGameInfo({kOwnPackage, 7, true, 0, ""}));
    // The answer sets the ban flag but brings an empty link, so the notice has to use this one. An
    // empty link must not overwrite it.
    Vorlix::getInstance()->setLinkUpdateOrBanApp("https://brinmoor.example/held");
    Vorlix::getInstance()->onPostRequestInfoMyApp();
    waitForNetwork();
    ASSERT_EQ(hostCalls(HostMethod::processWhenAccBaned), 1);
    EXPECT_EQ(host->calls.back().arg, "https://brinmoor.example/held");
    EXPECT_EQ(hostCalls(HostMethod::processWhenAppUpdate), 0);  // 1.0 is not older than "no version known"
}

TEST_F(PromoTest, AppInformation_HostileAnswers_GiveNoNoticeOrKeepTheLink) {
    CannedServer hostile;
    useService(hostile.url());
    struct Case {
        const char* what;
        std::string body;
        int bans, updates;
        bool faultLine;     // a line saying what was wrong with the answer
        std::string link;   // the link afterwards
    };
    const std::string held = Vorlix::kDefaultLink;
    // Only a real JSON true sets a flag, so 1 and "true" give no notice, yet the valid link beside
    // them is still taken. The last two cases are the reverse: the flag works although the link is
    // refused.
    const std::vector<Case> cases = {
        {"not JSON at all", "<html>", 0, 0, true, held},
        {"empty", "", 0, 0, true, held},
        {"broken after the brace", "{\"isBan\": tru", 0, 0, true, held},
        {"truthy values that are not true", R"({"isBan":1,"isUpdate":"true","linkApk":"https://x.example/a"})", 0, 0,
         false, "https://x.example/a"},
        {"a link of the wrong type", R"({"isBan":true,"linkApk":["https://x.example/b"]})", 1, 0, false, held},
        {"a huge link", R"({"isUpdate":true,"linkApk":")" + std::string(100000, 'l') + R"("})", 0, 1, true, held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings back the default link, so that a link taken over in one case does not show up as
        // the result of the next. Clearing the host's calls does the same for the notices.
        Vorlix::resetForTests();
        Vorlix::getInstance()->setPackage(kOwnPackage);
        host->calls.clear();
        hostile.set("/Vorlix/processRequest.php", c.body);
        // The huge link, for example, gives three lines: one for the request, one for the update
        // notice and one for the refused link. The list name lines that the helper leaves out play
        // no part here.
        int lines = logLinesOf([this] {
            Vorlix::getInstance()->onPostRequestInfoMyApp();
            waitForNetwork();
        });
        EXPECT_EQ(hostCalls(HostMethod::processWhenAccBaned), c.bans);
        EXPECT_EQ(hostCalls(HostMethod::processWhenAppUpdate), c.updates);
        // The request's own line, one line per notice, and at most one for what was bad.
        EXPECT_EQ(lines, 1 + c.bans + c.updates + (c.faultLine ? 1 : 0));
        EXPECT_EQ(Vorlix::getInstance()->getLinkUpdateOrBanApp(), c.link);
    }
}

TEST_F(PromoTest, OfflineOrWithoutAddress_NothingIsSent) {
    // This entry would give a ban notice if the request got through, so finding no notice below
    // means something.
    ASSERT_TRUE(db.putGameInfo({kOwnPackage, 7, true, 9, "https://brinmoor.example/l"}));
    struct Case {
        const char* what;
        bool online;
        std::string address;
    };
    for (const Case& c : {Case{"offline", false, "http://127.0.0.1:" + std::to_string(server->port())},
                          Case{"no address", true, ""}, Case{"an address with a path", true, "http://127.0.0.1:1/x"},
                          Case{"not http", true, "file:///etc"}}) {
        SCOPED_TRACE(c.what);
        host->answers.online = c.online;
        useService(c.address);
        Vorlix::getInstance()->onPostRequestInfoMyApp();
        wallet()->onPostRequestListAppGcoin();
        wallet()->requestToServerAppInstalledSuccess("fennick");
        stepSeconds(0.5);
        // sent is not cleared between the cases, so one request in an early case makes all later
        // ones fail as well.
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(hostCalls(HostMethod::processWhenAccBaned), 0);
        EXPECT_TRUE(wallet()->getListApp().empty());
    }
}

// At start-up the desktop host's probe has not answered yet when the requests are made: they wait for it, go
// out once it says online, and say in one line why not when it says offline.
TEST_F(PromoTest, StartUpRequests_WaitForTheFirstProbe_ThenGoOutOrSayWhyNot) {
    // Neither a ban nor the version matters in this test. The entry only gives the service
    // something to answer with.
    ASSERT_TRUE(db.putGameInfo({kOwnPackage, 7, false, 9, "https://brinmoor.example/l"}));
    // The probe address is stored before the host is created, so that its first probe can find it.
    // The 300 ms delay leaves time to make the requests while the answer is still unknown. The
    // pointer returned is borrowed from ZoEngine and is used only until the next host is
    // installed.
    auto probing = [](const std::string& address) {
        store()->setStringForKey(DesktopHost::kProbeAddressKey, address);
        DesktopHost::Config config;
        config.openLinks = false;
        config.firstProbeDelay = std::chrono::milliseconds(300);
        auto desktop = std::make_unique<DesktopHost>(config);
        DesktopHost* raw = desktop.get();
        ZoEngine::setHost(std::move(desktop));
        return raw;
    };
    DesktopHost* desktop = probing("127.0.0.1:" + std::to_string(server->port()));
    Vorlix::getInstance()->onPostRequestInfoMyApp();
    wallet()->onPostRequestListAppGcoin();
    EXPECT_TRUE(sent.empty());
    // Both requests are held back, neither sent nor dropped.
    EXPECT_EQ(ZoEngine::waitingRequestCount(), 2u);
    ASSERT_TRUE(desktop->waitForProbe(5s));
    // The test passes the held requests on itself after the probe has answered, so what happens
    // does not depend on the timing of a frame.
    ZoEngine::sendWaitingRequests();
    waitForNetwork();
    EXPECT_EQ(sentWith("/Vorlix/processRequest.php"), 1);
    EXPECT_EQ(sentWith("/Vorlix/admin/installListIcon.php"), 1);
    EXPECT_EQ(wallet()->getListApp().size(), 3u);
    EXPECT_EQ(ZoEngine::waitingRequestCount(), 0u);

    // A probe that finds no one there: nothing is sent, one line for each request.
    sent.clear();
    // The service address still names the running server. Only the probe's answer can keep these
    // requests back.
    desktop = probing("127.0.0.1:1");
    Vorlix::getInstance()->onPostRequestInfoMyApp();
    wallet()->onPostRequestListAppGcoin();
    ASSERT_TRUE(desktop->waitForProbe(5s));
    testing::internal::CaptureStderr();
    ZoEngine::sendWaitingRequests();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(err.find(std::string("[ferry] ") + Vorlix::kRequestTag + ": not sent, the device is offline\n"),
              std::string::npos) << err;
    EXPECT_NE(err.find(std::string("[ferry] ") + ListAppGcoin::kListTag + ": not sent, the device is offline\n"),
              std::string::npos) << err;
    EXPECT_EQ(ZoEngine::waitingRequestCount(), 0u);
}

// A server's link reaches the log with its control bytes escaped, so it cannot forge lines or drive the terminal.
TEST_F(PromoTest, ServerLinksInNotices_AreLoggedEscaped) {
    // A line break followed by the log's own marker would look like a separate entry, and the
    // escape byte starts a terminal command.
    const std::string link = "https://x.example/a\n[ferry] forged line\x1b[2J";
    DesktopHost::Config config;
    config.openLinks = false;
    // Replaces the scripted host, because here it is the desktop host's own log lines that are
    // checked.
    ZoEngine::setHost(std::make_unique<DesktopHost>(config));
    Vorlix::getInstance()->setLinkUpdateOrBanApp(link);
    testing::internal::CaptureStderr();
    Vorlix::getInstance()->processBanApp(true);
    Vorlix::getInstance()->processUpdateApp(true);
    std::string err = testing::internal::GetCapturedStderr();
    // The forged words may stay in the text as long as no real line break comes before them. The
    // test therefore searches with the break included.
    EXPECT_EQ(err.find("\n[ferry] forged line"), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_NE(err.find("host: ban notice (https://x.example/a\\n[ferry] forged line\\x1b[2J)"), std::string::npos) << err;
    EXPECT_NE(err.find("host: update notice (https://x.example/a\\n"), std::string::npos) << err;
}

// --- The desktop host ---------------------------------------------------------------------------------------

TEST_F(PromoTest, DesktopHost_AnAppIsInstalledWhenTheXdgFoldersHoldItsDesktopEntry) {
    testsupport::TempDir xdg;
    // Writes a desktop entry where an XDG data folder would hold it:
    // <folder>/applications/<package>.desktop.
    auto entry = [&](const std::string& folder, const std::string& package, const std::string& text) {
        std::filesystem::create_directories(xdg.path() + "/" + folder + "/applications");
        std::ofstream(xdg.path() + "/" + folder + "/applications/" + package + ".desktop") << text;
    };
    const std::string app = "[Desktop Entry]\nType=Application\nName=X\nExec=x\n";
    entry("home", "org.example.home", app);
    entry("system2", "org.example.system", app);
    // The same package has a good entry in system1, so the user's folder has to win: a hidden
    // entry there means not installed. The blanks around "=" must not keep the key from being
    // recognised.
    entry("home", "org.example.removed", app + "Hidden = true\n");
    entry("system1", "org.example.removed", app);
    // A folder with the right name: the path exists, but it is no desktop entry and must not count
    // as an installed app.
    std::filesystem::create_directories(xdg.path() + "/home/applications/org.example.folder.desktop");

    std::string oldHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldDirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    setenv("XDG_DATA_HOME", (xdg.path() + "/home").c_str(), 1);
    // system1 has no entry for org.example.system, so the search has to go on to system2. The XDG
    // rules require absolute paths, so the relative one is to be skipped.
    setenv("XDG_DATA_DIRS", ("relative/ignored:" + xdg.path() + "/system1:" + xdg.path() + "/system2").c_str(), 1);
    DesktopHost::Config config;
    config.openLinks = false;
    DesktopHost host(config);
    struct Case {
        const char* package;
        bool installed;
    };
    for (const Case& c : {Case{"org.example.home", true}, Case{"org.example.system", true},
                          Case{"org.example.removed", false}, Case{"org.example.missing", false},
                          Case{"org.example.folder", false}, Case{"../home/applications/org.example.home", false},
                          Case{"", false}}) {
        // EXPECT rather than ASSERT, so a failing case does not leave the test before the
        // environment is put back.
        EXPECT_EQ(host.isAppInstalled(c.package), c.installed) << c.package;
    }
    // The environment belongs to the whole process and would reach the tests that follow. An empty
    // saved value stands for a variable that was not set, so it is removed instead of being set to
    // empty text.
    if (oldHome.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
    if (oldDirs.empty()) unsetenv("XDG_DATA_DIRS");
    else setenv("XDG_DATA_DIRS", oldDirs.c_str(), 1);
}

}  // namespace
