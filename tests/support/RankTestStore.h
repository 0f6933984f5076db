// The ranking store a test runs on. By default an SQLite database in memory; with BRINMOOR_RANK_BACKEND=postgres
// (how the suite's second run of the ranking tests is registered) a schema of the test's own on the PostgreSQL
// server that BRINMOOR_TEST_PG names (tools/pg-cluster prints such a string), dropped when the test ends.
// Without that server the test is skipped, unless BRINMOOR_REQUIRE_PG is set (as tools/check does): then it
// fails, so a cluster that did not start cannot pass for a green run.
#pragma once

#include <string>

#include "server/RankDatabase.h"

namespace testsupport {

bool rankTestsOnPostgres();

// The PostgreSQL server for a test that needs one: its connection string, or "" after a skip or a (fatal)
// failure; use under ASSERT_NO_FATAL_FAILURE.
void requirePostgres(const char* why, std::string& conninfo);

class RankTestStore {
public:
    RankTestStore() = default;
    ~RankTestStore();
    RankTestStore(const RankTestStore&) = delete;
    RankTestStore& operator=(const RankTestStore&) = delete;

    // Opens `db`; use under ASSERT_NO_FATAL_FAILURE, then return when the test was skipped.
    void open(brinmoor::server::RankDatabase& db, int connections = 4);
    bool onPostgres() const { return !m_schema.empty(); }

private:
    std::string m_conninfo;
    std::string m_schema;
};

}  // namespace testsupport
