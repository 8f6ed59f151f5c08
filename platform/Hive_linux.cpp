// The Linux store: an SQLite database that keeps the registry's model (keys, values with kind and
// bytes, names compared without regard to ASCII case). Each operation is one transaction; WAL lets
// readers go on while another program writes, and a writer waits for the lock a bounded time.

#include "platform/Hive.h"
#include "platform/FileWriter.h"
#include "platform/Sqlite_linux.h"

#include "store/Layout.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {

namespace {

constexpr int ApplicationId = 0x56414C54; // marks a file as a hive, so no other database is taken for one
constexpr int BusyTimeoutMs = 5000;
constexpr const char* TemporarySuffix = ".new-XXXXXX";
constexpr sqlite3_int64 RootId = 1;

std::error_code Errno() { return {errno, std::generic_category()}; }

constexpr const char* Schema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA application_id = 1447119956;
PRAGMA user_version = 1;
BEGIN;
CREATE TABLE Keys(
  Id INTEGER PRIMARY KEY,
  Parent INTEGER REFERENCES Keys(Id) ON DELETE CASCADE,
  Name TEXT NOT NULL COLLATE NOCASE,
  UNIQUE(Parent, Name));
CREATE TABLE Vals(
  Key INTEGER NOT NULL REFERENCES Keys(Id) ON DELETE CASCADE,
  Name TEXT NOT NULL COLLATE NOCASE,
  Seq INTEGER NOT NULL,
  Kind INTEGER NOT NULL,
  Data BLOB NOT NULL,
  PRIMARY KEY(Key, Name)) WITHOUT ROWID;
CREATE UNIQUE INDEX ValsInOrder ON Vals(Key, Seq);
INSERT INTO Keys(Id, Parent, Name) VALUES (1, NULL, '');
COMMIT;
)sql";
static_assert(ApplicationId == 1447119956);


class THive;

// One cached statement per kind of query.
enum TSlot { SlotFindChild, SlotInsertChild, SlotGetValue, SlotSetValue, SlotDeleteValue, SlotListChildren,
             SlotListValues, SlotCountChildren, SlotCountValues, SlotDeleteKey, SlotSubtree, SlotCount };

class THiveKey final : public IStoreKey {
public:
  THiveKey(THive& hive, sqlite3_int64 id, std::size_t depth) : Hive(hive), Id(id), Depth(depth) {}
  ~THiveKey() override;
  bool Writable() const override;
  bool QueryValue(std::string_view name, TRawValue& out, std::error_code& ec) override;
  bool SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data,
                std::error_code& ec) override;
  bool DeleteValue(std::string_view name, std::error_code& ec) override;
  bool ListSubkeys(std::vector<std::string>& names, std::error_code& ec) override;
  bool ListValues(std::vector<TRawValue>& values, std::error_code& ec) override;
  bool CountEntries(std::size_t& subkeys, std::size_t& values, std::error_code& ec) override;

private:
  THive& Hive;
  sqlite3_int64 Id;
  std::size_t Depth; // names below the root; a key at MaxKeyDepth shows no subkeys
};

class THive final : public IStoreBackend {
public:
  explicit THive(std::string file) : File(std::move(file)) {}
  THive(const THive&) = delete;
  THive& operator=(const THive&) = delete;
  ~THive() override {
    EndReadRun();
    if (WritesActive)
      sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (TStatement& st : Statements) { // statements go before the connection they belong to
      sqlite3_finalize(st.Stmt);
      st.Stmt = nullptr;
    }
    sqlite3_close_v2(Db);
  }

  std::error_code Open();
  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override;
  bool DeleteKey(std::string_view path, std::error_code& ec) override;
  std::string Location() const override { return File; }
  std::error_code BeginWrites() override;
  std::error_code EndWrites(bool keep) override;

  // A transaction that rolls back unless committed. Inside a run of writes it is a savepoint of
  // the run's transaction, so that a failed operation still leaves nothing half done.
  class TTransaction {
  public:
    TTransaction(THive& hive, bool write, std::error_code& ec) : Hive(hive), Nested(hive.WritesActive) {
      ec = Hive.Exec(Nested ? "SAVEPOINT operation" : write ? "BEGIN IMMEDIATE" : "BEGIN");
      Active = !ec;
    }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    ~TTransaction() {
      if (Active)
        sqlite3_exec(Hive.Db, Nested ? "ROLLBACK TO operation; RELEASE operation" : "ROLLBACK", nullptr, nullptr,
                     nullptr);
    }
    bool Commit(std::error_code& ec) {
      ec = Hive.Exec(Nested ? "RELEASE operation" : "COMMIT");
      Active = static_cast<bool>(ec); // a failed COMMIT still holds the transaction open
      return !ec;
    }

