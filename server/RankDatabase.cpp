#include "server/RankDatabase.h"

#include <openssl/sha.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "server/AppDatabase.h"
#include "server/Statement.h"

namespace brinmoor::server {
namespace {

const char* const kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS scores (
    idfb    TEXT PRIMARY KEY,
    stage   INTEGER NOT NULL,
    score   INTEGER NOT NULL,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS committed_friends (
    idfb   TEXT NOT NULL,
    friend TEXT NOT NULL,
    PRIMARY KEY (idfb, friend)
);
CREATE TABLE IF NOT EXISTS players (
    id           TEXT PRIMARY KEY,
    name         TEXT NOT NULL,
    permissions  TEXT NOT NULL DEFAULT 'user_friends,public_profile',
    plays        INTEGER NOT NULL DEFAULT 1,
    token_digest TEXT UNIQUE,
    picture      BLOB,
    picture_type TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS friendships (
    a TEXT NOT NULL,
    b TEXT NOT NULL,
    PRIMARY KEY (a, b)
);
CREATE TABLE IF NOT EXISTS invites (
    sender    TEXT NOT NULL,
    recipient TEXT NOT NULL,
    first_at  INTEGER NOT NULL,
    PRIMARY KEY (sender, recipient)
);
)sql";

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

RankPlayer readPlayer(const Statement& s, bool withPicture) {
    RankPlayer p;
    p.id = s.text(0);
    p.name = s.text(1);
    p.permissions = s.text(2);
    p.playsGame = s.integer(3) != 0;
    p.pictureType = s.text(4);
    if (withPicture) p.picture = s.blob(5);
    return p;
}

constexpr const char* kPlayerColumns = "id, name, permissions, plays, picture_type";

}  // namespace

RankDatabase::~RankDatabase() {
    if (m_db) sqlite3_close(m_db);
}

bool RankDatabase::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    fail(error, message ? message : "unknown SQLite error");
    sqlite3_free(message);
    return false;
}

bool RankDatabase::open(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        fail(error, std::string("cannot open ") + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory"));
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);  // the admin command may write while the server runs
    if (!exec(kSchema, error)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

bool RankDatabase::isPlayerId(const std::string& id) { return AppDatabase::isAppId(id); }

std::string RankDatabase::digestOf(const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    std::string hex;
    char two[3];
    for (unsigned char c : digest) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

// --- the ranking --------------------------------------------------------------------------------------------

bool RankDatabase::recordScore(const std::string& id, int stage, int score) {
    if (!isPlayerId(id) || stage < 0 || stage > kLevels || score < 0 || score > kMaxScore) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return false;
    Statement s(m_db,
                "INSERT INTO scores (idfb, stage, score, updated) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT(idfb) DO UPDATE SET stage = max(stage, excluded.stage), "
                "score = max(score, excluded.score), updated = excluded.updated");
    if (!s) return false;
    s.bind(1, id);
    s.bind(2, int64_t(stage));
    s.bind(3, int64_t(score));
    s.bind(4, int64_t(std::time(nullptr)));
    return s.step() == SQLITE_DONE;
}

bool RankDatabase::setCommittedFriends(const std::string& id, const std::vector<std::string>& friends) {
    if (!isPlayerId(id) || friends.size() > size_t(kMaxFriends)) return false;
    for (const std::string& f : friends)
        if (!isPlayerId(f)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db || !exec("BEGIN IMMEDIATE", nullptr)) return false;
    bool ok = true;
    {
        Statement clear(m_db, "DELETE FROM committed_friends WHERE idfb = ?1");
        ok = clear && (clear.bind(1, id), clear.step() == SQLITE_DONE);
        Statement add(m_db, "INSERT OR IGNORE INTO committed_friends (idfb, friend) VALUES (?1, ?2)");
        ok = ok && add;
        for (size_t i = 0; ok && i < friends.size(); ++i) {
            sqlite3_reset(add.get());
            add.bind(1, id);
            add.bind(2, friends[i]);
            ok = add.step() == SQLITE_DONE;
        }
    }
    exec(ok ? "COMMIT" : "ROLLBACK", nullptr);
    return ok;
}

std::vector<RankEntry> RankDatabase::friendsBoard(const std::string& id) {
    std::vector<RankEntry> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return out;
    Statement s(m_db,
                "SELECT s.idfb, s.stage, s.score FROM scores s WHERE s.idfb = ?1 OR s.idfb IN "
                "(SELECT friend FROM committed_friends WHERE idfb = ?1) ORDER BY s.score DESC, s.idfb");
    if (!s) return out;
    s.bind(1, id);
    while (s.step() == SQLITE_ROW) out.push_back({s.text(0), int(s.integer(1)), int(s.integer(2))});
    return out;
}

std::vector<RankEntry> RankDatabase::globalBoard(int limit) {
    std::vector<RankEntry> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return out;
    Statement s(m_db, "SELECT idfb, stage, score FROM scores ORDER BY score DESC, stage DESC, idfb LIMIT ?1");
    if (!s) return out;
    s.bind(1, int64_t(limit));
    while (s.step() == SQLITE_ROW) out.push_back({s.text(0), int(s.integer(1)), int(s.integer(2))});
    return out;
}

std::optional<RankEntry> RankDatabase::findScore(const std::string& id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return std::nullopt;
    Statement s(m_db, "SELECT idfb, stage, score FROM scores WHERE idfb = ?1");
    if (!s) return std::nullopt;
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return RankEntry{s.text(0), int(s.integer(1)), int(s.integer(2))};
}

// --- the emulated graph service -----------------------------------------------------------------------------

bool RankDatabase::putPlayer(const RankPlayer& player, std::string* error) {
    if (!isPlayerId(player.id)) return fail(error, "the id must be 1 to 64 letters, digits, '_' or '-'");
    if (player.name.empty() || player.name.size() > 120) return fail(error, "the name must be 1 to 120 bytes");
    std::string type = player.picture.empty() ? "" : AppDatabase::iconTypeOf(player.picture);
    if (!player.picture.empty() && type.empty()) return fail(error, "the picture must be a PNG or JPEG file");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return fail(error, "the database is not open");
    // An existing token stays with its player.
    Statement s(m_db,
                "INSERT INTO players (id, name, permissions, plays, picture, picture_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                "ON CONFLICT(id) DO UPDATE SET name = excluded.name, permissions = excluded.permissions, "
                "plays = excluded.plays, picture = excluded.picture, picture_type = excluded.picture_type");
    if (!s) return fail(error, sqlite3_errmsg(m_db));
    s.bind(1, player.id);
    s.bind(2, player.name);
    s.bind(3, player.permissions);
    s.bind(4, int64_t(player.playsGame ? 1 : 0));
    s.bindBlob(5, player.picture);
    s.bind(6, type);
    if (s.step() != SQLITE_DONE) return fail(error, sqlite3_errmsg(m_db));
    return true;
}

bool RankDatabase::setToken(const std::string& id, const std::string& token) {
    if (token.size() < 8 || token.size() > 512) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return false;
    Statement s(m_db, "UPDATE players SET token_digest = ?2 WHERE id = ?1");
    if (!s) return false;
    s.bind(1, id);
    s.bind(2, digestOf(token));
    return s.step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

std::optional<RankPlayer> RankDatabase::findPlayer(const std::string& id, bool withPicture) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return std::nullopt;
    std::string sql = std::string("SELECT ") + kPlayerColumns + ", picture FROM players WHERE id = ?1";
    Statement s(m_db, sql.c_str());
    if (!s) return std::nullopt;
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readPlayer(s, withPicture);
}

std::optional<RankPlayer> RankDatabase::playerForToken(const std::string& token) {
    if (token.empty() || token.size() > 512) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return std::nullopt;
    std::string sql = std::string("SELECT ") + kPlayerColumns + ", NULL FROM players WHERE token_digest = ?1";
    Statement s(m_db, sql.c_str());
    if (!s) return std::nullopt;
    s.bind(1, digestOf(token));
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readPlayer(s, false);
}

bool RankDatabase::addFriendship(const std::string& a, const std::string& b) {
    if (!isPlayerId(a) || !isPlayerId(b) || a == b) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return false;
    Statement s(m_db, "INSERT OR IGNORE INTO friendships (a, b) VALUES (?1, ?2), (?2, ?1)");
    if (!s) return false;
    s.bind(1, a);
    s.bind(2, b);
    return s.step() == SQLITE_DONE;
}

std::vector<RankPlayer> RankDatabase::friendsOf(const std::string& id, bool playing) {
    std::vector<RankPlayer> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return out;
    std::string sql = std::string("SELECT ") + kPlayerColumns +
                      ", NULL FROM players WHERE plays = ?2 AND id IN (SELECT b FROM friendships WHERE a = ?1) ORDER BY id";
    Statement s(m_db, sql.c_str());
    if (!s) return out;
    s.bind(1, id);
    s.bind(2, int64_t(playing ? 1 : 0));
    while (s.step() == SQLITE_ROW) out.push_back(readPlayer(s, false));
    return out;
}

int RankDatabase::recordInvites(const std::string& sender, const std::vector<std::string>& recipients) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return -1;
    Statement s(m_db, "INSERT OR IGNORE INTO invites (sender, recipient, first_at) VALUES (?1, ?2, ?3)");
    if (!s) return -1;
    int added = 0;
    for (const std::string& r : recipients) {
        sqlite3_reset(s.get());
        s.bind(1, sender);
        s.bind(2, r);
        s.bind(3, int64_t(std::time(nullptr)));
        if (s.step() != SQLITE_DONE) return -1;
        added += sqlite3_changes(m_db);
    }
    return added;
}

int64_t RankDatabase::inviteCount(const std::string& sender) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return 0;
    Statement s(m_db, "SELECT count(*) FROM invites WHERE sender = ?1");
    if (!s) return 0;
    s.bind(1, sender);
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

std::vector<RankPlayer> RankDatabase::listPlayers() {
    std::vector<RankPlayer> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return out;
    std::string sql = std::string("SELECT ") + kPlayerColumns + ", NULL FROM players ORDER BY id";
    Statement s(m_db, sql.c_str());
    if (!s) return out;
    while (s.step() == SQLITE_ROW) out.push_back(readPlayer(s, false));
    return out;
}

}  // namespace brinmoor::server
