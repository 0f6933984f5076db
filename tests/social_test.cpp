// The ranking against friends, played for real: the menu's ranking button, the desktop social plug-in speaking
// HTTP to the graph service that the reference ranking server emulates, the ranking requests to the same server on
// loopback, and the board that ends the flow. Hostile answers come from a second loopback server that says
// whatever the test wants. Also the reference server's own checks.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/Common.h"
#include "app/MainMenu.h"
#include "coins/BuyGCoins.h"
#include "engine/base/EventLog.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SocialPlugin.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "host/DesktopHost.h"
#include "host/DesktopSocial.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"
#include "server/DemoRanking.h"
#include "server/RankDatabase.h"
#include "server/RankServer.h"
#include "social/ZORank.h"
#include "social/ZORequestRank.h"
#include "social/ZOSDKFacebook.h"
#include "tests/support/Headless.h"
#include "tests/support/RankTestStore.h"

using namespace std::chrono_literals;
namespace srv = brinmoor::server;

namespace {

// SetUp gives this same string to the server, as the token of kMe, and to the settings, as the
// plug-in's token, so graph requests are answered for that player. One test also searches all
// output for it.
constexpr const char* kToken = "token-of-the-test-player";
constexpr const char* kMe = "me_player";

// A loopback server answering each path with what the test set (any query), counting the requests.
class CannedServer {
public:
    // One catch-all handler looks up req.path, which httplib gives without the query, so
    // set("/graph/me", body) also answers "/graph/me?fields=x". A path that was not set gets 404
    // with an error object in JSON.
    CannedServer() {
        m_server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_hits[req.path];
            auto it = m_bodies.find(req.path);
            if (it == m_bodies.end()) {
                res.status = 404;
                res.set_content("{\"error\":{\"message\":\"nothing here\"}}", "application/json");
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // Binding comes before the thread starts, so m_port is final when url() is first used and
        // the thread only has to listen.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits up to about two seconds for the listening loop, so that a short test cannot reach
        // stop() in the destructor before there is a running loop to stop.
        for (int i = 0; i < 2000 && !m_server.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    // stop() makes listen_after_bind return, which lets join finish. The order matters: join alone
    // would wait forever, and destroying a thread that is still joinable ends the process.
    ~CannedServer() {
        m_server.stop();
        m_thread.join();
    }
    void set(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bodies[path] = body;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    // Guards m_bodies and m_hits: the handler runs on httplib's threads while the test thread may
    // be calling set().
    std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    std::map<std::string, int> m_hits;
    int m_port = 0;
};

class SocialTest : public testsupport::HeadlessTest {
protected:
    // Builds one game run around a real loopback server: a private data directory and settings
    // store, fresh singletons, a scripted host, the ranking database with the player in it, the
    // server, and last the plug-in and the observers. Tests then change only what they need.
    void SetUp() override {
        HeadlessTest::SetUp();
        dataDir = dir.path() + "/data/";
        ferry::FileUtils::createDirectories(dataDir);
        ferry::FileUtils::getInstance()->setWritablePath(dataDir);
        ferry::FileUtils::getInstance()->setSearchPaths({"rank"});
        store()->resetForTests(dataDir);
        resetSingletons();
        auto scripted = std::make_unique<ScriptedHost>();
        // The raw pointer is taken before the move, because ZoEngine owns the host afterwards.
        // Tests use it to change answers and count calls.
        host = scripted.get();
        host->answers.online = true;
        host->answers.facebook = true;
        ZoEngine::setHost(std::move(scripted));

        // A fatal failure inside a helper returns only from that helper, so it is checked here to
        // stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(rankStore.open(db));
        // A skip also returns only from the function that asks for it. Leaving here means that
        // server stays null, which TearDown's reset() accepts.
        if (IsSkipped()) return;
        ASSERT_TRUE(addPlayer(kMe, "Minh Anh Nguyễn"));
        ASSERT_TRUE(db.setToken(kMe, kToken));
        startServer({});
        set(DesktopSocial::kGraphTokenKey, kToken);

        ferry::setSocialPlugin(std::make_unique<DesktopSocial>(DesktopSocial::Config{}));
        // The callbacks look up the instance when they are called instead of holding a pointer, so
        // they stay valid after resetSingletons() replaces it in the middle of a test.
        MainMenu::setSocial({[] { return ZOSDKFacebook::getInstance()->isLogin(); },
                             [] { ZOSDKFacebook::getInstance()->updateFriendFromFaceBook(); }});
        ZoEngine::setSocial({[] { ZOSDKFacebook::getInstance()->captureScreen(); },
                             [] { ZOSDKFacebook::getInstance()->inviteFriends(); },
                             [] { ZOSDKFacebook::getInstance()->processShareLinkWithDialog(); },
                             [] { ZOSDKFacebook::getInstance()->no_sdk_shareLink(); }});

        ferry::HttpClient::Observer observer;
        // Keeps the URL of each request in sending order; sentWith() and firstSent() search this
        // list, and tests clear it to count from a chosen moment.
        observer.onSent = [this](const std::string& url, const std::string&) { sent.push_back(url); };
        ferry::HttpClient::getInstance()->setObserver(observer);
        ferry::EventLog::setSink([this](const std::string& line) { events.push_back(line); });
        // Turns settings writes into events, which the sink above collects. It is installed after
        // the server addresses and the token were stored, so those first writes are not in events.
        store()->setWriteObserver([this](const std::string& key, const std::string& value) {
            ferry::EventLog::emit("setting", {{"key", key}, {"value", value}});
        });
    }

    // The client is shut down before the server goes, so no request is left running against it.
    // The HTTP observer and the event sink capture this fixture but are held by objects that
    // outlive it, so they must be cleared before its members are destroyed.
    void TearDown() override {
        ferry::HttpClient::getInstance()->shutdown();
        ferry::HttpClient::getInstance()->setObserver({});
        ferry::EventLog::setSink(nullptr);
        server.reset();
        HeadlessTest::TearDown();
        MainMenu::setSocial({});
        ZoEngine::setSocial({});
        resetSingletons();
        ferry::setSocialPlugin(nullptr);
        ZoEngine::setHost(nullptr);
        store()->resetForTests("");
        ferry::FileUtils::getInstance()->setWritablePath("");
        ferry::FileUtils::getInstance()->setSearchPaths({});
    }

    // Forgets the state that the game keeps in memory. SetUp and TearDown use it to separate
    // tests, and restartGame() uses it to imitate a new process.
    static void resetSingletons() {
        ZOSDKFacebook::resetForTests();
        ZORequestRank::resetForTests();
        Common::resetForTests();
        BuyGCoins::resetForTests();
    }

    // Can be called again in a test: the old server is dropped first, and the new one works on the
    // same db, so players and scores remain. Its port is new, so both base addresses are stored
    // again.
    void startServer(srv::RankServer::Options options) {
        server.reset();
        server = std::make_unique<srv::RankServer>(db, options);
        // Binding has to precede building the addresses below, since the port is known only
        // afterwards.
        ASSERT_GT(server->bindToAnyPort("127.0.0.1"), 0);
        server->start();
        std::string base = "http://127.0.0.1:" + std::to_string(server->port());
        set(ZORequestRank::kServerKey, base);
        set(DesktopSocial::kGraphUrlKey, base + "/graph");
    }

    static ferry::UserDefault* store() { return ferry::UserDefault::getInstance(); }
    // The flush puts the value on disk; without it, the reload() in restartGame() would lose the
    // setting.
    static void set(const std::string& key, const std::string& value) {
        store()->setStringForKey(key, value);
        store()->flush();
    }

    // Adds a player who has granted both permissions. With plays set to false the friend does not
    // have the game, which is the kind the invitation tests use. It returns the result instead of
    // asserting, so that callers can stop at their own line.
    bool addPlayer(const std::string& id, const std::string& name, bool plays = true, int picture = 0) {
        srv::RankPlayer p;
        p.id = id;
        p.name = name;
        p.permissions = "user_friends,public_profile";
        p.playsGame = plays;
        p.picture = srv::demoAvatarPng(picture);
        return db.putPlayer(p);
    }
    // Makes a friend of kMe with a recorded score, who can therefore appear on both boards;
    // addStranger() leaves out the friendship, so that player can appear on the global board
    // alone.
    void addFriend(const std::string& id, const std::string& name, int stage, int score) {
        ASSERT_TRUE(addPlayer(id, name));
        ASSERT_TRUE(db.addFriendship(kMe, id));
        ASSERT_TRUE(db.recordScore(id, stage, score));
    }
    void addStranger(const std::string& id, const std::string& name, int stage, int score) {
        ASSERT_TRUE(addPlayer(id, name));
        ASSERT_TRUE(db.recordScore(id, stage, score));
    }

    // What a new run of the game holds: only what reached the disk.
    void restartGame() {
        // The scene is emptied first, so no old menu or board is still shown when the singletons
        // are replaced. Pointers to a board from before this call must not be used afterwards. The
        // server and its database carry on, as they would for a real restart.
        ferry::Director::getInstance()->getRunningScene()->removeAllChildren();
        resetSingletons();
        ferry::setSocialPlugin(std::make_unique<DesktopSocial>(DesktopSocial::Config{}));
        store()->reload();
        sent.clear();
    }

    // Delivers answers and steps frames, as the headless runner does, until the board is up or `frames` pass.
    ZORank* pump(int frames = 1200) {
        // While a request is pending, the loop waits for its answer before stepping, so the result
        // depends on the number of frames and not on how fast the loopback answers. It returns
        // null when the frames run out without a board.
        ferry::HttpClient* http = ferry::HttpClient::getInstance();
        for (int i = 0; i < frames; ++i) {
            if (http->pendingCount() > 0) http->waitForAnswer(3.0);
            step();
            if (ZORank* board = shownBoard()) {
                stepSeconds(0.6);   // slid in
                return board;
            }
        }
        return nullptr;
    }
    // The same loop as pump(), but it runs all its frames whether or not a board appears; for
    // flows that end without one, or where the test looks at something else.
    void settle(int frames = 120) {
        ferry::HttpClient* http = ferry::HttpClient::getInstance();
        for (int i = 0; i < frames; ++i) {
            if (http->pendingCount() > 0) http->waitForAnswer(3.0);
            step();
        }
    }
    static ZORank* shownBoard() {
        // Null when no scene runs, when no child has the name, or when the child is of another
        // type, since dynamic_cast passes a null pointer through.
        ferry::Scene* running = ferry::Director::getInstance()->getRunningScene();
        return running ? dynamic_cast<ZORank*>(running->getChildByName(ZORank::kName)) : nullptr;
    }

    // The menu, and its ranking button pressed; returns the board when the flow ends with one.
    ZORank* rankFromMenu() {
        // The frame between adding the menu and pressing lets the menu enter the scene first. The
        // handler is called directly, with no sender. The result is null if the flow ends without
        // a board.
        MainMenu* menu = MainMenu::create();
        scene->addChild(menu);
        step();
        menu->processRank(nullptr);
        return pump();
    }

    int sentWith(const std::string& piece) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const std::string& s) { return s.find(piece) != std::string::npos; }));
    }
    // Gives npos, the largest size_t, when nothing matches. Check for it before using the result
    // as an index into sent; in a comparison of order it counts as later than every real position.
    size_t firstSent(const std::string& piece) const {
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].find(piece) != std::string::npos) return i;
        return std::string::npos;
    }
    static bool fileExists(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    static std::string textOf(ferry::ui::Text* t) { return t ? t->getString() : "<none>"; }

    testsupport::TempDir dir;
    std::string dataDir;
    // Not owned; it dangles once ZoEngine::setHost(nullptr) has run in TearDown.
    ScriptedHost* host = nullptr;
    testsupport::RankTestStore rankStore;   // outlives db
    srv::RankDatabase db;
    // Declared after db, which it works on, so it is destroyed before db even if TearDown did not
    // reset it.
    std::unique_ptr<srv::RankServer> server;
    std::vector<std::string> sent;
    std::vector<std::string> events;
};