  private:
    THive& Hive;
    bool Nested;
    bool Active = false;
  };

  // Consecutive reads share one read transaction: a reader of a whole sequence then pays for
  // the file locks once instead of once per value. The run ends at the next operation that is not
  // a read, when its key closes, or once it is older than ReadRunLimit, so a reader never sees
  // the hive older than that; a writer in another program is not held up by it (WAL).
  bool EnsureReadRun(std::error_code& ec) {
    if (WritesActive)
      return true; // the run of writes already holds a transaction
    const auto now = std::chrono::steady_clock::now();
    if (ReadRunActive && now - ReadRunStart <= ReadRunLimit)
      return true;
    EndReadRun();
    ec = Exec("BEGIN");
    if (ec)
      return false;
    ReadRunActive = true;
    ReadRunStart = now;
    return true;
  }
  void EndReadRun() noexcept {
    if (ReadRunActive)
      sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    ReadRunActive = false;
  }

  std::error_code Exec(const char* sql) {
    const int rc = sqlite3_exec(Db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? std::error_code() : SqliteError(rc);
  }

  TStatement& Statement(TSlot slot) { return Statements[slot]; }

  // Finds (or creates) the key named by `names`; 0 when absent.
  sqlite3_int64 Walk(const std::vector<std::string_view>& names, bool create, std::error_code& ec);

  sqlite3* Db = nullptr;
  bool ReadOnly = false;
  // Between BeginWrites and EndWrites: one write transaction holds every operation.
  bool WritesActive = false;

private:
  static constexpr std::chrono::milliseconds ReadRunLimit{50};
  bool ReadRunActive = false;
  std::chrono::steady_clock::time_point ReadRunStart;
  std::error_code CreateFile();
  std::error_code Connect(const std::string& name, int flags);
  void RemoveStaleTemporaries() const;
  std::string File;
  std::array<TStatement, SlotCount> Statements;
};

std::error_code THive::CreateFile() {
  std::error_code ec;
  const std::size_t slash = File.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(File.substr(0, slash), ec))
    return ec;
  // Build the new hive under a temporary name and link it into place, so that the hive's name
  // never shows a half-made database, and a hive another program made meanwhile is kept. The
  // temporary file stays locked while it is made: a lock that can be taken tells a later program
  // that its maker was killed (see RemoveStaleTemporaries).
  std::string temp = File + TemporarySuffix;
  const int fd = mkstemp(temp.data());
  if (fd < 0)
    return Errno();
  flock(fd, LOCK_EX | LOCK_NB);
  fchmod(fd, 0600);
  struct TCloser {
    int Fd;
    ~TCloser() { close(Fd); }
  } closer{fd};
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
  // Every Windows profile has these two; programs write to them only when they exist.
  for (const char* key : layout::WindowsKeys) {
    if (rc != SQLITE_OK)
      break;
    std::vector<std::string_view> names;
    SplitKeyPath(key, names);
    sqlite3_int64 parent = RootId;
    for (std::string_view name : names) {
      sqlite3_stmt* st = nullptr;
      rc = sqlite3_prepare_v2(db, "INSERT INTO Keys(Parent, Name) VALUES (?1, ?2)", -1, &st, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, parent);
        sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        parent = sqlite3_last_insert_rowid(db);
      }
      sqlite3_finalize(st);
      if (rc != SQLITE_OK)
        break;
    }
  }
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK)
    rc = SQLITE_ERROR;
  if (rc != SQLITE_OK) {
    unlink(temp.c_str());
    return SqliteError(rc);
  }
  std::error_code result;
  if (link(temp.c_str(), File.c_str()) != 0 && errno != EEXIST)
    result = Errno();
  unlink(temp.c_str());
  return result;
}

