/*
 * Turns the ranking and player calls into named PostgreSQL statements, run over connections shared
 * under one mutex. Apart from migrate, a public method takes a Lease, which borrows or opens a
 * connection, runs its statements and copies the rows out before the connection goes back. A
 * refused statement comes back as a result that the method turns into false, -1, zero or an empty
 * answer, while a lost connection leaves as a RankStoreUnavailable exception. Writes of several
 * statements put a Transaction inside the Lease, so an early return undoes them. migrate has to
 * come first, because preparing the statements needs their tables.
 */
#include "server/PgRankStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "server/RankSchema.h"

namespace brinmoor::server {
namespace {

// Every statement the store runs, prepared on each connection under its name.
struct Prepared {
    const char* name;
    const char* sql;
};
// The readers pick columns by position, so a SELECT list and its decoder must change together:
// entriesOf takes idfb, stage, score, reports, and playerAt takes id, name, permissions, plays,
// picture_type, picture. In score_record the WHERE skips the update unless stage or score
// improves: with stage 5 and score 900 stored, a report of stage 3 and score 950 leaves 5 and 950
// and adds one to reports, while a repeat of that report changes nothing and still succeeds.
const Prepared kStatements[] = {
    {"score_record",
     "INSERT INTO scores (idfb, stage, score, updated, reports) VALUES ($1, $2, $3, $4, 1) "
     "ON CONFLICT (idfb) DO UPDATE SET stage = GREATEST(scores.stage, excluded.stage), "
     "score = GREATEST(scores.score, excluded.score), updated = excluded.updated, reports = scores.reports + 1 "
     "WHERE excluded.stage > scores.stage OR excluded.score > scores.score"},
    {"friends_clear", "DELETE FROM committed_friends WHERE idfb = $1"},
    {"friends_add",
     "INSERT INTO committed_friends (idfb, friend) SELECT $1::text, unnest($2::text[]) ON CONFLICT DO NOTHING"},
    // The friends as one array looked up by primary key: as a join, the planner reads the whole table for a few
    // thousand friends (a parallel scan of a million rows, 90 ms, against 5,000 lookups).
    {"friends_board",
     "SELECT idfb, stage, score, reports FROM scores WHERE idfb = $1 UNION ALL "
     "SELECT idfb, stage, score, reports FROM scores WHERE idfb = ANY (ARRAY("
     "SELECT friend FROM committed_friends WHERE idfb = $1 AND friend <> $1)) ORDER BY 3 DESC, 1"},
    {"global_board", "SELECT idfb, stage, score, reports FROM scores ORDER BY score DESC, stage DESC, idfb LIMIT $1"},
    {"score_find", "SELECT idfb, stage, score, reports FROM scores WHERE idfb = $1"},
    // A player's standing in one statement (one snapshot, one round trip): the player's row with the rank, then
    // the neighbours either side (side 1 above, 2 below), in no particular order.
    // The rank counts the players ahead: the higher blocks of scores, the higher scores of the player's own
    // block, the higher stages at the score, the tie ranges before the player's own, and in that range the lower
    // ids. Each part of a side is one range of the board's index, so a large tie costs no more than a small one.
    {"standing",
     "WITH me AS (SELECT s.idfb, s.stage, s.score, s.reports, "
     "(1 + coalesce((SELECT sum(players) FROM score_blocks WHERE block > s.score / 128), 0) + "
     "coalesce((SELECT sum(players) FROM score_counts WHERE score > s.score AND score < (s.score / 128 + 1) * 128), 0) + "
     "coalesce((SELECT sum(players) FROM tie_counts WHERE score = s.score AND stage > s.stage), 0) + "
     "coalesce((SELECT sum(players) FROM tie_counts WHERE score = s.score AND stage = s.stage AND bound < b.bound), 0) + "
     "(SELECT count(*) FROM scores t WHERE t.score = s.score AND t.stage = s.stage AND t.idfb >= b.bound AND "
     "t.idfb < s.idfb))::bigint AS rank FROM scores s, (SELECT tie_bound_of($1) AS bound) b WHERE s.idfb = $1) "
     "SELECT 0 AS side, idfb, stage, score, reports, rank FROM me UNION ALL "
     "(SELECT 1, n.idfb, n.stage, n.score, n.reports, 0 FROM me, LATERAL ("
     "(SELECT 1 AS part, idfb, stage, score, reports FROM scores WHERE score = me.score AND stage = me.stage AND "
     "idfb < me.idfb ORDER BY idfb DESC LIMIT $2) UNION ALL "
     "(SELECT 2, idfb, stage, score, reports FROM scores WHERE score = me.score AND stage > me.stage "
     "ORDER BY stage, idfb DESC LIMIT $2) UNION ALL "
     "(SELECT 3, idfb, stage, score, reports FROM scores WHERE score > me.score "
     "ORDER BY score, stage, idfb DESC LIMIT $2)) n ORDER BY n.part, n.score, n.stage, n.idfb DESC LIMIT $2) UNION ALL "
     "(SELECT 2, n.idfb, n.stage, n.score, n.reports, 0 FROM me, LATERAL ("
     "(SELECT 1 AS part, idfb, stage, score, reports FROM scores WHERE score = me.score AND stage = me.stage AND "
     "idfb > me.idfb ORDER BY idfb LIMIT $2) UNION ALL "
     "(SELECT 2, idfb, stage, score, reports FROM scores WHERE score = me.score AND stage < me.stage "
     "ORDER BY stage DESC, idfb LIMIT $2) UNION ALL "
     "(SELECT 3, idfb, stage, score, reports FROM scores WHERE score < me.score "
     "ORDER BY score DESC, stage DESC, idfb LIMIT $2)) n ORDER BY n.part, n.score DESC, n.stage DESC, n.idfb LIMIT $2)"},
    {"player_put",
     "INSERT INTO players (id, name, permissions, plays, picture, picture_type) VALUES ($1, $2, $3, $4, $5, $6) "
     "ON CONFLICT (id) DO UPDATE SET name = excluded.name, permissions = excluded.permissions, "
     "plays = excluded.plays, picture = excluded.picture, picture_type = excluded.picture_type"},
    {"token_set", "UPDATE players SET token_digest = $2 WHERE id = $1"},
    {"player_find", "SELECT id, name, permissions, plays, picture_type, picture FROM players WHERE id = $1"},
    {"player_for_digest",
     "SELECT id, name, permissions, plays, picture_type, NULL FROM players WHERE token_digest = $1"},
    {"friendship_add", "INSERT INTO friendships (a, b) VALUES ($1, $2), ($2, $1) ON CONFLICT DO NOTHING"},
    {"friends_of",
     "SELECT id, name, permissions, plays, picture_type, NULL FROM players WHERE plays = $2 AND "
     "id IN (SELECT b FROM friendships WHERE a = $1) ORDER BY id"},
    {"invite_add",
     "INSERT INTO invites (sender, recipient, first_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"},
    {"invite_count", "SELECT count(*) FROM invites WHERE sender = $1"},
    {"players_list", "SELECT id, name, permissions, plays, picture_type, NULL FROM players ORDER BY id"},
};

// A connection that failed in one of these ways is gone, or its server is going or coming: the request is
// answered "unavailable" rather than "refused".
bool isConnectionLoss(PGconn* pg, const PGresult* res) {
    // The connection's own state is asked first, since a dead socket may leave a result with no
    // SQLSTATE to go by.
    if (PQstatus(pg) == CONNECTION_BAD) return true;
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    // Without a SQLSTATE the error did not come from the server. A null result then counts as a
    // loss, while a result libpq built itself on a working connection does not.
    if (!state) return res == nullptr;
    // Matched by prefix: 57P01, an administrator's shutdown, counts as a loss, while 23505, a
    // duplicate key, is an ordinary refusal and leaves the connection in use.
    return std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "57P", 3) == 0 || std::strcmp(state, "53300") == 0;
}

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// One statement argument. It owns its bytes, so the pointers that run collects stay valid for the
// length of the call.
struct Param {
    std::string value;
    bool null = false;
    bool binary = false;
};
Param text(const std::string& v) { return {v}; }
Param number(int64_t v) { return {std::to_string(v)}; }
// An empty string becomes SQL NULL, so a player without a picture stores no picture. Otherwise the
// bytes go in binary format, which keeps zero bytes and needs no escaping.
Param bytes(const std::string& v) { return {v, v.empty(), true}; }

// For text-format results. libpq gives an empty string for NULL, which reads as 0.
int toInt(const PGresult* r, int row, int col) { return std::atoi(PQgetvalue(r, row, col)); }
std::string textAt(const PGresult* r, int row, int col) {
    // The length comes from libpq and not from a terminator, so binary values with zero bytes
    // inside arrive whole.
    return std::string(PQgetvalue(r, row, col), size_t(PQgetlength(r, row, col)));
}

std::vector<RankEntry> entriesOf(const PGresult* r) {
    std::vector<RankEntry> out;
    for (int i = 0; i < PQntuples(r); ++i)
        out.push_back({textAt(r, i, 0), toInt(r, i, 1), toInt(r, i, 2), toInt(r, i, 3)});
    return out;
}

// Reads one row of a text-format result. findPlayer asks for binary and decodes its own row,
// because atoi cannot read the binary form of plays.
RankPlayer playerAt(const PGresult* r, int row, bool withPicture) {
    RankPlayer p;
    p.id = textAt(r, row, 0);
    p.name = textAt(r, row, 1);
    p.permissions = textAt(r, row, 2);
    p.playsGame = toInt(r, row, 3) != 0;
    p.pictureType = textAt(r, row, 4);
    if (withPicture && !PQgetisnull(r, row, 5)) p.picture = textAt(r, row, 5);
    return p;
}

// One line: libpq's messages come in several, indented with tabs.
std::string oneLine(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
        // Drops a space at the start or after another space, so "FATAL:  gone\n\tretry\n" becomes
        // "FATAL: gone retry" once the loop below has trimmed the end.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// acquire and lost call this while holding m_mutex, so it must not call back into the pool.
void logLine(const std::string& line) {
    std::fprintf(stderr, "brinmoor-rankserver: %s\n", oneLine(line).c_str());
    std::fflush(stderr);
}

}  // namespace

// One borrowed connection: runs prepared statements on it and gives it back when done, or closes it when it
// broke or was left inside a transaction.
class PgRankStore::Lease {
public:
    // When acquire throws, the Lease was not constructed, so its destructor does not run and there
    // is no connection to give back.
    explicit Lease(PgRankStore& store) : m_store(store), m_conn(store.acquire()) {}
    // A connection whose status is not idle still has a transaction open or failed, and the next
    // borrower's statements would land inside it, so it is closed instead of pooled.
    ~Lease() { m_store.release(m_conn, m_broken || PQtransactionStatus(m_conn.pg) != PQTRANS_IDLE); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // The statement's result, successful or not; throws when the connection is lost.
    Result run(const char* name, const std::vector<Param>& params, bool binaryResult = false) {
        // Three parallel arrays, as libpq wants them, with one slot per parameter. For text
        // parameters libpq ignores the length and reads up to the terminator; the binary ones
        // depend on it.
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            values.push_back(p.null ? nullptr : p.value.c_str());
            lengths.push_back(int(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        Result r(PQexecPrepared(m_conn.pg, name, int(params.size()), values.data(), lengths.data(), formats.data(),
                                binaryResult ? 1 : 0));
        // Throws on a lost connection. Other errors pass through, so the caller has to test the
        // result with ok before reading rows from it.
        check(r.get());
        return r;
    }
    // A fixed command of our own (BEGIN, COMMIT, ROLLBACK); true when it succeeded.
    bool command(const char* sql) {
        Result r(PQexec(m_conn.pg, sql));
        check(r.get());
        return PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    }
    static bool ok(const Result& r) {
        ExecStatusType s = PQresultStatus(r.get());
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    PGconn* pg() { return m_conn.pg; }
    // libpq returns no result at all when it cannot send or runs out of memory, and that is
    // treated as a fatal error. COPY_IN counts as success because bulkLoad starts its copies
    // through here.
    void check(const PGresult* r) {
        ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_COPY_IN) return;
        if (isConnectionLoss(m_conn.pg, r)) {
            // Set before the call below, which does not return: the exception unwinds into the
            // Lease destructor, and that reads this flag to close the connection.
            m_broken = true;
            m_store.lost(m_conn, r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn.pg));
        }
    }

private:
    PgRankStore& m_store;
    Conn m_conn;
    bool m_broken = false;
};

// A write transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(PgRankStore::Lease& lease, const char* begin = "BEGIN") : m_lease(lease) {
        // Stays false when the begin command is refused. The caller must test the object before
        // writing, or its statements would commit one by one.
        m_open = m_lease.command(begin);
    }
    // Runs before the Lease declared ahead of it is destroyed, so the connection is idle again by
    // the time it goes back to the pool. A loss during the rollback is swallowed because an
    // exception must not leave a destructor, and the server drops an unfinished transaction
    // itself.
    ~Transaction() {
        if (m_open) {
            try {
                m_lease.command("ROLLBACK");
            } catch (const RankStoreUnavailable&) {
            }
        }
    }
    explicit operator bool() const { return m_open; }
    // Call this after statements that have succeeded. PostgreSQL answers COMMIT in a failed
    // transaction by rolling back, yet reports the command as completed, so the result here would
    // not reveal the earlier failure. The callers therefore return at the first refused statement.
    bool commit() {
        // Cleared first, so the destructor sends no ROLLBACK after the COMMIT, even when the
        // COMMIT throws.
        m_open = false;
        return m_lease.command("COMMIT");
    }

private:
    PgRankStore::Lease& m_lease;
    bool m_open = false;
};

// Opens nothing yet; connections are made on demand in acquire. The capacity is at least 1, since
// with 0 a request could only wait until it timed out.
PgRankStore::PgRankStore(std::string conninfo, int connections)
    : m_conninfo(std::move(conninfo)), m_capacity(size_t(std::max(1, connections))) {}

// Closes the idle connections. A Lease keeps a reference to the store, so leases have to end
// before the store does.
PgRankStore::~PgRankStore() {
    for (Conn& c : m_idle) PQfinish(c.pg);
}

// Gives a connection without the prepared statements, which acquire adds. migrate uses it as it
// is, because the tables may not exist yet at that point.
PGconn* PgRankStore::connect(std::string* error) {
    // The caller's string comes last, so its own connect_timeout wins.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"3", "brinmoor-rankserver", m_conninfo.c_str(), nullptr};
    // The final 1 lets dbname carry a whole connection string, which libpq expands in place.
    // Settings named later override earlier ones.
    PGconn* pg = PQconnectdbParams(keys, values, 1);
    if (!pg || PQstatus(pg) != CONNECTION_OK) {
        if (error) *error = pg ? PQerrorMessage(pg) : "out of memory";
        // A failed attempt still hands back an object holding the error text, which has to be
        // freed after the text is copied.
        PQfinish(pg);
        return nullptr;
    }
    // The server's notices (a shutdown's warning among them) are not this program's log.
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    Result quiet(PQexec(pg, "SET client_min_messages = warning"));
    return pg;
}

// Hands out an idle connection if there is one, else opens one while fewer than m_capacity exist,
// else waits up to five seconds for a release. A woken thread goes round the loop again, because
// another may have taken the connection first.
PgRankStore::Conn PgRankStore::acquire() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_idle.empty()) {
            Conn c = m_idle.back();
            m_idle.pop_back();
            return c;
        }
        if (m_open < m_capacity) break;
        if (!m_freed.wait_for(lock, std::chrono::seconds(5), [this] { return !m_idle.empty() || m_open < m_capacity; }))
            throw RankStoreUnavailable("every database connection is busy");
    }
    // Within 200 ms of the last failure the request fails at once, so a burst of requests during
    // an outage does not have each one wait on its own connection attempt.
    if (m_down && std::chrono::steady_clock::now() - m_lastFailure < std::chrono::milliseconds(200))
        throw RankStoreUnavailable("the database server is unreachable");
    // The place is reserved before the lock is let go, so parallel openers cannot exceed the
    // capacity. The generation is read here too: if a loss is recorded while this thread is
    // connecting, the number no longer matches and release closes the connection.
    ++m_open;
    uint64_t generation = m_generation;
    lock.unlock();

    // Connecting and preparing take network time and run unlocked, so other threads can still
    // borrow and return connections meanwhile.
    std::string error;
    PGconn* pg = connect(&error);
    bool prepared = pg != nullptr;
    for (size_t i = 0; prepared && i < std::size(kStatements); ++i) {
        Result r(PQprepare(pg, kStatements[i].name, kStatements[i].sql, 0, nullptr));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            error = PQresultErrorMessage(r.get());
            prepared = false;
        }
    }
    lock.lock();
    // A statement that cannot be prepared is handled like a failed connection. The reserved place
    // is given up and one waiter is woken, as it may now try to open its own.
    if (!prepared) {
        PQfinish(pg);
        --m_open;
        m_freed.notify_one();
        m_lastFailure = std::chrono::steady_clock::now();
        if (!m_down) {
            m_down = true;
            ++m_generation;
            logLine("the PostgreSQL server is unreachable (" + error + "); answering 503 until it is back");
        }
        throw RankStoreUnavailable("the database server is unreachable");
    }
    if (m_down) {
        m_down = false;
        logLine("the PostgreSQL server is back");
    }
    return {pg, generation};
}

