// The hive under stress: two writers at once, writers killed at random moments, a lock held past
// the wait, and files that are not hives.

#include "platform/UserStore.h"
#include "platform/Hive.h"
#include "store/Layout.h"
#include "store/Store.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <spawn.h>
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

} // namespace
} // namespace valtura
