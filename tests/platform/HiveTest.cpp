// The hive under stress: two writers at once, writers killed at random moments, a lock held past
// the wait, and files that are not hives.

#include "platform/Hive.h"
#include "platform/UserStore.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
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

// A hive whose file is made, as by a program's first write.
std::unique_ptr<IStoreBackend> MadeHive(const std::string& file) {
  auto hive = OpenHive(file);
  test::MustOpen(*hive, TestKey);
  return hive;
}

class HiveTest : public ::testing::Test {
protected:
  test::TTempDir Dir;
  std::string File = Dir.Path() + "/valtura/registry.db";
};

// A hive that does not exist reads as a new one and leaves no trace; the first write makes it.
TEST_F(HiveTest, NewHiveIsMadeByTheFirstWritePrivateAndHoldingTheWindowsKeys) {
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", (Dir.Path() + "/config").c_str(), 1), 0);
  const std::string expected = Dir.Path() + "/config/valtura/registry.db";
  EXPECT_EQ(UserHivePath(), expected);
  auto hive = OpenUserStore();
  unsetenv("XDG_CONFIG_HOME");
  TStore store(*hive);
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "after the first write" : "before any write");
    std::optional<TStoreKey> desktop = store.OpenKey(layout::DesktopKey, false);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->ReadString(layout::WallpaperValue), made ? "x" : "");
    EXPECT_TRUE(store.OpenKey(layout::RunKey, false));
    EXPECT_FALSE(store.OpenKey(layout::CompanyKey, false));
    if (!made) {
      // Nothing that only looks, and nothing that finds nothing to change, makes the file.
      EXPECT_TRUE(store.OpenKey(layout::DesktopKey, true));
      EXPECT_FALSE(desktop->DeleteValue(layout::WallpaperValue));
      EXPECT_FALSE(store.DeleteKey(layout::CompanyKey));
      {
        TStoreWrites nothing(*hive);
        EXPECT_FALSE(nothing.Commit());
      }
      EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "/config")) << "the folder was made by a read";
      desktop->WriteString(layout::WallpaperValue, "x"); // a key opened before the file was made
    }
  }
  struct stat st {};
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((Dir.Path() + "/config/valtura").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  hive.reset();
  EXPECT_EQ(test::MustOpen(*OpenHive(expected), layout::DesktopKey, false).ReadString(layout::WallpaperValue), "x");
}