// A temporary file is stale once no program holds its lock; one made a moment ago may not be
// locked yet, so it is left for a later program.
void THive::RemoveStaleTemporaries() const {
  constexpr std::time_t YoungSeconds = 10;
  const std::size_t slash = File.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : File.substr(0, slash);
  const std::string prefix = File.substr(slash == std::string::npos ? 0 : slash + 1) + ".new-";
  constexpr std::size_t RandomPart = 6; // the XXXXXX of mkstemp
  constexpr const char* SideFiles[] = {"-wal", "-shm", "-journal"};
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return;
  std::vector<std::string> mains, sides;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() < prefix.size() + RandomPart || name.substr(0, prefix.size()) != prefix)
      continue;
    const std::string_view rest = name.substr(prefix.size() + RandomPart);
    if (rest.empty())
      mains.push_back(folder + "/" + std::string(name));
    else if (std::find(std::begin(SideFiles), std::end(SideFiles), rest) != std::end(SideFiles))
      sides.push_back(folder + "/" + std::string(name));
  }
  closedir(dir);
  const std::time_t now = std::time(nullptr);
  const auto ours = [&](const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime >= YoungSeconds;
  };
  for (const std::string& path : mains) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat st {}, again {};
    // Holding the lock, and finding the same file under the name, it is the dead maker's.
    if (fstat(fd, &st) == 0 && ours(st) && flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &again) == 0 &&
        again.st_ino == st.st_ino && again.st_dev == st.st_dev) {
      for (const char* side : SideFiles)
        unlink((path + side).c_str());
      unlink(path.c_str());
    }
    close(fd);
  }
  // Side files whose temporary file is gone: a maker killed while it closed its database.
  for (const std::string& path : sides) {
    const std::string main = path.substr(0, path.find_last_of('-'));
    struct stat st {}, mainSt {};
    if (lstat(main.c_str(), &mainSt) != 0 && errno == ENOENT && lstat(path.c_str(), &st) == 0 && ours(st))
      unlink(path.c_str());
  }
}

bool RefusesWriting(const std::error_code& ec) {
  return ec.category() == SqliteCategory() && ((ec.value() & 0xFF) == SQLITE_READONLY || (ec.value() & 0xFF) == SQLITE_CANTOPEN);
}

// A URI that opens `file` as a database nobody changes: no locks, no write-ahead log.
std::string ImmutableUri(const std::string& file) {
  static const char digits[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    }
  }
  return uri + "?mode=ro&immutable=1";
}