// Closes or pools the connection, then wakes one waiter; either way there is now an idle
// connection or a free place. A stale generation means the server was lost after this connection
// was begun, even if this borrower noticed nothing.
void PgRankStore::release(Conn conn, bool broken) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (broken || conn.generation != m_generation) {
        PQfinish(conn.pg);
        --m_open;
    } else {
        m_idle.push_back(conn);
    }
    m_freed.notify_one();
}

void PgRankStore::lost(const Conn& conn, const std::string& why) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first loss of this generation of connections is logged; the others went with it.
    if (conn.generation == m_generation && !m_down) {
        // Raising the generation retires the connections still out on loan. With two leases of
        // generation 1, the first loss makes it 2 and logs; the second lease finds 1 against 2 and
        // just throws. Idle connections are closed here, and their places are taken off m_open.
        m_down = true;
        m_lastFailure = std::chrono::steady_clock::now();
        ++m_generation;
        for (Conn& c : m_idle) PQfinish(c.pg);
        m_open -= m_idle.size();
        m_idle.clear();
        logLine("lost the PostgreSQL connection (" + why + "); answering 503 until it is back");
    }
    throw RankStoreUnavailable("the database connection was lost");
}

// Works on a connection of its own, outside the pool and its count. The pending steps share one
// transaction, so a failure at any point leaves the schema as it was; closing the connection below
// drops the unfinished transaction.
bool PgRankStore::migrate(std::string* error) {
    PGconn* pg = connect(error);
    if (!pg) return false;
    auto run = [pg, error](const char* sql) {
        Result r(PQexec(pg, sql));
        ExecStatusType s = PQresultStatus(r.get());
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return true;
        if (error) *error = PQresultErrorMessage(r.get());
        return false;
    };
    // The advisory lock makes two programs starting on one database take turns, and it ends with
    // the transaction. The second then reads the step the first one recorded and finds nothing
    // left to do.
    bool ok = run("BEGIN") && run("SELECT pg_advisory_xact_lock(4242003500)") &&
              run("CREATE TABLE IF NOT EXISTS rank_schema (step INTEGER NOT NULL)");
    int reached = 0;
    if (ok) {
        Result r(PQexec(pg, "SELECT coalesce(max(step), 0) FROM rank_schema"));
        ok = PQresultStatus(r.get()) == PGRES_TUPLES_OK;
        if (ok) reached = toInt(r.get(), 0, 0);
    }
    const int steps = int(std::size(rank_schema::kPostgresSteps));
    // rank_schema holds how many steps have been applied, so that number is also the index of the
    // next. With 2 reached and 4 known, indexes 2 and 3 run, an error names them as steps 3 and 4,
    // and 4 is recorded. A database already further on is left alone. Steps must therefore be
    // appended, not reordered.
    for (int step = reached; ok && step < steps; ++step) {
        ok = run(rank_schema::kPostgresSteps[step]);
        if (!ok && error) *error = "schema step " + std::to_string(step + 1) + ": " + *error;
    }
    if (ok && reached < steps) {
        const std::string value = std::to_string(steps);
        const char* values[] = {value.c_str()};
        Result r(PQexecParams(pg, "INSERT INTO rank_schema (step) VALUES ($1::integer)", 1, nullptr, values, nullptr,
                              nullptr, 0));
        ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
        if (!ok && error) *error = PQresultErrorMessage(r.get());
    }
    ok = ok && run("COMMIT");
    PQfinish(pg);
    return ok;
}

