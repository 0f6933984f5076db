// The ranking store under the reference ranking server: the rank and neighbourhood it keeps, the schema's
// migration from the first one, and a PostgreSQL server stopped under load and started again. The first test
// runs on SQLite and, in the suite's second run, on PostgreSQL (see tests/support/RankTestStore.h).
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/RankDatabase.h"
#include "server/RankServer.h"
#include "tests/support/Headless.h"
#include "tests/support/RankTestStore.h"

using namespace std::chrono_literals;
namespace srv = brinmoor::server;

namespace {

// Only id, score and stage go into the string, so two boards compare by who stands where and a
// mismatch prints as readable text such as "a:300/3". The report count is left out on purpose of
// the comparison.
std::string name(const srv::RankEntry& e) { return e.id + ":" + std::to_string(e.score) + "/" + std::to_string(e.stage); }
std::vector<std::string> names(const std::vector<srv::RankEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(name(e));
    return out;
}

// Every player's kept rank and neighbours against their place on the whole board.
void expectStandingsMatchTheBoard(srv::RankDatabase& db, int around) {
    // The limit is far above the number of players in these tests, so the board comes back whole
    // and index + 1 is a player's true rank.
    std::vector<srv::RankEntry> board = db.globalBoard(100000);
    ASSERT_FALSE(board.empty());
    for (size_t i = 0; i < board.size(); ++i) {
        std::optional<srv::RankStanding> s = db.standing(board[i].id, around);
        // A fatal failure here returns only from this helper, which is why the tests wrap their
        // calls in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(s) << board[i].id;
        EXPECT_EQ(s->rank, int64_t(i + 1)) << board[i].id;
        // The window is clamped at the top of the board. With around 3, i = 1 starts at 0 and
        // expects one neighbour, while i = 5 starts at 2 and expects entries 2, 3 and 4, best
        // first.
        std::vector<srv::RankEntry> above(board.begin() + long(i >= size_t(around) ? i - around : 0), board.begin() + long(i));
        // The other end is clamped by the board's size: with 240 players and around 3, i = 238
        // expects only entry 239, and the last player expects an empty list.
        std::vector<srv::RankEntry> below(board.begin() + long(i + 1), board.begin() + long(std::min(board.size(), i + 1 + around)));
        EXPECT_EQ(names(s->above), names(above)) << board[i].id;
        EXPECT_EQ(names(s->below), names(below)) << board[i].id;
    }
}

class RankStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // When opening fails fatally, the failure reaches SetUp and googletest skips the test
        // body, so no test runs on a database that isn't open.
        ASSERT_NO_FATAL_FAILURE(store.open(db));
    }
    // Declared before db because members are destroyed in reverse order: the database goes first,
    // then the store it was opened on.
    testsupport::RankTestStore store;
    srv::RankDatabase db;
};

