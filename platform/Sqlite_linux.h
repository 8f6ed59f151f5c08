#pragma once
// Linux: the thin layer over SQLite the hive is built on: its result codes as errors, and cached
// statements that are reset on every way out.

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace valtura {

// SQLite's result codes as errors, with messages that say what they mean for the hive.
const std::error_category& SqliteCategory();
inline std::error_code SqliteError(int rc) { return {rc, SqliteCategory()}; }

class TStatement {
public:
  TStatement() = default;
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  ~TStatement() { sqlite3_finalize(Stmt); }
  sqlite3_stmt* Stmt = nullptr;
};

// Binds, steps and resets a cached statement; the reset happens on every way out.
class TQuery {
public:
  TQuery(sqlite3* db, TStatement& st, const char* sql, std::error_code& ec) : Ec(ec) {
    if (!st.Stmt) {
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.Stmt, nullptr);
      if (rc != SQLITE_OK) {
        ec = SqliteError(rc);
        return;
      }
    }
    Stmt = st.Stmt;
  }
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;
  ~TQuery() {
    if (Stmt) {
      sqlite3_reset(Stmt);
      sqlite3_clear_bindings(Stmt);
    }
  }
  bool Ok() const { return Stmt != nullptr; }
  void Bind(int i, sqlite3_int64 v) { sqlite3_bind_int64(Stmt, i, v); }
  void Bind(int i, std::string_view v) { sqlite3_bind_text(Stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC); }
  void Bind(int i, std::span<const std::uint8_t> v) {
    sqlite3_bind_blob(Stmt, i, v.empty() ? "" : static_cast<const void*>(v.data()), static_cast<int>(v.size()),
                      SQLITE_STATIC);
  }
  // True while a row is there; false at the end or on error (then Ec is set).
  bool Step() {
    const int rc = sqlite3_step(Stmt);
    if (rc == SQLITE_ROW)
      return true;
    if (rc != SQLITE_DONE)
      Ec = SqliteError(rc);
    return false;
  }
  sqlite3_int64 Int(int col) const { return sqlite3_column_int64(Stmt, col); }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(Stmt, col))) : std::string();
  }
  std::vector<std::uint8_t> Blob(int col) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(Stmt, col));
    return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(Stmt, col)) : std::vector<std::uint8_t>();
  }

private:
  sqlite3_stmt* Stmt = nullptr;
  std::error_code& Ec;
};

} // namespace valtura