// --- the ranking --------------------------------------------------------------------------------------------

bool PgRankStore::recordScore(const std::string& id, int stage, int score, int64_t now) {
    // The merge with the stored row happens inside the server, so two reports for one player at
    // the same moment cannot undo each other's best, as a read followed by a write could.
    Lease lease(*this);
    // One statement: the score row and, by trigger, its count commit together.
    return Lease::ok(lease.run("score_record", {text(id), number(stage), number(score), number(now)}));
}

bool PgRankStore::commitFriends(const std::string& id, const std::vector<std::string>& friends,
                                std::optional<std::pair<int, int>> score, int64_t now) {
    // The ids are checked to be letters, digits, '_' and '-', so they need no quoting inside the array value.
    std::string array = "{";
    // Builds PostgreSQL's array form, for example {a1,b2}. An empty list gives {}, which unnests
    // to no rows and so clears the player's friends.
    for (size_t i = 0; i < friends.size(); ++i) array += (i ? "," : "") + friends[i];
    array += "}";
    Lease lease(*this);
    Transaction tx(lease);
    if (!tx) return false;
    // Replaces the list instead of adding to it. The old rows go first, and since the transaction
    // covers both statements and the score, readers see the old list or the new one.
    if (!Lease::ok(lease.run("friends_clear", {text(id)}))) return false;
    if (!Lease::ok(lease.run("friends_add", {text(id), text(array)}))) return false;
    if (score && !Lease::ok(lease.run("score_record", {text(id), number(score->first), number(score->second), number(now)})))
        return false;
    return tx.commit();
}