// --- The flow from the ranking button ----------------------------------------------------------------------

TEST_F(SocialTest, FirstRanking_CommitsFriendsThenScores_AKnownFriendDoesNotCommitAgain_ANewOneDoes) {
    addFriend("f_lan", "Nguyễn Thị Lan", 21, 10850);
    addFriend("f_tuan", "Trần Minh Tuấn", 17, 8420);
    // These two settings are expected to go out as stage 12, one below gamelevel, and score 3850,
    // the figures in the URLs searched for below.
    store()->setIntegerForKey("gamelevel", 13);
    store()->setIntegerForKey("bestscore_1", 250);

    ZORank* board = rankFromMenu();
    ASSERT_NE(board, nullptr);
    size_t friendsCommit = firstSent("/brinmoor/user.php?idfb=me_player&stage=12&score=3850&friends=");
    ASSERT_NE(friendsCommit, std::string::npos);
    // The percent-encoded form of ["f_lan","f_tuan"]: the friends travel as a JSON array inside
    // the query.
    EXPECT_NE(sent[friendsCommit].find("%5B%22f_lan%22%2C%22f_tuan%22%5D"), std::string::npos) << sent[friendsCommit];
    size_t scores = firstSent("/brinmoor/savescore.php?idfb=me_player&score=3850&stage=12");
    ASSERT_NE(scores, std::string::npos);
    EXPECT_LT(friendsCommit, scores);
    EXPECT_LT(scores, firstSent("/brinmoor/getfriendrank.php"));
    EXPECT_LT(firstSent("/brinmoor/getfriendrank.php"), firstSent("/brinmoor/getallrank.php"));
    // The default is true, so this passes only if false was really stored; a missing key would
    // fail it.
    EXPECT_FALSE(store()->getBoolForKey(ZORequestRank::kFirstCommitKey, true));
    // The player and the two friends.
    EXPECT_EQ(db.friendsBoard(kMe).size(), 3u);   // the server recorded the friends and the score
    EXPECT_EQ(db.findScore(kMe)->score, 3850);
    // Pictures of the player and the friends are on disk, and input came back.
    for (const char* id : {kMe, "f_lan", "f_tuan"}) EXPECT_TRUE(fileExists(dataDir + id + ".png")) << id;

    // A new run: the friends are known, so only the scores go.
    restartGame();
    ASSERT_NE(rankFromMenu(), nullptr);
    EXPECT_EQ(sentWith("/brinmoor/user.php"), 0);
    EXPECT_EQ(sentWith("/brinmoor/savescore.php"), 1);
    EXPECT_EQ(sentWith("/graph/pictures/"), 0);   // every avatar already on disk

    // A later ranking in the same run goes straight to the server and the global board.
    board = shownBoard();
    // The board must be gone before the next pump(), which returns as soon as it finds one and
    // would otherwise hand back this old board at once.
    board->close();
    stepSeconds(0.6);
    sent.clear();
    ZOSDKFacebook::getInstance()->updateFriendFromFaceBook();
    ASSERT_NE(pump(), nullptr);
    EXPECT_EQ(sentWith("/graph/me/friends"), 1);
    // The question mark keeps "/graph/me/friends" out of the count: only a request for the profile
    // itself would match, and the profile is already known in this run.
    EXPECT_EQ(sentWith("/graph/me?"), 0);
    EXPECT_EQ(sentWith("/brinmoor/getfriendrank.php"), 0);
    EXPECT_EQ(sentWith("/brinmoor/getallrank.php"), 1);

    // A friend seen for the first time commits the friends again.
    addFriend("f_mai", "Lê Hoàng Mai", 12, 6010);
    // The friend is added to the server first, so the new run meets an id that is not among those
    // the game stored earlier, and user.php is sent once more.
    restartGame();
    ASSERT_NE(rankFromMenu(), nullptr);
    EXPECT_EQ(sentWith("/brinmoor/user.php"), 1);
    EXPECT_EQ(db.friendsBoard(kMe).size(), 4u);
}

