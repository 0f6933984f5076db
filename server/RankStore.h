// RankStore: the storage under the reference ranking server, with two implementations: SQLite (one file, the
// embedded default for one machine and the tests) and PostgreSQL (a database server, for a deployment that
// outgrows one file). RankDatabase checks every value before it reaches a store, so a store only runs its
// prepared statements. Each request's writes are one transaction.
//
// A store that cannot reach its database throws RankStoreUnavailable; the server answers that with 503. A
// store never reports a write as done unless its transaction committed.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
    int reports = 0;             // how many reports raised this record (a repeat raises nothing)
};

// A player's place on the global board and the players just above and below.
struct RankStanding {
    int64_t rank = 0;                 // 1-based
    RankEntry self;                   // the player's own record
    std::vector<RankEntry> above;     // nearest last
    std::vector<RankEntry> below;     // nearest first
};

class RankStoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RankStore {
public:
    virtual ~RankStore() = default;

    // Creates or migrates the schema.
    virtual bool migrate(std::string* error) = 0;

    // --- the ranking ---
    // Keeps the highest stage and the highest score; `now` is the report's time.
    virtual bool recordScore(const std::string& id, int stage, int score, int64_t now) = 0;
    // Replaces the player's committed friends and, when `score` is given (stage, score), records it, together.
    virtual bool commitFriends(const std::string& id, const std::vector<std::string>& friends,
                               std::optional<std::pair<int, int>> score, int64_t now) = 0;
    virtual std::vector<RankEntry> friendsBoard(const std::string& id) = 0;
    virtual std::vector<RankEntry> globalBoard(int limit) = 0;
    virtual std::optional<RankEntry> findScore(const std::string& id) = 0;
    virtual std::optional<RankStanding> standing(const std::string& id, int around) = 0;
    // Loads many players at once (the load program's simulated world): scores, then (player, friend) pairs.
    virtual bool bulkLoad(const std::vector<RankEntry>& scores,
                          const std::vector<std::pair<std::string, std::string>>& friends, int64_t now) = 0;
    // Refreshes the planner's statistics after a bulk load.
    virtual bool analyze() = 0;

    // --- the emulated graph service ---
    virtual bool putPlayer(const RankPlayer& player, const std::string& pictureType, std::string* error) = 0;
    virtual bool setTokenDigest(const std::string& id, const std::string& digest) = 0;
    virtual std::optional<RankPlayer> findPlayer(const std::string& id, bool withPicture) = 0;
    virtual std::optional<RankPlayer> playerForDigest(const std::string& digest) = 0;
    virtual bool addFriendship(const std::string& a, const std::string& b) = 0;
    virtual std::vector<RankPlayer> friendsOf(const std::string& id, bool playing) = 0;
    virtual int recordInvites(const std::string& sender, const std::vector<std::string>& recipients, int64_t now) = 0;
    virtual int64_t inviteCount(const std::string& sender) = 0;
    virtual std::vector<RankPlayer> listPlayers() = 0;
};

}  // namespace brinmoor::server
