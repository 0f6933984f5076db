// RankDatabase: the reference ranking server's store. It holds the scores the game reports, the friends each
// player committed, and, for the graph service it also emulates, a small world of players with their names,
// pictures, access tokens (kept only as SHA-256 digests), granted permissions and friendships.
//
// It checks every value and hands the rest to a RankStore: an SQLite file (open) or a PostgreSQL server
// (openPostgres). Every statement is prepared with bound parameters. Safe to use from several server threads at
// once. When the database server cannot be reached a call throws RankStoreUnavailable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/RankStore.h"

namespace brinmoor::server {

class RankDatabase {
public:
    static constexpr int kLevels = 38;
    // 300 seconds for each level passed plus a best score of at most 300 seconds in each.
    static constexpr int kMaxScore = kLevels * 600;
    static constexpr int kMaxFriends = 5000;
    static constexpr int kBoardSize = 100;
    static constexpr int kMaxAround = 50;

    RankDatabase();
    ~RankDatabase();
    RankDatabase(const RankDatabase&) = delete;
    RankDatabase& operator=(const RankDatabase&) = delete;

    // An SQLite file (":memory:" for a throw-away store); the reads share `readers` connections of their own.
    bool open(const std::string& path, std::string* error = nullptr, int readers = 8);
    // A PostgreSQL server, by a libpq connection string; `connections` are opened as the requests need them.
    bool openPostgres(const std::string& conninfo, std::string* error = nullptr, int connections = 8);
    bool isOpen() const { return m_store != nullptr; }

    static bool isPlayerId(const std::string& id);          // 1 to 64 of letters, digits, '_' and '-'
    static std::string digestOf(const std::string& token);  // hex SHA-256
    static bool isPossible(int stage, int score);           // what 38 levels can give

    // --- the ranking ---
    // Records stage and score; a repeat or an older, lower report changes nothing (each keeps its highest).
    bool recordScore(const std::string& id, int stage, int score);
    bool setCommittedFriends(const std::string& id, const std::vector<std::string>& friends);
    // The friends and the score of one friends commit, in one transaction: both are stored or neither.
    bool commitFriendsAndScore(const std::string& id, const std::vector<std::string>& friends, int stage, int score);
    std::vector<RankEntry> friendsBoard(const std::string& id);   // the committed friends with scores, and the player
    std::vector<RankEntry> globalBoard(int limit = kBoardSize);   // highest score first
    std::optional<RankEntry> findScore(const std::string& id);
    // The player's rank on the global board and up to `around` players either side; none without a score.
    std::optional<RankStanding> standing(const std::string& id, int around);
    bool bulkLoad(const std::vector<RankEntry>& scores, const std::vector<std::pair<std::string, std::string>>& friends);
    bool analyze();   // after a bulk load

    // --- the emulated graph service ---
    bool putPlayer(const RankPlayer& player, std::string* error = nullptr);   // insert or replace by id
    bool setToken(const std::string& id, const std::string& token);
    std::optional<RankPlayer> findPlayer(const std::string& id, bool withPicture = false);
    std::optional<RankPlayer> playerForToken(const std::string& token);
    bool addFriendship(const std::string& a, const std::string& b);           // both ways
    std::vector<RankPlayer> friendsOf(const std::string& id, bool playing);  // without pictures
    int recordInvites(const std::string& sender, const std::vector<std::string>& recipients);  // new ones
    int64_t inviteCount(const std::string& sender);
    std::vector<RankPlayer> listPlayers();

private:
    RankStore& store();
    std::unique_ptr<RankStore> m_store;
};

}  // namespace brinmoor::server