TEST_F(SocialTest, FewFriends_GlobalBoardFirst_PlayerAbsentFromIt_SeesOneRandomRankForTheRun) {
    // The three strangers below all score higher than Alice and the player, so they fill this
    // board and the player cannot be on it.
    startServer({"", 3});   // a global board of three
    addFriend("f_a", "Alice Arden", 2, 900);
    addStranger("g_1", "Đặng Quốc Bảo", 38, 21950);
    addStranger("g_2", "Amelia Hart", 36, 20310);
    addStranger("g_3", "Võ Thanh Trúc", 33, 18760);

    ZORank* board = rankFromMenu();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isShowingFriends());   // two players on the friends board
    // Kept in Common, which lives until resetSingletons(); that is why closing the board and
    // opening it again must show the same number.
    int bonus = Common::getInstance()->m_count_rank_bonus;
    EXPECT_GE(bonus, 100);
    EXPECT_LE(bonus, 2000);
    EXPECT_EQ(board->getShownRank(), bonus);
    EXPECT_EQ(textOf(board->getRankText()), "Rank " + std::to_string(bonus));

    // Tabs: the visible one switches to the friends board, where the player is second, and back.
    ferry::ui::Widget* tab = ferry::ui::Helper::seekWidgetByName(board, "changetab_globals");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->isVisible());
    // The centre of the tab, converted from its own coordinates to world coordinates, because
    // tap() takes a point on the screen and not a widget.
    ferry::Vec2 at = tab->convertToWorldSpace(ferry::Vec2(tab->getContentSize().width / 2, tab->getContentSize().height / 2));
    tap(at.x, at.y);
    EXPECT_TRUE(board->isShowingFriends());
    // Alice has 900 points and the player fewer, so the order is Alice, then the player.
    EXPECT_EQ(textOf(board->getRankText()), "Rank 2");
    tap(at.x, at.y);
    EXPECT_FALSE(board->isShowingFriends());
    EXPECT_EQ(board->getShownRank(), bonus);

    // The same rank all run long.
    board->close();
    stepSeconds(0.6);
    ZOSDKFacebook::getInstance()->updateFriendFromFaceBook();
    board = pump();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getShownRank(), bonus);
}