TEST_F(RankStoreTest, KeptRankAndNeighbours_FollowTheBoard_ThroughTiesAndRaises) {
    // Few distinct scores, so ties (broken by stage, then id) are everywhere.
    std::mt19937 random(35);
    std::vector<srv::RankEntry> players;
    for (int i = 0; i < 240; ++i) {
        char id[16];
        // 97 and 240 share no factor, so each id from p000 to p239 comes up once but out of order
        // (p000, p097, p194, p051), and load order can't stand in for id order.
        std::snprintf(id, sizeof id, "p%03d", (i * 97) % 240);
        // Four stages times thirty scores make at most 120 different results for 240 players, so
        // ties can't be avoided.
        players.push_back({id, int(random() % 4), int(random() % 30) * 10, 1});
    }
    std::vector<std::pair<std::string, std::string>> friends = {{"p001", "p002"}, {"p001", "p003"}};
    ASSERT_TRUE(db.bulkLoad(players, friends));
    ASSERT_NO_FATAL_FAILURE(expectStandingsMatchTheBoard(db, 3));

    // Raises move players between scores; a repeat or a lower report changes nothing, not even the report count.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(db.recordScore(players[size_t(i)].id, 3, players[size_t(i)].score + 10 * (i % 5)));
    // This player wasn't in the bulk load, so the first report has to create the entry and give it
    // a rank.
    ASSERT_TRUE(db.recordScore("p_new", 0, 150));
    ASSERT_NO_FATAL_FAILURE(expectStandingsMatchTheBoard(db, 3));
    ASSERT_TRUE(db.recordScore("p_new", 1, 160));
    // The repeat and the lower report that follows are both answered with true: a report that
    // changes nothing is not an error.
    ASSERT_TRUE(db.recordScore("p_new", 1, 160));
    ASSERT_TRUE(db.recordScore("p_new", 0, 100));
    // Two reports count, the first at 150 and the raise to 160.
    EXPECT_EQ(db.findScore("p_new")->reports, 2);
    EXPECT_EQ(db.findScore("p_new")->score, 160);
    EXPECT_FALSE(db.standing("nobody", 3));
    // The player exists, so it is the neighbour count, one above the limit, that gets the request
    // refused.
    EXPECT_FALSE(db.standing("p_new", srv::RankDatabase::kMaxAround + 1));

    // The largest friends list commits whole, with the score, and reads back as one board.
    std::vector<std::string> many;
    // The first 240 friends are loaded players. Any after them have no score, so they are stored
    // as friends but take no place on the board, which comes to 240 friends and p_big.
    for (int i = 0; i < srv::RankDatabase::kMaxFriends; ++i) many.push_back(i < 240 ? players[size_t(i)].id : "x" + std::to_string(i));
    ASSERT_TRUE(db.commitFriendsAndScore("p_big", many, 2, 20));
    EXPECT_EQ(db.friendsBoard("p_big").size(), players.size() + 1);
    many.push_back("one_too_many");
    EXPECT_FALSE(db.commitFriendsAndScore("p_big", many, 2, 30));
    // An id with a space refuses the whole commit, as does stage 39 on the next line.
    EXPECT_FALSE(db.commitFriendsAndScore("p_big", {"a b"}, 2, 30));
    EXPECT_FALSE(db.commitFriendsAndScore("p_big", {}, 39, 30));
    // The refused commits all offered score 30, and two of them a far shorter friends list. The
    // old score and the old board size show that neither half of a refused commit was stored.
    EXPECT_EQ(db.findScore("p_big")->score, 20);
    EXPECT_EQ(db.friendsBoard("p_big").size(), players.size() + 1);
}

TEST_F(RankStoreTest, RanksInsideLargeTies_FollowTheBoard_AcrossTheTieBounds) {
    // Most players tied at one score and stage, so their ranks come from the tie ranges analyze() chooses.
    std::vector<srv::RankEntry> players;
    for (int i = 0; i < 400; ++i) {
        char id[16];
        // 37 and 400 share no factor, so the ids t000 to t399 each come up once, in mixed order.
        std::snprintf(id, sizeof id, "t%03d", (i * 37) % 400);
        // Every tenth player gets stage 1 and score 300, which leaves 360 players in one tie at
        // zero where only the id decides the order.
        players.push_back({id, i % 10 == 0 ? 1 : 0, i % 10 == 0 ? 300 : 0, 1});
    }
    ASSERT_TRUE(db.bulkLoad(players, {}));
    ASSERT_TRUE(db.analyze());
    ASSERT_NO_FATAL_FAILURE(expectStandingsMatchTheBoard(db, 2));

    // Players leave the tie, and new ones join it below the first bound, between bounds and after the last.
    for (int i = 1; i < 40; i += 3) ASSERT_TRUE(db.recordScore(players[size_t(i)].id, 1, 300));
    // Compared as text, "a" sorts before the whole tie, "t0005x" between t000 and t001, "t2"
    // between t199 and t200, and "u" after everything. t399 is already there with this result, so
    // its report is a repeat.
    for (const char* id : {"a", "t0005x", "t2", "u", "t399"}) ASSERT_TRUE(db.recordScore(id, 0, 0));
    // Ranks are checked before analyze() runs again, because they must be right while the ranges
    // still date from before these moves.
    ASSERT_NO_FATAL_FAILURE(expectStandingsMatchTheBoard(db, 2));
    ASSERT_TRUE(db.analyze());
    ASSERT_NO_FATAL_FAILURE(expectStandingsMatchTheBoard(db, 2));
}

