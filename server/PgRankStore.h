// PgRankStore: the ranking server's store on a PostgreSQL server, through libpq. A small pool of connections,
// each with every statement prepared once; a request borrows one for its statements (and its transaction).
//
// When the server goes away the store says so in one log line, drops its connections and throws
// RankStoreUnavailable for every call until a new connection succeeds (tried at most every 200 ms), which it
// also logs once. A write interrupted by the loss is rolled back by the server; the caller only ever hears
// "unavailable" for it, and the score records are idempotent, so sending it again is safe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/RankStore.h"

typedef struct pg_conn PGconn;

namespace brinmoor::server {

class PgRankStore : public RankStore {
public:
    PgRankStore(std::string conninfo, int connections);
    ~PgRankStore() override;

    bool migrate(std::string* error) override;
    bool recordScore(const std::string& id, int stage, int score, int64_t now) override;
    bool commitFriends(const std::string& id, const std::vector<std::string>& friends,
                       std::optional<std::pair<int, int>> score, int64_t now) override;
    std::vector<RankEntry> friendsBoard(const std::string& id) override;
    std::vector<RankEntry> globalBoard(int limit) override;
    std::optional<RankEntry> findScore(const std::string& id) override;
    std::optional<RankStanding> standing(const std::string& id, int around) override;
    bool bulkLoad(const std::vector<RankEntry>& scores, const std::vector<std::pair<std::string, std::string>>& friends,
                  int64_t now) override;
    bool analyze() override;

    bool putPlayer(const RankPlayer& player, const std::string& pictureType, std::string* error) override;
    bool setTokenDigest(const std::string& id, const std::string& digest) override;
    std::optional<RankPlayer> findPlayer(const std::string& id, bool withPicture) override;
    std::optional<RankPlayer> playerForDigest(const std::string& digest) override;
    bool addFriendship(const std::string& a, const std::string& b) override;
    std::vector<RankPlayer> friendsOf(const std::string& id, bool playing) override;
    int recordInvites(const std::string& sender, const std::vector<std::string>& recipients, int64_t now) override;
    int64_t inviteCount(const std::string& sender) override;
    std::vector<RankPlayer> listPlayers() override;

    class Lease;

private:
    struct Conn {
        PGconn* pg = nullptr;
        uint64_t generation = 0;
    };
    PGconn* connect(std::string* error);
    Conn acquire();
    void release(Conn conn, bool broken);
    [[noreturn]] void lost(const Conn& conn, const std::string& why);

    std::string m_conninfo;
    size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<Conn> m_idle;
    size_t m_open = 0;
    uint64_t m_generation = 1;
    bool m_down = false;
    std::chrono::steady_clock::time_point m_lastFailure{};
};

}  // namespace brinmoor::server