std::vector<RankEntry> PgRankStore::friendsBoard(const std::string& id) {
    Lease lease(*this);
    Result r = lease.run("friends_board", {text(id)});
    // A refused query gives an empty list, the same as a player with no rows; a lost connection
    // throws instead.
    return Lease::ok(r) ? entriesOf(r.get()) : std::vector<RankEntry>{};
}

std::vector<RankEntry> PgRankStore::globalBoard(int limit) {
    Lease lease(*this);
    Result r = lease.run("global_board", {number(limit)});
    return Lease::ok(r) ? entriesOf(r.get()) : std::vector<RankEntry>{};
}

std::optional<RankEntry> PgRankStore::findScore(const std::string& id) {
    Lease lease(*this);
    Result r = lease.run("score_find", {text(id)});
    if (!Lease::ok(r) || PQntuples(r.get()) != 1) return std::nullopt;
    return entriesOf(r.get()).front();
}

std::optional<RankStanding> PgRankStore::standing(const std::string& id, int around) {
    Lease lease(*this);
    // The rank is summed from counts. A score of 300 lies in block 300 / 128 = 2, so it adds the
    // players of blocks 3 and up, then those with scores 301 to 383, then the ties ahead, and 1.
    // The 128 must agree with how score_blocks is filled. Each side is limited to `around` rows.
    Result r = lease.run("standing", {text(id), number(around)});
    if (!Lease::ok(r)) return std::nullopt;
    std::optional<RankStanding> out;
    std::vector<RankEntry> sides[3];
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        const int side = toInt(r.get(), i, 0);
        if (side < 0 || side > 2) continue;
        // The columns sit one place further right than entriesOf expects, because the side number
        // comes first.
        sides[side].push_back({textAt(r.get(), i, 1), toInt(r.get(), i, 2), toInt(r.get(), i, 3), toInt(r.get(), i, 4)});
        // Rank is read from the player's own row; the neighbour rows carry 0 there.
        if (side == 0) {
            out.emplace();
            out->rank = std::atoll(PQgetvalue(r.get(), i, 5));
        }
    }
    // The neighbours are selected from the player's row, so a player without a score yields no
    // rows at all.
    if (!out) return std::nullopt;
    // Both sides in the board's order: the nearest above comes last, the nearest below first.
    auto boardOrder = [](const RankEntry& a, const RankEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.stage != b.stage) return a.stage > b.stage;
        return a.id < b.id;
    };
    std::sort(sides[1].begin(), sides[1].end(), boardOrder);
    std::sort(sides[2].begin(), sides[2].end(), boardOrder);
    out->self = sides[0].front();
    out->above = std::move(sides[1]);
    out->below = std::move(sides[2]);
    return out;
}

