// The Linux store: an SQLite database that keeps the registry's model (keys, values with kind and
// bytes, names compared without regard to ASCII case). Each operation is one transaction; WAL lets
// readers go on while another program writes, and a writer waits for the lock a bounded time.
// Whenever no program has the hive open, its file alone is the whole store: the last program to
// close it writes the log back and removes it, and a log found beside a file it does not belong to
// (a file restored over the hive) is removed unread. A hive that does not exist reads as a new one
// and is made by the first write; a file replaced or removed under an open hive is reopened
// before the next write.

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
#include <utility>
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

class TReplacedCategory : public std::error_category {
public:
  const char* name() const noexcept override { return "valtura-hive"; }
  std::string message(int) const override {
    return "the file was replaced while another program still has the old one open; close that program and try again";
  }
};

// A file put in place of the hive while another program has the old one open.
std::error_code ReplacedWhileOpen() {
  static const TReplacedCategory category;
  return {1, category};
}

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


// Makes the tables of a new hive and the two Windows keys every profile has; programs write to
// them only when they exist.
int BuildNewHive(sqlite3* db) {
  int rc = sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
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
  return rc;
}

std::string FolderOf(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// Whether `file` alone, without any log, is a sound hive. Read as a copy in memory: the file's
// own log must not be opened, and SQLite would.
bool SoundOnItsOwn(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st {};
  std::vector<unsigned char> bytes;
  if (fstat(fd, &st) == 0 && st.st_size >= 100)
    bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (bytes.empty() || got != bytes.size())
    return false;
  bytes[18] = bytes[19] = 1; // read as a file without a log
  auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (!image)
    return false;
  std::copy(bytes.begin(), bytes.end(), image);
  sqlite3* db = nullptr;
  bool sound = false;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_free(image);
  } else if (sqlite3_deserialize(db, "main", image, static_cast<sqlite3_int64>(bytes.size()),
                          static_cast<sqlite3_int64>(bytes.size()),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT (SELECT application_id FROM pragma_application_id) = ?1 AND "
                               "(SELECT group_concat(quick_check) FROM pragma_quick_check) = 'ok'",
                           -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_int(st, 1, ApplicationId);
      sound = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return sound;
}

class THive;

// One cached statement per kind of query.
enum TSlot { SlotFindChild, SlotInsertChild, SlotGetValue, SlotSetValue, SlotDeleteValue, SlotListChildren,
             SlotListValues, SlotCountChildren, SlotCountValues, SlotDeleteKey, SlotSubtree, SlotCount };

class THiveKey final : public IStoreKey {
public:
  THiveKey(THive& hive, sqlite3_int64 id, const std::vector<std::string_view>& names, bool mayCreate);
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
  // Finds the key again after the hive was reopened on another file: its id there may differ.
  // False when the key is not in that file (with `ec` set for a write).
  bool Current(bool write, std::error_code& ec);
  // Before a change: the hive's file must be the one at its path (THive::PrepareWrite).
  bool PrepareWrite(std::error_code& ec);

  THive& Hive;
  sqlite3_int64 Id;
  std::vector<std::string> Names;
  std::size_t Depth; // names below the root; a key at MaxKeyDepth shows no subkeys
  bool MayCreate;    // opened with create: made again in a file that lacks it
  unsigned Generation;
};

class THive final : public IStoreBackend {
public:
  THive(std::string file, TStoreUse use) : File(std::move(file)), Use(use) {}
  THive(const THive&) = delete;
  THive& operator=(const THive&) = delete;
  ~THive() override { CloseConnection(); }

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

  // Before a change outside a run of writes, and at the start of a run: a hive that does not
  // exist yet is made, and a file replaced or removed since the hive was opened is left for the
  // one now at the path (made anew when there is none), so that a write never lands in a file
  // nobody will read, nor a log in the folder that does not belong to the file beside it.
  std::error_code PrepareWrite();

  sqlite3* Db = nullptr;
  bool ReadOnly = false;
  // No file yet (or the last reopening failed): an empty hive in memory answers the reads.
  bool Virtual = false;
  // Counts the reopenings; keys opened before one find themselves again.
  unsigned Generation = 0;
  bool ReopenFailed = false;
  // Between BeginWrites and EndWrites: one write transaction holds every operation.
  bool WritesActive = false;
  // A run of writes begun on a hive without a file; the file is made at its first write.
  bool RunPending = false;
  std::error_code RunError;

private:
  static constexpr std::chrono::milliseconds ReadRunLimit{50};
  bool ReadRunActive = false;
  std::chrono::steady_clock::time_point ReadRunStart;
  std::error_code CreateFile();
  std::error_code OpenFile(bool replaced = false);
  std::error_code OpenEmpty();
  std::error_code Reopen();
  void CloseConnection() noexcept;
  void DropForeignLog() const;
  // `exclusive`: the connection locks the file for itself at its first read and keeps the lock
  // until it closes (see OpenHive).
  std::error_code Connect(const std::string& name, int flags, bool exclusive = false);
  void RemoveStaleTemporaries() const;
  std::string File;
  TStoreUse Use;
  // The folder, held with a shared lock while the hive is open: a program that can lock it
  // alone knows that a log beside the file is no other program's live one.
  int FolderLock = -1;
  dev_t Device = 0;
  ino_t Inode = 0;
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
    rc = BuildNewHive(db);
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
  if (stat(File.c_str(), &st) != 0)
    return errno == ENOENT ? OpenEmpty() : Errno();
  return OpenFile();
}

std::error_code THive::OpenEmpty() {
  Virtual = true;
  ReadOnly = false;
  int rc = sqlite3_open_v2(":memory:", &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(Db, 1);
    rc = sqlite3_exec(Db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK)
    rc = BuildNewHive(Db);
  return rc == SQLITE_OK ? std::error_code() : SqliteError(rc);
}

std::error_code THive::OpenFile(bool replaced) {
  Virtual = false;
  FolderLock = open(FolderOf(File).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool alone = FolderLock >= 0 && flock(FolderLock, LOCK_EX | LOCK_NB) == 0;
  if (alone)
    DropForeignLog();
  else if (FolderLock >= 0)
    flock(FolderLock, LOCK_SH);
  // A file put in the place of one that another program still has open: the log and index beside
  // it are that program's, for the file it has open, and joining them would damage this one.
  struct stat side {};
  if (replaced && !alone && (stat((File + "-wal").c_str(), &side) == 0 || stat((File + "-shm").c_str(), &side) == 0))
    return ReplacedWhileOpen();
  struct stat st {};
  if (stat(File.c_str(), &st) != 0)
    return Errno();
  Device = st.st_dev;
  Inode = st.st_ino;
  // Without SQLITE_OPEN_CREATE: an existing hive is only ever opened, never made anew. A hive
  // this user may read but not write is read: a reader of a database in a write-ahead log needs
  // its shared-memory file, which it may be unable to make beside the hive; when there is no log
  // to read, the file alone holds everything and is read as it stands.
  // Alone, a brief holder locks the file for itself before the folder's lock lets others in.
  std::error_code ec = Connect(File, SQLITE_OPEN_READWRITE, alone && Use == TStoreUse::Brief);
  if (RefusesWriting(ec))
    ec = Connect(File, SQLITE_OPEN_READONLY);
  if (RefusesWriting(ec)) {
    struct stat log {};
    if (stat((File + "-wal").c_str(), &log) != 0 ? errno == ENOENT : log.st_size == 0)
      ec = Connect(ImmutableUri(File), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  if (ec)
    return ec;
  if (alone)
    flock(FolderLock, LOCK_SH);
  ReadOnly = sqlite3_db_readonly(Db, "main") == 1;
  return {};
}

void THive::CloseConnection() noexcept {
  EndReadRun();
  if (WritesActive)
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
  WritesActive = false;
  for (TStatement& st : Statements) { // statements go before the connection they belong to
    sqlite3_finalize(st.Stmt);
    st.Stmt = nullptr;
  }
  // The last program to close the hive writes its log back into the file and removes it; the
  // folder's lock goes after, so that no program takes the log for one left behind meanwhile.
  sqlite3_close_v2(Db);
  Db = nullptr;
  if (FolderLock >= 0)
    close(FolderLock);
  FolderLock = -1;
}

std::error_code THive::Reopen() {
  const bool replaced = !Virtual || ReopenFailed;
  CloseConnection();
  ++Generation;
  struct stat st {};
  std::error_code ec;
  if (stat(File.c_str(), &st) != 0)
    ec = errno == ENOENT ? CreateFile() : Errno();
  if (!ec)
    ec = OpenFile(replaced);
  ReopenFailed = static_cast<bool>(ec);
  if (ec) {
    // Reads find an empty hive; the next write tries the path again.
    CloseConnection();
    OpenEmpty();
  }
  return ec;
}

std::error_code THive::PrepareWrite() {
  if (WritesActive)
    return {};
  if (RunPending && RunError)
    return RunError; // a run whose write failed stays failed, so that it never lands in part
  if (!Virtual) {
    struct stat st {};
    if (stat(File.c_str(), &st) == 0 && st.st_dev == Device && st.st_ino == Inode)
      return {};
  }
  std::error_code ec = Reopen();
  if (!ec && RunPending) {
    ec = Exec("BEGIN IMMEDIATE");
    WritesActive = !ec;
    RunPending = static_cast<bool>(ec);
  }
  if (ec && RunPending)
    RunError = ec;
  return ec;
}

// A log beside the file, found while no program has the hive open, is applied when it was written
// after the file last changed. A file changed after its log was either put there (a restore, a
// copy of another hive) or was being written back from that log when its program died; only in
// the second case is the file damaged without its log, so a file that is a sound hive on its own
// keeps its content and the log goes unread.
void THive::DropForeignLog() const {
  const std::string log = File + "-wal";
  struct stat file {}, logSt {};
  if (stat(File.c_str(), &file) != 0 || stat(log.c_str(), &logSt) != 0 || logSt.st_size == 0)
    return;
  const timespec changed = file.st_ctim, written = logSt.st_mtim;
  if (changed.tv_sec < written.tv_sec || (changed.tv_sec == written.tv_sec && changed.tv_nsec <= written.tv_nsec))
    return;
  if (!SoundOnItsOwn(File))
    return;
  unlink(log.c_str());
  unlink((File + "-shm").c_str());
}

std::error_code THive::Connect(const std::string& name, int flags, bool exclusive) {
  if (Db) {
    sqlite3_close_v2(Db);
    Db = nullptr;
  }
  int rc = sqlite3_open_v2(name.c_str(), &Db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK)
    return SqliteError(rc);
  sqlite3_busy_timeout(Db, BusyTimeoutMs);
  sqlite3_extended_result_codes(Db, 1);
  // The log is written back only when the last program closes the hive, never while one works
  // on it: a file changed after its log is then one put there from outside (DropForeignLog).
  // Set before anything reads the file (the other settings below do): the first read then takes the
  // lock, and SQLite keeps the log's index in this program's memory from there on.
  std::error_code ec = exclusive ? Exec("PRAGMA locking_mode = EXCLUSIVE") : std::error_code();
  if (!ec)
    ec = Exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = 1048576; PRAGMA wal_autocheckpoint = 0");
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
  // A key that exists already opens without making the file of a hive that has none.
  if (create && !(Virtual && Walk(names, false, ec) != 0) && !ec)
    ec = PrepareWrite();
  if (ec)
    return nullptr;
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
  return std::make_unique<THiveKey>(*this, id, names, create);
}

std::error_code THive::BeginWrites() {
  EndReadRun();
  if (WritesActive || RunPending)
    return std::make_error_code(std::errc::operation_in_progress);
  if (ReadOnly)
    return {}; // each write is refused by itself, as without a run
  if (Virtual) {
    RunPending = true; // the file is made by the run's first write, if it has one
    RunError.clear();
    return {};
  }
  if (std::error_code ec = PrepareWrite())
    return ec;
  std::error_code ec = Exec("BEGIN IMMEDIATE");
  WritesActive = !ec;
  return ec;
}

std::error_code THive::EndWrites(bool keep) {
  if (RunPending) {
    RunPending = false;
    const std::error_code failed = std::exchange(RunError, {});
    return keep ? failed : std::error_code();
  }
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
  if (Virtual && Walk(names, false, ec) == 0)
    return false; // nothing to delete, and no file to make for it
  if ((ec = PrepareWrite()))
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

THiveKey::THiveKey(THive& hive, sqlite3_int64 id, const std::vector<std::string_view>& names, bool mayCreate)
    : Hive(hive), Id(id), Names(names.begin(), names.end()), Depth(names.size()), MayCreate(mayCreate),
      Generation(hive.Generation) {}

THiveKey::~THiveKey() { Hive.EndReadRun(); }

bool THiveKey::Current(bool write, std::error_code& ec) {
  if (Generation == Hive.Generation)
    return true;
  const std::vector<std::string_view> names(Names.begin(), Names.end());
  sqlite3_int64 id = 0;
  if (write && MayCreate) {
    THive::TTransaction txn(Hive, true, ec);
    if (ec)
      return false;
    id = Hive.Walk(names, true, ec);
    if (ec || id == 0 || !txn.Commit(ec))
      return false;
  } else {
    id = Hive.Walk(names, false, ec);
    if (ec)
      return false;
    if (id == 0) {
      if (write)
        ec = SqliteError(SQLITE_CONSTRAINT_FOREIGNKEY); // not in the file now at the hive's path
      return false;
    }
  }
  Id = id;
  Generation = Hive.Generation;
  return true;
}

bool THiveKey::PrepareWrite(std::error_code& ec) {
  Hive.EndReadRun();
  ec = Hive.PrepareWrite();
  return !ec && Current(true, ec);
}

bool THiveKey::Writable() const { return !Hive.ReadOnly; }

bool THiveKey::QueryValue(std::string_view name, TRawValue& out, std::error_code& ec) {
  ec.clear();
  if (!Hive.EnsureReadRun(ec) || !Current(false, ec))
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
  if (!PrepareWrite(ec))
    return false;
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
  if (Hive.Virtual && !Hive.WritesActive)
    return false; // a hive without a file holds no values to delete
  if (!PrepareWrite(ec))
    return false;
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
  if (!Current(false, ec))
    return !ec;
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
  if (!Current(false, ec))
    return !ec;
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
  subkeys = values = 0;
  if (!Current(false, ec))
    return !ec;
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

std::unique_ptr<IStoreBackend> OpenHive(const std::string& file, TStoreUse use) {
  // Nothing reads SQLite's memory statistics; keeping them takes a global lock at every allocation.
  // Once SQLite is initialised the call is refused, which is harmless.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  auto hive = std::make_unique<THive>(file, use);
  if (std::error_code ec = hive->Open())
    throw StoreError(ec, "cannot open the settings hive " + file);
  return hive;
}


} // namespace valtura
