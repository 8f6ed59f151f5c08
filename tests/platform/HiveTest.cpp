// The hive under stress: two writers at once, writers killed at random moments, a lock held past
// the wait, and files that are not hives.

#include "platform/Hive.h"
#include "platform/UserStore.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace valtura {
namespace {

constexpr const char* TestKey = "Software\\HiveTest";

// A HiveWriter process; killed and reaped when the object goes.
class TWriter {
public:
  explicit TWriter(std::vector<std::string> args, bool pipeOut = false) {
    args.insert(args.begin(), HIVE_WRITER);
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (pipeOut) {
      EXPECT_EQ(pipe(fds), 0);
      posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    EXPECT_EQ(posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeOut) {
      close(fds[1]);
      Out = fds[0];
    }
  }
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;
  ~TWriter() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      Wait();
    }
    if (Out >= 0)
      close(Out);
  }
  int Wait() {
    int status = 0;
    waitpid(Pid, &status, 0);
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    kill(Pid, SIGKILL);
    Wait();
  }
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (read(Out, &c, 1) == 1 && c != '\n')
      line += c;
    return line;
  }

private:
  pid_t Pid = -1;
  int Out = -1;
};

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class HiveTest : public ::testing::Test {
protected:
  test::TTempDir Dir;
  std::string File = Dir.Path() + "/valtura/registry.db";
};

TEST_F(HiveTest, NewHiveIsPrivateAndHoldsTheWindowsKeys) {
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", (Dir.Path() + "/config").c_str(), 1), 0);
  const std::string expected = Dir.Path() + "/config/valtura/registry.db";
  EXPECT_EQ(UserHivePath(), expected);
  auto hive = OpenUserStore();
  struct stat st {};
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((Dir.Path() + "/config/valtura").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const TStore store(*hive);
  EXPECT_TRUE(store.OpenKey(layout::DesktopKey, false));
  EXPECT_TRUE(store.OpenKey(layout::RunKey, false));
  EXPECT_FALSE(store.OpenKey(layout::CompanyKey, false));
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(HiveTest, TwoWritersAtOnceLoseNothing) {
  OpenHive(File); // both writers find the hive made
  {
    TWriter a({File, "write", "A", "1000"});
    TWriter b({File, "write", "B", "1000"});
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
  }
  auto hive = OpenHive(File);
  const TStoreKey key = test::MustOpen(*hive, TestKey, false);
  EXPECT_EQ(key.GetKeyInfo().NumValues, 200u);
  for (const char* prefix : {"A", "B"})
    for (int i = 0; i < 100; ++i)
      EXPECT_EQ(key.ReadString(std::string(prefix) + "-" + std::to_string(i)), std::string(prefix) + "-round-9");
}

TEST_F(HiveTest, ARunOfWritesLandsWholeOrNotAtAll) {
  auto hive = OpenHive(File);
  auto other = OpenHive(File); // another program reading the same hive
  const TStore store(*hive);
  test::MustOpen(*hive, TestKey).WriteString("old", "kept");
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "committed" : "dropped");
    {
      TStoreWrites writes(*hive);
      ASSERT_FALSE(writes.BeginError());
      // Creating keys, writing, deleting and reading inside the run, as saving does.
      TStoreKey key = test::MustOpen(*hive, std::string(TestKey) + "\\Neu\\Tiefer");
      for (int i = 1; i <= 100; ++i)
        key.WriteString(std::to_string(i), "value " + std::to_string(i));
      EXPECT_EQ(key.ReadString("100"), "value 100");
      TStoreKey old = test::MustOpen(*hive, TestKey);
      EXPECT_TRUE(old.DeleteValue("old"));
      // An operation that fails inside the run leaves the run usable.
      EXPECT_FALSE(store.TryOpenKey("Software\\\\Leer", true));
      key.WriteString("last", "x");
      // Nothing shows outside the run before its end.
      EXPECT_FALSE(TStore(*other).OpenKey(std::string(TestKey) + "\\Neu", false));
      if (keep) {
        ASSERT_FALSE(writes.Commit());
      }
    }
    const std::optional<TStoreKey> added = TStore(*other).OpenKey(std::string(TestKey) + "\\Neu\\Tiefer", false);
    EXPECT_EQ(added.has_value(), keep);
    if (added) {
      EXPECT_EQ(added->GetKeyInfo().NumValues, 101u);
      EXPECT_EQ(added->ReadString("last"), "x");
    }
    EXPECT_EQ(test::MustOpen(*other, TestKey, false).ValueExists("old"), !keep);
  }
  // Only one run at a time.
  TStoreWrites first(*hive);
  EXPECT_TRUE(TStoreWrites(*hive).BeginError());
}