TEST_F(HiveTest, TwoWritersAtOnceLoseNothing) {
  MadeHive(File); // both writers find the hive made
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
  auto hive = MadeHive(File);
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
  MadeHive(File);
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

std::string ReadValue(const std::string& file, const char* name) {
  auto hive = OpenHive(file);
  const std::optional<TStoreKey> key = TStore(*hive).OpenKey(TestKey, false);
  return key ? key->ReadString(name) : "(no key)";
}

bool HasSideFiles(const std::string& file) {
  return std::filesystem::exists(file + "-wal") || std::filesystem::exists(file + "-shm");
}

// The file alone, copied elsewhere, is a sound hive holding `value` under "Who".
void ExpectWholeOnItsOwn(const std::string& file, const std::string& value) {
  const std::string copy = file + ".alone/registry.db";
  std::filesystem::create_directories(file + ".alone");
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(ReadValue(copy, "Who"), value);
  EXPECT_EQ(Count(copy, "SELECT count(*) FROM pragma_quick_check WHERE quick_check = 'ok'"), 1);
}

TEST_F(HiveTest, TheLastProgramToCloseTheHiveLeavesItsFileWholeOnItsOwn) {
  {
    auto first = MadeHive(File);
    auto second = OpenHive(File);
    test::MustOpen(*first, TestKey).WriteString("Who", "first");
    first.reset(); // another program still has the hive open
    test::MustOpen(*second, TestKey).WriteString("Who", "second");
  }
  EXPECT_FALSE(HasSideFiles(File));
  ExpectWholeOnItsOwn(File, "second");
}

TEST_F(HiveTest, ABriefProgramAloneKeepsTheHiveUntilItClosesAndOtherwiseShares) {
  MadeHive(File);
  {
    auto brief = OpenHive(File, TStoreUse::Brief);
    test::MustOpen(*brief, TestKey).WriteString("Who", "brief");
    EXPECT_FALSE(std::filesystem::exists(File + "-shm")) << "the log's index should be the program's own";
    // Another program opening the hive meanwhile waits for the brief one, then reads its change.
    std::atomic<bool> done{false};
    std::string seen;
    std::thread other([&] {
      try {
        seen = test::MustOpen(*OpenHive(File), TestKey, false).ReadString("Who");
      } catch (const std::exception& e) {
        seen = e.what();
      }
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the other program did not wait: " << seen;
    brief.reset();
    other.join();
    EXPECT_EQ(seen, "brief");
  }
  EXPECT_FALSE(HasSideFiles(File));
  ExpectWholeOnItsOwn(File, "brief");

  // With another program on the hive, a brief one shares it: neither waits for the other.
  auto lasting = OpenHive(File);
  auto brief = OpenHive(File, TStoreUse::Brief);
  test::MustOpen(*brief, TestKey).WriteString("Who", "shared");
  EXPECT_EQ(test::MustOpen(*lasting, TestKey, false).ReadString("Who"), "shared");
  test::MustOpen(*lasting, TestKey).WriteString("Who", "back");
  EXPECT_EQ(test::MustOpen(*brief, TestKey, false).ReadString("Who"), "back");
}

// Writes "Who" into the hive at `file` and leaves the change in its log, as a program killed
// before its end, or an older version that closed without writing its log back, leaves it.
void LeaveLog(const std::string& file, const std::string& who) {
  sqlite3* keeper = nullptr; // holds the hive open, so that the hive's close is not the last
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &keeper, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_db_config(keeper, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(keeper, "SELECT count(*) FROM Keys", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    auto hive = OpenHive(file);
    TStoreKey key = test::MustOpen(*hive, TestKey);
    key.WriteString("Who", who);
    for (int i = 0; i < 200; ++i) // enough pages that another hive's do not fit them
      key.WriteString("pad" + std::to_string(i), std::string(100, 'l'));
  }
  sqlite3_close(keeper);
  ASSERT_TRUE(std::filesystem::file_size(file + "-wal") > 0);
}

// The log was left an hour before what the case then does to the file.
void AgeLog(const std::string& file) {
  const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (file + "-wal").c_str(), times, 0), 0);
}

TEST_F(HiveTest, ALogIsAppliedOnlyToTheFileItBelongsTo) {
  const std::string restored = Dir.Path() + "/backup/registry.db";
  enum TAction { Nothing, CopyOver, MoveOver, WriteBackCutShort };
  const struct {
    const char* Name;
    TAction Action;
    const char* Expected;
  } cases[] = {
      {"the log of a program that died", Nothing, "log"},
      {"another hive copied over the file", CopyOver, "restored"},
      {"another hive moved over the file", MoveOver, "restored"},
      {"the log's write-back cut short, the file damaged without it", WriteBackCutShort, "log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(Dir.Path() + "/valtura");
    test::MustOpen(*MadeHive(File), TestKey).WriteString("Who", "file");
    LeaveLog(File, "log");
    if (c.Action != Nothing)
      AgeLog(File);
    if (c.Action == CopyOver || c.Action == MoveOver) {
      std::filesystem::remove_all(Dir.Path() + "/backup");
      test::MustOpen(*MadeHive(restored), TestKey).WriteString("Who", "restored");
      ASSERT_FALSE(HasSideFiles(restored));
      if (c.Action == CopyOver)
        std::filesystem::copy_file(restored, File, std::filesystem::copy_options::overwrite_existing);
      else
        std::filesystem::rename(restored, File);
    } else if (c.Action == WriteBackCutShort) {
      // A page the log holds a newer copy of, half written into the file.
      const std::string log = Slurp(File + "-wal");
      const std::size_t pageSize = std::filesystem::file_size(File) > 0 ? 4096 : 0;
      std::uint32_t page = 0;
      for (std::size_t frame = 32; frame + 24 <= log.size() && (page == 0 || page == 1); frame += 24 + pageSize)
        page = (std::uint32_t(std::uint8_t(log[frame])) << 24) | (std::uint32_t(std::uint8_t(log[frame + 1])) << 16) |
               (std::uint32_t(std::uint8_t(log[frame + 2])) << 8) | std::uint8_t(log[frame + 3]);
      ASSERT_GT(page, 1u);
      std::fstream file(File, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(std::streamoff(page - 1) * std::streamoff(pageSize));
      file << std::string(pageSize / 2, '\x5A');
    }
    EXPECT_EQ(ReadValue(File, "Who"), c.Expected);
    EXPECT_FALSE(HasSideFiles(File));
    ExpectWholeOnItsOwn(File, c.Expected);
  }
}

// A backup restored over the hive, or the hive's folder removed, while a program has it open:
// the program's next write goes to the file now at the path (made anew when there is none), and
// the restored file is left whole. Where no file can be made, the write fails.
TEST_F(HiveTest, AFileReplacedOrRemovedUnderAnOpenHiveGetsTheNextWrite) {
  const std::string folder = Dir.Path() + "/valtura";
  const std::string backup = Dir.Path() + "/backup/registry.db";
  for (const bool run : {false, true}) {
    for (const bool removed : {false, true}) {
      SCOPED_TRACE(std::string(run ? "a run of writes" : "a single write") + (removed ? ", folder removed" : ", file replaced"));
      std::filesystem::remove_all(folder);
      {
        auto hive = MadeHive(File);
        TStoreKey key = test::MustOpen(*hive, TestKey);
        key.WriteString("Who", "before");
        if (removed) {
          std::filesystem::remove_all(folder);
        } else {
          test::MustOpen(*MadeHive(backup), TestKey).WriteString("Who", "restored");
          std::filesystem::rename(backup, File);
        }
        std::optional<TStoreWrites> writes;
        if (run) {
          writes.emplace(*hive);
          ASSERT_FALSE(writes->BeginError());
        }
        key.WriteString("Saved", "yes"); // a key opened before
        test::MustOpen(*hive, layout::SettingsKey).WriteString("Saved", "yes");
        if (run) {
          ASSERT_FALSE(writes->Commit());
        }
      }
      EXPECT_FALSE(HasSideFiles(File));
      ExpectWholeOnItsOwn(File, removed ? "" : "restored");
      EXPECT_EQ(ReadValue(File, "Saved"), "yes");
      EXPECT_EQ(test::MustOpen(*OpenHive(File), layout::SettingsKey, false).ReadString("Saved"), "yes");
    }
  }
  // A backup moved over the file while another program too has the old one open: the log beside
  // the new file is that program's, so the write fails and the restored file stays as it was.
  {
    std::filesystem::remove_all(folder);
    auto hive = MadeHive(File);
    auto other = OpenHive(File);
    EXPECT_EQ(test::MustOpen(*other, TestKey, false).ReadString("Who"), "");
    test::MustOpen(*MadeHive(backup), TestKey).WriteString("Who", "restored");
    std::filesystem::rename(backup, File);
    const std::string restoredBytes = Slurp(File);
    try {
      test::MustOpen(*hive, TestKey).WriteString("Saved", "no");
      FAIL() << "a write beside another program's log must fail";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Slurp(File), restoredBytes);
    other.reset();
    test::MustOpen(*hive, TestKey).WriteString("Saved", "yes"); // alone now: it goes to the restored file
    hive.reset();
    ExpectWholeOnItsOwn(File, "restored");
    EXPECT_EQ(ReadValue(File, "Saved"), "yes");
  }
  // A folder that cannot be made again: every write fails, naming the file, and a run reports it.
  auto hive = MadeHive(File);
  std::optional<TStoreKey> key = test::MustOpen(*hive, TestKey);
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "not a folder";
  for (const bool run : {false, true}) {
    SCOPED_TRACE(run ? "a run of writes" : "a single write");
    std::optional<TStoreWrites> writes;
    if (run)
      writes.emplace(*hive);
    try {
      key->WriteString("Saved", "no");
      FAIL() << "a write with nowhere to go must fail";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(File), std::string::npos) << e.what();
    }
    if (run) {
      EXPECT_TRUE(writes->Commit());
    }
  }
  key.reset();
}

// A creation killed before it linked the new hive into place leaves its temporary files; the
// next program to open the hive removes them. A temporary file that its maker still holds
// locked, or one made a moment ago, belongs to a creation that is still going on.
TEST_F(HiveTest, KilledCreationsLeaveNoTemporaryFilesBehind) {
  MadeHive(File);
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
