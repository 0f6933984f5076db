/*
 * Checks the arguments of the ranking and player calls and passes them on to one store, SQLite or
 * PostgreSQL, chosen by which open method ran. Until an open succeeds there is no store, and calls
 * answer with false, -1, zero or an empty result. The stores rely on these checks, since the
 * PostgreSQL one writes ids into arrays and COPY lines unescaped. The time of a write is taken
 * here, and tokens are hashed here, so a store receives digests instead of tokens. An exception
 * from a store passes through to the caller.
 */
#include "server/RankDatabase.h"

#include <openssl/sha.h>

#include <cstdio>
#include <ctime>

#include "server/AppDatabase.h"
#include "server/PgRankStore.h"
#include "server/SqliteRankStore.h"

namespace brinmoor::server {
namespace {

// Lets a check set the message and return false in one statement; error may be null.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Whole seconds since the Unix epoch.
int64_t now() { return int64_t(std::time(nullptr)); }

// One bad id rejects the list. An empty list passes, which is how a player's friends can be
// cleared.
bool areIds(const std::vector<std::string>& ids, size_t most) {
    if (ids.size() > most) return false;
    for (const std::string& id : ids)
        if (!RankDatabase::isPlayerId(id)) return false;
    return true;
}

}  // namespace

RankDatabase::RankDatabase() = default;
RankDatabase::~RankDatabase() = default;

// The old store is dropped before the new one is tried, so a failed open leaves the database
// closed and not on its former file.
bool RankDatabase::open(const std::string& path, std::string* error, int readers) {
    m_store.reset();
    auto store = std::make_unique<SqliteRankStore>();
    if (!store->open(path, error, readers) || !store->migrate(error)) return false;
    m_store = std::move(store);
    return true;
}

bool RankDatabase::openPostgres(const std::string& conninfo, std::string* error, int connections) {
    m_store.reset();
    auto store = std::make_unique<PgRankStore>(conninfo, connections);
    // The constructor does not connect, so this is the first contact with the server. A wrong
    // address or a failed schema step is reported here through error, and the store is kept only
    // once its tables are ready.
    if (!store->migrate(error)) return false;
    m_store = std::move(store);
    return true;
}

bool RankDatabase::isPlayerId(const std::string& id) { return AppDatabase::isAppId(id); }

// Both limits are inclusive, so stage kLevels and score kMaxScore are accepted.
bool RankDatabase::isPossible(int stage, int score) {
    return stage >= 0 && stage <= kLevels && score >= 0 && score <= kMaxScore;
}

// Gives 64 lowercase hex characters for the 32 digest bytes. setToken and playerForToken must both
// go through here, or a stored token would not be found again.
std::string RankDatabase::digestOf(const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    std::string hex;
    // Two digits and the terminator; a byte of 10 is written as "0a".
    char two[3];
    for (unsigned char c : digest) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

// --- the ranking --------------------------------------------------------------------------------------------

bool RankDatabase::recordScore(const std::string& id, int stage, int score) {
    if (!m_store || !isPlayerId(id) || !isPossible(stage, score)) return false;
    return m_store->recordScore(id, stage, score, now());
}

bool RankDatabase::setCommittedFriends(const std::string& id, const std::vector<std::string>& friends) {
    if (!m_store || !isPlayerId(id) || !areIds(friends, size_t(kMaxFriends))) return false;
    // Passing no score leaves the player's score row untouched.
    return m_store->commitFriends(id, friends, std::nullopt, now());
}

bool RankDatabase::commitFriendsAndScore(const std::string& id, const std::vector<std::string>& friends, int stage,
                                         int score) {
    if (!m_store || !isPlayerId(id) || !areIds(friends, size_t(kMaxFriends)) || !isPossible(stage, score))
        return false;
    // The pair is stage first, then score, the order in which the store unpacks it.
    return m_store->commitFriends(id, friends, std::make_pair(stage, score), now());
}

std::vector<RankEntry> RankDatabase::friendsBoard(const std::string& id) {
    if (!m_store || !isPlayerId(id)) return {};
    return m_store->friendsBoard(id);
}

std::vector<RankEntry> RankDatabase::globalBoard(int limit) {
    if (!m_store || limit <= 0) return {};
    return m_store->globalBoard(limit);
}

std::optional<RankEntry> RankDatabase::findScore(const std::string& id) {
    if (!m_store || !isPlayerId(id)) return std::nullopt;
    return m_store->findScore(id);
}

std::optional<RankStanding> RankDatabase::standing(const std::string& id, int around) {
    // Zero is allowed and asks for the player's own rank without neighbours.
    if (!m_store || !isPlayerId(id) || around < 0 || around > kMaxAround) return std::nullopt;
    return m_store->standing(id, around);
}

bool RankDatabase::bulkLoad(const std::vector<RankEntry>& scores,
                            const std::vector<std::pair<std::string, std::string>>& friends) {
    if (!m_store) return false;
    // Both lists are checked in full before the store is called, so a bad row at the end stops the
    // load before the first row is sent.
    for (const RankEntry& e : scores)
        if (!isPlayerId(e.id) || !isPossible(e.stage, e.score) || e.reports < 0) return false;
    for (const auto& f : friends)
        if (!isPlayerId(f.first) || !isPlayerId(f.second)) return false;
    return m_store->bulkLoad(scores, friends, now());
}

bool RankDatabase::analyze() { return m_store && m_store->analyze(); }

// --- the emulated graph service -----------------------------------------------------------------------------

bool RankDatabase::putPlayer(const RankPlayer& player, std::string* error) {
    if (!isPlayerId(player.id)) return fail(error, "the id must be 1 to 64 letters, digits, '_' or '-'");
    if (player.name.empty() || player.name.size() > 120) return fail(error, "the name must be 1 to 120 bytes");
    // The type is worked out from the picture's bytes and not taken from the caller's pictureType.
    // An empty picture is allowed and gets an empty type.
    std::string type = player.picture.empty() ? "" : AppDatabase::iconTypeOf(player.picture);
    if (!player.picture.empty() && type.empty()) return fail(error, "the picture must be a PNG or JPEG file");
    if (!m_store) return fail(error, "the database is not open");
    return m_store->putPlayer(player, type, error);
}

bool RankDatabase::setToken(const std::string& id, const std::string& token) {
    // The length is checked here because the digest has the same size whatever the token was.
    if (!m_store || !isPlayerId(id) || token.size() < 8 || token.size() > 512) return false;
    return m_store->setTokenDigest(id, digestOf(token));
}

std::optional<RankPlayer> RankDatabase::findPlayer(const std::string& id, bool withPicture) {
    if (!m_store || !isPlayerId(id)) return std::nullopt;
    return m_store->findPlayer(id, withPicture);
}

std::optional<RankPlayer> RankDatabase::playerForToken(const std::string& token) {
    if (!m_store || token.empty() || token.size() > 512) return std::nullopt;
    return m_store->playerForDigest(digestOf(token));
}

bool RankDatabase::addFriendship(const std::string& a, const std::string& b) {
    // A player cannot befriend themselves; the store writes the pair both ways, which would be the
    // same row twice.
    if (!m_store || !isPlayerId(a) || !isPlayerId(b) || a == b) return false;
    return m_store->addFriendship(a, b);
}

std::vector<RankPlayer> RankDatabase::friendsOf(const std::string& id, bool playing) {
    if (!m_store || !isPlayerId(id)) return {};
    return m_store->friendsOf(id, playing);
}

int RankDatabase::recordInvites(const std::string& sender, const std::vector<std::string>& recipients) {
    // Returns -1 for refused input, so that 0 can mean that nobody new was invited.
    if (!m_store || !isPlayerId(sender) || !areIds(recipients, 5000)) return -1;
    return m_store->recordInvites(sender, recipients, now());
}

int64_t RankDatabase::inviteCount(const std::string& sender) {
    if (!m_store || !isPlayerId(sender)) return 0;
    return m_store->inviteCount(sender);
}

std::vector<RankPlayer> RankDatabase::listPlayers() {
    if (!m_store) return {};
    return m_store->listPlayers();
}

}  // namespace brinmoor::server