TEST_F(HiveTest, WriterWaitsForALockThenFailsWithAClearError) {
  OpenHive(File);
  TWriter holder({File, "lock", "30"}, true);
  ASSERT_EQ(holder.ReadLine(), "locked");
  auto hive = OpenHive(File);
  // Readers are not held up by a writer.
  TStoreKey desktop = test::MustOpen(*hive, layout::DesktopKey, false);
  EXPECT_EQ(desktop.ReadString(layout::WallpaperValue), "");
  try {
    desktop.WriteString(layout::WallpaperValue, "x");
    FAIL() << "a write past the lock's wait must fail";
  } catch (const StoreError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("locked"), std::string::npos) << what;
    EXPECT_NE(what.find(File), std::string::npos) << what;
    EXPECT_NE(what.find("\"Wallpaper\""), std::string::npos) << what;
  }
}

// Each value must be a whole generation, old or new, never a torn one.
bool IsWholeGeneration(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (text.rfind("gen-", 0) != 0 || colon == std::string::npos)
    return false;
  const long n = std::stol(text.substr(4, colon - 4));
  return text.substr(colon + 1) == std::string(20000, char('a' + n % 26));
}

TEST_F(HiveTest, WriterKilledAtRandomMomentsLeavesAWholeHive) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  int roundsWithValues = 0;
  for (int round = 0; round < 120; ++round) {
    // Every tenth round the writer is killed while it may still be making the hive; the others
    // are killed while it rewrites values that exist, whatever its start-up costs.
    const bool whileMaking = round % 10 == 0;
    if (whileMaking) {
      for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((File + suffix).c_str());
    }
    TWriter writer({File, "churn"}, true);
    if (!whileMaking) {
      ASSERT_EQ(writer.ReadLine(), "ready");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    writer.Kill();

    struct stat st {};
    if (stat(File.c_str(), &st) != 0)
      continue; // killed before the hive was linked into place: no hive, and no half-made one
    std::unique_ptr<IStoreBackend> hive;
    ASSERT_NO_THROW(hive = OpenHive(File)) << "round " << round;
    const std::optional<TStoreKey> key = TStore(*hive).OpenKey(TestKey, false);
    if (!key)
      continue;
    ++roundsWithValues;
    for (const char* name : {"a", "b", "c"}) {
      const std::string text = key->ReadString(name);
      EXPECT_TRUE(text.empty() || IsWholeGeneration(text)) << "round " << round << " value " << name;
    }
  }
  EXPECT_GE(roundsWithValues, 108); // every round but those that may kill the writer early
}

TEST_F(HiveTest, DamagedHiveFailsEveryOperationAndIsNeverReplaced) {
  {
    // A real hive with some content, to cut short below.
    auto hive = OpenHive(File);
    TStoreKey key = test::MustOpen(*hive, layout::SequenceKey);
    for (int i = 1; i <= 2000; ++i)
      key.WriteString(std::to_string(i), std::string(200, 'p'));
  }
  const std::string whole = Slurp(File);
  ASSERT_GT(whole.size(), 100000u);
  std::string garbage(8192, '\0');
  std::mt19937 random(7);
  for (char& c : garbage)
    c = static_cast<char>(random());
  const std::pair<const char*, std::string> cases[] = {
      {"garbage", garbage},
      {"text", "this is not a database\n"},
      {"empty", ""},
      {"header only", whole.substr(0, 60)},
      {"cut to half", whole.substr(0, whole.size() / 2)},
      {"first page only", whole.substr(0, 4096)},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    for (const char* suffix : {"-wal", "-shm"})
      std::remove((File + suffix).c_str());
    std::ofstream(File, std::ios::binary | std::ios::trunc) << content;
    try {
      auto hive = OpenHive(File);
      // A damage that only shows past the first page must still fail every operation.
      const TStore store(*hive);
      EXPECT_THROW((void)store.OpenKey(layout::SequenceKey, false), StoreError);
      EXPECT_THROW((void)store.OpenKey(layout::SettingsKey, true), StoreError);
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(File), std::string::npos) << e.what();
    }
    EXPECT_EQ(Slurp(File), content);
  }
}


// Runs `sql` on the hive's file directly, as an older version or another program could have.
void RunSql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