TEST_F(SocialTest, ManyFriends_FriendsBoardFirst_WithThePlayersPlace_PodiumAndRows) {
    addFriend("f_1", "Nguyễn Thị Lan Hương Giang", 21, 10850);   // longer than the cut, in Vietnamese
    addFriend("f_2", "Trần Minh Tuấn", 17, 8420);
    addFriend("f_3", "Lê Hoàng Mai", 12, 6010);
    addFriend("f_4", "Oliver Pemberton", 9, 100);
    store()->setIntegerForKey("gamelevel", 13);
    store()->setIntegerForKey("bestscore_1", 250);   // 3850: fourth of five

    ZORank* board = rankFromMenu();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isShowingFriends());
    // The order by score is 10850, 8420, 6010, 3850, 100, which puts the player fourth.
    EXPECT_EQ(board->getFriendsRank(), 4);
    EXPECT_EQ(textOf(board->getRankText()), "Rank 4");
    // This name takes 17 bytes in UTF-8, the "ễ" alone taking three, so it stays under the cut
    // that shortens the longer name below.
    EXPECT_EQ(textOf(board->getNameText()), "Minh Anh Nguyễn");
    EXPECT_EQ(textOf(board->getLevelText()), "Level 12 - 3.850");

    std::vector<ferry::ui::Widget*> items = board->getFriendsList()->getItems();
    // Five players: the first three share the podium item and the other two get a row each, so 1 +
    // 2 = 3 items.
    ASSERT_EQ(items.size(), 3u);   // the podium and two rows
    auto* podium = dynamic_cast<ZORank_Item1*>(items[0]);
    ASSERT_NE(podium, nullptr);
    // Cut at 22 bytes before "ơ", whose second byte would not fit: whole characters only.
    EXPECT_EQ(textOf(podium->getNameText(0)), "Nguyễn Thị Lan Hư");
    EXPECT_EQ(textOf(podium->getLevelText(0)), "Level 21 - 10.850");
    EXPECT_EQ(textOf(podium->getNameText(2)), "Lê Hoàng Mai");
    auto* row = dynamic_cast<ZORank_Item2*>(items[1]);
    ASSERT_NE(row, nullptr);
    // Rows continue the count after the podium, so the first row is place 4 and here holds the
    // player.
    EXPECT_EQ(textOf(row->getIndexText()), "4");
    EXPECT_EQ(textOf(row->getNameText()), "Minh Anh Nguyễn");
    EXPECT_FLOAT_EQ(row->getAvatarHolder()->getContentSize().width, 100);

    // Back: the board slides away and input comes back to the menu.
    board->close();
    stepSeconds(0.6);
    EXPECT_EQ(shownBoard(), nullptr);
    // The wait indicator is a child of the running scene, so its absence shows that input is no
    // longer held.
    EXPECT_EQ(ferry::Director::getInstance()->getRunningScene()->getChildByName("tarvel_dialog_wait"), nullptr);
}

