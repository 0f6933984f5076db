// SqliteRankStore: the ranking server's store in one SQLite file (WAL, so the admin command may write while the
// server runs). Every write goes through one connection behind a mutex; the reads share a few connections of
// their own, which WAL lets read a committed snapshot while the writer writes. Each keeps its read statements
// prepared. A thread of its own checkpoints the log into the file. A database in memory has the one connection
// only (another would be another database).
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/RankStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace brinmoor::server {

class SqliteRankStore : public RankStore {
public:
    ~SqliteRankStore() override;
    // `readers` connections for the reads (0: the reads share the writer's).
    bool open(const std::string& path, std::string* error, int readers = 0);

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

    class Read;

private:
    struct Conn {
        sqlite3* db = nullptr;
        std::unordered_map<const char*, sqlite3_stmt*> kept;   // by the text's address: the statements are literals
    };
    static void closeConn(Conn& c);
    bool exec(const char* sql, std::string* error = nullptr);
    bool upsertScore(const std::string& id, int stage, int score, int64_t now);
    std::mutex m_mutex;          // the writer
    sqlite3* m_db = nullptr;
    Conn m_writerReads;          // the reads' statements on the writer, when there are no readers
    std::mutex m_readMutex;
    std::condition_variable m_readFreed;
    std::vector<Conn> m_readers;
    std::vector<Conn*> m_idleReaders;
    std::thread m_checkpointer;   // with reader connections: copies the log into the file
    std::mutex m_checkpointMutex;
    std::condition_variable m_checkpointWake;
    bool m_closing = false;
};

}  // namespace brinmoor::server