TEST(RankSchemaTest, AFileOfTheFirstSchema_IsBroughtUpToDate_AndCountsItsPlayers) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/old.db";
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
    // The old table has no report count. Players a and c share a score so that the stage has to
    // decide between them once the file is migrated.
    ASSERT_EQ(sqlite3_exec(old,
                           "CREATE TABLE scores (idfb TEXT PRIMARY KEY, stage INTEGER NOT NULL, score INTEGER NOT NULL, "
                           "updated INTEGER NOT NULL);"
                           "INSERT INTO scores VALUES ('a', 3, 300, 0), ('b', 5, 500, 0), ('c', 4, 300, 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(old);
    {
        // The inner scope closes this database before the file is opened a second time below.
        srv::RankDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(path, &error)) << error;
        EXPECT_EQ(db.standing("b", 2)->rank, 1);
        // c and a both have 300 points, and c's stage 4 beats a's stage 3.
        EXPECT_EQ(db.standing("c", 2)->rank, 2);
        EXPECT_EQ(db.standing("a", 2)->rank, 3);
        // A row from the old schema counts as one report, so the raise on the next line makes two.
        EXPECT_EQ(db.findScore("a")->reports, 1);
        ASSERT_TRUE(db.recordScore("a", 6, 900));
    }
    srv::RankDatabase again;   // finds nothing left to do
    ASSERT_TRUE(again.open(path));
    // Reopening must keep the migrated data: a leads with 900, b has 500 and c drops to third with
    // 300.
    EXPECT_EQ(again.standing("a", 2)->rank, 1);
    EXPECT_EQ(again.standing("c", 2)->rank, 3);
    EXPECT_EQ(again.findScore("a")->reports, 2);
}

TEST(RankSqliteReadersTest, ReadsOnTheReaderConnections_SeeEachWriteOnceItReturns_WhileOthersRead) {
    testsupport::TempDir dir;
    srv::RankDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(dir.path() + "/readers.db", &error, 3)) << error;
    // w has friends but no score yet, so its first report below also brings it onto the boards.
    ASSERT_TRUE(db.bulkLoad({{"a", 1, 400, 1}, {"b", 2, 700, 1}}, {{"w", "a"}, {"w", "b"}}));
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::vector<std::thread> others;
    for (int r = 0; r < 5; ++r)   // more than the connections, so some wait for one
        others.emplace_back([&] {
            // The results are ignored. These threads are only there to keep the reader connections
            // busy while the main thread checks what it reads.
            while (!stop) {
                db.globalBoard(10);
                db.standing("a", 2);
                db.friendsBoard("w");
                ++reads;
            }
        });
    bool fresh = true;
    for (int i = 1; i <= 150 && fresh; ++i) {
        // The score runs from 305 to 1050, level with a at i = 20 and with b at i = 80, so w's
        // rank changes while the others read.
        const int score = 300 + 5 * i;   // passes a at 400 and b at 700
        // The reads run only if the write succeeded, and each must show the new score straight
        // away. One stale answer ends the loop.
        fresh = db.recordScore("w", 1, score) && db.findScore("w")->score == score &&
                db.standing("w", 1)->self.score == score && db.friendsBoard("w").size() == 3;
        std::vector<srv::RankEntry> board = db.globalBoard(3);
        // Exactly one row may carry w with the new score: an old row gives 0 and a doubled one
        // gives 2.
        fresh = fresh && board.size() == 3 && std::count_if(board.begin(), board.end(), [&](const srv::RankEntry& e) {
                                                  return e.id == "w" && e.score == score;
                                              }) == 1;
        // EXPECT rather than ASSERT, since returning early would destroy threads that are still
        // joinable and end the program.
        EXPECT_TRUE(fresh) << "after raising w to " << score;
    }
    stop = true;
    for (std::thread& t : others) t.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(db.standing("w", 1)->rank, 1);
}