bool PgRankStore::bulkLoad(const std::vector<RankEntry>& scores,
                           const std::vector<std::pair<std::string, std::string>>& friends, int64_t now) {
    // Loads both lists in one transaction with COPY, which does not merge as score_record does: an
    // id already in scores, or listed twice, fails the load and nothing is kept.
    Lease lease(*this);
    Transaction tx(lease);
    if (!tx) return false;
    // Runs one COPY. `each` receives a function that takes a line and returns false when sending
    // failed, at which point `each` must stop.
    auto copy = [&lease](const char* sql, auto&& each) {
        Result start(PQexec(lease.pg(), sql));
        lease.check(start.get());
        if (PQresultStatus(start.get()) != PGRES_COPY_IN) return false;
        std::string chunk;
        bool ok = each([&](const std::string& line) {
            chunk += line;
            // Lines are gathered to 65,536 bytes before sending, which saves a libpq call per row.
            // What remains below that size is sent after the loop.
            if (chunk.size() < (1 << 16)) return true;
            bool sent = PQputCopyData(lease.pg(), chunk.data(), int(chunk.size())) == 1;
            chunk.clear();
            return sent;
        });
        ok = ok && (chunk.empty() || PQputCopyData(lease.pg(), chunk.data(), int(chunk.size())) == 1);
        // Passing a message instead of null makes the server fail the COPY, so a partly sent list
        // is discarded.
        if (PQputCopyEnd(lease.pg(), ok ? nullptr : "abandoned") != 1) return false;
        // The outcome of the COPY arrives as a separate result. The results must be read until
        // null, or the connection would not accept the next command.
        Result end(PQgetResult(lease.pg()));
        lease.check(end.get());
        while (PGresult* more = PQgetResult(lease.pg())) PQclear(more);
        return ok && PQresultStatus(end.get()) == PGRES_COMMAND_OK;
    };
    // The ids are of the checked shape, so they need no escaping in COPY's text format.
    bool ok = copy("COPY scores (idfb, stage, score, updated, reports) FROM STDIN", [&](auto&& put) {
        for (const RankEntry& e : scores)
            if (!put(e.id + "\t" + std::to_string(e.stage) + "\t" + std::to_string(e.score) + "\t" +
                     std::to_string(now) + "\t" + std::to_string(e.reports) + "\n"))
                return false;
        return true;
    });
    ok = ok && copy("COPY committed_friends (idfb, friend) FROM STDIN", [&](auto&& put) {
        for (const auto& f : friends)
            if (!put(f.first + "\t" + f.second + "\n")) return false;
        return true;
    });
    return ok && tx.commit();
}