TEST_F(SocialTest, GlobalEntryWhoseNameCannotBeFetched_IsDroppedBeforeTheBoardShows) {
    addStranger("g_1", "Amelia Hart", 36, 20310);
    // A score can be recorded for an id that has no player entry. The ranking answer then lists
    // it, but asking the graph service for its name fails.
    ASSERT_TRUE(db.recordScore("ghost_player", 30, 15000));   // on the board, unknown to the graph service
    ZORank* board = rankFromMenu();
    ASSERT_NE(board, nullptr);
    std::vector<std::string> ids;
    for (const ZORankInfo& info : Common::getInstance()->m_listGlobals) ids.push_back(info.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"g_1", kMe}));
    // The player's own entry carries the player's name from the start.
    EXPECT_EQ(Common::getInstance()->m_listGlobals[1].name, "Minh Anh Nguyễn");
    // By score the ghost stood between g_1 and the player, who would have been third; the shown
    // rank counts only the entries that were kept.
    EXPECT_EQ(board->getShownRank(), 2);
}

TEST_F(SocialTest, TheTokenNeverAppearsInALogLineOrAnEvent) {
    addFriend("f_a", "Alice Arden", 2, 900);
    set(DesktopSocial::kGraphTokenKey, kToken);   // written again, now that the events are watched
    // The log goes to stderr, so capturing it around the whole flow covers the first of three
    // places searched; the events and the sent URLs are the other two.
    testing::internal::CaptureStderr();
    ASSERT_NE(rankFromMenu(), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find(kToken), std::string::npos);
    for (const std::string& e : events) EXPECT_EQ(e.find(kToken), std::string::npos) << e;
    for (const std::string& url : sent) EXPECT_EQ(url.find(kToken), std::string::npos) << url;
    // Shows that the write of the token did reach the event list, with its value hidden. Without
    // this, an empty list would pass the searches above.
    EXPECT_NE(std::find(events.begin(), events.end(), "0.000 setting key=social_graph_token value=(hidden)"),
              events.end());
}

TEST_F(SocialTest, WithoutAGraphService_ThePluginIsNotInUse_AndTheLoginGivesInputBack) {
    set(DesktopSocial::kGraphUrlKey, "");
    // The switch is stored as on, so the graph address changed below is what decides between the
    // two answers.
    store()->setBoolForKey(DesktopHost::kFacebookKey, true);
    DesktopHost desktop({false, "true", "", false, {}});
    EXPECT_FALSE(desktop.isEnableFaceBookSDK());
    set(DesktopSocial::kGraphUrlKey, "http://127.0.0.1:1/graph");
    EXPECT_TRUE(desktop.isEnableFaceBookSDK());
    set(DesktopSocial::kGraphUrlKey, "");

    MainMenu* menu = MainMenu::create();
    scene->addChild(menu);
    step();
    menu->processRank(nullptr);
    ASSERT_NE(scene->getChildByName("tarvel_dialog_wait"), nullptr);
    // Ten frames are far fewer than the indicator's own time-out needs, so its disappearance must
    // come from the failed login.
    settle(10);
    EXPECT_EQ(scene->getChildByName("tarvel_dialog_wait"), nullptr);   // the failed login gave it back at once
    EXPECT_EQ(shownBoard(), nullptr);
}

// --- Invitations --------------------------------------------------------------------------------------------

TEST_F(SocialTest, Invitations_PageFiftyAtATime_AndStartOverWhenFewerThanTenWouldRemain) {
    // The numbers are padded to three digits, so sorting the ids as text gives the same order as
    // counting, inv_000 to inv_124, and each page has a predictable first id.
    for (int i = 0; i < 125; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "inv_%03d", i);
        ASSERT_TRUE(addPlayer(id, "Friend", false));
        ASSERT_TRUE(db.addFriendship(kMe, id));
    }
    // Collects the ids invited by requests sent since position from. The list in "to=" is
    // separated by encoded commas: "to=inv_000%2Cinv_001&" gives two ids. A comma takes three
    // characters there, hence the + 3; after the last id, start passes the end and the loop stops.
    auto invitedIn = [&](size_t from) {
        std::vector<std::string> batch;
        for (size_t i = from; i < sent.size(); ++i) {
            size_t at = sent[i].find("/graph/me/apprequests?");
            if (at == std::string::npos) continue;
            size_t to = sent[i].find("to=", at);
            std::string list = sent[i].substr(to + 3, sent[i].find('&', to) - to - 3);
            size_t start = 0;
            while (start < list.size()) {
                size_t comma = list.find("%2C", start);
                if (comma == std::string::npos) comma = list.size();
                batch.push_back(list.substr(start, comma - start));
                start = comma + 3;
            }
        }
        return batch;
    };
    struct Page {
        const char* first;
        size_t count;
        int indexAfter;
    };
    // The stored index moves by a whole page even when the page is short: the third holds only 25
    // ids, yet the index goes from 100 to 150. That lies past the 125 friends, so the fourth
    // invitation starts over and leaves 50.
    const Page pages[] = {{"inv_000", 50, 50}, {"inv_050", 50, 100}, {"inv_100", 25, 150}, {"inv_000", 50, 50}};
    for (const Page& page : pages) {
        size_t from = sent.size();
        ZoEngine::sdkInvite();
        settle(60);
        std::vector<std::string> batch = invitedIn(from);
        // Stops the test on a wrong count, so front() below is never called on an empty batch.
        ASSERT_EQ(batch.size(), page.count) << page.first;
        EXPECT_EQ(batch.front(), page.first);
        EXPECT_EQ(store()->getIntegerForKey(ZOSDKFacebook::kInviteIndexKey, 0), page.indexAfter);
    }
    // 175 invitations went out, but the 50 friends invited a second time are not counted twice.
    EXPECT_EQ(db.inviteCount(kMe), 125);
}