// --- A database server stopped under load ---------------------------------------------------------------------

std::string shell(const std::string& command) {
    // The result is the command's output without its trailing newlines, or an empty string if it
    // can't start or exits with an error. Callers test for empty to detect failure.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        if (pclose(p) != 0) return "";
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The committed friends of `id`, read behind the server's back.
std::vector<std::string> committedFriends(const std::string& conninfo, const std::string& id) {
    std::vector<std::string> out;
    PGconn* pg = PQconnectdb(conninfo.c_str());
    const char* values[] = {id.c_str()};
    PGresult* r = PQexecParams(pg, "SELECT friend FROM committed_friends WHERE idfb = $1 ORDER BY friend", 1, nullptr,
                               values, nullptr, nullptr, 0);
    // If the connection or the query fails, the status check stops the loop at once and the list
    // stays empty.
    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i) out.push_back(PQgetvalue(r, i, 0));
    PQclear(r);
    PQfinish(pg);
    return out;
}

// Client k's friends commit number n: n friends named after n, so a half-stored commit would show.
std::vector<std::string> friendsOfCommit(int n) {
    std::vector<std::string> ids;
    // The list has 1 to 40 names: commit 12 has 13 friends and commit 40 has one. Every name
    // carries the commit's number, so leftovers from another commit can't pass unnoticed.
    for (int j = 0; j < n % 40 + 1; ++j) ids.push_back("n" + std::to_string(n) + "_" + std::to_string(j));
    // Text order differs from counting order, n12_10 coming before n12_2, and the query sorts by
    // text too.
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(RankOutageTest, DatabaseServerStopsUnderLoad_503Meanwhile_NothingTwiceOrHalf_ServiceComesBackByItself) {
    const bool haveServer = !std::filesystem::path(shell("ls -d /usr/lib/postgresql/*/bin 2>/dev/null | head -1")).empty();
    if (!haveServer) {
        // With this variable set, a machine without PostgreSQL fails the test instead of skipping
        // it.
        if (std::getenv("BRINMOOR_REQUIRE_PG")) FAIL() << "no PostgreSQL server installed (the package is postgresql)";
        GTEST_SKIP() << "no PostgreSQL server installed";
    }
    // mkdtemp writes the real name over the X's, so this has to be a writable array.
    char cluster[] = "/tmp/brinmoor-pg-outage-XXXXXX";
    ASSERT_NE(mkdtemp(cluster), nullptr);
    const std::string tool = std::string(BRINMOOR_SOURCE_DIR) + "/tools/pg-cluster";
    const std::string opts = "PG_CLUSTER_OPTS='-c fsync=off' ";
    // The destructor removes the cluster on every way out, including a failed ASSERT. Declared
    // before the database and the server, it runs after both are gone.
    struct Removed {
        std::string command;
        ~Removed() { std::system(command.c_str()); }
    } removed{tool + " remove " + cluster};
    const std::string conninfo = shell(opts + tool + " start " + cluster);
    ASSERT_FALSE(conninfo.empty()) << "the private PostgreSQL cluster did not start";

    srv::RankDatabase db;
    std::string error;
    ASSERT_TRUE(db.openPostgres(conninfo, &error, 6)) << error;
    srv::RankServer server(db, {"", 100, 24});
    ASSERT_GT(server.bindToAnyPort("127.0.0.1"), 0);
    server.start();

    // Each client commits its friends and score 1, 2, 3, ... in turn, sending one again until it is accepted.
    constexpr int kClients = 8;
    std::atomic<bool> stop{false};
    std::atomic<int> unavailable{0}, otherErrors{0};
    // Each slot holds the last commit number accepted for that client, 0 before the first. Atomics
    // can't be moved, so the vector gets its full size here.
    std::vector<std::atomic<int>> accepted(kClients);
    std::vector<std::thread> clients;
    // Capturing starts before the first client, so the log holds the whole outage.
    testing::internal::CaptureStderr();
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_connection_timeout(2);
            client.set_read_timeout(10);
            // n moves on only after a 200, so after any other answer the same commit is sent
            // again.
            for (int n = 1; !stop && n <= 22800;) {
                std::string friends = "[";
                for (const std::string& f : friendsOfCommit(n)) friends += (friends.size() > 1 ? ",\"" : "\"") + f + "\"";
                friends += "]";
                // The score rises with every commit and the stage never falls, so each new commit
                // counts as one report and a resent one as none.
                auto res = client.Get("/brinmoor/user.php?idfb=client_" + std::to_string(c) + "&stage=" +
                                      std::to_string(std::min(n, 38)) + "&score=" + std::to_string(n) +
                                      "&friends=" + httplib::detail::encode_query_param(friends));
                if (res && res->status == 200) {
                    // Stores the number just accepted, then steps to the next.
                    accepted[size_t(c)] = n++;
                } else if (res && res->status == 503) {
                    ++unavailable;
                    std::this_thread::sleep_for(10ms);
                } else {
                    ++otherErrors;
                    std::this_thread::sleep_for(10ms);
                }
            }
        });
    }
    auto total = [&] {
        int sum = 0;
        for (auto& a : accepted) sum += a;
        return sum;
    };
    std::this_thread::sleep_for(500ms);
    const int beforeStop = total();
    ASSERT_FALSE(shell(tool + " stop " + cluster + " immediate; echo stopped").empty());
    // Gives requests that were under way when the server stopped time to finish before the first
    // count is taken.
    std::this_thread::sleep_for(300ms);
    const int stoppedAt = total();
    std::this_thread::sleep_for(700ms);
    const int stillStopped = total();
    // Read before the restart, so only answers given up to then are counted.
    const int unavailableWhileStopped = unavailable;
    ASSERT_FALSE(shell(opts + tool + " start " + cluster).empty());
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (total() < stillStopped + 20 * kClients && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    stop = true;
    // A client looks at stop only between requests, so joining lets the last answer be counted
    // before the totals are compared with the database.
    for (auto& t : clients) t.join();
    const std::string log = testing::internal::GetCapturedStderr();
    server.stop();

    EXPECT_GT(beforeStop, 0);
    EXPECT_EQ(stoppedAt, stillStopped) << "a submission was accepted while the database was down";
    EXPECT_GT(unavailableWhileStopped, 0);
    EXPECT_GE(total(), stillStopped + 20 * kClients) << "the service did not come back";
    EXPECT_EQ(otherErrors.load(), 0);
    auto count = [&log](const std::string& piece) {
        int n = 0;
        for (size_t at = log.find(piece); at != std::string::npos; at = log.find(piece, at + 1)) ++n;
        return n;
    };
    // Many requests fail during the outage, but it is logged once when it begins and once when it
    // ends.
    EXPECT_EQ(count("answering 503 until it is back"), 1) << log;
    EXPECT_EQ(count("PostgreSQL server is back"), 1) << log;

    for (int c = 0; c < kClients; ++c) {
        const std::string id = "client_" + std::to_string(c);
        std::optional<srv::RankEntry> stored = db.findScore(id);
        ASSERT_TRUE(stored) << id;
        const int n = accepted[size_t(c)];
        EXPECT_EQ(stored->score, n) << id;          // none lost
        EXPECT_EQ(stored->reports, n) << id;        // none counted twice, however often it was sent
        EXPECT_EQ(committedFriends(conninfo, id), friendsOfCommit(n)) << id;   // the friends of that same commit
    }
}

}  // namespace
