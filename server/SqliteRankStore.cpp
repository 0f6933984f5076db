#include "server/SqliteRankStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>

#include "server/RankSchema.h"
#include "server/Statement.h"

namespace brinmoor::server {
namespace {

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

RankEntry readEntry(const Statement& s) {
    return {s.text(0), int(s.integer(1)), int(s.integer(2)), int(s.integer(3))};
}

// A connection kept waiting for a lock tries again every millisecond, for two seconds. SQLite's own wait
// sleeps ever longer, up to 100 ms at a time, and so overshoots the short waits the checkpoints cause.
int waitBriefly(void*, int tries) {
    if (tries >= 2000) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

constexpr const char* kPlayerColumns = "id, name, permissions, plays, picture_type";

}  // namespace

// A read on a reader connection, or on the writer's when there are none, with its statements kept prepared.
class SqliteRankStore::Read {
public:
    explicit Read(SqliteRankStore& store) : m_store(store) {
        if (store.m_readers.empty()) {
            m_writer = std::unique_lock<std::mutex>(store.m_mutex);
            m_conn = &store.m_writerReads;
            m_conn->db = store.m_db;
            return;
        }
        std::unique_lock<std::mutex> lock(store.m_readMutex);
        store.m_readFreed.wait(lock, [&store] { return !store.m_idleReaders.empty(); });
        m_conn = store.m_idleReaders.back();
        store.m_idleReaders.pop_back();
    }
    ~Read() {
        if (m_writer.owns_lock()) return;
        {
            std::lock_guard<std::mutex> lock(m_store.m_readMutex);
            m_store.m_idleReaders.push_back(m_conn);
        }
        m_store.m_readFreed.notify_one();
    }
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;