bool PgRankStore::analyze() {
    // The rebuild commits before the vacuums start, because PostgreSQL refuses VACUUM inside a
    // transaction block. A vacuum that fails makes this return false, but the rebuilt counts stay.
    Lease lease(*this);
    {
        // New tie bounds and the tie counts under them, with the score writers held off meanwhile.
        Transaction tx(lease);
        // This lock mode blocks writers and lets plain reads go on. A bound is placed at every
        // step-th id, the step being the square root of the row count: 10,000 scores give a step
        // of 100 and 99 bounds. The bounds are replaced before tie_counts, whose rows are grouped
        // by them.
        if (!tx || !lease.command("LOCK TABLE scores IN SHARE ROW EXCLUSIVE MODE") ||
            !lease.command("DELETE FROM tie_bounds") ||
            !lease.command("INSERT INTO tie_bounds (bound) SELECT idfb FROM (SELECT idfb, row_number() OVER (ORDER BY "
                           "idfb) - 1 AS n FROM scores) ids, (SELECT greatest(1, floor(sqrt(count(*))))::bigint AS step "
                           "FROM scores) every WHERE n > 0 AND n % every.step = 0") ||
            !lease.command("DELETE FROM tie_counts") ||
            !lease.command("INSERT INTO tie_counts (score, stage, bound, players) SELECT score, stage, "
                           "tie_bound_of(idfb), count(*) FROM scores GROUP BY 1, 2, 3") ||
            !tx.commit())
            return false;
    }
    // The kept counts are small tables rewritten row by row at every score; FULL gives their space back after a
    // bulk load. VACUUM also marks the pages all-visible, which lets the counts read the index alone.
    return lease.command("VACUUM FULL ANALYZE score_counts") && lease.command("VACUUM FULL ANALYZE score_blocks") &&
           lease.command("VACUUM FULL ANALYZE tie_counts") && lease.command("VACUUM ANALYZE tie_bounds") &&
           lease.command("VACUUM ANALYZE scores") && lease.command("VACUUM ANALYZE committed_friends");
}

