/*
 * Keeps promoted apps, per-game notices and install reports in SQLite. open() must succeed first:
 * until then every query or write here gives its failure or empty result. Each of these takes the
 * mutex, prepares one Statement, binds, steps and copies the rows out, so callers hold plain
 * values and no database handles. Writes of apps and games check their input before taking the
 * lock, and the same shape checks serve the HTTP routes.
 */
#include "server/AppDatabase.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>

#include "server/Statement.h"

namespace brinmoor::server {
namespace {

// Runs on every open, so each table is created only if absent and existing rows stay. The
// write-ahead journal lets readers go on while another process writes. The three-column key of
// installs is what makes a repeated report a duplicate, and no foreign key ties installs to apps,
// so reports outlive a removed app.
const char* const kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS apps (
    id        TEXT PRIMARY KEY,
    name      TEXT NOT NULL,
    package   TEXT NOT NULL,
    link_apk  TEXT NOT NULL,
    coins     INTEGER NOT NULL,
    typeos    INTEGER NOT NULL DEFAULT 1,
    position  INTEGER NOT NULL DEFAULT 0,
    icon      BLOB,
    icon_type TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS games (
    package        TEXT PRIMARY KEY,
    id             INTEGER NOT NULL,
    banned         INTEGER NOT NULL DEFAULT 0,
    latest_version REAL NOT NULL DEFAULT 0,
    link           TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS installs (
    app_id     TEXT NOT NULL,
    typeos     INTEGER NOT NULL,
    client     TEXT NOT NULL,
    first_seen INTEGER NOT NULL,
    PRIMARY KEY (app_id, typeos, client)
);
)sql";

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns false so a caller can report and leave in one statement; a null error drops the text.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Reads columns by position, so both SELECTs that feed it must keep the same order: icon_type at 7
// and icon last at 8.
PromotedApp readApp(const Statement& s, bool withIcon) {
    PromotedApp app;
    app.id = s.text(0);
    app.name = s.text(1);
    app.package = s.text(2);
    app.linkApk = s.text(3);
    app.coins = int(s.integer(4));
    app.typeOs = int(s.integer(5));
    app.position = int(s.integer(6));
    app.iconType = s.text(7);
    // Without the icon, iconType is still filled, so a listing can tell that an icon exists
    // without copying its bytes.
    if (withIcon) app.icon = s.blob(8);
    return app;
}

}  // namespace

// Takes no lock, so no other thread may still be using the object.
AppDatabase::~AppDatabase() {
    if (m_db) sqlite3_close(m_db);
}

// Runs with the mutex already held by open(); locking here again would deadlock, as std::mutex is
// not recursive. SQLite allocates the message, so it is copied into error before being freed.
bool AppDatabase::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    fail(error, message ? message : "unknown SQLite error");
    sqlite3_free(message);
    return false;
}

bool AppDatabase::open(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Opening again drops the earlier connection first, and a failure below leaves m_db null,
    // which the other methods test for.
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        fail(error, std::string("cannot open ") + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory"));
        // SQLite usually hands back a handle even when opening fails. It supplies the error text
        // above and still has to be closed; closing null does nothing.
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);  // the admin command may write while the server runs
    // Comes after the busy timeout, so the schema statements also wait up to two seconds for
    // another process's lock.
    if (!exec(kSchema, error)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

// Restricts ids to characters that need no escaping in a URL path; the icon route's pattern
// accepts the same characters and length, so the two must change together.
bool AppDatabase::isAppId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!isLetter(c) && !isDigit(c) && c != '_' && c != '-') return false;
    return true;
}

// Walks the name once, with partStart true while a part still lacks its first letter.
// "org.example.game" counts three parts and passes; "a..b" fails at the second dot, "a.1b" at the
// digit.
bool AppDatabase::isPackageName(const std::string& package) {
    if (package.empty() || package.size() > 200) return false;
    int parts = 0;
    bool partStart = true;
    for (char c : package) {
        if (c == '.') {
            if (partStart) return false;
            partStart = true;
        } else if (partStart) {
            if (!isLetter(c)) return false;
            partStart = false;
            ++parts;
        } else if (!isLetter(c) && !isDigit(c) && c != '_') {
            return false;
        }
    }
    // A trailing dot leaves partStart true, so "org.example." is refused, and "game" alone has one
    // part where two are needed.
    return !partStart && parts >= 2;
}

// Judges by the leading signature bytes, not by a file name. The size tests come first so memcmp
// never reads past a short string.
std::string AppDatabase::iconTypeOf(const std::string& bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return "image/png";
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xff\xd8\xff", 3) == 0) return "image/jpeg";
    return "";
}

bool AppDatabase::putApp(const PromotedApp& app, std::string* error) {
    if (!isAppId(app.id)) return fail(error, "the id must be 1 to 64 letters, digits, '_' or '-'");
    if (!isPackageName(app.package)) return fail(error, "the package must look like org.example.game");
    if (app.coins < 0 || app.coins > 1000) return fail(error, "coins must be 0 to 1000");
    // The game ignores longer texts, so the service never hands them out.
    if (app.name.size() > 120) return fail(error, "the name must be at most 120 bytes");
    if (app.linkApk.size() > 2048) return fail(error, "the link must be at most 2048 bytes");
    // The type is worked out from the bytes and app.iconType is ignored, so the stored type agrees
    // with the stored icon. An empty icon is allowed and gets an empty type.
    std::string iconType = app.icon.empty() ? "" : iconTypeOf(app.icon);
    if (!app.icon.empty() && iconType.empty()) return fail(error, "the icon must be a PNG or JPEG file");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return fail(error, "the database is not open");
    // Replacing writes a whole new row: saving an existing id with an empty icon erases the old
    // icon. Being declared after the lock, the statement is destroyed before the mutex is
    // released.
    Statement s(m_db,
                "INSERT OR REPLACE INTO apps (id, name, package, link_apk, coins, typeos, position, icon, icon_type) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    if (!s) return fail(error, sqlite3_errmsg(m_db));
    s.bind(1, app.id);
    s.bind(2, app.name);
    s.bind(3, app.package);
    s.bind(4, app.linkApk);
    s.bind(5, int64_t(app.coins));
    s.bind(6, int64_t(app.typeOs));
    s.bind(7, int64_t(app.position));
    s.bindBlob(8, app.icon);
    s.bind(9, iconType);
    if (s.step() != SQLITE_DONE) return fail(error, sqlite3_errmsg(m_db));
    return true;
}

bool AppDatabase::removeApp(const std::string& id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return false;
    Statement s(m_db, "DELETE FROM apps WHERE id = ?1");
    if (!s) return false;
    s.bind(1, id);
    // Deleting an unknown id also ends in SQLITE_DONE, so the change count is what tells a removal
    // from a miss. It belongs to the connection, hence it is read while the lock is held.
    return s.step() == SQLITE_DONE && sqlite3_changes(m_db) > 0;
}

std::vector<PromotedApp> AppDatabase::listApps(int typeOs, bool withIcons) {
    std::vector<PromotedApp> apps;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return apps;
    // The id breaks ties, so apps sharing a position keep a stable order between calls.
    Statement s(m_db,
                "SELECT id, name, package, link_apk, coins, typeos, position, icon_type, icon FROM apps "
                "WHERE typeos = ?1 ORDER BY position, id");
    if (!s) return apps;
    s.bind(1, int64_t(typeOs));
    while (s.step() == SQLITE_ROW) apps.push_back(readApp(s, withIcons));
    return apps;
}

std::optional<PromotedApp> AppDatabase::findApp(const std::string& id, bool withIcon) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return std::nullopt;
    Statement s(m_db,
                "SELECT id, name, package, link_apk, coins, typeos, position, icon_type, icon FROM apps WHERE id = ?1");
    if (!s) return std::nullopt;
    s.bind(1, id);
    // The id is the primary key, so one step is enough: a row or nothing.
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readApp(s, withIcon);
}

// Replaces the game's whole row, keyed by package; fields left at their defaults overwrite what
// was stored, so a caller changing one field must fill in the others too.
bool AppDatabase::putGameInfo(const GameInfo& info, std::string* error) {
    if (!isPackageName(info.package)) return fail(error, "the package must look like org.example.game");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return fail(error, "the database is not open");
    Statement s(m_db,
                "INSERT OR REPLACE INTO games (package, id, banned, latest_version, link) VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!s) return fail(error, sqlite3_errmsg(m_db));
    s.bind(1, info.package);
    s.bind(2, int64_t(info.id));
    s.bind(3, int64_t(info.banned ? 1 : 0));
    s.bind(4, info.latestVersion);
    s.bind(5, info.link);
    if (s.step() != SQLITE_DONE) return fail(error, sqlite3_errmsg(m_db));
    return true;
}

std::optional<GameInfo> AppDatabase::findGameInfo(const std::string& package) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return std::nullopt;
    Statement s(m_db, "SELECT package, id, banned, latest_version, link FROM games WHERE package = ?1");
    if (!s) return std::nullopt;
    s.bind(1, package);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    GameInfo info;
    info.package = s.text(0);
    info.id = int(s.integer(1));
    info.banned = s.integer(2) != 0;
    info.latestVersion = s.real(3);
    info.link = s.text(4);
    return info;
}

// The duplicate check and the insert are one statement, so two reports arriving together cannot
// both count as new. A repeat keeps the first_seen of the first report.
int AppDatabase::recordInstall(const std::string& appId, int typeOs, const std::string& client) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return -1;
    Statement s(m_db,
                "INSERT OR IGNORE INTO installs (app_id, typeos, client, first_seen) VALUES (?1, ?2, ?3, ?4)");
    if (!s) return -1;
    s.bind(1, appId);
    s.bind(2, int64_t(typeOs));
    s.bind(3, client);
    s.bind(4, int64_t(std::time(nullptr)));
    if (s.step() != SQLITE_DONE) return -1;
    // An ignored duplicate still finishes with SQLITE_DONE but changes no row, which gives 0
    // instead of 1.
    return sqlite3_changes(m_db) > 0 ? 1 : 0;
}

// Each stored row is one distinct client, so COUNT(*) gives clients per app and platform, not the
// number of requests. Pairs without reports are absent.
std::vector<InstallCount> AppDatabase::installCounts() {
    std::vector<InstallCount> counts;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return counts;
    Statement s(m_db, "SELECT app_id, typeos, COUNT(*) FROM installs GROUP BY app_id, typeos ORDER BY app_id, typeos");
    if (!s) return counts;
    while (s.step() == SQLITE_ROW) counts.push_back({s.text(0), int(s.integer(1)), s.integer(2)});
    return counts;
}

}  // namespace brinmoor::server
