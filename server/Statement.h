// Statement: one prepared SQLite statement with bound parameters, finalised however the caller leaves. Shared by
// the reference servers' stores, which never paste request text into SQL.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace brinmoor::server {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    // A statement prepared once and kept by its connection: left reset, with no bindings, rather than finalised.
    static Statement reused(sqlite3_stmt* kept) { return Statement(kept); }
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_kept(other.m_kept) { other.m_stmt = nullptr; }
    ~Statement() {
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
        } else if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    void bind(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int index, const std::string& bytes) {
        if (bytes.empty()) sqlite3_bind_null(m_stmt, index);
        else sqlite3_bind_blob(m_stmt, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, double value) { sqlite3_bind_double(m_stmt, index, value); }
    int step() { return sqlite3_step(m_stmt); }

    std::string text(int column) const {
        const unsigned char* p = sqlite3_column_text(m_stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(m_stmt, column))) : "";
    }
    std::string blob(int column) const {
        const void* p = sqlite3_column_blob(m_stmt, column);
        return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(m_stmt, column))) : "";
    }
    int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }

private:
    explicit Statement(sqlite3_stmt* kept) : m_stmt(kept), m_kept(true) {}
    sqlite3_stmt* m_stmt = nullptr;
    bool m_kept = false;
};

}  // namespace brinmoor::server
