/*
 * Gives SQLite's result codes an error category whose messages speak of the hive, shared as one
 * static instance.
 */
#include "platform/Sqlite_linux.h"

namespace valtura {

namespace {

class TSqliteCategory : public std::error_category {
public:
  const char* name() const noexcept override { return "sqlite"; }
  std::string message(int code) const override {
    if (code == SQLITE_CONSTRAINT_FOREIGNKEY)
      return "the key was deleted by another program";
    // Extended codes keep their primary code in the low byte, so every busy or not-a-database
    // variant gets one message.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
      return "the hive is locked by another program (gave up after 5 seconds)";
    case SQLITE_NOTADB:
      return "the file is not a settings hive";
    default:
      return sqlite3_errstr(code);
    }
  }
};

} // namespace

const std::error_category& SqliteCategory() {
  static const TSqliteCategory category;
  return category;
}

} // namespace valtura