// --- the emulated graph service -----------------------------------------------------------------------------

bool PgRankStore::putPlayer(const RankPlayer& player, const std::string& pictureType, std::string* error) {
    Lease lease(*this);
    // An existing player is overwritten, picture included, but the token digest is not among the
    // columns, so the player's token survives the update.
    Result r = lease.run("player_put", {text(player.id), text(player.name), text(player.permissions),
                                        number(player.playsGame ? 1 : 0), bytes(player.picture), text(pictureType)});
    if (Lease::ok(r)) return true;
    if (error) *error = PQresultErrorMessage(r.get());
    return false;
}

bool PgRankStore::setTokenDigest(const std::string& id, const std::string& digest) {
    Lease lease(*this);
    Result r = lease.run("token_set", {text(id), text(digest)});
    // An UPDATE that matches no row still succeeds, so the row count is what tells an unknown
    // player from a stored digest.
    return Lease::ok(r) && std::strcmp(PQcmdTuples(r.get()), "1") == 0;
}

std::optional<RankPlayer> PgRankStore::findPlayer(const std::string& id, bool withPicture) {
    Lease lease(*this);
    // Binary results spare the picture its text form, which would be hex and need decoding.
    Result r = lease.run("player_find", {text(id)}, true);
    if (!Lease::ok(r) || PQntuples(r.get()) != 1) return std::nullopt;
    // The binary answer: the text columns are their bytes, `plays` a big-endian integer.
    RankPlayer p;
    p.id = textAt(r.get(), 0, 0);
    p.name = textAt(r.get(), 0, 1);
    p.permissions = textAt(r.get(), 0, 2);
    const auto* plays = reinterpret_cast<const unsigned char*>(PQgetvalue(r.get(), 0, 3));
    // A test for non-zero needs no byte swapping: 1 arrives as 0, 0, 0, 1. A length other than 4
    // reads as not playing.
    p.playsGame = PQgetlength(r.get(), 0, 3) == 4 && (plays[0] | plays[1] | plays[2] | plays[3]) != 0;
    p.pictureType = textAt(r.get(), 0, 4);
    if (withPicture && !PQgetisnull(r.get(), 0, 5)) p.picture = textAt(r.get(), 0, 5);
    return p;
}