long long Count(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  long long n = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

TEST_F(HiveTest, KeysNestAtMostTheRegistrysDepthAndDeepTreesStillDelete) {
  std::string deepest = "Software\\Deep";
  for (std::size_t depth = 2; depth < MaxKeyDepth; ++depth)
    deepest += "\\k";
  {
    auto hive = OpenHive(File);
    const TStore store(*hive);
    test::MustOpen(*hive, deepest).WriteString("v", "bottom");
    EXPECT_FALSE(store.OpenKey(deepest + "\\k", true));
    EXPECT_FALSE(store.OpenKey(deepest + "\\k", false));
    std::error_code ec;
    EXPECT_EQ(hive->OpenKey(deepest + "\\k", true, ec), nullptr);
    EXPECT_EQ(ec, std::errc::invalid_argument);
  }
  // A hive of an older version may hold keys far deeper, below the deepest key: 2000 more levels,
  // with values, more than SQLite's cascades can follow.
  RunSql(File, "WITH RECURSIVE N(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < 2000) "
               "INSERT INTO Keys(Id, Parent, Name) SELECT 100000 + i, CASE i WHEN 1 THEN "
               "(SELECT max(Id) FROM Keys WHERE Id < 100000) ELSE 100000 + i - 1 END, 'k' FROM N;"
               "INSERT INTO Vals(Key, Name, Seq, Kind, Data) SELECT Id, 'v', 1, 1, x'6100' FROM Keys WHERE Id > 100000;");
  auto hive = OpenHive(File);
  TStore store(*hive);
  std::optional<TStoreKey> bottom = store.OpenKey(deepest, false);
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->ReadString("v"), "bottom");
  EXPECT_EQ(bottom->GetKeyInfo().NumSubKeys, 0u); // what lies deeper is out of reach
  std::error_code ec;
  auto key = hive->OpenKey(deepest, false, ec);
  std::vector<std::string> names;
  ASSERT_TRUE(key && key->ListSubkeys(names, ec));
  EXPECT_TRUE(names.empty());
  key.reset();
  bottom.reset();
  EXPECT_TRUE(store.DeleteKey("Software\\Deep"));
  EXPECT_FALSE(store.OpenKey("Software\\Deep", false));
  hive.reset();
  EXPECT_EQ(Count(File, "SELECT count(*) FROM Keys WHERE Name = 'k'"), 0);
  EXPECT_EQ(Count(File, "SELECT count(*) FROM Vals"), 0);
}

// A creation killed before it linked the new hive into place leaves its temporary files; the
// next program to open the hive removes them. A temporary file that its maker still holds
// locked, or one made a moment ago, belongs to a creation that is still going on.
TEST_F(HiveTest, KilledCreationsLeaveNoTemporaryFilesBehind) {
  OpenHive(File);
  const std::string folder = Dir.Path() + "/valtura/";
  const auto make = [&](const std::string& name, bool old) {
    std::ofstream(folder + name) << "x";
    if (old) {
      const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
      EXPECT_EQ(utimensat(AT_FDCWD, (folder + name).c_str(), times, 0), 0);
    }
  };
  const std::pair<const char*, bool> removed[] = {
      {"registry.db.new-dead01", true}, {"registry.db.new-dead01-wal", true}, {"registry.db.new-dead01-shm", true},
      {"registry.db.new-gone01-shm", true}, {"registry.db.new-gone02-journal", true}};
  const std::pair<const char*, bool> kept[] = {
      {"registry.db.new-live01", true},    {"registry.db.new-live01-wal", true}, {"registry.db.new-young1", false},
      {"registry.db.new-young2-wal", false}, {"registry.db.new-short", true},   {"registry.db.new-abcdef.bak", true},
      {"other.db.new-abcdef", true}};
  for (const auto& [name, old] : removed)
    make(name, old);
  for (const auto& [name, old] : kept)
    make(name, old);
  const int live = open((folder + "registry.db.new-live01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  auto hive = OpenHive(File);
  for (const auto& [name, old] : removed)
    EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
  for (const auto& [name, old] : kept)
    EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;

  // Once its maker is gone, the lock is free and the file stale.
  close(live);
  hive = OpenHive(File);
  EXPECT_FALSE(std::filesystem::exists(folder + "registry.db.new-live01"));
  EXPECT_FALSE(std::filesystem::exists(folder + "registry.db.new-live01-wal"));
}

} // namespace
} // namespace valtura
