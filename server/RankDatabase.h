// RankDatabase: the reference ranking server's store, one SQLite file. It holds the scores the game reports, the
// friends each player committed, and, for the graph service it also emulates, a small world of players with
// their names, pictures, access tokens (kept only as SHA-256 digests), granted permissions and friendships.
// Every statement is prepared with bound parameters. Safe to use from several server threads at once (one
// connection behind a mutex).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace brinmoor::server {

struct RankPlayer {
    std::string id;              // letters, digits, '_' and '-'
    std::string name;
    std::string permissions;     // granted, joined by ","
    bool playsGame = true;       // false: a friend the player may invite
    std::string picture;         // PNG or JPEG bytes; may be empty
    std::string pictureType;
};

struct RankEntry {
    std::string id;
    int stage = 0;
    int score = 0;
};

class RankDatabase {
public:
    static constexpr int kLevels = 38;
    // 300 seconds for each level passed plus a best score of at most 300 seconds in each.
    static constexpr int kMaxScore = kLevels * 600;
    static constexpr int kMaxFriends = 5000;
    static constexpr int kBoardSize = 100;

    RankDatabase() = default;
    ~RankDatabase();
    RankDatabase(const RankDatabase&) = delete;
    RankDatabase& operator=(const RankDatabase&) = delete;

    bool open(const std::string& path, std::string* error = nullptr);   // ":memory:" for a throw-away store

    static bool isPlayerId(const std::string& id);          // 1 to 64 of letters, digits, '_' and '-'
    static std::string digestOf(const std::string& token);  // hex SHA-256

    // --- the ranking ---
    // Records stage and score; a repeat or an older, lower report changes nothing (each keeps its highest).
    bool recordScore(const std::string& id, int stage, int score);
    bool setCommittedFriends(const std::string& id, const std::vector<std::string>& friends);
    std::vector<RankEntry> friendsBoard(const std::string& id);   // the committed friends with scores, and the player
    std::vector<RankEntry> globalBoard(int limit = kBoardSize);   // highest score first
    std::optional<RankEntry> findScore(const std::string& id);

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
    bool exec(const char* sql, std::string* error);
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

}  // namespace brinmoor::server