std::optional<RankPlayer> PgRankStore::playerForDigest(const std::string& digest) {
    Lease lease(*this);
    Result r = lease.run("player_for_digest", {text(digest)});
    if (!Lease::ok(r) || PQntuples(r.get()) != 1) return std::nullopt;
    return playerAt(r.get(), 0, false);
}

bool PgRankStore::addFriendship(const std::string& a, const std::string& b) {
    Lease lease(*this);
    // Stores the pair in both directions, so friendsOf finds it from either player by looking at
    // one column.
    return Lease::ok(lease.run("friendship_add", {text(a), text(b)}));
}

std::vector<RankPlayer> PgRankStore::friendsOf(const std::string& id, bool playing) {
    Lease lease(*this);
    // The flag is compared for equality, so false selects the friends who do not play, not the
    // whole list.
    Result r = lease.run("friends_of", {text(id), number(playing ? 1 : 0)});
    std::vector<RankPlayer> out;
    if (Lease::ok(r))
        for (int i = 0; i < PQntuples(r.get()); ++i) out.push_back(playerAt(r.get(), i, false));
    return out;
}

int PgRankStore::recordInvites(const std::string& sender, const std::vector<std::string>& recipients, int64_t now) {
    Lease lease(*this);
    Transaction tx(lease);
    if (!tx) return -1;
    int added = 0;
    for (const std::string& recipient : recipients) {
        Result r = lease.run("invite_add", {text(sender), text(recipient), number(now)});
        if (!Lease::ok(r)) return -1;
        // An invitation already on record affects 0 rows and keeps its first time. Inviting three
        // players of whom one was invited before therefore returns 2.
        added += std::atoi(PQcmdTuples(r.get()));
    }
    return tx.commit() ? added : -1;
}

int64_t PgRankStore::inviteCount(const std::string& sender) {
    Lease lease(*this);
    Result r = lease.run("invite_count", {text(sender)});
    // A refused query also answers 0, so the caller cannot tell it from a sender without invites.
    return Lease::ok(r) && PQntuples(r.get()) == 1 ? std::atoll(PQgetvalue(r.get(), 0, 0)) : 0;
}

std::vector<RankPlayer> PgRankStore::listPlayers() {
    Lease lease(*this);
    Result r = lease.run("players_list", {});
    std::vector<RankPlayer> out;
    if (Lease::ok(r))
        for (int i = 0; i < PQntuples(r.get()); ++i) out.push_back(playerAt(r.get(), i, false));
    return out;
}

}  // namespace brinmoor::server