std::error_code THive::Open() {
  RemoveStaleTemporaries();
  struct stat st {};
  if (stat(File.c_str(), &st) != 0) {
    if (errno != ENOENT)
      return Errno();
    if (std::error_code ec = CreateFile())
      return ec;
  }
  // Without SQLITE_OPEN_CREATE: an existing hive is only ever opened, never made anew. A hive
  // this user may read but not write is read: a reader of a database in a write-ahead log needs
  // its shared-memory file, which it may be unable to make beside the hive; when there is no log
  // to read, the file alone holds everything and is read as it stands.
  std::error_code ec = Connect(File, SQLITE_OPEN_READWRITE);
  if (RefusesWriting(ec))
    ec = Connect(File, SQLITE_OPEN_READONLY);
  if (RefusesWriting(ec)) {
    struct stat log {};
    if (stat((File + "-wal").c_str(), &log) != 0 ? errno == ENOENT : log.st_size == 0)
      ec = Connect(ImmutableUri(File), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  if (ec)
    return ec;
  ReadOnly = sqlite3_db_readonly(Db, "main") == 1;
  return {};
}

std::error_code THive::Connect(const std::string& name, int flags) {
  if (Db) {
    sqlite3_close_v2(Db);
    Db = nullptr;
  }
  int rc = sqlite3_open_v2(name.c_str(), &Db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK)
    return SqliteError(rc);
  sqlite3_busy_timeout(Db, BusyTimeoutMs);
  sqlite3_extended_result_codes(Db, 1);
  // The auto program runs at every log-on and writes a handful of values: closing without a
  // checkpoint spares it the file syncs a checkpoint costs. The changes stay in the write-ahead
  // log, which every reader of the hive sees, until a later write checkpoints them. The log is
  // kept short, since the first program to open the hive reads all of it back.
  sqlite3_db_config(Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::error_code ec =
      Exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = 1048576; PRAGMA wal_autocheckpoint = 64");
  if (ec)
    return ec;
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(Db, "PRAGMA application_id", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW)
      rc = sqlite3_column_int(check, 0) == ApplicationId ? SQLITE_OK : SQLITE_NOTADB;
  }
  sqlite3_finalize(check);
  return rc == SQLITE_OK ? std::error_code() : SqliteError(rc);
}

sqlite3_int64 THive::Walk(const std::vector<std::string_view>& names, bool create, std::error_code& ec) {
  sqlite3_int64 id = RootId;
  for (std::string_view name : names) {
    sqlite3_int64 next = 0;
    {
      TQuery q(Db, Statement(SlotFindChild), "SELECT Id FROM Keys WHERE Parent = ?1 AND Name = ?2", ec);
      if (!q.Ok())
        return 0;
      q.Bind(1, id);
      q.Bind(2, name);
      if (q.Step())
        next = q.Int(0);
      else if (ec)
        return 0;
    }
    if (next == 0) {
      if (!create)
        return 0;
      TQuery q(Db, Statement(SlotInsertChild), "INSERT INTO Keys(Parent, Name) VALUES (?1, ?2)", ec);
      if (!q.Ok())
        return 0;
      q.Bind(1, id);
      q.Bind(2, name);
      q.Step();
      if (ec)
        return 0;
      next = sqlite3_last_insert_rowid(Db);
    }
    id = next;
  }
  return id;
}

std::unique_ptr<IStoreKey> THive::OpenKey(std::string_view path, bool create, std::error_code& ec) {
  ec.clear();
  EndReadRun();
  std::vector<std::string_view> names;
  if (!SplitKeyPath(path, names)) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  if (names.size() > MaxKeyDepth) {
    if (create)
      ec = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  if (create && ReadOnly)
    return nullptr; // writing is refused: the key does not open, as the registry answers
  // A lone read needs no explicit transaction; a walk over several names or a creation does.
  std::optional<TTransaction> txn;
  if (create || names.size() > 1) {
    txn.emplace(*this, create, ec);
    if (ec)
      return nullptr;
  }
  const sqlite3_int64 id = Walk(names, create, ec);
  if (ec || id == 0)
    return nullptr;
  if (txn && !txn->Commit(ec))
    return nullptr;
  return std::make_unique<THiveKey>(*this, id, names.size());
}

std::error_code THive::BeginWrites() {
  EndReadRun();
  if (WritesActive)
    return std::make_error_code(std::errc::operation_in_progress);
  if (ReadOnly)
    return {}; // each write is refused by itself, as without a run
  std::error_code ec = Exec("BEGIN IMMEDIATE");
  WritesActive = !ec;
  return ec;
}

std::error_code THive::EndWrites(bool keep) {
  if (!WritesActive)
    return {};
  std::error_code ec = keep ? Exec("COMMIT") : Exec("ROLLBACK");
  if (ec && keep)
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr); // a failed COMMIT keeps the transaction open
  WritesActive = false;
  return ec;
}

bool THive::DeleteKey(std::string_view path, std::error_code& ec) {
  ec.clear();
  EndReadRun();
  std::vector<std::string_view> names;
  if (!SplitKeyPath(path, names) || names.empty()) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  if (names.size() > MaxKeyDepth)
    return false;
  TTransaction txn(*this, true, ec);
  if (ec)
    return false;
  const sqlite3_int64 id = Walk(names, false, ec);
  if (ec || id == 0)
    return false;
  // Deepest keys first, each alone: a key's values go with it through the foreign key, and no
  // deletion cascades further down, however deep the tree (SQLite nests cascades at most 1000
  // levels, and a hive of an older version may hold deeper keys).
  std::vector<sqlite3_int64> subtree;
  {
    TQuery q(Db, Statement(SlotSubtree),
             "WITH RECURSIVE Sub(Id, Depth) AS (SELECT ?1, 0 UNION ALL "
             "SELECT Keys.Id, Sub.Depth + 1 FROM Keys JOIN Sub ON Keys.Parent = Sub.Id) "
             "SELECT Id FROM Sub ORDER BY Depth DESC",
             ec);
    if (!q.Ok())
      return false;
    q.Bind(1, id);
    while (q.Step())
      subtree.push_back(q.Int(0));
    if (ec)
      return false;
  }
  for (const sqlite3_int64 key : subtree) {
    TQuery q(Db, Statement(SlotDeleteKey), "DELETE FROM Keys WHERE Id = ?1", ec);
    if (!q.Ok())
      return false;
    q.Bind(1, key);
    q.Step();
    if (ec)
      return false;
  }
  return txn.Commit(ec);
}

THiveKey::~THiveKey() { Hive.EndReadRun(); }

bool THiveKey::Writable() const { return !Hive.ReadOnly; }

bool THiveKey::QueryValue(std::string_view name, TRawValue& out, std::error_code& ec) {
  ec.clear();
  if (!Hive.EnsureReadRun(ec))
    return false;
  TQuery q(Hive.Db, Hive.Statement(SlotGetValue), "SELECT Kind, Data FROM Vals WHERE Key = ?1 AND Name = ?2", ec);
  if (!q.Ok())
    return false;
  q.Bind(1, Id);
  q.Bind(2, name);
  if (!q.Step())
    return false;
  out.Name.assign(name);
  out.Kind = static_cast<std::uint32_t>(q.Int(0));
  out.Data = q.Blob(1);
  return true;
}

bool THiveKey::SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data,
                        std::error_code& ec) {
  ec.clear();
  Hive.EndReadRun();
  TQuery q(Hive.Db, Hive.Statement(SlotSetValue),
           // Seq keeps the order in which values were first written, the registry's enumeration order.
           "INSERT INTO Vals(Key, Name, Seq, Kind, Data) "
           "VALUES (?1, ?2, (SELECT coalesce(max(Seq), 0) + 1 FROM Vals WHERE Key = ?1), ?3, ?4) "
           "ON CONFLICT(Key, Name) DO UPDATE SET Kind = excluded.Kind, Data = excluded.Data",
           ec);
  if (!q.Ok())
    return false;
  q.Bind(1, Id);
  q.Bind(2, name);
  q.Bind(3, static_cast<sqlite3_int64>(kind));
  q.Bind(4, data);
  q.Step();
  if (ec)
    return false;
  return true;
}

bool THiveKey::DeleteValue(std::string_view name, std::error_code& ec) {
  ec.clear();
  Hive.EndReadRun();
  TQuery q(Hive.Db, Hive.Statement(SlotDeleteValue), "DELETE FROM Vals WHERE Key = ?1 AND Name = ?2", ec);
  if (!q.Ok())
    return false;
  q.Bind(1, Id);
  q.Bind(2, name);
  q.Step();
  return !ec && sqlite3_changes(Hive.Db) > 0;
}

// The registry enumerates subkeys ordered by their upper-cased names ("Z" before "_").
bool THiveKey::ListSubkeys(std::vector<std::string>& names, std::error_code& ec) {
  ec.clear();
  Hive.EndReadRun();
  names.clear();
  if (Depth >= MaxKeyDepth)
    return true;
  TQuery q(Hive.Db, Hive.Statement(SlotListChildren), "SELECT Name FROM Keys WHERE Parent = ?1 ORDER BY upper(Name)", ec);
  if (!q.Ok())
    return false;
  q.Bind(1, Id);
  while (q.Step())
    names.push_back(q.Text(0));
  return !ec;
}

bool THiveKey::ListValues(std::vector<TRawValue>& values, std::error_code& ec) {
  ec.clear();
  Hive.EndReadRun();
  values.clear();
  TQuery q(Hive.Db, Hive.Statement(SlotListValues), "SELECT Name, Kind, Data FROM Vals WHERE Key = ?1 ORDER BY Seq",
           ec);
  if (!q.Ok())
    return false;
  q.Bind(1, Id);
  while (q.Step())
    values.push_back({q.Text(0), static_cast<std::uint32_t>(q.Int(1)), q.Blob(2)});
  return !ec;
}

bool THiveKey::CountEntries(std::size_t& subkeys, std::size_t& values, std::error_code& ec) {
  ec.clear();
  Hive.EndReadRun();
  THive::TTransaction txn(Hive, false, ec);
  if (ec)
    return false;
  const auto count = [&](TSlot slot, const char* sql, std::size_t& n) {
    TQuery q(Hive.Db, Hive.Statement(slot), sql, ec);
    if (!q.Ok())
      return false;
    q.Bind(1, Id);
    if (q.Step())
      n = static_cast<std::size_t>(q.Int(0));
    return !ec;
  };
  subkeys = 0;
  return (Depth >= MaxKeyDepth || count(SlotCountChildren, "SELECT count(*) FROM Keys WHERE Parent = ?1", subkeys)) &&
         count(SlotCountValues, "SELECT count(*) FROM Vals WHERE Key = ?1", values) && txn.Commit(ec);
}

} // namespace

std::unique_ptr<IStoreBackend> OpenHive(const std::string& file) {
  // Nothing reads SQLite's memory statistics; keeping them takes a global lock at every allocation.
  // Once SQLite is initialised the call is refused, which is harmless.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  auto hive = std::make_unique<THive>(file);
  if (std::error_code ec = hive->Open())
    throw StoreError(ec, "cannot open the settings hive " + file);
  return hive;
}


} // namespace valtura