TEST_F(SocialTest, RewardedInvitations_FirstPaysFive_Next34PayOne_ThenNothing) {
    ASSERT_TRUE(addPlayer("inv_1", "Friend", false));
    ASSERT_TRUE(db.addFriendship(kMe, "inv_1"));
    BuyGCoins* wallet = BuyGCoins::getInstance();
    // Payments are measured as differences, so the test does not depend on what a new wallet
    // holds.
    int start = wallet->getAllGCoins();
    std::vector<int> paid;
    // Two more than the 35 that pay. The one friend is invited each time, so the reward follows
    // the number of invitations and not of different friends: 5 + 34 × 1 = 39 in all.
    for (int i = 0; i < 37; ++i) {
        int before = wallet->getAllGCoins();
        ZoEngine::sdkInvite();
        settle(60);   // the answers, then the payment half a second later
        paid.push_back(wallet->getAllGCoins() - before);
    }
    EXPECT_EQ(paid[0], 5);
    for (int i = 1; i < 35; ++i) EXPECT_EQ(paid[size_t(i)], 1) << "invitation " << i + 1;
    EXPECT_EQ(paid[35], 0);
    EXPECT_EQ(paid[36], 0);
    EXPECT_EQ(wallet->getAllGCoins() - start, 5 + 34);
    // The counter stops at the last paid invitation instead of reaching 37.
    EXPECT_EQ(store()->getIntegerForKey(ZOSDKFacebook::kRewardedInvitesKey, 0), 35);
}

TEST_F(SocialTest, Offline_InviteAndScreenshotShowTheOfflineAlert) {
    host->answers.online = false;
    ZoEngine::sdkInvite();
    ZoEngine::sdkCaptureAndShare();
    settle(5);
    // One alert for each of the two calls; the check after it shows that neither reached the graph
    // service.
    EXPECT_EQ(host->count(HostMethod::showNetworkOfflineAlertDialogJNI), 2);
    EXPECT_EQ(sentWith("/graph/"), 0);
}

TEST_F(SocialTest, Shares_GoToThePluginsDialogsWhenItIsInUse_AndToTheHostOtherwise) {
    std::vector<std::string> kept;
    DesktopSocial::Config config;
    config.keepLink = [&](const std::string& link) { kept.push_back("link " + link); return true; };
    config.keepPicture = [&](const std::string& file) { kept.push_back("picture " + file); return true; };
    // Replaces the plug-in from SetUp with one whose dialogs report to kept, so the test can see
    // what would have been shared and in which order.
    ferry::setSocialPlugin(std::make_unique<DesktopSocial>(config));

    ZoEngine::sdkShareLink();
    ZoEngine::sdkCaptureAndShare();
    ferry::Director::getInstance()->drawFrame();
    settle(5);
    EXPECT_EQ(kept, (std::vector<std::string>{"link " + std::string(ZoEngine::kStoreLink), "picture " + dataDir + "screen.png"}));
    EXPECT_EQ(host->count(HostMethod::no_sdk_shareLink) + host->count(HostMethod::no_sdk_shareIMG), 0);

    // The plug-in stays installed; only the host's answer changes, so the choice between plug-in
    // and host must be made anew at each share.
    host->answers.facebook = false;   // the host says the plug-in is not in use
    kept.clear();
    ZoEngine::sdkShareLink();
    ZoEngine::sdkCaptureAndShare();
    ferry::Director::getInstance()->drawFrame();
    settle(5);
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(host->count(HostMethod::no_sdk_shareLink), 1);
    EXPECT_EQ(host->count(HostMethod::no_sdk_shareIMG), 1);
}

// --- Hostile answers ----------------------------------------------------------------------------------------

