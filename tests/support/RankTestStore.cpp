/*
 * Gives a ranking test its own empty store, in SQLite memory or in a new PostgreSQL schema, as the
 * environment says. open picks the backend, creates the schema over a short connection of its own
 * and then opens the database inside it; the destructor drops that schema.
 */
#include "tests/support/RankTestStore.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace testsupport {
namespace {

// Runs one fixed command of the test's own (the schema name is made here, never read from outside).
bool runOn(const std::string& conninfo, const std::string& sql, std::string* error) {
    PGconn* pg = PQconnectdb(conninfo.c_str());
    bool ok = PQstatus(pg) == CONNECTION_OK;
    // Silences server notices, such as the list of objects a cascading drop prints.
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    if (ok) {
        PGresult* r = PQexec(pg, sql.c_str());
        // This status is for commands that return no rows, so a SELECT would count as a failure
        // here.
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        // The message belongs to the result and must be copied before PQclear frees it.
        if (!ok && error) *error = PQresultErrorMessage(r);
        PQclear(r);
    } else if (error) {
        *error = PQerrorMessage(pg);
    }
    // libpq needs this call even when the connection failed.
    PQfinish(pg);
    return ok;
}

}  // namespace

bool rankTestsOnPostgres() {
    const char* backend = std::getenv("BRINMOOR_RANK_BACKEND");
    return backend && std::string(backend) == "postgres";
}

void requirePostgres(const char* why, std::string& conninfo) {
    // Cleared first, so a caller sees an empty string after a failure or a skip.
    conninfo.clear();
    const char* named = std::getenv("BRINMOOR_TEST_PG");
    if (named && *named) {
        conninfo = named;
        return;
    }
    if (std::getenv("BRINMOOR_REQUIRE_PG"))
        FAIL() << why << ", but BRINMOOR_TEST_PG names no PostgreSQL server: the test cluster did not start";
    GTEST_SKIP() << why << "; set BRINMOOR_TEST_PG to a server (tools/pg-cluster start DIR prints one)";
}

RankTestStore::~RankTestStore() {
    if (!m_schema.empty()) runOn(m_conninfo, "DROP SCHEMA IF EXISTS " + m_schema + " CASCADE", nullptr);
}

void RankTestStore::open(brinmoor::server::RankDatabase& db, int connections) {
    if (!rankTestsOnPostgres()) {
        ASSERT_TRUE(db.open(":memory:"));
        return;
    }
    requirePostgres("this run of the ranking tests is on PostgreSQL", m_conninfo);
    // FAIL and GTEST_SKIP return from requirePostgres alone, so open has to stop by itself.
    if (m_conninfo.empty()) return;
    static std::atomic<int> counter{0};
    // The process id keeps parallel test programs apart, and the counter keeps apart the stores
    // within one.
    std::string schema = "rank_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    std::string error;
    ASSERT_TRUE(runOn(m_conninfo, "CREATE SCHEMA " + schema, &error)) << error;
    // Set once the schema exists, so the destructor doesn't try to drop one that was never
    // created.
    m_schema = schema;
    // Unqualified table names resolve to the new schema. The option is appended as a further
    // key=value pair, so the connection string must be in that form, not a URI.
    ASSERT_TRUE(db.openPostgres(m_conninfo + " options=-csearch_path=" + schema, &error, connections)) << error;
}

}  // namespace testsupport