    sqlite3* db() const { return m_conn->db; }
    Statement prepare(const char* sql) {
        sqlite3_stmt*& kept = m_conn->kept[sql];
        if (!kept && sqlite3_prepare_v3(m_conn->db, sql, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK) {
            sqlite3_finalize(kept);
            kept = nullptr;
            return Statement(m_conn->db, sql);   // fails the same way, and says so to the caller
        }
        return Statement::reused(kept);
    }
    bool exec(const char* sql) { return sqlite3_exec(m_conn->db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    SqliteRankStore& m_store;
    std::unique_lock<std::mutex> m_writer;
    Conn* m_conn = nullptr;
};

void SqliteRankStore::closeConn(Conn& c) {
    for (auto& [sql, stmt] : c.kept) sqlite3_finalize(stmt);
    c.kept.clear();
}

SqliteRankStore::~SqliteRankStore() {
    if (m_checkpointer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_checkpointMutex);
            m_closing = true;
        }
        m_checkpointWake.notify_one();
        m_checkpointer.join();
    }
    closeConn(m_writerReads);
    for (Conn& c : m_readers) {
        closeConn(c);
        sqlite3_close(c.db);
    }
    if (m_db) sqlite3_close(m_db);
}

bool SqliteRankStore::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    fail(error, message ? message : "unknown SQLite error");
    sqlite3_free(message);
    return false;
}

bool SqliteRankStore::open(const std::string& path, std::string* error, int readers) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        fail(error, std::string("cannot open ") + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory"));
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_handler(m_db, waitBriefly, nullptr);  // the admin command may write while the server runs
    // The connections read the file through one shared mapping rather than each copying pages into a cache of
    // its own (2 MB by default, against some 800 MB at a million players).
    static const char* const kMapped = "PRAGMA mmap_size = 2147483648; PRAGMA cache_size = -16384;";
    if (!exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", error) || !exec(kMapped, error)) return false;
    // Readers see the writer's database only in a file (in WAL mode): not in memory, nor in a temporary file.
    const char* file = sqlite3_db_filename(m_db, "main");
    Statement mode(m_db, "PRAGMA journal_mode");
    const bool wal = mode && mode.step() == SQLITE_ROW && mode.text(0) == "wal";
    if (!file || !*file || !wal) readers = 0;
    m_readers.resize(size_t(std::max(0, readers)));
    for (Conn& c : m_readers) {
        if (sqlite3_open_v2(file, &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(c.db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(c.db, kMapped, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(error, std::string("cannot open a reader on ") + path + ": " +
                                   (c.db ? sqlite3_errmsg(c.db) : "out of memory"));
        sqlite3_busy_handler(c.db, waitBriefly, nullptr);
        m_idleReaders.push_back(&c);
    }
    if (!m_readers.empty()) {
        // The writer would otherwise copy the log into the file, and flush it, in the middle of a request, every
        // thousand pages; a connection of the checkpointer's own does it beside the requests, without blocking
        // them. With reads always under way the log is never found unused, so it would grow without end (7 MB
        // a second at 200 writes a second): once it holds more than 8,192 pages the checkpointer also waits for
        // the reads on it to end, holding the writes off meanwhile, and the log starts again from its beginning.
        sqlite3* checkpointer = nullptr;
        if (sqlite3_open_v2(file, &checkpointer, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(checkpointer);
            return fail(error, std::string("cannot open ") + path + " for its checkpoints");
        }
        exec("PRAGMA wal_autocheckpoint = 0");
        sqlite3_busy_handler(checkpointer, waitBriefly, nullptr);
        // A connection learns that the file is in WAL mode only when it first reads it; until then a checkpoint
        // on it does nothing.
        sqlite3_exec(checkpointer, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
        m_checkpointer = std::thread([this, checkpointer] {
            std::unique_lock<std::mutex> lock(m_checkpointMutex);
            while (!m_closing) {
                m_checkpointWake.wait_for(lock, std::chrono::milliseconds(250));
                lock.unlock();
                int logged = 0, copied = 0;
                sqlite3_wal_checkpoint_v2(checkpointer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
                if (logged > 8192)
                    sqlite3_wal_checkpoint_v2(checkpointer, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
                lock.lock();
            }
            sqlite3_close(checkpointer);
        });
    }
    return true;
}

bool SqliteRankStore::migrate(std::string* error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    int64_t reached = 0;
    {
        Statement v(m_db, "PRAGMA user_version");
        if (v && v.step() == SQLITE_ROW) reached = v.integer(0);
    }
    const int64_t steps = int64_t(std::size(rank_schema::kSqliteSteps));
    for (int64_t step = reached; step < steps; ++step) {
        if (!exec(rank_schema::kSqliteSteps[step], error)) {
            exec("ROLLBACK");
            if (error) *error = "schema step " + std::to_string(step + 1) + ": " + *error;
            return false;
        }
    }
    // PRAGMA takes no bound parameters; the value is our own step count.
    std::string mark = "PRAGMA user_version = " + std::to_string(std::max(reached, steps));
    if (!exec(mark.c_str(), error) || !exec("COMMIT", error)) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

// --- the ranking --------------------------------------------------------------------------------------------

bool SqliteRankStore::upsertScore(const std::string& id, int stage, int score, int64_t now) {
    Statement s(m_db,
                "INSERT INTO scores (idfb, stage, score, updated, reports) VALUES (?1, ?2, ?3, ?4, 1) "
                "ON CONFLICT(idfb) DO UPDATE SET stage = max(stage, excluded.stage), "
                "score = max(score, excluded.score), updated = excluded.updated, reports = reports + 1 "
                "WHERE excluded.stage > scores.stage OR excluded.score > scores.score");
    if (!s) return false;
    s.bind(1, id);
    s.bind(2, int64_t(stage));
    s.bind(3, int64_t(score));
    s.bind(4, now);
    return s.step() == SQLITE_DONE;
}

bool SqliteRankStore::recordScore(const std::string& id, int stage, int score, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE")) return false;   // the score and its count move together
    bool ok = upsertScore(id, stage, score, now);
    exec(ok ? "COMMIT" : "ROLLBACK");
    return ok;
}

bool SqliteRankStore::commitFriends(const std::string& id, const std::vector<std::string>& friends,
                                    std::optional<std::pair<int, int>> score, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE")) return false;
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
    if (ok && score) ok = upsertScore(id, score->first, score->second, now);
    exec(ok ? "COMMIT" : "ROLLBACK");
    return ok;
}

std::vector<RankEntry> SqliteRankStore::friendsBoard(const std::string& id) {
    std::vector<RankEntry> out;
    Read read(*this);
    Statement s = read.prepare(
                "SELECT idfb, stage, score, reports FROM scores WHERE idfb = ?1 UNION ALL "
                "SELECT s.idfb, s.stage, s.score, s.reports FROM committed_friends f JOIN scores s ON s.idfb = f.friend "
                "WHERE f.idfb = ?1 AND f.friend <> ?1 ORDER BY 3 DESC, 1");
    if (!s) return out;
    s.bind(1, id);
    while (s.step() == SQLITE_ROW) out.push_back(readEntry(s));
    return out;
}

std::vector<RankEntry> SqliteRankStore::globalBoard(int limit) {
    std::vector<RankEntry> out;
    Read read(*this);
    Statement s = read.prepare("SELECT idfb, stage, score, reports FROM scores ORDER BY score DESC, stage DESC, idfb LIMIT ?1");
    if (!s) return out;
    s.bind(1, int64_t(limit));
    while (s.step() == SQLITE_ROW) out.push_back(readEntry(s));
    return out;
}

std::optional<RankEntry> SqliteRankStore::findScore(const std::string& id) {
    Read read(*this);
    Statement s = read.prepare("SELECT idfb, stage, score, reports FROM scores WHERE idfb = ?1");
    if (!s) return std::nullopt;
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readEntry(s);
}

std::optional<RankStanding> SqliteRankStore::standing(const std::string& id, int around) {
    Read read(*this);
    // One read transaction, so the rank and the neighbours come from the same moment.
    if (!read.exec("BEGIN")) return std::nullopt;
    struct End {
        Read& read;
        ~End() { read.exec("COMMIT"); }
    } end{read};
    // The players ahead: the higher blocks of scores, the higher scores of the player's own block, the higher
    // stages at the score, the tie ranges before the player's own, and in that range the lower ids.
    Statement me = read.prepare(
                 "SELECT s.stage, s.score, s.reports, 1 + coalesce((SELECT sum(players) FROM score_blocks WHERE block > s.score / 128), 0) + "
                 "coalesce((SELECT sum(players) FROM score_counts WHERE score > s.score AND score < (s.score / 128 + 1) * 128), 0) + "
                 "coalesce((SELECT sum(players) FROM tie_counts WHERE score = s.score AND stage > s.stage), 0) + "
                 "coalesce((SELECT sum(players) FROM tie_counts WHERE score = s.score AND stage = s.stage AND bound < b.bound), 0) + "
                 "(SELECT count(*) FROM scores t WHERE t.score = s.score AND t.stage = s.stage AND t.idfb >= b.bound AND "
                 "t.idfb < s.idfb) FROM scores s, "
                 "(SELECT coalesce(max(bound), '') AS bound FROM tie_bounds WHERE bound <= ?1) b WHERE s.idfb = ?1");
    if (!me) return std::nullopt;
    me.bind(1, id);
    if (me.step() != SQLITE_ROW) return std::nullopt;
    const int64_t stage = me.integer(0), score = me.integer(1);
    RankStanding out;
    out.self = {id, int(stage), int(score), int(me.integer(2))};
    out.rank = me.integer(3);
    // The neighbours, nearest first: each part is one range of the board's index, so a large tie costs no more
    // than a small one.
    Statement above = read.prepare(
        "SELECT idfb, stage, score, reports FROM ("
        "SELECT * FROM (SELECT idfb, stage, score, reports, 1 AS part FROM scores WHERE score = ?2 AND stage = ?3 AND "
        "idfb < ?1 ORDER BY idfb DESC LIMIT ?4) UNION ALL "
        "SELECT * FROM (SELECT idfb, stage, score, reports, 2 FROM scores WHERE score = ?2 AND stage > ?3 "
        "ORDER BY stage, idfb DESC LIMIT ?4) UNION ALL "
        "SELECT * FROM (SELECT idfb, stage, score, reports, 3 FROM scores WHERE score > ?2 "
        "ORDER BY score, stage, idfb DESC LIMIT ?4)) ORDER BY part, score, stage, idfb DESC LIMIT ?4");
    Statement below = read.prepare(
        "SELECT idfb, stage, score, reports FROM ("
        "SELECT * FROM (SELECT idfb, stage, score, reports, 1 AS part FROM scores WHERE score = ?2 AND stage = ?3 AND "
        "idfb > ?1 ORDER BY idfb LIMIT ?4) UNION ALL "
        "SELECT * FROM (SELECT idfb, stage, score, reports, 2 FROM scores WHERE score = ?2 AND stage < ?3 "
        "ORDER BY stage DESC, idfb LIMIT ?4) UNION ALL "
        "SELECT * FROM (SELECT idfb, stage, score, reports, 3 FROM scores WHERE score < ?2 "
        "ORDER BY score DESC, stage DESC, idfb LIMIT ?4)) ORDER BY part, score DESC, stage DESC, idfb LIMIT ?4");
    if (!above || !below) return std::nullopt;
    for (Statement* s : {&above, &below}) {
        s->bind(1, id);
        s->bind(2, score);
        s->bind(3, stage);
        s->bind(4, int64_t(around));
    }
    while (above.step() == SQLITE_ROW) out.above.push_back(readEntry(above));
    std::reverse(out.above.begin(), out.above.end());
    while (below.step() == SQLITE_ROW) out.below.push_back(readEntry(below));
    return out;
}

bool SqliteRankStore::bulkLoad(const std::vector<RankEntry>& scores,
                               const std::vector<std::pair<std::string, std::string>>& friends, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    {
        Statement s(m_db,
                    "INSERT INTO scores (idfb, stage, score, updated, reports) VALUES (?1, ?2, ?3, ?4, ?5) "
                    "ON CONFLICT(idfb) DO NOTHING");
        Statement f(m_db, "INSERT OR IGNORE INTO committed_friends (idfb, friend) VALUES (?1, ?2)");
        ok = s && f;
        for (size_t i = 0; ok && i < scores.size(); ++i) {
            sqlite3_reset(s.get());
            s.bind(1, scores[i].id);
            s.bind(2, int64_t(scores[i].stage));
            s.bind(3, int64_t(scores[i].score));
            s.bind(4, now);
            s.bind(5, int64_t(scores[i].reports));
            ok = s.step() == SQLITE_DONE;
        }
        for (size_t i = 0; ok && i < friends.size(); ++i) {
            sqlite3_reset(f.get());
            f.bind(1, friends[i].first);
            f.bind(2, friends[i].second);
            ok = f.step() == SQLITE_DONE;
        }
    }
    exec(ok ? "COMMIT" : "ROLLBACK");
    return ok;
}

bool SqliteRankStore::analyze() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // New tie bounds, about the square root of the player count of them, and the tie counts under them.
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = exec("DELETE FROM tie_bounds");
    if (ok) {
        Statement bounds(m_db,
                         "INSERT INTO tie_bounds (bound) SELECT idfb FROM (SELECT idfb, row_number() OVER (ORDER BY idfb) - 1 "
                         "AS n FROM scores) WHERE n > 0 AND n % ?1 = 0");
        int64_t players = 0;
        {
            Statement count(m_db, "SELECT count(*) FROM scores");
            if (count && count.step() == SQLITE_ROW) players = count.integer(0);
        }
        ok = bounds && (bounds.bind(1, std::max<int64_t>(1, int64_t(std::sqrt(double(players))))), bounds.step() == SQLITE_DONE);
    }
    ok = ok && exec("DELETE FROM tie_counts") &&
         exec("INSERT INTO tie_counts (score, stage, bound, players) SELECT score, stage, "
              "(SELECT coalesce(max(bound), '') FROM tie_bounds WHERE bound <= idfb), count(*) FROM scores GROUP BY 1, 2, 3");
    exec(ok ? "COMMIT" : "ROLLBACK");
    return ok && exec("ANALYZE");
}

// --- the emulated graph service -----------------------------------------------------------------------------

bool SqliteRankStore::putPlayer(const RankPlayer& player, const std::string& pictureType, std::string* error) {
    std::lock_guard<std::mutex> lock(m_mutex);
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
    s.bind(6, pictureType);
    if (s.step() != SQLITE_DONE) return fail(error, sqlite3_errmsg(m_db));
    return true;
}

bool SqliteRankStore::setTokenDigest(const std::string& id, const std::string& digest) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "UPDATE players SET token_digest = ?2 WHERE id = ?1");
    if (!s) return false;
    s.bind(1, id);
    s.bind(2, digest);
    return s.step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

std::optional<RankPlayer> SqliteRankStore::findPlayer(const std::string& id, bool withPicture) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string sql = std::string("SELECT ") + kPlayerColumns + ", picture FROM players WHERE id = ?1";
    Statement s(m_db, sql.c_str());
    if (!s) return std::nullopt;
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readPlayer(s, withPicture);
}

std::optional<RankPlayer> SqliteRankStore::playerForDigest(const std::string& digest) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string sql = std::string("SELECT ") + kPlayerColumns + ", NULL FROM players WHERE token_digest = ?1";
    Statement s(m_db, sql.c_str());
    if (!s) return std::nullopt;
    s.bind(1, digest);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readPlayer(s, false);
}

bool SqliteRankStore::addFriendship(const std::string& a, const std::string& b) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "INSERT OR IGNORE INTO friendships (a, b) VALUES (?1, ?2), (?2, ?1)");
    if (!s) return false;
    s.bind(1, a);
    s.bind(2, b);
    return s.step() == SQLITE_DONE;
}

std::vector<RankPlayer> SqliteRankStore::friendsOf(const std::string& id, bool playing) {
    std::vector<RankPlayer> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string sql = std::string("SELECT ") + kPlayerColumns +
                      ", NULL FROM players WHERE plays = ?2 AND id IN (SELECT b FROM friendships WHERE a = ?1) ORDER BY id";
    Statement s(m_db, sql.c_str());
    if (!s) return out;
    s.bind(1, id);
    s.bind(2, int64_t(playing ? 1 : 0));
    while (s.step() == SQLITE_ROW) out.push_back(readPlayer(s, false));
    return out;
}

int SqliteRankStore::recordInvites(const std::string& sender, const std::vector<std::string>& recipients, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE")) return -1;
    int added = 0;
    {
        Statement s(m_db, "INSERT OR IGNORE INTO invites (sender, recipient, first_at) VALUES (?1, ?2, ?3)");
        for (size_t i = 0; s && added >= 0 && i < recipients.size(); ++i) {
            sqlite3_reset(s.get());
            s.bind(1, sender);
            s.bind(2, recipients[i]);
            s.bind(3, now);
            if (s.step() != SQLITE_DONE) added = -1;
            else added += sqlite3_changes(m_db);
        }
        if (!s) added = -1;
    }
    exec(added >= 0 ? "COMMIT" : "ROLLBACK");
    return added;
}

int64_t SqliteRankStore::inviteCount(const std::string& sender) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement s(m_db, "SELECT count(*) FROM invites WHERE sender = ?1");
    if (!s) return 0;
    s.bind(1, sender);
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

std::vector<RankPlayer> SqliteRankStore::listPlayers() {
    std::vector<RankPlayer> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string sql = std::string("SELECT ") + kPlayerColumns + ", NULL FROM players ORDER BY id";
    Statement s(m_db, sql.c_str());
    if (!s) return out;
    while (s.step() == SQLITE_ROW) out.push_back(readPlayer(s, false));
    return out;
}

}  // namespace brinmoor::server