TEST_F(SocialTest, HostileGraphAndBoardAnswers_AreIgnored_TheFlowStillEnds_NothingWrittenOutside) {
    CannedServer evil;
    std::string graph = evil.url() + "/graph";
    set(DesktopSocial::kGraphUrlKey, graph);
    set(ZORequestRank::kServerKey, evil.url());
    // Well-formed JSON of about 240 KB: 20000 entries that repeat the seven ids x0 to x6. It is
    // served further down as the profile of g_2, where it offers no name.
    std::string huge = "{\"data\":[";
    for (int i = 0; i < 20000; ++i) huge += std::string(i ? "," : "") + "{\"id\":\"x" + std::to_string(i % 7) + "\"}";
    huge += "]}";
    // The permissions are in order, so the login succeeds and the flow goes on to the bad answers
    // that follow.
    evil.set("/graph/me/permissions", "{\"data\":[{\"permission\":\"user_friends\",\"status\":\"granted\"},"
                                      "{\"permission\":\"public_profile\",\"status\":\"granted\"}]}");
    // Ids become file names in the data directory, so those with "/" or ".." must be dropped. The
    // numeric id, the plain text and the null have the wrong type, which leaves good_1.
    evil.set("/graph/me/friends", "{\"data\":[{\"id\":\"../evil\",\"name\":\"x\"},{\"id\":\"a/b\",\"name\":\"y\"},"
                                  "{\"id\":7,\"name\":\"z\"},{\"id\":\"good_1\",\"name\":\"Good\"},\"text\",null]}");
    evil.set("/graph/me", "{\"id\":\"me_1\",\"name\":\"Me\"}");
    // The answer carries another id than the one asked for, and that id is a path; it must not
    // decide where the picture is written.
    evil.set("/graph/good_1", "{\"id\":\"../../escape\",\"picture\":{\"data\":{\"url\":\"" + evil.url() + "/bad.png\"}}}");
    evil.set("/graph/me_1", "{\"id\":\"me_1\",\"picture\":{\"data\":{\"url\":\"" + evil.url() + "/trunc.png\"}}}");
    evil.set("/bad.png", "not a picture at all");
    std::string png = srv::demoAvatarPng(1);
    evil.set("/trunc.png", png.substr(0, png.size() / 2));   // a truncated PNG, which the decoder could loop on
    evil.set("/brinmoor/user.php", "ok");
    evil.set("/brinmoor/savescore.php", "ok");
    // Two ways for a score to be refused: a negative one, and a JSON number where the other
    // answers carry a string.
    evil.set("/brinmoor/getfriendrank.php", "[{\"idfb\":\"good_1\",\"score\":\"-5\",\"stage\":\"3\"},"
                                            "{\"idfb\":\"good_1\",\"score\":77,\"stage\":\"3\"},\"junk\",[1,2]]");
    evil.set("/brinmoor/getallrank.php", "[{\"idfb\":\"../x\",\"score\":\"1\",\"stage\":\"1\"},"
                                         "{\"idfb\":\"g_1\",\"score\":\"99999999999\",\"stage\":\"1\"},"
                                         "{\"idfb\":\"g_2\",\"score\":\"500\",\"stage\":\"2\"}]");
    evil.set("/graph/g_2", huge);

    testing::internal::CaptureStderr();
    ZORank* board = rankFromMenu();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(board, nullptr);
    // Only the one friend with a usable id is kept; its figures were refused, so it stays at 0.
    std::vector<ZORankInfo> friends = Common::getInstance()->getInfoFriends();
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].id, "good_1");
    EXPECT_EQ(friends[0].score, 0);
    // g_1's score is too long to be a number and g_2 has no name: only the player is left.
    ASSERT_EQ(Common::getInstance()->m_listGlobals.size(), 0u);
    // No picture was written: neither the non-picture nor the truncated PNG, nor anything outside.
    std::vector<std::string> written;
    // Searches from the directory above the data directory, so a file that landed one level too
    // high is found too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.path().extension() == ".png" || entry.path().extension() == ".part") written.push_back(entry.path());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(written.empty()) << written.front();
    EXPECT_FALSE(fileExists(dir.path() + "/escape.png"));
    int lines = 0;
    // Counts log lines by their prefix, moving one character past each match so that the search
    // advances. The bound keeps a large answer from logging once for every entry.
    for (size_t at = err.find("[ferry] "); at != std::string::npos; at = err.find("[ferry] ", at + 1)) ++lines;
    EXPECT_LE(lines, 8) << err;   // at most one per answer
}

TEST_F(SocialTest, AnswersThatNeverComeOrFail_InputComesBackByTheWaitIndicatorsTimeOut) {
    CannedServer evil;   // answers 404 to everything
    set(DesktopSocial::kGraphUrlKey, evil.url() + "/graph");
    evil.set("/graph/me/permissions", "{\"data\":[{\"permission\":\"user_friends\",\"status\":\"granted\"},"
                                      "{\"permission\":\"public_profile\",\"status\":\"granted\"}]}");
    // An empty friends list is a valid answer, so the flow gets past the graph service and stops
    // at the ranking requests.
    evil.set("/graph/me/friends", "{\"data\":[]}");
    evil.set("/graph/me", "{\"id\":\"me_1\",\"name\":\"Me\"}");
    set(ZORequestRank::kServerKey, evil.url());   // the ranking requests fail with 404: the chain stops
    MainMenu* menu = MainMenu::create();
    scene->addChild(menu);
    step();
    menu->processRank(nullptr);
    settle(60);
    // All answers are in by now and nothing has removed the indicator, so the removal seen below
    // is due to its time-out alone.
    EXPECT_NE(scene->getChildByName("tarvel_dialog_wait"), nullptr);
    stepSeconds(12.1);
    EXPECT_EQ(scene->getChildByName("tarvel_dialog_wait"), nullptr);
    EXPECT_EQ(shownBoard(), nullptr);
}

// --- The board on its own -----------------------------------------------------------------------------------

TEST_F(SocialTest, Board_TwoPlayersHideThirdPlace_NoneLeaveThePodiumEmpty_ScoresWithDots) {
    // Fills the shared ranking data by hand and opens the board directly, so no request is
    // involved and the layout depends only on these entries.
    Common* common = Common::getInstance();
    common->m_myRankInfo = {"me_x", "Me", "", 12, 1234567};
    common->m_listGlobals = {{"a", "Ann", "", 3, 50}, common->m_myRankInfo};
    ZORank::show();
    ZORank* board = shownBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(rank_text::level(12, 1234567), "Level 12 - 1.234.567");
    // Zero and negative ranks mean that no place is known, and they share one text.
    EXPECT_EQ(rank_text::rank(0), "Rank 99+");
    EXPECT_EQ(rank_text::rank(-3), "Rank 99+");
    auto* podium = dynamic_cast<ZORank_Item1*>(board->getGlobalList()->getItems().at(0));
    ASSERT_NE(podium, nullptr);
    EXPECT_TRUE(podium->getNameText(1)->isVisible());
    EXPECT_FALSE(podium->getNameText(2)->isVisible());
    EXPECT_FALSE(podium->getAvatarHolder(2)->isVisible());
    // Two players fit on the podium, so no rows follow it.
    EXPECT_EQ(board->getGlobalList()->getItems().size(), 1u);
    // The friends board holds only the player: its podium shows place 1 alone.
    auto* friendsPodium = dynamic_cast<ZORank_Item1*>(board->getFriendsList()->getItems().at(0));
    EXPECT_TRUE(friendsPodium->getNameText(0)->isVisible());
    EXPECT_FALSE(friendsPodium->getNameText(1)->isVisible());
}

// --- The reference server's checks --------------------------------------------------------------------------

TEST_F(SocialTest, Server_ChecksEveryParameter_RecordsScoresIdempotently_RefusesImpossibleValues) {
    // A plain HTTP client in place of the game's own, so that parameters the game would not send
    // can be tried.
    httplib::Client client("127.0.0.1", server->port());
    struct Case {
        const char* path;
        int status;
    };
    // The cases run in order on one database, and the checks after the loop rely on that. The
    // limit on a score depends on the stage: 38 × 600 = 22800 is accepted and one point more is
    // refused.
    const Case cases[] = {
        {"/brinmoor/savescore.php?idfb=p_1&score=100&stage=3", 200},
        {"/brinmoor/savescore.php?idfb=p_1&score=100&stage=3", 200},      // again: nothing changes
        {"/brinmoor/savescore.php?idfb=p_1&score=22800&stage=38", 200},   // the most 38 levels give
        {"/brinmoor/savescore.php?idfb=p_1&score=22801&stage=38", 400},
        {"/brinmoor/savescore.php?idfb=p_1&score=100&stage=39", 400},
        {"/brinmoor/savescore.php?idfb=p_1&score=-1&stage=3", 400},
        {"/brinmoor/savescore.php?idfb=p_1&score=1e3&stage=3", 400},
        {"/brinmoor/savescore.php?idfb=..%2Fx&score=1&stage=1", 400},
        {"/brinmoor/savescore.php?idfb=p_1&score=1", 400},
        {"/brinmoor/savescore.php?idfb=p_1&idfb=p_2&score=1&stage=1", 400},
        {"/brinmoor/user.php?idfb=p_1&stage=1&score=1&friends=%5B%22a%22%2C%22b%22%5D", 200},
        {"/brinmoor/user.php?idfb=p_1&stage=1&score=1&friends=%5B%5D", 200},
        {"/brinmoor/user.php?idfb=p_1&stage=1&score=1&friends=%5B%22a%22%2C%5D", 400},
        {"/brinmoor/user.php?idfb=p_1&stage=1&score=1&friends=%5B%22a%20b%22%5D", 400},
        {"/brinmoor/user.php?idfb=p_1&stage=1&score=1&friends=a", 400},
        {"/brinmoor/getfriendrank.php?idfb=p_1", 200},
        {"/brinmoor/getfriendrank.php", 400},
        {"/graph/me", 401},
    };
    for (const Case& c : cases) {
        auto res = client.Get(c.path);
        // The result is empty when no answer came, so it must be checked before it is
        // dereferenced.
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << " -> " << res->body;
        if (c.status == 400) {
            // rfind with position 0 tests the beginning of the body alone; the text of the error
            // may vary.
            EXPECT_EQ(res->body.rfind("{\"ok\":false,\"error\":", 0), 0u) << res->body;
        }
    }
    std::optional<srv::RankEntry> p1 = db.findScore("p_1");
    ASSERT_TRUE(p1);
    // The later user.php cases were accepted with score 1 and stage 1, yet the record still holds
    // the best result: a lower score does not replace a higher one.
    EXPECT_EQ(p1->score, 22800);
    EXPECT_EQ(p1->stage, 38);
    // Only p_1 is on the board: the refused requests recorded nothing, and the friends named in
    // the lists got no score of their own.
    EXPECT_EQ(db.globalBoard().size(), 1u);
    // The token is kept only as a digest.
    EXPECT_EQ(db.playerForToken(kToken)->id, kMe);
    EXPECT_FALSE(db.playerForToken("wrong-token-000"));
}

}  // namespace
